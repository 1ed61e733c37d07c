/*
 * Tests kernel record types. Alarmkrn, Eventorec and UktKeys are decoded from byte layouts built
 * with RawFixture at fixed offsets, and text fields carry a leading count byte, so putByte on a
 * text offset overrides its length. Custdiap parsing of range strings is checked, along with
 * Alarmpot titles and Xoinfo status and name handling. Objcmd module-bit mapping and mode flags,
 * and the set state of ObjcmdParams, are tested as well. The last test checks that Replrec and
 * Tzrec copy their owned pointer lists deeply.
 */
#include "core/records/tzrec.h"
#include "core/records/xoinfo.h"
#include "kernel/records/alarmkrn.h"
#include "kernel/records/alarmpot.h"
#include "kernel/records/alarmrec.h"
#include "kernel/records/custdiap.h"
#include "kernel/records/eventorec.h"
#include "kernel/records/eventrec.h"
#include "kernel/records/objcmd.h"
#include "kernel/records/objcmdparams.h"
#include "kernel/records/replrec.h"
#include "kernel/records/uktkeys.h"

#include "rawfixture.h"

#include <QtTest>

using namespace velmor::tvra;

class TestKernelRecords : public QObject
{
    Q_OBJECT

private slots:
    void alarmRecordReadsEveryField();
    void alarmDetailsStopBeforeWithdrawnFlag();
    void eventRecordReadsEveryField();
    void textCountBeyondFieldIsCut();
    void keyTable();
    void rangeBounds_data();
    void rangeBounds();
    void alarmPotTitle();
    void keyHolderNames();
    void commandModules_data();
    void commandModules();
    void commandMode();
    void commandParams();
    void ownedListsAreCopiedDeep();
};

// 12:00 on 1 January 2021 as a TDateTime.
static const double noon2021 = 44197.5;

void TestKernelRecords::alarmRecordReadsEveryField()
{
    // 711 bytes is the whole Alarmkrn layout; the withdrawn flag is its last byte, at 710.
    RawFixture raw(711);
    raw.put<qint32>(0, 101).put<qint32>(4, 202).putDouble(8, noon2021).put<qint32>(16, 0x2000);
    raw.put<qint32>(20, 1130).put<quint32>(24, 0xF0000001u).put<qint32>(32, 3).put<qint32>(44, -77);
    raw.put<qint32>(56, 1234).put<qint32>(60, 5);
    raw.putText(64, "Шлейф 1").putText(225, "Склад").putText(386, "Тревога");
    raw.putText(515, "ул. Ленина, 1").putText(580, "Последняя колонка").putText(645, "Подробно");
    // Reserved bytes hold junk that must not leak into any field.
    raw.putByte(28, 0xEE).putByte(36, 0xEE).putByte(48, 0xEE);
    const Alarmkrn krn = raw.as<Alarmkrn>();

    // The first two arguments fill idtvrkernel and tvrkernelName, not anything in the raw bytes.
    const Alarmrec rec(2, "Ядро 2", &krn);
    QCOMPARE(rec.idobj, 101);
    QCOMPARE(rec.idcust, 202);
    QCOMPARE(rec.dt, QDateTime(QDate(2021, 1, 1), QTime(12, 0), Qt::UTC));
    QCOMPARE(rec.fact, 0x2000);
    QCOMPARE(rec.code, 1130);
    QCOMPARE(rec.idalarm, 0xF0000001u);
    QCOMPARE(rec.idpot, 3);
    QCOMPARE(rec.aux, -77);
    QCOMPARE(rec.custnum, 1234);
    QCOMPARE(rec.zonenum, 5);
    QCOMPARE(rec.loop, QStringLiteral("Шлейф 1"));
    QCOMPARE(rec.objname, QStringLiteral("Склад"));
    QCOMPARE(rec.codetext, QStringLiteral("Тревога"));
    QCOMPARE(rec.address, QStringLiteral("ул. Ленина, 1"));
    QCOMPARE(rec.evtext, QStringLiteral("Последняя колонка"));
    QCOMPARE(rec.details, QStringLiteral("Подробно"));
    QCOMPARE(rec.idtvrkernel, 2);
    QCOMPARE(rec.tvrkernelName, QStringLiteral("Ядро 2"));
    QVERIFY(!krn.isWithdrawn());
}

