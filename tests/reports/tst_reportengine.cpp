// Our report engine repcore64.so through the real binding, headless: every
// report becomes a PDF in the test's folder, read back with pdftotext.
#include "reports/engine/prepreptable.h"
#include "reports/engine/qpreprep.h"
#include "tests/sim/kernel/kernelreports.h"
#include "tests/testroot.h"

#include "reportreader.h"

#include <QApplication>
#include <QMutex>
#include <QProcess>
#include <QtEndian>
#include <QtTest>

using velmor::Preprep;
using velmor::PreprepTable;
using velmor::QPreprep;
using Memtable = velmor::Preprep::Memtable;

namespace {

// Guards infoLines and errorLines; the handler can run on the engine's thread while a test reads
// or clears them.
QMutex engineLinesLock;
QStringList infoLines;
QStringList errorLines;

// Installed for the whole run. Only lines beginning "repcore " are kept: critical ones go to
// errorLines, every other type to infoLines, and all other messages are dropped.
void collectEngineLines(QtMsgType type, const QMessageLogContext&, const QString& text)
{
    if (!text.startsWith(QLatin1String("repcore ")))
        return;
    QMutexLocker locker(&engineLinesLock);
    (type == QtCriticalMsg ? errorLines : infoLines).append(text);
}

// Four little-endian bytes, so int32Bytes(-1) is FF FF FF FF; the malformed cases splice it over a
// 4-byte field.
QByteArray int32Bytes(qint32 value)
{
    char raw[4];
    qToLittleEndian(value, raw);
    return QByteArray(raw, 4);
}

// The text of a PDF, one entry per page.
QStringList pdfPages(const QString& fileName)
{
    // pdftotext writes the text to standard output ("-"). A page separator is a form feed, and the
    // empty piece after the final one is dropped. A timeout of 60 s or a non-zero exit yields an
    // empty list, so the callers' page checks then fail.
    QProcess pdftotext;
    pdftotext.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), fileName, QStringLiteral("-")});
    if (!pdftotext.waitForFinished(60000) || pdftotext.exitCode() != 0)
        return {};
    QStringList pages = QString::fromUtf8(pdftotext.readAllStandardOutput()).split(QLatin1Char('\f'));
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}

// The description of one column and the example package: table T, field N,
// row "ab", variable V.
QByteArray exampleDescription()
{
    // Serialised field by field through velmor::write. The negative column count case assumes the
    // last 24 bytes are the column count and the single column written after it.
    QByteArray out;
    velmor::write(QStringLiteral("Пример"), out);
    velmor::write(QStringLiteral("Serif"), out);
    velmor::write(10, out);
    velmor::write(1, out);
    velmor::write(QStringLiteral("N"), out);
    velmor::write(100, out);
    velmor::write(0, out);
    return out;
}

// The binary package Preprep::package() builds; the byte offsets the malformed cases patch come
// from this layout.
QByteArray examplePackage()
{
    Preprep report;
    report.addMemtable(QStringLiteral("T"))->addField(QStringLiteral("N"), Memtable::String, 5)->addRow(
        {QStringLiteral("ab")});
    report.setVariable(QStringLiteral("V"), QStringLiteral("x"));
    return report.package();
}

} // namespace

class TestReportEngine : public QObject
{
    Q_OBJECT

private:
    // Also exported as OPDESK_REPCORE_PDF_DIR, the folder where the engine writes each rendered
    // PDF.
    QString pdfDir;

    void clearLines()
    {
        QMutexLocker locker(&engineLinesLock);
        infoLines.clear();
        errorLines.clear();
    }

