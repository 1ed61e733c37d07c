// The read-only text window: substitution, names, position memory.
#include "uikit/forms/textform.h"

#include <QTest>
#include <QTextEdit>

using Params = QMap<QString, QString>;

// TestTextForm only ever builds a TextForm directly; nothing else in the program is involved.
class TestTextForm : public QObject
{
    Q_OBJECT

private slots:
    void substitution_data();
    void substitution();
    void templateStays();
    void names();
    void position();
};

void TestTextForm::substitution_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<Params>("params");
    QTest::addColumn<QString>("shown");

    // The key includes its braces and is matched exactly, so each occurrence of "{IMEI}" is
    // replaced and "{imei}" is not.
    QTest::newRow("every occurrence") << "IMEI {IMEI}, ещё раз {IMEI}" << Params{{"{IMEI}", "35209"}}
                                      << "IMEI 35209, ещё раз 35209";
    QTest::newRow("other letter case stays") << "{imei} {IMEI}" << Params{{"{IMEI}", "1"}} << "{imei} 1";
    QTest::newRow("no parameters") << "{MAC} {ADDRESS}" << Params{} << "{MAC} {ADDRESS}";
    QTest::newRow("placeholder without key") << "{MAC} {ADDRESS}" << Params{{"{MAC}", "00:1a"}} << "00:1a {ADDRESS}";
    // The two chained rows fit one pass over the keys in QMap's sorted order: "{A}" becomes "{B}",
    // and the later "{B}" pass then turns it into "b".
    QTest::newRow("value holding a later key") << "{A}" << Params{{"{A}", "{B}"}, {"{B}", "b"}} << "b";
    // Here "{A}" finds nothing, and only then does "{B}" become "{A}", which no later key
    // rewrites.
    QTest::newRow("value holding an earlier key") << "{B}" << Params{{"{A}", "a"}, {"{B}", "{A}"}} << "{A}";
    // The edit takes the substituted text as rich text, so toPlainText drops the tags and leaves
    // only "7".
    QTest::newRow("markup is rich text") << "<b>{IMEI}</b>" << Params{{"{IMEI}", "7"}} << "7";
}

void TestTextForm::substitution()
{
    QFETCH(QString, text);
    QFETCH(Params, params);
    QFETCH(QString, shown);

    TextForm form(nullptr, 300, 200, "Характеристики", true, QString());
    form.setText(text, params);
    QCOMPARE(form.findChild<QTextEdit*>()->toPlainText(), shown);
    // text() returns the template as it was set, not the text shown after substitution.
    QCOMPARE(form.text(), text);
}

// clear empties only the text area; the next substitution brings it back.
void TestTextForm::templateStays()
{
    TextForm form(nullptr, 300, 200, "Устройство", false, QString());
    auto* edit = form.findChild<QTextEdit*>();
    const Params params{{"{MAC}", "00:1a"}};
    form.setText("MAC {MAC}");
    QCOMPARE(edit->toPlainText(), QString("MAC {MAC}"));
    form.setParam(params);
    QCOMPARE(edit->toPlainText(), QString("MAC 00:1a"));
    form.clear();
    QCOMPARE(edit->toPlainText(), QString());
    QCOMPARE(form.text(), QString("MAC {MAC}"));
    form.setParam(params);
    QCOMPARE(edit->toPlainText(), QString("MAC 00:1a"));
    // An empty map shows the template itself, placeholders included.
    form.setParam({});
    QCOMPARE(edit->toPlainText(), QString("MAC {MAC}"));
}

void TestTextForm::names()
{
    // The last argument prefixes the edit's object name, as in "wndCustxka-textEdit"; an empty
    // name leaves plain "textEdit".
    TextForm named(nullptr, 640, 480, "Характеристики объекта", true, "wndCustxka");
    TextForm plain(nullptr, 300, 200, "Подсказка", false, QString());
    auto* edit = named.findChild<QTextEdit*>();
    QCOMPARE(edit->objectName(), QString("wndCustxka-textEdit"));
    QCOMPARE(plain.findChild<QTextEdit*>()->objectName(), QString("textEdit"));
    QCOMPARE(edit->whatsThis(), QString("Характеристики объекта"));
    QCOMPARE(named.windowTitle(), QString("Характеристики объекта"));
    QCOMPARE(named.size(), QSize(640, 480));
    QVERIFY(edit->isReadOnly());
    // Text can be selected with the mouse only, and there is no keyboard caret.
    QCOMPARE(edit->textInteractionFlags(), Qt::TextSelectableByMouse);
    // A true fifth argument gives WindowStaysOnTopHint; with false, the maximize button is offered
    // instead.
    QVERIFY(named.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    QVERIFY(!plain.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    QVERIFY(plain.windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
}

// A window opens where it was last hidden, unless that was exactly (0, 0).
void TestTextForm::position()
{
    TextForm form(nullptr, 300, 200, "Подсказка", true, QString());
    form.show();
    form.move(150, 160);
    // A move of a shown window can settle asynchronously in the window system, so the position is
    // polled for up to 5 seconds.
    QTRY_COMPARE_WITH_TIMEOUT(form.pos(), QPoint(150, 160), 5000);
    form.hide();
    // A move made while hidden is overridden by the remembered position on the next show.
    form.move(10, 10);
    form.show();
    QCOMPARE(form.pos(), QPoint(150, 160));

    // (0, 0) counts as no remembered position, so the move to (30, 40) made while hidden stands.
    form.move(0, 0);
    QTRY_COMPARE_WITH_TIMEOUT(form.pos(), QPoint(0, 0), 5000);
    form.hide();
    form.move(30, 40);
    form.show();
    QCOMPARE(form.pos(), QPoint(30, 40));
}

QTEST_MAIN(TestTextForm)
#include "tst_textform.moc"
