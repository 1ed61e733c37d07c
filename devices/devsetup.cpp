/*
 * Runs the device setup window, one per (Kernel connection id, object id) in pool: show raises a
 * window that is already open, or builds one, binds it to its Kernel connection and fills it from
 * the object record. bind and connectTo tie the window to the connection object found through the
 * Director and keep every connection in bindings, so that rebind can cut them and follow a
 * replacement object. Signals out to the connection are direct and those coming back are queued;
 * fromOwnConnection drops queued ones from an object that is no longer bound. setup reads the
 * record, rebuilds the title when it changes and calls reinit when the device's kind or version
 * changed; reinit decides which tabs suit the device and asks for the command list, and apply
 * enables each tab by that and by the connection's rights.
 */
#include "devices/devsetup.h"
#include "core/app/log.h"

#include "devices/devsetupform.h"

#include "core/gui/profileview.h"
#include "core/profile/profilemanager.h"
#include "core/vocab/fwtable.h"
#include "core/vocab/objmodel.h"
#include "director/director.h"
#include "kernel/tvrkernel.h"
#include "uikit/widgethelpers.h"

#include <QDebug>
#include <QMetaMethod>
#include <QMovie>
#include <QSplitterHandle>
#include <QStandardItemModel>
#include <QTimer>

using velmor::tvra::Objrec;
namespace obj = velmor::tvra::obj;
namespace linemark = velmor::tvra::linemark;

QHash<DevSetup::Key, DevSetup*> DevSetup::pool;
// The last window rectangle and splitter sizes, saved by a closing window that showed its module
// pane and reused by the next window opened.
QRect DevSetup::rectWindow;
QList<int> DevSetup::sizeSplitter;
int DevSetup::staleFileWaitMs = 30000;

namespace {

// The configuration files of a device by the family of its version.
QStringList confilesOf(const obj::Dever& dever)
{
    using obj::Family;
    // The ukt2 families use two files below major version 2 (a major of 1 gives the .cf0 and .cf1
    // pair) and a single file from major 2 on.
    switch (dever.family) {
    case Family::ukt:
    case Family::ukt_old: return {QStringLiteral("conf-ukt.dcf")};
    case Family::ukt1:
    case Family::ukt1m: return {QStringLiteral("conf-ukt-01.dcf")};
    case Family::ukt2v0:
    case Family::ukt2v1:
    case Family::ukt2:
        if (dever.major < 2)
            return {QStringLiteral("conf-ukt-02.cf0"), QStringLiteral("conf-ukt-02.cf1")};
        return {QStringLiteral("conf-ukt-02.dcf")};
    case Family::ukt2_4: return {QStringLiteral("conf-ukt-02.4.dcf")};
    case Family::ukt3: return {QStringLiteral("conf-ukt-03.dcf")};
    case Family::ukt3v2: return {QStringLiteral("conf-ukt-03V2.dcf")};
    case Family::ukt4: return {QStringLiteral("conf-ukt-04.dcf")};
    case Family::ukt5: return {QStringLiteral("conf-ukt-05.dcf")};
    case Family::vsn: return {QStringLiteral("conf-vsn.dcf")};
    case Family::vsn5v2: return {QStringLiteral("conf-vsn-05v2.dcf")};
    // An empty list leaves the configuration tab disabled in reinit.
    default: return {};
    }
}

QString idText(const char* format, int id)
{
    // A negative id gives an empty string, so the log line leaves that part out.
    return id < 0 ? QString() : QString::fromLatin1(format).arg(id);
}

// Switches a widget's updates off for the life of the guard.
class UpdatesOff
{
public:
    explicit UpdatesOff(QWidget* widget) : widget(widget) { widget->setUpdatesEnabled(false); }
    ~UpdatesOff() { widget->setUpdatesEnabled(true); }

private:
    QWidget* widget;
};

} // namespace

void DevSetup::show(QWidget* parent, int idtvrkernel, const Objrec* objrec)
{
    // Nothing opens without an object record.
    if (!objrec)
        return;
    const Key key(idtvrkernel, objrec->id);
    // One window per key: an open one is restored to normal size and brought forward instead of
    // opening another.
    if (DevSetup* open = pool.value(key)) {
        open->showNormal();
        open->activateWindow();
        return;
    }
    auto* window = new DevSetup(parent, idtvrkernel, objrec);
    // Entered before bind and setup, so the key already maps to this window while it is being
    // filled.
    pool.insert(key, window);
    window->bind();
    window->setup(objrec);
    window->showNormal();
}

