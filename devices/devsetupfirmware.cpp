// The firmware and configuration tabs of the set-up window: choosing and
// checking a firmware file, sending device, module and GSM firmware, and
// moving configuration files and the configuration password.
#include "devices/devsetup.h"

#include "devices/devsetupform.h"

#include "core/util/utils.h"
#include "core/vocab/fwtable.h"
#include "core/vocab/objmodel.h"
#include "director/director.h"
#include "kernel/records/objcmdparams.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QLocale>
#include <QMenu>

namespace obj = velmor::tvra::obj;
namespace linemark = velmor::tvra::linemark;

namespace {

// Files of this size or more are sent only after the operator's yes.
constexpr qint64 largeFileSize = 10485760;

// Configuration commands with an empty or text parameter block.
constexpr int cmdPasswordCheck = 90;
constexpr int cmdPasswordRemove = 91;
constexpr int cmdPasswordSet = 92;
// The card command that starts a module's update from the loaded file.
constexpr int custcmdModuleUpdate = 93;

// Uses binary multiples with traditional unit names. largeFileSize (10485760) with 0 decimals
// reads "10 MB", and 1536 bytes with 2 decimals reads "1.50 KB" in a locale using a point.
QString dataSizeText(qint64 size, int decimals)
{
    return QLocale::system().formattedDataSize(size, decimals, QLocale::DataSizeTraditionalFormat);
}

// Returns the text of the tab holding page. A page not in tabs gives index -1 and so an empty
// title.
QString tabTitle(QTabWidget* tabs, QWidget* page)
{
    return tabs->tabText(tabs->indexOf(page));
}

// Refits the path label whenever its own width changes (a tab page is laid
// out only while it is shown).
class PathLabelFitter : public QObject
{
public:
    // Parented to the label, so it lives as long as the label it watches.
    PathLabelFitter(QLabel* label, DevSetup* window) : QObject(label), window(window) { label->installEventFilter(this); }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Resize)
            window->updFwPathLabel();
        // Resize events are only observed and passed on, never consumed.
        return QObject::eventFilter(watched, event);
    }

private:
    DevSetup* window;
};

} // namespace

void DevSetup::initFirmwareTabs()
{
    // Filled with the device's modules by on_button_fwLoad_clicked after each module file load.
    fwModuleMenu = new QMenu(this);
    fwModuleMenu->setObjectName(QStringLiteral("fwModuleMenu"));
    // The path is shortened to the label, never the window widened to the path.
    ui->label_fwPath->setSizePolicy(QSizePolicy::Ignored, ui->label_fwPath->sizePolicy().verticalPolicy());
    // With the Ignored policy, a minimum width of 1 lets the label shrink below its text.
    // updFwPathLabel then shortens the text to fit.
    ui->label_fwPath->setMinimumWidth(1);
    new PathLabelFitter(ui->label_fwPath, this);
}

void DevSetup::setObjfws(int idobj, QStringList fws)
{
    Q_UNUSED(idobj)
    Q_UNUSED(fws)
}

// Both outputs end empty unless hwcode is set, nonzero and found by the firmware table. Whatever a
// failed lookup wrote is cleared again.
void DevSetup::fwNames(QString& mask, QString& shortName) const
{
    mask.clear();
    shortName.clear();
    if (hwcode.value_or(0) != 0 && !velmor::fwtable::getFw(*hwcode, mask, shortName)) {
        mask.clear();
        shortName.clear();
    }
}

