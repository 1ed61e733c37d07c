/*
 * Tests Settings against a real INI file under the test root. The cases cover reading groups
 * shared with server programs, rewriting only the workstation's own keys, how flags and limits are
 * parsed, which signals set emits and in what order, and the file's mode when set creates it.
 * fileMap reads the written file back through the same ini parser, and ModeAfterContent uses
 * inotify to see whether the mode changed after content was written. init removes the file before
 * each test, so every case starts with no file unless it writes one through writeConfig.
 */
#include "core/app/inifile.h"
#include "core/app/settings.h"
#include "tests/testroot.h"

#include <QtTest>

#include <sys/inotify.h>
#include <unistd.h>

namespace ini = velmor::tvra::ini;
using velmor::utils::NetworkAddr;

namespace {

// A configuration shared with the server programs: their groups, comments
// and odd lines must survive the workstation's rewrite.
const QByteArray sharedFixture =
    "; Taviro-A configuration\n"
    "[KERNEL]\n"
    "Port=3050\n"
    "___Writer=kernel\n"
    "Database Path = /var/opt/db/taviro.fdb\n"
    "[REPLICATOR]\n"
    "{goal>dbrepl}.Enabled=1\n"
    "{goal>dbrepl}.Shedule=03:00\n"
    "[LOGS]\n"
    "ALL_LOGS_PATH=/var/log/velmor\n"
    "[OPDESK]\n"
    "Time for Answers Operator=15\n"
    "Count for Answers=300\n"
    "COUNT=2\n"
    "COUNT_GRDWEB=1\n"
    "PROXY_TYPE=1\n"
    "PROXY_SERVER=proxy.local\n"
    "PROXY_PORT=3128\n"
    "PROXY_USER=op\n"
    "PROXY_PASS=secret\n"
    "Foreign Key=kept\n"
    "[OPDESK CONNECTIONS 1]\n"
    "PULT ACTIVE=1\n"
    "PULT NAME=Основной\n"
    "Kernel Host=10.0.0.1\n"
    "Kernel Port=5000\n"
    "PULT NUMBER=7\n"
    "Extra=stays?\n"
    "[OPDESK CONNECTIONS 3]\n"
    "PULT ACTIVE=1\n"
    "PULT NAME=Третий\n"
    "[OPDESK GRDWEB CONNECTIONS 1]\n"
    "GRDWEB_ID=1\n"
    "GRDWEB_ACTIVE=true\n"
    "GRDWEB_NAME=Реагирование\n"
    "GRDWEB_SERVER=http://web.local\n"
    "GRDWEB_PORT=8080\n"
    "GRDWEB_USE_PROXY=1\n"
    "GRDWEB_LOGIN=duty\n"
    "GRDWEB_PASSWORD=pw\n";

// Filled by collect while it is the message handler; the test clears it before use.
QStringList messages;

// Message handler that keeps only the text, dropping the type and context.
void collect(QtMsgType, QMessageLogContext const&, QString const& text)
{
    messages << text;
}

QMap<QString, QVariant> fileMap(QString const& path)
{
    QFile file(path);
    // A missing or unreadable file yields an empty map, so later value and contains checks report
    // the keys as absent.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QMap<QString, QVariant> map;
    // Keys come back as group/key, as lookups such as "OPDESK/COUNT" show.
    ini::tvriniRead(file, map);
    return map;
}

// The caller owns the returned connection; the tests free such connections with delete or
// qDeleteAll.
ConnectionTvrkernel* kernel(QString const& name, bool active)
{
    auto* connection = new ConnectionTvrkernel;
    connection->name = name;
    connection->host = QStringLiteral("127.0.0.1");
    connection->port = QStringLiteral("5000");
    connection->number = QStringLiteral("1");
    connection->active = active;
    return connection;
}

// Watches a file's folder and tells whether the file's mode was changed after
// content was written there. The content may reach the file by a rename or a
// link of a temporary file, so any write in the folder counts, but the lock
// file's.
class ModeAfterContent
{
public:
    // Non-blocking, so changed() can drain the pending events and return once none are left.
    explicit ModeAfterContent(const QString& path)
        : fd(inotify_init1(IN_NONBLOCK))
        , name(QFileInfo(path).fileName())
    {
        inotify_add_watch(fd, QFile::encodeName(QFileInfo(path).path()).constData(), IN_ATTRIB | IN_MODIFY);
    }
    ~ModeAfterContent() { ::close(fd); }

