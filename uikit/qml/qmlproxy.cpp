/*
 * Plain functions that QML calls through the one shared QmlProxy; each forwards to the program's
 * date-time, customer-state and palette helpers.
 */
#include "uikit/qml/qmlproxy.h"

#include "core/vocab/custstate.h"
#include "core/vocab/domaintexts.h"
#include "core/vocab/palette.h"

namespace velmor::tvra::qml {

QmlProxy* const qmlProxy = new QmlProxy;

QmlProxy::QmlProxy(QObject* parent)
    : QObject(parent)
{
}

QString QmlProxy::datetimeToStr(const QDateTime& dt) const
{
    return velmor::tvra::toString(dt, DateTimeFmt::Default);
}

bool QmlProxy::isValidDate(const QDate& d) const
{
    return d.isValid();
}

QString QmlProxy::custStateString(int state) const
{
    return cust::state::toString(state, true);
}

QColor QmlProxy::custStateFgColor(int state) const
{
    return cust::state::toFgColor(state);
}

QColor QmlProxy::fgColor(const QColor& bg) const
{
    // An invalid bg, like any colour but black, gets black text.
    return bg.isValid() && bg == color::palette::bg_black ? color::palette::fg_white : color::palette::bg_black;
}

} // namespace velmor::tvra::qml
