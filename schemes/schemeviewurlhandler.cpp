/*
 * Answers the page's requests under the image scheme. The URL's decoded path, less one leading
 * slash, is the key looked up in the widget's current data source. The bytes go back through a
 * buffer that the job owns.
 */
#include "schemes/schemeviewurlhandler.h"

#include "schemes/schemeviewwidget.h"

#include <QBuffer>
#include <QDebug>
#include <QWebEngineUrlRequestJob>

SchemeViewUrlHandler::SchemeViewUrlHandler(SchemeViewWidget* widget) : m_widget(widget) {}

void SchemeViewUrlHandler::requestStarted(QWebEngineUrlRequestJob* job)
{
    qDebug() << this << ">>>" << job->requestMethod() << job->requestUrl();
    QString key = job->requestUrl().path(QUrl::FullyDecoded);
    if (key.startsWith(QLatin1Char('/')))
        key.remove(0, 1);
    const QSharedPointer<SchemeViewData> data = m_widget->viewData();
    qDebug() << this << "path: " << key << data.data();
    const char* outcome = "RequestFailed";
    if (!data) {
        job->fail(QWebEngineUrlRequestJob::RequestFailed);
    } else {
        QString contentType;
        const QByteArray bytes = data->getImage(key, contentType);
        // Only a null array means the key is unknown; an empty but non-null array is still served.
        if (bytes.isNull()) {
            outcome = "UrlNotFound";
            job->fail(QWebEngineUrlRequestJob::UrlNotFound);
        } else {
            // Parented to the job, so the buffer lives as long as the reply needs it.
            auto* buffer = new QBuffer(job);
            buffer->setData(bytes);
            buffer->open(QIODevice::ReadOnly);
            job->reply(contentType.toLatin1(), buffer);
            qDebug() << this << "reply" << key << bytes.size();
            outcome = "NoError";
        }
    }
    qDebug() << this << "<<<" << outcome;
}
