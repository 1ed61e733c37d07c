// The Commands tab of the device set-up window: the device's command list as
// the Kernel gives it, offered by the selected device and the firmware
// version, and the argument field of the selected entry.
#include "devices/devsetup.h"
#include "devices/devsetupform.h"

#include "uikit/emptymodel.h"

#include <QLineEdit>
#include <QStandardItemModel>
#include <QStringListModel>

namespace {

constexpr int numberRole = Qt::UserRole + 1;
constexpr int positionRole = Qt::UserRole + 2;
constexpr int flagsRole = Qt::UserRole + 3;
constexpr int moduleCommandBit = 0x80;
constexpr int commandFileNumber = 101;

bool takesArgument(int number)
{
    return number == 7 || number == 8 || number == 10 || number == 100;
}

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

void DevSetup::setObjcmds(int idobj, SharedObjcmds list)
{
    if (!fromOwnConnection() || !idsTree.contains(idobj))
        return;
    objcmds = std::move(list);
    refreshObjcmds();
}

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

    const bool isModule = device->id != idobj;
    const QString tooltipFormat =
        tr("Для выполнения команды необходимо обновить внутреннее ПО прибора до версии не ниже %1");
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
        qWarning().noquote() << this << "setObjcmds" << (isModule ? "m" : "o") << device->id
                             << QStringLiteral("[%1]").arg(position) << cmd.number << cmd.label
                             << QStringLiteral("(%1)").arg(tags.join(QStringLiteral(", ")));
    }

    const int count = cmdsModel->rowCount();
    ui->comboBox_commandsList->setMaxVisibleItems(qMin(count, 25));
    if (count == 0) {
        setCmdsState(CmdsEmpty);
        return;
    }
    ui->comboBox_commandsList->setEnabled(true);
    ui->comboBox_commandsList->setCurrentIndex(0);
    on_comboBox_commandsList_currentIndexChanged(0);
    setCmdsState(CmdsReady);
}

void DevSetup::on_comboBox_commandsList_currentIndexChanged(int index)
{
    const QVariant number = cmdsModel->index(index, 0).data(numberRole);
    if (!number.isValid())
        return;
    const int cmd = number.toInt();
    ui->button_commandsExec->setEnabled(cmd != commandFileNumber);
    ui->button_commandsOpen->setEnabled(cmd == commandFileNumber);
    QComboBox* arg = ui->comboBox_commandsArg;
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
