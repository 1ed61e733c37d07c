// The text commands of 011-family devices (numbers 100..199) and the command
// file: a plain text file whose lines go out one by one as free text commands.
// Settings kept per server row, SIM card or telephone slot are chosen in one
// table and sent as one text command per checked row.
#include "devices/devsetup.h"
#include "devices/devsetupform.h"

#include "devices/chooseparams.h"
#include "director/director.h"

#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QTextStream>

namespace {

namespace linemark = velmor::tvra::linemark;
using velmor::tvra::Objrec;

// The choice tables for servers and access points put the four server rows at indexes 0..3 and the
// two SIM rows at 4 and 5. The row arithmetic in executeServersAndApns and executeEraseServers
// depends on this layout.
constexpr int gprsServerRows = 4;
constexpr int telephoneRows = 6;

// What the window needs of a SIM card's GPRS profile object; all empty when
// the profile is unknown.
struct GprsProfileTexts
{
    // Set only when the profile object was found. serverText then always holds at least ":", so a
    // non-empty server text means the profile is known.
    bool known = false;
    QString apn;
    QString login;
    QString password;
    QString address;
    QString port;

    // "address:port", empty for an unknown profile.
    QString serverText() const { return known ? address + QLatin1Char(':') + port : QString(); }
    // The APN, with the login and the password when it has both.
    QString accessText() const
    {
        // The login and password are added only when both are present. APN "net" with login "u"
        // and an empty password gives just "net".
        if (login.isEmpty() || password.isEmpty())
            return apn;
        return QStringLiteral("%1 %2 %3").arg(apn, login, password);
    }
};

GprsProfileTexts gprsProfileOf(int idtvrkernel, int idprofile)
{
    GprsProfileTexts texts;
    // An id of 0 or less counts as no profile, without a lookup.
    const SharedObjrec profile = idprofile > 0 ? Director::getInstance()->getObj(idtvrkernel, idprofile) : SharedObjrec();
    if (!profile)
        return texts;
    texts.known = true;
    texts.apn = profile->gprsApn();
    texts.login = profile->gprsLogin();
    texts.password = profile->gprsPassword();
    texts.address = profile->gprsServerAddress();
    texts.port = profile->gprsServerPort();
    return texts;
}

QString gprsServerLabel(int number)
{
    // QObject::tr translates in the "QObject" context, unlike the dialog's own tr.
    return QObject::tr("Сервер %1, GPRS").arg(number);
}

QString accessPointLabel(int sim)
{
    return QObject::tr("GPRS точка доступа, SIM %1").arg(sim);
}

QString telephoneLabel(int slot)
{
    return QObject::tr("Телефон %1").arg(slot);
}

QString pairText(const QString& name, const QString& label)
{
    return QStringLiteral("%1 (%2)").arg(name, label);
}

// A server row's value split at its last colon, which must not be the first
// character; empty parts when the value does not have that form.
QPair<QString, QString> splitHostPort(const QString& value)
{
    // The split is at the last colon. "srv:5000" gives "srv" and "5000". ":5000" and "srv" give
    // two empty parts. "srv:" gives an empty port, which callers reject.
    const int colon = value.lastIndexOf(QLatin1Char(':'));
    if (colon <= 0)
        return {};
    return {value.left(colon).trimmed(), value.mid(colon + 1).trimmed()};
}

// A line of a command file's echo: yellow, the texts shown as written.
QString echoLine(const QString& text)
{
    // The text is inserted as is, so callers must escape it first.
    return QStringLiteral("<font color=\"yellow\">") + text + QStringLiteral("</font>");
}

} // namespace

// Sends one 011 text command to the dialog's device. On success, line goes to the terminal with
// the given marker; on failure it goes through addTerminalLine_executeFail. Callers use the result
// to stop a series at the first failure.
bool DevSetup::sendText(const QString& cmd, const QString& addinfo, bool raw, linemark::Type kind, const QString& line)
{
    const bool sent = Director::getInstance()->doObjcmd011(idtvrkernel, idobj, cmd, addinfo, raw);
    if (sent)
        addTerminalLine(kind, line);
    else
        addTerminalLine_executeFail(line);
    return sent;
}

