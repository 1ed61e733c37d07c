#pragma once

// The dictionary editor's tests: one simulated Kernel, logged in through the
// real Director, holding dictionaries 260, 261 (empty), 280, 289 and 360 that
// the simulator also answers edits of; and a helper that answers the modal
// dialogs the editor opens, one after the other, from inside their loops.

#include "admin/dicteditor.h"

#include "tests/director/directorfixture.h"
#include "tests/sim/kernel/kerneldevices.h"
#include "tests/sim/kernel/kernelevent.h"
#include "tests/sim/kernel/kernelrights.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QInputDialog>
#include <QMessageBox>
#include <QPointer>
#include <QTableView>
#include <QTableWidget>
#include <QTimer>
#include <QtEndian>

#include <functional>

namespace dictfixture {

using namespace directorfixture;

inline const QString declaration = QStringLiteral("<?xml version=\"1.0\" encoding=\"Windows-1251\" standalone=\"yes\"?>");

// The groups' parameter texts: a full one, none, an inactive one and one
// without ISACTIVE and SEND_ON_CALL.
inline const QString paramsActive = declaration
    + QStringLiteral("<PARAMS><NAME>ГБР-1</NAME><PHONE_NUMBER>+7 900</PHONE_NUMBER><ID_GPRS>77</ID_GPRS>"
                     "<SEND_ON_CALL>1</SEND_ON_CALL><ISACTIVE>1</ISACTIVE></PARAMS>");
inline const QString paramsInactive = declaration
    + QStringLiteral("<PARAMS><NAME>ГБР-3</NAME><PHONE_NUMBER></PHONE_NUMBER><ID_GPRS>78</ID_GPRS>"
                     "<SEND_ON_CALL>0</SEND_ON_CALL><ISACTIVE>0</ISACTIVE></PARAMS>");
inline const QString paramsNoActive = declaration
    + QStringLiteral("<PARAMS><NAME>ГБР-4</NAME><PHONE_NUMBER>112</PHONE_NUMBER><ID_GPRS>12</ID_GPRS></PARAMS>");

inline const QStringList allDictRights {
    QStringLiteral("action_WndDictEditor_Inspect"), QStringLiteral("action_WndDictEditor_Reason"),
    QStringLiteral("action_WndDictEditor_Desicion"), QStringLiteral("action_WndDictEditor_Autopsy"),
    QStringLiteral("action_WndDictEditor_Gz"), QStringLiteral("action_WndDictEditor_GzStates"),
    QStringLiteral("action_WndDictEditor_Reag")};

struct Node
{
    int id;
    int type;
    int position;
    QString label;
    QString params;  // null: no parameter text
};

inline QList<Node> nodes()
{
    return {{10, 260, 0, QStringLiteral("Ложный вызов"), QString()},
            {11, 260, 1, QStringLiteral("Открыто окно"), QString()},
            {12, 260, 2, QStringLiteral("Разбито стекло"), QString()},
            {20, 280, 0, QStringLiteral("ГБР-1"), paramsActive},
            {21, 280, 1, QStringLiteral("ГБР-2"), QString()},
            {22, 280, 2, QStringLiteral("ГБР-3"), paramsInactive},
            {23, 280, 3, QStringLiteral("ГБР-4"), paramsNoActive},
            {30, 289, 0, QStringLiteral("На маршруте"), QString()},
            {40, 360, 0, QStringLiteral("Скорая помощь"), QString()}};
}

// One Kernel with the dictionaries, the simulator answering their edits, and
// the operator's rights as the test sets them.
struct DictKernel
{
    KernelData data;
    std::unique_ptr<SimKernel> kernel;
    KernelDevices* devices = nullptr;

    // The nodes whose ids `leftOut` names are not in the Kernel.
    explicit DictKernel(const QStringList& rights = allDictRights, const QSet<int>& leftOut = {})
    {
        data.actions = rights;
        for (const Node& node : nodes()) {
            if (leftOut.contains(node.id))
                continue;
            KernelData::Object object = KernelData::object(node.id, 0, node.type, 0, node.label);
            object.localaddr = node.position;
            data.objects.append(object);
            if (!node.params.isNull())
                data.strdata.append({node.id, 4, node.params});
        }
        kernel = std::make_unique<SimKernel>(data);
        devices = new KernelDevices(kernel->sim.get(), kernel->sim.get());
        for (const Node& node : nodes()) {
            if (!leftOut.contains(node.id))
                devices->putEntry(node.id, {node.type, node.label, node.position, QString()});
        }
    }

