/*
 * Implements the modal dictionary editor. bind wires every edit (add, rename, delete, swap, set
 * parameter text) as a direct request signal to the bound Kernel connection. The rows come only
 * from DinodesModel, whose cache updates arrive queued. The static show builds the editor on the
 * stack, binds it through the Director, follows a rebuilt connection with rebind, fills the model
 * and runs exec. The connection's rights set allowEdit, which gates the control panel and the
 * edit, remove, move and double-click slots.
 */
#include "admin/dicteditor.h"

#include "ui_dicteditor.h"

#include "admin/activecheckdelegate.h"
#include "admin/parameditor.h"
#include "core/records/objrec.h"
#include "core/util/xml.h"
#include "core/vocab/objmodel.h"
#include "director/director.h"
#include "kernel/tvrkernel.h"
#include "uikit/models/dictmodel.h"
#include "uikit/tvrmvc.h"

#include <QHeaderView>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>

namespace xml = velmor::tvra::xml;

static void initAdminResources()
{
    // The resource macro has to be called from the global namespace, so it lives in this function
    // outside the anonymous namespace.
    Q_INIT_RESOURCE(admin);
}

namespace {

constexpr int groupsDict = 280;
constexpr int nameDialogWidth = 400;

// Shared by the editor and its name dialog: a dialog that stays on top, with a title and only a
// close button.
constexpr Qt::WindowFlags editorFlags = Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint
                                        | Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint;

const QString keyName = QStringLiteral("NAME");
const QString keyPhone = QStringLiteral("PHONE_NUMBER");
const QString keyGprs = QStringLiteral("ID_GPRS");
const QString keySendOnCall = QStringLiteral("SEND_ON_CALL");
const QString keyActive = QStringLiteral("ISACTIVE");
const QString keyParams = QStringLiteral("PARAMS");

// A group parameter's text as an XML reader reads it; empty when absent.
QString groupText(const QString& params, const QString& key)
{
    return xml::unescape(xml::getNode(params, key));
}

// The parameter text with the element set to the value: an element that
// exists is replaced, a missing one goes inside the document's PARAMS, so
// that the text stays one well-formed document.
QString withGroupParam(const QString& params, const QString& key, const QVariant& value)
{
    // For example, a text with a PARAMS element but no PHONE_NUMBER gets the element appended at
    // the path PARAMS/PHONE_NUMBER; a text without PARAMS falls through to a set by key alone.
    if (xml::getNode(params, key).isNull() && !xml::getNode(params, keyParams).isNull())
        return xml::setNode(params, QStringList {keyParams, key}, value, xml::AppendNew);
    return xml::setNode(params, key, value, xml::AppendNew);
}

// The name dialog of add and rename.
void prepareNameDialog(QInputDialog& dialog, const QString& title, const QString& text)
{
    dialog.setWindowTitle(title);
    dialog.setLabelText(QObject::tr("Наименование"));
    dialog.setTextValue(text);
    // Keeps the dialog's own height but widens it to 400 pixels so that long names fit.
    dialog.resize(nameDialogWidth, dialog.sizeHint().height());
}

} // namespace

DictEditor::DictEditor(QWidget* parent, int idtvrkernel, int iddict)
    : QDialog(parent, editorFlags)
    , idtvrkernel(idtvrkernel)
    , iddict(iddict)
    , dinodes(this, iddict)
    , ui(new Ui::DictEditor)
{
    initAdminResources();
    ui->setupUi(this);
    // The title names the dictionary type and the Kernel, using the Director's name for the id.
    setWindowTitle(tr("Редактирование справочника \"%1\" (%2)")
                       .arg(velmor::tvra::obj::type::toString(iddict),
                            Director::getInstance()->getTvrkernelName(idtvrkernel)));
    if (iddict == groupsDict)
        dinodes.addSection(tr("Идентификатор БК"), keyGprs);
    // Queued, so the count label is updated from the event loop and not inside the model's own
    // update.
    connect(&dinodes, &DinodesModel::cacheUpdated, this, &DictEditor::onUpdateCache, Qt::QueuedConnection);

    dictModel = new DictModel(this, &dinodes);
    if (iddict == groupsDict)
        dictModel->setSectionIsActiveEnabled(true);
    velmor::tvra::mvc::setup(ui->tableView_Dict, dictModel, true, nullptr, true);
    if (iddict == groupsDict)
        ui->tableView_Dict->setItemDelegateForColumn(0, new ActiveCheckDelegate(ui->tableView_Dict));

    connect(ui->tableView_Dict->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &DictEditor::dict_selectionChanged, Qt::DirectConnection);
    connect(dictModel, &QAbstractItemModel::dataChanged, this, &DictEditor::dict_dataChanged,
            Qt::DirectConnection);
    // The header is hidden when the model has no more than two columns.
    ui->tableView_Dict->horizontalHeader()->setVisible(dinodes.columnCount() > 2);
    // Nothing is selected yet, so remove, edit and both move buttons start disabled.
    updControlState();
}

