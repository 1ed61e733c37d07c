// The SMS form: the phone choice and what the operator can type into it, the
// counter of the editable text, OK enabled only with a text and a number, the
// warning for a number of the wrong form, and the recent numbers kept for the
// run. The form sends nothing itself, so it runs without a Kernel.

#include "techjo/techreqsmsform.h"
#include "tests/testroot.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QImage>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <memory>

namespace {

template <typename T>
T* smsPart(QWidget* form, const char* name)
{
    T* found = form->findChild<T*>(QString::fromLatin1(name));
    if (!found)
        qFatal("no %s on the form", name);
    return found;
}

std::unique_ptr<TechreqSmsForm> smsForm(QString text, const QStringList& phones)
{
    auto form = std::make_unique<TechreqSmsForm>(nullptr, text, phones);
    form->show();
    return form;
}

QPushButton* okButton(QWidget* form)
{
    return smsPart<QDialogButtonBox>(form, "buttonBox")->button(QDialogButtonBox::Ok);
}

QString counter(QWidget* form)
{
    return smsPart<QLineEdit>(form, "edit_LetterCounter")->text();
}

// Presses OK; a warning box it opens is read and closed. Returns the box's
// title and text, empty when none opened.
QStringList pressSend(QWidget* form)
{
    QStringList seen;
    QTimer::singleShot(0, form, [&seen] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        seen = QStringList{box->windowTitle(), box->text()};
        box->button(QMessageBox::Ok)->click();
    });
    QTest::mouseClick(okButton(form), Qt::LeftButton);
    QCoreApplication::processEvents();
    return seen;
}

QStringList numbers(int count)
{
    QStringList phones;
    for (int i = 0; i < count; ++i)
        phones << QStringLiteral("891600000%1").arg(i, 2, 10, QLatin1Char('0'));
    return phones;
}

} // namespace

class TestTechreqSmsForm : public QObject
{
    Q_OBJECT

private slots:
    // What the form offers as it opens: the phones in the caller's order,
    // the first current, ten at most; the counter filled at once in UTF-16
    // code units with line breaks counted; OK labelled for sending.
    void opens_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("phones");
        QTest::addColumn<QString>("count");
        QTest::addColumn<QStringList>("offered");
        QTest::addColumn<bool>("okEnabled");

