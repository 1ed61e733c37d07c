#pragma once

#include <QWebEnginePage>

// The scheme page's web page: writes each console message as one debug line.
class SchemeViewPage : public QWebEnginePage {
    Q_OBJECT

public:
    SchemeViewPage(QWebEngineProfile* profile, QObject* parent);

protected:
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString& message, int lineNumber,
                                  const QString& sourceID) override;
};
