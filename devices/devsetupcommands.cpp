// The Commands tab of the device set-up window: the device's command list as
// the Kernel gives it, offered by the selected device and the firmware
// version, and the argument field of the selected entry.
#include "devices/devsetup.h"
#include "core/app/log.h"
#include "devices/devsetupform.h"

#include "devices/choosegk.h"
#include "devices/chooseparams.h"
#include "devices/setuktkeys.h"
#include "director/director.h"
#include "kernel/cache/params.h"
#include "kernel/records/objcmdparams.h"
#include "uikit/emptymodel.h"

#include <QAction>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QStringListModel>
#include <QStyleOptionComboBox>

namespace {

// Item data roles of the command model: the command number, the entry's position in the kept list
// `objcmds`, and the flags as an int. executeItem reads all three back from the chosen row.
constexpr int numberRole = Qt::UserRole + 1;
constexpr int positionRole = Qt::UserRole + 2;
constexpr int flagsRole = Qt::UserRole + 3;
// A bit of `modeadd` that marks a module command. Such an entry is offered only while a module
// named in its `modules` is selected.
constexpr int moduleCommandBit = 0x80;
// Command 101 runs from a command file, so its entry disables the Exec button and enables the Open
// button instead.
constexpr int commandFileNumber = 101;
constexpr int codeDeviceCommand = 48;
// The rows of the server chooser, as serverRowLabels orders them. Row n is bit n of the server
// table mask and `num` n of the address rows.
constexpr int serverRows = 8;

namespace linemark = velmor::tvra::linemark;
using velmor::tvra::Objrec;

// Parameters with only p1 set; for example, firstOf(126) sends p1 = 126 and nothing else.
ObjcmdParams firstOf(int p1)
{
    ObjcmdParams params;
    params.p1.set(p1);
    return params;
}

// Parameters with p1 and a text set together through p14. The address flow passes -1 as p1 because
// no list position goes with its text.
ObjcmdParams textOf(int p1, const QString& text)
{
    ObjcmdParams params;
    params.p14(p1, text);
    return params;
}

// Rows 0..3 are Ethernet/Wi-Fi servers 1..4 and rows 4..7 are GPRS servers 1..4. Both server flows
// rely on this order: the table for the mask bits, the addresses for `type` (row 4 and above gives
// 1).
QStringList serverRowLabels()
{
    QStringList labels;
    for (int i = 1; i <= 4; ++i)
        labels << QObject::tr("Сервер %1, Ethernet/Wi-Fi").arg(i);
    for (int i = 1; i <= 4; ++i)
        labels << QObject::tr("Сервер %1, GPRS").arg(i);
    return labels;
}

// The command numbers whose entries enable the argument field. refreshObjcmds records the offered
// ones in `argNumbers`.
bool takesArgument(int number)
{
    return number == 7 || number == 8 || number == 10 || number == 100;
}

// Empty when no minimum is set (0.0.0); otherwise, for example, major 2, minor 5, release 13 gives
// "2.5.13" for the tooltip and the trace.
QString minverText(const Objcmd& cmd)
{
    if (cmd.minvermajor == 0 && cmd.minverminor == 0 && cmd.minverrelease == 0)
        return QString();
    return QStringLiteral("%1.%2.%3").arg(cmd.minvermajor).arg(cmd.minverminor).arg(cmd.minverrelease);
}

bool belowMinimum(const velmor::tvra::obj::Dever& dever, const Objcmd& cmd)
{
    if (dever.major != cmd.minvermajor)
        return dever.major < cmd.minvermajor;
    if (dever.minor != cmd.minverminor)
        return dever.minor < cmd.minverminor;
    return dever.release < cmd.minverrelease;
}

} // namespace

// Only a list from the bound connection for an object of this tree is taken. It replaces the kept
// list whole, and the combo is rebuilt from it.
void DevSetup::setObjcmds(int idobj, SharedObjcmds list)
{
    if (!fromOwnConnection() || !idsTree.contains(idobj))
        return;
    objcmds = std::move(list);
    refreshObjcmds();
}

