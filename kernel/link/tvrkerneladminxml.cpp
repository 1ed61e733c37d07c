// The code-36 XML events that carry administration lists: the technicians
// and service organisations of the technical journal, the clients connected
// to the Kernel and the state of its archiving and replication.

#include "core/util/utils.h"
#include "kernel/link/tvrkernellink.h"
#include "kernel/readers/xmlelementstack.h"

#include <QMetaMethod>
#include <QRegularExpression>
#include <QXmlStreamAttributes>

#include <memory>

using velmor::tvra::Sinode;
using velmor::tvra::Techman;
using velmor::utils::str2int;

namespace {

// Seconds since 1970-01-01 UTC; invalid unless the value is at least `least`.
QDateTime epochTime(const QStringRef& text, qint64 least)
{
    const qint64 seconds = text.toLongLong();
    return seconds >= least ? QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC) : QDateTime();
}

ReplGoal* newGoal(const QXmlStreamAttributes& attributes)
{
    auto* goal = new ReplGoal;
    goal->num = attributes.value(QLatin1String("Num")).toInt();
    goal->gid = attributes.value(QLatin1String("Gid")).toString();
    goal->name = attributes.value(QLatin1String("Name")).toString();
    goal->title = attributes.value(QLatin1String("Title")).toString();
    goal->isEnabled = attributes.value(QLatin1String("IsEnabled")) == QLatin1String("true");
    goal->isRunning = attributes.value(QLatin1String("IsRunning")) == QLatin1String("true");
    goal->nextStart = epochTime(attributes.value(QLatin1String("NextStart")), 1);
    goal->lastStart = epochTime(attributes.value(QLatin1String("LastStart")), 1);
    goal->lastState = attributes.value(QLatin1String("LastState")).toInt();
    return goal;
}

} // namespace

void Tvrkernel::Link::xmlTechmans(QXmlStreamReader& reader)
{
    // The four buffers are reused across the whole read. Starting a record resets only its own
    // buffer, so a Technik missing a field never keeps a value from the previous technician.
    SharedTechmans techmans;
    SharedSinodes orgservs;
    Techman man;
    Sinode org;
    // The first callback receives the name of the innermost open element and its text, the second
    // each element start, and the third each element end.
    XmlElementStack(reader).readToEnd(
        [&](const QString& top, const QString& text) {
            // "ID" and the name belong to whichever record was opened last;
            // each start resets its own record.
            if (top == QLatin1String("ID")) {
                // The technician id falls back to -1 through str2int, while the organisation id
                // uses toInt, which gives 0 for empty or non-numeric text.
                man.id = str2int(text, -1);
                org.id = text.toInt();
            } else if (top == QLatin1String("FIO") || top == QLatin1String("NAME")) {
                man.fio = text;
                org.name = text;
            } else if (top == QLatin1String("DepID")) {
                man.iddep = str2int(text, -1);
            } else if (top == QLatin1String("Dep")) {
                man.dep = text;
            } else if (top == QLatin1String("Phone")) {
                man.phone = text;
            }
        },
        [&](const QString& name) {
            if (name == QLatin1String("Technik")) {
                // The fresh technician gets -1 in id and iddep, so one sent without ID or DepID
                // reports -1.
                man = Techman();
                man.id = -1;
                man.iddep = -1;
            } else if (name == QLatin1String("SUPPORTFIRM")) {
                org = Sinode();
            }
        },
        [&](const QString& name) {
            // Each end appends a new shared copy of the buffer, so later resets do not touch
            // records already in the lists.
            if (name == QLatin1String("Technik"))
                techmans.append(SharedTechman::create(man));
            else if (name == QLatin1String("SUPPORTFIRM"))
                orgservs.append(SharedSinode::create(org));
        });
    // Both lists are emitted even when the element held no records.
    emit kernel->techjoMans(techmans);
    emit kernel->techjoOrgs(orgservs);
}