// Returns true without asking when dtsocket is 0; otherwise the operator decides.
bool DevSetup::confirmSmsMode(const QString& name, const Objrec& device)
{
    // Any value but 0 (a NaN too) means the device holds a data connection.
    if (device.dtsocket == 0)
        return true;
    return askYesNo(QMessageBox::Question, name,
                    tr("Прибор находится в GPRS-режиме. Для выполнения команды необходим SMS-режим.\n\nВсё равно "
                       "продолжить?"));
}

// Works in two steps. First, commands that erase or change connection settings need a
// confirmation. Then each number is sent on its own path, and numbers with no case of their own go
// out as the bare number.
void DevSetup::executeText(const QString& name, const QString& text, int cmdnum, const Objrec& device)
{
    QString question;
    switch (cmdnum) {
    case 107:
    case 108:
        // 107 gives SIM1 and 108 gives SIM2.
        question = tr("Вы действительно хотите стереть настройки GPRS в приборе для SIM%1?").arg(cmdnum - 106);
        break;
    case 112: question = tr("Вы действительно хотите стереть все записанные в приборе ключи ХО?"); break;
    case 114:
        question = tr("Если настройки прибора или опции SIM не допускают работу в SMS-режиме и в прибор будут "
                      "записаны некорректные параметры подключения, то дальнейшая удалённая работа будет "
                      "невозможна!\n\nВсё равно продолжить?");
        break;
    case 115:
    case 120:
        question = tr("Если настройки прибора или опции SIM не допускают работу в SMS-режиме, то дальнейшая "
                      "удалённая работа будет невозможна!\n\nВсё равно продолжить?");
        break;
    default: break;
    }
    // An empty question means no confirmation. Commands 114 and 115 are confirmed here before
    // their choice tables open.
    if (!question.isEmpty() && !askYesNo(QMessageBox::Question, name, question))
        return;

    const QString number = QString::number(cmdnum);
    switch (cmdnum) {
    case 100:
    // The text goes out unchanged (raw). Only the label differs: 101 adds the name, and the
    // command file passes its file name there.
    case 101: {
        const QString label =
            cmdnum == 100 ? tr("Пользовательская команда") : tr("Пользовательская команда (%1)").arg(name);
        const QString addinfo = QStringLiteral("%1: %2").arg(label, text);
        sendText(text, addinfo, true, linemark::info, addinfo);
        return;
    }
    case 103:
    case 104:
    case 107:
    case 108:
        // Commands 107 and 108 may ask twice: first the erase confirmation, then the SMS-mode
        // question.
        if (confirmSmsMode(name, device))
            sendText(number, name, false, linemark::info, name);
        return;
    case 105:
    case 106: {
        // 105 maps to SIM 1 and 106 to SIM 2. The command goes out as "105 <apn>".
        const int sim = cmdnum - 104;
        const GprsProfileTexts profile =
            gprsProfileOf(idtvrkernel, sim == 1 ? device.gprsProfileSim1() : device.gprsProfileSim2());
        // The access point alone: login and password are not part of it.
        if (profile.apn.isEmpty()) {
            devSetupBox(this, QMessageBox::Warning, name,
                        tr("Проверьте, что выбран нужный профиль GPRS %1 и\nв нём корректно указана точка "
                           "подключения.")
                            .arg(sim),
                        QMessageBox::Ok);
            return;
        }
        if (confirmSmsMode(name, device))
            sendText(QStringLiteral("%1 %2").arg(number, profile.apn), name, false, linemark::info, name);
        return;
    }
    case 111: addTerminalLine(linemark::info, tr("%1 - команда не поддерживается").arg(name)); return;
    case 114: executeServersAndApns(name, device); return;
    case 115: executeEraseServers(name); return;
    case 117:
    case 118: executePhones(name, cmdnum); return;
    // The bare number goes out with no SMS-mode check.
    default: sendText(number, name, false, linemark::info, name); return;
    }
}

