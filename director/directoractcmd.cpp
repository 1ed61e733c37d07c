// The operator's commands on one card or object of a Kernel connection:
// arming, disarming, polling, alarm actions and drops, comments, long-term
// arming, test mode, outputs, serial numbers and device requests.
//
// Everything the command needs is read under the map's read lock first,
// together with the operator's rights; the lock is released before any
// question runs (the receiver opens modal windows whose event loop may run a
// queued reinit), and every request goes out through sendIfSame, which finds
// the connection again and sends only to the same object.

#include "director/director.h"
#include "director/cmdtexts.h"

#include "core/app/appenv.h"
#include "core/vocab/alarmspec.h"
#include "core/vocab/custstate.h"
#include "core/vocab/domaintexts.h"
#include "core/vocab/eventcode.h"
#include "core/vocab/objmodel.h"

#include <QDebug>
#include <QFile>
#include <QMetaEnum>
#include <QRandomGenerator>
#include <QTextStream>

#include <memory>

namespace obj = velmor::tvra::obj;
using velmor::tvra::Objrec;

namespace {

// The card id the reaction requests take for "no card".
constexpr int noCust = -12345;

constexpr int stateArmed = 2;
constexpr int stateDisarmed = 3;
constexpr int stateAlarm = 7;

// Looks up the enum key of actcmd through Qt's meta-enum for the log lines. A value without a key
// gives a null QString, which prints as nothing.
QString actcmdName(Director::Actcmd actcmd)
{
    const char* key = QMetaEnum::fromType<Director::Actcmd>().valueToKey(actcmd);
    return key ? QString::fromLatin1(key) : QString();
}

// The right that allows a command; null for a command no right names.
const char* rightOf(Director::Actcmd actcmd)
{
    // Commands that share one right fall through to a single return. For example, Arm, ArmControl,
    // ArmAll and ArmAlarmed are all checked against the arming right, and each Mpo variant uses
    // the same right as its card variant.
    switch (actcmd) {
    case Director::Arm:
    case Director::ArmControl:
    case Director::ArmAll:
    case Director::ArmAlarmed: return "action_Current_Arm";
    case Director::Disarm:
    case Director::DisarmAll:
    case Director::DisarmAlarmed: return "action_Current_Disarm";
    case Director::State: return "action_Current_State";
    case Director::Testts: return "action_Current_Testts";
    case Director::Armts: return "action_Current_Armts";
    case Director::Armbye: return "action_Current_Armbye";
    case Director::Testarm: return "action_Current_Testarm";
    case Director::Droptk:
    case Director::DroptkMpo: return "action_Current_Droptk";
    case Director::ReportOVD:
    case Director::ReportOVDMpo: return "action_Current_ReportOVD";
    case Director::ReportPH:
    case Director::ReportPHMpo: return "action_Current_ReportPH";
    case Director::InspectResult:
    case Director::InspectResultMpo: return "action_Current_InspectResult";
    case Director::AlarmReason:
    case Director::AlarmReasonMpo: return "action_Current_AlarmReason";
    case Director::GuardDecision:
    case Director::GuardDecisionMpo: return "action_Current_GuardDecision";
    case Director::Autopsy:
    case Director::AutopsyMpo: return "action_Current_Autopsy";
    case Director::CallGZ:
    case Director::CallGZMpo: return "action_Current_CallGZ";
    case Director::ArriveGZ:
    case Director::ArriveGZMpo: return "action_Current_ArriveGZ";
    case Director::CancelGZ:
    case Director::CancelGZMpo: return "action_Current_CancelCallGZ";
    case Director::CallReag:
    case Director::CallReagMpo: return "action_Current_CallReag";
    case Director::CancelReag:
    case Director::CancelReagMpo: return "action_Current_CancelReag";
    case Director::PatrolMark: return "action_Current_PatrolMark";
    case Director::MovAlarm2Long: return "action_Current_Alarm2Long";
    case Director::MovAlarm2LongTemp: return "action_Current_Alarm2LongTemp";
    case Director::MovTrouble2Alarm: return "action_Current_Trouble2Alarm";
    case Director::AddHistoryComment: return "action_Current_AddHistoryComment";
    case Director::UpdCustComment:
    case Director::ClrCustComment: return "action_Current_SetCustComment";
    case Director::LongarmOn: return "action_Current_SetLongarmOn";
    case Director::LongarmOff: return "action_Current_SetLongarmOff";
    case Director::ModeTestOn: return "action_Current_SetModeTestOn";
    case Director::ModeTestOff: return "action_Current_SetModeTestOff";
    case Director::SwitchOn: return "action_Current_SwitchOn";
    case Director::SwitchOnOff: return "action_Current_SwitchOnOff";
    case Director::SwitchOffOn: return "action_Current_SwitchOffOn";
    case Director::SwitchOff: return "action_Current_SwitchOff";
    case Director::SwitchState: return "action_Current_SwitchState";
    case Director::GetSerialNum: return "action_Current_GetSerialNum";
    case Director::DropSerialNum: return "action_Current_DropSerialNum";
    case Director::RegPPKModule: return "action_Current_RegPPCModule";
    case Director::GPRSOn: return "action_Current_GPRSOn";
    case Director::GPRSOff: return "action_Current_GPRSOff";
    case Director::GetLocation: return "action_Current_GetLocation";
    case Director::ShowVideocam: return "action_Current_ShowVideocam";
    // Any command without a case here, such as AlarmreactComment and DropGzCust, gets null.
    // doActcmdTvrkernel then skips both the rights check and the card or object range check for
    // it.
    default: return nullptr;
    }
}

// An alarm action: its code and whether it goes as a reaction request
// (16641) rather than as an alarm action (1119).
struct AlarmAction
{
    // Passed as the action code of sendAlarmAction, or cast to short for sendAlarmreactAction.
    int code = 0;
    // Makes the sender lambda use sendAlarmreactAction instead of sendAlarmAction.
    bool react = false;
};

// Fills action and returns true for the alarm-action commands. The result becomes
// Cmdctx::hasSender, which routes the command down the alarm-action path instead of the
// card-command switch. For other commands action is left untouched and false is returned.
bool alarmActionOf(Director::Actcmd actcmd, AlarmAction& action)
{
    switch (actcmd) {
    case Director::ReportOVD:
    case Director::ReportOVDMpo: action = {751, false}; return true;
    case Director::ReportPH:
    case Director::ReportPHMpo: action = {752, false}; return true;
    case Director::InspectResult:
    case Director::InspectResultMpo: action = {754, false}; return true;
    case Director::AlarmReason:
    case Director::AlarmReasonMpo: action = {755, false}; return true;
    case Director::GuardDecision:
    case Director::GuardDecisionMpo: action = {756, false}; return true;
    case Director::Autopsy:
    case Director::AutopsyMpo: action = {757, false}; return true;
    case Director::CallGZ:
    case Director::CallGZMpo: action = {780, true}; return true;
    case Director::ArriveGZ:
    case Director::ArriveGZMpo: action = {783, true}; return true;
    case Director::CancelGZ:
    case Director::CancelGZMpo: action = {2016, true}; return true;
    case Director::CallReag:
    case Director::CallReagMpo: action = {1000, true}; return true;
    case Director::CancelReag:
    case Director::CancelReagMpo: action = {1009, true}; return true;
    case Director::AlarmreactComment: action = {1011, true}; return true;
    default: return false;
    }
}

// What one command knows once the map lock is released.
struct Cmdctx
{
    // The connection id used to find the connection again in sendIfSame.
    int id = -1;
    // Captured under the lock; sendIfSame compares it with the map entry, so a replaced connection
    // gets nothing.
    QPointer<Tvrkernel> tvrkernel;
    QString tvrkernelName;
    int idobj = -1;
    int idcust = -1;
    // Only idalarm decides the Droptk and move commands. effAlarm is what alarm actions and the
    // State flow bind to.
    uint idalarm = 0;       // of the selection
    uint effAlarm = 0;      // the override, else the selection's
    QString pswrd;
    int idrootobj = -1;
    int idrootcust = -1;
    bool isRT = false;
    bool isUktA = false;
    bool suspended = false;
    Director::Actcmd actcmd = Director::Testts;
    QString text;
    int value = 0;