void TestKernelRecords::alarmDetailsStopBeforeWithdrawnFlag()
{
    // A details count of 65 would take in the withdrawn flag as text.
    RawFixture raw(711);
    // 64 characters fill bytes 646 to 709 after the count at 645, so a count of 65 would reach the
    // flag at 710.
    raw.putText(645, QString(64, QLatin1Char('d')));
    raw.putByte(645, 65).putByte(710, 1);
    const Alarmkrn krn = raw.as<Alarmkrn>();
    QVERIFY(krn.isWithdrawn());
    const Alarmrec rec(1, QString(), &krn);
    QCOMPARE(rec.details, QString(64, QLatin1Char('d')));
    // The date bytes are left zero, and the record is expected to give an invalid dt for them.
    QVERIFY(!rec.dt.isValid());
}

void TestKernelRecords::eventRecordReadsEveryField()
{
    // 1324 bytes is the whole Eventorec layout.
    RawFixture raw(1324);
    raw.put<qint32>(0, 9001).put<qint32>(4, 42).put<qint32>(8, 77).put<qint32>(12, -1);
    // Adding 0.25 of a day adds six hours, so the expected time is 18:00 UTC. Flags with the top
    // and bottom bits set check that all 64 bits survive.
    raw.putDouble(16, noon2021 + 0.25).put<quint64>(24, Q_UINT64_C(0x8000000000000001));
    // 255 characters is the largest length one count byte can hold.
    raw.put<qint32>(32, 563).putText(36, QString(255, QChar(0x0416)));
    raw.put<qint32>(292, 55).putText(296, "Пульт").putText(401, "Оператор");
    raw.putText(506, "Инфо").putText(611, "Иванов").putText(812, QString(255, QLatin1Char('z')));
    const Eventorec orec = raw.as<Eventorec>();

    const Eventrec rec(3, "Ядро", &orec);
    QCOMPARE(rec.idtvrkernel, 3);
    QCOMPARE(rec.idevent, 9001);
    QCOMPARE(rec.idcust, 42);
    QCOMPARE(rec.custnum, 77);
    QCOMPARE(rec.zonenum, -1);
    QCOMPARE(rec.dt, QDateTime(QDate(2021, 1, 1), QTime(18, 0), Qt::UTC));
    QCOMPARE(rec.dt.timeSpec(), Qt::UTC);
    QCOMPARE(rec.date, QDate(2021, 1, 1));
    QCOMPARE(rec.time, QTime(18, 0));
    QCOMPARE(rec.flags, Q_UINT64_C(0x8000000000000001));
    QCOMPARE(rec.code, 563);
    QCOMPARE(rec.evtext, QString(255, QChar(0x0416)));
    QCOMPARE(rec.idobj, 55);
    QCOMPARE(rec.source, QStringLiteral("Пульт"));
    QCOMPARE(rec.user, QStringLiteral("Оператор"));
    QCOMPARE(rec.info, QStringLiteral("Инфо"));
    QCOMPARE(rec.xo, QStringLiteral("Иванов"));
    // One count byte counts at most 255 of the field's 511 bytes.
    QCOMPARE(rec.details, QString(255, QLatin1Char('z')));
    QCOMPARE(rec.tvrkernelName, QStringLiteral("Ядро"));
    // Records built from an Eventorec get kind 0.
    QCOMPARE(rec.kind, 0);
}

void TestKernelRecords::textCountBeyondFieldIsCut()
{
    // The source field holds 104 bytes; a count of 200 must not read the user field.
    RawFixture raw(1324);
    // The count of 200 is cut to the field's 104 bytes, so reading stops before the user field at
    // 401.
    raw.putText(296, QString(104, QLatin1Char('s'))).putByte(296, 200).putText(401, "user");
    const Eventorec orec = raw.as<Eventorec>();
    const Eventrec rec(1, QString(), &orec);
    QCOMPARE(rec.source, QString(104, QLatin1Char('s')));
    QCOMPARE(rec.user, QStringLiteral("user"));
}

