// The login dialog against a real Kernel connection talking to the Kernel
// simulator, with the key reader stand-in driven by its control file. Runs on
// a real window system: the key is only taken by the active window.

#include "core/app/log.h"
#include "core/util/crc.h"
#include "shell/keyreaderwrapper.h"
#include "shell/loginform.h"
#include "shell/style.h"
#include "tests/kernel/connectionfixture.h"
#include "tests/kernel/logcollector.h"
#include "tests/sim/kernel/kernelanswers.h"

#include <QAction>
#include <QApplication>
#include <QDialogButtonBox>
#include <QDirIterator>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMovie>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTextDocumentFragment>
#include <QtTest>

#include <cstdio>
#include <vector>

namespace {

constexpr int waitMs = ConnectionFixture::waitMs;
const QString user = QStringLiteral("oper");
const QString password = QStringLiteral("Pa$$w0rd-7f3");
const QString newPassword = QStringLiteral("Nw7-sekr3t");

// The process's arguments as the application sees them; a spare slot lets a
// test add "-noreader" while it runs.
std::vector<char*> arguments;
int argumentCount = 0;
char noReaderSwitch[] = "-noreader";

void setNoReader(bool on)
{
    const bool present = argumentCount > 0 && arguments[argumentCount - 1] == noReaderSwitch;
    if (on && !present)
        arguments[argumentCount++] = noReaderSwitch;
    else if (!on && present)
        arguments[--argumentCount] = nullptr;
}

// A ROM in reader order with its CRC, as the control file takes it, and the
// key text the reader makes of it.
const QByteArray romBytes = QByteArray::fromHex("01a1b2c3d4e5f6");
QByteArray romText(bool goodCrc = true)
{
    QByteArray rom = romBytes;
    const char crc = char(velmor::tvra::crc8::calc(rom.data(), 7));
    rom.append(goodCrc ? crc : char(crc ^ 0x01));
    return rom.toHex();
}
const QString keyText = QStringLiteral("F6E5D4C3B2A1");


template <typename T>
T* child(QWidget* dialog, const char* name)
{
    T* widget = dialog->findChild<T*>(QLatin1String(name));
    if (!widget)
        qFatal("no widget %s", name);
    return widget;
}

QPushButton* okButton(QWidget* dialog)
{
    return child<QDialogButtonBox>(dialog, "buttonBox")->button(QDialogButtonBox::Ok);
}

// Presses OK with a critical box expected: answers it and returns its text.
QString refusalOf(QWidget* dialog)
{
    QString text;
    QTimer closer;
    closer.setInterval(20);
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            if (box->windowTitle() == QStringLiteral("Изменение пароля")) {
                text = box->text();
                box->button(QMessageBox::Ok)->click();
            }
        }
    });
    closer.start();
    okButton(dialog)->click();
    return text;
}

// The text labels of the rule list, in order.
QStringList ruleRows(QWidget* dialog)
{
    auto* list = child<QFrame>(dialog, "frame_NewRules");
    auto* layout = qobject_cast<QFormLayout*>(list->layout());
    QStringList rows;
    for (int i = 0; i < layout->rowCount(); ++i) {
        auto* title = qobject_cast<QLabel*>(layout->itemAt(i, QFormLayout::LabelRole)->widget());
        auto* text = qobject_cast<QLabel*>(layout->itemAt(i, QFormLayout::FieldRole)->widget());
        rows << QStringLiteral("%1|%2").arg(!title->pixmap(Qt::ReturnByValue).isNull() ? QStringLiteral("✓")
                                                                                           : title->text(),
                                             QTextDocumentFragment::fromHtml(text->text()).toPlainText());
    }
    return rows;
}

} // namespace

class TestLoginForm : public QObject, private ConnectionFixture
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void pictures();
    void passwordLogin();
    void twoDialogsCascade();
    void shutAndShowInOneTurn();
    void keyModes_data();
    void keyModes();
    void keyLogin();
    void keyIgnored_data();
    void keyIgnored();
    void keyIdentifies();
    void noReader();
    void passwordChange();
    void changeRefusals();
    void latestAnswerCounts();
    void checkAnswerPassedOver();
    void staleAnswerPassedOver_data();
    void staleAnswerPassedOver();
    void generationPassedOver();
    void ruleListFollowsTheAnswer();
    void secretsStayOutOfTheLog();
    void screenshots();
    void withoutReaderLibrary();

private:
    // The connection at the login step and its dialog, shown and active.
    LoginForm* open(int keyMode = 0);
    void lay(const QByteArray& text);
    void waitActive(QWidget* window);
    // A login by name that the Kernel answers with the change demand.
    LoginForm* reachChange();
    // The change pane with "Nw7-sekr" in the new password field, verified.
    LoginForm* reachVerified();

    QTemporaryDir dir;
    QString control;
    KernelAnswers* answers = nullptr;
};

void TestLoginForm::initTestCase()
{
    QVERIFY(dir.isValid());
    control = dir.filePath(QStringLiteral("reader"));
    qputenv("OPDESK_KEYREADER_FILE", control.toLocal8Bit());
    qRegisterMetaType<Tvrkernel::State>("Tvrkernel::State");
    // The log's base folder is installed with the program; here it lies under the test's root.
    QVERIFY(QDir().mkpath(qEnvironmentVariable("OPDESK_ROOT") + QStringLiteral("/var/log/velmor/taviroa-arm")));
    velmor::tvra::log::employ(*QCoreApplication::instance(), velmor::tvra::log::trace);
    logcollector::install();
}

void TestLoginForm::init()
{
    QVERIFY(listen());
    answers = new KernelAnswers(sim.get(), sim.get());
    kernelLogin->addAccount(user, password, 17);
    kernelLogin->addKey(keyText, user);
    QFile::remove(control);
}

void TestLoginForm::cleanup()
{
    setNoReader(false);
    const auto dialogs = [] {
        int count = 0;
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (qobject_cast<LoginForm*>(window)) {
                window->close();
                ++count;
            }
        }
        return count;
    };
    QTRY_COMPARE(dialogs(), 0);
    QFile::remove(control);
    reset();
    QTRY_COMPARE(velmor::KeyReader::getInstance()->subscribers(), 0);
}

