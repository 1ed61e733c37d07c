/*
 * Checks that each kernel record type can cross a queued connection, connected by signature
 * strings, from a worker thread to the test thread and arrive intact. Emitter lives on the worker
 * thread and has one carry signal overload per type; Receiver, on the test thread, has a matching
 * take slot that stores an identity string for what it got. sendersByName maps each type name to a
 * lambda that builds a fresh value, emits it and returns its identity. The data function makes one
 * row per map key; the test connects by signature, runs the sender on the worker, then waits until
 * the received identity equals the sent one.
 */
#include "core/records/alarmreact.h"
#include "core/records/objrec.h"
#include "core/records/tzrec.h"
#include "core/records/xoinfo.h"
#include "core/util/sharedtmpfile.h"
#include "kernel/records/alarmrec.h"
#include "kernel/records/clientconn.h"
#include "kernel/records/custcomplexdata.h"
#include "kernel/records/eventrec.h"
#include "kernel/records/hwstatusrec.h"
#include "kernel/records/objcmd.h"
#include "kernel/records/pwdrule.h"
#include "kernel/records/recordtypes.h"
#include "kernel/records/replmsg.h"
#include "kernel/records/replrec.h"
#include "kernel/records/replstatus.h"
#include "kernel/records/schemepackrec.h"
#include "kernel/records/searchrec.h"
#include "kernel/records/techman.h"
#include "kernel/records/techmark.h"
#include "kernel/records/techreq.h"
#include "kernel/records/testmodecomplexdata.h"
#include "kernel/records/uktkeys.h"

#include <QThread>
#include <QtTest>

#include <functional>

namespace {

// What arrived, told by the addresses of the records (a queued signal must
// deliver the very records that were sent) or by the values themselves.
template <typename T>
QString identity(const QSharedPointer<T>& p)
{
    // The hex address of the pointed-to object, so two pointers to the same object match while a
    // deep copy of the record would not.
    return QString::number(quintptr(p.data()), 16);
}

// Joined in list order, so a list that arrives reordered or with other elements does not match; an
// empty list gives an empty string, which the test rejects, hence twoOf.
template <typename T>
QString identity(const QList<QSharedPointer<T>>& list)
{
    QStringList parts;
    for (const auto& p : list)
        parts.append(identity(p));
    return parts.join(',');
}

// Two fresh records in a list.
template <typename Shared>
QList<Shared> twoOf()
{
    // Two separate allocations give two distinct addresses, so the list identity reads like "a,b"
    // and checks both elements and their order.
    QList<Shared> list;
    list.append(Shared::create());
    list.append(Shared::create());
    return list;
}

// Plain values are compared by content, not address; QPairUintInt(7u, -3) gives "7/-3".
QString identity(const QPairUintInt& key)
{
    return QStringLiteral("%1/%2").arg(key.first).arg(key.second);
}

// Set iteration order is not defined and may differ between the sent set and the received copy, so
// the parts are sorted; {{1u, 2}, {3u, 4}} gives "1/2,3/4" either way.
QString identity(const QSet<QPairUintInt>& keys)
{
    QStringList parts;
    for (const QPairUintInt& key : keys)
        parts.append(identity(key));
    parts.sort();
    return parts.join(',');
}

// The enumerator as an integer; ReplStatus(3) gives "3".
QString identity(ReplStatus status)
{
    return QString::number(int(status));
}

} // namespace

class Emitter : public QObject
{
    Q_OBJECT

signals:
    // Each overload's parameter type must be spelled exactly as its key in sendersByName, because
    // the test builds the signature string from that key and connect matches it by text.
    void carry(SharedAlarmrec value);
    void carry(SharedAlarmreact value);
    void carry(QPairUintInt value);
    void carry(QSet<QPairUintInt> value);
    void carry(SharedEventrec value);
    void carry(SharedEventrecs value);
    void carry(SharedXoinfo value);
    void carry(SharedXoinfos value);
    void carry(SharedTmpfile value);
    void carry(SharedSearchrec value);
    void carry(SharedSearchrecs value);
    void carry(SharedClientconns value);
    void carry(SharedReplrec value);
    void carry(SharedReplrecs value);
    void carry(SharedReplmsg value);
    void carry(SharedReplmsgs value);
    void carry(ReplStatus value);
    void carry(SharedUktKeys value);
    void carry(SharedSchemepackrec value);
    void carry(SharedSchemepackrecs value);
    void carry(SharedObjcmd value);
    void carry(SharedObjcmds value);
    void carry(SharedCustComplexdata value);
    void carry(SharedCustComplexdatas value);
    void carry(SharedTestmodeComplexdata value);
    void carry(SharedTestmodeComplexdatas value);
    void carry(SharedTechreq value);
    void carry(SharedTechreqs value);
    void carry(SharedTechmark value);
    void carry(SharedTechmarks value);
    void carry(SharedTechman value);
    void carry(SharedTechmans value);
    void carry(SharedTzrec value);
    void carry(SharedPwdRule value);
    void carry(SharedPwdRules value);
    void carry(SharedHwstatusrec value);
    void carry(SharedHwstatusrecs value);
    void carry(SharedObjrec value);
    void carry(SharedObjrecs value);
    void carry(SharedDinode value);
};

