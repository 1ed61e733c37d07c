/*
 * Checks the event-code text table and the alarm-spec helpers. With the second argument true,
 * event::code::toString gives empty text for an unknown code; with false it gives a fallback
 * wording that carries the code. The enumeration slots scan 0 to 2026, count the known codes,
 * compare their runs with the codeRuns helper, and check that ten listed pairs share a text while
 * every other text is distinct. alarm::spec::typeOf takes a type from a packed code, and
 * typeToEvcode and typeToEvname map that type to an event code and its text.
 */
#include "core/vocab/alarmspec.h"
#include "core/vocab/eventcode.h"

#include "coderuns.h"

#include <QtTest>

using namespace velmor::tvra;


class TestEventcode : public QObject
{
    Q_OBJECT

private slots:
    void enumerationGivesEveryKnownCode()
    {
        QList<int> known;
        // 2026 is the highest known code, so this scan reaches every entry; the codes past it are
        // checked separately below.
        for (int code = 0; code <= 2026; ++code) {
            if (!event::code::toString(code, true).isEmpty())
                known << code;
        }
        QCOMPARE(known.size(), 682);
        for (int code : {-1, 2027, 2100, 5000})
            QVERIFY(event::code::toString(code, true).isEmpty());
        // The expected value lists the known codes as ranges of consecutive codes, so a code that
        // is added or removed shows up as a changed range.
        QCOMPARE(codeRuns(known),
                 QStringLiteral("1-18, 20-31, 40-64, 72-111, 121-190, 197-205, 210-215, 218-225, 246-255, "
                                "283-298, 300-306, 309, 311-320, 332-340, 350-363, 370-393, 401-402, 404-407, "
                                "410-412, 470-471, 473-512, 514-556, 558-566, 568-598, 600-643, 647-683, "
                                "690-704, 709-710, 719-725, 729-738, 750-758, 760-772, 780, 783, 785-842, "
                                "900-917, 920-921, 923-937, 1000-1012, 1014-1019, 1078, 1200-1201, 2000-2003, "
                                "2010-2011, 2015-2017, 2019-2020, 2023-2026"));
    }