    // A modify of any file not ending in .lock sets written; a later attribute change on the
    // watched file sets late. Both flags persist across calls, and an event that carries both bits
    // counts only as a write.
    bool changed()
    {
        // Aligned so the first event can be read in place.
        alignas(inotify_event) char buffer[64 * 1024];
        ssize_t length;
        // On a non-blocking descriptor, read returns -1 once the queue is empty, which ends the
        // loop.
        while ((length = ::read(fd, buffer, sizeof buffer)) > 0) {
            for (char* at = buffer; at < buffer + length;) {
                const auto* event = reinterpret_cast<const inotify_event*>(at);
                const QString file = event->len ? QFile::decodeName(event->name) : QString();
                if ((event->mask & IN_MODIFY) && !file.endsWith(QLatin1String(".lock")))
                    written = true;
                else if ((event->mask & IN_ATTRIB) && file == name && written)
                    late = true;
                // Each event is followed by a name of len bytes, so the next event starts past
                // both.
                at += sizeof(inotify_event) + event->len;
            }
        }
        return late;
    }

private:
    int fd;
    QString name;
    bool written = false;
    bool late = false;
};

} // namespace

class TestSettings : public QObject
{
    Q_OBJECT

private:
    // Settings file path resolved in initTestCase; every test reads and writes this path.
    QString path;

    // A failing QVERIFY here returns from the helper only, and the calling test then goes on.
    void writeConfig(QByteArray const& text)
    {
        QFile::remove(path);
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(text);
    }

private slots:
    void initTestCase()
    {
        // The settings path is resolved under this root, which is emptied and rebuilt with the
        // folder the file lives in.
        const QString root = testroot::path();
        QVERIFY(!root.isEmpty());
        QDir(root).removeRecursively();
        QVERIFY(QDir().mkpath(root + QStringLiteral("/etc/velmor/taviroa-arm")));
        path = ini::settingsFilename();
        QCOMPARE(path, root + QStringLiteral("/etc/velmor/taviroa-arm/opdesk.conf"));
    }

    void init()
    {
        QFile::remove(path);
        // Clears the folder that unwritableFileIsReported leaves at the file's path.
        QDir(path).removeRecursively();
    }

    void defaultsWithoutFile()
    {
        Settings settings;
        // read returns false when no file exists, and the defaults below apply.
        QVERIFY(!settings.read());
        QList<ConnectionTvrkernel*> kernels;
        QList<ConnectionTvrgrdweb*> webs;
        ConnectionProxy proxy;
        // A non-default value, so the check below shows that get overwrote it with 0.
        proxy.type = 9;
        int count = 0;
        int time = 0;
        settings.get(kernels, webs, proxy, count, time);
        QVERIFY(kernels.isEmpty());
        QVERIFY(webs.isEmpty());
        QCOMPARE(proxy.type, 0);
        QVERIFY(proxy.proxy.valid);
        QCOMPARE(count, 200);
        // Default limits are count 200 and time -10; limits shows that a negative value stands for
        // a limit that is not in use.
        QCOMPARE(time, -10);
        // Reading without a file never creates one.
        QVERIFY(!QFile::exists(path));
        QCOMPARE(ConnectionProxy::typeString(7), QStringLiteral("неизв."));
        QCOMPARE(ConnectionProxy::typeString(2), QStringLiteral("SOCKS5"));
        QCOMPARE(ConnectionProxy::typeString(0), QStringLiteral("<без прокси>"));
        QVERIFY(Settings::getInstance() == Settings::getInstance());
    }

