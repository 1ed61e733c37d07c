#pragma once

#include "core/records/objrec.h"
#include "core/vocab/dever.h"
#include "core/vocab/domaintexts.h"
#include "core/util/sharedtmpfile.h"
#include "devices/fwcheck.h"
#include "kernel/records/objcmd.h"

#include <QDateTime>
#include <QDialog>
#include <QMessageBox>
#include <QHash>
#include <QList>
#include <QMetaObject>
#include <QPair>
#include <QPointer>
#include <QRect>
#include <QSet>
#include <QSharedPointer>
#include <QString>
#include <QStringList>

#include <optional>

class QAction;
class QFile;
class QMenu;
class QPoint;
class QStandardItem;
class QResizeEvent;
class QStandardItemModel;
class QAbstractItemModel;
class QStringListModel;
class QTemporaryFile;
class QTimer;
class QTreeWidgetItem;
class Tvrkernel;
class Ui_DevSetup;

// The set-up window of one device (one object of the object tree) of one
// Kernel connection: the device with its modules as a tree, a terminal of the
// exchange with the device, and the three tabs of commands, firmware update
// and configuration. The tabs open by the kind of the device and by the
// operator's set-up rights on the connection, which are read again whenever
// the Kernel reports them changed.
//
// One window per (connection id, object id), held in `pool`, which does not
// own it: a window deletes itself when closed and leaves the pool then. The
// window talks only to its own connection, bound through the Director (and
// bound again when a rebuild of the connections replaces the object), and
// takes the Kernel's terminal lines, messages and files only for the objects
// of its tree. Device files are fetched one at a time into the device's
// folder under the operator's per-user folder.
//
// The geometry of the last window that showed its tree is kept in
// `rectWindow` (frame position, client size) and `sizeSplitter` for the
// whole process and written to the operator's profile by the main window.
// GUI thread only.
//
// Its form Ui_DevSetup is built in code (devsetupform.h). The parts:
// - devsetup.cpp: opening, binding, set-up, tabs and geometry. The three
//   requests and the connection's device signals are bound through
//   Director::useTvrkernel, again (terminal mode, rights and command list
//   asked anew) when reinit replaced the connection object; the three set-up
//   rights are read again on actChanged.
// - devsetuptree.cpp: the device tree and its menu.
// - devsetupterminal.cpp: the terminal, device messages and SIM phone reports.
// - devsetupcommands.cpp: the command list the selected device offers, its
//   firmware version, an argument history per command, and the execution of
//   a command from the list or the tree's menu. Every command checks the
//   Commands right, 13, 14 and 20 also the configuration right; the group
//   key, server table and address, and key set flows ask through ChooseGk,
//   ChooseParams and SetUktKeys.
// - devsetupfiles.cpp: the device files, one at a time into "DevFiles/<luid>"
//   (a file of a replaced batch is awaited, then dropped, before the new batch
//   asks; saved through a file renamed over the old one), and the GPRS
//   messages.
// - devsetuptext.cpp: the text commands of 011-family devices (numbers
//   100..199 through Director::doObjcmd011; the GPRS profiles of the device's
//   SIM cards read by the Objrec profile accessors; the server, access-point
//   and telephone tables asked through ChooseParams and sent one text command
//   per checked row; an access point's text, which may hold the profile's
//   password, is logged as "***" by Tvrkernel::sendObjcmd011 and named only by
//   its row in the terminal), and the command file (at most 128 lines, echoed
//   into the terminal with its name and lines HTML-escaped, then each line run
//   as command 101 after one question).
// - devsetupfirmware.cpp: the firmware and configuration tabs. A chosen
//   firmware file is checked by fwcheck and checked again on the bytes read
//   for sending; device and module firmware go through Director::doObjfwSet,
//   a module's update by card command 93 from the module menu, GSM firmware
//   starts only once its data went. Configuration files are written and read,
//   the configuration password is set after two equal entries, and the five
//   sending slots and the tree menu's configuration entries need the
//   configuration right; the path label is refitted on every resize of the
//   window or the label.
// The pictures are drawn by images/tools/devsetupicons.cpp (the module load's
// recdown_16_1, shared with the dictionary editor, by
// images/tools/adminicons.cpp, compiled through images.qrc).
class DevSetup : public QDialog
{
    Q_OBJECT

public:
    using Key = QPair<int, int>;

    enum CmdsState { CmdsEmpty = 0, CmdsReady = 1, CmdsLoading = 2, CmdsError = 3 };
    Q_ENUM(CmdsState)

    static QHash<Key, DevSetup*> pool;
    static QRect rectWindow;
    static QList<int> sizeSplitter;
    // How long a new batch of file requests waits for a file of a replaced
    // batch that is still on its way; tests shorten it.
    static int staleFileWaitMs;