void TestLoginForm::lay(const QByteArray& text)
{
    QFile file(control);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text);
}

void TestLoginForm::waitActive(QWidget* window)
{
    window->raise();
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window, waitMs));
}

LoginForm* TestLoginForm::open(int keyMode)
{
    if (!reachLogin())
        return nullptr;
    LoginForm::show(nullptr, kernel.get(), kernel->name, keyMode);
    LoginForm* dialog = LoginForm::of(kernel.get());
    if (dialog)
        waitActive(dialog);
    return dialog;
}

LoginForm* TestLoginForm::reachChange()
{
    kernelLogin->demandChange(user, QStringLiteral("Срок действия пароля истёк"),
                              QStringLiteral("Пароль не менялся 90 дней"));
    LoginForm* dialog = open();
    if (!dialog)
        return nullptr;
    QTest::keyClicks(child<QLineEdit>(dialog, "edit_Username"), user);
    QTest::keyClicks(child<QLineEdit>(dialog, "edit_Password"), password);
    okButton(dialog)->click();
    // The pane is up once both checks of its opening have their answers.
    if (!QTest::qWaitFor([this, dialog] { return dialog->mode() == LoginForm::ModeChangepwd && answers->answered() >= 2; },
                         waitMs))
        return nullptr;
    QTest::qWait(100);
    return dialog;
}

LoginForm* TestLoginForm::reachVerified()
{
    LoginForm* dialog = reachChange();
    if (!dialog)
        return nullptr;
    child<QLineEdit>(dialog, "edit_NewPassword")->setText(QStringLiteral("Nw7-sekr"));
    auto* confirm = child<QLineEdit>(dialog, "edit_NewConfirm");
    return QTest::qWaitFor([confirm] { return confirm->isEnabled(); }, waitMs) ? dialog : nullptr;
}

// The pictures load under both spellings, and the spinners move.
void TestLoginForm::pictures()
{
    for (const char* name : {":/images/eye_opened_16.png", ":/images/eye_closed_16.png", ":/images/chk_16_1.png",
                             "://images/chk_16_1.png"}) {
        const QPixmap picture(QString::fromLatin1(name));
        QVERIFY2(!picture.isNull(), name);
        QCOMPARE(picture.size(), QSize(16, 16));
    }
    for (int size : {16, 32}) {
        QMovie movie(QStringLiteral(":/images/loading_%1.gif").arg(size));
        QVERIFY(movie.isValid());
        QVERIFY(movie.frameCount() > 4);
        QVERIFY(movie.jumpToFrame(0));
        QCOMPARE(movie.currentPixmap().size(), QSize(size, size));
    }
}

// Name and password: nothing goes out for an empty field; a refusal and a new
// login request give the dialog back with the password cleared; an accepted
// login is closed by shut.
void TestLoginForm::passwordLogin()
{
    QPointer<LoginForm> dialog = open();
    QVERIFY(dialog);
    QCOMPARE(dialog->objectName(), QStringLiteral("LoginForm"));
    QCOMPARE(dialog->windowTitle(), QStringLiteral("Авторизация на пульт"));
    QCOMPARE(child<QLabel>(dialog, "editPult")->text(), QStringLiteral("k1"));
    QVERIFY(child<QWidget>(dialog, "pane_Auth")->isVisible());
    QVERIFY(!child<QWidget>(dialog, "pane_Changepwd")->isVisible());
    QVERIFY(!child<QWidget>(dialog, "editUser")->isVisible());
    QVERIFY(!child<QWidget>(dialog, "frame_Key")->isVisible());
    QVERIFY(!child<QWidget>(dialog, "label_Loader")->isVisible());
    auto* name = child<QLineEdit>(dialog, "edit_Username");
    auto* pass = child<QLineEdit>(dialog, "edit_Password");
    QCOMPARE(pass->echoMode(), QLineEdit::Password);

    okButton(dialog)->click();
    QTRY_VERIFY(name->hasFocus());
    QTest::keyClicks(name, user);
    okButton(dialog)->click();
    QTRY_VERIFY(pass->hasFocus());
    QTest::qWait(200);
    QVERIFY(framesOf(23).isEmpty());

    QTest::keyClicks(pass, QStringLiteral("wrong"));
    okButton(dialog)->click();
    QVERIFY(!name->isEnabled() && !pass->isEnabled() && !okButton(dialog)->isEnabled());
    QVERIFY(child<QWidget>(dialog, "label_Loader")->isVisible());
    QTRY_COMPARE_WITH_TIMEOUT(framesOf(23).size(), 1, waitMs);
    QCOMPARE(framesOf(23).first().body(), loginBody(user, QStringLiteral("wrong"), false, 0, QString()));
    QTRY_COMPARE_WITH_TIMEOUT(kernelLogin->refusals(), 1, waitMs);
    QTRY_COMPARE_WITH_TIMEOUT(kernel->state(), Tvrkernel::LoginFail, waitMs);
    QVERIFY(!name->isEnabled());

    // The connection asks again: the same dialog, title kept, inputs back.
    LoginForm::show(nullptr, kernel.get(), QStringLiteral("другой"), 0);
    QCOMPARE(LoginForm::of(kernel.get()), dialog.data());
    QCOMPARE(child<QLabel>(dialog, "editPult")->text(), QStringLiteral("k1"));
    QVERIFY(name->isEnabled() && pass->isEnabled() && okButton(dialog)->isEnabled());
    QVERIFY(pass->text().isEmpty());
    QCOMPARE(name->text(), user);
    QVERIFY(!child<QWidget>(dialog, "label_Loader")->isVisible());

    QTest::keyClicks(pass, password);
    okButton(dialog)->click();
    QTRY_COMPARE_WITH_TIMEOUT(kernel->state(), Tvrkernel::Loading, waitMs);
    QCOMPARE(framesOf(23).last().body(), loginBody(user, password, false, 0, QString()));
    LoginForm::shut(kernel.get());
    QTRY_VERIFY(dialog.isNull());
    QVERIFY(!LoginForm::of(kernel.get()));
}