    KernelSim* sim() const { return kernel->sim.get(); }

    // The rights message that grants or withdraws one action.
    void setRight(const QString& action, bool granted) { sim()->send(rightsChange(data, action, granted)); }

    // The dictionary requests received so far, one text each: the code and
    // the fields in order ("281 11 10 260", "289 20 280 <xml>").
    QStringList requests() const
    {
        QStringList result;
        for (const KernelFrame& frame : sim()->received()) {
            const QByteArray& body = frame.body();
            const auto at = [&body](int offset) {
                return body.size() >= offset + 4 ? qFromLittleEndian<qint32>(body.constData() + offset) : -1;
            };
            switch (frame.code()) {
            case 278:
                result << QStringLiteral("278 %1 %2").arg(at(0)).arg(KernelFrame::fromCp1251(body.mid(4)));
                break;
            case 279:
            case 289:
                result << QStringLiteral("%1 %2 %3 %4")
                              .arg(frame.code())
                              .arg(at(0))
                              .arg(at(4))
                              .arg(KernelFrame::fromCp1251(body.mid(8)));
                break;
            case 280: {
                QStringList ids;
                for (int i = 0; i < at(4); ++i)
                    ids << QString::number(at(8 + 4 * i));
                result << QStringLiteral("280 %1 %2 %3").arg(at(0)).arg(at(4)).arg(ids.join(QLatin1Char(' ')));
                break;
            }
            case 281:
                result << QStringLiteral("281 %1 %2 %3").arg(at(0)).arg(at(4)).arg(at(8));
                break;
            default:
                break;
            }
        }
        return result;
    }
};

// Configures the Kernel as connection 1 ("Ядро 1") and logs in.
inline bool start(DictKernel& k)
{
    if (!k.kernel->listen())
        return false;
    if (!configure({kernelEntry(QStringLiteral("Ядро 1"), k.kernel->port())}))
        return false;
    Director::getInstance()->reinit();
    return goOnline(1);
}

// Answers the modal dialogs that open, in order: each answer gets the dialog
// and must close it. What each dialog showed is kept in `seen`: a name
// dialog's title and text ("title|text"), a question's title and text, a
// parameter dialog's rows ("title=value;...").
class Answerer : public QObject
{
public:
    QList<std::function<void(QWidget*)>> answers;
    QStringList seen;
    int answered = 0;

    Answerer()
    {
        timer.setInterval(10);
        QObject::connect(&timer, &QTimer::timeout, this, [this] { poll(); });
        timer.start();
    }

private:
    void poll()
    {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible() || qobject_cast<DictEditor*>(modal))
            return;
        seen << describe(modal);
        if (answered < answers.size())
            answers.at(answered++)(modal);
        else
            qobject_cast<QDialog*>(modal)->reject();
    }

    static QString describe(QWidget* modal)
    {
        if (auto* input = qobject_cast<QInputDialog*>(modal))
            return input->windowTitle() + QLatin1Char('|') + input->textValue();
        if (auto* box = qobject_cast<QMessageBox*>(modal))
            return box->windowTitle() + QLatin1Char('|') + box->text();
        if (auto* table = modal->findChild<QTableWidget*>(QStringLiteral("tableWidget"))) {
            QStringList rows;
            for (int row = 0; row < table->rowCount(); ++row) {
                auto* combo = qobject_cast<QComboBox*>(table->cellWidget(row, 1));
                rows << table->item(row, 0)->text() + QLatin1Char('=')
                        + (combo ? combo->currentText() : table->item(row, 1)->text());
            }
            return rows.join(QLatin1Char(';'));
        }
        return modal->windowTitle();
    }

    QTimer timer;
};