// Rebuilds the combo for the currently selected tree object from the kept list. With no selection
// the state becomes CmdsError. A selection outside `idsTree` returns before anything is cleared,
// so the previous rows stay.
void DevSetup::refreshObjcmds()
{
    setCmdsState(CmdsLoading);
    const SharedObjrec device = currentTreeObj();
    if (!device) {
        setCmdsState(CmdsError);
        return;
    }
    if (!idsTree.contains(device->id))
        return;
    argNumbers.clear();
    ui->comboBox_commandsList->clear();
    cmdsModel->clear();

    // Only the window's own object counts as the device; any other object of the tree is treated
    // as a module.
    const bool isModule = device->id != idobj;
    const QString tooltipFormat =
        tr("Для выполнения команды необходимо обновить внутреннее ПО прибора до версии не ниже %1");
    // `position` counts every entry, hidden ones too, so a row's positionRole indexes `objcmds`
    // and not the combo. executePlain and the text-argument sends pass it on as the command's
    // parameter.
    int position = -1;
    for (const SharedObjcmd& entry : qAsConst(objcmds)) {
        ++position;
        const Objcmd& cmd = *entry;
        const bool moduleCommand = (cmd.modeadd & moduleCommandBit) != 0;
        const bool hasMinimum = cmd.minvermajor != 0 || cmd.minverminor != 0 || cmd.minverrelease != 0;
        bool hidden = false;
        bool inactive = false;
        QStringList tags {QStringLiteral("mode:%1").arg(cmd.modeadd), QStringLiteral("vis:%1").arg(cmd.mode)};
        QStringList modules;
        for (int id : cmd.modules)
            modules << QString::number(id);
        std::sort(modules.begin(), modules.end());
        tags << QStringLiteral("idsobj:%1").arg(modules.join(QLatin1Char(',')));
        // Checked in this order. Mode 1 or 2 hides the entry anywhere. A module command shows only
        // on a module it lists. Other commands are hidden on modules. On the device, a nonzero
        // mode, or a minimum with an unknown or lower version, leaves the entry listed but grey.
        // Example: mode 0 with minimum 3.0.0 and a device at 2.9.9 gives inactive with "3.0.0" in
        // the tooltip.
        if (cmd.mode == 1 || cmd.mode == 2) {
            hidden = true;
            tags << QStringLiteral("hidden(disabled)");
        } else if (moduleCommand) {
            hidden = !(isModule && cmd.modules.contains(device->id));
            if (hidden)
                tags << QStringLiteral("hidden(notmodule)");
        } else if (isModule) {
            hidden = true;
            tags << QStringLiteral("hidden(module)");
        } else if (cmd.mode != 0 || (hasMinimum && (!dever.valid || belowMinimum(dever, cmd)))) {
            inactive = true;
            tags << QStringLiteral("inactive(minver:%1)").arg(minverText(cmd));
        }
        if (!hidden) {
            auto* item = new QStandardItem(cmd.label);
            item->setData(cmd.number, numberRole);
            item->setData(position, positionRole);
            item->setData(int(cmd.flags), flagsRole);
            // The tooltip also serves as the block mark: executeItem refuses any item that carries
            // one and shows it to the operator.
            if (inactive) {
                item->setToolTip(tooltipFormat.arg(minverText(cmd)));
                item->setForeground(QBrush(Qt::gray));
            }
            cmdsModel->appendRow(item);
            if (cmd.flags.testFlag(Objcmd::CmdSimple))
                tags << QStringLiteral("simple");
            if (takesArgument(cmd.number)) {
                argNumbers.insert(cmd.number);
                tags << QStringLiteral("needarg");
            }
        }
        // One trace line per entry of the list, hidden ones included. "m" or "o" tells a module
        // from the device, and the tags give the reasons for each outcome.
        velmor::tvra::log::traceLine().noquote() << this << "setObjcmds" << (isModule ? "m" : "o") << device->id
                             << QStringLiteral("[%1]").arg(position) << cmd.number << cmd.label
                             << QStringLiteral("(%1)").arg(tags.join(QStringLiteral(", ")));
    }

    const int count = cmdsModel->rowCount();
    // The popup shows at most 25 rows and fewer when the list is shorter.
    ui->comboBox_commandsList->setMaxVisibleItems(qMin(count, 25));
    if (count == 0) {
        setCmdsState(CmdsEmpty);
        return;
    }
    ui->comboBox_commandsList->setEnabled(true);
    ui->comboBox_commandsList->setCurrentIndex(0);
    // Called directly so that the argument field and buttons are set up for row 0 even when the
    // index does not change.
    on_comboBox_commandsList_currentIndexChanged(0);
    setCmdsState(CmdsReady);
}

