/*
 * Checks the tables and predicates that classify objects by an integer type and subtype. It covers
 * display names for types, subtypes, channel states and hardware status, the subtype sets for
 * which each predicate holds, the GSM kind written through an out-parameter, communicator and
 * loop-ability checks, dictionary types, and flag and id helpers. Most slots are table-driven: a
 * _data function fills columns and the matching body QFETCHes them. Several bodies sweep a whole
 * integer range, so every value outside the listed set must give the opposite answer. A plain
 * function-pointer type is registered as a meta-type so predicates can travel as test data.
 */
#include "core/records/objrec.h"
#include "core/vocab/objmodel.h"

#include <QtTest>

#include <array>

using namespace velmor::tvra;

namespace {

using Predicate = bool (*)(int, int);

// Builds the inclusive set first..last, so range(700, 722) holds 23 values and first > last gives
// an empty set; the rows below combine these sets with QSet union and difference to write expected
// subtype sets compactly.
QSet<int> range(int first, int last)
{
    QSet<int> values;
    for (int value = first; value <= last; ++value)
        values.insert(value);
    return values;
}

} // namespace

// Needed so that QTest::addColumn<Predicate> and QFETCH can store a predicate pointer in the test
// data.
Q_DECLARE_METATYPE(Predicate)

class TestObjmodel : public QObject
{
    Q_OBJECT

private slots:
    // Named types map to fixed text. Any other value falls back to "obj::type#" followed by the
    // number: negatives, values past the table such as 400, and gaps between named codes such as
    // 153 and 174.
    void typeNames_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("text");
        QTest::newRow("150") << 150 << "Турникет";
        QTest::newRow("157") << 157 << "Охранный прибор";
        QTest::newRow("162") << 162 << "Шлейф";
        QTest::newRow("168") << 168 << "Базовое устройства GPS";
        QTest::newRow("175") << 175 << "Приёмник Тавиро Contact ID";
        QTest::newRow("185") << 185 << "Беспроводное устройство";
        QTest::newRow("201") << 201 << "Подразделения";
        QTest::newRow("360") << 360 << "Реагирующие организации";
        QTest::newRow("153") << 153 << "obj::type#153";
        QTest::newRow("174") << 174 << "obj::type#174";
        QTest::newRow("-1") << -1 << "obj::type#-1";
        QTest::newRow("400 has no name") << 400 << "obj::type#400";
    }

    void typeNames()
    {
        QFETCH(int, type);
        QFETCH(QString, text);
        QCOMPARE(obj::type::toString(type), text);
    }

    // Counts the types from -1 to 500 whose text is not the fallback, so adding or removing a name
    // anywhere in that range changes the expected 50.
    void namedTypeCount()
    {
        int named = 0;
        for (int type = -1; type <= 500; ++type) {
            if (!obj::type::toString(type).startsWith(QLatin1String("obj::type#")))
                ++named;
        }
        QCOMPARE(named, 50);
    }

    // Each listed pair has a full and a brief name. An empty brief, as for 162/7 and every 169
    // row, means only the brief form is blank. 169/1 is blank in both forms, and different
    // subtypes may share a text, as 22 and 23 do.
    void subtypeNames_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("subtype");
        QTest::addColumn<QString>("full");
        QTest::addColumn<QString>("brief");
        QTest::newRow("loop 1") << 162 << 1 << "ОПС" << "ОПС";
        QTest::newRow("loop 5") << 162 << 5 << "Патруль" << "П";
        QTest::newRow("loop 7") << 162 << 7 << "Нет" << "";
        QTest::newRow("loop 20") << 162 << 20 << "Датчик влажности и температуры" << "ДТ+ДВ";
        QTest::newRow("loop 22") << 162 << 22 << "Технологический" << "ТШ";
        QTest::newRow("loop 23") << 162 << 23 << "Технологический" << "ТШ";
        QTest::newRow("loop 24") << 162 << 24 << "Круглосуточный" << "ОС24";
        QTest::newRow("output 1") << 182 << 1 << "Нет" << "";
        QTest::newRow("output 2") << 182 << 2 << "Реле" << "Р";
        QTest::newRow("output 3") << 182 << 3 << "Ключ" << "К";
        QTest::newRow("mobile 1") << 169 << 1 << "" << "";
        QTest::newRow("mobile 13") << 169 << 13 << "Абонентский терминал" << "";
        QTest::newRow("mobile 20") << 169 << 20 << "Бридага СМП" << "";
    }

    // For listed subtypes the last flag leaves the full form unchanged; its effect only shows for
    // unlisted subtypes, checked in unlistedSubtypes.
    void subtypeNames()
    {
        QFETCH(int, type);
        QFETCH(int, subtype);
        QFETCH(QString, full);
        QFETCH(QString, brief);
        QCOMPARE(obj::subtype::toString(type, subtype, false, false), full);
        QCOMPARE(obj::subtype::toString(type, subtype, true, false), brief);
        QCOMPARE(obj::subtype::toString(type, subtype, false, true), full);
    }

    // For these 169 subtypes there is a non-empty full name but no brief one, the same pattern as
    // the 169 rows in subtypeNames_data.
    void mobileModelsHaveLongNamesOnly()
    {
        for (int subtype : {2, 12, 14, 19}) {
            QVERIFY(!obj::subtype::toString(169, subtype, false, true).isEmpty());
            QCOMPARE(obj::subtype::toString(169, subtype, true, false), QString());
        }
    }

    // Pairs with no entry: a gap inside a table (162/6), values just past a table's end (162/25,
    // 182/4, 169/21), 169/0, and any subtype of 157, which gets the fallback here.
    void unlistedSubtypes_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("subtype");
        QTest::newRow("loop 6") << 162 << 6;
        QTest::newRow("loop 25") << 162 << 25;
        QTest::newRow("output 4") << 182 << 4;
        QTest::newRow("mobile 0") << 169 << 0;
        QTest::newRow("mobile 21") << 169 << 21;
        QTest::newRow("device 1") << 157 << 1;
    }

    void unlistedSubtypes()
    {
        QFETCH(int, type);
        QFETCH(int, subtype);
        // With the last flag clear, an unlisted pair prints as "#type/subtype" in both full and
        // brief form, e.g. 162 and 6 give "#162/6". With the flag set the result is an empty
        // string whatever the brief flag is.
        const QString fallback = QStringLiteral("#%1/%2").arg(type).arg(subtype);
        QCOMPARE(obj::subtype::toString(type, subtype, false, false), fallback);
        QCOMPARE(obj::subtype::toString(type, subtype, true, false), fallback);
        QCOMPARE(obj::subtype::toString(type, subtype, false, true), QString());
        QCOMPARE(obj::subtype::toString(type, subtype, true, true), QString());
    }

    // Three separate tables. Channel state names cover 0..13, and both 14 and -1 give an empty
    // string. SIM state names cover 0..3, and 4 is empty. Status names exist for 1, 2, 8 and 16,
    // while an unlisted code such as 4 gives the "<неизвестно>" placeholder rather than an empty
    // string.
    void channelTexts()
    {
        QCOMPARE(obj::channel::toString(0), QStringLiteral("Не работает"));
        QCOMPARE(obj::channel::toString(9), QStringLiteral("Текущая. Инициализируется..."));
        QCOMPARE(obj::channel::toString(13), QStringLiteral("Активная"));
        QCOMPARE(obj::channel::toString(14), QString());
        QCOMPARE(obj::channel::toString(-1), QString());
        QCOMPARE(obj::channel::sim::state::toString(0), QStringLiteral("Неизвестен"));
        QCOMPARE(obj::channel::sim::state::toString(1), QStringLiteral("Ethernet"));
        QCOMPARE(obj::channel::sim::state::toString(2), QStringLiteral("SIM1"));
        QCOMPARE(obj::channel::sim::state::toString(3), QStringLiteral("SIM2"));
        QCOMPARE(obj::channel::sim::state::toString(4), QString());
        QCOMPARE(obj::channel::status::toString(1), QStringLiteral("Авария связи с прибором"));
        QCOMPARE(obj::channel::status::toString(2), QStringLiteral("Авария канала связи"));
        QCOMPARE(obj::channel::status::toString(8), QStringLiteral("Исправный канал"));
        QCOMPARE(obj::channel::status::toString(16), QStringLiteral("Текущий канал"));
        QCOMPARE(obj::channel::status::toString(4), QStringLiteral("<неизвестно>"));
    }

    // Named codes return their text. 12, 13 and -3 fall through to "Код состояния (n)" with the
    // number in brackets. Within -1..20, isWarn and isHidden both hold for every code except 2.
    void hardwareStatus()
    {
        QCOMPARE(obj::hwstatus::toString(0), QStringLiteral("КЗ на землю"));
        QCOMPARE(obj::hwstatus::toString(5), QStringLiteral("КЗ на +"));
        QCOMPARE(obj::hwstatus::toString(11), QStringLiteral("Авария/тревога"));
        QCOMPARE(obj::hwstatus::toString(15), QStringLiteral("Неизвестное состояние"));
        QCOMPARE(obj::hwstatus::toString(12), QStringLiteral("Код состояния (12)"));
        QCOMPARE(obj::hwstatus::toString(13), QStringLiteral("Код состояния (13)"));
        QCOMPARE(obj::hwstatus::toString(-3), QStringLiteral("Код состояния (-3)"));
        for (int status = -1; status <= 20; ++status) {
            QCOMPARE(obj::hwstatus::isWarn(status), status != 2);
            QCOMPARE(obj::hwstatus::isHidden(status), status != 2);
        }
    }

    // Each predicate over every subtype of its own type: true exactly for the
    // listed subtypes; every other type gives false.
    void predicates_data()
    {
        QTest::addColumn<Predicate>("predicate");
        QTest::addColumn<int>("type");
        QTest::addColumn<QSet<int>>("subtypes");
        // gsmSeries is 412..419, then 423, 424, 425 and 427, then 430..432: fifteen subtypes that
        // several rows below extend or cut down.
        const QSet<int> gsmSeries = range(412, 419) + QSet<int>{423, 424, 425, 427} + range(430, 432);
        QTest::newRow("isTS") << Predicate(obj::isTS) << 162 << QSet<int>{4, 8};
        QTest::newRow("isPS") << Predicate(obj::isPS) << 162 << QSet<int>{3};
        QTest::newRow("isUktA") << Predicate(obj::isUktA) << 157 << (range(602, 625) - QSet<int>{604});
        QTest::newRow("isModuleUktA") << Predicate(obj::isModuleUktA) << 157 << range(700, 722);
        QTest::newRow("isModuleUktA_PowerKey") << Predicate(obj::isModuleUktA_PowerKey) << 157
                                               << QSet<int>{707, 713, 714, 715};
        QTest::newRow("isUTK02M_Device") << Predicate(obj::isUTK02M_Device) << 157 << range(700, 719);
        QTest::newRow("isUTK02M_DeviceOtvetchik") << Predicate(obj::isUTK02M_DeviceOtvetchik) << 157
                                                  << QSet<int>{700, 701, 702, 717};
        // isGSM is overloaded; gsmKind calls a three-argument form with an int out-parameter, so
        // the cast selects the two-argument one to form a Predicate.
        QTest::newRow("isGSM") << Predicate(static_cast<bool (*)(int, int)>(obj::isGSM)) << 157
                               << (gsmSeries + QSet<int>{204, 205});
        // The isGSM set of 17 subtypes less 413, 418 and 424 leaves 14.
        QTest::newRow("isGSM011") << Predicate(obj::isGSM011) << 157
                                  << (gsmSeries + QSet<int>{204, 205} - QSet<int>{413, 418, 424});
        QTest::newRow("isGPRS") << Predicate(obj::isGPRS) << 157 << (gsmSeries - QSet<int>{418});
        QTest::newRow("isPpk011") << Predicate(obj::isPpk011) << 157 << gsmSeries;
        QTest::newRow("isTransparent") << Predicate(obj::isTransparent) << 157
                                       << (QSet<int>{703, 704, 718, 719, 722} + range(707, 710) + range(712, 716));
        QTest::newRow("isInternalOtv") << Predicate(obj::isInternalOtv) << 157 << range(200, 206);
        QTest::newRow("isOtv2") << Predicate(obj::isOtv2) << 157 << (range(200, 220) + QSet<int>{717});
        QTest::newRow("isAnyOtv") << Predicate(obj::isAnyOtv) << 157 << (range(200, 220) + QSet<int>{717, 721});
        QTest::newRow("isHub") << Predicate(obj::isHub) << 157 << range(300, 317);
        QTest::newRow("isComm") << Predicate(obj::isComm) << 157 << range(350, 360);
        QTest::newRow("isPPK") << Predicate(obj::isPPK) << 157
                               << (range(1, 80) + range(300, 317) + (range(602, 625) - QSet<int>{604})
                                   + range(200, 206) + QSet<int>{350, 358, 601, 604});
        // Every subtype of 157 in the swept range counts except 701..720, with 717 added back; 700
        // and 721 remain directions.
        QTest::newRow("isDirection") << Predicate(obj::isDirection) << 157
                                     << (range(-1, 1000) - range(701, 720) + QSet<int>{717});
        QTest::newRow("isMobKTS") << Predicate(obj::isMobKTS) << 157 << QSet<int>{433};
        QTest::newRow("canLocated") << Predicate(obj::canLocated) << 157 << QSet<int>{433};
        QTest::newRow("hasROM") << Predicate(obj::hasROM) << 157
                                << ((range(602, 625) - QSet<int>{604}) + QSet<int>{433, 204, 205} + gsmSeries);
        // A second hasROM row: under type 168 only subtype 2 qualifies, which is why predicates()
        // skips the other-type check for tags starting with hasROM.
        QTest::newRow("hasROM GPS base") << Predicate(obj::hasROM) << 168 << QSet<int>{2};
        // Every subtype from -1 to 1000 of type 169 is movable, so the sweep expects true
        // throughout.
        QTest::newRow("isMovable") << Predicate(obj::isMovable) << 169 << range(-1, 1000);
        QTest::newRow("canCarXo") << Predicate(obj::canCarXo) << 169 << QSet<int>{13};
        QTest::newRow("isRelay loop") << Predicate(obj::isRelay) << 162 << QSet<int>{11};
        QTest::newRow("isRelay output") << Predicate(obj::isRelay) << 182 << QSet<int>{2};
    }

    void predicates()
    {
        QFETCH(Predicate, predicate);
        QFETCH(int, type);
        QFETCH(QSet<int>, subtypes);
        // Sweeps subtypes -1..1000 of the row's own type. The subtype number is the failure
        // message, so a mismatch names the first subtype that disagrees.
        for (int subtype = -1; subtype <= 1000; ++subtype)
            QVERIFY2(predicate(type, subtype) == subtypes.contains(subtype), qPrintable(QString::number(subtype)));
        // Other types never qualify, except where another row names them: the
        // second rows of isRelay and hasROM, and the wireless device (185) that
        // is transparent whatever its subtype.
        const QByteArray tag = QTest::currentDataTag();
        // These types must reject each listed subtype of the row; the row's own type is skipped
        // because the sweep above already covered it.
        for (int other : {-1, 0, 154, 156, 157, 159, 162, 168, 169, 182, 185}) {
            if (other == type || tag.startsWith("isRelay") || tag.startsWith("hasROM")
                || (tag == "isTransparent" && other == 185))
                continue;
            for (int subtype : subtypes)
                QVERIFY2(!predicate(other, subtype), qPrintable(QStringLiteral("%1/%2").arg(other).arg(subtype)));
        }
    }

    // Type 185 is transparent for any subtype, even 0 and -5. 157/711 is not, matching its absence
    // from the isTransparent set.
    void transparentWireless()
    {
        QVERIFY(obj::isTransparent(185, 0));
        QVERIFY(obj::isTransparent(185, -5));
        QVERIFY(!obj::isTransparent(157, 711));
    }

    // Expected kind: 1 for 418, 204 and 424, 2 for the other listed GSM subtypes, and 0 when the
    // pair is not GSM. That includes subtype 430 under type 162, so the type is checked too.
    void gsmKind_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("subtype");
        QTest::addColumn<bool>("gsm");
        QTest::addColumn<int>("kind");
        QTest::newRow("418") << 157 << 418 << true << 1;
        QTest::newRow("204") << 157 << 204 << true << 1;
        QTest::newRow("424") << 157 << 424 << true << 1;
        for (int subtype : {419, 423, 425, 427, 430, 431, 432})
            QTest::addRow("%d", subtype) << 157 << subtype << true << 2;
        QTest::newRow("loop 430") << 162 << 430 << false << 0;
        QTest::newRow("420") << 157 << 420 << false << 0;
    }

    void gsmKind()
    {
        QFETCH(int, type);
        QFETCH(int, subtype);
        QFETCH(bool, gsm);
        QFETCH(int, kind);
        // Starts from -7 so that each row shows the call writes the kind, storing 0 for a non-GSM
        // pair instead of leaving the caller's value.
        int given = -7;
        QCOMPARE(obj::isGSM(type, subtype, given), gsm);
        QCOMPARE(given, kind);
    }

    // loose is the result with the last argument false and strict the result with it true. Among
    // these rows strict holds only for 157/356, 157/357 and 159/7. Type 156 accepts 21, 22, 23, 34
    // and 39 loosely but not 24.
    void communit_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("subtype");
        QTest::addColumn<bool>("loose");
        QTest::addColumn<bool>("strict");
        QTest::newRow("154") << 154 << 0 << true << false;
        QTest::newRow("155") << 155 << 3 << true << false;
        QTest::newRow("164") << 164 << 3 << true << false;
        for (int subtype : {21, 22, 23, 34, 39})
            QTest::addRow("156/%d", subtype) << 156 << subtype << true << false;
        QTest::newRow("156/24") << 156 << 24 << false << false;
        QTest::newRow("157/356") << 157 << 356 << true << true;
        QTest::newRow("157/357") << 157 << 357 << true << true;
        QTest::newRow("157/358") << 157 << 358 << false << false;
        QTest::newRow("159/3") << 159 << 3 << true << false;
        QTest::newRow("159/7") << 159 << 7 << true << true;
        QTest::newRow("162/7") << 162 << 7 << false << false;
    }

    void communit()
    {
        QFETCH(int, type);
        QFETCH(int, subtype);
        QFETCH(bool, loose);
        QFETCH(bool, strict);
        QCOMPARE(obj::isCommunit(type, subtype, false), loose);
        QCOMPARE(obj::isCommunit(type, subtype, true), strict);
    }

    // Under type 162 the nine listed subtypes are refused and every other one from -3 to 30 is
    // allowed; under 157 every subtype in that range is allowed.
    void longarm()
    {
        const QSet<int> refused{5, 7, 11, 13, 15, 16, 17, 20, 21};
        for (int subtype = -3; subtype <= 30; ++subtype) {
            QCOMPARE(obj::canLongarm(162, subtype), !refused.contains(subtype));
            QVERIFY(obj::canLongarm(157, subtype));
        }
    }

    // ability indexes the array in loopAbilities (0 canArmed, 1 canDisarmed, 2 canSwitch, 3
    // canStated). applies is what each call must write through its bool pointer, and subtypes is
    // where the call returns true. The 182 rows show types other than 162 can apply.
    void loopAbilities_data()
    {
        QTest::addColumn<int>("ability");
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("applies");
        QTest::addColumn<QSet<int>>("subtypes");
        QTest::newRow("armed loop") << 0 << 162 << true << QSet<int>{1, 2, 3, 4, 8, 9, 14, 18, 19, 21, 24};
        QTest::newRow("armed output") << 0 << 182 << false << QSet<int>{};
        QTest::newRow("armed device") << 0 << 157 << false << QSet<int>{};
        QTest::newRow("disarmed loop") << 1 << 162 << true << QSet<int>{2, 14, 18, 19};
        QTest::newRow("disarmed output") << 1 << 182 << false << QSet<int>{};
        QTest::newRow("switch loop") << 2 << 162 << true << QSet<int>{11};
        QTest::newRow("switch output") << 2 << 182 << true << QSet<int>{2};
        QTest::newRow("switch device") << 2 << 157 << false << QSet<int>{};
        // canStated holds for every subtype of 162 from -1 to 30 except 5.
        QTest::newRow("stated loop") << 3 << 162 << true << (range(-1, 30) - QSet<int>{5});
        QTest::newRow("stated output") << 3 << 182 << false << QSet<int>{};
    }

    void loopAbilities()
    {
        QFETCH(int, ability);
        QFETCH(int, type);
        QFETCH(bool, applies);
        QFETCH(QSet<int>, subtypes);
        const std::array<bool (*)(int, int, bool*), 4> abilities{obj::canArmed, obj::canDisarmed, obj::canSwitch,
                                                                 obj::canStated};
        // The array order must match the ability column; reordering it would pair rows with the
        // wrong function.
        const auto can = abilities[ability];
        for (int subtype = -1; subtype <= 30; ++subtype) {
            // Pre-set to the opposite of applies so the check proves the call wrote the flag. The
            // second call passes nullptr, showing the pointer is optional and does not change the
            // result.
            bool given = !applies;
            QCOMPARE(can(type, subtype, &given), subtypes.contains(subtype));
            QCOMPARE(given, applies);
            QCOMPARE(can(type, subtype, nullptr), subtypes.contains(subtype));
        }
    }

    void dictionaries()
    {
        // Exactly these 17 types within -1..500 are dictionaries; the sweep fails on any other
        // type that answers true.
        const QSet<int> dicts{201, 202, 240, 245, 260, 261, 262, 263, 269, 273, 278, 280, 286, 289, 297, 360, 400};
        for (int type = -1; type <= 500; ++type)
            QCOMPARE(obj::isDict(type), dicts.contains(type));
    }

    void flagsAndIds()
    {
        // Bit 0x0001 makes a flag word active and 0x0020 marks test mode, each checked without the
        // other; short(0xFFFF), with every bit set, is active. Ids 0 and -1 are invalid while 1
        // and -112 are valid, so a negative id is not rejected as such.
        QVERIFY(obj::isActive(0x0001));
        QVERIFY(obj::isActive(short(0xFFFF)));
        QVERIFY(!obj::isActive(0x0020));
        QVERIFY(obj::hasTestMode(0x0020));
        QVERIFY(!obj::hasTestMode(0x0001));
        QVERIFY(!obj::isValidId(0));
        QVERIFY(!obj::isValidId(-1));
        QVERIFY(obj::isValidId(-112));
        QVERIFY(obj::isValidId(1));
    }

    void carXo()
    {
        // A value-initialised record is not isCarXo. carxo 1 is, but 257, whose low byte is also
        // 1, is not, so the whole value is compared.
        Objrec rec{};
        QVERIFY(!obj::isCarXo(&rec));
        rec.carxo = 1;
        QVERIFY(obj::isCarXo(&rec));
        rec.carxo = 257;
        QVERIFY(!obj::isCarXo(&rec));
    }
};

// Runs the slots under a QCoreApplication, which is enough for these lookups that draw nothing.
QTEST_GUILESS_MAIN(TestObjmodel)
#include "tst_objmodel.moc"