    // Only the number of PDFs is compared, to show a refused report wrote none.
    QStringList pdfFiles() const { return QDir(pdfDir).entryList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Time); }

    // The file the last "rendered" line names, with the rows it counted.
    QString renderedFile(int rows)
    {
        QMutexLocker locker(&engineLinesLock);
        if (infoLines.isEmpty())
            return QString();
        const QRegularExpression line(QStringLiteral("^repcore rendered (.+) \\((\\d+) rows\\)$"));
        const QRegularExpressionMatch match = line.match(infoLines.last());
        if (!match.hasMatch() || match.captured(2).toInt() != rows)
            return QString();
        return match.captured(1);
    }

    // A three-column report with a fixed header. Row n gets time 08:00 plus n·61 s, card 1000+n
    // and alarm number n+1, so row 2 is 01.03.2026 08:02:02, 1002, №3.
    PreprepTable* tableReport(int rows)
    {
        auto* report = new PreprepTable(this);
        report->setTitle(QStringLiteral("Пост оператора"));
        report->setFont(QFont(QStringLiteral("Times New Roman"), 10));
        report->setCaption(QStringLiteral("История объекта 140.2"));
        report->setOperator(QStringLiteral("Иванов И. И."));
        report->setComputer(QStringLiteral("пост-3"));
        // The CR LF splits the filter into two header lines, which tableReportBecomesAPdf expects
        // as separate pieces.
        report->setFilter(QStringLiteral("Период: 01.03.2026 - 02.03.2026\r\nКатегория: тревоги"));
        report->addColumn(QStringLiteral("Время"), 140, 2)
            ->addColumn(QStringLiteral("Карта"), 60, 0)
            ->addColumn(QStringLiteral("Событие"), 300, 0);
        report->memtable()
            ->addField(QStringLiteral("time"), Memtable::DateTime, 8)
            ->addField(QStringLiteral("card"), Memtable::Integer, 4)
            ->addField(QStringLiteral("event"), Memtable::String, 100);
        const QDateTime start(QDate(2026, 3, 1), QTime(8, 0));
        for (int row = 0; row < rows; ++row) {
            report->memtable()->addRow({start.addSecs(row * 61), 1000 + row,
                                        QStringLiteral("Тревога шлейфа №%1").arg(row + 1)});
        }
        return report;
    }