    void readsSharedFile()
    {
        writeConfig(sharedFixture);
        Settings settings;
        QList<ConnectionTvrkernel*> kernels;
        settings.getConnectionsTvrkernel(kernels);
        // COUNT 2 with groups 1 and 3: one connection, from group 1.
        QCOMPARE(kernels.size(), 1);
        QCOMPARE(kernels[0]->name, QStringLiteral("Основной"));
        QCOMPARE(kernels[0]->host, QStringLiteral("10.0.0.1"));
        QCOMPARE(kernels[0]->port, QStringLiteral("5000"));
        QCOMPARE(kernels[0]->number, QStringLiteral("7"));
        QVERIFY(kernels[0]->active);
        qDeleteAll(kernels);

        QList<ConnectionTvrgrdweb*> webs;
        settings.getConnectionsTvrgrdweb(webs);
        QCOMPARE(webs.size(), 1);
        // GRDWEB_ACTIVE=true reads as inactive while GRDWEB_USE_PROXY=1 reads as set: activeFlags
        // shows that only the text 1 counts as on.
        QVERIFY(!webs[0]->active);
        QVERIFY(webs[0]->useProxy);
        QCOMPARE(webs[0]->server.host, QStringLiteral("http://web.local"));
        QCOMPARE(webs[0]->server.port, 8080);
        QCOMPARE(webs[0]->server.user, QStringLiteral("duty"));
        QCOMPARE(webs[0]->server.password, QStringLiteral("pw"));
        QVERIFY(webs[0]->server.valid);
        qDeleteAll(webs);

        ConnectionProxy proxy;
        settings.getConnectionProxy(proxy);
        QCOMPARE(proxy.type, 1);
        QCOMPARE(proxy.proxy.host, QStringLiteral("proxy.local"));
        QCOMPARE(proxy.proxy.port, 3128);
        int count = 0;
        int time = 0;
        settings.getOperlog(count, time);
        // Neither value has a use key: time 15 comes back as -15, but count 300 comes back
        // positive, so the two limits default to opposite use states.
        QCOMPARE(time, -15);
        QCOMPARE(count, 300);
    }

