// The bulk-work SMS form: the counter in UTF-16 code units, "Отправить"
// enabled only for a non-empty text, the text kept whole through a modal run.
#include "reports/complexsmsform.h"

#include "tests/testroot.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {

QLineEdit* counterOf(QDialog& form)
{
    return form.findChild<QLineEdit*>(QStringLiteral("edit_LetterCounter"));
}

QPushButton* sendOf(QDialog& form)
{
    return form.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
}

QString longText()
{
    QString text;
    for (int i = 0; i < 60; ++i)
        text += QStringLiteral("Тревога %1; ").arg(i);
    return text;
}

} // namespace

class TestComplexSmsForm : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(QDir().mkpath(testroot::path()));
    }

    void counterAndSend_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("counter");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("empty") << QString() << "0" << false;
        QTest::newRow("one letter") << QStringLiteral("Я") << "1" << true;
        QTest::newRow("blanks") << QStringLiteral("   ") << "3" << true;
        QTest::newRow("line breaks") << QStringLiteral("\n\n") << "2" << true;
        QTest::newRow("outside the basic plane") << QStringLiteral("\U0001F6A8") << "2" << true;
        QTest::newRow("long") << longText() << QString::number(longText().size()) << true;
    }

    // Built with a text: the counter shows its length and "Отправить" is
    // enabled exactly for a non-empty one.
    void counterAndSend()
    {
        QFETCH(QString, text);
        QFETCH(QString, counter);
        QFETCH(bool, enabled);
        ComplexSmsForm form(nullptr, text);
        QCOMPARE(counterOf(form)->text(), counter);
        QCOMPARE(sendOf(form)->isEnabled(), enabled);
        QCOMPARE(sendOf(form)->text(), QStringLiteral("Отправить"));
        QVERIFY(!sendOf(form)->icon().isNull());
        QCOMPARE(form.message(), text);
    }

    // Each edit updates the counter and the button at once.
    void typingAndDeleting()
    {
        QString empty;
        ComplexSmsForm form(nullptr, empty);
        auto* edit = form.findChild<QPlainTextEdit*>(QStringLiteral("textEdit_Message"));
        QTest::keyClicks(edit, QStringLiteral("a"));
        QCOMPARE(counterOf(form)->text(), QStringLiteral("1"));
        QVERIFY(sendOf(form)->isEnabled());
        QTest::keyClick(edit, Qt::Key_Backspace);
        QCOMPARE(counterOf(form)->text(), QStringLiteral("0"));
        QVERIFY(!sendOf(form)->isEnabled());
    }

    // Run modally as the bulk-work window does: the text typed comes back
    // whole after "Отправить", also a long one with a character outside the
    // basic plane; the form is saved as a picture.
    void modalRunKeepsText()
    {
        const QString typed = longText() + QStringLiteral("\U0001F6A8\nКонец");
        QString empty;
        ComplexSmsForm form(nullptr, empty);
        QString counter;
        bool saved = false;
        QTimer::singleShot(0, [&] {
            if (!QTest::qWaitFor([&form] { return QApplication::activeModalWidget() == &form; })) {
                QTest::qFail("the form never became the active modal window", __FILE__, __LINE__);
                form.reject();
                return;
            }
            form.findChild<QPlainTextEdit*>(QStringLiteral("textEdit_Message"))->setPlainText(typed);
            counter = counterOf(form)->text();
            saved = form.grab().toImage().save(testroot::path() + QStringLiteral("/complexsmsform.png"));
            sendOf(form)->click();
        });
        QCOMPARE(form.exec(), int(QDialog::Accepted));
        QCOMPARE(form.message(), typed);
        QCOMPARE(counter, QString::number(typed.size()));
        QVERIFY(saved);
        QCOMPARE(form.windowTitle(), QStringLiteral("Текст SMS сообщения"));
        const QString warning = form.findChild<QLabel*>(QStringLiteral("label_2"))->text();
        QVERIFY(warning.endsWith(QStringLiteral("\"Экспресс-уведомления ДПЦО\"")));
        QCOMPARE(warning.count(QLatin1Char('\n')), 1);
    }
};

QTEST_MAIN(TestComplexSmsForm)
#include "tst_complexsmsform.moc"
