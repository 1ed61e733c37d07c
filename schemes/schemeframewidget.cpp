/*
 * Drives a plan frame through one request at a time: setScheme binds the frame to a Kernel
 * connection, stamps a fresh request id and starts two single-shot timers, and setSchemepack
 * accepts only the answer carrying that id, stopping both timers and handing the package to the
 * view. Once the view reports the objects it drew, the frame asks the bound connection for their
 * states and commands. The queued answers are translated, state codes through schemeStateOf and
 * command lists through schemeViewCommands, before they reach the view. Picks coming back from the
 * view are parsed command strings routed to the Director. Every path that has nothing to draw ends
 * in doCover, whose label sits over the view in the same grid cell.
 */
#include "schemes/schemeframewidget.h"

#include "core/util/qdatetimeperiod.h"
#include "core/vocab/palette.h"
#include "devices/cmdmass.h"
#include "director/director.h"
#include "kernel/tvrkernel.h"
#include "schemes/schemecommands.h"
#include "schemes/schemepackviewdata.h"
#include "schemes/schemeviewwidget.h"
#include "uikit/widgethelpers.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QMessageBox>
#include <QMovie>
#include <QPointer>
#include <QSet>

#include <atomic>

// Pre-increments one process-wide atomic; since all frames share the sequence, an answer stamped
// for one frame's request never matches another frame's current uid.
int genid()
{
    static std::atomic<int> counter {0};
    return ++counter;
}

QString getArgByName(const QString& name)
{
    const QString prefix = QStringLiteral("--") + name + QLatin1Char(':');
    const QStringList arguments = QCoreApplication::arguments();
    // Index 0 is the program name, and the first matching argument wins, so "--html:dir/page.html"
    // asked for with "html" gives "dir/page.html".
    for (int i = 1; i < arguments.size(); ++i) {
        if (arguments.at(i).startsWith(prefix))
            return arguments.at(i).mid(prefix.size());
    }
    return QString();
}

SchemeStateType schemeStateOf(int state)
{
    switch (state) {
    case 2:
        return schemeStateArmed;
    case 3:
        return schemeStateDisarmed;
    case 7:
        return schemeStateAlarmed;
    case 9:
    case 27:
        return schemeStateTroubled;
    default:
        break;
    }
    // The explicit codes are matched first and the range is checked after, so 196 gives faulted
    // and any other code, such as 8, gives undefined.
    if (state >= 195 && state <= 199)
        return schemeStateFaulted;
    return schemeStateUndefined;
}

SchemeFrameWidget::SchemeFrameWidget(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("SchemeFrameWidget"));
    resize(400, 300);
    setWindowTitle(QStringLiteral("Form"));
    gridLayout = new QGridLayout(this);
    gridLayout->setObjectName(QStringLiteral("gridLayout"));
    gridLayout->setContentsMargins(0, 0, 0, 0);
    schemeview = new SchemeViewWidget(this);
    schemeview->setObjectName(QStringLiteral("widget_Schemeview"));
    gridLayout->addWidget(schemeview, 0, 0);

    movie = new QMovie(this);
    cover = new QLabel(this);
    cover->setAlignment(Qt::AlignCenter);
    cover->setProperty("ownbg", true);
    // The cover shares cell 0,0 with the view and is added later, so it lies above the view while
    // shown; doCover also raises it.
    gridLayout->addWidget(cover, 0, 0);

    coverTimer.setSingleShot(true);
    answerTimer.setSingleShot(true);
    connect(&coverTimer, &QTimer::timeout, this, &SchemeFrameWidget::onSchemeloadTimeout);
    connect(&answerTimer, &QTimer::timeout, this, &SchemeFrameWidget::onSchemepackTimeout);
    connect(schemeview, &SchemeViewWidget::loading, this, &SchemeFrameWidget::onSchemeviewLoad);
    connect(schemeview, &SchemeViewWidget::execCommand, this, &SchemeFrameWidget::onSchemeviewExec);
    connect(schemeview, &SchemeViewWidget::execCommandList, this, &SchemeFrameWidget::onSchemeviewExecList);
    connect(schemeview, &SchemeViewWidget::showScheme, this, &SchemeFrameWidget::onSchemepackShow);
    connect(schemeview, &SchemeViewWidget::getScheme, this, &SchemeFrameWidget::onSchemepackRequire);
    connect(schemeview, &SchemeViewWidget::doubleClick, this, &SchemeFrameWidget::doubleClick);

    using namespace velmor::tvra::color::palette;
    QMap<SchemeColorType, QColor> colors {
        {schemeColorInvalid, bg_gray2}, {schemeColorFault, bg_yellow3}, {schemeColorArm, bg_green},
        {schemeColorDisarm, bg_blue},   {schemeColorPartarm, bg_green}, {schemeColorTrouble, bg_red},
        {schemeColorAlarm, bg_red},
    };
    schemeview->setColors(colors);
    // Starts the frame unbound, with an empty text cover and a first request id.
    clear();
}