void DevSetup::shut(int idtvrkernel)
{
    QList<DevSetup*> windows;
    // Collected first and closed in a second pass, so that a window leaving the pool in its
    // destructor cannot disturb this loop.
    for (auto it = pool.cbegin(); it != pool.cend(); ++it) {
        if (it.key().first == idtvrkernel)
            windows << it.value();
    }
    for (DevSetup* window : qAsConst(windows))
        velmor::utils::closeWhenFree(window);
}

DevSetup::DevSetup(QWidget* parent, int idtvrkernel, const Objrec* objrec)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint
                          | Qt::CustomizeWindowHint | Qt::WindowCloseButtonHint)
    , ui(new Ui_DevSetup)
    , poolKey(idtvrkernel, objrec->id)
    , idtvrkernel(idtvrkernel)
    , idobj(objrec->id)
    , cmdsModel(new QStandardItemModel(this))
    , staleTimer(new QTimer(this))
{
    qDebug().noquote() << this << idText("tvrkernel#%1", idtvrkernel) << idText("obj#%1", idobj) << "open";
    ui->setupUi(this);
    ui->comboBox_commandsList->setModel(cmdsModel);
    setAttribute(Qt::WA_DeleteOnClose);
    ui->comboBox_commandsArg->setMaxCount(10);
    ui->comboBox_commandsArg->setMaxVisibleItems(5);

    // The firmware buttons start hidden and every tab starts disabled; apply enables tabs once the
    // device and the rights are known.
    ui->button_fwLoad->hide();
    ui->button_fwExecModule->hide();
    ui->button_fwExecModule->setEnabled(false);
    ui->button_fwExec->hide();
    ui->label_fwWrong->hide();
    for (int i = 0; i < ui->tabWidget->count(); ++i)
        ui->tabWidget->setTabEnabled(i, false);
    initFirmwareTabs();

    ui->treeWidget->clear();
    ui->treeWidget->setHeaderHidden(true);
    // A large stretch on the right pane gives it the extra width when the dialog grows.
    QSizePolicy terminalPolicy = ui->splitter->widget(1)->sizePolicy();
    terminalPolicy.setHorizontalStretch(100);
    ui->splitter->widget(1)->setSizePolicy(terminalPolicy);

    ui->treeWidget->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(ui->treeWidget, &QWidget::customContextMenuRequested, this, &DevSetup::showContextMenu);
    connect(ui->treeWidget, &QTreeWidget::itemSelectionChanged, this, &DevSetup::selectTreeObj);

    staleTimer->setSingleShot(true);
    // The single-shot timer ends a wait for a file that did not arrive.
    connect(staleTimer, &QTimer::timeout, this, [this] {
        velmor::tvra::log::traceLine().noquote() << this << "file" << staleName.value_or(QString()) << "not received: next request";
        endStaleWait();
    });
}

DevSetup::~DevSetup()
{
    // Removes the entry only if it still points at this window.
    if (pool.value(poolKey) == this)
        pool.remove(poolKey);
    // Geometry is saved only while the module pane's handle is enabled; a window opened without
    // modules leaves the saved layout as it was.
    if (ui->splitter->handle(1)->isEnabled()) {
        rectWindow = QRect(QPoint(x(), y()), size());
        sizeSplitter = ui->splitter->sizes();
    }
    // Tells the bound connection setTerminal(false), the counterpart of the true sent by the first
    // setup and by rebind.
    emit setTerminal(false);
    delete ui;
}

bool DevSetup::bind()
{
    // Registered so that queued connections can carry these types between threads.
    qRegisterMetaType<velmor::tvra::linemark::Type>("velmor::tvra::linemark::Type");
    qRegisterMetaType<SharedTmpfile>("SharedTmpfile");
    qRegisterMetaType<SharedObjcmds>("SharedObjcmds");
    // The returned flag tells whether the connection was found; an unbound window can still be
    // picked up later by rebind when the connection comes online.
    const bool found = Director::getInstance()->useTvrkernel(idtvrkernel, [this](const Tvrkernel* k) {
        connectTo(const_cast<Tvrkernel*>(k));
    });
    // A rebuild of the connections (a duty change) puts a new object under
    // the same id: the window follows it once it is online.
    connect(Director::getInstance(), &Director::setTvrkernel, this, [this](int id, const QString&, bool online) {
        if (online && id == idtvrkernel)
            rebind();
    });
    return found;
}

