/*
 * Unit tests for the cache classes Rights, Params, HistoryConfig and Othfields, run one at a time
 * without a connection. Writes go through the `_unsafe_` writers under a CacheWriteLocker, and the
 * tests then read back through the public getters. The Rights tests check the CRC-32 checksums
 * folded over each put, the set lookups, and the action names that switch each allow check on. The
 * Params tests check when a set reports a change and when it removes the stored value. The
 * remaining tests check the parsing of short-history event codes, the five extra-field titles, and
 * that each clear() empties what was stored.
 */
#include "core/util/cachelock.h"
#include "kernel/cache/historyconfig.h"
#include "kernel/cache/othfields.h"
#include "kernel/cache/params.h"
#include "kernel/cache/rights.h"

#include <QtTest>

#include <zlib.h>

namespace {

// Plain zlib CRC-32 of the bytes, started from 0, computed independently of the code under test so
// that the cache checksums have something to be compared against.
unsigned zlibCrc(const QByteArray& bytes)
{
    return unsigned(::crc32(0, reinterpret_cast<const Bytef*>(bytes.constData()), uInt(bytes.size())));
}

} // namespace

// Each slot builds its own cache objects, so no state carries over between test functions.
class TestRights : public QObject
{
    Q_OBJECT

private slots:
    // Each put continues the cache's CRC over the decimal or action text. Because a CRC-32 can be
    // continued, putting 12 and then 3 gives the CRC of "123". A clear() returns every sum to 0.
    void checksumsFoldEveryPut()
    {
        Rights rights;
        // The `_unsafe_` writers in this test are called only while this locker holds the write
        // lock on the cache.
        CacheWriteLocker lock(&rights);
        rights._unsafe_putCustdiap(12);
        rights._unsafe_putCustdiap(3);
        // A running sum over the decimal texts in the order put.
        QCOMPARE(rights._unsafe_crcCustdiaps(), zlibCrc("123"));
        rights._unsafe_putAction(QStringLiteral("action_Current_Arm"));
        const unsigned once = rights._unsafe_crcActions();
        QCOMPARE(once, zlibCrc("action_Current_Arm"));
        // The second put of the same name changes the sum again, so the checksum folds every put,
        // duplicates included, not the distinct set.
        rights._unsafe_putAction(QStringLiteral("action_Current_Arm"));
        QVERIFY(rights._unsafe_crcActions() != once);
        rights._unsafe_putCommunit(7);
        QCOMPARE(rights._unsafe_crcCommunits(), zlibCrc("7"));
        rights._unsafe_putSkdreader(-4);
        QCOMPARE(rights._unsafe_crcSkdreaders(), zlibCrc("-4"));

        // One clear() is expected to reset all four checksums, not only the sets behind them.
        rights._unsafe_clear();
        QCOMPARE(rights._unsafe_crcCustdiaps(), 0u);
        QCOMPARE(rights._unsafe_crcActions(), 0u);
        QCOMPARE(rights._unsafe_crcCommunits(), 0u);
        QCOMPARE(rights._unsafe_crcSkdreaders(), 0u);

        // The same ranges in another order: same set, another sum.
        rights._unsafe_putCustdiap(3);
        // Folding "3" and then "12" gives the CRC of "312", so the order of puts matters even
        // though the stored set is the same.
        rights._unsafe_putCustdiap(12);
        QVERIFY(rights._unsafe_crcCustdiaps() != zlibCrc("123"));
    }

    // Checks lookups in the four Rights sets before any put, after puts and after clear(),
    // including the rule that an empty unit set lets every unit pass.
    void sets()
    {
        Rights rights;
        QVERIFY(rights.hasCommunit(5, 157, 1));   // no units: everything passes
        {
            CacheWriteLocker lock(&rights);
            // Once a single unit is present, the unit check filters: unit 6 with type 157 is
            // refused below.
            rights._unsafe_putCommunit(5);
            rights._unsafe_putCustdiap(10);
            rights._unsafe_putSkdreader(30);
            rights._unsafe_putSkdreader(31);
            rights._unsafe_putAction(QStringLiteral("action_Current_Arm"));
        }
        QVERIFY(rights.hasCommunit(5, 157, 1));
        QVERIFY(!rights.hasCommunit(6, 157, 1));
        // With type 159 the test expects a pass for unit 6 and second values 8 and 17 even though
        // 6 is not granted, but a refusal for 7.
        QVERIFY(rights.hasCommunit(6, 159, 8));
        QVERIFY(rights.hasCommunit(6, 159, 17));
        QVERIFY(!rights.hasCommunit(6, 159, 7));
        QVERIFY(rights.hasCustdiap(10));
        QVERIFY(!rights.hasCustdiap(11));
        // The set is seeded with 99 to show that readSkdreaders replaces the caller's contents
        // rather than adding to them.
        QSet<int> readers{99};
        rights.readSkdreaders(readers);
        QCOMPARE(readers, QSet<int>({30, 31}));
        QVERIFY(rights.hasAction(QStringLiteral("action_Current_Arm")));
        // Action names are matched case-sensitively.
        QVERIFY(!rights.hasAction(QStringLiteral("action_current_arm")));

        // The public clear() takes its own lock. Afterwards the unit set is empty again, so unit 6
        // passes as it did before any put.
        rights.clear();
        QVERIFY(!rights.hasCustdiap(10));
        QVERIFY(rights.hasCommunit(6, 157, 1));
    }