void TestKernelRecords::keyTable()
{
    // The layout is an 8-byte header, 64 key entries of 13 bytes from offset 8, then 64 names of
    // 201 bytes from offset 8 + 13 * 64 = 840. That gives 840 + 64 * 201 = 13704 bytes.
    RawFixture raw(13704);
    raw.put<qint32>(0, 0).put<quint32>(4, 0xCAFEBABEu);
    // Bytes 0 to 5 of an entry hold the code, shown as 12 hex digits; byte 10 holds the number and
    // byte 11 the kind.
    raw.bytes.replace(8 + 13 * 63, 6, QByteArray::fromHex("0123456789AB"));
    raw.putByte(8 + 13 * 63 + 10, 7).putByte(8 + 13 * 63 + 11, 2);
    raw.putText(840 + 201 * 63, QString(200, QChar(0x042F)));
    const UktKeys keys = raw.as<UktKeys>();

    // A count of 0 still carries all 64 entries and names.
    QCOMPARE(keys.count, 0);
    QCOMPARE(keys.extra, 0xCAFEBABEu);
    QCOMPARE(keys.keys[63].codeText(), QStringLiteral("0123456789AB"));
    QCOMPARE(int(keys.keys[63].number), 7);
    QCOMPARE(UktKeys::kindText(keys.keys[63].kind), QStringLiteral("Патруль"));
    QCOMPARE(keys.names[63].text(), QString(200, QChar(0x042F)));
    QCOMPARE(keys.keys[0].codeText(), QStringLiteral("000000000000"));
    QCOMPARE(UktKeys::kindText(0), QStringLiteral("Постановка и снятие"));
    QCOMPARE(UktKeys::kindText(4), QStringLiteral("Только проход"));
    // Kinds 0 to 4 have texts; 5 gives an empty string.
    QCOMPARE(UktKeys::kindText(5), QString());
}

void TestKernelRecords::rangeBounds_data()
{
    QTest::addColumn<QString>("range");
    QTest::addColumn<int>("low");
    QTest::addColumn<int>("high");
    QTest::addColumn<int>("width");
    // Width is high - low + 1; any malformed string sets both bounds to 0 and width to -1.
    QTest::newRow("two numbers") << "100-199" << 100 << 199 << 100;
    QTest::newRow("one card") << "7-7" << 7 << 7 << 1;
    QTest::newRow("single number") << "100" << 0 << 0 << -1;
    QTest::newRow("three numbers") << "1-2-3" << 0 << 0 << -1;
    QTest::newRow("two words") << "abc-def" << 0 << 0 << -1;
    QTest::newRow("empty") << "" << 0 << 0 << -1;
    QTest::newRow("empty high") << "100-" << 0 << 0 << -1;
    // "0-0" parses but is treated like a malformed string.
    QTest::newRow("explicit zeros") << "0-0" << 0 << 0 << -1;
}

void TestKernelRecords::rangeBounds()
{
    QFETCH(QString, range);
    const Custdiap diap(1, 10, -1, "Диапазон", range, {}, {}, {});
    QTEST(diap.low, "low");
    QTEST(diap.high, "high");
    QTEST(diap.width(), "width");
}

void TestKernelRecords::alarmPotTitle()
{
    const Alarmpot pot(2, -1, "Тр", "тревоги");
    // The title is the text with its first letter capitalised; the label is kept as given.
    QCOMPARE(pot.title, QStringLiteral("Тревоги"));
    QCOMPARE(pot.label, QStringLiteral("Тр"));
    QCOMPARE(Alarmpot(3, 1, {}, {}).title, QString());
}

void TestKernelRecords::keyHolderNames()
{
    Xoinfo xo;
    xo.statusCode = 4;
    // Setting a different status resets statusCode to -1; setting the same status again keeps the
    // code.
    xo.status("Клиент");
    QCOMPARE(xo.statusCode, -1);
    xo.statusCode = 4;
    xo.status("Клиент");
    QCOMPARE(xo.statusCode, 4);

    xo.surname = "Иванов";
    xo.firstname = "Иван";
    xo.update_fio();
    // update_fio joins surname, first name and patronymic with spaces, so an empty patronymic
    // leaves a trailing space.
    QCOMPARE(xo.fio(), QStringLiteral("Иванов Иван "));
    // Text equal to the composed name keeps the parts, while other text is stored as is and clears
    // all three.
    xo.fio("Иванов Иван ");
    QCOMPARE(xo.surname, QStringLiteral("Иванов"));
    xo.fio("Петров П. П.");
    QCOMPARE(xo.fio(), QStringLiteral("Петров П. П."));
    QVERIFY(xo.surname.isEmpty() && xo.firstname.isEmpty() && xo.patronymic.isEmpty());
}