void Tvrkernel::Link::xmlListConnect(QXmlStreamReader& reader)
{
    // Nobody shows the list: the element is passed over, and the reading
    // loop goes on inside it.
    if (!kernel->isSignalConnected(QMetaMethod::fromSignal(&Tvrkernel::clientconns)))
        return;
    static const QRegularExpression ipForm(QStringLiteral("^([\\d\\.]+)\\:(\\d+)\\{(.+)\\}$"));
    SharedClientconns list;
    // Stays null until the first Connect starts, and again after each Connect is appended, so text
    // outside a Connect is ignored.
    std::unique_ptr<Clientconn> pending;
    XmlElementStack elements(reader);
    elements.readToEnd(
        [&](const QString& top, const QString& text) {
            // Fields are taken only while a Connect record is pending and outermost() reports
            // Connect.
            if (!pending || elements.outermost() != QLatin1String("Connect"))
                return;
            if (top == QLatin1String("Program")) {
                pending->program = text;
            } else if (top == QLatin1String("Ip")) {
                const QRegularExpressionMatch match = ipForm.match(text);
                if (match.hasMatch()) {
                    pending->ip = match.captured(1);
                    pending->port = match.captured(2).toInt();
                    pending->addrinfo = match.captured(3);
                } else {
                    // Text without the ip:port{info} shape, such as a bare host name, is kept
                    // whole in addrinfo, and ip and port stay as the new Clientconn left them.
                    pending->addrinfo = text;
                }
            } else if (top == QLatin1String("Handle")) {
                // toInt gives 0 for text beyond the int range, so "4294967295" leaves idhandle at
                // 0.
                pending->idhandle = text.toInt();
                // The Kernel's handles are unsigned: one above 2^63 keeps its
                // bits in the signed field instead of becoming 0.
                bool isSigned = false;
                pending->handle = text.toLongLong(&isSigned);
                // For example, "18446744073709551615" fails toLongLong, and toULongLong's value
                // cast to qint64 becomes -1.
                if (!isSigned)
                    pending->handle = qint64(text.toULongLong());
            } else if (top == QLatin1String("Operator")) {
                pending->oper = text;
            } else if (top == QLatin1String("Version")) {
                pending->version = text.trimmed();
            } else if (top == QLatin1String("ConnectTime")) {
                // Text not in this exact form gives an invalid QDateTime.
                pending->dtconnect = QDateTime::fromString(text, QStringLiteral("dd.MM.yyyy h:m:s"));
            }
        },
        [&](const QString& name) {
            if (name == QLatin1String("Connect")) {
                // A Connect whose end never came is dropped.
                pending = std::make_unique<Clientconn>();
            } else if (name == QLatin1String("Program") && pending
                       && elements.outermost() == QLatin1String("Connect")) {
                // Attributes are read at the Program start, the only point where the reader still
                // holds them. AppType is set only when present, otherwise the Clientconn default
                // stays.
                const QXmlStreamAttributes attributes = reader.attributes();
                if (attributes.hasAttribute(QLatin1String("AppType")))
                    pending->apptype = attributes.value(QLatin1String("AppType")).toInt();
            }
        },
        [&](const QString& name) {
            // release() hands the record to the shared pointer and leaves pending null until the
            // next Connect.
            if (name == QLatin1String("Connect") && pending)
                list.append(SharedClientconn(pending.release()));
        });
    emit kernel->clientconns(list);
}

void Tvrkernel::Link::xmlStatusRepl(QXmlStreamReader& reader)
{
    // The status attributes are taken before readToEnd moves the reader off this start element.
    const QXmlStreamAttributes attributes = reader.attributes();
    // A missing or non-numeric State gives status 0.
    const auto status = ReplStatus(attributes.value(QLatin1String("State")).toInt());
    const QString statusText = attributes.value(QLatin1String("Text")).toString();
    const QDateTime statusDt = epochTime(attributes.value(QLatin1String("Timestamp")), 1);
    // The full report is read only when someone receives it; otherwise the
    // reading loop goes on inside the element.
    if (kernel->isSignalConnected(QMetaMethod::fromSignal(&Tvrkernel::replinfo))) {
        SharedReplrecs repls;
        SharedReplmsgs msgs;
        // A replicator owns its goals from the moment they are read; one whose
        // end never comes is deleted with them.
        std::unique_ptr<Replrec> repl;
        std::unique_ptr<Replmsg> msg;
        XmlElementStack(reader).readToEnd(
            [&](const QString& top, const QString& text) {
                // A Msg's text is kept only while its record exists, that is, between the Msg
                // start and end.
                if (top == QLatin1String("Msg") && msg)
                    msg->text = text;
            },
            [&](const QString& name) {
                // A second Repl start before the first one's end replaces the unfinished
                // replicator.
                if (name == QLatin1String("Repl")) {
                    const QXmlStreamAttributes attrs = reader.attributes();
                    repl = std::make_unique<Replrec>();
                    repl->host = attrs.value(QLatin1String("Host")).toString();
                    repl->version = attrs.value(QLatin1String("Version")).toString();
                    repl->name = attrs.value(QLatin1String("Name")).toString();
                    repl->title = attrs.value(QLatin1String("Title")).toString();
                } else if (name == QLatin1String("Goal")) {
                    // Goal elements outside any open Repl are skipped.
                    if (repl)
                        repl->goals.append(newGoal(reader.attributes()));
                } else if (name == QLatin1String("Msg")) {
                    msg = std::make_unique<Replmsg>();
                    // A missing Level gives 0.
                    msg->level = reader.attributes().value(QLatin1String("Level")).toInt();
                }
            },
            [&](const QString& name) {
                if (name == QLatin1String("Msg") && msg)
                    msgs.append(SharedReplmsg(msg.release()));
                else if (name == QLatin1String("Repl") && repl)
                    repls.append(SharedReplrec(repl.release()));
            });
        emit kernel->replinfo(status, statusText, statusDt, repls, msgs);
    }
    // The status is stored and announced on every event, whether or not the full report was read.
    kernel->setReplStatus(status, statusDt);
    emit kernel->replstatus(status, statusDt);
}
