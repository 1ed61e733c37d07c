#pragma once

#include <QObject>

class SchemeViewWidget;

// The event filter of the read-only overlay: a double click becomes the
// widget's doubleClick() and the context menu is swallowed, while presses,
// releases, moves and the wheel go on to the web view's input widget, so the
// plan can still be dragged and zoomed.
class SchemeOverlayEventHelper : public QObject {
    Q_OBJECT

public:
    explicit SchemeOverlayEventHelper(SchemeViewWidget* widget);
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    SchemeViewWidget* m_widget;
    ulong m_pressClock = 0;
};