    void foreignGroupsSurviveRewrite()
    {
        writeConfig(sharedFixture);
        // Owner read and write plus group read; the rewrite must keep this mode. The later 0x7077
        // mask compares the owner, group and other bits and drops Qt's User bits, which describe
        // the current user's access.
        const QFileDevice::Permissions mode = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser
            | QFileDevice::WriteUser | QFileDevice::ReadGroup;
        QVERIFY(QFile::setPermissions(path, mode));
        const QMap<QString, QVariant> before = fileMap(path);

        Settings settings;
        // One active connection replaces the fixture's connection groups 1 and 2.
        QList<ConnectionTvrkernel*> kernels{kernel(QStringLiteral("Новый"), true)};
        QList<ConnectionTvrgrdweb*> webs;
        ConnectionProxy proxy;
        // The proxy is taken from the file, so the one set writes is the one already stored.
        settings.getConnectionProxy(proxy);
        QVERIFY(settings.set(kernels, webs, proxy, 300, -15));
        qDeleteAll(kernels);

        const QMap<QString, QVariant> after = fileMap(path);
        for (auto it = before.cbegin(); it != before.cend(); ++it) {
            // The workstation's own groups are checked one by one below; every other group must
            // come back with the same values.
            if (it.key().startsWith(QLatin1String("OPDESK")))
                continue;
            QCOMPARE(after.value(it.key()), it.value());
        }
        QCOMPARE(after.value("OPDESK/Foreign Key").toString(), QStringLiteral("kept"));
        // Group 3 lay beyond the old count: untouched. Groups 1 and 2 were rewritten.
        QCOMPARE(after.value("OPDESK CONNECTIONS 3/PULT NAME").toString(), QStringLiteral("Третий"));
        // A rewritten group is cleared first, so keys the workstation does not write, such as
        // Extra, are gone.
        QVERIFY(!after.contains("OPDESK CONNECTIONS 1/Extra"));
        QCOMPARE(after.value("OPDESK CONNECTIONS 1/PULT NAME").toString(), QStringLiteral("Новый"));
        QCOMPARE(after.value("OPDESK CONNECTIONS 1/PULT ACTIVE").toString(), QStringLiteral("1"));
        QCOMPARE(after.value("OPDESK/COUNT").toString(), QStringLiteral("1"));
        // With no web connections, COUNT_GRDWEB becomes 0 and web group 1 loses its keys.
        QCOMPARE(after.value("OPDESK/COUNT_GRDWEB").toString(), QStringLiteral("0"));
        QVERIFY(!after.contains("OPDESK GRDWEB CONNECTIONS 1/GRDWEB_NAME"));
        QCOMPARE(after.value("OPDESK/Time for Answers Operator").toString(), QStringLiteral("15"));
        // Use flags are now written explicitly: time -15 becomes value 15 with use 0, and count
        // 300 gets use 1.
        QCOMPARE(after.value("OPDESK/Use Time for Answers").toString(), QStringLiteral("0"));
        QCOMPARE(after.value("OPDESK/Count for Answers").toString(), QStringLiteral("300"));
        QCOMPARE(after.value("OPDESK/Use Count for Answers").toString(), QStringLiteral("1"));
        QCOMPARE(after.value("OPDESK/PROXY_PASS").toString(), QStringLiteral("secret"));
        // An existing file keeps its mode.
        QCOMPARE(QFile::permissions(path) & 0x7077, mode & 0x7077);

        // Read back, the same configuration comes out.
        Settings again;
        QList<ConnectionTvrkernel*> reread;
        again.getConnectionsTvrkernel(reread);
        QCOMPARE(reread.size(), 1);
        QCOMPARE(reread[0]->name, QStringLiteral("Новый"));
        qDeleteAll(reread);
    }

    void activeFlags_data()
    {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<bool>("active");
        // Only the exact text 1 counts as on; true, a leading blank, 0 and an empty value all read
        // as off.
        QTest::newRow("1") << QByteArray("1") << true;
        QTest::newRow("true") << QByteArray("true") << false;
        QTest::newRow("blank then 1") << QByteArray(" 1") << false;
        QTest::newRow("0") << QByteArray("0") << false;
        QTest::newRow("empty") << QByteArray("") << false;
    }

    void activeFlags()
    {
        QFETCH(QByteArray, value);
        QFETCH(bool, active);
        // One value drives all three flags, so they must all parse alike.
        writeConfig("[OPDESK]\nCOUNT=1\nCOUNT_GRDWEB=1\n[OPDESK CONNECTIONS 1]\nPULT ACTIVE=" + value
                    + "\n[OPDESK GRDWEB CONNECTIONS 1]\nGRDWEB_ACTIVE=" + value + "\nGRDWEB_USE_PROXY=" + value + "\n");
        Settings settings;
        QList<ConnectionTvrkernel*> kernels;
        QList<ConnectionTvrgrdweb*> webs;
        ConnectionProxy proxy;
        int count = 0;
        int time = 0;
        settings.get(kernels, webs, proxy, count, time);
        QCOMPARE(kernels.size(), 1);
        QCOMPARE(webs.size(), 1);
        QCOMPARE(kernels[0]->active, active);
        QCOMPARE(webs[0]->active, active);
        QCOMPARE(webs[0]->useProxy, active);
        qDeleteAll(kernels);
        qDeleteAll(webs);
    }