    // The alarm action, when the command is one.
    bool hasSender = false;
    AlarmAction action;
    // category and kind make up the alarm number category*256+kind that sendAlarmAction receives.
    int category = 0;
    int kind = 0;
    // When non-empty, the operator is asked this before the alarm action is sent, because no
    // matching alarm exists yet.
    QString bindQuestion;

    // The card.
    bool custKnown = false;
    int state = 0;
    int extstate = 0;
    QString display;
    // When set, arming proposes the card's own code word even for a disarmed card.
    bool staticPswrd = false;
    // Set by the card mode or by the RT flag. It makes arming and disarming open the keyholder
    // choice.
    bool xoDialog = false;
    QString rootLabel;
    // Taken from bit 4096 of the root object's extflags. It makes disarming an armed card ask for
    // confirmation first.
    bool rootAsksDisarm = false;
    int objtype = -1;
    int objsubtype = -1;
    bool testMode = false;
    bool longarm = false;
    // The object's own isRT walk over its parents. Together with xoDialog it decides whether
    // disarm sends code 202 directly.
    bool radioPath = false;
    // Whether the card has an alarm in categories 1, 2 and 8. categoryChecks and Testarm refuse on
    // these.
    bool inPot1 = false;
    bool inPot2 = false;
    bool inPot8 = false;
    bool singlePassDay = false;
    bool warnPaused = false;
    // Read only when singlePassDay is on, because only then can arming propose it.
    QString dailyPswrd;

    // The object without a card.
    bool objKnown = false;
    QString objLabel;
    // The category of the selected alarm for an object without a card; -1 when no alarm is
    // selected. A value of 11 lets the command proceed even if the object is not cached.
    int alarmPot = -1;
    QString mpoTitle;
    // Set for a movable object with no category-11 alarm, so the operator is asked before the
    // alarm action creates one.
    bool mpoAsk = false;

    // The card's alarm for the state flow.
    bool stateAlarmKnown = false;
    int stateAlarmPot = -1;
    int stateAlarmKind = 0;
    int stateAlarmType = 0;
    QString stateAlarmTitle;
    QString stateAlarmTitleSrc;
};

// Builds the two lines shown under a card dialog: the card number and the connection name. Both
// were copied under the lock, so no cache is touched here.
QStringList cardAppendix(const Cmdctx& c)
{
    return {Director::tr("Карточка: %1").arg(c.display), Director::tr("Пульт: %1").arg(c.tvrkernelName)};
}

} // namespace

// Looks the id up again under the read lock and calls send only if the map still holds the very
// object captured earlier. A removed or replaced connection is logged and false is returned, so a
// dialog answered after a reinit cannot reach another connection.
bool Director::sendIfSame(int idtvrkernel, const QPointer<Tvrkernel>& tvrkernel,
                          const std::function<bool(Tvrkernel*)>& send)
{
    QReadLocker locker(&tvrkernelsLock);
    Tvrkernel* k = tvrkernels.value(idtvrkernel);
    if (!k || k != tvrkernel.data()) {
        qInfo().noquote() << "[D$actcmd] dropped" << QStringLiteral("tvrkernel#%1").arg(idtvrkernel)
                          << "connection replaced";
        return false;
    }
    // The read lock stays held while send runs, so the connection stays in the map for the whole
    // request.
    return send(k);
}

