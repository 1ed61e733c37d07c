// Our report engine "repcore64.so": the six entry points the workstation's
// binding resolves. Every call runs on the caller's thread (the GUI thread)
// and blocks it until the report is shown or written; the two callbacks are
// called from that thread with NUL-terminated Windows-1251 texts.
//
// Output: a modal print preview over the active window, with its own print
// button and our "Сохранить в PDF..." action. When OPDESK_REPCORE_PDF_DIR
// names a folder, no window: each call writes the next report-<n>.pdf there.

#include "reportpages.h"
#include "reportreader.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QRegularExpression>
#include <QToolBar>
#include <QXmlStreamReader>

#include <exception>

namespace {

using LogProc = void (*)(const char*, const char*);

LogProc infoProc = nullptr;
LogProc errorProc = nullptr;
// The number of the last PDF written headless in this process.
int lastPdfNumber = 0;

// Messages reach the host only as encoded bytes from repcore::encodeText, under the source name
// "repcore". The pointer passed to the callback is valid only during the call. A null callback
// drops the message.
void tell(LogProc proc, const QString& text)
{
    if (proc == nullptr)
        return;
    const QByteArray encoded = repcore::encodeText(text);
    proc("repcore", encoded.constData());
}

void info(const QString& text)
{
    tell(infoProc, text);
}

// Reports the text as an error and returns 0, so an entry point can end with `return fail(...)`
// and hand the host its failure code.
int fail(const QString& text)
{
    tell(errorProc, text);
    return 0;
}

const QPageSize reportPageSize(QPageSize::A4);
const QMarginsF reportMargins(15, 12, 12, 12);

// The page setup matches preview(): A4, the orientation Pages::orientation picks, and the same
// millimetre margins. Returns false if the painter cannot open the file, otherwise whatever
// QPainter::end reports.
bool paintPdf(const repcore::Pages& pages, const QString& fileName)
{
    QPdfWriter writer(fileName);
    writer.setCreator(QStringLiteral("repcore64"));
    writer.setPageSize(reportPageSize);
    writer.setPageOrientation(pages.orientation(reportPageSize, reportMargins));
    writer.setPageMargins(reportMargins, QPageLayout::Millimeter);
    writer.setResolution(600); // the resolution Pages::orientation measures at
    QPainter painter;
    if (!painter.begin(&writer))
        return false;
    pages.paint(painter, &writer);
    return painter.end();
}

int writeHeadless(const repcore::Pages& pages, const QString& folder)
{
    const QDir dir(folder);
    if (!dir.exists())
        return fail(QStringLiteral("cannot write reports to %1: no such folder").arg(folder));
    // The number only grows during the process and skips existing files. If report-1.pdf and
    // report-2.pdf already exist, the first call writes report-3.pdf and the next call starts
    // trying at 4, even if files are deleted in between.
    QString fileName;
    do {
        fileName = dir.filePath(QStringLiteral("report-%1.pdf").arg(++lastPdfNumber));
    } while (QFileInfo::exists(fileName));
    if (!paintPdf(pages, fileName))
        return fail(QStringLiteral("cannot write %1").arg(fileName));
    info(QStringLiteral("rendered %1 (%2 rows)").arg(fileName).arg(pages.rowCount()));
    return 1;
}

int preview(const repcore::Pages& pages)
{
    // The preview is a widget dialog, so it needs a QApplication. With only a QCoreApplication, or
    // none, the call fails with 0.
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr)
        return fail(QStringLiteral("no application to show the preview in"));
    // HighResolution uses the printer's own resolution rather than the 600 dpi of paintPdf.
    // Pages::paint measures its fonts on the device it is given, so both outputs still lay out the
    // same.
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageSize(reportPageSize);
    printer.setPageOrientation(pages.orientation(reportPageSize, reportMargins));
    printer.setPageMargins(reportMargins, QPageLayout::Millimeter);
    QPrintPreviewDialog dialog(&printer, QApplication::activeWindow());
    dialog.setWindowTitle(QStringLiteral("Просмотр отчета"));
    // Capturing `pages` by reference is sound here because dialog.exec() below blocks until the
    // dialog closes, inside this function.
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog, [&pages](QPrinter* target) {
        QPainter painter;
        if (painter.begin(target))
            pages.paint(painter, target);
    });
    auto* save = new QAction(QStringLiteral("Сохранить в PDF..."), &dialog);
    save->setObjectName(QStringLiteral("action_SavePdf"));
    // A name without the extension gets it appended: "itog" becomes "itog.pdf", while "A.PDF" is
    // kept as it is. Cancelling the file dialog does nothing.
    QObject::connect(save, &QAction::triggered, &dialog, [&dialog, &pages] {
        QString fileName = QFileDialog::getSaveFileName(&dialog, QStringLiteral("Сохранить в PDF"), QString(),
                                                        QStringLiteral("PDF (*.pdf)"), nullptr,
                                                        QFileDialog::DontUseNativeDialog);
        if (fileName.isEmpty())
            return;
        if (!fileName.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive))
            fileName += QLatin1String(".pdf");
        if (paintPdf(pages, fileName))
            info(QStringLiteral("saved %1 (%2 rows)").arg(fileName).arg(pages.rowCount()));
        else
            fail(QStringLiteral("cannot write %1").arg(fileName));
    });
    // The action is added to the first toolbar the dialog holds. If there is none, the save action
    // is simply not shown.
    if (QToolBar* toolbar = dialog.findChild<QToolBar*>()) {
        toolbar->addSeparator();
        toolbar->addAction(save);
    }
    // Returns 1 whether the user printed, saved or just closed the preview.
    dialog.exec();
    return 1;
}