    // Opens the window of (idtvrkernel, the record's id), or brings the open
    // one back to its normal state and activates it.
    static void show(QWidget* parent, int idtvrkernel, const velmor::tvra::Objrec* objrec);
    // Closes every window of the connection.
    static void shut(int idtvrkernel);

    ~DevSetup() override;

    // With a record the first set-up after opening; without, a refresh from
    // the object cache (closes the window when the object is gone).
    void setup(const velmor::tvra::Objrec* objrec);
    void apply(bool first);
    void setCmdsState(CmdsState state);

    // One terminal line; an invalid time stands for now.
    void addTerminalLine(velmor::tvra::linemark::Type lm, QString text, QDateTime dt = QDateTime());

    // The device's folder ("DevFiles/<luid>", with the sub-folder), created
    // when missing.
    QString devfilesFolder(const QString& sub = QString()) const;
    // Replaces the queue of files to fetch and sends the first request.
    void getObjfiles(const QStringList& names);
    void getObjfile(const QString& name);
    // Sends the next request; false when nothing was left to request.
    bool nextObjfile();

    // Carries out one device command: asks what it needs, sends it over the
    // window's connection and writes the outcome to the terminal.
    void execute(const QString& name, QString text, int cmdnum, int param, Objcmd::CmdFlags flags);
    void addTerminalLine_executeFail(const QString& text);

    // The tree: builds the item of the record and its children; true when no
    // UKT-A module stands below the window's object.
    bool makeTree(const velmor::tvra::Objrec* objrec, QTreeWidgetItem* parent, int iddevice);
    SharedObjrec currentTreeObj() const;
    SharedObjrec currentRealObj() const;

    Key key() const { return poolKey; }
    int getIdTvrKernel() const { return idtvrkernel; }
    int getIdObj() const { return idobj; }
    const QStringList& getConfiles() const { return confiles; }
    const QSet<int>& getIdsTree() const { return idsTree; }
    const velmor::tvra::obj::Dever& getDever() const { return dever; }

signals:
    void setTerminal(bool enabled);
    void requireObjcmds(int idobj);
    void executeSetGroupkey(int idobj, int idgk);

public slots:
    void actUpdate();
    void objUpdate(QSet<int> idsobj);
    void setObjfile(int idobj, SharedTmpfile file);
    void setObjgprs(int idobj, int sim, int msgtype, QString msgtext);
    void showTermsg(int idobj, velmor::tvra::linemark::Type lm, QString text);
    void showObjmsg(int idobj, QString text);
    void showObjmsg_simphone(int idobj, int sim, QString phone);
    void selectTreeObj();
    void showContextMenu(const QPoint& pos);
    // The command list of an object of the tree; others are ignored.
    void setObjcmds(int idobj, SharedObjcmds objcmds);
    // Offers the entries of the kept list that fit the selected device and
    // the device's version.
    void refreshObjcmds();
    // Runs a command entry of the list or the tree's menu ("cmdidx": its row).
    void executeAction(QAction* act);

private slots:
    void on_tabWidget_currentChanged(int index);
    void on_comboBox_commandsList_currentIndexChanged(int index);
    void on_button_commandsExec_clicked();
    void on_button_terminalSave_clicked();
    void on_button_terminalClear_clicked();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    DevSetup(QWidget* parent, int idtvrkernel, const velmor::tvra::Objrec* objrec);

    void executeItem(QStandardItem* item);
    // The flows of the commands that ask more than a confirmation; each
    // ends the command.
    void executeGroupkey(const QString& name, int param, const velmor::tvra::Objrec& device);
    void executeServerTable(const QString& name);
    void executeServerAddresses(const QString& name);
    void executeKeySet(const QString& name);
    // The plain binary command: code 48 with the position, only for an
    // entry that may go out so.
    void executePlain(const QString& name, int param, Objcmd::CmdFlags flags);
    // Writes the out line when sent, the failure line otherwise.
    void reportSent(bool sent, const QString& name, const QString& line);
    bool askYesNo(QMessageBox::Icon icon, const QString& title, const QString& text);

    // Connects the window to its connection; false when the Director has no
    // connection of that id.
    bool bind();
    void connectTo(Tvrkernel* tvrkernel);
    // Binds again when the Director has put a new object under the id.
    void rebind();
    void readRights(const Tvrkernel* tvrkernel);
    void restoreGeometry(bool withModules);
    void reinit(bool first);
    QString buildTitle();
    // Whether the signal came from the bound connection of this window.
    bool fromOwnConnection() const;
    // The file of a replaced batch has come or was waited for long enough:
    // the new batch may go on.
    void endStaleWait();

    Ui_DevSetup* ui;
    Key poolKey {-1, -1};
    int idtvrkernel = -1;
    int idobj = -1;
    int idcust = -1;

