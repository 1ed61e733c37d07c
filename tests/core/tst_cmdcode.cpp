/*
 * Pins the output of the command-code vocabulary in cmd: which codes have names, their full and
 * brief names, the object-dependent name of code 9, the result strings built from a success flag
 * and two text parameters, and the colours for a command and its result. isNamed and codeRuns turn
 * a scan of codes into one string of ranges, so adding or removing any named code changes that
 * string. Each data slot feeds its matching slot row by row.
 */
#include "core/vocab/cmdcode.h"
#include "core/vocab/palette.h"

#include "coderuns.h"

#include <QtTest>

using namespace velmor::tvra;
namespace palette = velmor::tvra::color::palette;

namespace {

// Unknown codes render as this prefix followed by the code in parentheses, as the unknown slot
// pins, so any other text counts as a name.
bool isNamed(int code)
{
    return !cmd::toString(code).startsWith(QStringLiteral("Неизвестная команда"));
}

} // namespace

class TestCmdcode : public QObject
{
    Q_OBJECT

private slots:
    void namedCodes()
    {
        QList<int> named;
        // The scan runs past both ends of the named codes, from -5 to 400. codeRuns joins
        // consecutive codes into ranges, and the fourteen runs listed add up to the 151 codes
        // counted.
        for (int code = -5; code <= 400; ++code) {
            if (isNamed(code))
                named << code;
        }
        QCOMPARE(named.size(), 151);
        QCOMPARE(codeRuns(named), QStringLiteral("0-11, 13-25, 28-67, 70-78, 90-102, 108-122, 128-129, 183, "
                                                 "187-193, 195-226, 228-230, 260-261, 266, 283"));
    }