    void limits_data()
    {
        QTest::addColumn<QByteArray>("lines");
        QTest::addColumn<int>("time");
        QTest::addColumn<int>("count");
        // Each row gives the lines under [OPDESK], then the time and count getOperlog must return.
        // A limit not in use comes back negated, and an unparsable count becomes 0 while the time
        // keeps its default.
        QTest::newRow("time without use") << QByteArray("Time for Answers Operator=15\n") << -15 << 200;
        QTest::newRow("time in use") << QByteArray("Time for Answers Operator=15\nUse Time for Answers=1\n") << 15 << 200;
        QTest::newRow("count switched off") << QByteArray("Count for Answers=50\nUse Count for Answers=0\n") << -10 << -50;
        QTest::newRow("not a number") << QByteArray("Count for Answers=many\n") << -10 << 0;
    }

    void limits()
    {
        QFETCH(QByteArray, lines);
        QFETCH(int, time);
        QFETCH(int, count);
        writeConfig("[OPDESK]\n" + lines);
        Settings settings;
        int gotCount = 0;
        int gotTime = 0;
        settings.getOperlog(gotCount, gotTime);
        QCOMPARE(gotTime, time);
        QCOMPARE(gotCount, count);
    }

    void unchangedSetWritesNothing()
    {
        Settings settings;
        QSignalSpy kernelsSpy(&settings, &Settings::connectionsTvrkernelChanged);
        QSignalSpy proxySpy(&settings, &Settings::connectionProxyChanged);
        QSignalSpy limitsSpy(&settings, &Settings::operlogChanged);
        ConnectionProxy proxy;
        // Values equal to the defaults with no file: set returns true and neither writes a file
        // nor emits a signal.
        QVERIFY(settings.set({}, {}, proxy, 200, -10));
        // The valid flag of the proxy is not part of the comparison.
        proxy.proxy.valid = false;
        QVERIFY(settings.set({}, {}, proxy, 200, -10));
        QVERIFY(!QFile::exists(path));
        QCOMPARE(kernelsSpy.count() + proxySpy.count() + limitsSpy.count(), 0);
    }

