/*
 * A QTimer member drives m_blink, which toggles the style sheet. The setters only store their
 * values, except setStyleLink, which also shows its style at once.
 */
#include "uikit/widgets/qblinklabel.h"

QBlinkLabel::QBlinkLabel(QWidget* parent, Qt::WindowFlags f)
    : QLabel(parent, f)
{
    setStyleSheet(m_styleLink);
    connect(&m_timer, &QTimer::timeout, this, &QBlinkLabel::m_blink);
}

void QBlinkLabel::setStyleLink(const QString& style)
{
    m_styleLink = style;
    setStyleSheet(style);
}

void QBlinkLabel::setStyleBlink(const QString& style)
{
    m_styleBlink = style;
}

void QBlinkLabel::setTimeBlink(int ms)
{
    m_timeBlink = ms;
}

void QBlinkLabel::startBlink()
{
    // QTimer::start restarts a running timer, picking up the current interval.
    m_timer.start(m_timeBlink);
}

void QBlinkLabel::stopBlink()
{
    m_timer.stop();
}

void QBlinkLabel::m_blink()
{
    // Any sheet other than the blink style, even one set from outside, is replaced by the blink
    // style.
    setStyleSheet(styleSheet() == m_styleBlink ? m_styleLink : m_styleBlink);
}
