/*
 * Exercises the reader and writer of the ini text format through in-memory buffers, then the File
 * wrapper on real files under a test folder. The File checks cover values, the writer and
 * timestamp meta keys, the group list, removal, redirection and write failures, followed by the
 * registered settings format and the key-title lookup. initTestCase clears and recreates the
 * folder before the file slots run, and each file slot first writes the file it reads.
 */
#include "core/app/inifile.h"
#include "tests/testroot.h"

#include <QtTest>

using namespace velmor::tvra::ini;

using Map = QMap<QString, QVariant>;
// Registering Map as a metatype lets it be a QTest column type.
Q_DECLARE_METATYPE(Map)

namespace {

// QBuffer needs a non-const QByteArray pointer, so the text is taken by value and the buffer reads
// the local copy.
Map parse(QByteArray text)
{
    QBuffer buffer(&text);
    buffer.open(QIODevice::ReadOnly);
    Map map;
    tvriniRead(buffer, map);
    return map;
}

QByteArray render(Map const& map)
{
    QByteArray text;
    QBuffer buffer(&text);
    buffer.open(QIODevice::WriteOnly);
    tvriniWrite(buffer, map);
    return text;
}

} // namespace

class TestIniFile : public QObject
{
    Q_OBJECT

private:
    // Every file lives under the test root, away from any system configuration.
    QString folder = testroot::path() + QStringLiteral("/ini");

    // On an open failure, QVERIFY records the failure and returns from this helper only. The
    // calling slot carries on.
    void writeFile(QString const& path, QByteArray const& text)
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
    }

