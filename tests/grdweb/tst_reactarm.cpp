/*
 * Tests the reactarm key types, their hashing and debug text, action code strings, alarm action
 * lists and metatype registration. Two helpers support the tests: one builds a key field by field,
 * and one captures a value's QDebug output as trimmed text. The data-driven equality test gives
 * each pair of keys an expected equality and an expected hash match. Apart from the process-wide
 * metatype registry filled by registerMetaTypes, the slots share no state.
 */
#include "grdweb/hashcode.h"
#include "grdweb/reactarm.h"

#include <QtTest>

using namespace velmor::tvra::reactarm;

namespace {

template<typename T>
QString debugText(const T& value)
{
    QString text;
    // QDebug writing into a QString adds a space after each streamed value, so trimming lets
    // expectations match the exact text.
    QDebug(&text) << value;
    return text.trimmed();
}

// Every field, including the hasKernel and valid flags, is set explicitly so that rows can differ
// in a single field.
ReactarmAlarmTrid trid(int kernel, bool hasKernel, uint alarm, int exec, bool valid)
{
    ReactarmAlarmTrid key;
    key.idKernel = kernel;
    key.hasKernel = hasKernel;
    key.idAlarm = alarm;
    key.idExec = exec;
    key.valid = valid;
    return key;
}

} // namespace

class TestReactarm : public QObject
{
    Q_OBJECT

private slots:
    void hashcode()
    {
        // h = h ^ ((h << 6) + (h >> 2) + x + 0x9E3779B9), from 0.
        QCOMPARE(velmor::utils::hashcodeOf(0), 0x9E3779B9u);
        // Traced from 0, the first step gives 0 ^ (0 + 0 + 5 + 0x9E3779B9), which is h1. The
        // second step mixes in -1, taken as uint32_t 0xFFFFFFFF.
        const uint32_t h1 = 0x9E3779B9u + 5u;
        const uint32_t h2 = h1 ^ ((h1 << 6) + (h1 >> 2) + uint32_t(-1) + 0x9E3779B9u);
        QCOMPARE(velmor::utils::hashcodeOf(5, -1), h2);
        // An unsigned all-ones value and int -1 hash alike, so the hash works on the 32-bit
        // pattern.
        QCOMPARE(velmor::utils::hashcodeOf(4294967295u), velmor::utils::hashcodeOf(-1));
    }

    // Keys are equal only when every field and flag is; the flags take no
    // part in the hash.
    void tridEquality_data()
    {
        QTest::addColumn<ReactarmAlarmTrid>("a");
        QTest::addColumn<ReactarmAlarmTrid>("b");
        QTest::addColumn<bool>("equal");
        QTest::addColumn<bool>("sameHash");
        const auto full = trid(3, false, 77, 5, true);
        QTest::newRow("same") << full << trid(3, false, 77, 5, true) << true << true;
        // The flags make the keys unequal but leave the hashes equal.
        QTest::newRow("valid differs") << full << trid(3, false, 77, 5, false) << false << true;
        QTest::newRow("hasKernel differs") << full << trid(3, true, 77, 5, true) << false << true;
        QTest::newRow("kernel differs") << full << trid(4, false, 77, 5, true) << false << false;
        QTest::newRow("alarm differs") << full << trid(3, false, 78, 5, true) << false << false;
        QTest::newRow("exec differs") << full << trid(3, false, 77, 6, true) << false << false;
        // Swapping two values changes the hash, so the combining step depends on order.
        QTest::newRow("alarm and exec swapped") << full << trid(3, false, 5, 77, true) << false << false;
        QTest::newRow("defaults") << ReactarmAlarmTrid() << trid(0, false, 0, 0, false) << true << true;
    }
    void tridEquality()
    {
        QFETCH(ReactarmAlarmTrid, a);
        QFETCH(ReactarmAlarmTrid, b);
        QFETCH(bool, equal);
        QFETCH(bool, sameHash);
        QCOMPARE(a == b, equal);
        QCOMPARE(qHash(a, 0) == qHash(b, 0), sameHash);
        // The seed is folded in by XOR with the unseeded hash.
        QCOMPARE(qHash(a, 17), qHash(a, 0) ^ 17u);
        // The hash covers idKernel, idAlarm and idExec in that order, and no flag.
        QCOMPARE(qHash(a), velmor::utils::hashcodeOf(a.idKernel, a.idAlarm, a.idExec));
    }

