/*
 * Turns the Kernel's XML answer bodies about one device into plain result structs, each function
 * standing alone with no shared state. objcmds and firmwares walk the document through
 * XmlElementStack callbacks, collecting into locals and the result as elements open, carry text
 * and close. reserveChannels and firmwareProgress track only the last opened element by hand, and
 * terminalProgress pulls single nodes with getNode. When the answer names no valid object, each
 * function gives a default-valued result (idobj or objId -1), so callers can test that one field.
 */
#include "kernel/readers/devanswers.h"

#include "core/util/utils.h"
#include "core/util/xml.h"
#include "kernel/readers/readertext.h"
#include "kernel/readers/xmlelementstack.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QRegularExpression>
#include <QXmlStreamReader>

using velmor::tvra::ComDevItem;
using velmor::tvra::ReserveComDevList;
namespace linemark = velmor::tvra::linemark;
using velmor::utils::str2int;

Devanswers::Objcmds Devanswers::objcmds(const QString& text)
{
    Objcmds result;
    // Module flags by module id; a repeated id keeps its last flags because QMap::insert replaces
    // the earlier entry.
    QMap<int, quint32> modules;
    // True between a PARAM start tag and its end tag; only then are LABEL, NUMBER and the other
    // command children taken into the locals below.
    bool inParam = false;
    QString label, num, length, mode;
    // The has* flags record which of the four required children appeared, since an empty text is
    // still a present value.
    bool hasLabel = false, hasNum = false, hasLength = false, hasMode = false;
    int verMajor = 0, verMinor = 0, verRelease = 0;

    QXmlStreamReader reader(text.trimmed());
    XmlElementStack(reader).readToEnd(
        [&](const QString& name, const QString& value) {
            if (name == QLatin1String("DEV_ID")) {
                result.idobj = str2int(value, -1);
            } else if (name == QLatin1String("UKTMODULESPARAMS")) {
                // The element text is parsed as a JSON object; text that is not an object, or has
                // no ModuleParams array, yields no modules without stopping the read.
                const QJsonValue list =
                    QJsonDocument::fromJson(value.toUtf8()).object().value(QStringLiteral("ModuleParams"));
                if (list.isArray()) {
                    for (const QJsonValue& entry : list.toArray()) {
                        const QJsonObject module = entry.toObject();
                        // JSON numbers arrive as doubles, so flags go through qint64 before being
                        // cut to 32 bits, which keeps 4294967295 as 0xFFFFFFFF; a missing id or
                        // flags reads as 0.
                        modules.insert(module.value(QStringLiteral("id")).toInt(),
                                       quint32(qint64(module.value(QStringLiteral("flags")).toDouble())));
                    }
                }
            } else if (inParam) {
                // Children of PARAM are matched by name at any depth while inParam holds, and a
                // repeated child keeps its last text; the minimum version parts fall back to 0.
                if (name == QLatin1String("LABEL"))
                    label = value, hasLabel = true;
                else if (name == QLatin1String("NUMBER"))
                    num = value, hasNum = true;
                else if (name == QLatin1String("LENGTH"))
                    length = value, hasLength = true;
                else if (name == QLatin1String("CMD_MODE_ADD"))
                    mode = value, hasMode = true;
                else if (name == QLatin1String("MIN_VER_MAJOR"))
                    verMajor = str2int(value, 0);
                else if (name == QLatin1String("MIN_VER_MINOR"))
                    verMinor = str2int(value, 0);
                else if (name == QLatin1String("MIN_VER_RELEASE"))
                    verRelease = str2int(value, 0);
            }
        },
        [&](const QString& name) {
            // Each PARAM starts from cleared fields, so a value left from the previous PARAM
            // cannot fill a gap in this one.
            if (name == QLatin1String("PARAM")) {
                inParam = true;
                label.clear(), num.clear(), length.clear(), mode.clear();
                hasLabel = hasNum = hasLength = hasMode = false;
                verMajor = verMinor = verRelease = 0;
            }
        },
        [&](const QString& name) {
            if (name == QLatin1String("PARAM") && inParam) {
                inParam = false;
                // Only a PARAM with all four children becomes a command; one with LABEL, NUMBER
                // and LENGTH but no CMD_MODE_ADD is dropped without notice.
                if (hasLabel && hasNum && hasLength && hasMode) {
                    auto cmd = SharedObjcmd::create();
                    cmd->label = label;
                    cmd->number = str2int(num, 0);
                    cmd->length = str2int(length, 0);
                    cmd->setModeadd(qint16(str2int(mode, 0)));
                    cmd->minvermajor = verMajor;
                    cmd->minverminor = verMinor;
                    cmd->minverrelease = verRelease;
                    result.cmds.append(cmd);
                }
            }
        });

    // Without a usable DEV_ID the commands already read are discarded and an empty result is
    // returned.
    if (result.idobj < 0)
        return Objcmds();
    // Modules are attached only after the whole document has been read, so UKTMODULESPARAMS may
    // stand before or after the PARAM elements.
    for (const SharedObjcmd& cmd : qAsConst(result.cmds))
        cmd->addModules(modules);
    return result;
}

