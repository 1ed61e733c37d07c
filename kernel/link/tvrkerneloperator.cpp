// The link's handlers of the Kernel messages about the operator: the stored
// interface profile, the daily password, password checks against the password
// rules and generated passwords. Passwords reach the log only as "***".

#include "core/util/xml.h"
#include "kernel/link/tvrkernellink.h"
#include "kernel/records/pwdrule.h"
#include "kernel/transport/qlinxmsg.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

#include <algorithm>
#include <atomic>

using velmor::tvra::PwdRule;
using velmor::tvra::QLinxMsg;

namespace {

// The "maxlen" the Kernel is answered with after each profile.
constexpr int profileMaxlen = 50;

// An answer ends the wait of its request only while that request is still
// the latest one sent: an older answer leaves a newer request waiting.
void answered(std::atomic<uint>& awaited, uint uid)
{
    awaited.compare_exchange_strong(uid, 0);
}

// A fragment of a rule's text that gets marks.
struct Frag
{
    int start = 0;
    int end = 0;
    int flags = 0; // bit 0: the wanted status, bit 1: has a message
};

// The fewest bytes of a rule record (title, text, status, fragment count)
// and of a fragment (start, end, status, message).
constexpr int ruleBytes = 16;
constexpr int fragBytes = 16;

// One rule record; fragments of the wanted status get the first style,
// fragments with a message the second. The placeholders %1 and %2 are
// always present at the text's front so that the receiver can fill both.
// A fragment that does not lie inside the text gets no marks.
SharedPwdRule readRule(QLinxMsg* msg, int wanted)
{
    auto rule = SharedPwdRule::create();
    rule->title = msg->getString(-1, QStringLiteral("title"));
    QString text = msg->getString(-1, QStringLiteral("text"));
    const int status = msg->getInt(0, QStringLiteral("status"));
    const int count = msg->fitCount(msg->getInt(0, QStringLiteral("count")), fragBytes);
    QList<Frag> frags;
    QStringList messages;
    for (int i = 0; i < count && msg->left() > 0; ++i) {
        Frag frag;
        frag.start = msg->getInt(0, QStringLiteral("start"));
        frag.end = msg->getInt(0, QStringLiteral("end"));
        const int fragStatus = msg->getInt(0, QStringLiteral("status"));
        const QString message = msg->getString(-1, QStringLiteral("message"));
        if (fragStatus == wanted)
            frag.flags |= 1;
        if (!message.isEmpty()) {
            messages << message;
            frag.flags |= 2;
        }
        if (frag.flags != 0 && frag.start >= 0 && frag.start <= frag.end && frag.end <= text.size())
            frags << frag;
    }
    // Later fragments first, so that inserting marks keeps the earlier positions.
    std::stable_sort(frags.begin(), frags.end(), [](const Frag& a, const Frag& b) { return a.start > b.start; });
    for (const Frag& frag : qAsConst(frags)) {
        QString open;
        QString close;
        if (frag.flags & 1) {
            open += QStringLiteral("<span style='%1'>");
            close += QStringLiteral("</span>");
        }
        if (frag.flags & 2) {
            open += QStringLiteral("<span style='%2'>");
            close += QStringLiteral("</span>");
        }
        text.insert(frag.end, close);
        text.insert(frag.start, open);
        rule->flags |= frag.flags;
    }
    if (status == wanted) {
        text = QStringLiteral("<span style='%1'>") + text + QStringLiteral("</span>");
        rule->flags |= 1;
    }
    text.prepend(QStringLiteral("<span style='%1'></span>"));
    text.prepend(QStringLiteral("<span style='%2'></span>"));
    rule->text = text;
    rule->text2 = messages.join(QStringLiteral("\n\n"));
    rule->status = PwdRule::Status(status);
    return rule;
}

} // namespace

bool Tvrkernel::Link::dispatchOperator(QLinxMsg* msg)
{
    switch (msg->code()) {
    case 49:
        handleProfile(msg);
        return true;
    case 56:
        handleDailyPassword(msg);
        return true;
    case 81:
        handleCheckPwd(msg);
        return true;
    case 82:
        handleGenPwd(msg);
        return true;
    default:
        return false;
    }
}

void Tvrkernel::Link::handleProfile(QLinxMsg* msg)
{
    const QString text = msg->asString(true);
    // A profile too large to be real is not read, nor acknowledged.
    if (msg->flags() & QLinxMsg::Oversized)
        return;
    emit kernel->profile(velmor::tvra::xml::getNode(text, QStringLiteral("PROPERTIES")));
    QLinxMsg reply(22);
    reply.putInt(profileMaxlen, QStringLiteral("maxlen"));
    send(&reply);
}

void Tvrkernel::Link::handleDailyPassword(QLinxMsg* msg)
{
    msg->getInt(0, QString());
    QTime time(0, 0);
    msg->getTime(0, &time, QStringLiteral("time"));
    const QString password = msg->getString(msg->left(), QLinxMsg::secret(QStringLiteral("password")));
    kernel->setDailyPassword(this, password, QDateTime(kernel->clockNow().date(), time));
}

void Tvrkernel::Link::handleCheckPwd(QLinxMsg* msg)
{
    // An answer passed over by the transport names no check: the latest one
    // sent fails if it still waits, its one rule saying why (the dialog shows
    // the rule list only when it holds a rule).
    if (refusedOverBound(msg, "password check")) {
        const uint awaited = awaitedCheckpwd.exchange(0);
        if (awaited == 0)
            return;
        auto reason = SharedPwdRule::create();
        reason->title = QStringLiteral("!");
        reason->text = tr("Проверка пароля не получена: данных больше, чем может принять рабочее место");
        emit kernel->checkPwd(awaited, false, SharedPwdRule(), SharedPwdRules{reason});
        return;
    }
    const uint uid = msg->getUint(0, QStringLiteral("uid"));
    if (msg->left() <= 0)
        return;
    const bool verified = msg->getInt(0, QStringLiteral("verified")) == 1;
    const SharedPwdRule errmsg = readRule(msg, 2);
    const int count = msg->fitCount(msg->getInt(0, QStringLiteral("count")), ruleBytes);
    SharedPwdRules rules;
    for (int i = 0; i < count && msg->left() > 0; ++i)
        rules << readRule(msg, 1);
    answered(awaitedCheckpwd, uid);
    emit kernel->checkPwd(uid, verified, errmsg, rules);
}

void Tvrkernel::Link::handleGenPwd(QLinxMsg* msg)
{
    // As for a check: the latest generation asked for fails if it still waits.
    if (refusedOverBound(msg, "generated password")) {
        const uint awaited = awaitedGenpwd.exchange(0);
        if (awaited != 0)
            emit kernel->genPwdFailed(
                awaited, tr("Пароль не сгенерирован: данных больше, чем может принять рабочее место"));
        return;
    }
    const uint uid = msg->getUint(0, QStringLiteral("uid"));
    const QString value = msg->getString(-1, QLinxMsg::secret(QStringLiteral("value")));
    answered(awaitedGenpwd, uid);
    emit kernel->genPwd(uid, value);
}
