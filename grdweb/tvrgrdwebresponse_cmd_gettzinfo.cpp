/*
 * Parses the reply to the time-zone command: a JSON object keyed by a day in milliseconds, holding
 * three schedules. doParse takes that key, turns it into a date-time, and passes each schedule to
 * parseTz. parseTz builds a record from the schedule's type code; only type 3 adds intervals. The
 * three records are emitted together through tvrgrdweb, when one is attached.
 */
#include "grdweb/tvrgrdwebresponse_cmd_gettzinfo.h"

#include "core/vocab/domaintexts.h"
#include "grdweb/jsonread.h"
#include "grdweb/reactarm.h"
#include "grdweb/tvrgrdweb.h"

#include <QCoreApplication>
#include <QJsonArray>

namespace json = velmor::utils::json;
using velmor::tvra::Tzrec;
using velmor::tvra::TzrecInterval;

const QString TvrgrdwebResponse_cmd_GetTzInfo::CMD_NAME = velmor::tvra::reactarm::CMD_GETTZINFO;

SharedTzrec TvrgrdwebResponse_cmd_GetTzInfo::parseTz(QDateTime& dt, QJsonObject schedule)
{
    auto tz = SharedTzrec::create();
    // Codes 0–2 get a translated name and a fixed kind with no intervals. Any other code falls to
    // default and returns a record with no intervals.
    switch (json::toInt(schedule.value(QStringLiteral("typeTimeInterval")))) {
    case 0:
        tz->name = QCoreApplication::translate("TvrgrdwebResponse_cmd_GetTzInfo", "Нет");
        tz->kind = QStringLiteral("free");
        break;
    case 1:
        tz->name = QCoreApplication::translate("TvrgrdwebResponse_cmd_GetTzInfo", "Всегда");
        tz->kind = QStringLiteral("true");
        break;
    case 2:
        tz->name = QCoreApplication::translate("TvrgrdwebResponse_cmd_GetTzInfo", "Никогда");
        tz->kind = QStringLiteral("false");
        break;
    case 3: {
        tz->name = json::toText(schedule.value(QStringLiteral("name")));
        // The weekday is taken once, from dt's local date (Qt counts 1 for Monday to 7 for
        // Sunday). Every interval of this schedule is labelled with that same day.
        const QString day = velmor::tvra::tz::days::weekday(dt.toLocalTime().date().dayOfWeek());
        for (const QJsonValue& element : schedule.value(QStringLiteral("timeZone")).toArray()) {
            const QJsonObject window = element.toObject();
            auto interval = new TzrecInterval;
            interval->startHour = json::toInt(window.value(QStringLiteral("startHour")));
            interval->startMinute = json::toInt(window.value(QStringLiteral("startMinute")));
            interval->endHour = json::toInt(window.value(QStringLiteral("endHour")));
            interval->endMinute = json::toInt(window.value(QStringLiteral("endMinute")));
            interval->day = day;
            interval->days.append(day);
            tz->intervals.append(interval);
        }
        break;
    }
    default:
        break;
    }
    return tz;
}

bool TvrgrdwebResponse_cmd_GetTzInfo::doParse(QJsonValue& reply)
{
    const QJsonObject object = reply.toObject();
    // An empty object means no day was named, so parsing succeeds and no tzinfo signal is sent.
    if (object.isEmpty())
        return true;
    // QJsonObject keeps its keys sorted, so when several days are present the smallest key is used
    // and the rest are ignored.
    const QString dayKey = object.begin().key();
    QDateTime dt = json::fromMsecs(dayKey.toLongLong());
    const QJsonObject schedules = object.value(dayKey).toObject();
    const SharedTzrec regime = parseTz(dt, schedules.value(QStringLiteral("LTZRegime")).toObject());
    const SharedTzrec trouble = parseTz(dt, schedules.value(QStringLiteral("LTZTrouble")).toObject());
    const SharedTzrec disarm = parseTz(dt, schedules.value(QStringLiteral("LTZDisarm")).toObject());
    // The signal is sent only when a tvrgrdweb is attached; parsing still succeeds without one.
    if (tvrgrdweb)
        emit tvrgrdweb->tzinfo(cmdid, dt, regime, trouble, disarm);
    return true;
}