    void otherKeys()
    {
        ReactarmAlarmTwid tw{5, 77, true};
        QVERIFY(tw == (ReactarmAlarmTwid{5, 77, true}));
        QVERIFY(tw != (ReactarmAlarmTwid{5, 77, false}));
        // This key hashes exec and alarm only, so keys that differ only in the flag share a hash.
        QCOMPARE(qHash(tw), velmor::utils::hashcodeOf(5, 77u));
        QCOMPARE(qHash(tw), qHash(ReactarmAlarmTwid{5, 77, false}));

        ReactarmCustTwid cust{2, 9, true};
        QVERIFY(!(cust == ReactarmCustTwid{2, 9, false}));
        QCOMPARE(qHash(cust), velmor::utils::hashcodeOf(2, 9));
        ReactarmDeviceTwid dev{2, 9, true};
        QVERIFY(!(dev == ReactarmDeviceTwid{2, 10, true}));
        QCOMPARE(qHash(dev), velmor::utils::hashcodeOf(2, 9));

        // A set keeps keys that differ only in their flags apart.
        QSet<ReactarmAlarmTrid> set{trid(1, false, 2, 3, true), trid(1, false, 2, 3, false), trid(1, true, 2, 3, false)};
        // All three keys stay in the set because equality compares the flags even though their
        // hashes collide.
        QCOMPARE(set.size(), 3);
        QVERIFY(set.contains(trid(1, false, 2, 3, true)));
    }

    void debugForms()
    {
        QCOMPARE(debugText(ReactarmCustTwid{1, 2, true}), QStringLiteral("(kernel#1,cust#2)"));
        QCOMPARE(debugText(ReactarmDeviceTwid{1, 3, true}), QStringLiteral("(kernel#1,device#3)"));
        // The negative exec and the uint maximum alarm print as plain numbers.
        QCOMPARE(debugText(ReactarmAlarmTwid{-4, 4294967295u, true}), QStringLiteral("(exec#-4,alarm#4294967295)"));
        QCOMPARE(debugText(trid(1, false, 4000000000u, 7, true)), QStringLiteral("(kernel#1,alarm#4000000000,exec#7)"));
        // This key, with hasKernel set and valid cleared, prints only its kernel, while default
        // keys print "(Invalid)".
        QCOMPARE(debugText(trid(9, true, 0, -1, false)), QStringLiteral("(kernel#9)"));
        QCOMPARE(debugText(ReactarmCustTwid()), QStringLiteral("(Invalid)"));
        QCOMPARE(debugText(ReactarmDeviceTwid()), QStringLiteral("(Invalid)"));
        QCOMPARE(debugText(ReactarmAlarmTwid()), QStringLiteral("(Invalid)"));
        QCOMPARE(debugText(ReactarmAlarmTrid()), QStringLiteral("(Invalid)"));

        // The UTC time prints in ISO form with milliseconds and a Z suffix. The non-ASCII user
        // name must come out unchanged.
        ReactarmAlarmAction action{QDateTime(QDate(2024, 5, 1), QTime(10, 0), Qt::UTC), "Иванов", 1003, "ok"};
        QCOMPARE(debugText(action), QStringLiteral("(dt:2024-05-01T10:00:00.000Z,code:1003,user:Иванов,comment:ok)"));
    }

    void codestr()
    {
        QCOMPARE(alarmaction::codestr({}), QString());
        QCOMPARE(alarmaction::codestr({alarmaction::Accept}), QStringLiteral("1003"));
        // Codes are joined with commas in the given order, without spaces, and an empty list
        // yields a null string.
        QCOMPARE(alarmaction::codestr({alarmaction::Decline, alarmaction::Delete}), QStringLiteral("1008,1014"));
        QCOMPARE(alarmaction::codestr({alarmaction::Complete, alarmaction::Delete}), QStringLiteral("1010,1014"));
        QCOMPARE(CMD_SETALARMREACTCONFIRM, QStringLiteral("SetAlarmreactViewDesision"));
    }

    void addAction()
    {
        ReactarmAlarm alarm;
        const QDateTime dt = QDateTime::currentDateTime();
        alarm.addAction(dt, "op", alarmaction::Comment, "text");
        // Identical actions are both kept, not merged.
        alarm.addAction(dt, "op", alarmaction::Comment, "text");
        QCOMPARE(alarm.actions.size(), 2);
        QCOMPARE(alarm.actions.at(1).code, int16_t(1011));
        QCOMPARE(alarm.actions.at(1).comment, QStringLiteral("text"));
    }

    void queuedSignalTypes()
    {
        // Registration must come first. Each name, including the QSet and shared-pointer types,
        // must resolve for these types to travel through queued connections.
        registerMetaTypes();
        for (const char* name : {"ReactarmAlarmTrid", "ReactarmCustTwid", "ReactarmDeviceTwid", "ReactarmAlarmAction",
                                 "ReactarmAlarmActions", "SharedReactarmAlarm", "SharedReactarmAlarms",
                                 "QSet<ReactarmAlarmTrid>", "QSet<ReactarmCustTwid>", "QSet<ReactarmDeviceTwid>"})
            QVERIFY2(QMetaType::type(name) != QMetaType::UnknownType, name);
    }
};

// Runs under a QCoreApplication without GUI. The moc include is needed because the Q_OBJECT class
// lives in this .cpp.
QTEST_GUILESS_MAIN(TestReactarm)
#include "tst_reactarm.moc"