void DevSetup::on_comboBox_commandsList_currentIndexChanged(int index)
{
    // An index without a number (for example -1 on an empty list) leaves the field and buttons as
    // they are.
    const QVariant number = cmdsModel->index(index, 0).data(numberRole);
    if (!number.isValid())
        return;
    const int cmd = number.toInt();
    // The chosen command is shown whole: the row's layout narrows the
    // argument field for it. Sized for the chosen one, not the longest of the
    // device's, so that the row keeps room for its buttons.
    QComboBox* list = ui->comboBox_commandsList;
    // The minimum width is the style's combo size around the chosen label's text. A long label
    // therefore widens the list, and the row's layout narrows the argument field.
    QStyleOptionComboBox option;
    option.initFrom(list);
    const QFontMetrics metrics = list->fontMetrics();
    const QSize text(metrics.horizontalAdvance(list->itemText(index)), metrics.height());
    list->setMinimumWidth(list->style()->sizeFromContents(QStyle::CT_ComboBox, &option, text, list).width());
    ui->button_commandsExec->setEnabled(cmd != commandFileNumber);
    ui->button_commandsOpen->setEnabled(cmd == commandFileNumber);
    QComboBox* arg = ui->comboBox_commandsArg;
    // Each argument-taking number has its own history model, created on first use and owned by the
    // window. Every other number gets the one shared empty model, with the field disabled and
    // cleared, which executeItem reads as taking no argument.
    if (argNumbers.contains(cmd)) {
        QStringListModel*& history = argHistory[cmd];
        if (!history)
            history = new QStringListModel(this);
        arg->setModel(history);
        arg->setEnabled(true);
    } else {
        if (!noArgs)
            noArgs = new velmor::tvra::mvc::EmptyModel(this);
        arg->setEnabled(false);
        arg->setModel(noArgs);
        if (QLineEdit* edit = arg->lineEdit())
            edit->clear();
    }
}

void DevSetup::on_button_commandsExec_clicked()
{
    // Current index -1 yields a null item, which executeItem ignores.
    executeItem(cmdsModel->item(ui->comboBox_commandsList->currentIndex()));
}

void DevSetup::executeAction(QAction* act)
{
    // The menu entry's "cmdidx" property holds a combo row. A null action, or one without the
    // property, does nothing.
    const QVariant row = act ? act->property("cmdidx") : QVariant();
    if (!row.isValid())
        return;
    // As if picked in the list: the entry becomes the current one, which
    // sets the argument field up for it, and runs from there.
    ui->comboBox_commandsList->setCurrentIndex(row.toInt());
    on_button_commandsExec_clicked();
}

// Runs the current row. A grey entry stops with its tooltip. An enabled argument field must hold
// non-blank text, or the focus moves there and nothing is sent. A new text is put at the head of
// that number's history; a text already there keeps its place.
void DevSetup::executeItem(QStandardItem* item)
{
    if (!item)
        return;
    if (!item->toolTip().isEmpty()) {
        devSetupBox(this, QMessageBox::Warning, tr("Не удалось выполнить команду"), item->toolTip(), QMessageBox::Ok);
        return;
    }
    const QString name = item->text();
    const int number = item->data(numberRole).toInt();
    const int position = item->data(positionRole).toInt();
    const Objcmd::CmdFlags flags(item->data(flagsRole).toInt());
    if (name.isEmpty() || position < 0)
        return;
    QString text;
    QComboBox* arg = ui->comboBox_commandsArg;
    if (arg->isEnabled()) {
        text = arg->lineEdit()->text().trimmed();
        if (text.isEmpty()) {
            arg->lineEdit()->setFocus();
            return;
        }
        if (auto* history = qobject_cast<QStringListModel*>(arg->model())) {
            if (!history->stringList().contains(text)) {
                history->insertRow(0);
                history->setData(history->index(0), text);
            }
        }
    }
    execute(name, text, number, position, flags);
}

void DevSetup::addTerminalLine_executeFail(const QString& text)
{
    addTerminalLine(linemark::info, tr("%1 - не удалось отправить команду").arg(text));
}