private slots:
    // The PDF folder and the handler are set before tryInstance builds the binding, so no engine
    // line is lost. The suite needs the real engine, and a null instance fails it here.
    void initTestCase()
    {
        const QString root = testroot::path();
        QDir(root).removeRecursively();
        pdfDir = root + QStringLiteral("/pdf");
        QVERIFY(QDir().mkpath(pdfDir));
        qputenv("OPDESK_REPCORE_PDF_DIR", QFile::encodeName(pdfDir));
        qInstallMessageHandler(collectEngineLines);
        QVERIFY(QPreprep::tryInstance() != nullptr);
        QVERIFY(QPreprep::m_inited);
    }

    // Runs before every test function and every data row, so each check counts only its own engine
    // lines.
    void init()
    {
        clearLines();
    }

    // Thirty rows fit on one page. The header must show today's date and the row count 30 before
    // the column titles.
    void tableReportBecomesAPdf()
    {
        std::unique_ptr<PreprepTable> report(tableReport(30));
        QVERIFY(report->show());
        const QString file = renderedFile(30);
        QVERIFY2(!file.isEmpty(), qPrintable(infoLines.join('\n') + errorLines.join('\n')));
        QVERIFY(errorLines.isEmpty());
        const QStringList pages = pdfPages(file);
        QCOMPARE(pages.size(), 1);
        const QString text = pages.first();
        int at = 0;
        // The header block, then every row in order.
        QStringList expected = {QStringLiteral("Пост оператора"), QStringLiteral("История объекта 140.2"),
                                QStringLiteral("Период: 01.03.2026 - 02.03.2026"), QStringLiteral("Категория: тревоги"),
                                QStringLiteral("Иванов И. И."), QStringLiteral("пост-3"),
                                QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy")), QStringLiteral("30"),
                                QStringLiteral("Время"), QStringLiteral("Карта"), QStringLiteral("Событие")};
        const QDateTime start(QDate(2026, 3, 1), QTime(8, 0));
        for (int row = 0; row < 30; ++row) {
            expected << start.addSecs(row * 61).toString(QStringLiteral("dd.MM.yyyy hh:mm:ss"))
                     << QString::number(1000 + row) << QStringLiteral("Тревога шлейфа №%1").arg(row + 1);
        }
        // Each search starts where the previous match ended, so the pieces must appear in exactly
        // this order.
        for (const QString& piece : qAsConst(expected)) {
            const int found = text.indexOf(piece, at);
            QVERIFY2(found >= 0, qPrintable(QStringLiteral("\"%1\" not found after offset %2 in:\n%3").arg(piece).arg(at).arg(text)));
            at = found + piece.size();
        }
    }

    // Two hundred rows need at least three pages. Each page must repeat the titles and carry
    // "Страница n из N" with the true total.
    void longReportRepeatsTheColumnTitles()
    {
        std::unique_ptr<PreprepTable> report(tableReport(200));
        QVERIFY(report->show());
        const QString file = renderedFile(200);
        QVERIFY2(!file.isEmpty(), qPrintable(infoLines.join('\n') + errorLines.join('\n')));
        const QStringList pages = pdfPages(file);
        QVERIFY2(pages.size() >= 3, qPrintable(QString::number(pages.size())));
        int row = 0;
        // row only advances while the current page holds the next row's text, so all 200 are found
        // only if rows appear in order across pages.
        for (int page = 0; page < pages.size(); ++page) {
            const QString& text = pages.at(page);
            QVERIFY(text.contains(QStringLiteral("Время")));
            QVERIFY(text.contains(QStringLiteral("Событие")));
            QVERIFY(text.contains(QStringLiteral("Страница %1 из %2").arg(page + 1).arg(pages.size())));
            while (row < 200 && text.contains(QStringLiteral("Тревога шлейфа №%1 ").arg(row + 1).trimmed()))
                ++row;
        }
        QCOMPARE(row, 200);
    }

    // Column titles read whole: a narrow column is widened to its title's
    // longest word, a title of several words wraps, and a page on which the
    // window's proportions would cut a title turns landscape.
    void columnTitlesReadWhole_data()
    {
        QTest::addColumn<QStringList>("titles");
        QTest::addColumn<QList<int>>("widths");
        QTest::addColumn<int>("landscape"); // 1 landscape, 0 upright, -1 either, as the fonts measure
        QTest::newRow("object history") << QStringList{"Карточка", "Время", "Источник", "Пользователь", "Событие",
                                                       "Хоз.Орган", "Информация", "Доп.Информация"}
                                        << QList<int>{80, 110, 120, 120, 150, 100, 120, 130} << -1;
        QTest::newRow("wide enough upright") << QStringList{"Номер", "Время изм. состояния", "Адрес"}
                                             << QList<int>{90, 130, 170} << 0;
        QTest::newRow("narrow columns of several words")
            << QStringList{"Дата окончания приостановки", "Расширенное состояние", "Наименование"}
            << QList<int>{10, 10, 500} << 1;
        QTest::newRow("too many for an upright page")
            << QStringList{"Пользователь", "Информация", "Доп.Информация", "Наименование", "Приостановка",
                           "Расширенное", "Ответственный", "Подразделение", "Местонахождение"}
            << QList<int>{100, 100, 100, 100, 100, 100, 100, 100, 100} << 1;
    }

    // Zero rows, so renderedFile(0) and only the titles are printed. No U+2026 ellipsis means no
    // title was cut.
    void columnTitlesReadWhole()
    {
        QFETCH(QStringList, titles);
        QFETCH(QList<int>, widths);
        QFETCH(int, landscape);
        PreprepTable report;
        report.setFont(QFont(QStringLiteral("Times New Roman"), 10));
        for (int i = 0; i < titles.size(); ++i) {
            report.addColumn(titles.at(i), widths.at(i), 0);
            report.memtable()->addField(QStringLiteral("F%1").arg(i), Memtable::String, 20);
        }
        QVERIFY(report.show());
        const QString file = renderedFile(0);
        QVERIFY2(!file.isEmpty(), qPrintable(infoLines.join('\n') + errorLines.join('\n')));
        const QString text = pdfPages(file).join(QString());
        QVERIFY2(!text.contains(QChar(0x2026)), qPrintable(text));
        // Word by word: a wrapped title stands on lines of its own.
        for (const QString& title : qAsConst(titles)) {
            for (const QString& word : title.split(QLatin1Char(' ')))
                QVERIFY2(text.contains(word), qPrintable(word + QStringLiteral(" in:\n") + text));
        }
        // pdfinfo prints "Page size: W x H"; width greater than height is read as landscape, and
        // -1 skips this check.
        QProcess pdfinfo;
        pdfinfo.start(QStringLiteral("pdfinfo"), {file});
        QVERIFY(pdfinfo.waitForFinished(60000));
        const QRegularExpression size(QStringLiteral("Page size:\\s+([\\d.]+) x ([\\d.]+)"));
        const QRegularExpressionMatch match = size.match(QString::fromUtf8(pdfinfo.readAllStandardOutput()));
        QVERIFY(match.hasMatch());
        if (landscape >= 0)
            QCOMPARE(match.captured(1).toDouble() > match.captured(2).toDouble(), landscape == 1);
    }

    // A cell's line breaks are kept: each of its lines is printed whole on
    // a line of its own (the object history's "Время", date over time, in
    // a column just wide enough for the date), the row as high as its
    // tallest cell, and rows of several lines still fill pages without
    // running off them.
    void cellLinesPrintedWhole_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<QString>("cell");
        QTest::newRow("date over time") << 1 << "01.03.2026\n08:00:%1";
        QTest::newRow("three lines") << 1 << "Первая\nВторая\nТретья %1";
        QTest::newRow("over pages") << 150 << "01.03.2026\n08:%1";
    }

    void cellLinesPrintedWhole()
    {
        QFETCH(int, rows);
        QFETCH(QString, cell);
        PreprepTable report;
        report.setFont(QFont(QStringLiteral("Times New Roman"), 10));
        report.addColumn(QStringLiteral("Карточка"), 80, 0)->addColumn(QStringLiteral("Время"), 75, 2);
        report.memtable()
            ->addField(QStringLiteral("CUSTNUM"), Memtable::String, 300)
            ->addField(QStringLiteral("STATEDT"), Memtable::String, 300);
        for (int row = 0; row < rows; ++row)
            report.memtable()->addRow({QString::number(140 + row), cell.arg(row, 2, 10, QLatin1Char('0'))});
        QVERIFY(report.show());
        const QString file = renderedFile(rows);
        QVERIFY2(!file.isEmpty(), qPrintable(infoLines.join('\n') + errorLines.join('\n')));
        const QStringList pages = pdfPages(file);
        // The lines of all pages together, so a row's lines are found even when the row is near a
        // page break.
        const QStringList lines = pages.join(QString()).split(QLatin1Char('\n'));
        QVERIFY2(!pages.join(QString()).contains(QChar(0x2026)), qPrintable(pages.join(QString())));
        for (int row = 0; row < rows; ++row) {
            // Each of the cell's lines on its own printed line, in order.
            int previous = -1;
            // Each part is searched from the line after the previous part, so the parts must
            // appear in order on separate lines. previous restarts at -1 for each row.
            for (const QString& part : cell.arg(row, 2, 10, QLatin1Char('0')).split(QLatin1Char('\n'))) {
                int at = previous + 1;
                while (at < lines.size() && !lines.at(at).contains(part))
                    ++at;
                QVERIFY2(at < lines.size(), qPrintable(part + QStringLiteral(" in:\n") + lines.join('\n')));
                QVERIFY2(at > previous, qPrintable(part));
                previous = at;
            }
        }
        // Only the 150-row case spans pages; there every page's last non-blank line must carry its
        // own number.
        if (rows > 100) {
            QVERIFY(pages.size() >= 3);
            // Every page ends with its number, below its last row.
            for (int page = 0; page < pages.size(); ++page) {
                const QStringList pageLines = pages.at(page).trimmed().split(QLatin1Char('\n'));
                QVERIFY2(pageLines.last().contains(QStringLiteral("Страница %1 из").arg(page + 1)),
                         qPrintable(pages.at(page)));
            }
        }
    }

    // Columns whose texts would be cut take the room of columns that print
    // less (empty ones keep their titles' room): the list of all devices,
    // whose state and address columns would be cut while the empty time,
    // extended state and phone columns held the width, and the object
    // history's event beside empty columns print their texts whole, also
    // when the empty columns alone have room to give (every column with
    // text as narrow as its title or narrower than its text).
    void fullTextsTakeRoomOfEmptyColumns_data()
    {
        QTest::addColumn<QStringList>("titles");
        QTest::addColumn<QList<int>>("widths");
        // Stored as int in the data table and cast back to Memtable::FieldType when adding the
        // field.
        QTest::addColumn<QList<int>>("types"); // Memtable::FieldType, one a column
        QTest::addColumn<QVariantList>("row");
        QTest::addColumn<QStringList>("whole");
        // The row is repeated 25 times. whole lists the texts that must print uncut, including
        // titles of empty columns, and its first entry is counted per row.
        const int text = Memtable::String;
        QTest::newRow("list of all devices")
            << QStringList{"Номер", "Наименование", "Состояние", "Время изм. состояния", "Расширенное состояние",
                           "Адрес", "Телефон"}
            << QList<int>{90, 170, 150, 130, 150, 170, 100}
            << QList<int>{text, text, text, Memtable::DateTime, text, text, text}
            << QVariantList{"1", "Объект 0001", "Не охраняется (Снят)", QDateTime(), "", "ул. Садовая, 1", ""}
            << QStringList{"Не охраняется (Снят)", "ул. Садовая, 1", "Время изм.", "Расширенное", "Телефон"};
        QTest::newRow("object history")
            << QStringList{"Карточка", "Время", "Источник", "Пользователь", "Событие", "Хоз.Орган", "Информация",
                           "Доп.Информация"}
            << QList<int>{80, 110, 120, 120, 150, 100, 120, 130} << QList<int>{text, text, text, text, text, text, text, text}
            << QVariantList{"140", "01.03.2026\n08:00:00", "Ядро", "", "Восстановление шлейфа", "", "", ""}
            << QStringList{"Восстановление шлейфа", "Пользователь", "Доп.Информация"};
        QTest::newRow("object history, only its empty columns wide")
            << QStringList{"Карточка", "Время", "Источник", "Пользователь", "Событие", "Хоз.Орган", "Информация",
                           "Доп.Информация"}
            << QList<int>{10, 10, 10, 120, 20, 120, 120, 130} << QList<int>{text, text, text, text, text, text, text, text}
            << QVariantList{"140", "01.03.2026\n08:00:00", "Ядро", "", "Восстановление шлейфа", "", "", ""}
            << QStringList{"Восстановление шлейфа", "01.03.2026", "08:00:00", "Доп.Информация"};
    }

    void fullTextsTakeRoomOfEmptyColumns()
    {
        QFETCH(QStringList, titles);
        QFETCH(QList<int>, widths);
        QFETCH(QList<int>, types);
        QFETCH(QVariantList, row);
        QFETCH(QStringList, whole);
        PreprepTable report;
        report.setFont(QFont(QStringLiteral("Times New Roman"), 10));
        for (int i = 0; i < titles.size(); ++i) {
            report.addColumn(titles.at(i), widths.at(i), 0);
            report.memtable()->addField(QStringLiteral("F%1").arg(i), Memtable::FieldType(types.at(i)), 200);
        }
        constexpr int rows = 25;
        // value() gives an invalid QVariant past the end; the branch builds a row of exactly 7 or
        // 8 cells to match the column count.
        const auto cell = [&row](int i) { return row.value(i); };
        for (int n = 0; n < rows; ++n) {
            if (row.size() == 7)
                report.memtable()->addRow({cell(0), cell(1), cell(2), cell(3), cell(4), cell(5), cell(6)});
            else
                report.memtable()->addRow({cell(0), cell(1), cell(2), cell(3), cell(4), cell(5), cell(6), cell(7)});
        }
        QVERIFY(report.show());
        const QString file = renderedFile(rows);
        QVERIFY2(!file.isEmpty(), qPrintable(infoLines.join('\n') + errorLines.join('\n')));
        const QString text = pdfPages(file).join(QString());
        QVERIFY2(!text.contains(QChar(0x2026)), qPrintable(text));
        // Every row's first cut text whole.
        QCOMPARE(text.count(whole.first()), rows);
        for (const QString& expected : qAsConst(whole))
            QVERIFY2(text.contains(expected), qPrintable(expected + QStringLiteral(" in:\n") + text));
    }

    // A text longer than its column is cut and ends in an ellipsis; a
    // date-time of 0 is an empty cell.
    void longTextIsElided()
    {
        // No font is set here, so the default applies. Both rows give a null QDateTime, which must
        // print as an empty cell rather than 30.12.1899.
        PreprepTable report;
        report.addColumn(QStringLiteral("Время"), 100, 2)->addColumn(QStringLiteral("Адрес"), 100, 0);
        report.memtable()
            ->addField(QStringLiteral("time"), Memtable::DateTime, 8)
            ->addField(QStringLiteral("address"), Memtable::String, 300);
        // Twenty repeats of a two-word phrase: far wider than a 100-wide column, so the final word
        // must be cut off.
        const QString longText = QStringLiteral("Улица Длинная ").repeated(20) + QStringLiteral("конец");
        report.memtable()->addRow({QDateTime(), longText})->addRow({QDateTime(), QStringLiteral("Лесная, 1")});
        QVERIFY(report.show());
        const QString file = renderedFile(2);
        QVERIFY2(!file.isEmpty(), qPrintable(infoLines.join('\n') + errorLines.join('\n')));
        const QString text = pdfPages(file).join(QString());
        QVERIFY2(text.contains(QStringLiteral("Улица Длинная Улица")), qPrintable(text));
        QVERIFY(text.contains(QChar(0x2026)));
        QVERIFY(!text.contains(QStringLiteral("конец")));
        QVERIFY(text.contains(QStringLiteral("Лесная, 1")));
        QVERIFY(!text.contains(QStringLiteral("30.12.1899")));
    }

    // Whatever the bytes, the engine answers 0 with an error naming the
    // offset, and writes nothing.
    void malformedInputIsRefused_data()
    {
        QTest::addColumn<QByteArray>("description");
        QTest::addColumn<QByteArray>("package");
        const QByteArray description = exampleDescription();
        // The valid inputs each case corrupts in one place.
        const QByteArray package = examplePackage();
        // Offsets in the example package: 12 the field name's length, 17 the
        // field type, 25 the row count.
        QTest::newRow("negative string length") << description << package.left(12) + int32Bytes(-1) + package.mid(16);
        // 0x10000000 rows is far more than the remaining bytes can hold.
        QTest::newRow("overrunning row count") << description << package.left(25) + int32Bytes(0x10000000) + package.mid(29);
        // A type code of 2, which the engine must reject.
        QTest::newRow("unknown field type") << description << package.left(17) + int32Bytes(2) + package.mid(21);
        QTest::newRow("trailing bytes") << description << package + QByteArray(1, '\0');
        // The last 24 bytes are cut and -3 is written where the column count was.
        QTest::newRow("negative column count") << description.left(description.size() - 24) + int32Bytes(-3) << package;
        // One byte short of a complete description.
        QTest::newRow("description past the end") << description.left(description.size() - 1) << package;
        QTest::newRow("empty package") << description << QByteArray();
    }

    // Each case needs exactly one error line, no info line, and no new PDF in the folder.
    void malformedInputIsRefused()
    {
        QFETCH(QByteArray, description);
        QFETCH(QByteArray, package);
        const int before = pdfFiles().size();
        QVERIFY(!QPreprep::getInstance()->showReport(description, package, true));
        QCOMPARE(errorLines.size(), 1);
        QVERIFY(infoLines.isEmpty());
        QCOMPARE(pdfFiles().size(), before);
    }

    // The uncut inputs are accepted first, so every later refusal is caused by the cut alone. That
    // successful PDF is counted before the loops.
    void everyTruncationIsRefused()
    {
        const QByteArray description = exampleDescription();
        const QByteArray package = examplePackage();
        QVERIFY(QPreprep::getInstance()->showReport(description, package, true));
        const int before = pdfFiles().size();
        for (int size = 0; size < package.size(); ++size) {
            clearLines();
            // Every prefix from empty to one byte short is tried, with the flag alternating by
            // parity so both print entry points are exercised.
            QVERIFY(!QPreprep::getInstance()->showReport(description, package.left(size), size % 2 == 0));
            QCOMPARE(errorLines.size(), 1);
            // The empty prefix is exempt from naming an offset; every longer one must name it.
            if (size > 0)
                QVERIFY2(errorLines.first().contains(QStringLiteral("at offset")), qPrintable(errorLines.first()));
        }
        for (int size = 0; size < description.size(); ++size) {
            clearLines();
            QVERIFY(!QPreprep::getInstance()->showReport(description.left(size), package, true));
            QCOMPARE(errorLines.size(), 1);
        }
        QCOMPARE(pdfFiles().size(), before);
    }

    // The row count in the rendered line equals the number of expected lines: 4 for the XML
    // report, 3 for the plain one.
    void textReports_data()
    {
        QTest::addColumn<QByteArray>("report");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("prepared (XML)") << KernelReports::preparedReport()
                                       << QStringList{"Оперативный отчет", "12 ООО \"Ромашка\", ул. Лесная, 1: взят под охрану",
                                                      "140.2 Склад, пр. Мира, 5: снят с охраны", "Всего объектов: 2"};
        // CR LF and a bare LF must both end a line.
        QTest::newRow("plain Windows-1251") << repcore::encodeText(QStringLiteral("Сводка за смену\r\nТревог: 3\nПожар: 0"))
                                           << QStringList{"Сводка за смену", "Тревог: 3", "Пожар: 0"};
    }

    void textReports()
    {
        QFETCH(QByteArray, report);
        QFETCH(QStringList, expected);
        QVERIFY(QPreprep::getInstance()->showReport(report, false));
        const QString file = renderedFile(expected.size());
        QVERIFY2(!file.isEmpty(), qPrintable(infoLines.join('\n') + errorLines.join('\n')));
        // Joined with form feeds so the in-order search can continue across pages.
        const QString text = pdfPages(file).join(QLatin1Char('\f'));
        int at = 0;
        for (const QString& piece : qAsConst(expected)) {
            const int found = text.indexOf(piece, at);
            QVERIFY2(found >= 0, qPrintable(piece + QStringLiteral(" not in:\n") + text));
            at = found + piece.size();
        }
    }

    void emptyOrBrokenTextReportsAreRefused_data()
    {
        QTest::addColumn<QByteArray>("report");
        QTest::newRow("empty") << QByteArray();
        // The row element is never closed, so the XML is not well formed.
        QTest::newRow("broken XML") << QByteArray("<?xml version=\"1.0\"?><report><row>a</report>");
    }

    void emptyOrBrokenTextReportsAreRefused()
    {
        QFETCH(QByteArray, report);
        const int before = pdfFiles().size();
        QVERIFY(!QPreprep::getInstance()->showReport(report, true));
        QCOMPARE(errorLines.size(), 1);
        QCOMPARE(pdfFiles().size(), before);
    }

    // The engine is pointed at a folder that does not exist. The variable is restored right after
    // the call, before any check can end the test early, so later tests write to the real folder.
    void unwritableFolderIsAnError()
    {
        qputenv("OPDESK_REPCORE_PDF_DIR", QFile::encodeName(pdfDir + QStringLiteral("/missing")));
        std::unique_ptr<PreprepTable> report(tableReport(3));
        report->show();
        qputenv("OPDESK_REPCORE_PDF_DIR", QFile::encodeName(pdfDir));
        // The single error must name the missing folder, and no rendered line may be logged.
        QCOMPARE(errorLines.size(), 1);
        QVERIFY(errorLines.first().contains(QStringLiteral("missing")));
        QVERIFY(infoLines.isEmpty());
    }
};

// With QApplication included, QTEST_MAIN runs the tests under a QApplication.
QTEST_MAIN(TestReportEngine)
#include "tst_reportengine.moc"
