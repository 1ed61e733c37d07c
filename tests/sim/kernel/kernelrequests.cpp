/*
 * Turns the body of a workstation request into a one-line summary of its fields for the
 * simulator's log. describeRequest first sends the codes whose layout depends on the body to their
 * own helpers. Every other code is looked up in a static table of layouts. describeLayout reads
 * the fields one by one through readField. A null text results for a code without a layout, a body
 * that ends before its layout does, a body with bytes left over, or an unknown field type. Secret
 * fields, a customer's code word and GPRS access-point commands appear as "***".
 */
#include "kernelrequests.h"

#include "kernelframe.h"

#include <QHash>
#include <QRegularExpression>
#include <QStringList>
#include <QtEndian>

namespace {

// A layout is a list of fields "TYPE:NAME"; TYPE is i (int32), u (uint32),
// s (int16), b (byte), l (int64), d (date-time), t (int32-counted text), st
// (byte-counted text), r (raw text to the end), n (int32 count, then that many
// int32 ids), a (int32 ids to the end), x (bytes to the end, shown by size).
// A NAME starting with '*' is a secret.
const QHash<quint16, QString>& layouts()
{
    // The table is built once, on first use. An empty layout describes only an empty body, as ";".
    // A field with nothing after the colon is shown by its value alone. Only a leading '*' is
    // treated specially, so names such as "!strict" are shown with the '!'.
    static const QHash<quint16, QString> table = {
        {81, QStringLiteral("t:*password u:uid")},
        {82, QStringLiteral("u:uid")},
        {359, QStringLiteral("i:idcust i:")},
        {340, QStringLiteral("i:idcust")},
        {345, QStringLiteral("i:idcust")},
        {1302, QStringLiteral("i:idobj i:histlen i:histreq i:histfmt")},
        {336, QStringLiteral("i:idphoto t:checksum")},
        {386, QStringLiteral("i:uid s:type b:version i:idcust i:checksum i:maxsize i:zipsize")},
        {597, QStringLiteral("i:uid b:bycust i:idcust")},
        {598, QStringLiteral("i:uid b:version i:idscheme i:checksum i:maxsize i:zipsize")},
        {356, QStringLiteral("i:idobj")},
        {385, QStringLiteral("i:maxlines i:idcust i:!strict i:idobj i:filter i:uid i:!full i:idEvStart i:errlines")},
        {1308, QStringLiteral("i:code i:type d:dtStart d:dtEnd i:param1 i:param2 l:param3 i:param4 i:ID i:idcust "
                              "i:idobj i:!strict i:!full")},
        {22, QStringLiteral("i:maxlen")},
        {361, QStringLiteral("i:idcust t:comment")},
        {358, QStringLiteral("i:idcust t:comment")},
        {1104, QStringLiteral("t:xml")},
        {1283, QStringLiteral("i:idobj i:state i:extstate i:hwstate i:news")},
        {1333, QStringLiteral("i:idcust i:serialnum")},
        {1119, QStringLiteral("i:idcust i:code i:number t:comment i:idgz i:idobj u:idalarm")},
        {1105, QStringLiteral("u:idalarm i:cmd i:idcust i:idpot")},
        {1284, QStringLiteral("i:idcust i:idpotsrc i:idpotdst i:mode i:idalarm")},
        {16400, QStringLiteral("r:xml")},
        {16641, QStringLiteral("b:version s:code i:idreact u:idalarm i:idcust i:idobj st:comment")},
        {24661, QStringLiteral("i:idreact i:idcust")},
        {1113, QStringLiteral("i:idcust u:idalarm i:code i:mode r:info")},
        {1616, QStringLiteral("r:xml")},
        {1641, QStringLiteral("i:version i:idobj i:time t:reason")},
        {1642, QStringLiteral("i:version i:idobj i:time t:reason")},
        {1643, QStringLiteral("i:version i:idobj")},
        {364, QStringLiteral("i:idcust n:idscust")},
        {365, QStringLiteral("i:idcust n:idscust")},
        {1648, QStringLiteral("i:cmd n:idsobj")},
        {1644, QStringLiteral("i:idobj i:mode i:sim t:phone")},
        {1650, QStringLiteral("i:idobj i:idgk")},
        {16514, QStringLiteral("t:status i:idgz i:iddn")},
        // Device set-up and commutator.
        {1349, QStringLiteral("i:idobj i:")},
        {368, QStringLiteral("r:xml")},
        {1140, QStringLiteral("i:idobj")},
        {1141, QStringLiteral("i:idobj r:fwver")},
        {1142, QStringLiteral("i: i:idobj")},
        {1147, QStringLiteral("i:idobj i: t:filename")},
        {1184, QStringLiteral("i:idobj")},
        {1303, QStringLiteral("r:xml")},
        {1136, QStringLiteral("i:idobj")},
        {848, QStringLiteral("i:idobj i:")},
        {849, QStringLiteral("i:idobj i:")},
        {850, QStringLiteral("i:idobj i:")},
        {851, QStringLiteral("i:idobj i:")},
        {853, QStringLiteral("i:idobj i:")},
        {856, QStringLiteral("i:idobj i:")},
        {857, QStringLiteral("i:idobj i:")},
        {858, QStringLiteral("i:idobj i:")},
        {859, QStringLiteral("i:idobj i:")},
        {864, QStringLiteral("i:idobj i:")},
        {865, QStringLiteral("i:idobj i:")},
        {880, QStringLiteral("i:idobj i:")},
        {888, QStringLiteral("i:idobj i:")},
        // Dictionaries and object texts.
        {273, QStringLiteral("i:ncntype r:value")},
        {278, QStringLiteral("i:ncntype r:value")},
        {274, QStringLiteral("i:idobj i:ncntype r:value")},
        {279, QStringLiteral("i:idobj i:ncntype r:value")},
        {275, QStringLiteral("i:ncntype n:ids")},
        {280, QStringLiteral("i:ncntype n:ids")},
        {281, QStringLiteral("i:idobj1 i:idobj2 i:ncntype")},
        {289, QStringLiteral("i:idobj i:type r:strdata")},
        // Technical journal and administration.
        {1792, QString()},
        {1793, QString()},
        {1794, QStringLiteral("t:xml")},
        {1795, QStringLiteral("t:xml")},
        {1796, QStringLiteral("t:xml")},
        {1797, QStringLiteral("t:xml")},
        {1799, QStringLiteral("t:xml")},
        {1800, QStringLiteral("t:xml")},
        {363, QStringLiteral("i:job")},
        {1130, QStringLiteral("t:xml")},
        {38, QString()},
        {4387, QString()},
        // Reports, search and SMS.
        {1285, QStringLiteral("i:code i:type d:from d:to i: i: l: i: i:")},
        {1331, QStringLiteral("r:xml")},
        {1332, QStringLiteral("r:xml")},
        {1380, QStringLiteral("r:xml")},
        {1381, QStringLiteral("r:xml")},
        {1382, QStringLiteral("r:xml")},
        {1637, QStringLiteral("i:uid i: a:idscust")},
        {1315, QStringLiteral("r:sql")},
        {1645, QStringLiteral("i:disabled t:sql")},
        {1129, QStringLiteral("t:xml a:idscust")},
    };
    return table;
}

// The device command that sets a configuration password carries it as text.
constexpr int objcmdSetConfPassword = 92;

QString quoted(const QString& text)
{
    // Quotes inside the text are not escaped.
    return QLatin1Char('\'') + text + QLatin1Char('\'');
}

// One field's value as text, or a null text when the body ends too soon.
QString readField(KernelBodyReader& reader, const QString& type)
{
    if (type == QLatin1String("i")) {
        qint32 v = 0;
        return reader.readInt(v) ? QString::number(v) : QString();
    }
    if (type == QLatin1String("u")) {
        quint32 v = 0;
        return reader.readUint(v) ? QString::number(v) : QString();
    }
    if (type == QLatin1String("s")) {
        qint16 v = 0;
        return reader.readShort(v) ? QString::number(v) : QString();
    }
    if (type == QLatin1String("b")) {
        quint8 v = 0;
        return reader.readByte(v) ? QString::number(v) : QString();
    }
    if (type == QLatin1String("l")) {
        qint64 v = 0;
        return reader.readLong(v) ? QString::number(v) : QString();
    }
    if (type == QLatin1String("d")) {
        double days = 0;
        // A date-time is shown as the raw day count with six decimals, not as a calendar date.
        return reader.readDouble(days) ? QString::number(days, 'f', 6) : QString();
    }
    QString text;
    if (type == QLatin1String("t"))
        return reader.readText(text) ? quoted(text) : QString();
    if (type == QLatin1String("st"))
        return reader.readShortText(text) ? quoted(text) : QString();
    // Raw text takes everything that is left and cannot fail, so it only fits as the last field.
    if (type == QLatin1String("r"))
        return quoted(KernelFrame::fromCp1251(reader.rest()));
    if (type == QLatin1String("n")) {
        qint32 count = 0;
        // A negative count fails the whole description, like a short body does.
        if (!reader.readInt(count) || count < 0)
            return QString();
        QStringList ids;
        for (qint32 i = 0; i < count; ++i) {
            qint32 id = 0;
            if (!reader.readInt(id))
                return QString();
            ids << QString::number(id);
        }
        return QLatin1Char('[') + ids.join(QLatin1Char(',')) + QLatin1Char(']');
    }
    if (type == QLatin1String("a")) {
        QStringList ids;
        qint32 id = 0;
        // Ids are read while whole int32 values remain, so an empty tail gives "[]".
        while (reader.readInt(id))
            ids << QString::number(id);
        return QLatin1Char('[') + ids.join(QLatin1Char(',')) + QLatin1Char(']');
    }
    if (type == QLatin1String("x"))
        return QLatin1Char('$') + QString::number(reader.rest().size());
    return QString();
}

QString describeLayout(const QString& layout, const QByteArray& body)
{
    // For example, the layout "i:idobj i:" over the ints 5 and 7 gives "idobj=5; 7;".
    KernelBodyReader reader(body);
    QStringList fields;
    for (const QString& field : layout.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const int colon = field.indexOf(QLatin1Char(':'));
        const QString type = field.left(colon);
        QString name = field.mid(colon + 1);
        const bool secret = name.startsWith(QLatin1Char('*'));
        if (secret)
            name.remove(0, 1);
        // The value is read before it is masked, so a secret field still has to be complete.
        QString value = readField(reader, type);
        if (value.isNull())
            return QString();
        if (secret)
            value = QStringLiteral("***");
        fields << (name.isEmpty() ? value : name + QLatin1Char('=') + value);
    }
    // A body longer than its layout yields no description.
    if (!reader.atEnd())
        return QString();
    return fields.join(QStringLiteral("; ")) + QLatin1Char(';');
}

// Message 1107 comes in two forms: an access-control command (three ints) or
// a device command with its parameters and text.
QString describeObjcmd(const QByteArray& body)
{
    // Exactly 12 bytes is the three-int access-control form. A body of 8 bytes or more is read as
    // a device command, whose command id is the second little-endian int32.
    if (body.size() == 12)
        return describeLayout(QStringLiteral("i:idobj i:cmd i:code"), body);
    if (body.size() < 8)
        return QString();
    // Only command 92 masks its text; every other device command shows it.
    const bool secret = qFromLittleEndian<qint32>(body.constData() + 4) == objcmdSetConfPassword;
    return describeLayout(secret ? QStringLiteral("i:idobj i:cmd i: i:p1 i:p2 i:p3 t:*text")
                                 : QStringLiteral("i:idobj i:cmd i: i:p1 i:p2 i:p3 t:text"),
                          body);
}

// The second int32 of a body, or -1.
qint32 secondInt(const QByteArray& body)
{
    // A body too short to hold the second int gives -1, which picks the variant with more fields,
    // and describeLayout then returns null for it.
    return body.size() >= 8 ? qFromLittleEndian<qint32>(body.constData() + 4) : -1;
}

// Message 1144: the data of the 011 family (mode 0) comes without a file name.
QString describeUpload(const QByteArray& body)
{
    // Only mode 0 leaves out the file name; the file bytes themselves are shown by size.
    return describeLayout(secondInt(body) == 0 ? QStringLiteral("i:idobj i:mode x:file")
                                               : QStringLiteral("i:idobj i:mode t:filename x:file"),
                          body);
}

// Message 369: reading (0) and clearing (187) carry no keys, writing (170) the
// key block.
QString describeUktKeys(const QByteArray& body)
{
    // Mode 170 appends the key block, and every other mode expects the body to end after the mode.
    return describeLayout(secondInt(body) == 170 ? QStringLiteral("i:idobj i:mode x:keys")
                                                 : QStringLiteral("i:idobj i:mode"),
                          body);
}

// Message 1137: the channel alone, or with a command index and parameter.
QString describeComDev(const QByteArray& body)
{
    // A body longer than 8 bytes needs all four ints: a 12-byte body picks this layout and then
    // fails, because it has no fourth int.
    return describeLayout(body.size() > 8 ? QStringLiteral("i:idobj i:comdevid i:cmdindex i:cmdparam")
                                          : QStringLiteral("i:idobj i:comdevid"),
                          body);
}

} // namespace

QString describeRequest(quint16 code, const QByteArray& body)
{
    if (code == 1107)
        return describeObjcmd(body);
    if (code == 1144)
        return describeUpload(body);
    if (code == 369)
        return describeUktKeys(body);
    if (code == 1137)
        return describeComDev(body);
    // The codes with variable layouts are handled above, so the table serves only fixed layouts.
    const auto layout = layouts().constFind(code);
    if (layout == layouts().constEnd())
        return QString();
    // Masking runs on the finished text, after quoting; a null text passes through it unchanged.
    QString text = describeLayout(*layout, body);
    // The code word of a customer command stays out of the log.
    if (code == 1104) {
        static const QRegularExpression codeWord(QStringLiteral("<pswrd>[^<]*</pswrd>"));
        text.replace(codeWord, QStringLiteral("<pswrd>***</pswrd>"));
    }
    // So does a text command that writes a GPRS access point, which may
    // carry the profile's login and password.
    if (code == 1303) {
        // The pattern matches commands that start with "105 " or "106 ", up to the closing tag.
        static const QRegularExpression accessPoint(QStringLiteral("<Command>10[56] [^<]*</Command>"));
        text.replace(accessPoint, QStringLiteral("<Command>***</Command>"));
    }
    return text;
}
