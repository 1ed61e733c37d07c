#pragma once

#include "core/net/curlanswerlimits.h"

#include <QByteArray>
#include <QNetworkReply>
#include <QString>

class QUrl;

// Why a libcurl transfer of one of the HTTP clients failed, told as Qt's HTTP
// stack tells a reply's failure: the QNetworkReply::NetworkError and a text
// for the log that says what happened. Both clients, the web service's and
// the video server's, take their failures from here.
struct CurlFailure
{
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
    QString text;

    bool failed() const { return error != QNetworkReply::NoError; }

    // The error's enumerator name ("ProtocolFailure"), as log lines show it.
    const char* name() const;

    // libcurl's result of an ended transfer (a CURLcode). `proxied`: the
    // transfer went through a proxy; `limits`: the ones it was held to.
    static CurlFailure ofResult(int result, bool proxied, const CurlAnswerLimits& limits);
    // An answer over one of the shared limits.
    static CurlFailure ofBreach(CurlAnswerLimits::Breach breach);
    // An answer whose HTTP status is 400 or more.
    static CurlFailure ofStatus(int status, const QUrl& url, const QByteArray& reason);
    // The call's deadline passed before its answer was whole.
    static CurlFailure timedOut();
    // The caller ended the call.
    static CurlFailure canceled();
    // libcurl could not take the call.
    static CurlFailure noClient();
};