// Routes a command for the current selection. An active cugrdweb selection goes to
// doActcmdTvrgrdweb. Otherwise the current card, its alarm, code word, root and flags go to the
// full doActcmdTvrkernel.
void Director::doActcmd(Director::Actcmd actcmd, QString text, int value, unsigned int idalarm)
{
    if (cugrdweb.isActive()) {
        doActcmdTvrgrdweb(cugrdweb.idtvrgrdweb, cugrdweb.idkernel, cugrdweb.twid.idExec, cugrdweb.twid.idAlarm,
                          actcmd, text, value, idalarm);
        return;
    }
    doActcmdTvrkernel(current.idtvrkernel, current.idobj, current.idcust, current.idalarm, current.pswrd,
                      curroot.idobj, curroot.idcust, current.isRT, current.isUktA, current.suspended, actcmd, text,
                      value, idalarm);
}

// Serves callers that know only connection, object and card. It derives the root ids and the RT
// and UktA flags from the object cache, then calls the full overload with no selected alarm, no
// code word and suspended false.
void Director::doActcmdTvrkernel(int idtvrkernel, int idobj, int idcust, Director::Actcmd actcmd, QString text,
                                 int value, unsigned int idalarm)
{
    int rootId = -1, rootCust = -1;
    bool isRT = false, isUktA = false;
    {
        QReadLocker locker(&tvrkernelsLock);
        const Tvrkernel* k = tvrkernelAt(idtvrkernel);
        // A missing or not-ready connection drops the command silently here; the full overload is
        // not reached.
        if (!k || !k->isReady())
            return;
        const Objcache& objcache = k->objcache;
        // When getRootInfo fails, both root ids fall back to -1. The range check then ignores the
        // root card, and root commands go to card -1.
        if (!objcache.getRootInfo(idobj, &rootId, &rootCust, nullptr, nullptr)) {
            rootId = -1;
            rootCust = -1;
        }
        if (const SharedObjrec object = objcache.get(idobj)) {
            // getParentByTypeSubtype returns shared records. Each one is kept in held so that the
            // raw pointer handed back to isRT stays alive until the walk ends.
            QList<SharedObjrec> held;
            isRT = obj::isRT(object.data(), [&objcache, &held](int id, std::function<bool(int, int)> pred) {
                held.append(objcache.getParentByTypeSubtype(id, pred));
                return held.last().data();
            });
            isUktA = obj::isUktA(object->type, object->subtype);
        }
    }
    // With idalarm 0, alarm actions are bound from the cache below. With an empty code word,
    // arming proposes a static, daily or random one.
    doActcmdTvrkernel(idtvrkernel, idobj, idcust, 0, QString(), rootId, rootCust, isRT, isUktA, false, actcmd, text,
                      value, idalarm);
}