// A dialog shut and asked for again before the event loop runs: the closing
// one is deleted later, and a new one stays up for the login.
void TestLoginForm::shutAndShowInOneTurn()
{
    QPointer<LoginForm> first = open();
    QVERIFY(first);
    LoginForm::shut(kernel.get());
    QVERIFY(!LoginForm::of(kernel.get()));
    LoginForm::show(nullptr, kernel.get(), kernel->name, 0);
    QPointer<LoginForm> second = LoginForm::of(kernel.get());
    QVERIFY(second && second != first);
    QTRY_VERIFY(first.isNull());
    QCOMPARE(LoginForm::of(kernel.get()), second.data());
    QVERIFY(second->isVisible());
    QCOMPARE(velmor::KeyReader::getInstance()->subscribers(), 1);
}

void TestLoginForm::twoDialogsCascade()
{
    Tvrkernel first(nullptr, 1, QStringLiteral("Север"), QStringLiteral("127.0.0.1"), sim->port());
    Tvrkernel second(nullptr, 2, QStringLiteral("Юг"), QStringLiteral("127.0.0.1"), sim->port());
    LoginForm::show(nullptr, &first, first.name, 0);
    LoginForm* one = LoginForm::of(&first);
    QVERIFY(one);
    QVERIFY(QTest::qWaitForWindowExposed(one));
    one->move(120, 90);
    QTRY_COMPARE(one->pos(), QPoint(120, 90));
    LoginForm::show(nullptr, &second, second.name, 0);
    LoginForm* two = LoginForm::of(&second);
    QVERIFY(two && two != one);
    QVERIFY(QTest::qWaitForWindowExposed(two));
    QTRY_COMPARE(two->pos(), one->pos() + QPoint(10, 10));
    QCOMPARE(child<QLabel>(two, "editPult")->text(), QStringLiteral("Юг"));
    // Offline connections drop the request; the dialog waits with its loader.
    QTest::keyClicks(child<QLineEdit>(two, "edit_Username"), user);
    QTest::keyClicks(child<QLineEdit>(two, "edit_Password"), password);
    okButton(two)->click();
    QVERIFY(child<QWidget>(two, "label_Loader")->isVisible());
    QVERIFY(!okButton(two)->isEnabled());
    // A connection that goes away leaves its dialog open, out of the pool.
    QPointer<LoginForm> orphan;
    {
        Tvrkernel third(nullptr, 3, QStringLiteral("Запад"), QStringLiteral("127.0.0.1"), sim->port());
        LoginForm::show(nullptr, &third, third.name, 0);
        orphan = LoginForm::of(&third);
    }
    QVERIFY(orphan);
    QVERIFY(orphan->isVisible());
    orphan->close();
    LoginForm::shut(&first);
    LoginForm::shut(&second);
    QTRY_VERIFY(!LoginForm::of(&first) && !LoginForm::of(&second) && orphan.isNull());
}

void TestLoginForm::keyModes_data()
{
    QTest::addColumn<QByteArray>("reader");
    QTest::addColumn<int>("keyMode");
    QTest::addColumn<QString>("shown"); // the label of the key frame, empty when hidden
    QTest::newRow("mode 0") << QByteArray() << 0 << QString();
    QTest::newRow("mode 1") << QByteArray() << 1 << QStringLiteral("label_IdKey");
    QTest::newRow("mode 2") << QByteArray() << 2 << QStringLiteral("label_Key");
    QTest::newRow("mode 3") << QByteArray() << 3 << QString();
    QTest::newRow("mode 2 offline") << QByteArray("offline") << 2 << QString();
}

// The key frame follows the key mode and the reader; going offline hides it
// at once, and the key mode from the Kernel (1639) reaches an open dialog.
void TestLoginForm::keyModes()
{
    QFETCH(QByteArray, reader);
    QFETCH(int, keyMode);
    QFETCH(QString, shown);
    lay(reader);
    LoginForm* dialog = open(keyMode);
    QVERIFY(dialog);
    QElapsedTimer active;
    active.start();
    QCOMPARE(dialog->keyMode(), keyMode);
    auto* frame = child<QWidget>(dialog, "frame_Key");
    if (shown.isEmpty()) {
        // Hidden after the reader's report; an offline reader reports
        // nothing, so there it is a second and a half of reads.
        if (reader.isEmpty())
            QTRY_VERIFY_WITH_TIMEOUT(velmor::KeyReader::getInstance()->isOnline(), waitMs);
        else
            QTest::qWait(1500);
        QVERIFY(!frame->isVisible());
        return;
    }
    QTRY_VERIFY_WITH_TIMEOUT(frame->isVisible(), waitMs);
    // What the operator waits for, printed, never asserted.
    std::printf("key frame shown %lld ms after the dialog was active\n", static_cast<long long>(active.elapsed()));
    std::fflush(stdout);
    QVERIFY(dialog->findChild<QLabel*>(shown)->isVisible());
    QCOMPARE(child<QLabel>(dialog, "label_Key")->isVisible(), keyMode == 2);
    QCOMPARE(child<QLabel>(dialog, "label_IdKey")->isVisible(), keyMode == 1);

    kernelLogin->sendKeyMode(3 - keyMode);
    QTRY_COMPARE_WITH_TIMEOUT(dialog->keyMode(), 3 - keyMode, waitMs);
    QCOMPARE(child<QLabel>(dialog, "label_Key")->isVisible(), keyMode == 1);
    QCOMPARE(kernel->params.get(Params::Key::AuthUseUsbReader).toInt(), 3 - keyMode);

    // Hidden at the reader's report that it went offline, not a poll later.
    QSignalSpy reports(velmor::KeyReader::getInstance(), &velmor::KeyReader::readerState);
    lay("offline");
    QTRY_VERIFY_WITH_TIMEOUT(!reports.isEmpty(), waitMs);
    QCOMPARE(reports.first().at(0).toBool(), false);
    QVERIFY(!frame->isVisible());
}

