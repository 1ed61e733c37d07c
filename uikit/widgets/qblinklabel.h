#pragma once

#include <QLabel>
#include <QTimer>

// A label that, while blinking, swaps between its link style and its blink
// style on every tick. It starts still, with the link style.
class QBlinkLabel : public QLabel
{
    Q_OBJECT

public:
    explicit QBlinkLabel(QWidget* parent = nullptr, Qt::WindowFlags f = Qt::WindowFlags());

    // Stored and shown at once.
    void setStyleLink(const QString& style);
    // Stored; shows at the next tick.
    void setStyleBlink(const QString& style);
    // Stored; takes effect at the next startBlink.
    void setTimeBlink(int ms);

    // Starts blinking, or starts again with the stored interval.
    void startBlink();
    // Stops; the style of that moment stays, which may be the blink style.
    void stopBlink();

private slots:
    void m_blink();

private:
    QTimer m_timer;
    QString m_styleLink = QStringLiteral("QLabel { color : red; font: italic; }");
    QString m_styleBlink = QStringLiteral("QLabel { color : grey; font: italic; }");
    int m_timeBlink = 1000;
};
