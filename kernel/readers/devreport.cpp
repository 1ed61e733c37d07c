#include "kernel/readers/devreport.h"

#include "core/util/utils.h"
#include "core/vocab/eventcode.h"
#include "kernel/readers/readertext.h"
#include "kernel/readers/xmlelementstack.h"

#include <QCoreApplication>
#include <QStringList>

using velmor::utils::str2int;

namespace {

// Maps a RESULT_CALL code to the operator's text; an unlisted code keeps its number in the
// message.
QString callResult(int value)
{
    switch (value) {
    case 0: return QStringLiteral("Выполнено");
    case 3: return QStringLiteral("Отсутствует канал для выполнения команды");
    case 7: return QStringLiteral("Занято");
    case 0x1000001B: return QStringLiteral("Ошибка GSM сети");
    case -1: return QStringLiteral("Нет ответа");
    default: return QStringLiteral("Неизвестный код (%1)").arg(value);
    }
}

} // namespace

void Devreport::read(QXmlStreamReader& reader)
{
    XmlElementStack elements(reader);
    elements.readToEnd([&](const QString& name, const QString& text) {
        if (name == QLatin1String("DeviceId")) {
            idobj = str2int(text, -1);
        } else if (name == QLatin1String("ParamNumber")) {
            number = str2int(text, -1);
        } else if (name == QLatin1String("ParamValue")) {
            value = text;
        } else if (name != QLatin1String("Result") && name != QLatin1String("Param1")) {
            // The key includes the element that holds the text, so the text of INTF_COUNT inside
            // CHANNEL_1 is stored under "CHANNEL_1>INTF_COUNT"; a repeated path keeps its last
            // text.
            params.insert(elements.path(QLatin1Char('>')), text);
        }
    });
}

int Devreport::paramNumber(const QString& key, int failed) const
{
    return str2int(param(key), failed);
}

QString Devreport::simPart() const
{
    return sim >= 1 ? readerText(" (SIM%1)").arg(sim) : QString();
}

QString Devreport::channelReport() const
{
    const int channels = paramNumber(QStringLiteral("CHN_COUNT"), 0);
    QString text = readerText("Количество каналов - %1\n").arg(channels);
    // The counts are the device's word, not a promise: channels, interfaces
    // and servers listed together are at most as many as the report has
    // parameters (and a few without any), whatever the counts claim.
    int budget = params.size() + 16;
    // Each channel, interface and server costs one unit: with 4 parameters the budget is 20, so a
    // claimed CHN_COUNT of 1000000 still stops after 20 entries in all.
    for (int c = 1; c <= channels && budget-- > 0; ++c) {
        text += readerText("\nКанал №%1: ").arg(c);
        const QString ckey = QStringLiteral("CHANNEL_%1").arg(c);
        const int intfs = paramNumber(ckey + QLatin1String(">INTF_COUNT"), 0);
        text += readerText("Количество интерфейсов - %1\n").arg(intfs);
        for (int i = 1; i <= intfs && budget-- > 0; ++i) {
            const QString ikey = ckey + QLatin1Char('>') + QStringLiteral("INTF_NUMBER_%1").arg(i);
            text += QStringLiteral("\n  %1 - %2\n")
                        .arg(param(ikey + QLatin1String(">INTF_TYPE")), param(ikey + QLatin1String(">INTF_STATUS")));
            const int servers = paramNumber(ikey + QLatin1String(">INTF_SRV_COUNT"), 0);
            text += readerText("  Количество серверов: %1\n").arg(servers);
            for (int k = 1; k <= servers && budget-- > 0; ++k) {
                const QString skey = ikey + QLatin1Char('>') + QStringLiteral("SRV_%1").arg(k);
                text += QStringLiteral("    %1) \"%2\" - \"%3\"\n")
                            .arg(QString::number(k), param(skey + QLatin1String(">SRV_SOCKET")),
                                 param(skey + QLatin1String(">SRV_STATUS")));
            }
        }
    }
    return text;
}

QString Devreport::text() const
{
    namespace evcode = velmor::tvra::event::code;
    // sim and simPhone are reset on every call, so values from an earlier report do not carry over
    // into one that does not set them.
    sim = 0;
    simPhone.clear();
    if (number < 0 || !(number & 0x1000))
        return value;
    // The low bits choose the report: ParamNumber 0x1008 (4104) reaches case 8, while a negative
    // number, one without 0x1000, or one with no case such as 0x1009, returns ParamValue.
    switch (number & ~0x1000) {
    case 0: {
        const int csq = paramNumber(QStringLiteral("CSQ"), -1);
        // A CSQ of -1, which is also str2int's fallback here, is the case of no active SIM.
        if (csq == -1)
            return readerText("Нет активной SIM-карты!");
        QString text = readerText("SIM-карта %1: Уровень сигнала = %2").arg(param(QStringLiteral("SIM_NUMBER"))).arg(csq);
        // CSQ 8 with MIN_CSQ 10 appends the weak-signal advice; without MIN_CSQ the limit is the
        // fallback 0.
        if (csq < paramNumber(QStringLiteral("MIN_CSQ"), 0))
            text += readerText("\n Слабый уровень сигнала. Проверить качество монтажа антенны. При необходимости "
                           "заменить антенну или установить SIM-карту другого оператора сотовой связи.");
        return text;
    }
    case 1:
        return readerText("SIM-карта %1: Состояние баланса = %2")
            .arg(param(QStringLiteral("SIM_NUMBER")), param(QStringLiteral("BALANCE")));
    case 2:
        return channelReport();
    case 3:
        return readerText("Код прибора %1\n%2").arg(param(QStringLiteral("HW")), urlDecode(param(QStringLiteral("INFO"))));
    case 4:
        return readerText("Полученные параметры:\n%1").arg(urlDecode(param(QStringLiteral("INFO"))));
    case 5:
        return param(QStringLiteral("REZ_SET_SIM"));
    case 6:
        return param(QStringLiteral("INFO_AUTOBALANCE"));
    case 7:
        // EXEC_SIM 2 adds " (SIM2)" through simPart, and a value below 1 adds nothing.
        sim = paramNumber(QStringLiteral("EXEC_SIM"), 0);
        return QStringLiteral("%1%2: %3")
            .arg(evcode::toString(176, false), simPart(), callResult(paramNumber(QStringLiteral("RESULT_CALL"), 0)));
    case 8: {
        sim = paramNumber(QStringLiteral("EXEC_SIM"), 0);
        const QString text = QStringLiteral("%1%2: %3")
                                 .arg(evcode::toString(177, false), simPart(),
                                      urlDecode(param(QStringLiteral("RESULT_TEXT_USSD"))));
        // The phone is kept only for a SIM numbered 1 or above; otherwise sim is forced back to 0,
        // so callers see nothing to report.
        if (sim >= 1)
            simPhone = param(QStringLiteral("SIM_PNONE"));
        else
            sim = 0;
        return text;
    }
    case 10: {
        bool ok = false;
        // A WIFI text that is not an integer gives the failure message instead of a level.
        const int wifi = param(QStringLiteral("WIFI")).toInt(&ok);
        return ok ? readerText("Уровень сигнала Wi-Fi = %1").arg(wifi)
                  : readerText("Не удалось получить уровень сигнала сети Wi-Fi!");
    }
    default:
        return value;
    }
}