void DevSetup::connectTo(Tvrkernel* k)
{
    bound = k;
    // Outgoing signals are direct, so the connection's slots run in the caller's thread; incoming
    // ones are queued, so the slots here run on the GUI thread. Every connection is kept in
    // bindings for rebind.
    bindings << connect(this, &DevSetup::executeSetGroupkey, k, &Tvrkernel::sendSetGroupkey, Qt::DirectConnection)
             << connect(this, &DevSetup::requireObjcmds, k, &Tvrkernel::sendGetObjcmds, Qt::DirectConnection)
             << connect(this, &DevSetup::setTerminal, k, &Tvrkernel::setTerminal, Qt::DirectConnection)
             << connect(k, &Tvrkernel::objfile, this, &DevSetup::setObjfile, Qt::QueuedConnection)
             << connect(k, &Tvrkernel::objgprs, this, &DevSetup::setObjgprs, Qt::QueuedConnection)
             << connect(k, &Tvrkernel::terminal, this, &DevSetup::showTermsg, Qt::QueuedConnection)
             << connect(k, &Tvrkernel::objmsg, this, &DevSetup::showObjmsg, Qt::QueuedConnection)
             << connect(k, &Tvrkernel::objmsg_simphone, this, &DevSetup::showObjmsg_simphone, Qt::QueuedConnection)
             << connect(k, &Tvrkernel::objcmds, this, &DevSetup::setObjcmds, Qt::QueuedConnection);
    // Read once here; later changes to the rights arrive through actUpdate.
    readRights(k);
    bindings << connect(k, &Tvrkernel::actChanged, this, &DevSetup::actUpdate, Qt::QueuedConnection)
             << connect(k, &Tvrkernel::objChanged, this, &DevSetup::objUpdate, Qt::QueuedConnection);
}

void DevSetup::rebind()
{
    bool replaced = false;
    Director::getInstance()->useTvrkernel(idtvrkernel, [this, &replaced](const Tvrkernel* k) {
        // The same object is still bound, so there is nothing to do.
        if (k == bound.data())
            return;
        // The replaced object is only let go of, never called: it may be
        // on its way out on its own thread.
        for (const QMetaObject::Connection& connection : qAsConst(bindings))
            disconnect(connection);
        bindings.clear();
        connectTo(const_cast<Tvrkernel*>(k));
        replaced = true;
    });
    // replaced stays false when the same object is still bound or the lambda did not run.
    if (!replaced)
        return;
    qInfo().noquote() << this << idText("tvrkernel#%1", idtvrkernel) << "rebound";
    // The new connection knows nothing of this window: terminal mode, the
    // rights and the command list are asked of it anew. A file or command
    // list asked of the old one will not come.
    emit setTerminal(true);
    // Pending file requests are dropped along with the old connection, and the stale-file wait
    // stops.
    fileQueue.clear();
    pendingName.reset();
    staleName.reset();
    staleTimer->stop();
    // Tab updates stay off until the guard goes out of scope at the end of the method, so the tabs
    // are redrawn once.
    UpdatesOff off(ui->tabWidget);
    // apply(false) keeps the current tab and enables tabs by the new connection's rights.
    apply(false);
    emit requireObjcmds(idobj);
    setCmdsState(CmdsLoading);
}

void DevSetup::readRights(const Tvrkernel* tvrkernel)
{
    tabCommandsAllowed = tvrkernel->rights.allowDevSetupCommands();
    tabFwupdAllowed = tvrkernel->rights.allowDevSetupFwupd();
    tabConfupdAllowed = tvrkernel->rights.allowDevSetupConfupd();
}

bool DevSetup::fromOwnConnection() const
{
    // A sender that is no longer the bound object is only compared.
    return bound && sender() == bound.data() && bound->idtvrkernel == idtvrkernel;
}