// Works in two phases. Under the read lock it checks readiness and rights and copies every needed
// fact into a shared Cmdctx. After the lock is released it reports, asks and sends. Every dialog
// callback captures the same Cmdctx, so an answer given later still acts on the values read here.
void Director::doActcmdTvrkernel(int idtvrkernel, int idobj, int idcust, unsigned int idalarm, QString pswrd,
                                 int idrootobj, int idrootcust, bool isRT, bool isUktA, bool suspended,
                                 Director::Actcmd actcmd, QString text, int value, unsigned int idalarmArg)
{
    // Formats name#id for the log, or a null string for a negative id, so absent items leave the
    // line empty.
    const auto idItem = [](const char* name, int id) {
        return id < 0 ? QString() : QStringLiteral("%1#%2").arg(QLatin1String(name)).arg(id);
    };
    // The code word itself never reaches the log.
    qInfo().noquote() << "[D$actcmd]" << actcmdName(actcmd) << idItem("tvrkernel", idtvrkernel)
                      << idItem("cust", idcust) << idItem("obj", idobj)
                      << (idalarm ? QStringLiteral("alarm#%1/%2").arg(idalarm).arg(idalarmArg) : QString())
                      << idItem("root", idrootobj) << (isRT ? QStringLiteral("RT") : QString())
                      << (suspended ? QStringLiteral("paused") : QString())
                      << (pswrd.isEmpty() ? QString() : QStringLiteral("pswrd:set"))
                      << QStringLiteral("arg(i:%1 s:\"%2\")").arg(value).arg(text);

    // Kept in a shared_ptr because the question, operact and choosexo callbacks may run after this
    // call returns.
    auto c = std::make_shared<Cmdctx>();
    c->id = idtvrkernel;
    c->idobj = idobj;
    c->idcust = idcust;
    c->idalarm = idalarm;
    // A non-zero idalarmArg overrides the selection. For example, idalarm 40 with idalarmArg 0
    // gives 40, and with idalarmArg 55 gives 55. A result of 0 lets the binding below search the
    // cache.
    c->effAlarm = idalarmArg ? idalarmArg : idalarm;
    c->pswrd = pswrd;
    c->idrootobj = idrootobj;
    c->idrootcust = idrootcust;
    c->isRT = isRT;
    c->isUktA = isUktA;
    c->suspended = suspended;
    c->actcmd = actcmd;
    c->text = text;
    c->value = value;
    c->hasSender = alarmActionOf(actcmd, c->action);

    // What to tell the operator once the lock is released.
    QString message;
    // At most one of message and refusedTitle ends up non-null. message is set for an inactive
    // connection or a missing card or object; refusedTitle is set for a failed right or range
    // check.
    QString refusedTitle;
    {
        QReadLocker locker(&tvrkernelsLock);
        Tvrkernel* k = tvrkernels.value(idtvrkernel);
        // An unknown connection id ends the command without a message to the operator.
        if (!k)
            return;
        c->tvrkernel = k;
        c->tvrkernelName = k->name;
        if (!k->isReady()) {
            message = tr("Пульт \"%1\" не активен!").arg(k->name);
        } else {
            // AlarmreactComment on a Kernel alarm (the reaction's comment)
            // and DropGzCust name no right: they are sent without a check of
            // ours, the Kernel is their check.
            const char* right = rightOf(actcmd);
            // A card the cache does not know has no range to check: the
            // operator is told it is not found, below.
            const bool custUnknown = idcust >= 0 && !k->custcache.get(idcust);
            // A command with a right needs that right first. It then needs the card in the
            // operator's range, its own or its root card's; for an object without a card, the
            // object must be in range. For example, card 7 out of range with root card 3 in range
            // passes.
            if (right) {
                bool allowed = k->rights.hasAction(QLatin1String(right));
                if (allowed && idcust >= 0 && !custUnknown)
                    allowed = k->allowCust(idcust) || (idrootcust >= 0 && k->allowCust(idrootcust));
                else if (allowed && idcust < 0 && idobj >= 0)
                    allowed = k->allowObj(idobj);
                // The refusal names the right's title, which is turned into the operator's message
                // after the lock is released.
                if (!allowed)
                    refusedTitle = Tvrkernel::actionTitle(QLatin1String(right));
                // A test mode without an end (no positive duration) needs
                // its own right, whoever calls: the dialog is not the guard.
                if (allowed && actcmd == ModeTestOn && value <= 0 && !k->rights.allowSetModeTestOn_Always())
                    refusedTitle = Tvrkernel::actionTitle(QStringLiteral("action_Current_SetModeTestOn_Always"));
            }
        }
        // Cache data is read only when nothing is to be reported yet, so a refusal or an inactive
        // connection touches no card data.
        if (message.isNull() && refusedTitle.isNull()) {
            const Objcache& objcache = k->objcache;
            const Alarmcache& alarmcache = k->alarmcache;
            if (idcust >= 0) {
                // use runs the lambda on the cached card and returns whether it was found. The
                // values are copied out so that nothing after the lock reads the cache.
                c->custKnown = k->custcache.use(idcust, [&](velmor::tvra::Custrec* cust) {
                    c->state = cust->state;
                    c->extstate = cust->extstate;
                    c->display = velmor::tvra::toCustzonenum(cust->custnum, cust->zonenum);
                    c->staticPswrd = velmor::tvra::cust::isUseStaticPswrd(cust->mode);
                    c->xoDialog = velmor::tvra::cust::isUseXoDialog(cust->mode) || isRT;
                });
                if (c->custKnown) {
                    if (const SharedObjrec root = objcache.get(idrootobj)) {
                        c->rootLabel = root->label.text();
                        c->rootAsksDisarm = (root->extflags & 4096) != 0;
                    }
                    // The type and subtype of the selected object pick the State flow wording and
                    // go along with cmdwait.
                    const QPair<int, int> ts = objcache.getTypeSubtype(idobj);
                    c->objtype = ts.first;
                    c->objsubtype = ts.second;
                    c->testMode = objcache.hasTestMode(idobj);
                    c->longarm = k->hasLongarm(idcust);
                    // A non-zero alarm id in a category means the card sits there. For example, an
                    // alarm in category 2 sets inPot2, and Armbye is then refused.
                    c->inPot1 = alarmcache.getIdAlarm(1, idcust) != 0;
                    c->inPot2 = alarmcache.getIdAlarm(2, idcust) != 0;
                    c->inPot8 = alarmcache.getIdAlarm(8, idcust) != 0;
                    c->singlePassDay = k->params.is(Params::Key::SinglePassDay);
                    c->warnPaused = k->params.is(Params::Key::ShowWarnPausedArm);
                    if (c->singlePassDay)
                        c->dailyPswrd = k->dailyPassword();
                    if (const SharedObjrec object = objcache.get(idobj)) {
                        QList<SharedObjrec> held;
                        c->radioPath
                            = object->isRT([&objcache, &held](int id, std::function<bool(int, int)> pred) {
                                  held.append(objcache.getParentByTypeSubtype(id, pred));
                                  return held.last().data();
                              });
                    }
                    // An alarm action with no alarm chosen is bound to the card's alarm from the
                    // cache. category and kind give the alarm number the Kernel gets. bindQuestion
                    // is set in each case where no alarm was found.
                    if (c->hasSender && c->effAlarm == 0) {
                        // Binding the action to the card's alarm.
                        const auto firstOf = [&](std::initializer_list<int> pots, int& found) {
                            for (int pot : pots) {
                                if (const uint id = alarmcache.getIdAlarm(pot, idcust)) {
                                    found = pot;
                                    return id;
                                }
                            }
                            return 0u;
                        };
                        int pot = 0;
                        // A card in alarm and in test mode binds to its category-10 alarm, or else
                        // asks, with category 10 and kind 21.
                        if (c->state == stateAlarm && c->testMode) {
                            if (const uint id = alarmcache.getIdAlarm(10, idcust)) {
                                c->effAlarm = id;
                            } else {
                                c->category = 10;
                                c->kind = 21;
                                c->bindQuestion
                                    = tr("Выбранной карточки НЕТ в стакане \"Проверка\"! Если выбрать \"Да\", "
                                         "карточка будет добавлена в тревоги. Продолжить?");
                            }
                        } else if (c->state == stateAlarm) {
                            // For a card in alarm, the category of the alarm found becomes the
                            // category and kind stays 0. For example, alarms only in categories 3
                            // and 4 pick the category-3 one, giving number 768.
                            if (const uint id = firstOf({2, 3, 4}, pot)) {
                                c->effAlarm = id;
                                c->category = pot;
                            } else {
                                c->category = 2;
                                c->kind = 32;
                                c->bindQuestion = tr("Выбранной карточки НЕТ в тревогах/авариях! Если выбрать "
                                                     "\"Да\", карточка будет добавлена в соответсвующий стакан. "
                                                     "Продолжить?");
                            }
                        } else {
                            const QString notInAlarms = tr("Выбранной карточки НЕТ в тревогах! Если выбрать \"Да\", "
                                                           "карточка будет добавлена в тревоги. Продолжить?");
                            // For a card not in alarm, an alarm found in 2, 3 or 4 is used, but
                            // category 2 and kind 16 are set whichever category it came from.
                            if (const uint id = firstOf({2, 3, 4}, pot)) {
                                c->effAlarm = id;
                                c->category = 2;
                                c->kind = 16;
                            } else if (c->testMode) {
                                c->category = 10;
                                c->kind = 21;
                                if (const uint id = alarmcache.getIdAlarm(10, idcust))
                                    c->effAlarm = id;
                                else
                                    c->bindQuestion = notInAlarms;
                            } else {
                                c->category = 2;
                                c->kind = 16;
                                c->bindQuestion = notInAlarms;
                            }
                        }
                    }
                    // ArriveGZ replaces any alarm bound above with the one the reaction list holds
                    // for the group in value, this card and object.
                    if (c->hasSender && actcmd == ArriveGZ)
                        c->effAlarm = k->alarmreacts.getIdAlarm(value, idcust, idobj);
                    if (actcmd == State && c->effAlarm != 0) {
                        // The State flow needs the bound alarm's category, the low byte of fact
                        // and the alarm type. They are read here while the lock is held.
                        c->stateAlarmKnown = alarmcache.use(c->effAlarm, [&](velmor::tvra::Alarmrec* alarm) {
                            c->stateAlarmPot = alarm->idpot;
                            // Keeps the low byte of fact; for example, a fact of 0x0208 gives kind
                            // 8.
                            c->stateAlarmKind = alarm->fact & 0xff;
                            c->stateAlarmType = velmor::tvra::alarm::spec::typeOf(alarm->fact);
                            c->stateAlarmTitle = alarmTitle(alarm);
                            c->stateAlarmTitleSrc = c->stateAlarmTitle;
                            // The source title carries the alarm's details in parentheses when
                            // there are any; the plain title is used in the power-key and kind-1
                            // wordings.
                            if (!alarm->details.isEmpty())
                                c->stateAlarmTitleSrc += QStringLiteral(" (%1)").arg(alarm->details);
                        });
                    }
                } else {
                    // A card id was given but the card cache does not hold it.
                    message = tr("Не найдена активная карточка");
                }
            } else if (idobj >= 0) {
                // An object without a card takes noCust as its card id. The reaction requests and
                // sendAlarmAction receive that value.
                c->idcust = noCust;
                if (const SharedObjrec object = objcache.get(idobj)) {
                    c->objKnown = true;
                    c->objLabel = object->label.text();
                    c->objtype = object->type;
                    c->objsubtype = object->subtype;
                    // Binding happens only when no alarm was selected or passed. The object's
                    // alarm is looked for in category 11; a movable object without one is asked
                    // about before the alarm is created.
                    if (idalarm == 0 && c->hasSender && c->effAlarm == 0) {
                        if (const uint id = alarmcache.getIdAlarmByIdObj(11, idobj)) {
                            c->effAlarm = id;
                        } else if (obj::isMovable(object->type, object->subtype)) {
                            c->mpoAsk = true;
                            const QString callsign = object->gpscall.text();
                            const QString ident = object->gpsinfo.text();
                            // The title prefers the call sign, then the identifier, and otherwise
                            // is an empty but non-null string.
                            if (!callsign.isEmpty())
                                c->mpoTitle = tr("Позывной: \"%1\"").arg(callsign);
                            else if (!ident.isEmpty())
                                c->mpoTitle = tr("Идентификатор: %1").arg(ident);
                            else
                                c->mpoTitle = QString("");
                        }
                    }
                }
                // The category of the selected alarm decides the category-11 path below, even for
                // an object missing from the cache.
                if (idalarm != 0)
                    c->alarmPot = alarmcache.getIdPot(idalarm);
                // ArriveGZ takes the reaction list's alarm for the group in value and this object,
                // with noCust as the card.
                if (actcmd == ArriveGZ && c->hasSender)
                    c->effAlarm = k->alarmreacts.getIdAlarm(value, noCust, idobj);
            } else {
                // Neither a card nor an object was given.
                message = tr("Не выбрана активная карточка!");
            }
        }
    }
    // The map lock is released: messages and questions may run event loops.
    if (!refusedTitle.isNull()) {
        qInfo().noquote() << "[D$actcmd] refused" << actcmdName(actcmd) << idItem("tvrkernel", idtvrkernel);
        // refusalText wraps the title of the right that failed or was missing.
        emit errormsg(0, refusalText(refusedTitle));
        return;
    }
    if (!message.isNull()) {
        emit errormsg(0, message);
        return;
    }

    // Every request in this call goes through here, including those fired from dialog callbacks.
    // Each one is therefore checked against the connection captured under the lock.
    const auto send = [this, c](const std::function<bool(Tvrkernel*)>& fn) {
        return sendIfSame(c->id, c->tvrkernel, fn);
    };
    // The prepared alarm action; sends only when go is true.
    const auto sender = [c, send](bool go) {
        if (!go)
            return;
        // For example, category 2 with kind 16 gives 528, and category 10 with kind 21 gives 2581.
        const int number = c->category * 256 + c->kind;
        if (c->action.react) {
            // ArriveGZ is sent with an empty text; the other reaction requests carry the command's
            // text.
            const bool arrive = c->actcmd == ArriveGZ;
            send([&](Tvrkernel* k) {
                return k->sendAlarmreactAction(short(c->action.code), c->idcust, c->idobj, c->value, c->effAlarm,
                                               arrive ? QString("") : c->text);
            });
        } else {
            send([&](Tvrkernel* k) {
                return k->sendAlarmAction(c->idcust, c->action.code, c->text, c->idobj, c->effAlarm, number, -1);
            });
        }
    };

    // This path is taken whenever no card was given; c->idcust is then noCust.
    if (c->idcust == noCust || idcust < 0) {
        // Without a card.
        if (idalarm != 0 && c->alarmPot == 11) {
            if (c->hasSender) {
                sender(true);
            } else if (actcmd == DroptkMpo) {
                send([&](Tvrkernel* k) { return k->sendAlarmMPODrop(idobj, QString("")); });
                unCurrent();
            }
            return;
        }
        // An object missing from the cache gets nothing beyond the category-11 case above.
        if (!c->objKnown)
            return;
        // A selected alarm in another category takes alarm actions or an operator drop; other
        // commands stop here.
        if (idalarm != 0) {
            if (c->hasSender) {
                sender(true);
            } else if (actcmd == Droptk) {
                // Only choice 1 of the dialog drops the alarm. It is sent with card -1, since the
                // object has no card.
                emit operact(
                    [c, send](int choice) {
                        if (choice == 1)
                            send([&](Tvrkernel* k) { return k->sendAlarmDrop(c->idalarm, -1); });
                    },
                    tr("Сброс тревоги оператором"),
                    {tr("Объект: %1").arg(c->objLabel), tr("Пульт: %1").arg(c->tvrkernelName)}, QString(), QString(),
                    QString());
            }
            return;
        }
        // Card commands do not apply to an object without a card.
        if (!c->hasSender)
            return;
        // A movable object with no alarm is asked first; a yes lets sender create the MPO alarm
        // with effAlarm 0.
        if (c->mpoAsk && c->effAlarm == 0) {
            emit question(c->mpoTitle,
                          tr("Выбранного объекта НЕТ в тревогах! Если выбрать \"Да\", устройство будет добавлена в "
                             "стакан тревог МПО. Продолжить?"),
                          sender);
            return;
        }
        sender(true);
        return;
    }

    // A card alarm action is sent at once, or after the binding question when no matching alarm
    // was found.
    if (c->hasSender) {
        if (c->bindQuestion.isEmpty())
            sender(true);
        else
            emit question(tr("Карточка №%1").arg(c->display), c->bindQuestion, sender);
        return;
    }

    // Card commands. sendWait sends command X for a card and announces the
    // awaited result.
    const auto sendWait = [this, c, send](int code, int idcustArg, int idxo, const QString& codeWord, uint zone,
                                          int flag, bool wait) {
        const bool sent
            = send([&](Tvrkernel* k) { return k->sendCustcmd(code, idcustArg, idxo, codeWord, zone, flag); });
        if (sent && wait)
            emit cmdwait(c->id, idcustArg, c->display, code, c->objtype, c->objsubtype);
        return sent;
    };
    // Sends to the selected card with no keyholder, code word or zone. wait defaults to true.
    const auto cmd = [c, sendWait](int code, bool wait = true) {
        sendWait(code, c->idcust, -1, QString(""), 0, 0, wait);
    };
    // Root commands go to the root card; with no root, idrootcust is -1.
    const auto rootCmd = [c, sendWait](int code) { sendWait(code, c->idrootcust, -1, QString(""), 0, 0, true); };
    // The checks of arming from the alarm categories; false when refused.
    const auto categoryChecks = [this, c]() {
        if (c->inPot2) {
            emit errormsg(0, tr("Карточка находится в стакане тревог.\nМожно брать и снимать с охраны..."));
            return false;
        }
        if (c->inPot1) {
            emit errormsg(0, tr("Карточка находится в стакане сработок.\nМожно брать и снимать с охраны..."));
            return false;
        }
        return true;
    };
    // Runs the arming flow in order. It warns about a suspended contract when that parameter is
    // on, asks when the card is already armed, and then sends either the plain command or a
    // keyholder choice with a proposed code word.
    const auto arming = [this, c, sendWait](int code) {
        const auto go = [this, c, sendWait, code](int choice) {
            if (choice != 1)
                return;
            if (!c->xoDialog) {
                sendWait(code, c->idcust, -1, QString(""), 0, 0, true);
                return;
            }
            QString proposed;
            // Proposal order is: the static code word (or the current one, unless the card is
            // disarmed), then the daily password, then a random word. For example, a disarmed,
            // non-static card with singlePassDay off gets a random word.
            if (c->staticPswrd || (!c->pswrd.isEmpty() && c->state != stateDisarmed))
                proposed = c->pswrd.isNull() ? QString("") : c->pswrd;
            else if (c->singlePassDay)
                proposed = c->dailyPswrd;
            else
                proposed = getRandomPswrd();
            // The code word the operator entered, not the proposed one, is sent along with the
            // chosen keyholder.
            emit choosexo([c, sendWait, code](int idxo, QString,
                                              QString entered) { sendWait(code, c->idcust, idxo, entered, 0, 0, true); },
                          proposed);
        };
        // An already armed card needs choice 1 to arm again; any other state goes on as if
        // confirmed.
        const auto armedCheck = [this, c, go]() {
            if (c->state == stateArmed)
                emit operact(go, tr("Взять уже взятую"), cardAppendix(*c), QString(), QString(), QString());
            else
                go(1);
        };
        // The suspension warning comes before the armed check, so a suspended, armed card is asked
        // twice.
        if (c->suspended && c->warnPaused) {
            emit operact(
                [armedCheck](int choice) {
                    if (choice == 1)
                        armedCheck();
                },
                tr("Договор на охрану по данной карточке приостановлен!\nВы действительно хотите принять объект под "
                   "охрану?"),
                cardAppendix(*c), QString(), QString(), QString());
            return;
        }
        armedCheck();
    };
    // Runs the disarming flow in order. It asks about and clears long-term arming first. A card
    // with neither radio path nor keyholder dialog gets code 202 directly; others may confirm and
    // then choose a keyholder.
    const auto disarming = [this, c, send, sendWait]() {
        const auto keyholder = [this, c, sendWait]() {
            // Offers the card's current code word as the proposal.
            emit choosexo([c, sendWait](int idxo, QString,
                                        QString entered) { sendWait(202, c->idcust, idxo, entered, 0, 0, true); },
                          c->pswrd);
        };
        const auto afterLongarm = [this, c, sendWait, keyholder]() {
            if (!c->radioPath && !c->xoDialog) {
                sendWait(202, c->idcust, -1, QString(""), 0, 0, true);
                return;
            }
            // The extra confirmation applies only when the root asks for it and the card is armed.
            if (c->rootAsksDisarm && c->state == stateArmed) {
                emit question(tr("Внимание! Снятие с охраны карточки №%1").arg(c->display),
                              tr("Объект с карточкой №%1 находится под охраной.\nВы действительно желаете снять "
                                 "объект с охраны?")
                                  .arg(c->display),
                              [keyholder](bool yes) {
                                  if (yes)
                                      keyholder();
                              });
                return;
            }
            keyholder();
        };
        // The long-term flag is cleared by its own request before the rest of the disarm flow
        // runs.
        if (c->longarm) {
            emit question(tr("Внимание!"),
                          tr("По объекту установлен признак долговременной охраны!\nВы действительно хотите снять "
                             "объект с охраны?"),
                          [c, send, afterLongarm](bool yes) {
                              if (!yes)
                                  return;
                              send([&](Tvrkernel* k) { return k->sendSetLongarm(c->idcust, false); });
                              afterLongarm();
                          });
            return;
        }
        afterLongarm();
    };
    // Polls with code 204 unless the bound alarm is known and sits in category 2, 4 or 10. In that
    // case the operator decides: choice 1 processes the alarm with code 188 (no cmdwait), and
    // choice 2 polls.
    const auto stateFlow = [this, c, cmd, sendWait]() {
        if (c->effAlarm == 0 || !c->stateAlarmKnown) {
            cmd(204);
            return;
        }
        const int pot = c->stateAlarmPot;
        if (pot != 2 && pot != 4 && pot != 10) {
            cmd(204);
            return;
        }
        // Builds the dialog callback; flag is passed with code 188 together with the alarm id in
        // the zone argument.
        const auto process = [c, sendWait](int flag) {
            return [c, sendWait, flag](int choice) {
                if (choice == 1)
                    sendWait(188, c->idcust, -1, QString(""), c->effAlarm, flag, false);
                else if (choice == 2)
                    sendWait(204, c->idcust, -1, QString(""), 0, 0, true);
            };
        };
        const int kind = c->stateAlarmKind;
        // A kind-8 alarm from an object of type 157, subtype 708 uses the keyholder wording and
        // offers no poll choice.
        if (kind == 8 && c->objtype == 157 && c->objsubtype == 708) {
            emit operact(process(0), tr("Обработать тревогу?"),
                         {tr("<big>Обработка присланной ХО тревоги \"%1\" по карточке №%2</big>")
                              .arg(c->stateAlarmTitleSrc, c->display)},
                         QString(), QString(), QString());
        } else if (obj::isModuleUktA_PowerKey(c->objtype, c->objsubtype)) {
            // For the power-key module, only extstate 93 opens the dialog; any other extstate
            // sends nothing.
            if (c->extstate == 93)
                emit operact(process(0), tr("Обработать тревогу \"%1\"?").arg(c->stateAlarmTitle),
                             {QStringLiteral("<big>Обработка тревоги после закрытия корпуса модуля \"%1\" по "
                                             "карточке №%2</big>")
                                  .arg(c->rootLabel, c->display)},
                             QString(), QString(), QString());
        } else if (kind == 1) {
            // A kind-1 alarm is processed with flag 2, and the second choice polls the card.
            emit operact(process(2), tr("Обработать тревогу \"%1\"?").arg(c->stateAlarmTitle),
                         {tr("<big>Карточка №%1 уже в состоянии \"Охраняется\"").arg(c->display)}, QString(),
                         tr("Опросить карточку?"), QString());
        } else if (kind == 8 && c->stateAlarmType == 32) {
            emit operact(process(0), tr("Обработать тревогу?"),
                         {QStringLiteral("<big>%1</big>")
                              .arg(tr("Обработка присланной тревоги \"%1\" по карточке №%2")
                                       .arg(c->stateAlarmTitleSrc, c->display))},
                         QString(), QString(), QString());
        } else if (kind == 8) {
            emit operact(process(0), tr("Обработать тревогу?"),
                         {QStringLiteral("<big>%1</big>")
                              .arg(tr("Обработка присланной ХО тревоги \"%1\" по карточке №%2")
                                       .arg(c->stateAlarmTitleSrc, c->display))},
                         QString(), tr("Опросить карточку?"), QString());
        } else {
            cmd(204);
        }
    };

    // Card commands; each send goes to the selected card unless it names the root card or root
    // object.
    switch (actcmd) {
    case Testts:
        // A card in alarm gets alarm action 755 with the check text, then code 9. Otherwise code
        // 52 is sent without cmdwait.
        if (c->state == stateAlarm) {
            send([&](Tvrkernel* k) {
                return k->sendAlarmAction(c->idcust, 755, tr("Проверка ТС"), -1, uint(-1), 0, -1);
            });
            cmd(9);
        } else {
            cmd(52, false);
        }
        break;
    case Arm: arming(200); break;
    case Disarm: disarming(); break;
    case State: stateFlow(); break;
    case Armts: cmd(9); break;
    case Armbye:
        if (categoryChecks())
            arming(3);
        break;
    case Testarm:
        // A UktA card gets code 196 directly, with no category or arming checks.
        if (c->isUktA) {
            cmd(196);
        } else if (c->inPot8 && QList<int>{12, 16, 19, 60}.contains(c->extstate)) {
            emit errormsg(0, tr("Карточка находится в стакане проверенных.\nСостояние карточки не позволяет "
                                "выполнение Вашей команды.\nМожно брать и снимать с охраны..."));
        } else if (categoryChecks()) {
            arming(196);
        }
        break;
    case Droptk:
        // Only choice 1 drops the selected alarm for this card.
        emit operact(
            [c, send](int choice) {
                if (choice == 1)
                    send([&](Tvrkernel* k) { return k->sendAlarmDrop(c->idalarm, c->idcust); });
            },
            tr("Сброс тревоги оператором"), cardAppendix(*c), QString(), QString(), QString());
        break;
    case PatrolMark:
        send([&](Tvrkernel* k) { return k->sendPatrolMark(c->idcust, uint(-1), -1, QString("")); });
        break;
    case DropGzCust:
        // No right names the release of a group from a card: sent unchecked,
        // the Kernel decides.
        send([&](Tvrkernel* k) { return k->sendDropGzCust(c->value, c->idcust); });
        break;
    case MovAlarm2Long:
    case MovAlarm2LongTemp:
    case MovTrouble2Alarm:
        // For example, MovAlarm2LongTemp moves from category 2 to 4 with mode 1, and
        // MovTrouble2Alarm moves from 1 to 2 with mode 0. Without a selected alarm nothing is
        // sent.
        if (c->idalarm != 0) {
            const int from = actcmd == MovTrouble2Alarm ? 1 : 2;
            const int to = actcmd == MovTrouble2Alarm ? 2 : 4;
            const int mode = actcmd == MovAlarm2LongTemp ? 1 : 0;
            send([&](Tvrkernel* k) { return k->sendAlarmMove(c->idcust, from, to, mode, int(c->idalarm)); });
        }
        break;
    case AddHistoryComment:
        send([&](Tvrkernel* k) { return k->sendHistoryComment(c->idcust, c->text); });
        break;
    case UpdCustComment:
    case ClrCustComment:
        send([&](Tvrkernel* k) {
            // Clearing sends an empty comment.
            QString comment = actcmd == UpdCustComment ? c->text : QString("");
            return k->sendCustComment(c->idcust, comment);
        });
        break;
    case LongarmOn:
    case LongarmOff:
        send([&](Tvrkernel* k) { return k->sendSetLongarm(c->idcust, actcmd == LongarmOn); });
        break;
    case ModeTestOn:
        // Test mode is set on the root object with the command's text and duration.
        send([&](Tvrkernel* k) { return k->sendSetModeTestOn(c->idrootobj, c->text, c->value); });
        break;
    case ModeTestOff: send([&](Tvrkernel* k) { return k->sendSetModeTestOff(c->idrootobj); }); break;
    case ArmControl: arming(195); break;
    case SwitchOn: cmd(45); break;
    case SwitchOnOff: cmd(58); break;
    case SwitchOffOn: cmd(67); break;
    case SwitchOff: cmd(46); break;
    case SwitchState: cmd(59); break;
    case GetSerialNum: rootCmd(14); break;
    case DropSerialNum:
        emit question(tr("Внимание!"),
                      tr("Вы действительно хотите сбросить серийный номер для карточки №%1?").arg(c->display),
                      [rootCmd](bool yes) {
                          if (yes)
                              rootCmd(16);
                      });
        break;
    case RegPPKModule: rootCmd(50); break;
    case GPRSOn:
    case GPRSOff: {
        // The event text for code 794 or 792 goes with object command 119 or 120 to the root
        // object.
        const bool on = actcmd == GPRSOn;
        const QString info = velmor::tvra::event::code::toString(on ? 794 : 792, false);
        send([&](Tvrkernel* k) {
            return k->sendObjcmd011(c->idrootobj, QString::number(on ? 119 : 120), info, false);
        });
        break;
    }
    case GetLocation: cmd(183); break;
    // Opens the object's cameras on this connection, bypassing sendIfSame.
    case ShowVideocam: showObjVideocam(c->id, c->idobj, false, QDateTimePeriod()); break;
    // Commands the switch does not list, including the Mpo variants reaching a card and ArmAll,
    // are reported as unsupported.
    default: emit errormsg(0, tr("Команда не поддерживается")); break;
    }
}

