/*
 * Small helpers: conversions of variants and texts that fall back to a default, packing two ints
 * into one 64-bit key, picking a byte, desktop file actions and URL query coding.
 */
#include "core/util/utils.h"

#include <QDesktopServices>
#include <QFile>
#include <QFileInfo>
#include <QObject>
#include <QTextStream>
#include <QUrl>
#include <QUrlQuery>

namespace velmor::utils {

int var2int(QVariant const& v, int def)
{
    bool ok = false;
    // An invalid variant skips conversion and leaves ok false, so def is returned; a text that
    // does not parse also gives def.
    const int value = v.isValid() ? v.toInt(&ok) : 0;
    return ok ? value : def;
}

unsigned var2uint(QVariant const& v, unsigned def)
{
    bool ok = false;
    const unsigned value = v.isValid() ? v.toUInt(&ok) : 0;
    return ok ? value : def;
}

short var2short(QVariant const& v, short def)
{
    // A valid variant that does not convert gives 0 from value<short>(), not def.
    return v.isValid() ? v.value<short>() : def;
}

QString var2str(QVariant const& v, QString const& def)
{
    return v.isValid() ? v.toString() : def;
}

bool var2bool(QVariant const& v, bool def)
{
    return v.isValid() ? v.toBool() : def;
}

int str2int(QString const& s, int def)
{
    bool ok = false;
    const int value = s.toInt(&ok);
    return ok ? value : def;
}

namespace numop {

qint64 concat(int high, int low)
{
    // Each half is cast to 32 unsigned bits first so a negative low does not sign-extend over the
    // high half: concat(1, -1) is 0x1FFFFFFFF.
    return static_cast<qint64>((static_cast<quint64>(static_cast<quint32>(high)) << 32)
                               | static_cast<quint32>(low));
}

QPair<int, int> divide(qint64 v)
{
    const quint64 bits = static_cast<quint64>(v);
    // Reverses concat: divide(0x1FFFFFFFF) gives (1, -1).
    return qMakePair(static_cast<int>(static_cast<quint32>(bits >> 32)), static_cast<int>(static_cast<quint32>(bits)));
}

} // namespace numop

int bitFrom(int n, int v)
{
    // An n of 5 gives shift 8, the same byte as an n of 1.
    const unsigned shift = (8u * static_cast<unsigned>(n)) % 32u;
    return static_cast<int>((static_cast<quint32>(v) >> shift) & 0xFFu);
}

QString betony(QString const& s)
{
    if (s.isEmpty())
        return QString();
    QString result = s;
    result[0] = result.at(0).toUpper();
    return result;
}

QString toString(QObject const* o)
{
    if (!o)
        return QStringLiteral("QObject(0x0)");
    return QStringLiteral("%1(0x%2)")
        .arg(QString::fromLatin1(o->metaObject()->className()))
        .arg(reinterpret_cast<quintptr>(o), 0, 16);
}

bool showInFolder(QString const& path)
{
    const QFileInfo info(path);
    // For a file, the folder that contains it is opened, not the file itself.
    const QString folder = info.isDir() ? info.absoluteFilePath() : info.absolutePath();
    return QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
}

bool openFile(QString const& path)
{
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

void saveToFile(QString const& path, QString const& text)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
        return;
    QTextStream stream(&file);
    // The text is written as UTF-8 without a byte-order mark; a file that cannot be opened is
    // skipped without notice.
    stream.setCodec("UTF-8");
    stream.setGenerateByteOrderMark(false);
    stream << text;
}

} // namespace velmor::utils

QString urlEncode(QString const& s)
{
    if (s.isEmpty())
        return QString();
    return QUrlQuery(s).toString(QUrl::FullyEncoded);
}

QString urlDecode(QString const& s)
{
    if (s.isEmpty())
        return QString();
    QString text = s;
    // Plus signs become spaces first, because form encoding writes spaces that way.
    text.replace(QLatin1Char('+'), QLatin1Char(' '));
    return QUrlQuery(text).toString(QUrl::FullyDecoded);
}
