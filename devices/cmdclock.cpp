/*
 * Keeps one replaceable clock in a function-local static and falls back to the local clock while
 * it is empty. It also formats elapsed seconds and table headers for the command windows.
 */
#include "devices/cmdclock.h"

#include <QSize>
#include <QTime>

namespace {

std::function<QDateTime()>& source()
{
    static std::function<QDateTime()> clock;
    return clock;
}

} // namespace

QDateTime CmdClock::now()
{
    return source() ? source()() : QDateTime::currentDateTime();
}

void CmdClock::set(std::function<QDateTime()> clock)
{
    source() = std::move(clock);
}

QString toClockText(qint64 seconds)
{
    constexpr qint64 day = 24 * 60 * 60;
    // The double modulo maps any count, negative ones too, into one day: -1 gives 86399, shown as
    // 23:59:59, and 90061 gives 3661, shown as 01:01:01.
    return QTime(0, 0).addSecs(int(((seconds % day) + day) % day)).toString(QStringLiteral("hh:mm:ss"));
}

QVariant cmdHeaderData(int section, int role, const QStringList& titles, int firstWidth, int otherWidth)
{
    if (section < 0 || section >= titles.size())
        return QVariant();
    switch (role) {
    case Qt::TextAlignmentRole:
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    case Qt::SizeHintRole:
        return QSize(section == 0 ? firstWidth : otherWidth, 24);
    case Qt::DisplayRole:
        return titles.at(section);
    default:
        return QVariant();
    }
}
