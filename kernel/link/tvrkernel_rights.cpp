// The operator's rights (messages 35 and 40) and the requests that bring in
// the initial data after them.

#include "kernel/link/tvrkernellink.h"

#include "core/util/cachelock.h"
#include "kernel/transport/qlinxmsg.h"

#include <QXmlStreamReader>

#include <exception>

using velmor::tvra::QLinxMsg;

namespace {

// The sums that tell whether a rights message changed a set.
struct RightsSums
{
    unsigned communits = 0;
    unsigned custdiaps = 0;
    unsigned skdreaders = 0;
    unsigned actions = 0;

    explicit RightsSums(const Rights& rights)
        : communits(rights._unsafe_crcCommunits())
        , custdiaps(rights._unsafe_crcCustdiaps())
        , skdreaders(rights._unsafe_crcSkdreaders())
        , actions(rights._unsafe_crcActions())
    {
    }
};

// The version of the loading protocol that message 16640 asks for.
constexpr char loadingVersion = 2;

} // namespace

void Tvrkernel::Link::handleRights(QLinxMsg* msg)
{
    const QString text = msg->asString(true);
    // Rights too large to be real are not read: those held stay. A login
    // waiting for them fails, and the operator may try again. A login waits
    // in Login and LoginFail, and in Registering once the link sent the
    // login again by itself after a reconnection; before that nothing in
    // Registering waits, and the stored login stays for it.
    if (refusedOverBound(msg, "rights")) {
        const State state = kernel->state();
        if (state == Login || state == LoginFail || (state == Registering && loginSent.load())) {
            setAuthenticated(false);
            kernel->setState(LoginFail, true);
            emit kernel->errMsg(
                tr("Права оператора не получены: данных больше, чем может принять рабочее место"));
        }
        return;
    }
    QXmlStreamReader reader(text);
    QString username = kernel->operatorName();
    int userid = kernel->operatorId();
    bool operatorSeen = false;

    Rights& rights = kernel->rights;
    rights.lockWrite();
    const RightsSums before(rights);
    rights._unsafe_clear();
    try {
        QStringList stack;
        QString action;
        while (!reader.atEnd() && !reader.hasError()) {
            switch (reader.readNext()) {
            case QXmlStreamReader::StartElement: {
                const QStringRef name = reader.name();
                const QString top = stack.isEmpty() ? QString() : stack.last();
                if (top == QLatin1String("RANGES") || top == QLatin1String("SOME_DEVICES")
                    || top == QLatin1String("READERS")) {
                    if (name != QLatin1String("ID")) {
                        reader.skipCurrentElement();
                        break;
                    }
                    bool ok = false;
                    const int id = reader.readElementText().toInt(&ok);
                    if (!ok)
                        break;
                    if (top == QLatin1String("RANGES"))
                        rights._unsafe_putCustdiap(id);
                    else if (top == QLatin1String("SOME_DEVICES"))
                        rights._unsafe_putCommunit(id);
                    else
                        rights._unsafe_putSkdreader(id);
                } else if (top == QLatin1String("ActionList1")) {
                    action = name.toString();
                } else {
                    stack.append(name.toString());
                }
                break;
            }
            case QXmlStreamReader::EndElement:
                if (stack.isEmpty())
                    break;
                if (reader.name() == stack.last())
                    stack.removeLast();
                else if (stack.last() == QLatin1String("ActionList1"))
                    action.clear();
                break;
            case QXmlStreamReader::Characters: {
                if (stack.isEmpty())
                    break;
                const QString& top = stack.last();
                if (top == QLatin1String("USERNAME")) {
                    username = reader.text().toString();
                    operatorSeen = true;
                } else if (top == QLatin1String("USERID")) {
                    userid = reader.text().toInt();
                    operatorSeen = true;
                } else if (top == QLatin1String("TEC_CODES4SHORTHST")) {
                    kernel->historyConfig.setShortHistoryEventCodes(reader.text());
                }
                // Only the exact text "1" grants an action.
                if (!action.isEmpty() && reader.text() == QLatin1String("1"))
                    rights._unsafe_putAction(action);
                break;
            }
            default:
                break;
            }
        }
    } catch (const std::exception&) {
        // The rights read so far stay; the message is handled as if it ended here.
    }
    const RightsSums after(rights);
    rights.unlock();

    if (operatorSeen)
        kernel->setOperator(username, userid);
    if (after.skdreaders != before.skdreaders)
        emit kernel->skdreadersChanged();
    if (after.actions != before.actions)
        emit kernel->actChanged();
    if (after.custdiaps != before.custdiaps)
        emit kernel->custdiapsChanged();
    if (after.communits != before.communits)
        emit kernel->communitsChanged();

    setAuthenticated(true);
    if (kernel->state() == Online)
        return;
    kernel->setState(Loading);
    sendLoadingRequests();
}

void Tvrkernel::Link::sendLoadingRequests()
{
    QLinxMsg snapshot(1352);
    send(&snapshot);

    setInitialEvtape(true);
    QLinxMsg evtape(7);
    send(&evtape);

    QLinxMsg version(16640);
    version.putByte(loadingVersion, QStringLiteral("ver"));
    send(&version);

    QLinxMsg strdata(1622);
    send(&strdata);

    if (kernel->terminalCount() > 0) {
        QLinxMsg terminal(1114);
        send(&terminal);
    }

    getReplinfo();
    kernel->newSession();
}