        QTest::newRow("two phones") << QStringLiteral("П/Н: 12\nПричина: дверь") << QStringList{"89161234567", "+79031234567"}
                                    << "22" << QStringList{"89161234567", "+79031234567"} << true;
        QTest::newRow("no phones") << QStringLiteral("Текст") << QStringList() << "5" << QStringList() << false;
        QTest::newRow("no text") << QString() << QStringList{"89161234567"} << "0" << QStringList{"89161234567"}
                                 << false;
        QTest::newRow("eleven phones") << QStringLiteral("x") << numbers(11) << "1" << numbers(10) << true;
        QTest::newRow("outside the basic plane") << QString::fromUtf8("\xF0\x9F\x94\xA5\n") << QStringList{"89161234567"}
                                                 << "3" << QStringList{"89161234567"} << true;
    }
    void opens()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, phones);
        QFETCH(QString, count);
        QFETCH(QStringList, offered);
        QFETCH(bool, okEnabled);

        auto form = smsForm(text, phones);
        auto* combo = smsPart<QComboBox>(form.get(), "comboBox_Phone");
        QStringList items;
        for (int i = 0; i < combo->count(); ++i)
            items << combo->itemText(i);
        QCOMPARE(items, offered);
        QCOMPARE(form->phone(), offered.value(0));
        QCOMPARE(form->message(), text);
        QCOMPARE(counter(form.get()), count);
        QCOMPARE(okButton(form.get())->isEnabled(), okEnabled);
        QCOMPARE(okButton(form.get())->text(), QStringLiteral("Отправить"));
        QCOMPARE(form->windowTitle(), QStringLiteral("Отправка SMS"));
    }

    // Erasing the text sets the counter to 0 and disables OK; typing a
    // number into an empty list enables it.
    void okFollowsTextAndPhone()
    {
        auto form = smsForm(QStringLiteral("Заявка"), QStringList());
        QVERIFY(!okButton(form.get())->isEnabled());
        auto* edit = smsPart<QComboBox>(form.get(), "comboBox_Phone")->lineEdit();
        QTest::keyClicks(edit, QStringLiteral("8"));
        QVERIFY(okButton(form.get())->isEnabled());
        smsPart<QPlainTextEdit>(form.get(), "textEdit_Message")->clear();
        QCOMPARE(counter(form.get()), QStringLiteral("0"));
        QVERIFY(!okButton(form.get())->isEnabled());
        smsPart<QPlainTextEdit>(form.get(), "textEdit_Message")->setPlainText(QStringLiteral("ab"));
        QCOMPARE(counter(form.get()), QStringLiteral("2"));
        QVERIFY(okButton(form.get())->isEnabled());
    }

    // What the operator's keys leave in the phone field.
    void typing_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");

        QTest::newRow("eight and ten digits") << "89161234567" << "89161234567";
        QTest::newRow("plus seven and ten digits") << "+79161234567" << "+79161234567";
        QTest::newRow("twelfth digit") << "891612345678" << "89161234567";
        QTest::newRow("letters") << "8abc916" << "8916";
        QTest::newRow("space, brackets and dash") << "8 (916) 123-45-67" << "89161234567";
        QTest::newRow("other country") << "+38" << "+";
        QTest::newRow("first digit other than 8") << "79161234567" << "";
    }
    void typing()
    {
        QFETCH(QString, typed);
        QFETCH(QString, shown);

        auto form = smsForm(QStringLiteral("Заявка"), QStringList());
        QTest::keyClicks(smsPart<QComboBox>(form.get(), "comboBox_Phone")->lineEdit(), typed);
        QCOMPARE(form->phone(), shown);
    }

    // OK with the phone of the caller's list or a typed one: a number that
    // begins with a whole mobile number closes the form, anything else shows
    // the warning and keeps it open.
    void send_data()
    {
        QTest::addColumn<QStringList>("phones");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("accepted");

        QTest::newRow("listed eight") << QStringList{"89161234567"} << QString() << true;
        QTest::newRow("listed plus seven") << QStringList{"+79161234567"} << QString() << true;
        QTest::newRow("listed with text after") << QStringList{"89161234567 (рабочий)"} << QString() << true;
        QTest::newRow("listed with dashes") << QStringList{"8-916-123-45-67"} << QString() << false;
        QTest::newRow("listed other country") << QStringList{"+380441234567"} << QString() << false;
        QTest::newRow("typed whole") << QStringList() << "+79161234567" << true;
        QTest::newRow("typed short") << QStringList() << "8916123456" << false;
    }
    void send()
    {
        QFETCH(QStringList, phones);
        QFETCH(QString, typed);
        QFETCH(bool, accepted);

        auto form = smsForm(QStringLiteral("Заявка"), phones);
        QTest::keyClicks(smsPart<QComboBox>(form.get(), "comboBox_Phone")->lineEdit(), typed);
        const QStringList box = pressSend(form.get());
        QCOMPARE(form->result(), accepted ? int(QDialog::Accepted) : int(QDialog::Rejected));
        QCOMPARE(form->isVisible(), !accepted);
        if (accepted) {
            QVERIFY(box.isEmpty());
            return;
        }
        QCOMPARE(box.value(0), QStringLiteral("Отправка SMS технику"));
        QCOMPARE(box.value(1), QStringLiteral("Введен не корректный номер сотового телефона. Номер должен быть "
                                              "в формате 8XXXXXXXXXX или +7XXXXXXXXXX (где первая цифра код "
                                              "страны)"));
    }

    // Every press of OK puts the number first in the run's recent list, once,
    // the list holding no more than the combo's ten.
    void history()
    {
        TechreqSmsForm::history.clear();
        const QStringList phones = numbers(12);
        for (const QString& phone : phones) {
            auto form = smsForm(QStringLiteral("Заявка"), QStringList{phone});
            pressSend(form.get());
        }
        auto again = smsForm(QStringLiteral("Заявка"), QStringList{phones.at(5)});
        pressSend(again.get());
        QCOMPARE(TechreqSmsForm::history.size(), 10);
        QCOMPARE(TechreqSmsForm::history.first(), phones.at(5));
        QCOMPARE(TechreqSmsForm::history.count(phones.at(5)), 1);
        QCOMPARE(TechreqSmsForm::history.at(1), phones.at(11));
        QVERIFY(!TechreqSmsForm::history.contains(phones.at(0)));
    }

    // The form as the operator sees it, with the send mark on OK.
    void picture()
    {
        auto form = smsForm(QStringLiteral("П/Н: 1234\nНаименование: Аптека\nПричина: не ставится на охрану"),
                            QStringList{"89161234567", "+79031234567"});
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        QVERIFY(!okButton(form.get())->icon().isNull());
        QVERIFY(QDir().mkpath(testroot::path()));
        QVERIFY(form->grab().toImage().save(testroot::path() + QStringLiteral("/techreqsmsform.png")));
    }
};

QTEST_MAIN(TestTechreqSmsForm)
#include "tst_techreqsmsform.moc"