// Choosing a file classifies it and shows the buttons for what it can be used for. GSM files go
// straight to sending, and a file whose trailer matches the device's short name counts as device
// firmware. Any other file is tried as module firmware.
void DevSetup::on_button_fwOpen_clicked()
{
    const bool gsmDevice = obj::isGSM(type.value_or(0), subtype.value_or(0));
    QString mask;
    QString shortName;
    QString family;
    // GSM devices accept *.bit. Others need usevsn (*.dat, *.img) or the UktA type (*.dat);
    // otherwise the operation is refused before any dialog opens.
    if (gsmDevice) {
        family = QStringLiteral("*.bit");
    } else {
        fwNames(mask, shortName);
        if (usevsn.value_or(false)) {
            family = QStringLiteral("*.dat | *.img");
        } else if (obj::isUktA(type.value_or(0), subtype.value_or(0))) {
            family = QStringLiteral("*.dat");
        } else {
            devSetupBox(this, QMessageBox::Critical, tabTitle(ui->tabWidget, ui->tabFwupd),
                        tr("Операция не поддерживается"), QMessageBox::Ok);
            return;
        }
    }
    QString filter;
    // Without a known mask on a non-GSM device, the filter stays empty and the dialog lists every
    // file.
    if (gsmDevice) {
        filter = tr("Все прошивки Тавиро-А (%1);;").arg(family) + tr("Все файлы (*)");
    } else if (!mask.isEmpty()) {
        filter = tr("Подходящие по типу устройства (%1);;").arg(mask) + tr("Все прошивки Тавиро-А (%1);;").arg(family)
            + tr("Все файлы (*)");
    }
    fwPath = QFileDialog::getOpenFileName(this, QString(), QString(), filter);

    // Every earlier result is cleared first, so a cancelled dialog leaves only "-" and no action
    // buttons.
    ui->label_fwPath->clear();
    ui->label_fwPath->setToolTip(QString());
    ui->label_fwInfo->clear();
    ui->button_fwExec->hide();
    ui->label_fwWrong->hide();
    ui->button_fwLoad->hide();
    ui->button_fwExecModule->hide();
    ui->button_fwExecModule->setEnabled(false);
    if (fwPath.isEmpty()) {
        ui->label_fwPath->setText(QStringLiteral("-"));
        return;
    }
    // The tooltip keeps the full native path. The send slots read the path back from it, since the
    // label text may be shortened.
    ui->label_fwPath->setToolTip(QDir::toNativeSeparators(fwPath));
    updFwPathLabel();

    // A GSM file is checked when it is sent.
    if (gsmDevice) {
        ui->button_fwExec->show();
        return;
    }
    // An empty short name skips the trailer check and passes the file on to the module check.
    if (!shortName.isEmpty()) {
        QFile file(fwPath);
        if (file.open(QIODevice::ReadOnly) && fwcheck::trailerMatches(file, shortName)) {
            ui->button_fwExec->show();
            return;
        }
    }
    QString title;
    QString version;
    switch (checkModuleFw(fwPath, title, version)) {
    case fwcheck::Module::Found:
        ui->button_fwLoad->show();
        ui->button_fwExec->hide();
        ui->button_fwExecModule->show();
        // A title X with version 2.1 gives "X" v. 2.1. An empty version leaves out the suffix.
        ui->label_fwInfo->setText(tr("ПО для модуля \"%1\"%2")
                                      .arg(title, version.isEmpty() ? QString() : QStringLiteral(" v. ") + version));
        break;
    case fwcheck::Module::None:
        ui->label_fwWrong->show();
        warnUnsuitable(fwPath.section(QLatin1Char('/'), -1), mask);
        break;
    case fwcheck::Module::Damaged:
        ui->label_fwInfo->setText(tr("Файл повреждён или имеет неизвестный формат"));
        ui->button_fwExec->hide();
        break;
    }
}

// Only the known parts are added: the required firmware type when hwtitle is set, and the file
// pattern when mask is.
void DevSetup::warnUnsuitable(const QString& fileName, const QString& mask)
{
    QString text = tr("Файл \"%1\" не подходит для обновления.\n").arg(fileName);
    if (!hwtitle.isEmpty())
        text += tr("Требуется файл с типом прошивки \"%1\".\n").arg(hwtitle);
    if (!mask.isEmpty())
        text += tr("Выберите для обновления файл вида \"%1\".\n").arg(mask);
    devSetupBox(this, QMessageBox::Warning, tr("Внимание"), text, QMessageBox::Ok);
}