void DevSetup::restoreGeometry(bool withModules)
{
    QSplitterHandle* handle = ui->splitter->handle(1);
    // Without modules the left pane collapses to zero and its handle is disabled, which also keeps
    // the destructor from saving the geometry.
    if (!withModules) {
        ui->splitter->setSizes({0, 1});
        handle->setEnabled(false);
        handle->setCursor(Qt::ArrowCursor);
        return;
    }
    bool sized = false;
    if (rectWindow.isValid()) {
        // The rectangle holds the frame's position and the client's size:
        // setGeometry would take the position as the client's and move the
        // window by the frame at every opening.
        resize(rectWindow.size());
        move(rectWindow.topLeft());
        ui->splitter->setSizes(sizeSplitter);
        sized = true;
    } else if (const SharedProfile profile = ProfileManager::getInstance()->current()) {
        profile->beginRead();
        profileview::applyTo(profile->widgets.devSetup, this, -1);
        const Pair<int>& sizes = profile->widgets.devSetup.splitter;
        if (sizes.valid) {
            ui->splitter->setSizes({sizes.first, sizes.second});
            sized = true;
        }
        profile->endRead();
    }
    // With no saved sizes the left pane gets a third of the width: for example, a width of 900
    // gives 300 and 600.
    if (!sized) {
        const int w = width();
        ui->splitter->setSizes({w / 3, 2 * (w / 3)});
    }
    handle->setEnabled(true);
    handle->setCursor(Qt::SplitHCursor);
}

void DevSetup::setup(const Objrec* objrec)
{
    // A record passed in means the first setup, called from show; a null one means a refresh from
    // objUpdate, which reads the Director's copy instead.
    const bool first = objrec != nullptr;
    SharedObjrec cached;
    if (first) {
        // The module pane is shown when makeTree returns false.
        restoreGeometry(!makeTree(objrec, nullptr, -1));
        emit setTerminal(true);
    } else {
        cached = Director::getInstance()->getObj(idtvrkernel, idobj);
        // The object is gone from the Director, so the window closes itself.
        if (!cached) {
            velmor::utils::closeWhenFree(this);
            return;
        }
        objrec = cached.data();
    }

    idcust = objrec->idcust;
    idobj = objrec->id;
    const bool vsn = objrec->usehwver2 != 0;
    if (usevsn != vsn) {
        usevsn = vsn;
        ui->frame_pwd->setVisible(!vsn);
    }

    const int objType = objrec->type;
    // Cast through quint16, so a negative subtype becomes its 16-bit unsigned value: -1 becomes
    // 65535.
    const int objSubtype = quint16(objrec->subtype);
    const QString objName = objrec->label.text();
    // The hardware code is kept only for UktA devices; others get 0, which buildTitle leaves out.
    const int objHwcode = obj::isUktA(objType, objSubtype) ? int(quint16(objrec->hwcode)) : 0;
    const QString hwver = objrec->hwver.text();
    const QString vsnver = objrec->hwver2.text();
    const QString objVersion = (vsn ? vsnver : hwver).trimmed();
    bool retitle = false;
    // Each field is compared and stored, and the title is rebuilt only when at least one of them
    // changed.
    if (name != objName) {
        name = objName;
        retitle = true;
    }
    if (hwcode != objHwcode) {
        hwcode = objHwcode;
        retitle = true;
    }
    if (luid != objrec->luid) {
        luid = objrec->luid;
        retitle = true;
    }
    if (version != objVersion) {
        version = objVersion;
        retitle = true;
    }
    if (retitle)
        setWindowTitle(buildTitle());

    // reinit runs on the first setup, when the built device version differs, or when type, subtype
    // or devbyte changed; other refreshes can at most change the title.
    bool reinitDue = first;
    const obj::Dever built(objType, objSubtype, hwver, vsn, vsnver);
    if (!deverSet || built != dever) {
        dever = built;
        deverSet = true;
        // The list of configuration files follows the device version.
        confiles = confilesOf(dever);
        reinitDue = true;
    }
    if (type != objType || subtype != objSubtype || devbyte != int(objrec->devbyte)) {
        type = objType;
        subtype = objSubtype;
        devbyte = int(objrec->devbyte);
        reinitDue = true;
    }
    qInfo().noquote() << this
                      << QStringLiteral("setup(type:%1; subtype:%2; hwcode:0x%3; hwver:\"%4\"; usevsn:%5; "
                                        "vsnver:\"%6\"; dever:(%7); isGSM:%8; isUktA:%9)")
                             .arg(objType)
                             .arg(objSubtype)
                             .arg(*hwcode, 4, 16, QLatin1Char('0'))
                             .arg(hwver, QString::number(vsn ? 1 : 0), vsnver, dever.toString(),
                                  QString::number(obj::isGSM(objType, objSubtype) ? 1 : 0),
                                  QString::number(obj::isUktA(objType, objSubtype) ? 1 : 0))
                      << "confiles:" << confiles << "reinit:" << (reinitDue ? "true" : "false");
    if (reinitDue)
        reinit(first);
}

