// The text and title of the box that ends a failed start-up.
#include "shell/failurebox.h"

#include <QtTest>

#include <functional>

using namespace velmor::shell;

namespace {

// Runs the callable and returns whatever it throws as an exception_ptr, or a null pointer when it
// throws nothing.
std::exception_ptr thrown(const std::function<void()>& thrower)
{
    try {
        thrower();
    } catch (...) {
        return std::current_exception();
    }
    return nullptr;
}

// A type no handler can know, used to reach the fallback text.
struct Unknown
{
};

} // namespace

// The declaration lets std::function<void()> serve as a data column.
Q_DECLARE_METATYPE(std::function<void()>)

class TestFailureBox : public QObject
{
    Q_OBJECT

private slots:
    void boxText_data()
    {
        QTest::addColumn<std::function<void()>>("thrower");
        QTest::addColumn<QString>("text");
        // textOf throws a QString and number throws an int, the two kinds of thrown value expected
        // to carry detail into the text.
        const auto textOf = [](const char* text) { return std::function<void()>([text] { throw QString::fromUtf8(text); }); };
        const auto number = [](int code) { return std::function<void()>([code] { throw code; }); };
        // A full stop is added only when the text lacks one, so "Нет конфигурации." is not given a
        // second one.
        QTest::newRow("text without full stop")
            << textOf("Cannot load library netcore64.so: (netcore64.so: cannot open shared object file)")
            << "Cannot load library netcore64.so: (netcore64.so: cannot open shared object file). Приложение будет закрыто.";
        QTest::newRow("text with full stop") << textOf("Нет конфигурации.")
                                             << "Нет конфигурации. Приложение будет закрыто.";
        QTest::newRow("empty text") << textOf("") << "Неизвестная ошибка. Приложение будет закрыто.";
        // Codes are written in lower-case hex without padding; -1 is shown through its 32-bit
        // pattern, 0xffffffff.
        QTest::newRow("int 255") << number(255) << "Код ошибки: 0xff. Приложение будет закрыто.";
        QTest::newRow("int 0") << number(0) << "Код ошибки: 0x0. Приложение будет закрыто.";
        QTest::newRow("int 0xABCDEF") << number(0xABCDEF) << "Код ошибки: 0xabcdef. Приложение будет закрыто.";
        QTest::newRow("negative int") << number(-1) << "Код ошибки: 0xffffffff. Приложение будет закрыто.";
        // A std::exception, an unknown type and a C string all get the generic text; their own
        // content is not shown.
        QTest::newRow("std::exception") << std::function<void()>([] { throw std::runtime_error("lost"); })
                                        << "Неизвестная ошибка. Приложение будет закрыто.";
        QTest::newRow("unknown type") << std::function<void()>([] { throw Unknown(); })
                                      << "Неизвестная ошибка. Приложение будет закрыто.";
        QTest::newRow("C string") << std::function<void()>([] { throw "text"; })
                                  << "Неизвестная ошибка. Приложение будет закрыто.";
    }

    void boxText()
    {
        QFETCH(std::function<void()>, thrower);
        QFETCH(QString, text);
        // The captured exception is turned into a message first, and that message then into the
        // box's text.
        QCOMPARE(failureText(failureMessage(thrown(thrower))), text);
    }

    void title()
    {
        // The stage is put in parentheses after the program name with its first letter lowered, so
        // "Загрузка…" becomes "(загрузка…)".
        QCOMPARE(failureTitle(QStringLiteral("opdesk"), QStringLiteral("Загрузка сетевого драйвера")),
                 QStringLiteral("opdesk (загрузка сетевого драйвера)"));
        QCOMPARE(failureTitle(QStringLiteral("opdesk"), QStringLiteral("Инициализация интерфейса")),
                 QStringLiteral("opdesk (инициализация интерфейса)"));
    }
};

QTEST_GUILESS_MAIN(TestFailureBox)
#include "tst_failurebox.moc"