DictEditor::~DictEditor() = default;

void DictEditor::show(QWidget* parent, int idtvrkernel, int iddict)
{
    // The editor lives on the stack. The lambdas below capture it by reference: exec blocks until
    // the editor closes, and the connection whose context is the editor is cut when the editor is
    // destroyed.
    DictEditor editor(parent, idtvrkernel, iddict);
    // An id the Director does not know leaves the editor unbound: requests reach no connection and
    // allowEdit stays false.
    Director::getInstance()->useTvrkernel(idtvrkernel, [&editor](const Tvrkernel* k) { editor.bind(k); });
    // A rebuild of the connections (a duty change) puts a new connection
    // under the same id: the editor follows it once it is online.
    connect(Director::getInstance(), &Director::setTvrkernel, &editor,
            [&editor](int id, const QString&, bool online) {
                // An offline announcement is ignored; the old binding is kept until the new
                // connection is online.
                if (online && id == editor.idtvrkernel)
                    editor.rebind();
            });
    // The model is filled only after bind has connected its assign signal to the connection.
    editor.dinodes.init(true);
    editor.exec();
}

void DictEditor::bind(const Tvrkernel* tvrkernel)
{
    // connect needs a non-const receiver; the connection is only connected to here, and apply only
    // reads its rights.
    auto* k = const_cast<Tvrkernel*>(tvrkernel);
    // Direct connections: each emit runs the connection's send at once, in the editor's thread.
    connect(this, &DictEditor::addDinode, k, &Tvrkernel::sendAddDinode, Qt::DirectConnection);
    connect(this, &DictEditor::updDinode, k, &Tvrkernel::sendUpdDinode, Qt::DirectConnection);
    connect(this, &DictEditor::delDinodes, k, &Tvrkernel::sendDelDinodes, Qt::DirectConnection);
    connect(this, &DictEditor::swapDinodes, k, &Tvrkernel::sendSwapDinodes, Qt::DirectConnection);
    connect(this, &DictEditor::setStrdata, k, &Tvrkernel::sendSetStrdata, Qt::DirectConnection);
    connect(&dinodes, &DinodesModel::assign, k, &Tvrkernel::assignDict, Qt::DirectConnection);
    // Recorded before apply and before the actChanged connection, so that actUpdate can compare
    // its sender with it.
    bound = k;
    apply(tvrkernel);
    // Queued, so a rights change reaches actUpdate from the event loop; actUpdate drops any sender
    // other than the bound one.
    connect(k, &Tvrkernel::actChanged, this, &DictEditor::actUpdate, Qt::QueuedConnection);
}

void DictEditor::rebind()
{
    bool replaced = false;
    Director::getInstance()->useTvrkernel(idtvrkernel, [this, &replaced](const Tvrkernel* k) {
        // The same object is still under the id: nothing is rebound and the list is not refilled.
        if (k == bound)
            return;
        if (bound) {
            // All three directions are cut (the editor's requests, the model's assign, and the
            // connection's signals to the editor), so the old connection neither receives requests
            // nor changes the rights.
            disconnect(this, nullptr, bound, nullptr);
            disconnect(&dinodes, nullptr, bound, nullptr);
            disconnect(bound, nullptr, this, nullptr);
        }
        bind(k);
        replaced = true;
    });
    // Refilled only after a real replacement, once the new assign connection exists.
    if (replaced)
        dinodes.init(true);
}