// Picks a random word from password.txt in the data folder, reading one word per line. When the
// file is missing, unreadable or empty, the built-in list is used and written to that file.
QString getRandomPswrd()
{
    static const char* const builtin[] = {
        "ЛУНА",  "ЗВЕЗДА", "РЕКА",  "ГОРА",   "ЛЕС",   "ПОЛЕ",  "МОРЕ",  "ВЕТЕР", "ДОЖДЬ", "СНЕГ",  "ОБЛАКО", "РАДУГА",
        "ЗАРЯ",  "ВОЛНА",  "КЕДР",  "БЕРЕЗА", "ДУБ",   "ЛИПА",  "КЛЕН",  "СОСНА", "ЕЛЬ",   "ИВА",   "РОЗА",   "ЛИЛИЯ",
        "МАК",   "ПИОН", "ОРЕЛ", "СОКОЛ",  "ВОРОН", "ГРАЧ",  "ЛИСА",  "ВОЛК",  "БАРС", "ЗАЯЦ", "ЛОСЬ",  "РЫСЬ",
        "БОБР",  "ЕНОТ",   "КИТ",   "ТЮЛЕНЬ", "ОКУНЬ", "ЩУКА", "САД",   "ДОМ",   "МОСТ",  "ПАРУС",
    };
    const QString path = velmor::tvra::datafolder(QString(), true) + QStringLiteral("/password.txt");
    QStringList words;
    {
        QFile file(path);
        // A file that cannot be opened leaves words empty, which selects the built-in list.
        if (file.open(QIODevice::ReadOnly | QIODevice::Text)) {
            QTextStream in(&file);
            in.setCodec("UTF-8");
            while (!in.atEnd())
                words << in.readLine();
        }
    }
    if (words.isEmpty()) {
        for (const char* word : builtin)
            words << QString::fromUtf8(word);
        QFile file(path);
        const bool existed = file.exists();
        // Truncate replaces whatever the file held, since an empty or unreadable file led here.
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) {
            // Shared with the operators' group only; an existing file's mode
            // stays as it is.
            if (!existed)
                file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                                    | QFileDevice::WriteGroup);
            QTextStream out(&file);
            out.setCodec("UTF-8");
            for (const QString& word : qAsConst(words))
                out << word << '\n';
        }
    }
    // bounded(n) yields 0 to n-1. words holds at least the built-in entries here, so the index is
    // in range.
    return words.at(int(QRandomGenerator::system()->bounded(quint32(words.size()))));
}