// Key mode 2 from the Kernel's version event: the active dialog logs in by
// key, once for every report while the key lies there.
void TestLoginForm::keyLogin()
{
    kernelLogin->keyMode = 2;
    QVERIFY(reachLogin());
    QTRY_COMPARE_WITH_TIMEOUT(kernel->params.get(Params::Key::AuthUseUsbReader).toInt(), 2, waitMs);
    LoginForm::show(nullptr, kernel.get(), kernel->name, kernel->params.get(Params::Key::AuthUseUsbReader).toInt());
    QPointer<LoginForm> dialog = LoginForm::of(kernel.get());
    QVERIFY(dialog);
    waitActive(dialog);
    QTRY_VERIFY_WITH_TIMEOUT(child<QWidget>(dialog, "label_Key")->isVisible(), waitMs);
    QSignalSpy logins(dialog.data(), &LoginForm::sendAuthKey);

    lay(romText());
    QTRY_COMPARE_WITH_TIMEOUT(framesOf(23).size(), 1, waitMs);
    QCOMPARE(framesOf(23).first().body(), loginBody(QString(), QString(), true, qint64(0xF6E5D4C3B2A1ll), QString()));
    QVERIFY(child<QWidget>(dialog, "label_Loader")->isVisible());
    QVERIFY(!child<QLineEdit>(dialog, "edit_Username")->isEnabled());
    QTRY_COMPARE_WITH_TIMEOUT(kernel->state(), Tvrkernel::Loading, waitMs);
    // About one a second while it lies there.
    QTRY_VERIFY_WITH_TIMEOUT(framesOf(23).size() >= 3, waitMs);
    for (const KernelFrame& frame : framesOf(23))
        QCOMPARE(frame.body(), framesOf(23).first().body());
    // The key taken off with the reader: once the reader has reported that,
    // every login a read before it made has been sent; all of them arrive.
    QSignalSpy reports(velmor::KeyReader::getInstance(), &velmor::KeyReader::readerState);
    lay("offline");
    QTRY_VERIFY_WITH_TIMEOUT(!reports.isEmpty(), waitMs);
    const int sent = logins.count();
    QTRY_COMPARE_WITH_TIMEOUT(framesOf(23).size(), sent, waitMs);
    // The reader back without the key: its reads send nothing more.
    lay(QByteArray());
    QTRY_COMPARE_WITH_TIMEOUT(reports.count(), 2, waitMs);
    QTest::qWait(2200);
    QCOMPARE(logins.count(), sent);
    QCOMPARE(framesOf(23).size(), sent);
    LoginForm::shut(kernel.get());
    QTRY_VERIFY(dialog.isNull());
}

void TestLoginForm::keyIgnored_data()
{
    QTest::addColumn<bool>("goodCrc");
    QTest::addColumn<bool>("otherActive");
    QTest::newRow("bad CRC") << false << false;
    QTest::newRow("another dialog active") << true << true;
}

// A key with a bad CRC, or one laid while the login dialog of another
// connection is the active window, sends nothing to this connection.
void TestLoginForm::keyIgnored()
{
    QFETCH(bool, goodCrc);
    QFETCH(bool, otherActive);
    LoginForm* dialog = open(2);
    QVERIFY(dialog);
    Tvrkernel other(nullptr, 2, QStringLiteral("Юг"), QStringLiteral("127.0.0.1"), sim->port());
    LoginForm* active = dialog;
    if (otherActive) {
        LoginForm::show(nullptr, &other, other.name, 2);
        active = LoginForm::of(&other);
        waitActive(active);
    }
    lay(romText(goodCrc));
    QTRY_VERIFY_WITH_TIMEOUT(child<QWidget>(dialog, "frame_Key")->isVisible(), waitMs);
    QTest::qWait(2500);
    QVERIFY(framesOf(23).isEmpty());
    QVERIFY(framesOf(54).isEmpty());
    QVERIFY(child<QLineEdit>(dialog, "edit_Username")->isEnabled());
    // The active one took it (its connection is offline and drops it).
    QCOMPARE(child<QWidget>(active, "label_Loader")->isVisible(), otherActive);
    LoginForm::shut(&other);
}

// Key mode 1: the key names the operator, whose password is asked next.
void TestLoginForm::keyIdentifies()
{
    LoginForm* dialog = open(1);
    QVERIFY(dialog);
    lay(romText());
    QTRY_VERIFY_WITH_TIMEOUT(!framesOf(54).isEmpty(), waitMs);
    QCOMPARE(framesOf(54).first().body(), KernelFrame(54).putLong(qint64(0xF6E5D4C3B2A1ll)).body());
    QFile::remove(control);
    auto* name = child<QLineEdit>(dialog, "edit_Username");
    QTRY_COMPARE_WITH_TIMEOUT(name->text(), user, waitMs);
    QTRY_VERIFY(name->isEnabled());
    QVERIFY(child<QLineEdit>(dialog, "edit_Password")->hasFocus());
    QVERIFY(framesOf(23).isEmpty());
}

void TestLoginForm::noReader()
{
    setNoReader(true);
    QVERIFY(QCoreApplication::arguments().contains(QStringLiteral("-noreader")));
    lay(romText());
    LoginForm* dialog = open(2);
    QVERIFY(dialog);
    QCOMPARE(velmor::KeyReader::getInstance()->subscribers(), 0);
    QTest::qWait(2500);
    QVERIFY(!child<QWidget>(dialog, "frame_Key")->isVisible());
    QVERIFY(framesOf(23).isEmpty());
}