    void changesSignalInOrderAndCreateGroupFile()
    {
        Settings settings;
        QStringList emitted;
        // The connections use this as context in the same thread, so the lambdas run directly
        // inside set.
        connect(&settings, &Settings::connectionsTvrkernelChanged, this, [&] { emitted << "kernels"; });
        connect(&settings, &Settings::connectionsTvrgrdwebChanged, this, [&] { emitted << "webs"; });
        connect(&settings, &Settings::connectionProxyChanged, this, [&] { emitted << "proxy"; });
        connect(&settings, &Settings::operlogChanged, this, [&](int count, int time) {
            // A directly connected slot may read the settings again.
            int heldCount = 0;
            int heldTime = 0;
            settings.getOperlog(heldCount, heldTime);
            QCOMPARE(heldCount, count);
            emitted << QStringLiteral("operlog %1 %2").arg(count).arg(time);
        });

        QList<ConnectionTvrkernel*> kernels{kernel(QStringLiteral("A"), true), kernel(QStringLiteral("B"), false)};
        messages.clear();
        // Started before set, so every event from the write lands in its queue.
        ModeAfterContent watch(path);
        // Output is captured only around set, so the write and chmod log lines can be counted.
        qInstallMessageHandler(collect);
        const bool stored = settings.set(kernels, {}, ConnectionProxy(), 100, 15);
        qInstallMessageHandler(nullptr);
        QVERIFY(stored);
        // The passwords are never in the file before it has its mode.
        QVERIFY(!watch.changed());
        // Only the changed parts signal: kernels before operlog, while webs and proxy equal the
        // defaults and stay silent.
        QCOMPARE(emitted, (QStringList{"kernels", "operlog 100 15"}));
        // One write for the whole change; the created file's mode is logged.
        QCOMPARE(messages.filter(QStringLiteral("[settings] write ")).size(), 1);
        // The created file's mode is logged as 0x660; the check below sees it as Qt's 0x6060, read
        // and write for owner and group.
        QCOMPARE(messages.filter(QStringLiteral("[settings] chmod ")).value(0),
                 QStringLiteral("[settings] chmod %1 = 0x660").arg(path));
        // Created by us: shared with the group, never with everyone.
        QCOMPARE(QFile::permissions(path) & 0x7077, QFileDevice::Permissions(0x6060));

        // The connection's number changed alone is a change of the connections.
        emitted.clear();
        QList<ConnectionTvrkernel*> renumbered;
        settings.getConnectionsTvrkernel(renumbered);
        // Only the number changes, yet set counts it as a change and emits kernels alone.
        renumbered[0]->number = QStringLiteral("8");
        QVERIFY(settings.set(renumbered, {}, ConnectionProxy(), 100, 15));
        qDeleteAll(renumbered);
        QCOMPARE(emitted, QStringList{"kernels"});
        QCOMPARE(fileMap(path).value("OPDESK CONNECTIONS 1/PULT NUMBER").toString(), QStringLiteral("8"));

        // Fewer connections: the old numbered groups go, the new are dense from 1.
        emitted.clear();
        // B is renamed before A is dropped, so the one remaining connection is written as group 1
        // with the new name and its inactive flag.
        kernels[1]->name = QStringLiteral("B2");
        delete kernels.takeFirst();
        auto* web = new ConnectionTvrgrdweb;
        web->name = QStringLiteral("W");
        web->server = NetworkAddr(QStringLiteral("http://w"), 80, QStringLiteral("u"), QStringLiteral("p"));
        ConnectionProxy proxy;
        // Socks5 is stored as PROXY_TYPE 2, the same code typeString(2) names.
        proxy.type = ConnectionProxy::Socks5;
        QVERIFY(settings.set(kernels, {web}, proxy, 100, 15));
        QCOMPARE(emitted, (QStringList{"kernels", "webs", "proxy"}));
        const QMap<QString, QVariant> map = fileMap(path);
        QCOMPARE(map.value("OPDESK/COUNT").toString(), QStringLiteral("1"));
        QCOMPARE(map.value("OPDESK CONNECTIONS 1/PULT NAME").toString(), QStringLiteral("B2"));
        QCOMPARE(map.value("OPDESK CONNECTIONS 1/PULT ACTIVE").toString(), QStringLiteral("0"));
        QVERIFY(!map.contains("OPDESK CONNECTIONS 2/PULT NAME"));
        QCOMPARE(map.value("OPDESK GRDWEB CONNECTIONS 1/GRDWEB_ID").toString(), QStringLiteral("1"));
        QCOMPARE(map.value("OPDESK GRDWEB CONNECTIONS 1/GRDWEB_PASSWORD").toString(), QStringLiteral("p"));
        QCOMPARE(map.value("OPDESK/PROXY_TYPE").toString(), QStringLiteral("2"));
        // Time 15 is positive, so its use flag is written as 1.
        QCOMPARE(map.value("OPDESK/Use Time for Answers").toString(), QStringLiteral("1"));
        qDeleteAll(kernels);
        delete web;
    }

    void unwritableFileIsReported()
    {
        // A folder where the file should be: the write fails for any user.
        QVERIFY(QDir().mkpath(path));
        Settings settings;
        QSignalSpy limitsSpy(&settings, &Settings::operlogChanged);
        // set returns false when the write fails, but it has already taken the new values:
        // operlogChanged fired once, and getOperlog returns count 5.
        QVERIFY(!settings.set({}, {}, ConnectionProxy(), 5, 5));
        QCOMPARE(limitsSpy.count(), 1);
        int count = 0;
        int time = 0;
        settings.getOperlog(count, time);
        QCOMPARE(count, 5);
    }
};

QTEST_GUILESS_MAIN(TestSettings)
#include "tst_settings.moc"