SchemeFrameWidget::~SchemeFrameWidget()
{
    // Removes both the direct request links into the bound connection and its queued answer links
    // to this frame.
    dropConnections();
}

// The Kernel connections, newest first.
void SchemeFrameWidget::dropConnections()
{
    for (int i = connections.size() - 1; i >= 0; --i)
        disconnect(connections.at(i));
    connections.clear();
}

bool SchemeFrameWidget::readOnly() const
{
    return schemeview->readOnly();
}

void SchemeFrameWidget::setReadOnly(bool newValue)
{
    if (newValue != readOnly())
        schemeview->setReadOnly(newValue);
}

void SchemeFrameWidget::zoomIn()
{
    schemeview->zoomIn();
}

void SchemeFrameWidget::zoomOut()
{
    schemeview->zoomOut();
}

void SchemeFrameWidget::zoomReal()
{
    schemeview->zoomReal();
}

// Clearing without the cover: the Kernel connections go, a new request id
// makes any answer still under way foreign, and neither timer may later
// cover the frame for a request that can no longer be answered.
void SchemeFrameWidget::dropBinding()
{
    dropConnections();
    bound.clear();
    uid = genid();
    coverTimer.stop();
    answerTimer.stop();
    schemeview->clear();
    // cleared is emitted before the ids are zeroed, so a receiver still reads the old Kernel and
    // plan ids through the getters.
    emit cleared();
    idtvrkernel = 0;
    idscheme = 0;
    movie->stop();
    movie->setFileName(QString());
}

void SchemeFrameWidget::setText(const QString& text)
{
    dropBinding();
    doCover(text, Mode::text);
}

void SchemeFrameWidget::clear()
{
    // Covers with an empty text; when the view engine has refused, doCover shows its unavailable
    // text instead.
    setText(QString());
}

void SchemeFrameWidget::bindTo(Tvrkernel* tvrkernel)
{
    // Adds links without removing earlier ones, so each caller drops them first. Requests go out
    // direct and run inside the emitting call, while answers come back queued to this frame's
    // thread.
    bound = tvrkernel;
    connections << connect(this, &SchemeFrameWidget::requireSchemepack, tvrkernel, &Tvrkernel::sendGetSchemepack,
                           Qt::DirectConnection)
                << connect(this, &SchemeFrameWidget::requireStates, tvrkernel, &Tvrkernel::requestStates,
                           Qt::DirectConnection)
                << connect(this, &SchemeFrameWidget::requireCommands, tvrkernel, &Tvrkernel::requestCommands,
                           Qt::DirectConnection)
                << connect(tvrkernel, &Tvrkernel::schemepack, this, &SchemeFrameWidget::setSchemepack,
                           Qt::QueuedConnection)
                << connect(tvrkernel, &Tvrkernel::schemeStates, this, &SchemeFrameWidget::setStates,
                           Qt::QueuedConnection)
                << connect(tvrkernel, &Tvrkernel::schemeCommands, this, &SchemeFrameWidget::setCommands,
                           Qt::QueuedConnection);
}