    void texts_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("text");
        // Rows pin the exact wording, including inner quotes, doubled blanks and a Latin letter
        // among Cyrillic ones, so any normalising of the table texts would break them.
        QTest::newRow("1") << 1 << "Неизвестный ключ";
        QTest::newRow("18") << 18 << "Разрешить проход и вернуть карту";
        QTest::newRow("99") << 99 << "Звонок";
        QTest::newRow("121") << 121 << "Вызов техника";
        QTest::newRow("199") << 199 << "Получен адрес";
        QTest::newRow("213 inner quotes") << 213 << "\"ПРОВЕРКА\" включена";
        QTest::newRow("214 inner quotes") << 214 << "\"ПРОВЕРКА\" выключена";
        QTest::newRow("298") << 298 << "Авария УСЛТ";
        QTest::newRow("315") << 315 << "Тревога-не охраняется(таймаут)";
        QTest::newRow("393") << 393 << "Файл отвергнут устройством";
        QTest::newRow("474") << 474 << "Берём после ухода";
        QTest::newRow("499") << 499 << "Запрос на снятие - нет санкции";
        QTest::newRow("512") << 512 << "Тревога";
        QTest::newRow("578 two blanks") << 578 << "Восстановление  подчиненного";
        QTest::newRow("579 two blanks") << 579 << "Восстановление  зоны";
        QTest::newRow("598") << 598 << "Режим охраны не позволяет снятие";
        QTest::newRow("618 two blanks") << 618 << "Тревога  - нет соответствия";
        QTest::newRow("629") << 629 << "Внимание!Опасность пожара!";
        QTest::newRow("673 latin T") << 673 << "Шлейф TC в норме";
        QTest::newRow("699") << 699 << "Взять под охрану НА КОНТРОЛЬ";
        QTest::newRow("799") << 799 << "Выключить сирену";
        QTest::newRow("826") << 826 << "Нет GSM сигнала <4";
        QTest::newRow("842") << 842 << "Подать импульс на Выход 2";
        QTest::newRow("912 inner quotes") << 912 << "Экипаж \"Занят\"";
        QTest::newRow("913 inner quotes") << 913 << "Экипаж \"Свободен\"";
        QTest::newRow("914 inner quotes") << 914 << "Экипаж \"Прибыл на место\"";
        QTest::newRow("915 inner quotes") << 915 << "Экипаж \"Приступил к исполнению\"";
        QTest::newRow("916 inner quotes") << 916 << "Экипаж \"Взлом пульта\"";
        QTest::newRow("917 inner quotes") << 917 << "Экипаж \"Тревога ТК!\"";
        QTest::newRow("937") << 937 << "Ошибка при выполнении таймерной задачи";
        QTest::newRow("1019") << 1019 << "Завершено реагирование (автомат)";
        QTest::newRow("1078") << 1078 << "Выключить реле на время";
        QTest::newRow("1201") << 1201 << "Отключение приложения";
        QTest::newRow("2023") << 2023 << "Шлюз РВ: Получен запрос";
        QTest::newRow("2026") << 2026 << "Приложение закрыто пользователем";
    }

    void texts()
    {
        QFETCH(int, code);
        QFETCH(QString, text);
        QCOMPARE(event::code::toString(code, true), text);
        // A known code gives the same text under either flag; the flag only matters for unknown
        // codes.
        QCOMPARE(event::code::toString(code, false), text);
    }

    void sharedTexts_data()
    {
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("second");
        // Each pair shares one text, and no code appears in two pairs.
        const QList<QPair<int, int>> pairs{{24, 254},  {311, 621}, {312, 620}, {470, 560}, {518, 652},
                                           {750, 780}, {753, 783}, {755, 1006}, {760, 836}, {765, 1017}};
        for (const auto& pair : pairs)
            QTest::addRow("%d and %d", pair.first, pair.second) << pair.first << pair.second;
    }

    void sharedTexts()
    {
        QFETCH(int, first);
        QFETCH(int, second);
        QVERIFY(!event::code::toString(first, true).isEmpty());
        QCOMPARE(event::code::toString(first, true), event::code::toString(second, true));
    }

    void everyOtherTextIsDistinct()
    {
        QHash<QString, int> seen;
        for (int code = 0; code <= 2026; ++code) {
            const QString text = event::code::toString(code, true);
            if (!text.isEmpty())
                ++seen[text];
        }
        // 682 known codes, less one text for each of the 10 shared pairs, leaves 672 distinct
        // texts.
        QCOMPARE(seen.size(), 682 - 10);
    }

    void unknown_data()
    {
        QTest::addColumn<int>("code");
        QTest::newRow("0") << 0;
        QTest::newRow("-1") << -1;
        QTest::newRow("gap 19") << 19;
        QTest::newRow("gap 65") << 65;
        QTest::newRow("gap 999") << 999;
        QTest::newRow("gap 1013") << 1013;
        QTest::newRow("gap 2018") << 2018;
        QTest::newRow("2027") << 2027;
        // The smallest int is included to show that the fallback wording still prints the full
        // negative number.
        QTest::newRow("min int") << std::numeric_limits<int>::min();
    }

    void unknown()
    {
        QFETCH(int, code);
        QCOMPARE(event::code::toString(code, true), QString());
        // The fallback is built with QString::arg on the int, so the code appears in decimal with
        // its sign, as the next slot pins for -1 and 0.
        QCOMPARE(event::code::toString(code, false),
                 QStringLiteral("Неизвестное событие (код: %1)").arg(code));
    }

    void unknownWordingKeepsTheSign()
    {
        QCOMPARE(event::code::toString(-1, false), QStringLiteral("Неизвестное событие (код: -1)"));
        QCOMPARE(event::code::toString(0, false), QStringLiteral("Неизвестное событие (код: 0)"));
    }

    void alarmSpecType_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("type");
        // The type is bits 16 to 23: 32 << 16 gives 32, and 0xFF20FFFF gives 0x20 = 32, with the
        // bytes around it ignored.
        QTest::newRow("32 alone") << (32 << 16) << 32;
        QTest::newRow("32 with other bits") << int(0xFF20FFFFu) << 32;
        // -1 gives 255, not -1, so only those eight bits are kept; a code with only its low 16
        // bits set gives 0.
        QTest::newRow("-1") << -1 << 255;
        QTest::newRow("0") << 0 << 0;
        QTest::newRow("low bits only") << 0xFFFF << 0;
    }

    void alarmSpecType()
    {
        QFETCH(int, code);
        QFETCH(int, type);
        QCOMPARE(alarm::spec::typeOf(code), type);
    }

    void alarmSpecEvent_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("event");
        QTest::addColumn<QString>("name");
        // Types without a mapping give code 0, and their name is the unknown-event wording for
        // code 0.
        const QString none = QStringLiteral("Неизвестное событие (код: 0)");
        // Types 1 to 6 map to 127 down to 123 and then 121, type 16 to 122 and type 32 to 512;
        // each name equals that code's event text above.
        QTest::newRow("1") << 1 << 127 << "Пожарная тревога";
        QTest::newRow("2") << 2 << 126 << "Тревожная кнопка";
        QTest::newRow("3") << 3 << 125 << "Медицинская тревога";
        QTest::newRow("4") << 4 << 124 << "Тревога-газ";
        QTest::newRow("5") << 5 << 123 << "Протечка воды";
        QTest::newRow("6") << 6 << 121 << "Вызов техника";
        QTest::newRow("7") << 7 << 0 << none;
        QTest::newRow("15") << 15 << 0 << none;
        QTest::newRow("16") << 16 << 122 << "Тревога КТС-РК";
        QTest::newRow("31") << 31 << 0 << none;
        QTest::newRow("32") << 32 << 512 << "Тревога";
        QTest::newRow("0") << 0 << 0 << none;
        QTest::newRow("33") << 33 << 0 << none;
        QTest::newRow("255") << 255 << 0 << none;
        QTest::newRow("-1") << -1 << 0 << none;
    }

    void alarmSpecEvent()
    {
        QFETCH(int, type);
        QFETCH(int, event);
        QFETCH(QString, name);
        // Type(type) is built from any int, so the rows can reach values without enumerators, -1
        // included.
        QCOMPARE(alarm::spec::typeToEvcode(alarm::spec::Type(type)), event);
        QCOMPARE(alarm::spec::typeToEvname(alarm::spec::Type(type)), name);
    }
};

QTEST_GUILESS_MAIN(TestEventcode)
#include "tst_eventcode.moc"
