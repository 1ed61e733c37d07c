// Our report engine's interactive preview through the real binding: a modal
// print preview over the active window with the action "Сохранить в PDF...",
// which writes the same pages to a file the operator names.
#include "reports/engine/prepreptable.h"
#include "reports/engine/qpreprep.h"
#include "tests/testroot.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QLineEdit>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QProcess>
#include <QTimer>
#include <QtTest>

#include <functional>

using velmor::PreprepTable;
using velmor::QPreprep;
using Memtable = velmor::Preprep::Memtable;

namespace {

// Calls `found` with the first visible top-level window of type T, looking
// again every 50 ms (for at most 30 s).
template<typename T>
void whenShown(const std::function<void(T*)>& found, int attempts = 600)
{
    // Each attempt is a fresh single-shot, so the search continues in whatever event loop is
    // running, including a modal dialog's. `found` is captured by copy so it outlives the caller's
    // frame. 600 attempts of 50 ms give the 30 s limit.
    QTimer::singleShot(50, [found, attempts] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* window = qobject_cast<T*>(widget); window != nullptr && window->isVisible()) {
                found(window);
                return;
            }
        }
        if (attempts > 0)
            whenShown<T>(found, attempts - 1);
    });
}

} // namespace

class TestReportPreview : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        const QString root = testroot::path();
        // Starts from an empty test directory so a saved.pdf left by an earlier run cannot satisfy
        // the check.
        QDir(root).removeRecursively();
        QVERIFY(QDir().mkpath(root));
        qunsetenv("OPDESK_REPCORE_PDF_DIR");
        // Without a binding instance, `show()` below cannot open the preview.
        QVERIFY(QPreprep::tryInstance() != nullptr);
    }

    void previewSavesThePagesAsPdf()
    {
        QWidget owner;
        owner.resize(400, 300);
        owner.show();
        owner.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&owner));

        PreprepTable report;
        report.setTitle(QStringLiteral("Пост оператора"));
        report.setFont(QFont(QStringLiteral("Times New Roman"), 10));
        report.setCaption(QStringLiteral("История объекта"));
        report.addColumn(QStringLiteral("Номер"), 60, 0)->addColumn(QStringLiteral("Событие"), 300, 0);
        report.memtable()
            ->addField(QStringLiteral("n"), Memtable::Integer, 4)
            ->addField(QStringLiteral("event"), Memtable::String, 100);
        for (int row = 1; row <= 30; ++row)
            report.memtable()->addRow({row, QStringLiteral("Событие номер %1").arg(row)});

        const QString pdf = testroot::path() + QStringLiteral("/saved.pdf");
        QStringList seen;
        // Queued before `report.show()` because the preview is modal and `show()` returns only
        // after it closes. Each step appends to `seen`, and the ordered list is checked
        // afterwards.
        whenShown<QPrintPreviewDialog>([&](QPrintPreviewDialog* preview) {
            seen << QStringLiteral("preview");
            if (preview->isModal() && preview->parentWidget() == &owner)
                seen << QStringLiteral("modal over the owner");
            auto* pages = preview->findChild<QPrintPreviewWidget*>();
            if (pages != nullptr && pages->pageCount() >= 1)
                seen << QStringLiteral("pages");
            preview->grab().save(testroot::path() + QStringLiteral("/preview.png"));
            QAction* save = nullptr;
            for (QAction* action : preview->findChildren<QAction*>()) {
                if (action->text() == QStringLiteral("Сохранить в PDF..."))
                    save = action;
            }
            // Without the save action the preview is closed at once, "file dialog" never joins
            // `seen`, and the comparison at the end fails.
            if (save == nullptr) {
                preview->reject();
                return;
            }
            // Queued before `save->trigger()`, since the file dialog is modal too and `trigger()`
            // returns only once it closes.
            whenShown<QFileDialog>([&](QFileDialog* files) {
                seen << QStringLiteral("file dialog");
                // The operator types the whole name into the name field and confirms.
                auto* name = files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
                if (name != nullptr)
                    name->setText(pdf);
                static_cast<QDialog*>(files)->done(QDialog::Accepted);
            });
            save->trigger();
            // Closing the preview lets `report.show()` return to the test.
            preview->reject();
        });
        QVERIFY(report.show());
        QCOMPARE(seen.join(QLatin1String(", ")), QStringLiteral("preview, modal over the owner, pages, file dialog"));

        QProcess pdftotext;
        pdftotext.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        QVERIFY(pdftotext.waitForFinished(60000));
        const QString text = QString::fromUtf8(pdftotext.readAllStandardOutput());
        int at = 0;
        for (int row = 1; row <= 30; ++row) {
            const QString piece = QStringLiteral("Событие номер %1").arg(row);
            // Each search starts after the previous match, so the rows must appear in order. Row 1
            // is therefore matched before "…номер 10" can be taken for it.
            const int found = text.indexOf(piece, at);
            QVERIFY2(found >= 0, qPrintable(piece + QStringLiteral(" not in:\n") + text));
            at = found + piece.size();
        }
    }
};

QTEST_MAIN(TestReportPreview)
#include "tst_reportpreview.moc"