    void names_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("full");
        QTest::addColumn<QString>("brief");
        // Rows compare the stored strings character for character, including spelling and the
        // Latin letter in row 23. Several codes share a full name, such as 113 and 114, or 199,
        // 204 and 283, and their brief names often collapse to one verb such as Опросить.
        QTest::newRow("0") << 0 << "Пустая команда (нет данных)" << "Пустая команда (нет данных)";
        QTest::newRow("3") << 3 << "Взять после ухода" << "Берем после ухода";
        QTest::newRow("4") << 4 << "Дать состояние объекта" << "Опросить";
        QTest::newRow("5") << 5 << "Дать состояние шлейфа" << "Опросить";
        QTest::newRow("10") << 10 << "Дать все взятые" << "Дать все взятые";
        QTest::newRow("14") << 14 << "Дать серийный номер прибора" << "Запросить серийный номер";
        QTest::newRow("23 latin c") << 23 << "Взять c аппаратной задержкой" << "Взять c аппаратной задержкой";
        QTest::newRow("34") << 34 << "Установить конфигурацию включеннных/выключенных"
                            << "Установить конфигурацию включеннных/выключенных";
        QTest::newRow("48") << 48 << "Чтение параметра" << "Получить значение переменной";
        QTest::newRow("71") << 71 << "запрос состояния модуля" << "запрос состояния модуля";
        QTest::newRow("74") << 74 << "Включить переодическое посылание координат"
                            << "Включить переодическое посылание координат";
        QTest::newRow("113") << 113 << "Разрешить проход влево" << "Разрешить проход влево";
        QTest::newRow("114") << 114 << "Разрешить проход влево" << "Разрешить проход влево";
        QTest::newRow("195") << 195 << "Взять объект под охрану для контроля" << "Взять";
        QTest::newRow("196") << 196 << "Проверить берется - не берется" << "Проверка-берется";
        QTest::newRow("199") << 199 << "Опрос направления со сбросом старого состояния" << "Опросить";
        QTest::newRow("200") << 200 << "Взять объект под охрану с подачей команды" << "Взять";
        QTest::newRow("202") << 202 << "Снять объект с охраны с подачей команды" << "Снять";
        QTest::newRow("204") << 204 << "Опрос направления со сбросом старого состояния" << "Опросить";
        QTest::newRow("205") << 205 << "Опрос направления без сброса текущего состояния" << "Опросить";
        QTest::newRow("208") << 208 << "Дать все взятые" << "Дать все взятые";
        QTest::newRow("229") << 229 << "Запрос статуса лок. таблицы" << "Запросить статус";
        QTest::newRow("230") << 230 << "Тревога - Нет взятия" << "Тревога - Нет взятия";
        QTest::newRow("261") << 261 << "Получить значение переменной по номеру" << "Получить значение переменной";
        QTest::newRow("266") << 266 << "Установить время" << "Установить время";
        QTest::newRow("283") << 283 << "Опрос направления со сбросом старого состояния" << "Опросить";
    }

    void names()
    {
        QFETCH(int, code);
        QFETCH(QString, full);
        QFETCH(QString, brief);
        // The first three calls give the same full name, which shows the defaults are -1, -1 and
        // false. Only a fourth argument of true switches to the brief name.
        QCOMPARE(cmd::toString(code), full);
        QCOMPARE(cmd::toString(code, -1, -1), full);
        QCOMPARE(cmd::toString(code, -1, -1, false), full);
        QCOMPARE(cmd::toString(code, -1, -1, true), brief);
    }

    void unknown_data()
    {
        QTest::addColumn<int>("code");
        // The list holds the codes at both edges of the gaps between named runs, plus -1 and a far
        // larger code, so each run boundary is pinned from outside.
        for (int code : {12, 26, 27, 68, 69, 79, 89, 103, 107, 123, 127, 130, 182, 184, 186, 194, 227, 231, 259, 262,
                         265, 267, 282, 284, -1, 100000})
            QTest::addRow("%d", code) << code;
    }

    void unknown()
    {
        QFETCH(int, code);
        const QString text = QStringLiteral("Неизвестная команда (%1)").arg(code);
        QCOMPARE(cmd::toString(code), text);
        // An object type, subtype and brief form do not change an unknown code: the same fallback
        // text comes back.
        QCOMPARE(cmd::toString(code, 162, 3, true), text);
    }

    void restore_data()
    {
        QTest::addColumn<int>("objtype");
        QTest::addColumn<int>("objsubtype");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("done");
        QTest::addColumn<QString>("failed");
        // Code 9's wording depends on the object. With type 162, subtypes 3 and 8 give the ПС
        // form, 4 the ТС form, 21 the КТЛ form and any other subtype the combined ТС/ПС form. Any
        // other type, including -1, gives the combined form whatever the subtype, as the 163 row
        // with subtype 21 shows.
        QTest::newRow("fire loop") << 162 << 3 << "Восстановить ПС" << "Восстановление ПС выполнено"
                                   << "Восстановление ПС НЕ выполнено";
        QTest::newRow("kts/ops loop") << 162 << 8 << "Восстановить ПС" << "Восстановление ПС выполнено"
                                      << "Восстановление ПС НЕ выполнено";
        QTest::newRow("ts loop") << 162 << 4 << "Восстановить ТС" << "Восстановление ТС выполнено"
                                 << "Восстановление ТС НЕ выполнено";
        QTest::newRow("ktl loop") << 162 << 21 << "Восстановить КТЛ" << "Восстановление КТЛ выполнено"
                                  << "Восстановление КТЛ НЕ выполнено";
        QTest::newRow("other loop") << 162 << 1 << "Восстановить ТС/ПС" << "Восстановление ТС/ПС выполнено"
                                    << "Восстановление ТС/ПС НЕ выполнено";
        QTest::newRow("not a loop") << 163 << 21 << "Восстановить ТС/ПС" << "Восстановление ТС/ПС выполнено"
                                    << "Восстановление ТС/ПС НЕ выполнено";
        QTest::newRow("no object") << -1 << -1 << "Восстановить ТС/ПС" << "Восстановление ТС/ПС выполнено"
                                   << "Восстановление ТС/ПС НЕ выполнено";
    }

    void restore()
    {
        QFETCH(int, objtype);
        QFETCH(int, objsubtype);
        QFETCH(QString, name);
        QFETCH(QString, done);
        QFETCH(QString, failed);
        // Brief and full names match here, and the compact flag differs between the two result
        // calls to show it does not affect code 9's wording.
        QCOMPARE(cmd::toString(9, objtype, objsubtype, false), name);
        QCOMPARE(cmd::toString(9, objtype, objsubtype, true), name);
        QCOMPARE(cmd::toResultString(9, objtype, objsubtype, true, QString(), QString(), 0, false), done);
        QCOMPARE(cmd::toResultString(9, objtype, objsubtype, false, QString(), QString(), 0, true), failed);
    }

    void results_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<bool>("succ");
        QTest::addColumn<QString>("param0");
        QTest::addColumn<QString>("param1");
        QTest::addColumn<bool>("compact");
        QTest::addColumn<QString>("text");
        const QString none;
        // Code 3 compares param0 with HWARMING exactly, letter case included, to choose between
        // after-leaving and before-leaving wording. It appends any non-empty param0 in
        // parentheses; on failure the parameter is dropped.
        QTest::newRow("3 after leaving") << 3 << true << "HWARMING" << none << false << "Взят после ухода (HWARMING)";
        QTest::newRow("3 lower case marker") << 3 << true << "hwarming" << none << false
                                             << "Взят перед уходом (hwarming)";
        QTest::newRow("3 no param0") << 3 << true << none << none << false << "Взят перед уходом";
        QTest::newRow("3 failed") << 3 << false << "HWARMING" << none << false << "НЕ ВЗЯТ";
        QTest::newRow("4") << 4 << true << none << none << false << "Опрошен";
        QTest::newRow("283 failed") << 283 << false << none << none << true << "НЕ опрошен";
        // Rows named indicator pass compact as false and rows named log pass true. For code 14 the
        // serial number follows a line break and SN= in one form, and a colon in the other.
        QTest::newRow("14 indicator") << 14 << true << none << "A1B2" << false
                                      << "ПОЛУЧЕН СЕРИЙНЫЙ НОМЕР\nSN=A1B2";
        QTest::newRow("14 log") << 14 << true << none << "A1B2" << true << "ПОЛУЧЕН СЕРИЙНЫЙ НОМЕР: A1B2";
        QTest::newRow("14 failed") << 14 << false << none << "A1B2" << true << "СЕРИЙНЫЙ НОМЕР НЕ ПОЛУЧЕН";
        QTest::newRow("15") << 15 << true << none << none << false << "Взят с задержкой";
        QTest::newRow("15 failed") << 15 << false << none << none << false << "НЕ Взят с задержкой";
        // Codes differ in which parameter they report: 16 appends param0 and ignores param1, while
        // 42 and 44 append param1 and ignore param0.
        QTest::newRow("16") << 16 << true << "77" << "x" << false << "СЕРИЙНЫЙ НОМЕР СБРОШЕН 77";
        QTest::newRow("16 failed") << 16 << false << "77" << none << false << "СЕРИЙНЫЙ НОМЕР НЕ СБРОШЕН";
        QTest::newRow("42") << 42 << true << "x" << "5" << false << "Направление подключено 5";
        QTest::newRow("42 failed") << 42 << false << none << "5" << false << "Направление НЕ подключено";
        QTest::newRow("43") << 43 << true << none << none << false << "Направление отключено";
        QTest::newRow("43 failed") << 43 << false << none << none << false << "Направление НЕ отключено";
        QTest::newRow("44") << 44 << true << none << "УО-4" << false << "Определен тип УО УО-4";
        QTest::newRow("44 failed") << 44 << false << none << none << false << "НЕ определен тип УО";
        // For 45 and 46 the indicator form shows param1 itself when it is not empty, while the log
        // form always uses the fixed relay wording.
        QTest::newRow("45 indicator with text") << 45 << true << none << "реле 1 вкл" << false << "реле 1 вкл";
        QTest::newRow("45 log with text") << 45 << true << none << "реле 1 вкл" << true << "Реле включено";
        QTest::newRow("45 indicator no text") << 45 << true << none << none << false << "Реле включено";
        QTest::newRow("45 failed") << 45 << false << none << "x" << false << "Реле не включено";
        QTest::newRow("46 indicator with text") << 46 << true << none << "off" << false << "off";
        QTest::newRow("46 log") << 46 << true << none << "off" << true << "Реле выключено";
        QTest::newRow("46 failed") << 46 << false << none << none << false << "Реле не выключено";
        // Code 48 gives the same text whether or not it succeeded. Placeholder-like text in the
        // parameters is kept as it stands rather than filled in again, as the third row shows.
        QTest::newRow("48") << 48 << true << "12" << "T1" << false << "ПОЛУЧЕНО ЗНАЧЕНИЕ ПЕРЕМЕННОЙ T1 = 12";
        QTest::newRow("48 failed") << 48 << false << "12" << "T1" << false << "ПОЛУЧЕНО ЗНАЧЕНИЕ ПЕРЕМЕННОЙ T1 = 12";
        QTest::newRow("48 placeholders in params") << 48 << true << "%1" << "%2" << false
                                                   << "ПОЛУЧЕНО ЗНАЧЕНИЕ ПЕРЕМЕННОЙ %2 = %1";
        QTest::newRow("50") << 50 << true << none << "x" << false << "Устройство зарегистрировано";
        QTest::newRow("50 failed with text") << 50 << false << none << "занято" << false << "занято";
        QTest::newRow("50 failed") << 50 << false << none << none << false << "Не удалось зарегистрировать устройство";
        // With no specific wording for a success, the text falls back to КОМАНДА ВЫПОЛНЕНА with
        // the command's name in parentheses; 58 and 67 share one failure text in log form.
        QTest::newRow("58 no text") << 58 << true << none << none << true << "КОМАНДА ВЫПОЛНЕНА (Включить реле на время)";
        QTest::newRow("58 failed") << 58 << false << none << "x" << true << "Команда не выполнена";
        QTest::newRow("67 failed") << 67 << false << none << "x" << true << "Команда не выполнена";
        QTest::newRow("59 no text") << 59 << true << none << none << false << "КОМАНДА ВЫПОЛНЕНА (Запрос состояния реле)";
        // In log form, code 59 turns a param1 that reports the relay on or off into fixed wording,
        // whatever its letter case in these rows, and passes any other text through. The indicator
        // form shows param1 unchanged.
        QTest::newRow("59 on, log") << 59 << true << none << "Реле 1 ВКЛЮЧЕНО" << true << "Реле включено";
        QTest::newRow("59 on, indicator") << 59 << true << none << "Реле 1 ВКЛЮЧЕНО" << false << "Реле 1 ВКЛЮЧЕНО";
        QTest::newRow("59 off, log") << 59 << true << none << "реле выключено" << true << "Реле выключено";
        QTest::newRow("59 other, log") << 59 << true << none << "нет ответа" << true << "нет ответа";
        QTest::newRow("59 failed") << 59 << false << none << "x" << true << "Не удалось выполнить команду";
        QTest::newRow("183 no text") << 183 << true << none << none << false << "Получены данные о местоположении";
        QTest::newRow("183 text") << 183 << true << none << "55.7,37.6" << false << "55.7,37.6";
        // A failed 183 reports param1 as it is, so with param1 empty the result is empty even
        // though param0 is set.
        QTest::newRow("183 failed empty") << 183 << false << "x" << none << false << "";
        QTest::newRow("183 failed text") << 183 << false << none << "нет GPS" << false << "нет GPS";
        QTest::newRow("195") << 195 << true << "ok" << none << false << "ВЗЯТ (ok)";
        QTest::newRow("200 no param0") << 200 << true << none << none << false << "ВЗЯТ";
        QTest::newRow("200 failed") << 200 << false << "ok" << none << false << "НЕ ВЗЯТ";
        QTest::newRow("196") << 196 << true << "a" << none << false << "Проверен-берется (a)";
        // For 196 a non-empty param1 replaces the fixed wording in both outcomes; otherwise param0
        // appears in parentheses only on success.
        QTest::newRow("196 text") << 196 << true << "a" << "готов" << false << "готов";
        QTest::newRow("196 failed") << 196 << false << "a" << none << false << "Проверен-НЕ берется";
        QTest::newRow("196 failed text") << 196 << false << "a" << "зона 3" << false << "зона 3";
        QTest::newRow("202") << 202 << true << "x" << "y" << false << "СНЯТ";
        QTest::newRow("202 failed") << 202 << false << "x" << "y" << false << "НЕ СНЯТ";
        // 229 and 261 report the received value even with the success flag false.
        QTest::newRow("229") << 229 << false << none << "7" << false << "ПОЛУЧЕН СТАТУС 7";
        QTest::newRow("261") << 261 << false << none << "7" << true << "ПОЛУЧЕНО ЗНАЧЕНИЕ ПЕРЕМЕННОЙ 7";
        QTest::newRow("100 failed") << 100 << false << none << none << false
                                    << "КОМАНДА НЕ ВЫПОЛНЕНА (Перевести в режим СКД)";
        // The generic success text for 205 carries its brief name, not the longer full name that
        // names_data pins.
        QTest::newRow("205 done uses brief") << 205 << true << none << none << false << "КОМАНДА ВЫПОЛНЕНА (Опросить)";
        QTest::newRow("unknown code") << 12 << true << none << none << false
                                      << "КОМАНДА ВЫПОЛНЕНА (Неизвестная команда (12))";
    }

    void results()
    {
        QFETCH(int, code);
        QFETCH(bool, succ);
        QFETCH(QString, param0);
        QFETCH(QString, param1);
        QFETCH(bool, compact);
        QFETCH(QString, text);
        QCOMPARE(cmd::toResultString(code, -1, -1, succ, param0, param1, 0, compact), text);
        // param2 never changes a result.
        QCOMPARE(cmd::toResultString(code, -1, -1, succ, param0, param1, -12345, compact), text);
    }

    void colours_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<bool>("succ");
        QTest::addColumn<bool>("strong");
        QTest::addColumn<QColor>("color");
        // Code 202 is blue on success and other codes are green; failure is red for every code
        // tried. Strong picks the bd_ shade and light picks the bg_ shade.
        QTest::newRow("202 done light") << 202 << true << false << palette::bg_blue;
        QTest::newRow("202 done strong") << 202 << true << true << palette::bd_blue;
        QTest::newRow("202 failed strong") << 202 << false << true << palette::bd_red;
        QTest::newRow("202 failed light") << 202 << false << false << palette::bg_red;
        QTest::newRow("1 done strong") << 1 << true << true << palette::bd_green;
        QTest::newRow("1 done light") << 1 << true << false << palette::bg_green;
        QTest::newRow("1 failed light") << 1 << false << false << palette::bg_red;
    }

    void colours()
    {
        QFETCH(int, code);
        QFETCH(bool, succ);
        QFETCH(bool, strong);
        QFETCH(QColor, color);
        QCOMPARE(cmd::toResultColor(code, succ, strong), color);
    }

    void nameColourAndExpectations()
    {
        // toColor gives blue only for 202 and green for any other code tried, even an unknown one.
        QCOMPARE(cmd::toColor(202), palette::bd_blue);
        QCOMPARE(cmd::toColor(200), palette::bd_green);
        QCOMPARE(cmd::toColor(12), palette::bd_green);
        // Over -1 to 300, only codes 4, 5, 204 and 283 count as state requests, and only 196
        // counts as a hardware-status request.
        for (int code = -1; code <= 300; ++code) {
            QCOMPARE(cmd::isReqState(code), code == 4 || code == 5 || code == 204 || code == 283);
            QCOMPARE(cmd::isReqHwstatus(code), code == 196);
        }
    }
};

QTEST_GUILESS_MAIN(TestCmdcode)
#include "tst_cmdcode.moc"