// A file that cannot be opened counts as None, which the caller reports as unsuitable. Otherwise
// the whole file is read into memory for findModule.
fwcheck::Module DevSetup::checkModuleFw(QString path, QString& title, QString& version)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return fwcheck::Module::None;
    const QByteArray data = file.readAll();
    file.close();
    int code = -1;
    const fwcheck::Module found = fwcheck::findModule(data, title, version, &code);
    // The code starts at -1 and is traced only when findModule set it to 0 or more.
    if (code >= 0)
        qDebug().noquote() << this << "module firmware code" << code;
    return found;
}

// Tries the whole path first, then keeps ever fewer leading sections. For /data/fw/old/x.dat the
// sections are "", data, fw, old and x.dat, so a label too narrow shows /data/fw/.../x.dat, then
// /data/.../x.dat, then /.../x.dat. The first section always stays, and a path of fewer than three
// sections is never shortened.
void DevSetup::updFwPathLabel()
{
    QLabel* label = ui->label_fwPath;
    // Nothing is fitted before a file is chosen, so the "-" placeholder stays as set.
    if (fwPath.isEmpty())
        return;
    const QString native = QDir::toNativeSeparators(fwPath);
    const QString separator = QDir::separator();
    const QStringList sections = native.split(separator);
    const QFontMetrics metrics(label->font());
    const int width = label->width();
    QString shown = native;
    // The whole path, then ever more of the last folders replaced by "...".
    const QString tail = QStringLiteral("%1...%1%2").arg(separator, sections.last());
    for (int kept = sections.size() - 2; metrics.horizontalAdvance(shown) >= width && kept >= 1; --kept)
        shown = QStringList(sections.mid(0, kept)).join(separator) + tail;
    label->setText(shown);
}

// On failure the operator sees the error, or a fixed text when Qt gives none, together with the
// file's native path.
bool DevSetup::openUpload(QFile& file, const QString& title)
{
    if (file.open(QIODevice::ReadOnly))
        return true;
    const QString error = file.errorString().isEmpty() ? tr("Ошибка чтения файла") : file.errorString();
    devSetupBox(this, QMessageBox::Critical, title,
                QStringLiteral("%1\n\n%2").arg(error, QDir::toNativeSeparators(file.fileName())), QMessageBox::Ok);
    return false;
}

// The size is checked before reading. A file of 10485760 bytes or more needs a yes to the
// question, whose %1 receives the limit as text. Below the limit, or after a yes, the whole file
// is read and closed.
bool DevSetup::readUpload(QFile& file, const QString& title, const QString& question, QByteArray& data)
{
    if (file.size() >= largeFileSize
        && devSetupBox(this, QMessageBox::Warning, title, question.arg(dataSizeText(largeFileSize, 0)),
                       QMessageBox::Yes | QMessageBox::No)
            != QMessageBox::Yes)
        return false;
    data = file.readAll();
    file.close();
    return true;
}

void DevSetup::reportFirmwareSent(bool sent, const QString& name, qint64 size)
{
    if (sent)
        addTerminalLine(linemark::out, tr("Обновление ПО из файла \"%1\" (%2)").arg(name, dataSizeText(size, 2)));
    else
        addTerminalLine(linemark::out, tr("Не удалось отправить файл обновления ПО"));
}

QString DevSetup::fwSizeQuestion() const
{
    return tr("Размер выбранного файла обновления превышает %1. Продолжить?");
}