ReserveComDevList Devanswers::reserveChannels(const QString& body)
{
    ReserveComDevList list;
    list.objId = -1;
    list.rdlState = -1;
    list.curDevChn = -1;
    // A literal "<=>" inside a text would open a tag and break the XML parse, so it becomes "(=)"
    // first; that mark later flags the channel in use.
    const QString text = body.trimmed().replace(QLatin1String("<=>"), QLatin1String("(=)"));
    if (text.isEmpty())
        return list;

    const QString mark = QStringLiteral("(=)");
    int current = 0;            // the channel that element texts address; 0: none
    QString element;            // the element whose start came last and is still open
    QXmlStreamReader reader(text);
    while (!reader.atEnd() && !reader.hasError()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement:
            element = reader.name().toString();
            break;
        case QXmlStreamReader::EndElement:
            element.clear();
            break;
        case QXmlStreamReader::Characters: {
            // Texts outside any open element, such as whitespace after an end tag, are ignored.
            if (element.isEmpty())
                break;
            const QString value = reader.text().toString();
            if (element == QLatin1String("ObjId")) {
                list.objId = str2int(value, -1);
            } else if (element == QLatin1String("RDL_State")) {
                list.rdlState = str2int(value, -1);
            } else if (element == QLatin1String("CurDevChn")) {
                list.curDevChn = str2int(value, -1);
            } else if (element == QLatin1String("CurDevChn_Changed")) {
                if (!value.trimmed().isEmpty())
                    list.curDevChnChanged = value.trimmed();
            } else if (element == QLatin1String("LastDevActivity")) {
                if (!value.trimmed().isEmpty())
                    list.lastDevActivity = value.trimmed();
            } else if (element == QLatin1String("ComDevCount")) {
                // ComDevCount is what opens channel 1, and no channel can be addressed before
                // that, so ComDev elements that come ahead of ComDevCount are ignored; a repeated
                // ComDevCount changes the limit without adding channel 1 again.
                list.comDevCount = str2int(value, 0);
                if (list.comDevCount >= 1 && list.items.isEmpty()) {
                    ComDevItem first;
                    first.num = 1, first.id = first.state = first.kstate = -1;
                    list.items.append(first);
                    current = 1;
                }
            } else if (element == QLatin1String("UserModes")) {
                list.userModes = value.trimmed();
            } else if (element == QLatin1String("DEV_CHN_PPRIORITY")) {
                // A 32-bit word: its top bit set is sent as a number above
                // the int range.
                bool isWord = false;
                // A text that toUInt rejects falls back to str2int, whose int result is cast to
                // unsigned with its bits kept.
                list.devChnPriority = value.trimmed().toUInt(&isWord);
                if (!isWord)
                    list.devChnPriority = unsigned(str2int(value, 0));
            } else if (element.size() > 6 && element.at(6).isDigit() && current > 0) {
                const int n = element.at(6).digitValue();
                // Channels advance one at a time and never past ComDevCount: with current 1 and a
                // count of 3, a ComDev2_ text creates and selects channel 2, while a ComDev3_ text
                // at that point is skipped.
                if (n == current + 1 && n <= list.comDevCount) {
                    if (list.items.size() < n) {
                        ComDevItem next;
                        next.num = n, next.id = next.state = next.kstate = -1;
                        list.items.append(next);
                    }
                    current = n;
                }
                // Texts for any channel other than the selected one, including an earlier channel,
                // are dropped.
                if (n != current)
                    break;
                // items[n - 1] exists here because channels are appended in the order 1, 2, ...
                // and n equals current.
                ComDevItem& item = list.items[n - 1];
                const QString prefix = QStringLiteral("ComDev%1_").arg(n);
                if (element == prefix + QLatin1String("Id")) {
                    item.id = str2int(value, -1);
                } else if (element == prefix + QLatin1String("Name")) {
                    item.name = value;
                    // A name "GSM(=)" marks the channel in use: current becomes true and the name
                    // is stored as "GSM".
                    if (item.name.contains(mark)) {
                        item.current = true;
                        item.name.remove(mark);
                    }
                } else if (element == prefix + QLatin1String("State")) {
                    item.state = str2int(value, -1);
                } else if (element == prefix + QLatin1String("KState")) {
                    item.kstate = str2int(value, -1);
                } else if (element == prefix + QLatin1String("Changed")) {
                    // An empty Changed text leaves the value read earlier.
                    if (!value.isEmpty())
                        item.changed = value;
                }
            }
            break;
        }
        default:
            break;
        }
    }
    return list;
}