// The Kernel demands a new password: checks per keystroke, a proposal, the
// confirmation, and the login with the new password.
void TestLoginForm::passwordChange()
{
    QPointer<LoginForm> dialog = reachChange();
    QVERIFY(dialog);
    QCOMPARE(kernelLogin->changeDemands(), 1);
    QVERIFY(child<QWidget>(dialog, "pane_Changepwd")->isVisible());
    QVERIFY(!child<QWidget>(dialog, "pane_Auth")->isVisible());
    QVERIFY(child<QWidget>(dialog, "editUser")->isVisible());
    QCOMPARE(child<QLabel>(dialog, "editUser")->text(), user);
    QCOMPARE(child<QLabel>(dialog, "label_NewReason")->text(), QStringLiteral("Пароль не менялся 90 дней"));
    QVERIFY(child<QWidget>(dialog, "frame_NewReason")->isVisible());
    auto* fresh = child<QLineEdit>(dialog, "edit_NewPassword");
    auto* confirm = child<QLineEdit>(dialog, "edit_NewConfirm");
    QCOMPARE(fresh->echoMode(), QLineEdit::Password);
    QCOMPARE(fresh->maxLength(), 15);
    QTRY_VERIFY(fresh->hasFocus());

    // One check per keystroke, each with a new request id.
    const int before = framesOf(81).size();
    QTest::keyClicks(fresh, QStringLiteral("Nw7"));
    QTRY_COMPARE_WITH_TIMEOUT(framesOf(81).size(), before + 3, waitMs);
    QList<quint32> uids;
    for (const KernelFrame& frame : framesOf(81)) {
        KernelBodyReader reader(frame.body());
        QString text;
        qint32 uid = 0;
        QVERIFY(reader.readText(text) && reader.readInt(uid));
        uids << quint32(uid);
    }
    for (int i = 1; i < uids.size(); ++i)
        QVERIFY(uids.at(i) > uids.at(i - 1));
    QTRY_COMPARE_WITH_TIMEOUT(child<QLabel>(dialog, "label_NewPasswordStatus")->text(),
                              QStringLiteral("Не выполнены требования"), waitMs);
    QVERIFY(!confirm->isEnabled());

    QTest::keyClicks(fresh, QStringLiteral("-sekr3t-and-more"));
    QCOMPARE(fresh->text().size(), 15);
    fresh->setText(newPassword);
    QTRY_VERIFY_WITH_TIMEOUT(confirm->isEnabled(), waitMs);
    QVERIFY(child<QLabel>(dialog, "label_NewPasswordStatus")->text().isEmpty());
    QCOMPARE(ruleRows(dialog), QStringList({QStringLiteral("✓|Не менее 6 символов")}));

    QTest::keyClicks(confirm, QStringLiteral("Nw7"));
    QCOMPARE(child<QLabel>(dialog, "label_NewConfirmStatus")->text(), QStringLiteral("Пароли не совпадают"));
    confirm->setText(newPassword);
    QVERIFY(child<QLabel>(dialog, "label_NewConfirmStatus")->text().isEmpty());

    okButton(dialog)->click();
    QVERIFY(child<QWidget>(dialog, "label_Loader")->isVisible());
    QTRY_COMPARE_WITH_TIMEOUT(kernel->state(), Tvrkernel::Loading, waitMs);
    QCOMPARE(framesOf(23).last().body(), loginBody(user, password, false, 0, newPassword));
    QCOMPARE(kernelLogin->password(user), newPassword);
    LoginForm::shut(kernel.get());
    QTRY_VERIFY(dialog.isNull());
}

// OK in the change pane: the four refusals in their order, nothing sent.
void TestLoginForm::changeRefusals()
{
    LoginForm* dialog = reachChange();
    QVERIFY(dialog);
    auto* fresh = child<QLineEdit>(dialog, "edit_NewPassword");
    auto* confirm = child<QLineEdit>(dialog, "edit_NewConfirm");
    const int logins = framesOf(23).size();

    QCOMPARE(refusalOf(dialog), QStringLiteral("Новый пароль не указан.\nПожалуйста, введите новый пароль."));
    QCOMPARE(dialog->focusWidget(), fresh);

    fresh->setText(QStringLiteral("abc"));
    QTRY_COMPARE_WITH_TIMEOUT(child<QLabel>(dialog, "label_NewPasswordStatus")->text(),
                              QStringLiteral("Не выполнены требования"), waitMs);
    QVERIFY(refusalOf(dialog).startsWith(QStringLiteral("Новый пароль не соответствует требованиям.\n\n")));

    fresh->setText(newPassword);
    QTRY_VERIFY_WITH_TIMEOUT(confirm->isEnabled(), waitMs);
    QCOMPARE(refusalOf(dialog), QStringLiteral("Отсутствует подтверждение пароля.\nПожалуйста, введите пароль еще раз."));
    QCOMPARE(dialog->focusWidget(), confirm);

    confirm->setText(newPassword + QStringLiteral("x"));
    QCOMPARE(refusalOf(dialog), QStringLiteral("Новый пароль и его подтверждение не совпадают.\nПроверьте "
                                               "правильность ввода и повторите попытку."));

    // A later verdict that is not verified disables the confirmation again.
    fresh->setText(QStringLiteral("ab"));
    QTRY_VERIFY_WITH_TIMEOUT(!confirm->isEnabled(), waitMs);
    QVERIFY(refusalOf(dialog).startsWith(QStringLiteral("Новый пароль не соответствует требованиям.")));
    QCOMPARE(framesOf(23).size(), logins);

    // Cancel goes back to name and password.
    child<QDialogButtonBox>(dialog, "buttonBox")->button(QDialogButtonBox::Cancel)->click();
    QCOMPARE(dialog->mode(), LoginForm::ModeAuth);
    QVERIFY(dialog->isVisible());
    QVERIFY(child<QWidget>(dialog, "pane_Auth")->isVisible());
    QVERIFY(child<QLineEdit>(dialog, "edit_Password")->text().isEmpty());
}

