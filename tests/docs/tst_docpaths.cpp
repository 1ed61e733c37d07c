// The map cannot drift from the tree: every repository path that README.md,
// ARCHITECTURE.md and the pages of docs/ name must exist in the source tree.
//
// What counts as a path:
// - a Markdown link's target (relative to the page; web addresses and
//   anchors are not paths);
// - in a backticked span or in the running text, a word of path characters
//   whose first segment is a top-level entry of the tree (`core/`,
//   `scripts/run.sh`, tests/kernel/tst_alarmroad.cpp); `<name>` and `*` in it
//   match any one segment or part of one, and at least one entry must match;
// - a bare file name of a source kind (`alarmsmodel.h`, mainwindow.ui): some
//   file of the tree must have that name.
// Generated places (build*/), absolute paths (/etc/...) and output files
// (`report-<n>.pdf`, `netcore64.so`) are not paths of the tree and are left
// alone, as are words whose first segment names nothing at the top.

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QtTest>

#include "tests/testpaths.h"

namespace {

// Extensions of the tree's own files that a page names bare.
const QStringList kSourceKinds = {QStringLiteral("h"),     QStringLiteral("cpp"), QStringLiteral("c"),
                                  QStringLiteral("ui"),    QStringLiteral("qrc"), QStringLiteral("qml"),
                                  QStringLiteral("cmake"), QStringLiteral("sh"),  QStringLiteral("md"),
                                  QStringLiteral("jsx"),   QStringLiteral("mjs"), QStringLiteral("supp")};

bool skippedFolder(const QString& name)
{
    return name.startsWith(QLatin1String("build")) || name.startsWith(QLatin1Char('.'))
           || name == QLatin1String("node_modules");
}

// Every file name of the tree, outside generated and hidden folders.
QSet<QString> fileNamesUnder(const QString& root)
{
    QSet<QString> names;
    QStringList folders{root};
    while (!folders.isEmpty()) {
        const QDir dir(folders.takeLast());
        for (const QFileInfo& entry : dir.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)) {
            if (entry.isDir()) {
                if (!skippedFolder(entry.fileName()))
                    folders << entry.filePath();
            } else {
                names.insert(entry.fileName());
            }
        }
    }
    return names;
}

// Whether `pattern` (segments, each with `*` for any text) names an entry
// under `root`.
bool matches(const QString& root, const QStringList& segments)
{
    QStringList current{root};
    for (const QString& segment : segments) {
        QStringList next;
        const bool wild = segment.contains(QLatin1Char('*'));
        for (const QString& base : current) {
            if (!wild) {
                if (QFileInfo::exists(base + QLatin1Char('/') + segment))
                    next << base + QLatin1Char('/') + segment;
                continue;
            }
            const QDir dir(base);
            for (const QString& name : dir.entryList({segment}, QDir::AllEntries | QDir::NoDotAndDotDot))
                next << base + QLatin1Char('/') + name;
        }
        if (next.isEmpty())
            return false;
        current = next;
    }
    return true;
}

struct Checker {
    QString root;
    QSet<QString> topLevel;
    QSet<QString> fileNames;

    explicit Checker(const QString& sourceRoot)
        : root(sourceRoot), fileNames(fileNamesUnder(sourceRoot))
    {
        for (const QString& name : QDir(root).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)) {
            if (!skippedFolder(name) || name == QLatin1String(".ci"))
                topLevel.insert(name);
        }
    }

    // A word with a slash: a path of the tree when its first segment is a
    // top-level entry. Returns false only for such a path that names nothing.
    bool slashPathExists(QString word) const
    {
        word.replace(QRegularExpression(QStringLiteral("<[^<>/]*>")), QStringLiteral("*"));
        QStringList segments = word.split(QLatin1Char('/'), Qt::SkipEmptyParts);
        if (segments.isEmpty() || !topLevel.contains(segments.first()))
            return true;
        return matches(root, segments);
    }

    // A bare file name of a source kind: some file of the tree has it.
    bool bareNameExists(const QString& word) const
    {
        if (word.contains(QLatin1Char('<')) || word.contains(QLatin1Char('*')))
            return true;
        return fileNames.contains(word);
    }
};

// Words of path characters; the trailing punctuation of a sentence is not
// part of them.
const QRegularExpression kWord(QStringLiteral(R"((?<![\w./:<>*-])([\w.<>*-]+(?:/[\w.<>*-]*)*)(?![\w/]))"));
const QRegularExpression kLink(QStringLiteral(R"(\]\(([^)\s]+)\))"));
const QRegularExpression kSpan(QStringLiteral("`([^`\\n]+)`"));
const QRegularExpression kBareSource(QStringLiteral(R"(^[\w-]+(?:\.[\w-]+)*\.(\w+)$)"));

