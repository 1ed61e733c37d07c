/*
 * Sends each JavaScript console message of the page to the debug log as one line, tagged with the
 * page's parent, the page and the source.
 */
#include "schemes/schemeviewpage.h"

#include <QDebug>

SchemeViewPage::SchemeViewPage(QWebEngineProfile* profile, QObject* parent) : QWebEnginePage(profile, parent) {}

void SchemeViewPage::javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString& message, int,
                                              const QString& sourceID)
{
    qDebug() << parent() << this << "[JS]" << sourceID << ":" << message;
}