void TestKernelRecords::commandModules_data()
{
    QTest::addColumn<int>("number");
    QTest::addColumn<int>("modeadd");
    QTest::addColumn<int>("bit");
    QTest::addColumn<QList<int>>("modules");
    // Module 1 has flags bit 0, module 2 bit 31, module 3 all bits, module 7 bit 2.
    QTest::newRow("201: bit 0") << 201 << 0x80 << 0 << QList<int>{1, 3};
    QTest::newRow("203: bit 2") << 203 << 0x80 << 2 << QList<int>{3, 7};
    QTest::newRow("233 wraps to bit 0") << 233 << 0x81 << 0 << QList<int>{1, 3};
    QTest::newRow("200 below 201: bit 31") << 200 << 0x80 << 31 << QList<int>{2, 3};
    QTest::newRow("9 far below: bit 0") << 9 << 0x80 << 0 << QList<int>{1, 3};
    QTest::newRow("0: bit 23") << 0 << 0x80 << 23 << QList<int>{3};
    QTest::newRow("negative number: bit 16") << -7 << 0x80 << 16 << QList<int>{3};
    QTest::newRow("not a module command") << 203 << 0x01 << 2 << QList<int>{};
    QTest::newRow("sign bit is not the module bit") << 203 << int(qint16(0x8000)) << 2 << QList<int>{};
}

void TestKernelRecords::commandModules()
{
    QFETCH(int, number);
    QFETCH(int, modeadd);
    QFETCH(int, bit);
    QFETCH(QList<int>, modules);
    QCOMPARE(Objcmd::moduleBit(number), bit);
    // A module is listed when its flag mask has the command's bit set.
    const QMap<int, quint32> flags{{1, 0x1u}, {2, 0x80000000u}, {3, 0xFFFFFFFFu}, {7, 0x4u}};
    Objcmd cmd;
    cmd.number = number;
    cmd.setModeadd(qint16(modeadd));
    cmd.addModules(flags);
    QCOMPARE(cmd.modules, QSet<int>(modules.cbegin(), modules.cend()));
}

void TestKernelRecords::commandMode()
{
    Objcmd cmd;
    // mode keeps the low five bits, so 0x3F becomes 0x1F. This value sets CmdSimple and 0x0FF
    // clears it, and modeadd stays negative because the sign bit is stored unchanged.
    cmd.setModeadd(qint16(0x8000 | 0x100 | 0x3F));
    QCOMPARE(cmd.mode, qint16(0x1F));
    QVERIFY(cmd.flags.testFlag(Objcmd::CmdSimple));
    QVERIFY(cmd.modeadd < 0);
    cmd.setModeadd(0x0FF);
    QVERIFY(!cmd.flags.testFlag(Objcmd::CmdSimple));
}

void TestKernelRecords::commandParams()
{
    ObjcmdParams params;
    QVERIFY(!params.p1.isSet() && !params.text.isSet());
    params.p2.set(5);
    // p14 sets p1 and text, returns p2 to unset with value 0 and leaves p3 unset.
    params.p14(3, "текст");
    QVERIFY(params.p1.isSet());
    QCOMPARE(params.p1.value(), 3);
    QVERIFY(!params.p2.isSet());
    QCOMPARE(params.p2.value(), 0);
    QVERIFY(!params.p3.isSet());
    QCOMPARE(params.text.value(), QStringLiteral("текст"));
}

void TestKernelRecords::ownedListsAreCopiedDeep()
{
    Replrec repl;
    repl.goals.append(new ReplGoal{1, "a", "2", "t", true, false, {}, {}, 0});
    Replrec copy = repl;
    QCOMPARE(copy.goals.size(), 1);
    // The copy holds its own ReplGoal objects rather than the source's pointers.
    QVERIFY(copy.goals.first() != repl.goals.first());
    QCOMPARE(copy.goals.first()->name, QStringLiteral("a"));

    Tzrec tz;
    tz.intervals.append(new TzrecInterval{8, 0, 18, 30, "Пн", {"Пн"}});
    Tzrec other;
    // Assignment copies the intervals deeply, just as copy construction does for Replrec.
    other = tz;
    QCOMPARE(other.intervals.size(), 1);
    QVERIFY(other.intervals.first() != tz.intervals.first());
    QCOMPARE(other.intervals.first()->endMinute, 30);
}

QTEST_GUILESS_MAIN(TestKernelRecords)

#include "tst_kernelrecords.moc"