// Before sending, the operator's right is checked, GSM devices branch to uploadGsm, and other
// devices must use usevsn or be UktA.
void DevSetup::on_button_fwExec_clicked()
{
    if (!fwupdAllowedFor(ui->button_fwExec->text()))
        return;
    const QString title = tabTitle(ui->tabWidget, ui->tabFwupd);
    if (obj::isGSM(type.value_or(0), subtype.value_or(0))) {
        uploadGsm();
        return;
    }
    if (!usevsn.value_or(false) && !obj::isUktA(type.value_or(0), subtype.value_or(0))) {
        devSetupBox(this, QMessageBox::Critical, title, tr("Операция не поддерживается"), QMessageBox::Ok);
        return;
    }
    // The path comes from the tooltip, converted back from native separators.
    QFile file(QDir::fromNativeSeparators(ui->label_fwPath->toolTip()));
    QByteArray data;
    if (!openUpload(file, title) || !readUpload(file, title, fwSizeQuestion(), data))
        return;
    QString name = QFileInfo(file.fileName()).fileName();
    // What goes out is what was checked: a file replaced since it was chosen
    // is not sent.
    QString mask;
    QString shortName;
    fwNames(mask, shortName);
    if (!fwcheck::trailerMatches(data, shortName)) {
        warnUnsuitable(name, mask);
        return;
    }
    // Only the file's bare name goes with the data, and the outcome and size are written to the
    // terminal.
    reportFirmwareSent(Director::getInstance()->doObjfwSet(idtvrkernel, idobj, name, data), name, data.size());
}

// The GSM file is read from fwPath without the large-file question and must pass checkGsm. The
// version it returns is used for both the upload and the start.
void DevSetup::uploadGsm()
{
    const QString title = tabTitle(ui->tabWidget, ui->tabFwupd);
    QFile file(fwPath);
    if (!openUpload(file, title))
        return;
    QByteArray data = file.readAll();
    file.close();
    QString version;
    switch (fwcheck::checkGsm(data, version)) {
    case fwcheck::Gsm::BadSize:
        devSetupBox(this, QMessageBox::Warning, title, tr("Неверный размер файла"), QMessageBox::Ok);
        return;
    case fwcheck::Gsm::BadCrc:
        devSetupBox(this, QMessageBox::Warning, title, tr("Неверная контрольная сумма файла"), QMessageBox::Ok);
        return;
    case fwcheck::Gsm::NoSignature:
        devSetupBox(this, QMessageBox::Warning, title, tr("Файл не содержит сигнатуру ПО"), QMessageBox::Ok);
        return;
    case fwcheck::Gsm::Ok: break;
    }
    // The update starts only once its data went out; either refusal is told.
    Director* director = Director::getInstance();
    const bool sent = director->doObjfwPut011(idtvrkernel, idobj, version, data)
        && director->doObjfwSet011Start(idtvrkernel, idobj, version);
    reportFirmwareSent(sent, QFileInfo(fwPath).fileName(), data.size());
}

// Loads a module firmware file into the device, then rebuilds the module menu. The menu gets one
// action per UktA module object found under the device, each starting that module's update by its
// card id.
void DevSetup::on_button_fwLoad_clicked()
{
    if (!fwupdAllowedFor(ui->button_fwLoad->text()))
        return;
    const QString title = tabTitle(ui->tabWidget, ui->tabFwupd);
    QFile file(QDir::fromNativeSeparators(ui->label_fwPath->toolTip()));
    QByteArray data;
    // A file that does not open ends the load without a word.
    if (!file.open(QIODevice::ReadOnly) || !readUpload(file, title, fwSizeQuestion(), data))
        return;
    QString name = QFileInfo(file.fileName()).fileName();
    QString module;
    QString version;
    // The data read now is checked again, so a file changed since it was chosen is refused.
    if (fwcheck::findModule(data, module, version) != fwcheck::Module::Found) {
        QString mask;
        QString shortName;
        fwNames(mask, shortName);
        warnUnsuitable(name, mask);
        return;
    }
    Director* director = Director::getInstance();
    if (!director->doObjfwSet(idtvrkernel, idobj, name, data)) {
        reportFirmwareSent(false, name, data.size());
        return;
    }
    SharedObjrecs objects;
    director->getObjsBy(idtvrkernel, idobj, objects, [](int, int) { return true; }, true, false, false);
    // Clearing drops the actions of an earlier load, so the menu reflects only the latest listing.
    fwModuleMenu->clear();
    for (const SharedObjrec& object : qAsConst(objects)) {
        // Null records, and objects other than UktA modules, are skipped.
        if (!object || !obj::isModuleUktA(object->type, quint16(object->subtype)))
            continue;
        QAction* action = fwModuleMenu->addAction(object->label.text());
        const int card = object->idcust;
        connect(action, &QAction::triggered, this, [this, card] { execSetupFWModule(card); });
    }
    // An empty listing gets a disabled placeholder, so the button's menu is never empty.
    if (fwModuleMenu->isEmpty())
        fwModuleMenu->addAction(tr("Нет модулей для обновления"))->setEnabled(false);
    ui->button_fwExecModule->setMenu(fwModuleMenu);
    reportFirmwareSent(true, name, data.size());
}

