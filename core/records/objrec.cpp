#include "core/records/objrec.h"

#include "core/app/imageresources.h"
#include "core/records/objtree.h"
#include "core/util/utils.h"
#include "core/vocab/objmodel.h"

#include <QCoreApplication>
#include <QPainter>
#include <QPixmap>
#include <QPixmapCache>

namespace velmor::tvra {

namespace {

// The state of a SIM channel from its flag byte: a current channel reports
// how far it got with the server, a reserve one whether it is ready.
int simChannelState(int flags)
{
    const int lo = flags & 0x0F;
    const int stage = (flags >> 4) & 0x03;
    if (lo < 4 || lo > 11)
        return 13;
    if (flags & 0x80)
        return 4;
    if (flags & 0x40) {
        switch (stage) {
        case 0: return lo == 11 ? 10 : 9;
        case 1: return 11;
        case 2: return 12;
        default: return 13;
        }
    }
    switch (stage) {
    case 0: return lo == 11 ? 6 : 5;
    case 2: return 8;
    default: return 7;
    }
}

} // namespace

quint32 Objrec::ipv4() const
{
    return (quint32(ipaddr[0]) << 24) | (quint32(ipaddr[1]) << 16) | (quint32(ipaddr[2]) << 8)
        | quint32(ipaddr[3]);
}

QString Objrec::ipaddrText() const
{
    return QStringLiteral("%1.%2.%3.%4").arg(ipaddr[0]).arg(ipaddr[1]).arg(ipaddr[2]).arg(ipaddr[3]);
}

quint32 Objrec::prevchannelprior() const
{
    const quint32 word = channelprior;
    const int selector = int(word >> 29) & 0x7;
    if (selector == 0)
        return word;
    // Channels by priority for each selector: 1 Ethernet, 2 SIM1, 3 SIM2.
    static const quint8 orders[8][3] = {{0, 0, 0}, {1, 2, 3}, {1, 3, 2}, {2, 1, 3},
                                        {2, 3, 1}, {3, 1, 2}, {3, 2, 1}, {0, 0, 0}};
    const int count = int(word >> 24) & 0x3;
    quint32 result = orders[selector][0] | (quint32(orders[selector][1]) << 8)
        | (quint32(orders[selector][2]) << 16) | (word & 0x03000000u);
    for (int i = 0; i < 3; ++i) {
        int state = 15;   // the device has fewer channels than this priority
        if (i < count) {
            const int channel = utils::bitFrom(i, int(result));
            state = channel == 1 ? int(word & 0x0F) : simChannelState(utils::bitFrom(channel - 1, int(word)));
        }
        result |= quint32(state) << (8 * i + 4);
    }
    return result;
}

bool Objrec::hasTestMode(const obj::RecordLookup& lookup) const
{
    return obj::hasTestMode(this, lookup);
}

bool Objrec::isRT(const obj::AncestorSearch& find) const
{
    return obj::isRT(this, find);
}

bool Objrec::iconimg(QPixmap& pixmap) const
{
    initImageResources();
    const int size = qMin(pixmap.width(), pixmap.height());
    const int half = size / 2;
    const QString base = obj::iconbase(type, subtype, chanstate, int(prevchannelprior()), dtsocket != 0, size);
    if (base.isEmpty())
        return false;

    // Inactive objects look the same; they only keep a cache entry of their own.
    QString key = base;
    if (!obj::isActive(flags))
        key += QLatin1String(":inactive");
    QString testOverlay;
    if (type == obj::type::securityDevice && obj::hasTestMode(flags)) {
        testOverlay = QStringLiteral(":/images/tvrobj/mode/test_%1.png").arg(half);
        key += testOverlay;
    }
    QString noChannelOverlay;
    if (obj::isUktA(type, subtype) && (chancount <= 0 || luid <= 0)) {
        noChannelOverlay = QStringLiteral(":/images/tvrobj/mode/noch_%1.png").arg(half);
        key += noChannelOverlay;
    }

    if (QPixmapCache::find(key, &pixmap))
        return true;
    if (!pixmap.load(base))
        return false;
    const auto paint = [&pixmap, half](const QString& name, int x) {
        QPixmap overlay;
        if (!overlay.load(name))
            return false;
        QPainter painter(&pixmap);
        painter.drawPixmap(QRect(x, half, half, half), overlay);
        return true;
    };
    if (!testOverlay.isEmpty() && !paint(testOverlay, 0))
        return false;
    if (!noChannelOverlay.isEmpty() && !paint(noChannelOverlay, half))
        return false;
    QPixmapCache::insert(key, pixmap);
    return true;
}

QString Objrec::hwvalue() const
{
    if (type != obj::type::loop || (subtype != 16 && subtype != 17))
        return QString();
    const QString format = subtype == 16 ? QStringLiteral("%1°") : QStringLiteral("%1%");
    return format.arg(hwstate / 100.0, 3, 'f', 1, QLatin1Char(' '));
}

} // namespace velmor::tvra
