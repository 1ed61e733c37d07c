#pragma once

#include <QColor>
#include <QDate>
#include <QDateTime>
#include <QObject>
#include <QString>

namespace velmor::tvra::qml {

// Formatting and colour functions for QML documents, offered to them as
// "tvraux". Holds nothing.
class QmlProxy : public QObject
{
    Q_OBJECT

public:
    explicit QmlProxy(QObject* parent = nullptr);

    // The program's default date-time text.
    Q_INVOKABLE QString datetimeToStr(const QDateTime& dt) const;
    Q_INVOKABLE bool isValidDate(const QDate& d) const;
    // The text of a customer state code; empty for codes without one.
    Q_INVOKABLE QString custStateString(int state) const;
    Q_INVOKABLE QColor custStateFgColor(int state) const;
    // A readable text colour on bg: white on black, black on anything else.
    Q_INVOKABLE QColor fgColor(const QColor& bg) const;
};

// The one instance, made when the program starts and kept for its whole run.
extern QmlProxy* const qmlProxy;

} // namespace velmor::tvra::qml