QString DevSetup::buildTitle()
{
    // For example, number 12, luid 5, name X, hardware title T, code 26 and version 2.1 give:
    // Настроить прибор П.Н. 12 (Ид.5) "X" (тип T код 1a | версия ПО 2.1).
    QStringList parts {tr("Настроить прибор")};
    const QString number = Director::getInstance()->getCustzonenum(idtvrkernel, idcust);
    if (!number.isEmpty())
        parts << QStringLiteral("П.Н. %1").arg(number);
    if (*luid > 0)
        parts << QStringLiteral("(Ид.%1)").arg(*luid);
    if (!name->isEmpty())
        parts << QStringLiteral("\"%1\"").arg(*name);
    QStringList details;
    // hwtitle is also stored as a member while the title is built.
    hwtitle = velmor::fwtable::getHwTitle(*hwcode);
    if (!hwtitle.isEmpty())
        details << tr("тип %1").arg(hwtitle);
    if (*hwcode > 0)
        details << tr("код %1").arg(*hwcode, 0, 16);
    if (!version->isEmpty()) {
        // The bar separates the version only when a type or a code came before it.
        if (!details.isEmpty())
            details << QStringLiteral("|");
        details << tr("версия ПО %1").arg(*version);
    }
    if (!details.isEmpty())
        parts << QLatin1Char('(') + details.join(QLatin1Char(' ')) + QLatin1Char(')');
    return parts.join(QLatin1Char(' '));
}

void DevSetup::reinit(bool first)
{
    // Commands suit every device; firmware and configuration suit only GSM, VSN and UktA devices.
    tabCommandsEnabled = true;
    tabFwupdEnabled = false;
    tabConfupdEnabled = false;
    if (obj::isGSM(*type, *subtype)) {
        tabFwupdEnabled = true;
        tabConfupdEnabled = true;
        // For GSM devices the left pane is hidden and the cancel button for firmware execution is
        // shown.
        ui->splitter->widget(0)->hide();
        ui->button_fwExecCancel->show();
    } else if (*usevsn || obj::isUktA(*type, *subtype)) {
        tabFwupdEnabled = true;
        tabConfupdEnabled = true;
        ui->button_fwExecCancel->hide();
    }
    // Configuration also needs at least one known file.
    tabConfupdEnabled = tabConfupdEnabled && !confiles.isEmpty();
    qInfo().noquote() << this
                      << QStringLiteral("reinit(tabCommandsEnabled:%1; tabFwupdEnabled:%2; tabConfupdEnabled:%3)")
                             .arg(int(tabCommandsEnabled))
                             .arg(int(tabFwupdEnabled))
                             .arg(int(tabConfupdEnabled));
    UpdatesOff off(ui->tabWidget);
    apply(first);
    // No receiver on requireObjcmds means no connection is bound, so the command list shows an
    // error instead of a load that would never finish.
    if (!isSignalConnected(QMetaMethod::fromSignal(&DevSetup::requireObjcmds))) {
        setCmdsState(CmdsError);
    } else {
        emit requireObjcmds(idobj);
        setCmdsState(CmdsLoading);
    }
}