// Answers by name: "text:<value>" types the value and presses OK, "ok"
// presses OK, "cancel", "yes", "no"; "param:<title>=<value>;..." sets the
// parameter dialog's rows (a choice by its text) and presses OK.
inline std::function<void(QWidget*)> answer(const QString& how)
{
    return [how](QWidget* modal) {
        // A dialog of another kind than the answer expects is cancelled.
        const bool input = qobject_cast<QInputDialog*>(modal) != nullptr;
        const bool box = qobject_cast<QMessageBox*>(modal) != nullptr;
        const bool wanted = how.startsWith(QLatin1String("text:")) ? input
            : how == QLatin1String("yes") || how == QLatin1String("no") ? box
            : how.startsWith(QLatin1String("param:")) ? !input && !box
                                                      : true;
        if (!wanted) {
            qobject_cast<QDialog*>(modal)->reject();
            return;
        }
        if (how.startsWith(QLatin1String("text:"))) {
            auto* input = qobject_cast<QInputDialog*>(modal);
            input->setTextValue(how.mid(5));
            input->accept();
        } else if (how == QLatin1String("yes") || how == QLatin1String("no")) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            box->button(how == QLatin1String("yes") ? QMessageBox::Yes : QMessageBox::No)->click();
        } else if (how.startsWith(QLatin1String("param:"))) {
            auto* table = modal->findChild<QTableWidget*>(QStringLiteral("tableWidget"));
            const QStringList changes = how.mid(6).split(QLatin1Char(';'), Qt::SkipEmptyParts);
            for (const QString& change : changes) {
                const QString title = change.section(QLatin1Char('='), 0, 0);
                const QString value = change.section(QLatin1Char('='), 1);
                for (int row = 0; row < table->rowCount(); ++row) {
                    if (table->item(row, 0)->text() != title)
                        continue;
                    if (auto* combo = qobject_cast<QComboBox*>(table->cellWidget(row, 1)))
                        combo->setCurrentText(value);
                    else
                        table->item(row, 1)->setText(value);
                }
            }
            qobject_cast<QDialog*>(modal)->accept();
        } else if (how == QLatin1String("ok")) {
            qobject_cast<QDialog*>(modal)->accept();
        } else {
            qobject_cast<QDialog*>(modal)->reject();
        }
    };
}

// Runs DictEditor::show and, inside it, `act` on the open editor; the editor
// is closed after it.
inline void withEditor(int idtvrkernel, int iddict, const std::function<void(DictEditor*)>& act)
{
    QTimer::singleShot(0, [act] {
        DictEditor* editor = nullptr;
        if (!QTest::qWaitFor(
                [&editor] {
                    editor = qobject_cast<DictEditor*>(QApplication::activeModalWidget());
                    return editor != nullptr;
                },
                waitMs)) {
            QTest::qFail("the dictionary editor never came up", __FILE__, __LINE__);
            return;
        }
        QPointer<DictEditor> alive(editor);
        act(editor);
        if (alive)
            alive->reject();
    });
    DictEditor::show(nullptr, idtvrkernel, iddict);
}

inline QTableView* tableOf(DictEditor* editor)
{
    return editor->findChild<QTableView*>(QStringLiteral("tableView_Dict"));
}

// The rows as shown: the name, and for the groups also the check
// ("+"/"-") and the GPRS identifier: "ГБР-1 + 77".
inline QStringList rowsOf(DictEditor* editor)
{
    QAbstractItemModel* model = tableOf(editor)->model();
    QStringList rows;
    const bool groups = model->columnCount() == 3;
    for (int row = 0; row < model->rowCount(); ++row) {
        if (!groups) {
            rows << model->index(row, 0).data().toString();
            continue;
        }
        rows << QStringLiteral("%1 %2 %3")
                    .arg(model->index(row, 1).data().toString(),
                         model->index(row, 0).data(Qt::CheckStateRole).toBool() ? QStringLiteral("+")
                                                                                 : QStringLiteral("-"),
                         model->index(row, 2).data().toString())
                    .trimmed();
    }
    return rows;
}

// Selects the rows with these names (column of the names).
inline void selectNames(DictEditor* editor, const QStringList& names)
{
    QTableView* table = tableOf(editor);
    QAbstractItemModel* model = table->model();
    const int nameColumn = model->columnCount() == 3 ? 1 : 0;
    table->clearSelection();
    for (int row = 0; row < model->rowCount(); ++row) {
        if (names.contains(model->index(row, nameColumn).data().toString()))
            table->selectionModel()->select(model->index(row, 0),
                                            QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
}

inline QPushButton* buttonOf(DictEditor* editor, const char* name)
{
    return editor->findChild<QPushButton*>(QLatin1String(name));
}

} // namespace dictfixture
