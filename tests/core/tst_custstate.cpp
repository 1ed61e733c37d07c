/*
 * Pins the state-code vocabulary in cust::state, the StateItem record that holds a text and
 * background for a state, and the option and flag helpers in cust. Texts are checked for every
 * code in a range, with the signal-level band 0x80000 to 0x800FF covered by its own rows. Colours
 * are checked per code, per display role and for a loop. A loop's colour combines state, extra
 * state, hardware state, object type, a trouble flag and an alarm look-up. noAlarm and alarm7 are
 * the two look-ups the loop rows choose between.
 */
#include "core/records/custrec.h"
#include "core/vocab/custstate.h"
#include "core/vocab/palette.h"

#include "coderuns.h"

#include <QtTest>

using namespace velmor::tvra;
namespace palette = velmor::tvra::color::palette;
namespace state = velmor::tvra::cust::state;

namespace {

// Look-ups passed as hasAlarm: noAlarm says no to every alarm, and alarm7 says yes only to 7.
const auto noAlarm = [](int) { return false; };
const auto alarm7 = [](int alarm) { return alarm == 7; };

QString unknownCode(int code)
{
    return QStringLiteral("Неизвестный код статуса (%1)").arg(code);
}

} // namespace

class TestCuststate : public QObject
{
    Q_OBJECT

private slots:
    void everyStateText()
    {
        QList<int> known;
        // The scan skips the level band, whose values the texts rows cover, and runs 0x200 past
        // its start so codes just above the band are tried too. A second argument of true returns
        // empty text for unknown codes and for 0.
        for (int code = -10; code <= 0x80000 + 0x200; ++code) {
            if (code >= 0x80000 && code <= 0x800FF)
                continue;
            if (!state::toString(code, true).isEmpty())
                known << code;
        }
        QCOMPARE(known.size(), 168); // 169 texts; 0 is quiet
        // Outside the level band, the only codes with text lie in these runs. The gaps 13, 119,
        // 132, 144 to 146, 149 to 182, 193 and 205 to 318 are unknown.
        QCOMPARE(codeRuns(known), QStringLiteral("1-12, 14-118, 120-131, 133-143, 147-148, 183-192, 194-204, 319-323"));
        QCOMPARE(state::toString(0), QStringLiteral("Неизвестное состояние"));
    }

