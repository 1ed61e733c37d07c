// Registration and login of a Kernel connection end to end: the connection
// talks through netcore64.so to the Kernel simulator on 127.0.0.1.

#include "connectionfixture.h"
#include "kernel/link/tvrkernellink.h"
#include "logcollector.h"

#include <QRegularExpression>
#include <QScopeGuard>
#include <QtTest>

#include <memory>


namespace {

const QString user = QStringLiteral("oper");
const QString password = QStringLiteral("Pa$$w0rd-7f3");
const QString newPassword = QStringLiteral("N3w-s3cr3t-91");
// The key text used by every key login in these tests. Read as 64-bit hex, its top bit is set, so
// keyValue() gives a negative qint64; the same literal appears in the expected frame bodies and in
// the log secrets.
const QString keyText = QStringLiteral("FF00000012345601");
// The reason the connection is expected to report when a login's rights go over their bound,
// checked word for word against the first errMsg argument.
const QString rightsRefused =
    QStringLiteral("Права оператора не получены: данных больше, чем может принять рабочее место");

} // namespace

// Runs each test against a fresh simulator listener. init() opens it and adds the account and key,
// cleanup() resets it, and the test slots drive the connection through ConnectionFixture helpers
// such as reachLogin() and framesOf().
class TestTvrkernelLogin : public QObject, private ConnectionFixture
{
    Q_OBJECT

    bool logIn(bool byKey) { return byKey ? kernel->sendAuthKey(keyText) : kernel->sendAuth(user, password); }

    // The simulator answers the next logins with rights over their bound,
    // until the guard returned goes.
    auto refuseRights(qint64 announced, qint64 frameBytes)
    {
        // A nonzero announced size or frame size makes the simulator answer rights over their
        // bound. Both are set before the caller logs in.
        kernelLogin->rightsAnnounced = announced;
        kernelLogin->rightsFrameBytes = frameBytes;
        // The guard puts both fields back to zero when it leaves scope, even when a QVERIFY
        // returns early. Later tests on the same fixture then get normal rights again.
        return qScopeGuard([this] {
            kernelLogin->rightsAnnounced = 0;
            kernelLogin->rightsFrameBytes = 0;
        });
    }

private slots:
    void initTestCase()
    {
        // Registered by name so QSignalSpy can store State arguments and the state list can be
        // compared in the tests below.
        qRegisterMetaType<Tvrkernel::State>("Tvrkernel::State");
        // Installed once, before any connection exists, so secretsStayOutOfTheLog sees the traces
        // of the whole run.
        logcollector::install();
    }

    void init()
    {
        // Every test starts from a listening simulator. Without it, reachLogin() and startKernel()
        // have nothing to connect to.
        QVERIFY(listen());
        // The same operator is reachable by name and password and by the key, so login by key and
        // key identification both resolve to user.
        kernelLogin->addAccount(user, password, 17);
        kernelLogin->addKey(keyText, user);
    }

    // Resets the fixture so state set by one test, such as failInfo or version strings, does not
    // leak into the next row.
    void cleanup() { reset(); }

    void catalogueDocument()
    {
        // The catalogue is produced locally by the link, with no connection, so this test needs no
        // simulator exchange.
        const QString text = Tvrkernel::Link::catalogue();
        QVERIFY(text.startsWith(
            QStringLiteral("<?xml version=\"1.0\" encoding=\"windows-1251\" standalone=\"yes\"?><TEMPLATE><ACTIONS>"
                           "<ActionList1 DFM=\"")));
        // The parse is checked for its totals (75 actions, 7 groups in document order), its first
        // and last action, and the three root attributes.
        const KernelLogin::Catalogue catalogue = KernelLogin::parseCatalogue(text);
        QCOMPARE(catalogue.actions.size(), 75);
        QCOMPARE(catalogue.groups,
                 QStringList({QStringLiteral("Команды оператора"), QStringLiteral("Действия оператора"),
                              QStringLiteral("Редактирование справочников"), QStringLiteral("Настройка прибора"),
                              QStringLiteral("Журнал заявок/Отметки техников"), QStringLiteral("Безопасность"),
                              QStringLiteral("Точки прохода")}));
        QCOMPARE(catalogue.actions.first(), QStringLiteral("action_Current_Testts"));
        QCOMPARE(catalogue.actions.last(), QStringLiteral("action_Skd_LockClose"));
        QVERIFY(catalogue.actions.contains(QStringLiteral("action_WndDictEditor_Desicion")));
        QCOMPARE(catalogue.attributes.keys(),
                 QStringList({QStringLiteral("AUTHOR"), QStringLiteral("DFM"), QStringLiteral("TIMESTAMP")}));
        QVERIFY(catalogue.attributes.value(QStringLiteral("DFM")).endsWith(QStringLiteral(".dfm")));
        // TIMESTAMP must be eight digits, an underscore and six digits, for example
        // 20240101_120000.
        QVERIFY(QRegularExpression(QStringLiteral("^\\d{8}_\\d{6}$"))
                    .match(catalogue.attributes.value(QStringLiteral("TIMESTAMP")))
                    .hasMatch());
        QVERIFY(catalogue.attributes.value(QStringLiteral("AUTHOR")).startsWith(QStringLiteral("#24 ")));
        // Quotes in titles are escaped, and read back as written.
        QVERIFY(text.contains(QStringLiteral("TITLE=\"Включать режим &quot;ПРОВЕРКА&quot;\"")));
        // The plain-title form, with the action's value 0 as element text, must also be present
        // alongside the escaped one.
        QVERIFY(text.contains(QStringLiteral("<action_Current_Testts TITLE=\"Проверка ТС\">0</action_Current_Testts>")));
    }