bool SchemeFrameWidget::setup(int id)
{
    bool ready = false;
    if (id == idtvrkernel) {
        // Same id: bound already, unless the Director has since put a new
        // connection object under it; then the frame follows the new one.
        Director::getInstance()->useTvrkernel(id, [this, &ready](const Tvrkernel* k) {
            auto* tvrkernel = const_cast<Tvrkernel*>(k);
            if (tvrkernel != bound.data()) {
                dropConnections();
                bindTo(tvrkernel);
            }
            ready = tvrkernel->isReady();
        });
        return ready;
    }
    // dropBinding zeroes idtvrkernel, so the new id is stored after it. If the callback does not
    // run, bound stays null and ready stays false, and setScheme covers the frame with its error.
    dropBinding();
    idtvrkernel = id;
    Director::getInstance()->useTvrkernel(id, [this, &ready](const Tvrkernel* k) {
        auto* tvrkernel = const_cast<Tvrkernel*>(k);
        bindTo(tvrkernel);
        ready = tvrkernel->isReady();
    });
    return ready;
}

void SchemeFrameWidget::setScheme(int newIdtvrkernel, int newIdscheme, bool clearFirst)
{
    // clear zeroes both ids, so setup binds afresh and the plan is requested again.
    if (clearFirst)
        clear();
    if (!setup(newIdtvrkernel)) {
        doCover(QStringLiteral("Не удалось запросить план"), Mode::error);
        return;
    }
    // A plan that was already answered is not requested again, and the timers are left as they
    // are.
    if (newIdscheme == idscheme)
        return;
    answerTimer.stop();
    coverTimer.stop();
    // Without links the request signal would reach no connection, and only the answer timeout
    // would end the wait.
    if (connections.isEmpty()) {
        doCover(QStringLiteral("Не удалось запросить план"), Mode::error);
        return;
    }
    // The page comes from "--html:"; a relative value is resolved against the working directory,
    // and an empty one goes to load unchanged.
    QString path = getArgByName(QStringLiteral("html"));
    if (!path.isEmpty() && QFileInfo(path).isRelative())
        path = QDir::current().absoluteFilePath(path);
    if (!schemeview->load(path)) {
        doCover(QStringLiteral("Не удалось загрузить модуль"), Mode::error);
        return;
    }
    // With the default delays, an answer within 600 ms never shows the animation, and no answer
    // within 6000 ms leaves the timeout error. The uid is renewed before the request so the answer
    // can be matched to it.
    answerTimer.start(answerDelay);
    uid = genid();
    emit requireSchemepack(uid, newIdscheme);
    coverTimer.start(coverDelay);
}

void SchemeFrameWidget::setSchemepack(int answerUid, int answerIdscheme, SharedTmpfile file, QString text)
{
    // An answer to an earlier request, or to one made before a clear, carries an old uid.
    if (answerUid != uid) {
        qDebug() << this << "setSchemepack" << QStringLiteral("uid=%1(%2)").arg(answerUid).arg(uid) << "skip";
        return;
    }
    // idscheme changes only here, from a matching answer, so setScheme's same-plan check compares
    // against the answered plan.
    idscheme = answerIdscheme;
    qDebug() << this << "setSchemepack" << QStringLiteral("uid=%1(%2)").arg(answerUid).arg(uid)
             << QStringLiteral("scheme#%1").arg(answerIdscheme) << (file ? file->fileName() : QString()) << text;
    answerTimer.stop();
    coverTimer.stop();
    // An answer without a file ends the request, with its text shown as a plain cover.
    if (!file) {
        doCover(text, Mode::text);
        return;
    }
    // The file may be shared with other receivers of the answer: read it
    // through a device of its own, from the start.
    QFile device(file->fileName());
    device.open(QIODevice::ReadOnly);
    schemeview->setViewData(answerIdscheme, new SchemepackViewData(&device));
    movie->stop();
    cover->hide();
}

// Queued calls a connection posted before the frame left it still arrive
// after the disconnection; such a list belongs to another plan (or another
// Kernel) and is dropped. Qt names no sender for a call whose connection is
// gone, so only a call from the bound connection itself is taken.
bool SchemeFrameWidget::fromBound() const
{
    return bound && sender() == bound.data();
}

void SchemeFrameWidget::setStates(SharedSchemeStaterecs custs)
{
    if (!fromBound())
        return;
    QMap<int, SchemeViewState> states;
    // Null records are skipped. When two records name one object the later state is kept, since
    // insert replaces. Code 27, for example, becomes troubled.
    for (const SharedSchemeStaterec& cust : custs) {
        if (!cust)
            continue;
        SchemeViewState state;
        state.kind = 1;
        state.state = schemeStateOf(cust->state);
        states.insert(cust->idobj, state);
    }
    schemeview->setViewStates(states);
}