// Offers four server rows and two access-point rows, reopening the table until every checked value
// is valid or the operator cancels. It then sends one 114 command per checked server row, and one
// 105 or 106 command per checked access-point row after an SMS-mode check.
void DevSetup::executeServersAndApns(const QString& name, const Objrec& device)
{
    const GprsProfileTexts sims[2] = {gprsProfileOf(idtvrkernel, device.gprsProfileSim1()),
                                      gprsProfileOf(idtvrkernel, device.gprsProfileSim2())};
    const QString server1 = sims[0].serverText();
    const QString server2 = sims[1].serverText();
    QStringList servers = Director::getInstance()->getObjsetSplist(idtvrkernel);
    // server1 goes in front of server2, and is left out when it equals server2. Both "a:1" give
    // the list "a:1" followed by the server list; values already in that list are not removed.
    if (!server2.isEmpty())
        servers.prepend(server2);
    if (!server1.isEmpty() && server1 != server2)
        servers.prepend(server1);

    ChooseParams chooser(this, name);
    for (int n = 1; n <= gprsServerRows; ++n)
        chooser.appendItem(gprsServerLabel(n), servers, n == 1 && !(server1 + server2).isEmpty(), -1);
    for (int sim = 1; sim <= 2; ++sim) {
        // An access-point row starts checked exactly when that SIM's profile was found.
        chooser.appendItem(tr("GPRS точка доступа (APN логин пароль), SIM %1").arg(sim),
                           {sims[sim - 1].accessText()}, !sims[sim - 1].serverText().isEmpty(), -1);
    }

    struct SpValue
    {
        int row;
        QString host;
        QString port;
    };
    struct APNValue
    {
        int row;
        QString text;
    };
    QList<SpValue> spValues;
    QList<APNValue> apnValues[2];
    bool valid = false;
    // The lists are cleared at the start of each pass, so only the last accepted pass is sent.
    while (!valid) {
        if (chooser.exec() != QDialog::Accepted)
            return;
        spValues.clear();
        apnValues[0].clear();
        apnValues[1].clear();
        valid = true;
        for (int row = 0; row < chooser.count() && valid; ++row) {
            if (!chooser.isChecked(row))
                continue;
            const QString value = chooser.value(row);
            if (row < gprsServerRows) {
                const auto [host, port] = splitHostPort(value);
                if (host.isEmpty() || port.isEmpty()) {
                    devSetupBox(this, QMessageBox::Warning, tr("Неправильное значение параметра"),
                                tr("Значение параметра \"%1\" должно иметь вид \"IP-адрес:Порт\" или "
                                   "\"DNS-имя:Порт\"")
                                    .arg(gprsServerLabel(row + 1)),
                                QMessageBox::Ok);
                    valid = false;
                    break;
                }
                spValues.append({row, host, port});
                continue;
            }
            // Rows 4 and 5 map to SIM 1 and SIM 2.
            const int sim = row - gprsServerRows + 1;
            if (value.isEmpty()) {
                devSetupBox(this, QMessageBox::Warning, tr("Неправильное значение параметра"),
                            tr("Значение параметра \"%1\" не должно быть пустым").arg(accessPointLabel(sim)),
                            QMessageBox::Ok);
                valid = false;
                break;
            }
            apnValues[sim - 1].append({row, QStringLiteral("%1 %2").arg(sim == 1 ? 105 : 106).arg(value)});
        }
    }

    // The server rows stop at the first failure; the access points still go.
    for (const SpValue& sp : qAsConst(spValues)) {
        // Row 0 with "srv" and "5000" gives "114 1 srv 5000".
        const QString cmd = QStringLiteral("%1 %2 %3 %4").arg(114).arg(sp.row + 1).arg(sp.host, sp.port);
        if (!sendText(cmd, name, false, linemark::out, pairText(name, gprsServerLabel(sp.row + 1))))
            break;
    }
    // The SMS-mode question comes only when access points are to be sent, after the server
    // commands have gone.
    if (apnValues[0].isEmpty() && apnValues[1].isEmpty())
        return;
    if (!confirmSmsMode(name, device))
        return;
    // The window names only the row: the text may hold the profile's password.
    for (int sim = 1; sim <= 2; ++sim) {
        for (const APNValue& apn : qAsConst(apnValues[sim - 1]))
            sendText(apn.text, name, false, linemark::out, pairText(name, accessPointLabel(sim)));
    }
}