int output(const repcore::Pages& pages)
{
    // An unset or empty variable means the interactive preview.
    const QString folder = qEnvironmentVariable("OPDESK_REPCORE_PDF_DIR");
    if (!folder.isEmpty())
        return writeHeadless(pages, folder);
    return preview(pages);
}

QByteArray bytesOf(const char* data, int size)
{
    // Viewed, not copied: the caller's buffer outlives the call.
    return QByteArray::fromRawData(data, size);
}

// The character data of every element that holds text, in document order.
bool xmlParagraphs(const QByteArray& report, QStringList* paragraphs, QString* error)
{
    // Each open element gets its own text slot, so a parent keeps only its direct text. Children
    // end first, so their text comes first: <p>a <b>b</b> c</p> gives "b", then "a c". Text
    // outside any element is dropped.
    QXmlStreamReader xml(report);
    QStringList open;
    while (!xml.atEnd()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::StartElement:
            open.append(QString());
            break;
        case QXmlStreamReader::Characters:
            if (!open.isEmpty())
                open.last() += xml.text();
            break;
        case QXmlStreamReader::EndElement: {
            const QString text = open.takeLast().simplified();
            if (!text.isEmpty())
                paragraphs->append(text);
            break;
        }
        default:
            break;
        }
    }
    // On a parse error the list may already hold paragraphs read before it, but the caller only
    // reports the error.
    if (xml.hasError()) {
        *error = QStringLiteral("prepared report: %1 at offset %2").arg(xml.errorString()).arg(xml.characterOffset());
        return false;
    }
    return true;
}

template<typename F>
int guarded(F&& call)
{
    // Nothing may leave a C entry point as an exception.
    try {
        return call();
    } catch (const std::exception& failure) {
        return fail(QStringLiteral("report failed: %1").arg(QString::fromLocal8Bit(failure.what())));
    } catch (...) {
        return fail(QStringLiteral("report failed"));
    }
}

int tableReport(const char* report, int reportSize, const char* data, int dataSize)
{
    return guarded([&] {
        // Null or non-positive sizes are rejected before anything is parsed.
        if (report == nullptr || reportSize <= 0)
            return fail(QStringLiteral("empty report description"));
        if (data == nullptr || dataSize <= 0)
            return fail(QStringLiteral("empty data package"));
        repcore::Description description;
        repcore::Package package;
        QString error;
        // The package is read only if the description succeeded, so `error` holds the message of
        // whichever step failed.
        if (!repcore::readDescription(bytesOf(report, reportSize), &description, &error)
            || !repcore::readPackage(bytesOf(data, dataSize), &package, &error)) {
            return fail(error);
        }
        // Description and package move into the pages object, which stays alive until output()
        // returns.
        const auto pages = repcore::tablePages(std::move(description), std::move(package));
        return output(*pages);
    });
}

} // namespace

// C linkage and default visibility export these names unmangled from the shared library.
#define REPCORE_EXPORT extern "C" __attribute__((visibility("default")))

REPCORE_EXPORT void AssignProcLog(LogProc proc)
{
    // Each call replaces the previous callback; null silences informational messages.
    infoProc = proc;
}

REPCORE_EXPORT void AssignProcError(LogProc proc)
{
    errorProc = proc;
}

// Returns 1 once the report is shown or written, and 0 after any reported failure, including a
// thrown exception.
REPCORE_EXPORT int ShowPreparedReport(const char* report, int size)
{
    return guarded([&] {
        if (report == nullptr || size <= 0)
            return fail(QStringLiteral("empty prepared report"));
        QStringList paragraphs;
        QString error;
        if (!xmlParagraphs(bytesOf(report, size), &paragraphs, &error))
            return fail(error);
        return output(*repcore::textPages(paragraphs));
    });
}

// The flag is ignored. The text is split at CRLF, LF or CR, with CRLF tried first so "\r\n" counts
// as one break. Empty lines stay as empty paragraphs.
REPCORE_EXPORT int PrepareAndShowReport(const char* report, int size, bool /*flag*/)
{
    return guarded([&] {
        if (report == nullptr || size <= 0)
            return fail(QStringLiteral("empty report"));
        const QString text = repcore::decodeText(report, size);
        return output(*repcore::textPages(text.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")))));
    });
}

REPCORE_EXPORT int PrepareReportForPrint(const char* report, int reportSize, const char* data, int dataSize)
{
    // Takes the same path as the blank variant: a table report from a description and a data
    // package.
    return tableReport(report, reportSize, data, dataSize);
}

// The blank variant renders the same pages.
REPCORE_EXPORT int PrepareReportForPrintWithBlank(const char* report, int reportSize, const char* data,
                                                   int dataSize)
{
    return tableReport(report, reportSize, data, dataSize);
}