    void keyValues_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<qint64>("value");
        // 0xFF00000012345601 exceeds the qint64 range as unsigned, so the expected value is its
        // two's-complement reading, a negative number.
        QTest::newRow("high bit") << keyText << qint64(0xFF00000012345601ull);
        // Sixteen F digits give all bits set, read as -1 rather than as a failure.
        QTest::newRow("top key") << QStringLiteral("FFFFFFFFFFFFFFFF") << qint64(-1);
        QTest::newRow("low") << QStringLiteral("0100000012ab3401") << qint64(0x0100000012ab3401ll);
        // Non-hex text gives 0, so a failed conversion cannot be told from a zero key by value
        // alone.
        QTest::newRow("not hexadecimal") << QStringLiteral("XYZ") << qint64(0);
        // Seventeen digits do not fit 64 bits, and the result is 0 rather than a truncated value.
        QTest::newRow("too long") << QStringLiteral("1FF00000012345601") << qint64(0);
        QTest::newRow("empty") << QString() << qint64(0);
    }

    void keyValues()
    {
        QFETCH(QString, key);
        QFETCH(qint64, value);
        QCOMPARE(Tvrkernel::Link::keyValue(key), value);
    }

    // Connect, register, log in by name: the whole road to Loading.
    void loginByName()
    {
        QVERIFY(reachLogin());
        // Only the first three states are pinned, since the exact tail up to Login may carry more
        // entries.
        QCOMPARE(states.mid(0, 3),
                 QList<Tvrkernel::State>({Tvrkernel::Connecting, Tvrkernel::Registering, Tvrkernel::Login}));
        // Registration fetches the catalogue once, and the simulator holds the parsed result with
        // the same totals as catalogueDocument.
        QCOMPARE(kernelLogin->catalogues(), 1);
        QCOMPARE(kernelLogin->catalogue().actions.size(), 75);
        QCOMPARE(kernelLogin->catalogue().groups.size(), 7);
        // No login went out on its own.
        QVERIFY(framesOf(23).isEmpty());

        QVERIFY(kernel->sendAuth(user, password));
        QTRY_COMPARE_WITH_TIMEOUT(framesOf(23).size(), 1, waitMs);
        // The body must match exactly: name and password, key flag false, key value 0 and an empty
        // new-password field.
        QCOMPARE(framesOf(23).first().body(), loginBody(user, password, false, 0, QString()));
        QTRY_COMPARE_WITH_TIMEOUT(kernel->state(), Tvrkernel::Loading, waitMs);
        QCOMPARE(kernelLogin->logins(), 1);
        QTRY_COMPARE_WITH_TIMEOUT(states.last(), Tvrkernel::Loading, waitMs);
        // Loading is not ready: isReady() stays false after the login is accepted.
        QVERIFY(!kernel->isReady());
    }

    void loginByKey()
    {
        QVERIFY(reachLogin());
        QVERIFY(kernel->sendAuthKey(keyText));
        QTRY_COMPARE_WITH_TIMEOUT(framesOf(23).size(), 1, waitMs);
        // A key login sends empty name and password, the key flag set, and the key's signed 64-bit
        // value.
        QCOMPARE(framesOf(23).first().body(),
                 loginBody(QString(), QString(), true, qint64(0xFF00000012345601ull), QString()));
        QTRY_COMPARE_WITH_TIMEOUT(kernel->state(), Tvrkernel::Loading, waitMs);
    }

    void identifyKey()
    {
        QVERIFY(reachLogin());
        QSignalSpy identified(kernel.get(), &Tvrkernel::operatorNameIdentified);
        QVERIFY(kernel->sendIdentifyKey(keyText));
        QTRY_COMPARE_WITH_TIMEOUT(identified.size(), 1, waitMs);
        QCOMPARE(identified.first().first().toString(), user);
        // The identify frame (54) carries only the key's value as a long.
        QCOMPARE(framesOf(54).first().body(), KernelFrame(54).putLong(qint64(0xFF00000012345601ull)).body());

        QSignalSpy errors(kernel.get(), &Tvrkernel::errMsg);
        // A key unknown to the simulator still answers operatorNameIdentified, with an empty name,
        // and raises one errMsg as well.
        QVERIFY(kernel->sendIdentifyKey(QStringLiteral("0100000000000001")));
        QTRY_COMPARE_WITH_TIMEOUT(identified.size(), 2, waitMs);
        QCOMPARE(identified.at(1).first().toString(), QString());
        QTRY_COMPARE_WITH_TIMEOUT(errors.size(), 1, waitMs);

        // A look-up that did not run gives nothing at all.
        kernelLogin->sendEvent(QStringLiteral("<InfoByOperator><GetOperatorNameByKey>false</GetOperatorNameByKey>"
                                              "<LoginOperator>x</LoginOperator><FailMsg>y</FailMsg>"
                                              "</InfoByOperator>"));
        // ErrorFilter is a marker. Events are handled in order, so once its searchError arrives,
        // the InfoByOperator event before it has been handled.
        QSignalSpy marker(kernel.get(), &Tvrkernel::searchError);
        kernelLogin->sendEvent(QStringLiteral("<ErrorFilter/>"));
        QTRY_COMPARE_WITH_TIMEOUT(marker.size(), 1, waitMs);
        // Counts unchanged: with GetOperatorNameByKey false, neither the name nor FailMsg was
        // announced.
        QCOMPARE(identified.size(), 2);
        QCOMPARE(errors.size(), 1);
    }

    void loginRefused_data()
    {
        QTest::addColumn<QString>("failInfo");
        QTest::addColumn<QString>("shown");
        // With no FailInfo from the simulator, the connection shows its own default text.
        QTest::newRow("default text")
            << QString()
            << QStringLiteral("Не опознано имя пользователя или пароль, проверьте правильность ввода имени "
                              "пользователя и пароля");
        QTest::newRow("Kernel's text") << QStringLiteral("Учётная запись заблокирована")
                                       << QStringLiteral("Учётная запись заблокирована");
    }

    void loginRefused()
    {
        QFETCH(QString, failInfo);
        QFETCH(QString, shown);
        // Set before reachLogin so the simulator already holds it when the refused login arrives.
        kernelLogin->failInfo = failInfo;
        QVERIFY(reachLogin());
        QSignalSpy errors(kernel.get(), &Tvrkernel::errMsg);
        QVERIFY(kernel->sendAuth(user, QStringLiteral("wrong")));
        QTRY_COMPARE_WITH_TIMEOUT(kernel->state(), Tvrkernel::LoginFail, waitMs);
        QTRY_COMPARE_WITH_TIMEOUT(errors.size(), 1, waitMs);
        QCOMPARE(errors.first().first().toString(), shown);

        // A second refusal is announced again, and then a good login goes through.
        QVERIFY(kernel->sendAuth(user, QStringLiteral("wrong again")));
        QTRY_COMPARE_WITH_TIMEOUT(errors.size(), 2, waitMs);
        // Each refusal enters LoginFail again, so the state list holds it twice rather than once.
        QTRY_COMPARE_WITH_TIMEOUT(states.count(Tvrkernel::LoginFail), 2, waitMs);
        QVERIFY(kernel->sendAuth(user, password));
        QTRY_COMPARE_WITH_TIMEOUT(kernel->state(), Tvrkernel::Loading, waitMs);
    }

    // Rights larger than the workstation takes, whether refused by the link
    // (4 MiB of text and a byte) or passed over by the transport (a frame a
    // byte over a compressed text of 4 MiB), fail the login that waits for
    // them, with the reason; the operator's next login goes through. A login
    // by key here gets its rights as 40.
    void rightsOverTheirBound_data()
    {
        QTest::addColumn<qint64>("announced");
        QTest::addColumn<qint64>("frameBytes");
        QTest::addColumn<bool>("byKey");
        QTest::addColumn<quint16>("code");
        // (4 << 20) + 1 = 4194305 announced bytes, one over 4 MiB, with no oversized frame.
        QTest::newRow("text over its bound") << (qint64(4) << 20) + 1 << qint64(0) << false << quint16(35);
        // Here the announced size is zero and only the frame size, 4194305 + 1361 = 4195666 bytes,
        // goes over.
        QTest::newRow("frame over its bound") << qint64(0) << qint64(4195666) << false << quint16(35);
        // Same oversized frame, but the rights answer arrives under code 40 because the login is
        // by key.
        QTest::newRow("key, frame over its bound as 40") << qint64(0) << qint64(4195666) << true << quint16(40);
    }
    void rightsOverTheirBound()
    {
        QFETCH(qint64, announced);
        QFETCH(qint64, frameBytes);
        QFETCH(bool, byKey);
        QFETCH(quint16, code);
        // rightsCode is not part of the guard's restore; each row sets it before logging in.
        kernelLogin->rightsCode = code;
        const auto restore = refuseRights(announced, frameBytes);
        QVERIFY(reachLogin());
        QSignalSpy errors(kernel.get(), &Tvrkernel::errMsg);
        QVERIFY(logIn(byKey));
        QTRY_COMPARE_WITH_TIMEOUT(errors.size(), 1, waitMs);
        QCOMPARE(errors.first().first().toString(), rightsRefused);
        QCOMPARE(kernel->state(), Tvrkernel::LoginFail);
        // The refused login still counts as one login at the simulator; the failure comes from the
        // rights answer that follows it.
        QCOMPARE(kernelLogin->logins(), 1);

        // Cleared by hand rather than waiting for the guard, so the second login in this same test
        // gets normal rights.
        kernelLogin->rightsAnnounced = 0;
        kernelLogin->rightsFrameBytes = 0;
        QVERIFY(logIn(byKey));
        QTRY_COMPARE_WITH_TIMEOUT(kernel->state(), Tvrkernel::Loading, waitMs);
        // The successful login adds no further error to the spy.
        QCOMPARE(errors.size(), 1);
    }

    // The login the link sends by itself after a reconnection fails the same
    // way when its rights are refused: the reason once, LoginFail straight
    // from Registering, the stored login forgotten; the operator's own login
    // then goes through.
    void refusedRightsFailTheRelogin_data() { rightsOverTheirBound_data(); }
    void refusedRightsFailTheRelogin()
    {
        QFETCH(qint64, announced);
        QFETCH(qint64, frameBytes);
        QFETCH(bool, byKey);
        QFETCH(quint16, code);
        QVERIFY(reachLogin());
        QVERIFY(logIn(byKey));
        // The first login must reach Loading before the refusal is armed; otherwise that first
        // login would be the one refused.
        QVERIFY(waitState(Tvrkernel::Loading));
        kernelLogin->rightsCode = code;
        const auto restore = refuseRights(announced, frameBytes);
        QSignalSpy errors(kernel.get(), &Tvrkernel::errMsg);
        // Records the index from which the reconnection's own states are compared.
        const int before = states.size();
        QVERIFY(reconnect());
        QVERIFY(waitState(Tvrkernel::LoginFail));
        // Two logins: the operator's first one and the one the link sent by itself after
        // reconnecting.
        QCOMPARE(kernelLogin->logins(), 2);
        // Exactly these three states: the failed relogin goes from Registering to LoginFail
        // without passing Login.
        QCOMPARE(states.mid(before), QList<Tvrkernel::State>({Tvrkernel::Connecting, Tvrkernel::Registering,
                                                               Tvrkernel::LoginFail}));
        // The stored login is dropped, so a later reconnection would not try it again.
        QVERIFY(!kernel->getLink()->isAuthenticated());
        // Once handled, a later event has passed the refusal: one reason only.
        QSignalSpy marker(kernel.get(), &Tvrkernel::searchError);
        kernelLogin->sendEvent(QStringLiteral("<ErrorFilter/>"));
        QTRY_COMPARE_WITH_TIMEOUT(marker.size(), 1, waitMs);
        QCOMPARE(errors.size(), 1);
        QCOMPARE(errors.first().first().toString(), rightsRefused);

        kernelLogin->rightsAnnounced = 0;
        kernelLogin->rightsFrameBytes = 0;
        QVERIFY(logIn(byKey));
        QVERIFY(waitState(Tvrkernel::Loading));
        // The third login is the operator's, and it raises no new error.
        QCOMPARE(kernelLogin->logins(), 3);
        QCOMPARE(errors.size(), 1);
    }

    // Refused rights that come in Registering before the link logged in again
    // answer no login: they are only logged, and the automatic login that
    // follows goes through.
    void refusedRightsBeforeTheRelogin()
    {
        QVERIFY(reachLoading(user, password));
        // With the version not announced, the simulator holds registration open so the rights
        // frame below lands in Registering before any relogin.
        kernelLogin->announceVersion = false;
        QSignalSpy errors(kernel.get(), &Tvrkernel::errMsg);
        const int before = states.size();
        QVERIFY(reconnect());
        QVERIFY(waitState(Tvrkernel::Registering));
        // An oversized rights frame under code 35 with no login waiting for it. The connection
        // must only log it, not fail.
        QVERIFY(sim->sendLong(35, 4195666, 4195666));
        // Sending the database version now completes registration, and the automatic login
        // follows.
        kernelLogin->sendDbversion();
        QVERIFY(waitState(Tvrkernel::Loading));
        QCOMPARE(kernelLogin->logins(), 2);
        QCOMPARE(states.mid(before), QList<Tvrkernel::State>({Tvrkernel::Connecting, Tvrkernel::Registering,
                                                               Tvrkernel::Loading}));
        // No errMsg at all: the unasked-for rights were ignored.
        QCOMPARE(errors.size(), 0);
    }

    // After a transport loss the link logs in again by itself, with the same
    // login, and does not register again.
    void reloginAfterReconnection()
    {
        QVERIFY(reachLogin());
        QVERIFY(kernel->sendAuth(user, password));
        QTRY_COMPARE_WITH_TIMEOUT(kernel->state(), Tvrkernel::Loading, waitMs);

        // Two drops in a row. After each, the simulator's login count equals the cycle number, 2
        // then 3, since the first login was the operator's.
        for (int cycle = 2; cycle <= 3; ++cycle) {
            const int connections = sim->connectionCount();
            sim->drop();
            QVERIFY(sim->waitConnection(connections, waitMs));
            QTRY_COMPARE_WITH_TIMEOUT(kernelLogin->logins(), cycle, waitMs);
            QTRY_COMPARE_WITH_TIMEOUT(kernel->state(), Tvrkernel::Loading, waitMs);
            // Every relogin sends the same name and password as the original login.
            QCOMPARE(framesOf(23).size(), cycle);
            QCOMPARE(framesOf(23).last().body(), loginBody(user, password, false, 0, QString()));
        }
        // One catalogue over three connections shows the relogins skipped registration.
        QCOMPARE(kernelLogin->catalogues(), 1);
        QVERIFY(states.contains(Tvrkernel::Connecting));
        // Login appears at most once: the reconnections went back to Loading without showing the
        // login step again.
        QVERIFY(!states.contains(Tvrkernel::Login) || states.count(Tvrkernel::Login) == 1);
    }

    // A refused login forgets that the link was in: the next connection
    // registers again and waits for the operator.
    void refusalThenReconnection()
    {
        QVERIFY(reachLogin());
        QVERIFY(kernel->sendAuth(user, password));
        QTRY_COMPARE_WITH_TIMEOUT(kernel->state(), Tvrkernel::Loading, waitMs);
        QVERIFY(kernel->sendAuth(user, QStringLiteral("wrong")));
        QTRY_COMPARE_WITH_TIMEOUT(kernel->state(), Tvrkernel::LoginFail, waitMs);
        const int connections = sim->connectionCount();
        sim->drop();
        QVERIFY(sim->waitConnection(connections, waitMs));
        // A second catalogue shows the connection registered afresh after the refusal.
        QTRY_COMPARE_WITH_TIMEOUT(kernelLogin->catalogues(), 2, waitMs);
        QTRY_COMPARE_WITH_TIMEOUT(kernel->state(), Tvrkernel::Login, waitMs);
        // Still two login frames: no automatic login was sent, and the connection waits in Login
        // for the operator.
        QCOMPARE(framesOf(23).size(), 2);
    }

    // A changed password is the one the automatic login uses afterwards.
    void passwordChange()
    {
        QVERIFY(reachLogin());
        QVERIFY(kernel->sendChangepwd(user, password, QString(), newPassword));
        QTRY_COMPARE_WITH_TIMEOUT(kernel->state(), Tvrkernel::Loading, waitMs);
        // The change travels in the login frame itself, with the new password in the last field.
        QCOMPARE(framesOf(23).first().body(), loginBody(user, password, false, 0, newPassword));
        // The simulator has stored the new password, so only a login using it can succeed
        // afterwards.
        QCOMPARE(kernelLogin->password(user), newPassword);

        const int connections = sim->connectionCount();
        sim->drop();
        QVERIFY(sim->waitConnection(connections, waitMs));
        QTRY_COMPARE_WITH_TIMEOUT(kernelLogin->logins(), 2, waitMs);
        // The automatic relogin uses the new password as its password and sends no change.
        QCOMPARE(framesOf(23).last().body(), loginBody(user, newPassword, false, 0, QString()));
        QTRY_COMPARE_WITH_TIMEOUT(kernel->state(), Tvrkernel::Loading, waitMs);
    }

    void serverVersion_data()
    {
        QTest::addColumn<QString>("kernelVersion");
        QTest::addColumn<QString>("dbVersion");
        QTest::addColumn<Tvrkernel::State>("expected");
        // 3.8.3 (6) is the lowest accepted version in these rows, and 3.8.3 (5) just below it is
        // refused.
        QTest::newRow("minimum") << QStringLiteral("3.8.3 (6)") << QStringLiteral("1078") << Tvrkernel::Login;
        QTest::newRow("newer") << QStringLiteral("3.9.0 (1)") << QStringLiteral("1080") << Tvrkernel::Login;
        QTest::newRow("older") << QStringLiteral("3.8.3 (5)") << QStringLiteral("1080") << Tvrkernel::BadServerVersion;
        QTest::newRow("other form") << QStringLiteral("3.8.3.6") << QStringLiteral("1080") << Tvrkernel::Login;
        // Database version 1077 does not refuse the server when the kernel version is accepted.
        QTest::newRow("old database") << QStringLiteral("3.8.3 (6)") << QStringLiteral("1077") << Tvrkernel::Login;
        // A missing version of either kind refuses the server.
        QTest::newRow("no VERSION") << QStringLiteral("3.9.0 (1)") << QString() << Tvrkernel::BadServerVersion;
        QTest::newRow("no KERNELVERSION") << QString() << QStringLiteral("1080") << Tvrkernel::BadServerVersion;
    }

    void serverVersion()
    {
        QFETCH(QString, kernelVersion);
        QFETCH(QString, dbVersion);
        QFETCH(Tvrkernel::State, expected);
        kernelLogin->kernelVersion = kernelVersion;
        kernelLogin->dbVersion = dbVersion;
        startKernel();
        QTRY_COMPARE_WITH_TIMEOUT(kernel->state(), expected, waitMs);
        // A refused server never fetches the catalogue, so the count stays 0.
        QTRY_COMPARE_WITH_TIMEOUT(kernelLogin->catalogues(), expected == Tvrkernel::Login ? 1 : 0, waitMs);
    }

    void autorization_data()
    {
        QTest::addColumn<QString>("xml");
        QTest::addColumn<int>("refusals");
        QTest::addColumn<QStringList>("bans");
        QTest::addColumn<QStringList>("errors");
        QTest::addColumn<QStringList>("changePwd");
        const QString defaultText =
            QStringLiteral("Не опознано имя пользователя или пароль, проверьте правильность ввода имени "
                           "пользователя и пароля");
        // With no refusal and no text there is no state change and no signal.
        QTest::newRow("none") << QStringLiteral("<Autorization><Result>Good</Result></Autorization>") << 0
                              << QStringList() << QStringList() << QStringList();
        // FailInfo alone is shown as an error but does not fail the login.
        QTest::newRow("none with info")
            << QStringLiteral("<Autorization><FailInfo>info</FailInfo></Autorization>") << 0 << QStringList()
            << QStringList({QStringLiteral("info")}) << QStringList();
        QTest::newRow("not good") << QStringLiteral("<Autorization><Result>NotGood</Result></Autorization>") << 1
                                  << QStringList() << QStringList({defaultText}) << QStringList();
        // A ban message is shown instead of the default error, while Result still refuses.
        QTest::newRow("ban then not good")
            << QStringLiteral("<Autorization><BanMsg>banned</BanMsg><Result>NotGood</Result></Autorization>") << 1
            << QStringList({QStringLiteral("banned")}) << QStringList() << QStringList();
        // When TypeFail changepwd follows the ban, changePwd is emitted with the user, FailTitle
        // and FailReason. The ban is not shown and the state stays Login.
        QTest::newRow("ban then changepwd")
            << QStringLiteral("<Autorization><BanMsg>banned</BanMsg><TypeFail>changepwd</TypeFail>"
                              "<UserLogin>oper</UserLogin><FailTitle>T</FailTitle><FailReason>R</FailReason>"
                              "<FailInfo>T</FailInfo></Autorization>")
            << 0 << QStringList() << QStringList()
            << QStringList({QStringLiteral("oper"), QStringLiteral("T"), QStringLiteral("R")});
        // Reversed order: a ban after changepwd wins, giving one refusal and the ban text.
        QTest::newRow("changepwd then ban")
            << QStringLiteral("<Autorization><TypeFail>changepwd</TypeFail><BanMsg>banned</BanMsg></Autorization>")
            << 1 << QStringList({QStringLiteral("banned")}) << QStringList() << QStringList();
        // changepwd with no UserLogin or FailReason gives empty strings for them. FailInfo is
        // still shown, and Result NotGood does not refuse here.
        QTest::newRow("changepwd keeps other info")
            << QStringLiteral("<Autorization><TypeFail>changepwd</TypeFail><FailTitle>T</FailTitle>"
                              "<FailInfo>I</FailInfo><Result>NotGood</Result></Autorization>")
            << 0 << QStringList() << QStringList({QStringLiteral("I")})
            << QStringList({QString(), QStringLiteral("T"), QString()});
        // The element is found inside a wrapper, and entities are decoded, so &amp; becomes &.
        QTest::newRow("nested in a wrapper")
            << QStringLiteral("<Wrap><Autorization><Result>NotGood</Result><FailInfo>x &amp; y</FailInfo>"
                              "</Autorization></Wrap>")
            << 1 << QStringList() << QStringList({QStringLiteral("x & y")}) << QStringList();
        // Each MSG of BAN_CONN is announced as its own ban, in order, without refusing the login.
        QTest::newRow("ban of the connection")
            << QStringLiteral("<BAN_CONN><MSG>first</MSG><MSG>second</MSG></BAN_CONN>") << 0
            << QStringList({QStringLiteral("first"), QStringLiteral("second")}) << QStringList() << QStringList();
    }

    void autorization()
    {
        QFETCH(QString, xml);
        QFETCH(int, refusals);
        QFETCH(QStringList, bans);
        QFETCH(QStringList, errors);
        QFETCH(QStringList, changePwd);
        QVERIFY(reachLogin());
        QSignalSpy banSpy(kernel.get(), &Tvrkernel::banMsg);
        QSignalSpy errSpy(kernel.get(), &Tvrkernel::errMsg);
        QSignalSpy changeSpy(kernel.get(), &Tvrkernel::changePwd);
        const int before = states.size();
        kernelLogin->sendEvent(xml);
        // A marker event after it: once its answer is there, the event has been handled.
        QSignalSpy markSpy(kernel.get(), qOverload<QString, QString, bool>(&Tvrkernel::message));
        kernelLogin->sendEvent(QStringLiteral("<ConnectEnable/>"));
        QTRY_COMPARE_WITH_TIMEOUT(markSpy.size(), 1, waitMs);
        // The second argument of the marker's message identifies the ConnectEnable answer, not
        // some other message.
        QCOMPARE(markSpy.first().at(1).toString(), QStringLiteral("Завершилась дефрагментация базы данных"));
        // The number of states added since before must equal the expected refusals: 0 or 1
        // LoginFail.
        QTRY_COMPARE_WITH_TIMEOUT(states.size() - before, refusals, waitMs);
        if (refusals)
            QCOMPARE(kernel->state(), Tvrkernel::LoginFail);
        else
            QCOMPARE(kernel->state(), Tvrkernel::Login);
        QStringList banTexts, errTexts;
        for (const QList<QVariant>& call : qAsConst(banSpy))
            banTexts << call.first().toString();
        for (const QList<QVariant>& call : qAsConst(errSpy))
            errTexts << call.first().toString();
        QCOMPARE(banTexts, bans);
        QCOMPARE(errTexts, errors);
        if (changePwd.isEmpty()) {
            QCOMPARE(changeSpy.size(), 0);
        } else {
            QCOMPARE(changeSpy.size(), 1);
            QCOMPARE(QStringList({changeSpy.first().at(0).toString(), changeSpy.first().at(1).toString(),
                                  changeSpy.first().at(2).toString()}),
                     changePwd);
        }
    }

    // The connection answers GetAppType wherever it stands, and the reading
    // goes on after it.
    void appType()
    {
        QVERIFY(reachLogin());
        QSignalSpy searchErrors(kernel.get(), &Tvrkernel::searchError);
        QSignalSpy searchResults(kernel.get(), &Tvrkernel::searchCustResult);
        // GetAppType sits among sibling events inside Outer; each sibling must still be processed
        // after the reply.
        kernelLogin->sendEvent(QStringLiteral("<Outer><GetAppType/><ErrorFilter/><FreeFilter/></Outer>"));
        QTRY_COMPARE_WITH_TIMEOUT(framesOf(48).size(), 1, waitMs);
        // The reply is frame 48 with the raw apptype text.
        QCOMPARE(framesOf(48).first().body(), KernelFrame(48).putRaw(QStringLiteral("<apptype>24</apptype>")).body());
        QTRY_COMPARE_WITH_TIMEOUT(searchErrors.size(), 1, waitMs);
        QTRY_COMPARE_WITH_TIMEOUT(searchResults.size(), 1, waitMs);
        // FreeFilter yields one search result, and it holds no records.
        QVERIFY(searchResults.first().first().value<SharedSearchrecs>().isEmpty());
    }

    // A whole login with all its traces holds neither the password nor the key.
    void secretsStayOutOfTheLog()
    {
        QVERIFY(reachLogin());
        // The flow covers the password change, a key login and a key identification, so every
        // secret enters some trace path.
        QVERIFY(kernel->sendChangepwd(user, password, QString(), newPassword));
        QTRY_COMPARE_WITH_TIMEOUT(kernel->state(), Tvrkernel::Loading, waitMs);
        QVERIFY(kernel->sendAuthKey(keyText));
        QTRY_COMPARE_WITH_TIMEOUT(kernelLogin->logins(), 2, waitMs);
        QVERIFY(kernel->sendIdentifyKey(keyText));
        QTRY_COMPARE_WITH_TIMEOUT(framesOf(54).size(), 1, waitMs);
        // Destroying the connection first lets its teardown traces into the collected lines as
        // well.
        kernel.reset();

        const QStringList lines = logcollector::logged();
        // More than ten lines guards against a pass that only comes from nothing being logged.
        QVERIFY(lines.size() > 10);
        // The key is searched in both cases and as both its signed and unsigned decimal values.
        const QStringList secrets = {password, newPassword, keyText, keyText.toLower(),
                                     QString::number(qint64(0xFF00000012345601ull)),
                                     QString::number(0xFF00000012345601ull)};
        for (const QString& line : lines) {
            for (const QString& secret : secrets)
                QVERIFY2(!line.contains(secret), qPrintable(line));
        }
        // At least one line shows the masked password form, so masking is in place rather than
        // logging being skipped.
        QVERIFY(std::any_of(lines.begin(), lines.end(),
                            [](const QString& line) { return line.contains(QStringLiteral("password=***")); }));
    }

    // Stopping the connection takes it Offline; start twice leaves one link.
    void startStop()
    {
        QVERIFY(reachLogin());
        // Starting again while running restarts the link once. The state passes Offline and
        // returns to Login rather than a second link running beside the first.
        kernel->start();
        QTRY_COMPARE_WITH_TIMEOUT(kernel->state(), Tvrkernel::Login, waitMs);
        QTRY_VERIFY_WITH_TIMEOUT(states.contains(Tvrkernel::Offline), waitMs);
        QVERIFY(kernel->stop());
        QCOMPARE(kernel->state(), Tvrkernel::Offline);
        // A second stop returns false once Offline.
        QVERIFY(!kernel->stop());
        QVERIFY(!kernel->sendAuth(user, password));
        // With no login, the operator id is -1.
        QCOMPARE(kernel->operatorId(), -1);
    }

    void assemblers()
    {
        QVERIFY(reachLogin());
        Tvrkernel::Link* link = kernel->getLink();
        QString suffix = QStringLiteral("png");
        const QByteArray data("0123456789");
        // A second argument of 0 yields no file.
        QVERIFY(!link->imageAssembler()->put(5, 0, Tvrkernel::CustimgPlan, suffix, data.constData(), 10, 0, 10));

        std::unique_ptr<QTemporaryFile> image(
            link->imageAssembler()->put(5, 7, Tvrkernel::CustimgPlan, suffix, data.constData(), 10, 0, 10));
        QVERIFY(image);
        QCOMPARE(image->pos(), 0);
        QCOMPARE(image->readAll(), data);
        QVERIFY(image->fileName().contains(QStringLiteral("/custimg.")));
        QVERIFY(image->fileName().endsWith(QStringLiteral(".png")));

        // A 20-byte transfer given only its second 10-byte piece is not complete and returns
        // nothing.
        QVERIFY(!link->schemeAssembler()->put(3, 9, data.constData(), 20, 10, 10));
        std::unique_ptr<QTemporaryFile> pack(link->schemeAssembler()->put(3, 9, data.constData(), 20, 0, 10));
        QVERIFY(pack);
        QCOMPARE(pack->pos(), 0);
        // The piece at 0 completes it, and the file holds both pieces, 20 bytes.
        QCOMPARE(pack->readAll(), data + data);
        QVERIFY(pack->fileName().contains(QStringLiteral("/schemepack.")));
        QVERIFY(pack->fileName().endsWith(QStringLiteral(".plp")));
        // As with the image assembler, 0 as the second argument yields nothing.
        QVERIFY(!link->schemeAssembler()->put(3, 0, data.constData(), 10, 0, 10));

        // A transfer cut by a disconnection starts afresh.
        QVERIFY(!link->schemeAssembler()->put(3, 11, data.constData(), 20, 0, 10));
        const int connections = sim->connectionCount();
        sim->drop();
        QVERIFY(sim->waitConnection(connections, waitMs));
        QTRY_COMPARE_WITH_TIMEOUT(kernel->state(), Tvrkernel::Login, waitMs);
        // After reconnecting, the second half alone does not complete transfer 11, because the
        // piece received before the drop was discarded.
        QVERIFY(!link->schemeAssembler()->put(3, 11, data.constData(), 20, 10, 10));
    }
};

QTEST_GUILESS_MAIN(TestTvrkernelLogin)
#include "tst_tvrkernellogin.moc"