void DevSetup::apply(bool first)
{
    QTabWidget* tabs = ui->tabWidget;
    // previous is -1 on the first apply, so no tab counts as current.
    const int previous = first ? -1 : tabs->currentIndex();
    struct Tab
    {
        QWidget* page;
        const char* format;
        bool kind;
        bool allowed;
    };
    const Tab order[] = {
        {ui->tabCommands, "setTabEnabled(tabCommands#%1, (tabCommandsEnabled:%2 && tabCommandsAllowed:%3)=%4)",
         tabCommandsEnabled, tabCommandsAllowed},
        {ui->tabFwupd, "setTabEnabled(tabFwupd#%1, (tabFwupdEnabled:%2 && tabFwupdAllowed:%3)=%4)", tabFwupdEnabled,
         tabFwupdAllowed},
        {ui->tabConfupd, "setTabEnabled(tabConfupd#%1, (tabConfupdEnabled:%2 && tabConfupdAllowed:%3)=%4)",
         tabConfupdEnabled, tabConfupdAllowed},
    };
    bool madeCurrent = false;
    for (const Tab& tab : order) {
        const int index = tabs->indexOf(tab.page);
        // A tab is enabled only when it suits the device and the rights allow it.
        const bool enabled = tab.kind && tab.allowed;
        tabs->setTabEnabled(index, enabled);
        qInfo().noquote() << this
                          << QString::fromLatin1(tab.format)
                                 .arg(index)
                                 .arg(int(tab.kind))
                                 .arg(int(tab.allowed))
                                 .arg(int(enabled));
        // On the first apply, the first enabled tab in the order commands, firmware, configuration
        // becomes current.
        if (enabled && first && !madeCurrent) {
            tabs->setCurrentIndex(index);
            madeCurrent = true;
        } else if (!enabled && index == previous) {
            tabs->setCurrentIndex(index);
        }
    }
}

void DevSetup::actUpdate()
{
    // The rights are reread only for a signal from the bound connection.
    if (!fromOwnConnection())
        return;
    readRights(bound.data());
    UpdatesOff off(ui->tabWidget);
    apply(false);
}

void DevSetup::objUpdate(QSet<int> idsobj)
{
    // Only a change that names this object refreshes the window.
    if (fromOwnConnection() && idsobj.contains(idobj))
        setup(nullptr);
}

void DevSetup::setCmdsState(CmdsState state)
{
    QLabel* label = ui->label_commandsLoad;
    // The commands can be used only in the ready state.
    ui->frame_commands->setEnabled(state == CmdsReady);
    // Any running animation is detached and scheduled for deletion before the new state is drawn.
    if (QMovie* old = label->movie()) {
        label->setMovie(nullptr);
        old->deleteLater();
    }
    label->clear();
    bool shown = false;
    switch (state) {
    case CmdsEmpty:
        label->setText(tr("Нет доступных для выполнения команд"));
        shown = true;
        break;
    case CmdsLoading: {
        auto* movie = new QMovie(QStringLiteral(":/images/loading_32.gif"), QByteArray(), label);
        label->setMovie(movie);
        movie->start();
        shown = true;
        break;
    }
    case CmdsError:
        label->setText(tr("Ошибка загрузки"));
        shown = true;
        break;
    // The ready state leaves the label cleared.
    case CmdsReady: break;
    }
    // Red for the error text; an empty colour for every other state.
    label->setStyleSheet(QStringLiteral("#%1 {color: %2}")
                             .arg(label->objectName(), state == CmdsError ? QStringLiteral("red") : QString()));
    if (shown)
        label->setVisible(true);
}

// Connected by name through setupUi; sets the hint text for the page now shown, and an empty hint
// for any other page.
void DevSetup::on_tabWidget_currentChanged(int index)
{
    QString text;
    const QWidget* page = ui->tabWidget->widget(index);
    if (page == ui->tabCommands)
        text = tr("Выберите тип команды в выпадающем списке и нажмите \"Выполнить\"");
    else if (page == ui->tabFwupd)
        text = tr("Выберите файл ПО и нажмите на кнопку \"Начать обновление\"");
    else if (page == ui->tabConfupd)
        text = tr("Нажмите соответствующую кнопку для выполнения операции с файлом конфигурации прибора");
    ui->label_tabDescription->setText(text);
}

void DevSetup::resizeEvent(QResizeEvent* event)
{
    // The base class handles the resize before updFwPathLabel runs with the new size.
    QDialog::resizeEvent(event);
    updFwPathLabel();
}