void DictEditor::showAddition(QWidget* parent, int idtvrkernel, int iddict)
{
    // A throwaway editor that is never shown: only its add slot and its name dialog are used.
    DictEditor editor(parent, idtvrkernel, iddict);
    bool allowed = false;
    // found is false for an id the Director does not know; then no refusal is shown and the add
    // request has no receiver.
    const bool found = Director::getInstance()->useTvrkernel(idtvrkernel, [&](const Tvrkernel* k) {
        connect(&editor, &DictEditor::addDinode, const_cast<Tvrkernel*>(k), &Tvrkernel::sendAddDinode,
                Qt::DirectConnection);
        allowed = k->rights.allowDictEdit(iddict);
    });
    // Adding a node edits the dictionary: the same right as the editor's.
    if (found && !allowed) {
        QMessageBox::warning(parent, tr("Не удалось выполнить команду"),
                             Director::refusalText(velmor::tvra::obj::type::toString(iddict)));
        return;
    }
    // This editor's allowEdit is never set and the add slot does not test it, so the right is
    // checked above instead.
    editor.on_button_add_clicked();
}

void DictEditor::apply(const Tvrkernel* tvrkernel)
{
    // Disabling the panel covers the buttons; double-click bypasses the panel, which is why the
    // edit, remove, move and double-click slots also test allowEdit.
    allowEdit = tvrkernel->rights.allowDictEdit(iddict);
    ui->widget_Controls->setEnabled(allowEdit);
}

void DictEditor::actUpdate()
{
    const QObject* from = sender();
    // A queued rights signal can arrive after a rebind: one from the old connection, or a direct
    // call without a sender, is dropped.
    if (!from || from != bound.data())
        return;
    // The sender is only compared; the connection is read through the map.
    Director::getInstance()->useTvrkernel(idtvrkernel, [this](const Tvrkernel* k) {
        // Applied only if the Director still holds the bound object under the id.
        if (k == bound)
            apply(k);
    });
}

bool DictEditor::exists(const QString& name) const
{
    return dinodes.indexOf(name).isValid();
}

void DictEditor::updControlState()
{
    const QModelIndexList rows = ui->tableView_Dict->selectionModel()->selectedRows();
    const int count = rows.size();
    // row is -1 unless exactly one row is selected. For example, with 5 rows and row 4 selected,
    // move down is off because 4 is not below 5 - 1.
    const int row = count == 1 ? rows.first().row() : -1;
    ui->button_remove->setEnabled(count > 0);
    ui->button_edit->setEnabled(count == 1);
    ui->button_moveup->setEnabled(count == 1 && row > 0);
    ui->button_movedown->setEnabled(count == 1 && row < dictModel->rowCount() - 1);
}

void DictEditor::dict_selectionChanged(QItemSelection, QItemSelection)
{
    updControlState();
}

void DictEditor::dict_dataChanged(QModelIndex, QModelIndex, QVector<int>)
{
    updControlState();
}

void DictEditor::onUpdateCache(int newcount)
{
    ui->label_Remark->setText(tr("Всего строк: %1").arg(newcount));
}

QModelIndex DictEditor::currentRow()
{
    const QModelIndexList rows = ui->tableView_Dict->selectionModel()->selectedRows();
    if (rows.isEmpty() || !rows.first().isValid())
        return QModelIndex();
    // Scrolled into view so the operator sees the row being edited, moved or removed.
    ui->tableView_Dict->scrollTo(rows.first());
    return rows.first();
}

QString DictEditor::askName(const QString& title, const QString& text)
{
    QInputDialog dialog(this, editorFlags);
    prepareNameDialog(dialog, title, text);
    // An empty name, or one that a node has (its own included), asks again.
    for (;;) {
        if (dialog.exec() != QDialog::Accepted)
            return QString();
        const QString name = dialog.textValue();
        if (!name.isEmpty() && !exists(name))
            return name;
    }
}

void DictEditor::on_button_add_clicked()
{
    QString name = askName(tr("Добавление нового элемента справочника"), QString());
    // isNull and not isEmpty: askName never returns an empty accepted name, so a null text means
    // cancelled.
    if (!name.isNull())
        emit addDinode(iddict, name);
}

void DictEditor::on_button_edit_clicked()
{
    if (!allowEdit)
        return;
    const QModelIndex index = currentRow();
    if (!index.isValid())
        return;
    // Groups open the parameter editor; every other dictionary only renames.
    if (iddict == groupsDict)
        editGroup(index);
    else
        editName(index);
}

void DictEditor::editName(const QModelIndex& index)
{
    int id = -1;
    QString name;
    // getData fails for a row without a node; then nothing is asked.
    if (!dictModel->getData(index, id, name))
        return;
    QString newName = askName(tr("Изменение текущего элемента справочника"), name);
    if (!newName.isNull())
        emit updDinode(iddict, id, newName);
}

