#pragma once

#include <QNetworkAccessManager>
#include <QString>
#include <QUrl>

class QNetworkReply;

namespace velmor::utils {

// 0 when the reply ended with a network error (HTTP error statuses that the
// framework reports as errors included), else the HTTP status (0 when absent).
int getStatusCode(QNetworkReply* reply);

QString toString(QNetworkAccessManager::Operation operation);

// The URL as text for a log line: no user password, and the value of every
// "password" query item replaced by "***".
QString toLogText(const QUrl& url);

// The reply's error text with its URL written as toLogText writes it: the
// framework's error texts may quote the whole request URL.
QString toLogErrorText(QNetworkReply* reply);

} // namespace velmor::utils