private slots:
    void initTestCase()
    {
        // Leftovers from an earlier run are removed so the exists() checks start clean.
        QDir(folder).removeRecursively();
        QVERIFY(QDir().mkpath(folder));
    }

    void format_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<Map>("map");
        QTest::addColumn<QByteArray>("rewritten");
        // Spaces around '=' stay part of the name and value: key "key " and value " value ".
        QTest::newRow("spaces around =") << QByteArray("[G]\nkey = value \n")
                                         << Map{{"G/key ", " value "}} << QByteArray("[G]\nkey = value \n");
        // The line splits at the first '=' only.
        QTest::newRow("several =") << QByteArray("[G]\na=b=c=\n") << Map{{"G/a", "b=c="}} << QByteArray("[G]\na=b=c=\n");
        QTest::newRow("empty value") << QByteArray("[G]\na=\n") << Map{{"G/a", ""}} << QByteArray("[G]\na=\n");
        // A line with an empty name is dropped. An empty header does not change the group, so y
        // still lands in G.
        QTest::newRow("empty name, empty header") << QByteArray("[G]\n=x\n[]\ny=1\n") << Map{{"G/y", "1"}}
                                                  << QByteArray("[G]\ny=1\n");
        // A bracketed line containing '=' sets group "a=b" and is also read as key "[a" with value
        // "b]". Writing it back therefore gives the header plus the key line "[a=b]".
        QTest::newRow("bracketed text with =") << QByteArray("[a=b]\n") << Map{{"a=b/[a", "b]"}}
                                               << QByteArray("[a=b]\n[a=b]\n");
        // A '/' inside a group or key name is held as "\/" in the map key and written back as a
        // plain '/'.
        QTest::newRow("slash escaped") << QByteArray("[A/B]\nk/x=1\n") << Map{{"A\\/B/k\\/x", "1"}}
                                       << QByteArray("[A/B]\nk/x=1\n");
        // A backslash not followed by '/' is kept as it is.
        QTest::newRow("lone backslash") << QByteArray("[C:\\x]\nk=\\\n") << Map{{"C:\\x/k", "\\"}}
                                        << QByteArray("[C:\\x]\nk=\\\n");
        // Keys before any header go to the empty group "/k" and are not written back.
        QTest::newRow("key before first header") << QByteArray("k=1\n[G]\nj=2\n") << Map{{"/k", "1"}, {"G/j", "2"}}
                                                 << QByteArray("[G]\nj=2\n");
        // The later value of a repeated key wins.
        QTest::newRow("repeated key") << QByteArray("[G]\nk=1\nk=2\n") << Map{{"G/k", "2"}} << QByteArray("[G]\nk=2\n");
        // A repeated group is merged, and the writer emits groups and keys in sorted order.
        QTest::newRow("repeated group") << QByteArray("[G]\na=1\n[H]\nb=2\n[G]\nc=3\n")
                                        << Map{{"G/a", "1"}, {"G/c", "3"}, {"H/b", "2"}}
                                        << QByteArray("[G]\na=1\nc=3\n[H]\nb=2\n");
        // Lines starting with ';' or '#' and blank lines are skipped, and a header may be
        // indented. CR is stripped, and the writer uses LF only.
        QTest::newRow("comments and blanks") << QByteArray("; note\n\n# x\n [G]\n[G]\r\nk=v\r\n")
                                             << Map{{"G/k", "v"}} << QByteArray("[G]\nk=v\n");
        // Order follows the full map keys, and ' ' sorts before '/'. So "OPDESK CONNECTIONS 10/a"
        // and "...2/a" come before "OPDESK/COUNT", and "10" sorts before "2" as text.
        QTest::newRow("group order") << QByteArray("[OPDESK]\nCOUNT=2\n[OPDESK CONNECTIONS 2]\na=1\n[OPDESK CONNECTIONS 10]\na=1\n")
                                     << Map{{"OPDESK/COUNT", "2"}, {"OPDESK CONNECTIONS 2/a", "1"}, {"OPDESK CONNECTIONS 10/a", "1"}}
                                     << QByteArray("[OPDESK CONNECTIONS 10]\na=1\n[OPDESK CONNECTIONS 2]\na=1\n[OPDESK]\nCOUNT=2\n");
        QTest::newRow("empty") << QByteArray() << Map{} << QByteArray();
    }

    void format()
    {
        QFETCH(QByteArray, text);
        QFETCH(Map, map);
        QFETCH(QByteArray, rewritten);
        QCOMPARE(parse(text), map);
        QCOMPARE(render(map), rewritten);
    }

    void writingValues()
    {
        // A nested key below the group is not written. A QRect with no text form writes an empty
        // value, a bool writes "true", and keys come out sorted.
        const Map map{{"G/int", 12}, {"G/bool", true}, {"G/sub/nested", "lost"}, {"G/none", QVariant::fromValue(QRect())}};
        QCOMPARE(render(map), QByteArray("[G]\nbool=true\nint=12\nnone=\n"));
        // escapeGroup escapes every slash; unescapeGroup leaves a lone backslash alone.
        QCOMPARE(escapeGroup(QStringLiteral("a/b/c")), QStringLiteral("a\\/b\\/c"));
        QCOMPARE(unescapeGroup(QStringLiteral("a\\/b\\c")), QStringLiteral("a/b\\c"));
    }

    void fileKeepsForeignGroups()
    {
        const QString path = folder + QStringLiteral("/shared.conf");
        writeFile(path, "; written by hand\n[KERNEL]\nPort = 3050\n___Writer=kernel\n___Timestamp=20260101\nmode=a=b\n"
                        "[REPLICATOR]\n{goal>dbrepl}.Enabled=1\n[OPDESK]\nCOUNT=0\n");
        {
            // The inner scope ends the File's life before the raw file is read below.
            File file(path);
            QVERIFY(file.exists());
            // The lookup uses the name with its trailing space and returns the value with its
            // leading space.
            QCOMPARE(file.value(QStringLiteral("KERNEL"), QStringLiteral("Port ")).toString(), QStringLiteral(" 3050"));
            QCOMPARE(file.writer(QStringLiteral("KERNEL")), QStringLiteral("kernel"));
            QCOMPARE(file.timestamp(QStringLiteral("KERNEL")), QStringLiteral("20260101"));
            file.group(QStringLiteral("KERNEL"));
            QCOMPARE(file.group(), QStringLiteral("KERNEL"));
            // keys(true) leaves out the ___ meta keys; keys(false) counts all four keys of KERNEL.
            QCOMPARE(file.keys(true), (QStringList{"Port ", "mode"}));
            QCOMPARE(file.keys(false).size(), 4);
            QCOMPARE(file.root().group(), QString());
            QCOMPARE(file.groups(), (QStringList{"KERNEL", "OPDESK", "REPLICATOR"}));
            // setValue returns the File, so calls chain. The two-argument call writes into OPDESK,
            // the group named by the call before it.
            file.setValue(QStringLiteral("OPDESK"), QStringLiteral("COUNT"), 1).setValue(QStringLiteral("NEW"), QStringLiteral("x"));
            file.sync();
            QCOMPARE(file.statusText(), QStringLiteral("success"));
        }
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The hand-written comment is gone, keys are sorted within groups (___Timestamp before
        // ___Writer) and groups are sorted. Values such as "a=b" are kept whole.
        QCOMPARE(file.readAll(), QByteArray("[KERNEL]\nPort = 3050\n___Timestamp=20260101\n___Writer=kernel\nmode=a=b\n"
                                            "[OPDESK]\nCOUNT=1\nNEW=x\n[REPLICATOR]\n{goal>dbrepl}.Enabled=1\n"));
    }

    void removeWholeGroup()
    {
        const QString path = folder + QStringLiteral("/remove.conf");
        writeFile(path, "[A]\nx=1\ny=2\n[B]\nz=3\n");
        {
            File file(path);
            // Removing the empty name drops the whole current group. No sync is called, so the
            // write happens when the File is destroyed.
            file.group(QStringLiteral("A")).remove(QString());
        }
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("[B]\nz=3\n"));
    }

    void redirectedGroupReadsEmpty()
    {
        const QString path = folder + QStringLiteral("/redirect.conf");
        // ___Redirect=1 sends reads of G to the sub-group "G/1". That sub-group has no k, so the
        // default is returned.
        writeFile(path, "[G]\n___Redirect=1\nk=v\n");
        File file(path);
        QCOMPARE(file.value(QStringLiteral("G"), QStringLiteral("k"), QStringLiteral("def")).toString(), QStringLiteral("def"));
        QCOMPARE(file.group(), QStringLiteral("G/1"));
    }

    void missingAndUnwritable()
    {
        File missing(folder + QStringLiteral("/absent.conf"));
        QVERIFY(!missing.exists());
        // A missing file still answers lookups with the given default.
        QCOMPARE(missing.value(QStringLiteral("G"), QStringLiteral("k"), 7).toInt(), 7);

        // A folder where the file should be cannot be written, whoever we are.
        const QString blocked = folder + QStringLiteral("/blocked.conf");
        // A directory at the file's path makes sync fail with "access error".
        QVERIFY(QDir().mkpath(blocked));
        File file(blocked);
        file.setValue(QStringLiteral("G"), QStringLiteral("k"), 1);
        file.sync();
        QCOMPARE(file.statusText(), QStringLiteral("access error"));
    }

    void formatRegisteredOnce()
    {
        const QSettings::Format format = settingsFormat();
        QVERIFY(format != QSettings::InvalidFormat);
        // Repeated calls return the same format.
        QCOMPARE(settingsFormat(), format);
        QVERIFY(settingsFilename().endsWith(QStringLiteral("/etc/velmor/taviroa-arm/opdesk.conf")));
    }

    void titles_data()
    {
        QTest::addColumn<QString>("group");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("description");
        // File::key finds a title and description by group and key name. A two-part group such as
        // REPLICATOR/2 matches, a three-part group does not, and names are case sensitive.
        QTest::newRow("dbmanager") << "DBMANAGER" << "{main}.DBMGRDoLogAllblocks" << "Протоколировать блокировки объектов"
                                   << "(1=ДА; 0=НЕТ)";
        QTest::newRow("replicator sub") << "REPLICATOR/2" << "{server}.Port" << "Сервер: порт" << "";
        QTest::newRow("pars") << "PARS" << "{arch>anf}.Path" << "Архив событий: каталог хранения" << "";
        QTest::newRow("logs") << "LOGS" << "ALL_LOGS_PATH" << "Папка для хранения протоколов программ" << "";
        QTest::newRow("firebird") << "FIREBIRD" << "FIREBIRD_PATH" << "Путь к исполняемому файлу Firebird" << "";
        QTest::newRow("kernel has none") << "KERNEL" << "{server}.Port" << "" << "";
        QTest::newRow("case sensitive") << "LOGS" << "all_logs_path" << "" << "";
        QTest::newRow("three parts") << "REPLICATOR/1/2" << "{server}.Port" << "" << "";
    }

    void titles()
    {
        QFETCH(QString, group);
        QFETCH(QString, name);
        QFETCH(QString, title);
        QFETCH(QString, description);
        // Prefilling "stale" shows that a failed lookup clears both outputs.
        QString gotTitle = QStringLiteral("stale");
        QString gotDescription = QStringLiteral("stale");
        // The return value is true exactly when a title was found.
        QCOMPARE(File::key(group, name, gotTitle, gotDescription), !title.isEmpty());
        QCOMPARE(gotTitle, title);
        QCOMPARE(gotDescription, description);
    }
};

QTEST_GUILESS_MAIN(TestIniFile)
#include "tst_inifile.moc"