// The command goes to the module card idcust, not to the device. A refused send is not reported.
void DevSetup::execSetupFWModule(int idcust)
{
    if (!fwupdAllowedFor(ui->button_fwExecModule->text().trimmed()))
        return;
    if (Director::getInstance()->doCustcmd(idtvrkernel, idcust, custcmdModuleUpdate))
        addTerminalLine(linemark::out, tr("Обновление ПО модуля"));
}

void DevSetup::on_button_fwExecCancel_clicked()
{
    if (!fwupdAllowedFor(ui->button_fwExecCancel->text()))
        return;
    // Only GSM devices get a stop request. For others the click does nothing after the right
    // check, and the result is not reported.
    if (obj::isGSM(type.value_or(0), subtype.value_or(0)))
        Director::getInstance()->doObjfwSet011Stop(idtvrkernel, idobj);
}

// ---- Configuration ----

void DevSetup::addConfigEntries(QMenu* menu)
{
    // The entries appear only when the selected tree object is this device and the configuration
    // tab is both enabled and allowed. The slots still check the right when triggered.
    const SharedObjrec device = currentTreeObj();
    if (!device || device->id != idobj || !tabConfupdEnabled || !tabConfupdAllowed)
        return;
    connect(menu->addAction(tr("Конфигурация: Записать в прибор...")), &QAction::triggered, this,
            &DevSetup::on_button_confSet_clicked);
    connect(menu->addAction(tr("Конфигурация: Прочитать из прибора")), &QAction::triggered, this,
            &DevSetup::on_button_confGet_clicked);
    menu->addSeparator();
}

// A disabled tab is no guard: every sending slot checks its tab's right.
bool DevSetup::rightAllowedFor(bool allowed, const QString& what)
{
    // On refusal the warning names the command by what, and false stops the caller.
    if (allowed)
        return true;
    devSetupBox(this, QMessageBox::Warning, tr("Не удалось выполнить команду"),
                tr("Недостаточно прав для выполнения команды\n\"%1\"").arg(what), QMessageBox::Ok);
    return false;
}

bool DevSetup::confupdAllowedFor(const QString& what)
{
    return rightAllowedFor(tabConfupdAllowed, what);
}

bool DevSetup::fwupdAllowedFor(const QString& what)
{
    return rightAllowedFor(tabFwupdAllowed, what);
}

void DevSetup::on_button_confSet_clicked()
{
    if (!confupdAllowedFor(ui->button_confSet->text()))
        return;
    QStringList patterns;
    // The filter comes from the extensions of confiles: {main.cfg, net.ini} gives "*.cfg | *.ini".
    // Names without a dot, or ending in one, add nothing, and duplicates stay.
    for (const QString& file : qAsConst(confiles)) {
        const int dot = file.lastIndexOf(QLatin1Char('.'));
        const QString extension = dot < 0 ? QString() : file.mid(dot + 1);
        if (!extension.isEmpty())
            patterns << QStringLiteral("*.") + extension;
    }
    const QString filter = tr("Файл конфигурации (%1)").arg(patterns.join(QStringLiteral(" | ")));
    // The dialog starts in the device's own folder, where received configuration files are saved.
    const QString path = QFileDialog::getOpenFileName(this, QString(), devfilesFolder(), filter);
    if (path.isEmpty())
        return;
    const QString title = tabTitle(ui->tabWidget, ui->tabConfupd);
    // Support is checked only after a file has been picked.
    if (!obj::isUktA(type.value_or(0), subtype.value_or(0)) && !usevsn.value_or(false)) {
        devSetupBox(this, QMessageBox::Critical, title, tr("Операция не поддерживается"), QMessageBox::Ok);
        return;
    }
    QFile file(path);
    QByteArray data;
    if (!openUpload(file, title)
        || !readUpload(file, title, tr("Размер выбранного файла конфигурации превышает %1. Продолжить?"), data))
        return;
    // The file's own name, so that a renamed file reaches the device so.
    QString name = QFileInfo(path).fileName();
    if (Director::getInstance()->doObjcfgSet(idtvrkernel, idobj, name, data))
        addTerminalLine(linemark::out, tr("Запись файла \"%1\" (%2)").arg(name, dataSizeText(data.size(), 2)));
    else
        addTerminalLine(linemark::out, tr("Не удалось отправить файл конфигурации"));
}