// Offers the same six rows with names only. Each checked server row sends "115 <n>", and a failure
// ends the server rows. Checked access-point rows send "107 1" or "108 2", and a failure ends the
// method.
void DevSetup::executeEraseServers(const QString& name)
{
    ChooseParams chooser(this, name);
    chooser.hideValueColumn();
    for (int n = 1; n <= gprsServerRows; ++n)
        chooser.appendItem(gprsServerLabel(n), {}, false, -1);
    for (int sim = 1; sim <= 2; ++sim)
        chooser.appendItem(accessPointLabel(sim), {}, false, -1);
    if (chooser.exec() != QDialog::Accepted)
        return;
    for (int row = 0; row < gprsServerRows; ++row) {
        if (chooser.isChecked(row)
            && !sendText(QStringLiteral("%1 %2").arg(115).arg(row + 1), name, false, linemark::out,
                         pairText(name, gprsServerLabel(row + 1))))
            break;
    }
    for (int sim = 1; sim <= 2; ++sim) {
        if (chooser.isChecked(gprsServerRows + sim - 1)
            && !sendText(QStringLiteral("%1 %2").arg(sim == 1 ? 107 : 108).arg(sim), name, false, linemark::out,
                         pairText(name, accessPointLabel(sim))))
            return;
    }
}

// Command 117 writes each checked slot's number as "117 <slot> <phone>". Any other number sends
// only "<cmdnum> <slot>" and hides the value column. Slots count from 0 in both the label and the
// command, unlike server rows.
void DevSetup::executePhones(const QString& name, int cmdnum)
{
    const bool write = cmdnum == 117;
    ChooseParams chooser(this, name);
    QStringList phones;
    if (write) {
        phones = Director::getInstance()->getObjsetTermphones(idtvrkernel);
        // Without known numbers the field still takes one typed in.
        if (phones.isEmpty())
            phones << QString();
    } else {
        chooser.hideValueColumn();
    }
    for (int slot = 0; slot < telephoneRows; ++slot)
        chooser.appendItem(telephoneLabel(slot), phones, false, -1);
    if (chooser.exec() != QDialog::Accepted)
        return;
    for (int slot = 0; slot < telephoneRows; ++slot) {
        if (!chooser.isChecked(slot))
            continue;
        QString cmd = QStringLiteral("%1 %2").arg(cmdnum).arg(slot);
        if (write) {
            const QString phone = chooser.value(slot);
            // A checked slot with an empty number is skipped without a message.
            if (phone.isEmpty())
                continue;
            cmd += QLatin1Char(' ') + phone;
        }
        if (!sendText(cmd, name, false, linemark::out, pairText(name, telephoneLabel(slot))))
            return;
    }
}

// Reads the whole file before anything is sent and refuses files longer than maxCommandFileLines
// lines. It echoes the lines to the terminal, asks once, then passes each line on as command 101
// labelled with the file name.
void DevSetup::on_button_commandsOpen_clicked()
{
    const QString path = QFileDialog::getOpenFileName(this, QString(), QString(), QString());
    if (path.isEmpty())
        return;
    QFile file(path);
    // A file that cannot be opened ends the action without a message.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return;
    const QString title = tr("Список команд из файла");
    QStringList lines;
    QTextStream stream(&file);
    while (!stream.atEnd()) {
        const QString line = stream.readLine();
        // The check comes before the append: a file of exactly maxCommandFileLines lines passes,
        // and any further line stops the whole file.
        if (lines.size() == maxCommandFileLines) {
            file.close();
            devSetupBox(this, QMessageBox::Warning, title,
                        tr("Нельзя выполнить файл больше %1 строк").arg(maxCommandFileLines), QMessageBox::Ok);
            return;
        }
        lines << line;
    }
    file.close();

    // The echo shows the name and the lines as text: markup in a line would
    // otherwise show the operator other commands than those sent.
    const QString name = QFileInfo(path).fileName();
    const QString shownName = name.toHtmlEscaped();
    QPlainTextEdit* terminal = ui->textEdit_terminal;
    terminal->appendHtml(echoLine(QStringLiteral("%1/%2").arg(shownName, tr("начало"))));
    for (int i = 0; i < lines.size(); ++i) {
        // One pass: a "%" in the name or the line stays as written.
        terminal->appendHtml(echoLine(QStringLiteral("%1#%2| %3")
                                          .arg(shownName, QStringLiteral("%1").arg(i + 1, 3, 10, QLatin1Char('0')),
                                               lines.at(i).toHtmlEscaped())));
    }
    terminal->appendHtml(echoLine(QStringLiteral("%1/%2").arg(shownName, tr("конец"))));

    if (!askYesNo(QMessageBox::Question, title,
                  tr("Выполнить команды (%2) из файла \"%1\"?").arg(path, QString::number(lines.size()))))
        return;
    for (const QString& line : qAsConst(lines))
        execute(name, line, 101, -1, Objcmd::CmdFlags());
}