    // Row i pairs names[i] with the check at index i in allowByAction, so the two lists must keep
    // the same order and length.
    void allowByAction_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<int>("check");
        const QStringList names = {
            "action_Current_Arm", "action_Current_Disarm", "action_Current_State",
            "action_Current_SetModeTestOn_Always", "action_Skd_PassAll", "action_Skd_PassHalt",
            "action_WndDevSetup_Commands", "action_WndDevSetup_Fwupd", "action_WndDevSetup_Confupd",
            "action_WndTechjoEditor_Requests", "action_WndTechjoEditor_Requests_Add",
            "action_WndTechjoEditor_Requests_Upd", "action_WndTechjoEditor_Requests_Del",
            "action_WndTechjoEditor_Requests_Sms", "action_WndTechjoEditor_Marks",
            "action_WndTechjoEditor_Marks_Add", "action_WndTechjoEditor_Marks_Upd",
            "action_WndTechjoEditor_Marks_Del",
        };
        for (int i = 0; i < names.size(); ++i)
            QTest::newRow(qPrintable(names[i])) << names[i] << i;
    }

    // Each action name must switch on exactly its own allow check and no other; the video checks
    // pass with no action at all.
    void allowByAction()
    {
        QFETCH(QString, action);
        QFETCH(int, check);
        using Check = bool (Rights::*)() const;
        // Pointers to the const allow members, indexed by the row's "check" column.
        static const Check checks[] = {
            &Rights::allowArm, &Rights::allowDisarm, &Rights::allowState,
            &Rights::allowSetModeTestOn_Always, &Rights::allowSkdOpenAll, &Rights::allowSkdCloseAll,
            &Rights::allowDevSetupCommands, &Rights::allowDevSetupFwupd, &Rights::allowDevSetupConfupd,
            &Rights::allowTechjoReqs, &Rights::allowTechjoReqAdd, &Rights::allowTechjoReqUpd,
            &Rights::allowTechjoReqDel, &Rights::allowTechjoReqSms, &Rights::allowTechjoMarks,
            &Rights::allowTechjoMarkAdd, &Rights::allowTechjoMarkUpd, &Rights::allowTechjoMarkDel,
        };
        Rights rights;
        // A fresh Rights grants nothing, so the check under test starts false.
        QVERIFY(!(rights.*checks[check])());
        {
            CacheWriteLocker lock(&rights);
            rights._unsafe_putAction(action);
        }
        // Walks every check so that an action which switched on a neighbour as well would fail
        // here.
        for (int i = 0; i < int(std::size(checks)); ++i)
            QCOMPARE((rights.*checks[i])(), i == check);
        // These two checks are expected to be true whatever actions are present.
        QVERIFY(rights.allowVideocam());
        QVERIFY(rights.allowVideoarch());
    }

    // Each dictionary type code pairs with the one action that allows editing it.
    void allowDictEdit_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("action");
        QTest::newRow("260") << 260 << "action_WndDictEditor_Inspect";
        QTest::newRow("261") << 261 << "action_WndDictEditor_Reason";
        QTest::newRow("262") << 262 << "action_WndDictEditor_Desicion";
        QTest::newRow("263") << 263 << "action_WndDictEditor_Autopsy";
        QTest::newRow("280") << 280 << "action_WndDictEditor_Gz";
        QTest::newRow("289") << 289 << "action_WndDictEditor_GzStates";
        QTest::newRow("360") << 360 << "action_WndDictEditor_Reag";
    }

    // Granting one dictionary action must allow only its own type among the seven listed, and
    // never type 264.
    void allowDictEdit()
    {
        QFETCH(int, type);
        QFETCH(QString, action);
        Rights rights;
        QVERIFY(!rights.allowDictEdit(type));
        {
            CacheWriteLocker lock(&rights);
            rights._unsafe_putAction(action);
        }
        for (int other : {260, 261, 262, 263, 280, 289, 360})
            QCOMPARE(rights.allowDictEdit(other), other == type);
        QVERIFY(!rights.allowDictEdit(264));
    }

    // _unsafe_set on a flag returns true only when the stored value actually changes: false over
    // the initial false is no change.
    void paramFlags()
    {
        Params params;
        CacheWriteLocker lock(&params);
        QVERIFY(!params._unsafe_set(Params::Key::SinglePassDay, false));
        QVERIFY(params._unsafe_set(Params::Key::SinglePassDay, true));
        QVERIFY(!params._unsafe_set(Params::Key::SinglePassDay, true));
        QVERIFY(params._unsafe_set(Params::Key::SinglePassDay, false));
    }

    // Rows give the stored value (invalid for absent), the value set, whether a change is
    // reported, and what get() returns afterwards.
    void paramValues_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QVariant>("next");
        QTest::addColumn<bool>("changed");
        QTest::addColumn<QVariant>("after");
        // Setting 0 or an empty text removes the key, so get() turns invalid, and that counts as a
        // change only when something was stored.
        QTest::newRow("0 on absent") << QVariant() << QVariant(0) << false << QVariant();
        QTest::newRow("0 on 5") << QVariant(5) << QVariant(0) << true << QVariant();
        QTest::newRow("5 on 5") << QVariant(5) << QVariant(5) << false << QVariant(5);
        QTest::newRow("6 on 5") << QVariant(5) << QVariant(6) << true << QVariant(6);
        QTest::newRow("text on absent") << QVariant() << QVariant(QStringLiteral("12")) << true << QVariant(QStringLiteral("12"));
        QTest::newRow("empty text on text") << QVariant(QStringLiteral("a")) << QVariant(QString()) << true << QVariant();
        QTest::newRow("empty text on absent") << QVariant() << QVariant(QString()) << false << QVariant();
    }

    // Runs one paramValues row against the DefTechmanJob key: optionally store a value, set the
    // next one, then compare the reported change and the value read back.
    void paramValues()
    {
        QFETCH(QVariant, stored);
        QFETCH(QVariant, next);
        QFETCH(bool, changed);
        QFETCH(QVariant, after);
        const Params::Key key = Params::Key::DefTechmanJob;
        // Takes the write lock per call and picks the QString or int overload by the variant's
        // type, so text rows exercise the string path.
        auto set = [key](Params& params, const QVariant& value) {
            CacheWriteLocker lock(&params);
            return value.type() == QVariant::String ? params._unsafe_set(key, value.toString())
                                                    : params._unsafe_set(key, value.toInt());
        };
        Params params;
        // Invalid means absent, so nothing is stored first.
        if (stored.isValid())
            set(params, stored);
        QCOMPARE(set(params, next), changed);
        QCOMPARE(params.get(key), after);
        // is() stays false for this key in every row, whichever value is stored.
        QVERIFY(!params.is(key));
        // After clear(), the key reads back as an invalid variant.
        params.clear();
        QVERIFY(!params.get(key).isValid());
    }

    // Items are comma-separated. Empty and non-numeric items are skipped, spaces around a number
    // are ignored, and a minus sign is kept.
    void shortHistoryCodes_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QList<int>>("codes");
        QTest::newRow("one, empty, two, word") << "1,,2,x" << QList<int>{1, 2};
        QTest::newRow("spaces around") << " 3 , 4" << QList<int>{3, 4};
        QTest::newRow("empty") << "" << QList<int>{};
        QTest::newRow("negative") << "-5" << QList<int>{-5};
    }

    // Sets the codes twice so that the second call can be checked to replace the first list rather
    // than extend it.
    void shortHistoryCodes()
    {
        QFETCH(QString, text);
        QFETCH(QList<int>, codes);
        HistoryConfig config;
        const QString before = QStringLiteral("77");
        config.setShortHistoryEventCodes(QStringRef(&before));
        // QStringRef only views a string, so each text is held in a named local that lives as long
        // as the reference is used.
        const QString kept = text;
        config.setShortHistoryEventCodes(QStringRef(&kept));
        QVERIFY(!config.isShortHistoryEventCode(77));   // replaced, not added
        for (int code : codes)
            QVERIFY(config.isShortHistoryEventCode(code));
        // 0 is never in any row's list, so it must be reported as not a code.
        QVERIFY(!config.isShortHistoryEventCode(0));
        // After clear(), none of the parsed codes remain.
        config.clear();
        for (int code : codes)
            QVERIFY(!config.isShortHistoryEventCode(code));
    }

    // Checks the five Othfields titles through get(), set(), the single-field writer and clear().
    void extraFieldTitles()
    {
        Othfields fields;
        // Non-empty seeds show that get() overwrites every output, even with empty text.
        QString f[5] = {"x", "x", "x", "x", "x"};
        fields.get(f[0], f[1], f[2], f[3], f[4]);
        for (const QString& title : f)
            QVERIFY(title.isEmpty());
        // set() is the public writer and takes its own lock, unlike `_unsafe_setField3` below.
        fields.set("a", "b", "c", "d", "e");
        fields.get(f[0], f[1], f[2], f[3], f[4]);
        QCOMPARE(QStringList(f, f + 5), QStringList({"a", "b", "c", "d", "e"}));
        {
            // Field 3 is the third output of get(), index 2 in the array.
            CacheWriteLocker lock(&fields);
            fields._unsafe_setField3("Этаж");
        }
        fields.get(f[0], f[1], f[2], f[3], f[4]);
        QCOMPARE(f[2], QStringLiteral("Этаж"));
        // clear() is expected to empty the titles again.
        fields.clear();
        fields.get(f[0], f[1], f[2], f[3], f[4]);
        QVERIFY(f[0].isEmpty() && f[2].isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestRights)
#include "tst_rights.moc"
