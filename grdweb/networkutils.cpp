#include "grdweb/networkutils.h"

#include <QNetworkReply>
#include <QUrlQuery>

namespace velmor::utils {

int getStatusCode(QNetworkReply* reply)
{
    if (reply->error() != QNetworkReply::NoError)
        return 0;
    return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
}

QString toString(QNetworkAccessManager::Operation operation)
{
    switch (operation) {
    case QNetworkAccessManager::HeadOperation:
        return QStringLiteral("HEAD");
    case QNetworkAccessManager::GetOperation:
        return QStringLiteral("GET");
    case QNetworkAccessManager::PutOperation:
        return QStringLiteral("PUT");
    case QNetworkAccessManager::PostOperation:
        return QStringLiteral("POST");
    case QNetworkAccessManager::DeleteOperation:
        return QStringLiteral("DELETE");
    case QNetworkAccessManager::CustomOperation:
        return QStringLiteral("CUSTOM");
    case QNetworkAccessManager::UnknownOperation:
        return QStringLiteral("UNKNOWN");
    }
    return QStringLiteral("HTTPOP#%1").arg(int(operation));
}

QString toLogText(const QUrl& url)
{
    QUrl shown = url;
    shown.setPassword(QString());
    QUrlQuery query(shown);
    const QString masked = QStringLiteral("***");
    bool changed = false;
    auto items = query.queryItems(QUrl::FullyEncoded);
    for (auto& item : items) {
        if (item.first == QLatin1String("password")) {
            item.second = masked;
            changed = true;
        }
    }
    if (changed) {
        query.setQueryItems(items);
        shown.setQuery(query);
    }
    return shown.toString(QUrl::FullyEncoded);
}

QString toLogErrorText(QNetworkReply* reply)
{
    QString text = reply->errorString();
    const QUrl url = reply->url();
    const QString masked = toLogText(url);
    // The forms in which the framework quotes a URL in its error texts; a
    // whole URL has no fully decoded form.
    for (const QString& plain : {url.toString(QUrl::FullyEncoded), url.toString(QUrl::PrettyDecoded),
                                 url.toDisplayString(QUrl::FullyEncoded), url.toDisplayString()}) {
        if (!plain.isEmpty())
            text.replace(plain, masked);
    }
    // When the framework quoted the URL in some other form, a secret may still
    // be in the text: then only the error number and the masked URL are shown.
    QStringList secrets{url.password()};
    const QUrlQuery query(url);
    for (auto format : {QUrl::FullyEncoded, QUrl::FullyDecoded})
        secrets += query.allQueryItemValues(QStringLiteral("password"), format);
    for (const auto& secret : qAsConst(secrets)) {
        if (!secret.isEmpty() && text.contains(secret))
            return QStringLiteral("error %1 (%2)").arg(int(reply->error())).arg(masked);
    }
    return text;
}

} // namespace velmor::utils