// Only the answer to the latest check or generation counts, in whatever
// order the answers come; the spinner shows only after a second of waiting.
void TestLoginForm::latestAnswerCounts()
{
    LoginForm* dialog = reachChange();
    QVERIFY(dialog);
    auto* fresh = child<QLineEdit>(dialog, "edit_NewPassword");
    auto* status = child<QLabel>(dialog, "label_NewPasswordStatus");
    QTRY_COMPARE_WITH_TIMEOUT(answers->answered(), 2, waitMs);
    QTest::qWait(300);

    answers->holdPasswordAnswers = true;
    QTest::keyClicks(fresh, QStringLiteral("Nw7-sekr"));
    fresh->setText(QStringLiteral("ab"));
    QAction* spinner = fresh->actions().last();
    QVERIFY(!spinner->isVisible());
    QTRY_COMPARE_WITH_TIMEOUT(answers->heldPasswordAnswers(), 9, waitMs);
    QTRY_VERIFY_WITH_TIMEOUT(spinner->isVisible() && spinner->toolTip() == QStringLiteral("Загрузка..."), waitMs);
    // Newest first: the older verdicts that follow must not overwrite it.
    answers->releasePasswordAnswers(true);
    QTRY_COMPARE_WITH_TIMEOUT(status->text(), QStringLiteral("Не выполнены требования"), waitMs);
    QTest::qWait(500);
    QCOMPARE(status->text(), QStringLiteral("Не выполнены требования"));
    QVERIFY(!spinner->isVisible());
    QVERIFY(!child<QLineEdit>(dialog, "edit_NewConfirm")->isEnabled());

    // Two proposals: only the second is applied, and it is checked at once.
    answers->generatedPassword = QStringLiteral("First-11");
    QTest::mouseClick(child<QLabel>(dialog, "label_NewGenerate"), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(answers->heldPasswordAnswers(), 1, waitMs);
    answers->generatedPassword = QStringLiteral("Second-22");
    QTest::mouseClick(child<QLabel>(dialog, "label_NewGenerate"), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(answers->heldPasswordAnswers(), 2, waitMs);
    answers->holdPasswordAnswers = false;
    child<QLineEdit>(dialog, "edit_NewConfirm")->setText(QStringLiteral("x"));
    answers->releasePasswordAnswers(false);
    QTRY_COMPARE_WITH_TIMEOUT(fresh->text(), QStringLiteral("Second-22"), waitMs);
    QCOMPARE(fresh->echoMode(), QLineEdit::Password);
    QVERIFY(child<QLineEdit>(dialog, "edit_NewConfirm")->text().isEmpty());
    QTRY_VERIFY_WITH_TIMEOUT(child<QLineEdit>(dialog, "edit_NewConfirm")->isEnabled(), waitMs);
    QTest::qWait(300);
    QCOMPARE(fresh->text(), QStringLiteral("Second-22"));

    // The eye shows it and hides it again.
    QAction* eye = fresh->actions().first();
    eye->trigger();
    QCOMPARE(fresh->echoMode(), QLineEdit::Normal);
    eye->trigger();
    QCOMPARE(fresh->echoMode(), QLineEdit::Password);
}

// A check answered with one frame longer than an answer of a few fields may
// be (1 MiB and a byte, passed over by the transport) ends as failed: the
// spinner stops, the verdict is "not met", the rule list's one row says why,
// and confirming stays off. The next check is answered as before.
void TestLoginForm::checkAnswerPassedOver()
{
    LoginForm* dialog = reachVerified();
    QVERIFY(dialog);
    auto* fresh = child<QLineEdit>(dialog, "edit_NewPassword");
    auto* status = child<QLabel>(dialog, "label_NewPasswordStatus");
    auto* rules = child<QWidget>(dialog, "frame_NewRules");
    QAction* spinner = fresh->actions().last();
    auto* confirm = child<QLineEdit>(dialog, "edit_NewConfirm");
    const int answered = answers->answered();
    answers->checkpwdFrameBytes = 1048577;
    const auto restore = qScopeGuard([this] { answers->checkpwdFrameBytes = 0; });
    QTest::keyClicks(fresh, QStringLiteral("1"));
    QTRY_COMPARE_WITH_TIMEOUT(answers->answered(), answered + 1, waitMs);
    QTRY_COMPARE_WITH_TIMEOUT(ruleRows(dialog), (QStringList{QStringLiteral(
                                  "!|Проверка пароля не получена: данных больше, чем может принять рабочее место")}),
                              waitMs);
    QVERIFY(rules->isVisible());
    QVERIFY(!child<QLabel>(dialog, "label_NewErrmsg")->isVisible());
    QCOMPARE(status->text(), QStringLiteral("Не выполнены требования"));
    QVERIFY(!spinner->isVisible());
    QVERIFY(!confirm->isEnabled());
    QVERIFY(dialog->grab().save(qEnvironmentVariable("OPDESK_ROOT") + QStringLiteral("/loginform-check-passed-over.png")));

    answers->checkpwdFrameBytes = 0;
    QTest::keyClicks(fresh, QStringLiteral("2"));
    QTRY_VERIFY_WITH_TIMEOUT(confirm->isEnabled(), waitMs);
    QVERIFY(status->text().isEmpty());
    QCOMPARE(ruleRows(dialog), QStringList({QStringLiteral("✓|Не менее 6 символов")}));
}

void TestLoginForm::staleAnswerPassedOver_data()
{
    QTest::addColumn<bool>("generation");
    QTest::addColumn<QString>("what"); // how the log names the answer
    QTest::newRow("check") << false << QStringLiteral("password check");
    QTest::newRow("generation") << true << QStringLiteral("generated password");
}

// Two checks or two generations asked for: the newest answered first as
// usual, then the older one's answer passed over by the transport (1 MiB
// and a byte). The newest no longer waits, so nothing fails: the verdict and
// the rule list stay, and the log has its one error line.
void TestLoginForm::staleAnswerPassedOver()
{
    QFETCH(bool, generation);
    QFETCH(QString, what);
    LoginForm* dialog = reachVerified();
    QVERIFY(dialog);
    auto* fresh = child<QLineEdit>(dialog, "edit_NewPassword");
    auto* status = child<QLabel>(dialog, "label_NewPasswordStatus");
    QAction* verdict = fresh->actions().last();
    auto* confirm = child<QLineEdit>(dialog, "edit_NewConfirm");
    const QStringList rules{QStringLiteral("✓|Не менее 6 символов")};
    QCOMPARE(ruleRows(dialog), rules);
    const auto ask = [&](const char* keys) {
        if (generation)
            QTest::mouseClick(child<QLabel>(dialog, "label_NewGenerate"), Qt::LeftButton);
        else
            QTest::keyClicks(fresh, QLatin1String(keys));
    };
    qint64& frameBytes = generation ? answers->genpwdFrameBytes : answers->checkpwdFrameBytes;
    const auto restore = qScopeGuard([this, &frameBytes] {
        frameBytes = 0;
        answers->holdPasswordAnswers = false;
        answers->releasePasswordAnswers(false);
    });
    const int refused = logcollector::count(QtCriticalMsg, what + QStringLiteral(" not read:"));

    answers->holdPasswordAnswers = true;
    frameBytes = 1048577;
    ask("1");
    QTRY_COMPARE_WITH_TIMEOUT(answers->heldPasswordAnswers(), 1, waitMs);
    frameBytes = 0;
    ask("2");
    QTRY_COMPARE_WITH_TIMEOUT(answers->heldPasswordAnswers(), 2, waitMs);
    answers->releasePasswordAnswers(true);
    QTRY_COMPARE_WITH_TIMEOUT(logcollector::count(QtCriticalMsg, what + QStringLiteral(" not read:")), refused + 1,
                              waitMs);
    QTest::qWait(300);
    QCOMPARE(ruleRows(dialog), rules);
    if (generation) {
        // The check of the generated password waits until the end.
        QCOMPARE(fresh->text(), answers->generatedPassword);
        return;
    }
    QCOMPARE(fresh->text(), QStringLiteral("Nw7-sekr12"));
    QVERIFY(status->text().isEmpty());
    QVERIFY(verdict->isVisible());
    QCOMPARE(verdict->toolTip(), QStringLiteral("Cоответствует требованиям"));
    QVERIFY(confirm->isEnabled());
}

// A generation answered with a frame passed over (1 MiB and a byte) ends as
// failed: the spinner stops, the rule list's one row says why, and the
// password, its confirmation and the verdict on them stay as they were, so
// no new check goes out. The next generation fills the field as before.
void TestLoginForm::generationPassedOver()
{
    LoginForm* dialog = reachVerified();
    QVERIFY(dialog);
    auto* fresh = child<QLineEdit>(dialog, "edit_NewPassword");
    auto* status = child<QLabel>(dialog, "label_NewPasswordStatus");
    QAction* verdict = fresh->actions().last();
    auto* confirm = child<QLineEdit>(dialog, "edit_NewConfirm");
    auto* generate = child<QLabel>(dialog, "label_NewGenerate");
    QMovie* spinner = nullptr;
    for (QMovie* movie : dialog->findChildren<QMovie*>())
        spinner = movie->fileName().endsWith(QStringLiteral("loading_16.gif")) ? movie : spinner;
    QVERIFY(spinner);
    confirm->setText(QStringLiteral("Nw7-sekr"));
    const int checks = framesOf(81).size();
    const int refused = logcollector::count(QtCriticalMsg, QStringLiteral("generated password not read:"));
    const auto restore = qScopeGuard([this] {
        answers->genpwdFrameBytes = 0;
        answers->holdPasswordAnswers = false;
    });

    // Held until the spinner turns, then passed over.
    answers->holdPasswordAnswers = true;
    answers->genpwdFrameBytes = 1048577;
    QTest::mouseClick(generate, Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(answers->heldPasswordAnswers(), 1, waitMs);
    QTRY_VERIFY_WITH_TIMEOUT(spinner->state() == QMovie::Running && verdict->toolTip() == QStringLiteral("Загрузка..."),
                             waitMs);
    answers->releasePasswordAnswers(false);
    QTRY_COMPARE_WITH_TIMEOUT(ruleRows(dialog), (QStringList{QStringLiteral(
                                  "!|Пароль не сгенерирован: данных больше, чем может принять рабочее место")}),
                              waitMs);
    QVERIFY(child<QWidget>(dialog, "frame_NewRules")->isVisible());
    QCOMPARE(logcollector::count(QtCriticalMsg, QStringLiteral("generated password not read:")), refused + 1);
    // Past the spinner's delay: it stays still.
    QTest::qWait(1500);
    QCOMPARE(spinner->state(), QMovie::NotRunning);
    QVERIFY(verdict->isVisible());
    QCOMPARE(verdict->toolTip(), QStringLiteral("Cоответствует требованиям"));
    QVERIFY(status->text().isEmpty());
    QCOMPARE(fresh->text(), QStringLiteral("Nw7-sekr"));
    QCOMPARE(confirm->text(), QStringLiteral("Nw7-sekr"));
    QVERIFY(confirm->isEnabled());
    QCOMPARE(framesOf(81).size(), checks);
    QVERIFY(dialog->grab().save(qEnvironmentVariable("OPDESK_ROOT") + QStringLiteral("/loginform-generation-passed-over.png")));

    answers->holdPasswordAnswers = false;
    answers->genpwdFrameBytes = 0;
    QTest::mouseClick(generate, Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(fresh->text(), answers->generatedPassword, waitMs);
    QVERIFY(confirm->text().isEmpty());
    QTRY_COMPARE_WITH_TIMEOUT(ruleRows(dialog), QStringList({QStringLiteral("✓|Не менее 6 символов")}), waitMs);
    QVERIFY(confirm->isEnabled());
}

void TestLoginForm::ruleListFollowsTheAnswer()
{
    const auto rule = [](const char* title, const char* pattern) {
        return KernelAnswers::PasswordRule{QString::fromUtf8(title), QStringLiteral("Правило %1").arg(title),
                                           QRegularExpression(QString::fromUtf8(pattern))};
    };
    answers->extraRules = {rule("2", "[0-9]"), rule("3", "[A-Z]"), rule("4", "[a-z]"), rule("5", "[-#$]")};
    LoginForm* dialog = reachChange();
    QVERIFY(dialog);
    auto* fresh = child<QLineEdit>(dialog, "edit_NewPassword");
    auto* info = child<QWidget>(dialog, "frame_NewInfo");
    fresh->setText(QStringLiteral("a1"));
    QTRY_COMPARE_WITH_TIMEOUT(ruleRows(dialog), QStringList({"Длина|Не менее 6 символов", "✓|Правило 2", "3|Правило 3",
                                                             "✓|Правило 4", "5|Правило 5"}),
                              waitMs);
    QVERIFY(info->isVisible());

    answers->extraRules = {rule("2", "[0-9]"), rule("3", "[A-Z]")};
    fresh->setText(QStringLiteral("aA1"));
    QTRY_COMPARE_WITH_TIMEOUT(ruleRows(dialog),
                              QStringList({"Длина|Не менее 6 символов", "✓|Правило 2", "✓|Правило 3"}), waitMs);

    answers->extraRules = {rule("2", "[0-9]"), rule("3", "[A-Z]"), rule("4", "[a-z]")};
    fresh->setText(QStringLiteral("aA1bcd"));
    QTRY_COMPARE_WITH_TIMEOUT(ruleRows(dialog),
                              QStringList({"✓|Не менее 6 символов", "✓|Правило 2", "✓|Правило 3", "✓|Правило 4"}),
                              waitMs);
    QTRY_VERIFY_WITH_TIMEOUT(child<QLineEdit>(dialog, "edit_NewConfirm")->isEnabled(), waitMs);
}

// At the trace level, a password login, a key login and a password change
// leave neither a password nor the key in the log or its files.
void TestLoginForm::secretsStayOutOfTheLog()
{
    QVERIFY(velmor::tvra::log::level() == velmor::tvra::log::trace);
    logcollector::clear();
    kernelLogin->keyMode = 2;
    QPointer<LoginForm> dialog = reachChange();
    QVERIFY(dialog);
    auto* fresh = child<QLineEdit>(dialog, "edit_NewPassword");
    QTest::keyClicks(fresh, newPassword);
    QTRY_VERIFY_WITH_TIMEOUT(child<QLineEdit>(dialog, "edit_NewConfirm")->isEnabled(), waitMs);
    QTest::keyClicks(child<QLineEdit>(dialog, "edit_NewConfirm"), newPassword);
    okButton(dialog)->click();
    QTRY_COMPARE_WITH_TIMEOUT(kernel->state(), Tvrkernel::Loading, waitMs);
    LoginForm::shut(kernel.get());
    QTRY_VERIFY(dialog.isNull());

    LoginForm::show(nullptr, kernel.get(), kernel->name, 2);
    dialog = LoginForm::of(kernel.get());
    QVERIFY(dialog);
    waitActive(dialog);
    lay(romText());
    QTRY_VERIFY_WITH_TIMEOUT(kernelLogin->logins() >= 2, waitMs);
    QFile::remove(control);
    LoginForm::shut(kernel.get());
    QTRY_VERIFY(dialog.isNull());
    reset();

    QStringList lines = logcollector::logged();
    QVERIFY(lines.size() > 10);
    QDirIterator files(QString::fromLocal8Bit(qgetenv("OPDESK_ROOT")), QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        if (file.open(QIODevice::ReadOnly))
            lines << QString::fromUtf8(file.readAll());
    }
    const QStringList secrets = {password, newPassword, keyText, keyText.toLower(), QString::fromLatin1(romText()),
                                 QString::fromLatin1(romText()).toUpper(), QString::number(0xF6E5D4C3B2A1ll)};
    for (const QString& line : qAsConst(lines)) {
        for (const QString& secret : secrets)
            QVERIFY2(!line.contains(secret), qPrintable(line.left(300)));
    }
}

// Both panes as the operator sees them, kept under the test's root for a look.
void TestLoginForm::screenshots()
{
    const auto rule = [](const char* title, const char* text, const char* pattern) {
        return KernelAnswers::PasswordRule{QString::fromUtf8(title), QString::fromUtf8(text),
                                           QRegularExpression(QString::fromUtf8(pattern))};
    };
    velmor::style::stylize(*qApp, QStringLiteral("Tvr3x"));
    answers->extraRules = {rule("2", "Цифра", "[0-9]"), rule("3", "Заглавная буква", "[A-ZА-Я]")};
    const QString root = qEnvironmentVariable("OPDESK_ROOT");
    lay(QByteArray());
    kernelLogin->demandChange(user, QStringLiteral("Срок действия пароля истёк"),
                              QStringLiteral("Пароль не менялся 90 дней"));
    LoginForm* dialog = open(2);
    QVERIFY(dialog);
    QTRY_VERIFY_WITH_TIMEOUT(child<QWidget>(dialog, "frame_Key")->isVisible(), waitMs);
    QTest::keyClicks(child<QLineEdit>(dialog, "edit_Username"), user);
    QTest::keyClicks(child<QLineEdit>(dialog, "edit_Password"), password);
    QTest::qWait(200);
    QVERIFY(dialog->grab().save(root + QStringLiteral("/loginform-auth.png")));

    okButton(dialog)->click();
    QTRY_COMPARE_WITH_TIMEOUT(dialog->mode(), LoginForm::ModeChangepwd, waitMs);
    auto* fresh = child<QLineEdit>(dialog, "edit_NewPassword");
    QTest::keyClicks(fresh, QStringLiteral("sekr3t"));
    QTRY_COMPARE_WITH_TIMEOUT(ruleRows(dialog).size(), 3, waitMs);
    QTRY_COMPARE_WITH_TIMEOUT(child<QLabel>(dialog, "label_NewPasswordStatus")->text(),
                              QStringLiteral("Не выполнены требования"), waitMs);
    QTest::qWait(200);
    QVERIFY(dialog->grab().save(root + QStringLiteral("/loginform-change.png")));
    fresh->setText(QStringLiteral("Sekr3t-77"));
    QTRY_VERIFY_WITH_TIMEOUT(child<QLineEdit>(dialog, "edit_NewConfirm")->isEnabled(), waitMs);
    QTest::keyClicks(child<QLineEdit>(dialog, "edit_NewConfirm"), QStringLiteral("Sekr3t-7"));
    QTest::qWait(200);
    QVERIFY(dialog->grab().save(root + QStringLiteral("/loginform-change-verified.png")));
}

// Run in a process without keycore64.so on the path: the reader never comes
// online, the load is tried again, and the password login still works.
void TestLoginForm::withoutReaderLibrary()
{
    if (qEnvironmentVariableIsEmpty("OPDESK_EXPECT_NO_KEYREADER"))
        QSKIP("runs in its own process without the key reader library on the path");
    velmor::KeyReaderWorker::setRetryInterval(200);
    LoginForm* dialog = open(2);
    QVERIFY(dialog);
    QTRY_VERIFY_WITH_TIMEOUT(logcollector::count(QStringLiteral("Failed to load library: keycore64.so")) >= 2, waitMs);
    QVERIFY(!child<QWidget>(dialog, "frame_Key")->isVisible());
    QTest::keyClicks(child<QLineEdit>(dialog, "edit_Username"), user);
    QTest::keyClicks(child<QLineEdit>(dialog, "edit_Password"), password);
    okButton(dialog)->click();
    QTRY_COMPARE_WITH_TIMEOUT(kernel->state(), Tvrkernel::Loading, waitMs);
}

int main(int argc, char** argv)
{
    arguments.assign(argv, argv + argc);
    arguments.push_back(nullptr);
    arguments.push_back(nullptr);
    argumentCount = argc;
    QApplication app(argumentCount, arguments.data());
    TestLoginForm test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_loginform.moc"