Devanswers::Firmwares Devanswers::firmwares(const QString& text)
{
    // Only names made of FW_ followed by digits alone count, such as FW_1 or FW_12 but not FW_ or
    // FW_1a; every match is appended, so repeated names are kept in order.
    static const QRegularExpression fwName(QStringLiteral("^FW_(\\d+)$"));
    Firmwares result;
    QXmlStreamReader reader(text.trimmed());
    XmlElementStack(reader).readToEnd([&](const QString& name, const QString& value) {
        // A missing ObjId leaves idobj at -1, and the files are still returned.
        if (name == QLatin1String("ObjId"))
            result.idobj = str2int(value, -1);
        else if (fwName.match(name).hasMatch())
            result.files.append(value);
    });
    return result;
}

Devanswers::TerminalLine Devanswers::terminalProgress(const QString& body)
{
    using velmor::tvra::xml::getNode;
    TerminalLine line;
    const QString text = body.trimmed();
    bool ok = false;
    // A missing or non-numeric OBJID returns the default line, whose idobj -1 means nothing to
    // show.
    const int idobj = getNode(text, QStringLiteral("OBJID")).toInt(&ok);
    if (!ok)
        return line;

    const QString source = getNode(text, QStringLiteral("SOURCE"));
    const QString data = getNode(text, QStringLiteral("DATA"));
    // LOADED and TOTAL are looked up inside the DATA text, not in the whole body.
    const QString loaded = getNode(data, QStringLiteral("LOADED"));
    const QString total = getNode(data, QStringLiteral("TOTAL"));
    const int mark = str2int(getNode(text, QStringLiteral("LINE_MARK")), -1);

    // With both counts present the line shows a percentage: loaded 512 of total 2048 gives 512 *
    // (100 / 2048) = 25, truncated by the unsigned cast. A zero total shows only the loaded bytes,
    // and without either count the DATA text is shown as it is.
    if (!loaded.isEmpty() && !total.isEmpty()) {
        const double loadedValue = loaded.toDouble();
        const double totalValue = total.toDouble();
        if (totalValue != 0)
            line.text = readerText("Загружено %1% (%2 из %3 б.)")
                            .arg(static_cast<unsigned int>(loadedValue * (100 / totalValue)))
                            .arg(loaded, total);
        else
            line.text = readerText("Загружено %1 б.")
                            .arg(QString::number(loadedValue, 'g', QLocale::FloatingPointShortest));
    } else {
        line.text = data;
    }
    // A SOURCE of the form "[...]<==" gets the queue note appended to the line.
    static const QRegularExpression queued(QStringLiteral("^\\[(.+)\\]\\<\\=\\=$"));
    if (queued.match(source).hasMatch())
        line.text += readerText(" (добавлено в очередь)");

    // LINE_MARK indexes this table: 0 in, 1 out, 2 info, 3 call, 4 out again, 5 progress, 6
    // hidden; a missing mark (-1) or one past 6 gives none.
    static const linemark::Type kinds[] = {linemark::in,  linemark::out,      linemark::info,  linemark::call,
                                           linemark::out, linemark::progress, linemark::hidden};
    line.kind = (mark >= 0 && mark < int(std::size(kinds))) ? kinds[mark] : linemark::none;
    line.idobj = idobj;
    return line;
}

Devanswers::TerminalLine Devanswers::firmwareProgress(const QString& text)
{
    int idobj = -1, progress = -1, stcode = -1;
    QString fw, status, stmessage;
    // A text belongs to the last opened element and only until that element ends, so whitespace
    // between elements is not taken; a repeated element keeps its last text.
    QString element;
    QXmlStreamReader reader(text.trimmed());
    while (!reader.atEnd() && !reader.hasError()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement:
            element = reader.name().toString();
            break;
        case QXmlStreamReader::EndElement:
            element.clear();
            break;
        case QXmlStreamReader::Characters: {
            const QString value = reader.text().toString();
            if (element == QLatin1String("ObjId"))
                idobj = str2int(value, -1);
            else if (element == QLatin1String("FW"))
                fw = value;
            else if (element == QLatin1String("Status"))
                status = value;
            else if (element == QLatin1String("Progress"))
                progress = str2int(value, -1);
            else if (element == QLatin1String("StCode"))
                stcode = str2int(value, -1);
            else if (element == QLatin1String("StMessage"))
                stmessage = value;
            break;
        }
        default:
            break;
        }
    }

    TerminalLine line;
    // Without an ObjId the default line with idobj -1 is returned, whatever else was read.
    if (idobj < 0)
        return line;
    line.idobj = idobj;
    line.kind = linemark::info;
    line.text = readerText("Обновление ПО | ");
    // A status code of 0 or below, or none (-1), shows the progress form: FW "v2", progress 7,
    // Status "load" and an empty StMessage give "v2 [  7%] load" after the trim. A positive code
    // shows only StMessage.
    if (stcode <= 0)
        line.text += QStringLiteral("%1 [%2%] %3 %4").arg(fw).arg(progress, 3).arg(status, stmessage).trimmed();
    else
        line.text += stmessage;
    return line;
}