// Taken only from the bound connection (see fromBound): its id is the
// frame's own.
void SchemeFrameWidget::setCommands(SharedSchemeCommandsrecs devices)
{
    if (!fromBound())
        return;
    QMap<SchemeCommandOwner, QList<SchemeViewCommand>> commands = schemeViewCommands(idtvrkernel, devices);
    schemeview->setViewCommands(commands);
}

namespace {

// The Director's command of a command that may run for a group.
Director::Actcmd schemeActcmdOf(int type)
{
    // Every type not named falls to SwitchOff, so callers pass only types that schemeGroupCommand
    // accepts.
    switch (type) {
    case SchemeCommandArm:
        return Director::Arm;
    case SchemeCommandDisarm:
        return Director::Disarm;
    case SchemeCommandSwitchOn:
        return Director::SwitchOn;
    default:
        return Director::SwitchOff;
    }
}

bool schemeGroupCommand(int type)
{
    // A range check, so it holds only while the enumerators from Arm to SwitchOff stay contiguous.
    return type >= SchemeCommandArm && type <= SchemeCommandSwitchOff;
}

} // namespace

void SchemeFrameWidget::onSchemeviewExec(QString payload)
{
    int kernelId = 0;
    int idcust = 0;
    int idobj = 0;
    int type = 0;
    // A payload that does not parse stops here with an error box, and nothing reaches the
    // Director.
    if (!cmdstrParse(payload, kernelId, idcust, idobj, type)) {
        qCritical() << "onSchemeviewExec parse-failed:" << payload;
        QMessageBox::critical(this, QString(), tr("Не удалось разобрать команду"), QMessageBox::Ok);
        return;
    }
    qDebug() << "onSchemeviewExec" << payload;
    Director* director = Director::getInstance();
    // Select, the group commands and the camera are routed; any other type, including one past the
    // table, gets a warning.
    if (type == SchemeCommandSelect) {
        director->setCurrent(kernelId, idcust, idobj);
    } else if (schemeGroupCommand(type)) {
        director->doActcmdTvrkernel(kernelId, idobj, idcust, schemeActcmdOf(type), QString(), 0, 0);
    } else if (type == SchemeCommandVideocam) {
        director->showObjVideocam(kernelId, idobj, false, QDateTimePeriod());
    } else {
        qCritical() << "onSchemeviewExec cmd-unsupported:" << type;
        QMessageBox::warning(this, QString(), tr("Команда (%1) не поддерживается").arg(type), QMessageBox::Ok);
    }
}

