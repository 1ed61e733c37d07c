// The dictionary editor of the rapid-response groups as the operator sees it
// on a real window system: three groups, one of them inactive. The picture is
// saved under the test's root.
#include "dictfixture.h"

#include "admin/activecheckdelegate.h"

#include <QtTest>
#include <QtWidgets>

using namespace dictfixture;

namespace {

// The delegate's view of a cell, as it paints it.
struct CheckProbe : ActiveCheckDelegate
{
    CheckProbe() : ActiveCheckDelegate(nullptr) {}
    Qt::CheckState drawnCheck(const QModelIndex& index) const
    {
        QStyleOptionViewItem option;
        initStyleOption(&option, index);
        return option.features.testFlag(QStyleOptionViewItem::HasCheckIndicator) ? option.checkState
                                                                                   : Qt::PartiallyChecked;
    }
};

} // namespace

class TestDictEditorLook : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { prepareRoot(); }

    void groups()
    {
        DictKernel k(allDictRights, {23});
        QVERIFY(start(k));
        QStringList headers;
        QList<Qt::CheckState> checks;
        QStringList rows;
        bool delegated = false;
        bool saved = false;
        withEditor(1, 280, [&](DictEditor* editor) {
            QTRY_COMPARE_WITH_TIMEOUT(rowsOf(editor).size(), 3, waitMs);
            QTableView* table = tableOf(editor);
            table->selectRow(0);
            QVERIFY(QTest::qWaitForWindowExposed(editor));
            QTRY_COMPARE(editor->findChild<QLabel*>("label_Remark")->text(), QString("Всего строк: 3"));
            for (int column = 0; column < table->model()->columnCount(); ++column)
                headers << table->model()->headerData(column, Qt::Horizontal).toString();
            rows = rowsOf(editor);
            delegated = qobject_cast<ActiveCheckDelegate*>(table->itemDelegateForColumn(0)) != nullptr;
            CheckProbe probe;
            for (int row = 0; row < table->model()->rowCount(); ++row)
                checks << probe.drawnCheck(table->model()->index(row, 0));
            saved = editor->grab().save(testroot::path() + "/dicteditor_groups.png");
            // A double click with the mouse on the inactive group puts it
            // back in service once the Kernel has announced it.
            const QRect cell = table->visualRect(table->model()->index(2, 1));
            QTest::mouseDClick(editor->windowHandle(), Qt::LeftButton, {},
                               table->viewport()->mapTo(editor, cell.center()));
            QTRY_COMPARE_WITH_TIMEOUT(rowsOf(editor).last(), QString("ГБР-3 + 78"), waitMs);
        });
        const QStringList requests = k.requests();
        QVERIFY(closeAllConnections());
        QCOMPARE(headers, (QStringList {"", "Наименование", "Идентификатор БК"}));
        QCOMPARE(rows, (QStringList {"ГБР-1 + 77", "ГБР-2 +", "ГБР-3 - 78"}));
        QVERIFY(delegated);
        QCOMPARE(checks, (QList<Qt::CheckState> {Qt::Checked, Qt::Checked, Qt::Unchecked}));
        QVERIFY(saved);
        QCOMPARE(requests.size(), 1);
        QVERIFY(requests.first().startsWith("289 22 280 "));
    }
};

QTEST_MAIN(TestDictEditorLook)
#include "tst_dicteditorlook.moc"