void DevSetup::on_button_confGet_clicked()
{
    if (!confupdAllowedFor(ui->button_confGet->text()))
        return;
    // Fetches every configuration name through the file queue. Each file is saved in the device
    // folder under its own name, replacing an older copy.
    getObjfiles(confiles);
}

void DevSetup::on_button_confFolder_clicked()
{
    velmor::utils::showInFolder(devfilesFolder());
}

// A null text leaves params.text as it is, while an empty but non-null one is set. A refused
// request is logged as info, not as an outgoing line.
void DevSetup::sendConfcmd(int cmd, const QString& text, const QString& line)
{
    ObjcmdParams params;
    if (!text.isNull())
        params.text = text;
    if (Director::getInstance()->doObjcmd(idtvrkernel, idobj, cmd, params))
        addTerminalLine(linemark::out, line);
    else
        addTerminalLine(linemark::info, tr("Не удалось отправить запрос"));
}

void DevSetup::on_button_pwdCheck_clicked()
{
    if (confupdAllowedFor(ui->button_pwdCheck->text()))
        sendConfcmd(cmdPasswordCheck, QString(), tr("Проверка наличия пароля на доступ к конфигурации прибора"));
}

void DevSetup::on_button_pwdRemove_clicked()
{
    if (confupdAllowedFor(ui->button_pwdRemove->text()))
        sendConfcmd(cmdPasswordRemove, QString(), tr("Сброс пароля на доступ к конфигурации прибора"));
}

void DevSetup::on_button_pwdInstall_clicked()
{
    if (!confupdAllowedFor(ui->button_pwdInstall->text()))
        return;
    QInputDialog dialog(this, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint
                                  | Qt::WindowCloseButtonHint);
    dialog.setObjectName(QStringLiteral("passwordDialog"));
    dialog.setWindowTitle(name.value_or(QString()));
    dialog.setInputMode(QInputDialog::TextInput);
    dialog.setLabelText(tr("Пароль на доступ к конфигурации прибора"));
    dialog.setTextEchoMode(QLineEdit::Password);
    dialog.setTextValue(QString());
    dialog.resize(400, dialog.sizeHint().height());
    QString password;
    // The password is asked for again until it is non-empty. Cancelling ends without sending.
    while (password.isEmpty()) {
        if (dialog.exec() != QDialog::Accepted)
            return;
        password = dialog.textValue();
    }
    dialog.setLabelText(tr("Подтверждение пароля на доступ"));
    dialog.setTextValue(QString());
    // A mismatch warns and asks for the confirmation again, not for the password. Only a cancel
    // ends without sending.
    for (;;) {
        if (dialog.exec() != QDialog::Accepted)
            return;
        if (dialog.textValue() == password)
            break;
        devSetupBox(this, QMessageBox::Warning, QString(), tr("Пароли не совпадают!"), QMessageBox::Ok);
    }
    // The password goes as the command's text parameter.
    sendConfcmd(cmdPasswordSet, password, tr("Установка пароля на доступ к конфигурации прибора"));
}