    void texts_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("text");
        QTest::newRow("0") << 0 << "Неизвестное состояние";
        QTest::newRow("1 inner quotes") << 1 << "Нет в БД \"Карточка\"";
        QTest::newRow("2") << 2 << "Охраняется (Взят)";
        QTest::newRow("3") << 3 << "Не охраняется (Снят)";
        QTest::newRow("12") << 12 << "Не взят после выхода";
        // Texts are compared exactly, including doubled blanks, inner quotes and spelling. Several
        // codes share a text, such as 40 and 49, 41 and 48, or 194 and 204.
        QTest::newRow("38 two blanks") << 38 << "Тревога  - нет соответствия";
        QTest::newRow("40") << 40 << "Тревога - взят";
        QTest::newRow("49") << 49 << "Тревога - взят";
        QTest::newRow("41") << 41 << "Тревога - снят";
        QTest::newRow("48") << 48 << "Тревога - снят";
        QTest::newRow("45 misspelt") << 45 << "Тревога ОТ - отстуствие тестового сообщения";
        QTest::newRow("56 inner quotes") << 56 << "Подана команда \"Опрос\"";
        QTest::newRow("57 inner quotes") << 57 << "Подана команда \"Опрос направления\"";
        QTest::newRow("64") << 64 << "Устранение авария шлейфа";
        QTest::newRow("68") << 68 << "Авария 220";
        QTest::newRow("118") << 118 << "Ошибка выполнения команды (любой пока)";
        QTest::newRow("139 misspelt") << 139 << "Запрещено управляние с АРМ";
        QTest::newRow("143") << 143 << "Не восстановлен";
        QTest::newRow("148") << 148 << "Сработка 2";
        QTest::newRow("183") << 183 << "Режим охраны не позволяет снятие";
        QTest::newRow("194") << 194 << "Норма";
        QTest::newRow("204") << 204 << "Норма";
        QTest::newRow("199") << 199 << "Неисправность шлейфа";
        QTest::newRow("319") << 319 << "Берется с задержкой";
        QTest::newRow("323") << 323 << "Приложение закрыто пользователем";
        // Level rows add the value to 0x80000. Values up to 99 are printed as they are, while the
        // rows for 150 and 255 pin a different form.
        QTest::newRow("level 57") << 0x80000 + 57 << "Уровень сигнала 57";
        QTest::newRow("level 0") << 0x80000 << "Уровень сигнала 0";
        QTest::newRow("level 99") << 0x80000 + 99 << "Уровень сигнала 99";
        QTest::newRow("level 150") << 0x80000 + 150 << "Уровень сигнала 1%";
        QTest::newRow("level 255") << 0x800FF << "Уровень сигнала 2%";
    }

    void texts()
    {
        QFETCH(int, code);
        QFETCH(QString, text);
        QCOMPARE(state::toString(code), text);
        QCOMPARE(state::toString(code, false), text);
        // Only code 0 reads differently in quiet form, so it is left out of that check.
        if (code != 0)
            QCOMPARE(state::toString(code, true), text);
    }

    void unknown_data()
    {
        QTest::addColumn<int>("code");
        // Each code sits just outside a run of known codes or the level band: 0x7FFFF just below
        // the band and 0x80100 just above it.
        for (int code : {13, 119, 132, 144, 193, 324, -1, 0x80100, 0x7FFFF})
            QTest::addRow("%d", code) << code;
    }

    void unknown()
    {
        QFETCH(int, code);
        QCOMPARE(state::toString(code), unknownCode(code));
        // Unknown codes get the fallback text normally and empty text in quiet form.
        QCOMPARE(state::toString(code, true), QString());
    }

    void quietZero()
    {
        QCOMPARE(state::toString(0, true), QString());
    }

    void predicates()
    {
        const QSet<int> alarms{6, 7, 9, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30,
                               31, 32, 33, 34, 35, 36, 37, 72, 73, 105, 199};
        // Each predicate is checked over -2 to 400, so adding a code to any of these sets outside
        // the listed values fails here. 195 to 198 count as loop trouble but not as alarms, while
        // 199 counts as both.
        for (int code = -2; code <= 400; ++code) {
            QCOMPARE(state::isArm(code), code == 2);
            QCOMPARE(state::isDisarm(code), code == 3);
            QCOMPARE(state::isAlarm(code), alarms.contains(code));
            QCOMPARE(state::isLoopTrouble(code), code >= 195 && code <= 199);
        }
    }

    void colours_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QColor>("plain");
        QTest::addColumn<QColor>("withUnknown");
        QTest::addColumn<QColor>("fg");
        QTest::addColumn<QColor>("bg");
        const QColor invalid;
        // toColor with false colours only armed, disarmed and alarm codes. Passing true adds
        // bg_lgray for any other positive code, while 0 and negatives stay invalid. toFgColor and
        // toBgColor fall back to fg_white rather than invalid.
        QTest::newRow("armed") << 2 << palette::bg_green << palette::bg_green << palette::fg_green2 << palette::bg_green;
        QTest::newRow("disarmed") << 3 << palette::bg_blue << palette::bg_blue << palette::fg_blue << palette::bg_blue;
        QTest::newRow("alarm 105") << 105 << palette::bg_red << palette::bg_red << palette::fg_red << palette::bg_red;
        QTest::newRow("checked 5") << 5 << invalid << palette::bg_lgray << palette::fg_white << palette::fg_white;
        QTest::newRow("unknown 13") << 13 << invalid << palette::bg_lgray << palette::fg_white << palette::fg_white;
        QTest::newRow("zero") << 0 << invalid << invalid << palette::fg_white << palette::fg_white;
        QTest::newRow("negative") << -1 << invalid << invalid << palette::fg_white << palette::fg_white;
    }

    void colours()
    {
        QFETCH(int, code);
        QFETCH(QColor, plain);
        QFETCH(QColor, withUnknown);
        QFETCH(QColor, fg);
        QFETCH(QColor, bg);
        QCOMPARE(state::toColor(code, false), plain);
        QCOMPARE(state::toColor(code, true), withUnknown);
        QCOMPARE(state::toFgColor(code), fg);
        QCOMPARE(state::toBgColor(code), bg);
    }

    void bgColorIsNotPureWhite()
    {
        // Code 5 takes the fallback, and colours_data expects fg_white from toBgColor for it, so
        // this pins fg_white at 240, 255, 255.
        QCOMPARE(state::toBgColor(5), QColor(240, 255, 255));
    }

    void loopColour_data()
    {
        QTest::addColumn<int>("state");
        QTest::addColumn<int>("extstate");
        QTest::addColumn<int>("hwstate");
        QTest::addColumn<int>("objtype");
        QTest::addColumn<int>("objsubtype");
        QTest::addColumn<bool>("alarmed");
        QTest::addColumn<bool>("trouble");
        QTest::addColumn<QColor>("color");
        const QColor invalid;
        // Loop trouble from extstate 195 to 199, or the caller's trouble flag, turns armed and
        // disarmed yellow. Disarmed here is bg_dblue, not the bg_blue that toColor gives.
        QTest::newRow("armed, loop trouble") << 2 << 197 << 0 << 162 << 1 << false << false << palette::bg_yellow3;
        QTest::newRow("armed, trouble 195") << 2 << 195 << 0 << 162 << 1 << false << false << palette::bg_yellow3;
        QTest::newRow("armed, 194 is no trouble") << 2 << 194 << 0 << 162 << 1 << false << false << palette::bg_green;
        QTest::newRow("armed") << 2 << 0 << 0 << 162 << 1 << false << false << palette::bg_green;
        QTest::newRow("armed, caller's trouble") << 2 << 0 << 0 << 162 << 1 << false << true << palette::bg_yellow3;
        QTest::newRow("disarmed") << 3 << 0 << 0 << 162 << 1 << false << false << palette::bg_dblue;
        QTest::newRow("disarmed, trouble") << 3 << 198 << 0 << 162 << 1 << false << false << palette::bg_yellow3;
        // With type 162 and subtype 3, state 7 with extstate 32, 33 or 43 is orange. Extstate 34,
        // subtype 4 or state 6 gives red instead.
        QTest::newRow("fire loop alarm 33") << 7 << 33 << 0 << 162 << 3 << false << false << palette::bg_orange;
        QTest::newRow("fire loop alarm 32") << 7 << 32 << 0 << 162 << 3 << false << false << palette::bg_orange;
        QTest::newRow("fire loop alarm 43") << 7 << 43 << 0 << 162 << 3 << false << false << palette::bg_orange;
        QTest::newRow("fire loop alarm 34") << 7 << 34 << 0 << 162 << 3 << false << false << palette::bg_red;
        QTest::newRow("ts loop alarm 33") << 7 << 33 << 0 << 162 << 4 << false << false << palette::bg_red;
        QTest::newRow("fire loop state 6") << 6 << 33 << 0 << 162 << 3 << false << false << palette::bg_red;
        // Extstate 68 or 98 gives black over armed or disarmed, unless hwstate is 69, 30 or 72, in
        // which case the state colour shows.
        QTest::newRow("ac fail 68") << 2 << 68 << 0 << 162 << 1 << false << false << palette::bg_black;
        QTest::newRow("ac fail 98") << 3 << 98 << 0 << 162 << 1 << false << false << palette::bg_black;
        QTest::newRow("ac fail hidden by 69") << 2 << 68 << 69 << 162 << 1 << false << false << palette::bg_green;
        QTest::newRow("ac fail hidden by 30") << 2 << 68 << 30 << 162 << 1 << false << false << palette::bg_green;
        QTest::newRow("ac fail hidden by 72") << 2 << 98 << 72 << 162 << 1 << false << false << palette::bg_green;
        // For type 157, a yes from the look-up for alarm 7 gives black even with hwstate 69 or
        // state 5. Type 162 ignores the look-up and stays green.
        QTest::newRow("device with alarm 7") << 2 << 0 << 69 << 157 << 1 << true << false << palette::bg_black;
        QTest::newRow("device unknown state, alarm 7") << 5 << 0 << 0 << 157 << 1 << true << false << palette::bg_black;
        QTest::newRow("device without alarm 7") << 2 << 0 << 0 << 157 << 1 << false << false << palette::bg_green;
        QTest::newRow("loop ignores alarm 7") << 2 << 0 << 0 << 162 << 1 << true << false << palette::bg_green;
        // State 5 with nothing else set has no loop colour, so an invalid QColor comes back.
        QTest::newRow("no colour") << 5 << 0 << 0 << 162 << 1 << false << false << invalid;
    }

    void loopColour()
    {
        QFETCH(int, state);
        QFETCH(int, extstate);
        QFETCH(int, hwstate);
        QFETCH(int, objtype);
        QFETCH(int, objsubtype);
        QFETCH(bool, alarmed);
        QFETCH(bool, trouble);
        QFETCH(QColor, color);
        // Both lambdas convert to the std::function parameter, and alarmed picks which one is
        // used.
        std::function<bool(int)> hasAlarm = noAlarm;
        if (alarmed)
            hasAlarm = alarm7;
        QCOMPARE(state::toLoopColor(false, state, extstate, hwstate, objtype, objsubtype, hasAlarm, trouble), color);
    }

    void acFailAsksOnlyForSecurityDevices()
    {
        // The counter shows whether isACFail consults the look-up: not at all for type 162, and
        // once for type 157.
        int asked = 0;
        const auto counting = [&asked](int alarm) {
            ++asked;
            return alarm == 7;
        };
        QVERIFY(!state::isACFail(0, 0, 162, counting));
        QCOMPARE(asked, 0);
        QVERIFY(state::isACFail(0, 0, 157, counting));
        QCOMPARE(asked, 1);
        // A security device without a look-up is not taken as failed.
        QVERIFY(!state::isACFail(0, 0, 157, nullptr));
        // A first argument of 68 alone makes type 162 count as failed, with no look-up given.
        QVERIFY(state::isACFail(68, 0, 162, nullptr));
    }

    void stateItem()
    {
        // The arguments are id, title, state, status and value. The expected results fit this
        // rule: a known non-zero status supplies the text, otherwise the state does, and the
        // background follows what toBgColor gives for the state alone.
        cust::StateItem item(1, QStringLiteral("Шлейф 1"), 3, 0, 0);
        QCOMPARE(item.id, 1);
        QCOMPARE(item.title, QStringLiteral("Шлейф 1"));
        QCOMPARE(item.stateText, QStringLiteral("Не охраняется (Снят)"));
        QCOMPARE(item.background, palette::bg_blue);
        // Status 68 replaces the text but not the background, which stays blue from state 3.
        item.setState(3, 68, 5);
        QCOMPARE(item.stateText, QStringLiteral("Авария 220"));
        QCOMPARE(item.background, palette::bg_blue);
        QCOMPARE(item.state, 3);
        QCOMPARE(item.status, 68);
        QCOMPARE(item.value, 5);
        item.setState(13, 0, 0);
        QCOMPARE(item.stateText, unknownCode(13));
        QCOMPARE(item.background, palette::fg_white);
        // An unknown status 13 does not replace the text, so state 2's text and green are used.
        item.setState(2, 13, 0);
        QCOMPARE(item.stateText, QStringLiteral("Охраняется (Взят)"));
        QCOMPARE(item.background, palette::bg_green);
    }

    void optionBits()
    {
        // Bit 0 alone enables the Xo dialog and bit 5 alone does not. Bit 5 enables the static
        // password, and no mix of the five low bits does.
        QVERIFY(cust::isUseXoDialog(1));
        QVERIFY(!cust::isUseXoDialog(0x20));
        QVERIFY(cust::isUseStaticPswrd(0x20));
        QVERIFY(!cust::isUseStaticPswrd(0x1F));
    }

    void longarm()
    {
        // The card is zero-initialised. Only bit 12 of flags decides, since setting every other
        // bit without it still gives false.
        Custrec card{};
        QVERIFY(!cust::isLongarm(&card));
        card.flags = 1u << 12;
        QVERIFY(cust::isLongarm(&card));
        card.flags = ~(1u << 12);
        QVERIFY(!cust::isLongarm(&card));
    }
};

QTEST_GUILESS_MAIN(TestCuststate)
#include "tst_custstate.moc"