void DevSetup::reportSent(bool sent, const QString& name, const QString& line)
{
    if (sent)
        addTerminalLine(linemark::out, line);
    else
        addTerminalLine_executeFail(name);
}

bool DevSetup::askYesNo(QMessageBox::Icon icon, const QString& title, const QString& text)
{
    return devSetupBox(this, icon, title, text, QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

// Only entries flagged CmdSimple go out, as code 48 with their list position as p1 to the window's
// own object; any other entry only gets the unsupported line.
void DevSetup::executePlain(const QString& name, int param, Objcmd::CmdFlags flags)
{
    if (!flags.testFlag(Objcmd::CmdSimple)) {
        addTerminalLine(linemark::info, tr("%1 - команда не поддерживается").arg(name));
        return;
    }
    reportSent(Director::getInstance()->doObjcmd(idtvrkernel, idobj, codeDeviceCommand, firstOf(param)), name, name);
}

// Ranges: numbers 0..99 use the binary switch, 100..199 go to executeText, and 201..205 are
// handled below. Any other number, negatives included, gets the unsupported line. Most commands
// address `idobj`, the window's own object, whatever tree object is selected.
void DevSetup::execute(const QString& name, QString text, int cmdnum, int param, Objcmd::CmdFlags flags)
{
    const SharedObjrec device = currentTreeObj();
    if (!device) {
        addTerminalLine(linemark::info, tr("%1 - устройство не найдено").arg(name));
        return;
    }
    qInfo().noquote() << this << "execute" << QStringLiteral("obj#%1").arg(idobj) << QStringLiteral("cust#%1").arg(idcust)
                      << QStringLiteral("[%1]").arg(cmdnum) << name << text;
    qDebug() << cmdnum;
    // Every command needs the Commands right (a disabled tab is no guard);
    // 13, 14 and 20 also the configuration right.
    const bool needsConfupd = cmdnum == 13 || cmdnum == 14 || cmdnum == 20;
    // The check happens here because the tab's state alone does not stop a run from the tree's
    // menu. For example, command 20 with the Commands right but without the configuration right is
    // refused.
    if (!tabCommandsAllowed || (needsConfupd && !tabConfupdAllowed)) {
        devSetupBox(this, QMessageBox::Warning, tr("Не удалось выполнить команду"),
                    tr("Недостаточно прав для выполнения команды\n\"%1\"").arg(name), QMessageBox::Ok);
        return;
    }
    Director* director = Director::getInstance();
    const QString unsupported = tr("%1 - команда не поддерживается").arg(name);
    if (cmdnum >= 0 && cmdnum <= 99) {
        switch (cmdnum) {
        // Commands 7, 8 and 10 send the trimmed argument with the list position, and the terminal
        // line shows "name (text)".
        case 7:
        case 8:
        case 10:
            reportSent(director->doObjcmd(idtvrkernel, idobj, codeDeviceCommand, textOf(param, text)), name,
                       QStringLiteral("%1 (%2)").arg(name, text));
            return;
        case 13: executeGroupkey(name, param, *device); return;
        // Commands 14 and 31 ask first and then go through executePlain, so they also need
        // CmdSimple.
        case 14:
            if (askYesNo(QMessageBox::Warning, name,
                         tr("В приборе будет очищен Груповой ключ.\nПосле очистки Групового ключа прибор будет "
                            "перезагружен.\n\nПродолжить?")))
                executePlain(name, param, flags);
            return;
        case 16:
            // Command 16 sends the argument text with code 89, not 48.
            reportSent(director->doObjcmd(idtvrkernel, idobj, 89, textOf(param, text)), name, name);
            return;
        case 18: executeServerTable(name); return;
        case 19: executeServerAddresses(name); return;
        case 31:
            if (askYesNo(QMessageBox::Warning, name,
                         tr("Вы действительно хотите стереть настройки подключения в приборе?Дальнейшая удалённая "
                            "работа с прибором будет невозможна!\n\nПродолжить?")))
                executePlain(name, param, flags);
            return;
        case 51:
            // Once the command has gone out, the device file "elog" is asked for through
            // getObjfile; nothing is fetched when the send fails.
            if (director->doObjcmd(idtvrkernel, idobj, codeDeviceCommand, textOf(param, text)))
                getObjfile(QStringLiteral("elog"));
            else
                addTerminalLine_executeFail(name);
            return;
        case 60: executeKeySet(name); return;
        // Command 62 sends code 8 with p1 126, whatever its list position.
        case 62: reportSent(director->doObjcmd(idtvrkernel, idobj, 8, firstOf(126)), name, name); return;
        case 63:
            if (!askYesNo(QMessageBox::Question, name,
                          tr("Вы действительно хотите стереть все записанные в приборе ключи и коды?")))
                return;
            // The second question is asked only when the device autoloads keys and the
            // connection's AutoloadKeysAfterRestart parameter is set. A "no" to either question
            // sends nothing.
            if (device->autoloadsKeys() && director->getTvrkernelParam(idtvrkernel, Params::Key::AutoloadKeysAfterRestart)
                && !askYesNo(QMessageBox::Question, name,
                             tr("У прибора включен параметр \"Автоматически загружать ключи и коды в прибор\". После "
                                "успешного выполнения команды устройство будет перезагружено, и при повторном "
                                "подключении система загрузит в него список ключей, сформированный по данным "
                                "текущей конфигурации.\n\nПродолжить?")))
                return;
            executePlain(name, param, flags);
            return;
        default: executePlain(name, param, flags); return;
        }
    }
    if (cmdnum >= 100 && cmdnum <= 199) {
        executeText(name, text, cmdnum, *device);
        return;
    }
    switch (cmdnum) {
    // Commands 201..205 address the selected tree object itself: 201 and 205 by its id, and
    // 202..204 as card commands 50, 96 and 97 by its `idcust`.
    case 201: reportSent(director->doObjcmd(idtvrkernel, device->id, 8, firstOf(20)), name, name); return;
    case 205: reportSent(director->doObjcmd(idtvrkernel, device->id, 8, firstOf(3)), name, name); return;
    case 202: reportSent(director->doCustcmd(idtvrkernel, device->idcust, 50), name, name); return;
    case 203: reportSent(director->doCustcmd(idtvrkernel, device->idcust, 96), name, name); return;
    case 204: reportSent(director->doCustcmd(idtvrkernel, device->idcust, 97), name, name); return;
    default: addTerminalLine(linemark::info, unsupported); return;
    }
}

// Uses the device's own group key when its label is known and its id is at least 1. Otherwise the
// operator picks from dictionary 297 through ChooseGk, and an empty dictionary, a cancel or a pick
// without id or name ends the flow. The key id is sent as the text after one confirmation.
void DevSetup::executeGroupkey(const QString& name, int param, const Objrec& device)
{
    Director* director = Director::getInstance();
    int id = device.groupkeyId();
    QString keyName = director->getObjLabel(idtvrkernel, id);
    if (keyName.isEmpty()) {
        QList<QSharedPointer<velmor::tvra::Dinode>> nodes;
        if (!director->getDict(idtvrkernel, 297, nodes, true) || nodes.isEmpty()) {
            devSetupBox(this, QMessageBox::Warning, name,
                        tr("Невозможно записать Групповой ключ в прибор из-за того, что справочник \"Групповые "
                           "ключи\" пустой.\nДобавьте групповой ключ в справочник \"Групповые ключи\" с помощью "
                           "программы конфигурирования системы."),
                        QMessageBox::Ok);
            return;
        }
        ChooseGk chooser(this);
        for (const auto& node : qAsConst(nodes))
            chooser.addGk(node->id, node->label);
        if (chooser.exec() != QDialog::Accepted)
            return;
        if (!chooser.getGk(id, keyName))
            keyName.clear();
        if (id < 1 || keyName.isEmpty())
            return;
    } else if (id < 1) {
        return;
    }
    if (!askYesNo(QMessageBox::Question, name,
                  tr("В прибор будет записан Груповой ключ \"%1\".\nПосле записи Групового ключа прибор будет "
                     "перезагружен.\n\nПродолжить?")
                      .arg(keyName)))
        return;
    const QString text = QString::number(id);
    // The signal goes out before the send, whatever its outcome.
    emit executeSetGroupkey(idobj, id);
    reportSent(director->doObjcmd(idtvrkernel, idobj, codeDeviceCommand, textOf(param, text)), name,
               QStringLiteral("%1 (%2)").arg(name, keyName));
}

void DevSetup::executeServerTable(const QString& name)
{
    ChooseParams chooser(this, name);
    chooser.hideValueColumn();
    for (const QString& label : serverRowLabels())
        chooser.appendItem(label, {}, false, -1);
    if (chooser.exec() != QDialog::Accepted)
        return;
    // Each checked row sets its own bit; rows 0 and 5 give mask 1 + 32 = 33, sent as p2 with p1 0.
    // No checked row sends nothing.
    int mask = 0;
    for (int row = 0; row < serverRows; ++row) {
        if (chooser.isChecked(row))
            mask |= 1 << row;
    }
    if (mask == 0)
        return;
    ObjcmdParams params;
    params.p1.set(0);
    params.p2.set(mask);
    reportSent(Director::getInstance()->doObjcmd(idtvrkernel, idobj, 94, params), name, name);
}

void DevSetup::executeServerAddresses(const QString& name)
{
    const QStringList labels = serverRowLabels();
    ChooseParams chooser(this, name);
    const QStringList servers = Director::getInstance()->getObjsetSplist(idtvrkernel);
    for (const QString& label : labels)
        chooser.appendItem(label, servers, false, -1);
    QJsonArray rows;
    bool valid = false;
    // Asks again until every checked row parses, or the operator cancels. A cancel after a warning
    // drops everything entered.
    while (!valid) {
        if (chooser.exec() != QDialog::Accepted)
            return;
        rows = QJsonArray();
        valid = true;
        for (int row = 0; row < serverRows && valid; ++row) {
            if (!chooser.isChecked(row))
                continue;
            const QString value = chooser.value(row);
            // The value is split at its last colon: "srv.example:5000" gives host "srv.example"
            // and port "5000". A value without a colon, or with one at its start, fails. A port
            // that is not a number is sent as 0.
            const int colon = value.lastIndexOf(QLatin1Char(':'));
            const QString host = colon > 0 ? value.left(colon).trimmed() : QString();
            const QString port = colon > 0 ? value.mid(colon + 1).trimmed() : QString();
            if (host.isEmpty() || port.isEmpty()) {
                devSetupBox(this, QMessageBox::Warning, tr("Неправильное значение параметра"),
                            tr("Значение параметра \"%1\" должно иметь вид \"IP-адрес:Порт\" или \"DNS-имя:Порт\"")
                                .arg(labels.at(row)),
                            QMessageBox::Ok);
                valid = false;
                break;
            }
            rows.append(QJsonObject {{QStringLiteral("num"), row},
                                     {QStringLiteral("ipaddr"), host},
                                     {QStringLiteral("port"), port.toInt()},
                                     {QStringLiteral("type"), row >= 4 ? 1 : 0}});
        }
    }
    // Nothing is sent when no row is checked. The confirmation defaults to No.
    if (rows.isEmpty())
        return;
    if (devSetupBox(this, QMessageBox::Question, tr("Подтверждение действия"),
                    tr("Вы действительно хотите записать указанные параметры в прибор?"),
                    QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
        == QMessageBox::No)
        return;
    // Compact JSON, for example {"CSParams":[{"ipaddr":"h","num":4,"port":5000,"type":1}]}, with
    // QJsonObject keeping its keys sorted.
    const QString json = QString::fromUtf8(
        QJsonDocument(QJsonObject {{QStringLiteral("CSParams"), rows}}).toJson(QJsonDocument::Compact));
    reportSent(Director::getInstance()->doObjcmd(idtvrkernel, idobj, 95, textOf(-1, json)), name, name);
}

void DevSetup::executeKeySet(const QString& name)
{
    // SetUktKeys sends the keys itself, so only a failed send writes a terminal line here; a "no"
    // or a cancel writes nothing.
    SetUktKeys keys(this, idtvrkernel, idobj);
    if (keys.exec() != QDialog::Accepted)
        return;
    const QString question =
        keys.countKeys() < 1
            ? tr("Список не содержит ключей для записи.\n\nОчистить список ключей в приборе?")
            : tr("Все ключи в приборе будут заменены на ключи из списка, прежние ключи не сохранятся.\n\nПродолжить?");
    if (askYesNo(QMessageBox::Warning, name, question) && !keys.sendKeys())
        addTerminalLine_executeFail(name);
}