bool DictEditor::groupData(const QModelIndex& index, int& id, QString& name, QString& params) const
{
    if (!dictModel->getData(index, id, name, params))
        return false;
    if (params.isEmpty()) {
        velmor::tvra::Dinode node;
        node.type = groupsDict;
        node.label = name;
        // A group without parameter text starts from the default document of a node with this
        // name, not from an empty text.
        params = node.xmlinfo(true);
    }
    return true;
}

void DictEditor::editGroup(const QModelIndex& index)
{
    int id = -1;
    QString name;
    QString params;
    if (!groupData(index, id, name, params))
        return;
    ParamEditor editor(this);
    editor.add(tr("Наименование"), name, keyName);
    editor.add(tr("Телефон БК"), groupText(params, keyPhone), keyPhone);
    editor.add(tr("Идентификатор БК"), groupText(params, keyGprs), keyGprs);
    editor.add(tr("Отправлять тревогу при вызове"), xml::getBool(params, keySendOnCall, false), keySendOnCall);
    // A group whose text lacks the element is active, as the table shows it.
    editor.add(tr("ГЗ активна"), xml::getBool(params, keyActive, true), keyActive);
    if (editor.exec() != QDialog::Accepted)
        return;
    QString newName = editor.get(keyName).toString();
    // Each key is written in turn into the same text: text values escaped, the two flags as bools.
    params = withGroupParam(params, keyName, xml::escape(newName));
    params = withGroupParam(params, keyPhone, xml::escape(editor.get(keyPhone).toString()));
    params = withGroupParam(params, keyGprs, xml::escape(editor.get(keyGprs).toString()));
    params = withGroupParam(params, keySendOnCall, editor.get(keySendOnCall).toBool());
    params = withGroupParam(params, keyActive, editor.get(keyActive).toBool());
    // Both requests are sent even when no field changed; the new name goes both into the text
    // under NAME and into updDinode.
    emit setStrdata(groupsDict, id, params);
    emit updDinode(groupsDict, id, newName);
}

void DictEditor::on_tableView_Dict_doubleClicked(QModelIndex index)
{
    if (!allowEdit)
        return;
    if (iddict != groupsDict) {
        on_button_edit_clicked();
        return;
    }
    int id = -1;
    QString name;
    QString params;
    if (!index.isValid() || !groupData(index, id, name, params))
        return;
    // The toggle: only an element that reads exactly the false value becomes true. An absent
    // element, which the table shows as active, or any other value becomes false.
    const bool active = xml::getNode(params, keyActive).trimmed() == xml::VAL_FALSE;
    params = withGroupParam(params, keyActive, active);
    // Only the text is sent: the name is unchanged, so there is no updDinode.
    emit setStrdata(groupsDict, id, params);
}

void DictEditor::on_button_remove_clicked()
{
    if (!allowEdit)
        return;
    const QModelIndexList rows = ui->tableView_Dict->selectionModel()->selectedRows();
    if (rows.isEmpty())
        return;
    ui->tableView_Dict->scrollTo(rows.first());
    // A set of ids, so the question counts distinct nodes.
    QSet<int> ids;
    for (const QModelIndex& row : rows) {
        int id = -1;
        // One row whose id cannot be read stops the whole removal before any question is asked.
        if (!dictModel->getData(row, id))
            return;
        ids.insert(id);
    }
    const QString question = ids.size() == 1
        ? tr("Вы действительно хотите удалить выбранный элемент справочника?")
        : tr("Вы действительно хотите удалить выбранные (%1 шт.) элементы справочника?").arg(ids.size());
    QMessageBox box(QMessageBox::Question, tr("Внимание"), question, QMessageBox::Yes | QMessageBox::No, this);
    if (box.exec() == QMessageBox::Yes)
        emit delDinodes(iddict, ids);
}

void DictEditor::move(int step)
{
    if (!allowEdit)
        return;
    const QModelIndex index = currentRow();
    if (!index.isValid())
        return;
    // Moving the first row up or the last row down gives an invalid neighbour, and then no request
    // is sent.
    const QModelIndex neighbour = dictModel->index(index.row() + step, index.column());
    int id = -1;
    int neighbourId = -1;
    // Only a swap request is sent; the rows move when the Kernel announces the change.
    if (neighbour.isValid() && dictModel->getData(index, id) && dictModel->getData(neighbour, neighbourId))
        emit swapDinodes(iddict, id, neighbourId);
}

void DictEditor::on_button_moveup_clicked()
{
    move(-1);
}

void DictEditor::on_button_movedown_clicked()
{
    move(1);
}