class Receiver : public QObject
{
    Q_OBJECT

public:
    // Empty until a take slot runs on the receiver's thread; the test waits for it to equal the
    // sender's identity.
    QString got;

public slots:
    // Each slot overload mirrors a carry overload with the same parameter type, so the name-built
    // "take(T)" signature finds it.
    void take(SharedAlarmrec value) { got = identity(value); }
    void take(SharedAlarmreact value) { got = identity(value); }
    void take(QPairUintInt value) { got = identity(value); }
    void take(QSet<QPairUintInt> value) { got = identity(value); }
    void take(SharedEventrec value) { got = identity(value); }
    void take(SharedEventrecs value) { got = identity(value); }
    void take(SharedXoinfo value) { got = identity(value); }
    void take(SharedXoinfos value) { got = identity(value); }
    void take(SharedTmpfile value) { got = identity(value); }
    void take(SharedSearchrec value) { got = identity(value); }
    void take(SharedSearchrecs value) { got = identity(value); }
    void take(SharedClientconns value) { got = identity(value); }
    void take(SharedReplrec value) { got = identity(value); }
    void take(SharedReplrecs value) { got = identity(value); }
    void take(SharedReplmsg value) { got = identity(value); }
    void take(SharedReplmsgs value) { got = identity(value); }
    void take(ReplStatus value) { got = identity(value); }
    void take(SharedUktKeys value) { got = identity(value); }
    void take(SharedSchemepackrec value) { got = identity(value); }
    void take(SharedSchemepackrecs value) { got = identity(value); }
    void take(SharedObjcmd value) { got = identity(value); }
    void take(SharedObjcmds value) { got = identity(value); }
    void take(SharedCustComplexdata value) { got = identity(value); }
    void take(SharedCustComplexdatas value) { got = identity(value); }
    void take(SharedTestmodeComplexdata value) { got = identity(value); }
    void take(SharedTestmodeComplexdatas value) { got = identity(value); }
    void take(SharedTechreq value) { got = identity(value); }
    void take(SharedTechreqs value) { got = identity(value); }
    void take(SharedTechmark value) { got = identity(value); }
    void take(SharedTechmarks value) { got = identity(value); }
    void take(SharedTechman value) { got = identity(value); }
    void take(SharedTechmans value) { got = identity(value); }
    void take(SharedTzrec value) { got = identity(value); }
    void take(SharedPwdRule value) { got = identity(value); }
    void take(SharedPwdRules value) { got = identity(value); }
    void take(SharedHwstatusrec value) { got = identity(value); }
    void take(SharedHwstatusrecs value) { got = identity(value); }
    void take(SharedObjrec value) { got = identity(value); }
    void take(SharedObjrecs value) { got = identity(value); }
    void take(SharedDinode value) { got = identity(value); }
};

