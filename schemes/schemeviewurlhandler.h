#pragma once

#include <QWebEngineUrlSchemeHandler>

class SchemeViewWidget;

// Serves the images of the widget's current plan to its page: the key is the
// decoded path of "velmor-schemeview://image/<percent-encoded key>", served
// from the widget's current data source.
class SchemeViewUrlHandler : public QWebEngineUrlSchemeHandler {
    Q_OBJECT

public:
    explicit SchemeViewUrlHandler(SchemeViewWidget* widget);
    void requestStarted(QWebEngineUrlRequestJob* job) override;

private:
    SchemeViewWidget* m_widget;
};