    std::optional<int> type;
    std::optional<int> subtype;
    std::optional<int> devbyte;
    std::optional<QString> name;
    std::optional<int> luid;
    std::optional<int> hwcode;
    std::optional<QString> version;
    std::optional<bool> usevsn;
    QString hwtitle;
    velmor::tvra::obj::Dever dever;
    bool deverSet = false;
    QStringList confiles;

    bool tabCommandsEnabled = false;
    bool tabFwupdEnabled = false;
    bool tabConfupdEnabled = false;
    bool tabCommandsAllowed = false;
    bool tabFwupdAllowed = false;
    bool tabConfupdAllowed = false;

    QSet<int> idsTree;
    QStandardItemModel* cmdsModel = nullptr;
    SharedObjcmds objcmds;
    // The offered numbers that take an argument text, and the texts used
    // per number, most recent first, kept for the window's life.
    QSet<int> argNumbers;
    QHash<int, QStringListModel*> argHistory;
    QAbstractItemModel* noArgs = nullptr;

    QStringList fileQueue;
    std::optional<QString> pendingName;
    // The name a replaced batch still waits for, and the wait's timer.
    std::optional<QString> staleName;
    QTimer* staleTimer = nullptr;

    QPointer<Tvrkernel> bound;
    QList<QMetaObject::Connection> bindings;

    // ---- Text commands of 011-family devices and the command file
    // (devsetuptext.cpp).
public:
    // The most lines a command file may hold.
    static constexpr int maxCommandFileLines = 128;

private slots:
    // Shows a chosen file's lines in the terminal and, once confirmed, runs
    // each as free text command 101.
    void on_button_commandsOpen_clicked();

private:
    // Commands 100..199 for the device taken at the command's start; they
    // go to the window's own object.
    void executeText(const QString& name, const QString& text, int cmdnum, const velmor::tvra::Objrec& device);
    void executeServersAndApns(const QString& name, const velmor::tvra::Objrec& device);
    void executeEraseServers(const QString& name);
    // Writes (117) or erases (118) the device's telephone numbers.
    void executePhones(const QString& name, int cmdnum);
    // False when the device holds a data connection and the operator does
    // not go on.
    bool confirmSmsMode(const QString& name, const velmor::tvra::Objrec& device);
    // Sends one text command: the line of `kind` with `line` when sent, the
    // failure line with `line` otherwise.
    bool sendText(const QString& cmd, const QString& addinfo, bool raw, velmor::tvra::linemark::Type kind,
                  const QString& line);

    // ---- Firmware upload and device configuration (devsetupfirmware.cpp) ----
public slots:
    // The firmware list of a device: not used by the window.
    void setObjfws(int idobj, QStringList fws);
    // Starts the update of the module whose card is `idcust` (card command 93).
    void execSetupFWModule(int idcust);
    // Shows the chosen firmware path, shortened to the label's width.
    void updFwPathLabel();

public:
    // The module marker check of a file: a module of the table (its title and
    // version set), no module, or a file cut short.
    fwcheck::Module checkModuleFw(QString path, QString& title, QString& version);

private slots:
    void on_button_fwOpen_clicked();
    void on_button_fwLoad_clicked();
    void on_button_fwExec_clicked();
    void on_button_fwExecCancel_clicked();
    void on_button_confSet_clicked();
    void on_button_confGet_clicked();
    void on_button_confFolder_clicked();
    void on_button_pwdCheck_clicked();
    void on_button_pwdInstall_clicked();
    void on_button_pwdRemove_clicked();

private:
    void initFirmwareTabs();
    // The configuration entries of the tree's menu, offered only while the
    // configuration tab may be used and the device is the window's own.
    void addConfigEntries(QMenu* menu);
    // The model's firmware file mask and short name (empty when unknown).
    void fwNames(QString& mask, QString& shortName) const;
    // Opens a file to send; tells the operator when it does not open.
    bool openUpload(QFile& file, const QString& title);
    // Reads the open file whole and closes it; a file of 10 MiB or more only
    // after the operator's yes to `question` (%1: the limit).
    bool readUpload(QFile& file, const QString& title, const QString& question, QByteArray& data);
    QString fwSizeQuestion() const;
    void reportFirmwareSent(bool sent, const QString& name, qint64 size);
    void warnUnsuitable(const QString& fileName, const QString& mask);
    void uploadGsm();
    // False, after telling the operator, without the configuration right
    // (or, for the firmware slots, the firmware right).
    bool rightAllowedFor(bool allowed, const QString& what);
    bool confupdAllowedFor(const QString& what);
    bool fwupdAllowedFor(const QString& what);
    void sendConfcmd(int cmd, const QString& text, const QString& line);

    QString fwPath;
    QMenu* fwModuleMenu = nullptr;
};