namespace {

// One sender per type name: emits a fresh value on the emitter's thread and
// returns its identity.
QMap<QByteArray, std::function<QString(Emitter*)>> sendersByName()
{
    // Keys are the type names used both in the signal and slot signatures and in the meta-type
    // lookup; a new type needs an entry here plus a carry and a take overload. Every list entry
    // sends two elements, and SharedClientconns is built from SharedClientconn elements.
    return {
        {"SharedAlarmrec", [](Emitter* e) { const auto v = SharedAlarmrec::create(); emit e->carry(v); return identity(v); }},
        {"SharedAlarmreact", [](Emitter* e) { const auto v = SharedAlarmreact::create(); emit e->carry(v); return identity(v); }},
        {"QPairUintInt", [](Emitter* e) { const auto v = QPairUintInt(7u, -3); emit e->carry(v); return identity(v); }},
        {"QSet<QPairUintInt>", [](Emitter* e) { const auto v = QSet<QPairUintInt>{{1u, 2}, {3u, 4}}; emit e->carry(v); return identity(v); }},
        {"SharedEventrec", [](Emitter* e) { const auto v = SharedEventrec::create(); emit e->carry(v); return identity(v); }},
        {"SharedEventrecs", [](Emitter* e) { const auto v = twoOf<SharedEventrec>(); emit e->carry(v); return identity(v); }},
        {"SharedXoinfo", [](Emitter* e) { const auto v = SharedXoinfo::create(); emit e->carry(v); return identity(v); }},
        {"SharedXoinfos", [](Emitter* e) { const auto v = twoOf<SharedXoinfo>(); emit e->carry(v); return identity(v); }},
        {"SharedTmpfile", [](Emitter* e) { const auto v = SharedTmpfile::create(); emit e->carry(v); return identity(v); }},
        {"SharedSearchrec", [](Emitter* e) { const auto v = SharedSearchrec::create(); emit e->carry(v); return identity(v); }},
        {"SharedSearchrecs", [](Emitter* e) { const auto v = twoOf<SharedSearchrec>(); emit e->carry(v); return identity(v); }},
        {"SharedClientconns", [](Emitter* e) { const auto v = twoOf<SharedClientconn>(); emit e->carry(v); return identity(v); }},
        {"SharedReplrec", [](Emitter* e) { const auto v = SharedReplrec::create(); emit e->carry(v); return identity(v); }},
        {"SharedReplrecs", [](Emitter* e) { const auto v = twoOf<SharedReplrec>(); emit e->carry(v); return identity(v); }},
        {"SharedReplmsg", [](Emitter* e) { const auto v = SharedReplmsg::create(); emit e->carry(v); return identity(v); }},
        {"SharedReplmsgs", [](Emitter* e) { const auto v = twoOf<SharedReplmsg>(); emit e->carry(v); return identity(v); }},
        {"ReplStatus", [](Emitter* e) { const auto v = ReplStatus(3); emit e->carry(v); return identity(v); }},
        {"SharedUktKeys", [](Emitter* e) { const auto v = SharedUktKeys::create(); emit e->carry(v); return identity(v); }},
        {"SharedSchemepackrec", [](Emitter* e) { const auto v = SharedSchemepackrec::create(); emit e->carry(v); return identity(v); }},
        {"SharedSchemepackrecs", [](Emitter* e) { const auto v = twoOf<SharedSchemepackrec>(); emit e->carry(v); return identity(v); }},
        {"SharedObjcmd", [](Emitter* e) { const auto v = SharedObjcmd::create(); emit e->carry(v); return identity(v); }},
        {"SharedObjcmds", [](Emitter* e) { const auto v = twoOf<SharedObjcmd>(); emit e->carry(v); return identity(v); }},
        {"SharedCustComplexdata", [](Emitter* e) { const auto v = SharedCustComplexdata::create(); emit e->carry(v); return identity(v); }},
        {"SharedCustComplexdatas", [](Emitter* e) { const auto v = twoOf<SharedCustComplexdata>(); emit e->carry(v); return identity(v); }},
        {"SharedTestmodeComplexdata", [](Emitter* e) { const auto v = SharedTestmodeComplexdata::create(); emit e->carry(v); return identity(v); }},
        {"SharedTestmodeComplexdatas", [](Emitter* e) { const auto v = twoOf<SharedTestmodeComplexdata>(); emit e->carry(v); return identity(v); }},
        {"SharedTechreq", [](Emitter* e) { const auto v = SharedTechreq::create(); emit e->carry(v); return identity(v); }},
        {"SharedTechreqs", [](Emitter* e) { const auto v = twoOf<SharedTechreq>(); emit e->carry(v); return identity(v); }},
        {"SharedTechmark", [](Emitter* e) { const auto v = SharedTechmark::create(); emit e->carry(v); return identity(v); }},
        {"SharedTechmarks", [](Emitter* e) { const auto v = twoOf<SharedTechmark>(); emit e->carry(v); return identity(v); }},
        {"SharedTechman", [](Emitter* e) { const auto v = SharedTechman::create(); emit e->carry(v); return identity(v); }},
        {"SharedTechmans", [](Emitter* e) { const auto v = twoOf<SharedTechman>(); emit e->carry(v); return identity(v); }},
        {"SharedTzrec", [](Emitter* e) { const auto v = SharedTzrec::create(); emit e->carry(v); return identity(v); }},
        {"SharedPwdRule", [](Emitter* e) { const auto v = SharedPwdRule::create(); emit e->carry(v); return identity(v); }},
        {"SharedPwdRules", [](Emitter* e) { const auto v = twoOf<SharedPwdRule>(); emit e->carry(v); return identity(v); }},
        {"SharedHwstatusrec", [](Emitter* e) { const auto v = SharedHwstatusrec::create(); emit e->carry(v); return identity(v); }},
        {"SharedHwstatusrecs", [](Emitter* e) { const auto v = twoOf<SharedHwstatusrec>(); emit e->carry(v); return identity(v); }},
        {"SharedObjrec", [](Emitter* e) { const auto v = SharedObjrec::create(); emit e->carry(v); return identity(v); }},
        {"SharedObjrecs", [](Emitter* e) { const auto v = twoOf<SharedObjrec>(); emit e->carry(v); return identity(v); }},
        {"SharedDinode", [](Emitter* e) { const auto v = SharedDinode::create(); emit e->carry(v); return identity(v); }},
    };
}

} // namespace