QStringList wordsOf(const QString& text)
{
    QStringList words;
    auto it = kWord.globalMatch(text);
    while (it.hasNext()) {
        QString word = it.next().captured(1);
        while (word.endsWith(QLatin1Char('.')) || word.endsWith(QLatin1Char('-')))
            word.chop(1);
        if (!word.isEmpty())
            words << word;
    }
    return words;
}

} // namespace

class TestDocPaths : public QObject {
    Q_OBJECT

private slots:
    void pathsExist_data();
    void pathsExist();
    void checkerCatchesDrift();
};

void TestDocPaths::pathsExist_data()
{
    QTest::addColumn<QString>("page");
    QTest::newRow("README.md") << QStringLiteral("README.md");
    QTest::newRow("ARCHITECTURE.md") << QStringLiteral("ARCHITECTURE.md");
    const QDir docs(testpaths::source(QStringLiteral("docs")));
    QVERIFY2(docs.exists(), "docs/ is missing");
    for (const QString& name : docs.entryList({QStringLiteral("*.md")}, QDir::Files, QDir::Name))
        QTest::newRow(qPrintable(QStringLiteral("docs/") + name)) << QStringLiteral("docs/") + name;
}

void TestDocPaths::pathsExist()
{
    QFETCH(QString, page);
    static const Checker checker(testpaths::source(QString()));
    QFile file(testpaths::source(page));
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(page));
    const QString text = QString::fromUtf8(file.readAll());
    const QString pageFolder = QFileInfo(page).path();

    QStringList missing;
    // Links, relative to the page.
    auto links = kLink.globalMatch(text);
    while (links.hasNext()) {
        QString target = links.next().captured(1);
        target = target.section(QLatin1Char('#'), 0, 0);
        if (target.isEmpty() || target.contains(QLatin1String("://")) || target.startsWith(QLatin1String("mailto:")))
            continue;
        const QString relative = QDir::cleanPath(pageFolder + QLatin1Char('/') + target);
        if (!QFileInfo::exists(checker.root + QLatin1Char('/') + relative))
            missing << QStringLiteral("link ") + target;
    }
    // Paths in the running text and in backticks alike; bare source file
    // names only where backticked or of a kind a sentence cannot mean else.
    QSet<QString> spanWords;
    auto spans = kSpan.globalMatch(text);
    while (spans.hasNext()) {
        const QString span = spans.next().captured(1).trimmed();
        if (!span.contains(QLatin1Char(' ')))
            spanWords.insert(span);
    }
    QSet<QString> seen;
    for (const QString& word : wordsOf(text)) {
        if (seen.contains(word))
            continue;
        seen.insert(word);
        if (word.contains(QLatin1Char('/'))) {
            if (!checker.slashPathExists(word))
                missing << word;
            continue;
        }
        const auto bare = kBareSource.match(word);
        if (!bare.hasMatch() || !kSourceKinds.contains(bare.captured(1)))
            continue;
        const bool plainKind = bare.captured(1) != QLatin1String("md") && bare.captured(1) != QLatin1String("c");
        if ((spanWords.contains(word) || plainKind) && !checker.bareNameExists(word))
            missing << word;
    }
    QVERIFY2(missing.isEmpty(), qPrintable(page + QStringLiteral(" names what the tree does not hold: ")
                                           + missing.join(QStringLiteral(", "))));
}

// The rules on a few words: a renamed file is caught, words that are not
// paths of the tree are left alone.
void TestDocPaths::checkerCatchesDrift()
{
    const Checker checker(testpaths::source(QString()));
    QVERIFY(checker.slashPathExists(QStringLiteral("kernel/transport/linklimits.h")));
    QVERIFY(checker.slashPathExists(QStringLiteral("tests/<area>/tst_*.cpp")));
    QVERIFY(checker.slashPathExists(QStringLiteral("var/log/velmor/taviroa-arm/")));
    QVERIFY(checker.slashPathExists(QStringLiteral("build/testroot/e2e_tst_demoroad/")));
    QVERIFY(!checker.slashPathExists(QStringLiteral("kernel/transport/linklimit.h")));
    QVERIFY(!checker.slashPathExists(QStringLiteral("tests/<area>/tst_nosuchsubject*.cpp")));
    QVERIFY(!checker.slashPathExists(QStringLiteral("scripts/nosuchscript.sh")));
    QVERIFY(checker.bareNameExists(QStringLiteral("alarmsmodel.h")));
    QVERIFY(!checker.bareNameExists(QStringLiteral("alarmmodel.h")));
    QCOMPARE(wordsOf(QStringLiteral("see core/util/sqltext.h, and `scripts/run.sh`.")),
             (QStringList{QStringLiteral("see"), QStringLiteral("core/util/sqltext.h"), QStringLiteral("and"),
                          QStringLiteral("scripts/run.sh")}));
}

QTEST_GUILESS_MAIN(TestDocPaths)
#include "tst_docpaths.moc"