void SchemeFrameWidget::onSchemeviewExecList(QStringList payload)
{
    qDebug().noquote() << "onSchemeviewExecList" << QStringLiteral("(%1)").arg(payload.join(QStringLiteral(", ")));
    // Grouped by command type. The set drops a second identical item, so picking one device twice
    // sends once, and the map runs the groups in ascending type order.
    QMap<int, QSet<CurangeItem>> groups;
    int n = 0;
    for (const QString& one : qAsConst(payload)) {
        int kernelId = 0;
        int idcust = 0;
        int idobj = 0;
        int type = 0;
        if (!cmdstrParse(one, kernelId, idcust, idobj, type)) {
            qCritical().nospace() << "onSchemeviewExecList [" << n << "] parse-failed: " << one;
            QMessageBox::critical(this, QString(), tr("Не удалось разобрать команду"), QMessageBox::Ok);
            // One bad string empties every group, so the valid strings earlier in the list are not
            // sent either.
            groups.clear();
            break;
        }
        if (!schemeGroupCommand(type)) {
            qCritical().nospace() << "onSchemeviewExecList [" << n << "] cmd-unsupported: " << type;
            QMessageBox::warning(this, QString(), tr("Команда (%1) не поддерживается").arg(type), QMessageBox::Ok);
            groups.clear();
            break;
        }
        groups[type].insert(CurangeItem(kernelId, idcust, idobj, 0xFFFFFFFFu));
        ++n;
    }

    Director* director = Director::getInstance();
    for (auto group = groups.cbegin(); group != groups.cend(); ++group) {
        const Director::Actcmd actcmd = schemeActcmdOf(group.key());
        if (group.key() == SchemeCommandSwitchOn || group.key() == SchemeCommandSwitchOff) {
            // The Director's group command does not switch: each device
            // takes the single command's path, without the mass window.
            for (const CurangeItem& item : group.value())
                director->doActcmdTvrkernel(item.idtvrkernel, item.idobj, item.idcust, actcmd, QString(), 0, 0);
            continue;
        }
        // Without a window (an earlier one still open) the group is sent
        // all the same, without registration.
        const QPointer<CmdMass> mass = CmdMass::get(this);
        Director::ActcmdFilter rows;
        if (mass) {
            // The filter returns true for every row. While the window lives, it also registers the
            // row and shows the window; the QPointer is checked inside because the window may
            // close during the Director's run.
            rows = [mass](int cmd, int kernelId, int idcust, int state, int custnum, int zonenum, QString name) {
                if (mass) {
                    mass->add(cmd, kernelId, idcust, custnum, zonenum, name, state);
                    mass->show();
                }
                return true;
            };
        }
        director->doActcmd(actcmd, group.value(), rows);
        if (!mass)
            continue;
        // doActcmd has already run, so an empty window means no row passed through the filter. The
        // operator is told, and the pointer is checked again before closing since the window may
        // be gone after the modal box.
        if (mass->isEmpty()) {
            QMessageBox::information(this, mass->windowTitle(), tr("Нет устройств для выполнения команды"),
                                     QMessageBox::Ok);
            if (mass)
                mass->close();
        } else {
            mass->show();
        }
    }
}

void SchemeFrameWidget::onSchemeloadTimeout()
{
    // Reached only when no matching answer came within coverDelay.
    doCover(QStringLiteral(":/images/loading_32.gif"), Mode::animation);
}

void SchemeFrameWidget::onSchemeviewLoad()
{
    doCover(QStringLiteral(":/images/loading_32.gif"), Mode::animation);
}

void SchemeFrameWidget::onSchemepackTimeout()
{
    // Leaves uid unchanged, so an answer that arrives after the timeout is still taken and
    // replaces this error cover.
    doCover(QStringLiteral("Превышен интервал ожидания плана"), Mode::error);
}

// Keeps the bound Kernel; a request for the plan already set does nothing.
void SchemeFrameWidget::onSchemepackRequire(int id)
{
    setScheme(idtvrkernel, id, false);
}

void SchemeFrameWidget::onSchemepackShow(QList<int> objids)
{
    // Both go direct to the bound connection; their answers return queued through setStates and
    // setCommands, which keep only those that pass fromBound.
    emit requireStates(objids);
    emit requireCommands(objids);
}

void SchemeFrameWidget::doCover(const QString& text, Mode mode)
{
    // Every mode starts from an empty label with no movie, so content from one mode never lingers
    // under another.
    movie->stop();
    movie->setFileName(QString());
    cover->setMovie(nullptr);
    cover->clear();
    if (mode == Mode::animation) {
        cover->setProperty("styleclass", QStringLiteral("grayness"));
        // In animation mode the text is a resource path. An invalid movie leaves an empty label
        // that still covers the view. This mode also skips the engine-refusal check.
        movie->setFileName(text);
        if (movie->isValid()) {
            cover->setMovie(movie);
            movie->start();
        }
    } else if (!SchemeViewWidget::engineRefusal().isEmpty()) {
        // Whatever the frame was to show: no plan can be drawn, and the
        // operator learns why.
        cover->setProperty("styleclass", QStringLiteral("error_lt"));
        cover->setWordWrap(true);
        cover->setText(SchemeViewWidget::unavailableText());
    } else {
        cover->setProperty("styleclass", mode == Mode::error ? QStringLiteral("error_lt") : QStringLiteral("grayness"));
        cover->setText(text);
    }
    // Called after the style class and content are set, and before show and raise put the cover
    // above the view.
    velmor::utils::repolish(cover);
    cover->show();
    cover->raise();
}