// Every record type that Kernel connection signals carry crosses a queued
// connection from a worker thread intact. The connections are made by name,
// as a connection made through the meta-object system is, so that a type
// missing from the registration would be dropped on the way.
class TestRecordTypes : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void crossesQueuedConnection_data();
    void crossesQueuedConnection();

private:
    // Owned by the test object; the emitter is moved onto it so emits happen on a thread other
    // than the receiver's.
    QThread worker;
    Emitter* emitter = nullptr;
};

void TestRecordTypes::initTestCase()
{
    // Must run before any queued emit, since a queued connection can only copy arguments whose
    // types the meta-type system knows; an unregistered type is not delivered.
    registerKernelRecordTypes();
    // Created without a parent, which moveToThread requires.
    emitter = new Emitter;
    emitter->moveToThread(&worker);
    // The emitter is deleted through deleteLater once the worker finishes, so no object is left on
    // a stopped thread.
    connect(&worker, &QThread::finished, emitter, &QObject::deleteLater);
    worker.start();
}

void TestRecordTypes::cleanupTestCase()
{
    // quit ends the worker's event loop; wait returns false if it has not stopped within 5
    // seconds, which fails the cleanup.
    worker.quit();
    QVERIFY(worker.wait(5000));
}

void TestRecordTypes::crossesQueuedConnection_data()
{
    // Rows are named by the type name, and QMap iterates keys in sorted order, so rows run
    // alphabetically.
    QTest::addColumn<QByteArray>("name");
    const QMap<QByteArray, std::function<QString(Emitter*)>> senders = sendersByName();
    for (auto it = senders.cbegin(); it != senders.cend(); ++it)
        QTest::newRow(it.key().constData()) << it.key();
}

void TestRecordTypes::crossesQueuedConnection()
{
    QFETCH(QByteArray, name);
    // Fails with the type name as the message if the name is unknown to the meta-type system,
    // before any connection is tried.
    QVERIFY2(QMetaType::type(name.constData()) != QMetaType::UnknownType, name.constData());

    Receiver receiver;
    // The leading "2" and "1" are the codes the SIGNAL and SLOT macros prepend, so these strings
    // take the same name-matching path as a connection made with those macros.
    const QByteArray signal = QByteArray("2carry(") + name + ")";
    const QByteArray slot = QByteArray("1take(") + name + ")";
    // QueuedConnection is given explicitly so the argument is always copied through the meta-type
    // system, even where the threads would otherwise allow a direct call; connect returns false if
    // either signature is not found.
    QVERIFY(connect(emitter, signal.constData(), &receiver, slot.constData(), Qt::QueuedConnection));

    QString sent;
    // The name is always a key here, because the rows come from the same map.
    const auto send = sendersByName().value(name);
    // The lambda runs on the worker thread, where the emitter lives, and the test thread blocks
    // until it returns, so sent is set before the next check and capturing it by reference is
    // sound.
    QMetaObject::invokeMethod(emitter, [this, &sent, send] { sent = send(emitter); },
                              Qt::BlockingQueuedConnection);
    // An empty identity would mean nothing was sent, and the comparison below could then pass
    // against a receiver that got nothing.
    QVERIFY(!sent.isEmpty());
    // The queued take call waits in the test thread's event queue; the macro processes events and
    // retries the comparison for up to 5 seconds. The receiver is destroyed at scope end, which
    // drops its connection before the next row.
    QTRY_COMPARE_WITH_TIMEOUT(receiver.got, sent, 5000);
}

// Runs under a core application without GUI, which is enough for threads and queued connections.
QTEST_GUILESS_MAIN(TestRecordTypes)

#include "tst_recordtypes.moc"
