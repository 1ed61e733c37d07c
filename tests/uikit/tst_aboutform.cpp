/*
 * Checks the about dialog: which interface addresses it lists, the run facts in its form rows, the
 * copy button for a hidden build id, and the Qt picture that opens a message box over it. Each
 * test builds its own AboutForm, and the application name is set once before all of them.
 */
#include "uikit/dialogs/aboutform.h"

#include "core/app/version.h"

#include <QApplication>
#include <QClipboard>
#include <QFormLayout>
#include <QHostAddress>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <QToolButton>

class TstAboutForm : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void ipv4Addresses_data();
    void ipv4Addresses();
    void runInformation();
    void copiesHiddenBuildid();
    void qtPictureOpensQtAbout();
};

// Runs once before every test function, so each AboutForm built below exists under this
// application name, which the copied build id later contains.
void TstAboutForm::initTestCase()
{
    QCoreApplication::setApplicationName(QStringLiteral("opdesk"));
}

void TstAboutForm::ipv4Addresses_data()
{
    QTest::addColumn<QStringList>("addresses");
    QTest::addColumn<QStringList>("shown");
    QTest::newRow("loopback and two others")
        << QStringList{"127.0.0.1", "10.0.0.5", "::1", "192.168.1.7", "fe80::1", "::ffff:10.1.1.1"}
        << QStringList{"10.0.0.5", "192.168.1.7"};
    QTest::newRow("only loopback and IPv6") << QStringList{"127.0.0.1", "::1", "2001:db8::5"} << QStringList{};
    QTest::newRow("other loopback addresses stay") << QStringList{"127.0.1.1"} << QStringList{"127.0.1.1"};
}

void TstAboutForm::ipv4Addresses()
{
    QFETCH(QStringList, addresses);
    QList<QHostAddress> hosts;
    for (const QString& text : addresses)
        hosts << QHostAddress(text);
    // QTEST compares the result with the row's shown column.
    QTEST(velmor::utils::ipv4Addresses(hosts), "shown");
}

void TstAboutForm::runInformation()
{
    AboutForm about;
    QCOMPARE(about.windowTitle(), QStringLiteral("О программе"));
    QVERIFY(about.windowFlags() & Qt::WindowStaysOnTopHint);
    QCOMPARE(about.findChild<QLabel*>("appTitle")->text(), QStringLiteral("Пост оператора"));
    QCOMPARE(about.findChild<QLineEdit*>("appVersion")->text(), velmor::utils::verinfo(true, true));
    QCOMPARE(about.findChild<QWidget*>("qtinfo")->toolTip(), QStringLiteral("5.12.9"));

    // Rows are read by position, so the label order checked below also fixes what the field lambda
    // reads: row 2 is the PID, row 3 the Qt version, row 4 the address list.
    auto* form = about.findChild<QFormLayout*>("form_Runinfo");
    QStringList labels;
    for (int row = 0; row < form->rowCount(); ++row)
        labels << static_cast<QLabel*>(form->itemAt(row, QFormLayout::LabelRole)->widget())->text();
    QCOMPARE(labels, QStringList({"Пользователь", "Время запуска", "PID", "Qt", "Сетевой адрес"}));
    const auto field = [form](int row) {
        return static_cast<QLineEdit*>(form->itemAt(row, QFormLayout::FieldRole)->widget())->text();
    };
    QCOMPARE(field(2), QString::number(QCoreApplication::applicationPid()));
    QCOMPARE(field(3), QString::fromLatin1(qVersion()));

    // Only IPv4 addresses other than 127.0.0.1, whatever this machine has.
    auto* list = qobject_cast<QListWidget*>(form->itemAt(4, QFormLayout::FieldRole)->widget());
    QVERIFY(list);
    for (int row = 0; row < list->count(); ++row) {
        QVERIFY(!list->item(row)->text().contains(':'));
        QVERIFY(list->item(row)->text() != QLatin1String("127.0.0.1"));
    }
    // Holds on any machine: the list is hidden exactly when no address qualifies.
    QCOMPARE(list->isHidden(), list->count() == 0);
}

void TstAboutForm::copiesHiddenBuildid()
{
    AboutForm about;
    about.show();
    auto* buildid = about.findChild<QLineEdit*>("appBuildid");
    QVERIFY(!buildid->isVisible());
    // Cleared first, so text already on the clipboard cannot make the comparison pass.
    QApplication::clipboard()->clear();
    // The copy button works even though the field it copies is not visible.
    QTest::mouseClick(about.findChild<QToolButton*>("appBuildid_copy"), Qt::LeftButton);
    const QString copied = QApplication::clipboard()->text();
    QCOMPARE(copied, QStringLiteral("#24 opdesk/3.8.3.12-") + velmor::utils::buildstamp());
    QCOMPARE(copied, buildid->text());
}

void TstAboutForm::qtPictureOpensQtAbout()
{
    AboutForm about;
    about.show();
    bool boxOpened = false;
    bool aboutStayed = false;
    // The timer is started before the click and polls every 10 ms, so the message box is found and
    // closed even while the click is still being handled.
    QTimer poll;
    poll.setInterval(10);
    connect(&poll, &QTimer::timeout, this, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        poll.stop();
        boxOpened = true;
        // Read while the box is up, which shows the about dialog stayed open beneath it.
        aboutStayed = about.isVisible();
        box->close();
    });
    poll.start();
    QTest::mouseClick(about.findChild<QLabel*>("qtinfo"), Qt::LeftButton);
    QVERIFY(boxOpened);
    QVERIFY(aboutStayed);
}

QTEST_MAIN(TstAboutForm)
#include "tst_aboutform.moc"
