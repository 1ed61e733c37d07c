/*
 * Runs a chooser of dictionary entries. The list shows texts in a string model, ids holds their
 * ids row for row, and the current entry is the answer. At the first opening in a run the window's
 * geometry comes from the profile; after that it comes from rectWindow, which the destructor
 * refreshes. The list's font follows the profile through assignProfile and is written back by
 * onFontChanged, and selection changes reach the edit line queued.
 */
#include "devices/choosedinode.h"

#include "ui_choosedinode.h"

#include "core/gui/profileview.h"
#include "uikit/dialogs/dialogplacement.h"
#include "uikit/fontmanager.h"

#include <QMenu>
#include <QStringListModel>

QRect ChooseDinode::rectWindow;

ChooseDinode::ChooseDinode(QWidget* parent, const QString& titleText)
    : QDialog(parent, velmor::utils::dialogWindowFlags)
    , ui(std::make_unique<Ui::ChooseDinode>())
    , model(new QStringListModel(this))
{
    // QItemSelection must be registered for the queued selectionChanged connection below.
    qRegisterMetaType<QItemSelection>();
    ui->setupUi(this);
    if (!rectWindow.isValid()) {
        if (const SharedProfile profile = ProfileManager::getInstance()->current()) {
            profile->beginRead();
            // The saved geometry is applied only while no chooser has closed yet in this run;
            // assignProfile then applies the list's font.
            profileview::applyTo(profile->widgets.chooseDinode, this, -1);
            profile->endRead();
            assignProfile(profile, true);
        }
    } else {
        // The rectangle holds the frame's position and the client's size:
        // setGeometry would take the position as the client's and move the
        // window by the frame at every opening.
        resize(rectWindow.size());
        move(rectWindow.topLeft());
    }
    connect(ProfileManager::getInstance(), &ProfileManager::assigned, this, &ChooseDinode::assignProfile,
            Qt::QueuedConnection);
    setWindowTitle(tr("Указать \"%1\"").arg(titleText));
    ui->listView_Dict->setModel(model);
    connect(ui->listView_Dict->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &ChooseDinode::dict_selectionChanged, Qt::QueuedConnection);
}

ChooseDinode::~ChooseDinode()
{
    // Stores the frame position with the client size, the pair the constructor restores with
    // resize and move.
    rectWindow = QRect(pos(), size());
}

void ChooseDinode::addDinode(int id, const QString& text)
{
    // Row and ids stay in step: the id is appended only after the row exists, so a failed insert
    // adds neither.
    const int row = model->rowCount();
    if (!model->insertRows(row, 1))
        return;
    model->setData(model->index(row), text, Qt::EditRole);
    ids.append(id);
    // The first entry becomes current, so OK works without a click.
    if (row == 0)
        ui->listView_Dict->setCurrentIndex(model->index(0));
}

void ChooseDinode::addLabels(const QStringList& labels)
{
    for (const QString& label : labels)
        addDinode(0, label);
}

void ChooseDinode::addDinodes(const SharedDinodes& nodes)
{
    for (const SharedDinode& node : nodes) {
        if (node)
            addDinode(node->id, node->label);
    }
}

QPair<int, QString> ChooseDinode::getDinode() const
{
    const QModelIndex index = ui->listView_Dict->currentIndex();
    if (!index.isValid() || index.row() >= ids.size())
        return {-1, QString()};
    return {ids.at(index.row()), model->data(index, Qt::DisplayRole).toString()};
}

QString ChooseDinode::getLabel() const
{
    return ui->edit_CurrentValue->text();
}

void ChooseDinode::accept()
{
    if (ui->listView_Dict->currentIndex().isValid())
        QDialog::accept();
}

void ChooseDinode::dict_selectionChanged(const QItemSelection& selected, const QItemSelection&)
{
    if (selected.isEmpty())
        return;
    // Only the first selection range is read. Each of its indexes writes the edit line in turn, so
    // the last one's text remains.
    for (const QModelIndex& index : selected.first().indexes())
        ui->edit_CurrentValue->setText(model->data(index, Qt::DisplayRole).toString());
}

void ChooseDinode::on_listView_Dict_customContextMenuRequested(const QPoint& pos)
{
    // The menu deletes itself when closed, so popup need not be waited on.
    auto* menu = new QMenu(ui->listView_Dict);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    FontManager::getInstance()->addAction(menu, ui->listView_Dict, this, true);
    menu->popup(ui->listView_Dict->viewport()->mapToGlobal(pos));
}

void ChooseDinode::on_listView_Dict_doubleClicked(const QModelIndex& index)
{
    if (index.isValid())
        accept();
}

void ChooseDinode::onFontChanged(QWidget* widget)
{
    if (widget != ui->listView_Dict)
        return;
    const SharedProfile profile = ProfileManager::getInstance()->current();
    if (!profile)
        return;
    // Errors from the profile view are swallowed so that endWrite always follows beginWrite.
    profile->beginWrite(false);
    try {
        profileview::set(profile->widgets.chooseDinode.grid, ui->listView_Dict);
    } catch (...) {
        // The font is applied to the list already; only the profile misses it.
    }
    profile->endWrite(Profile::None);
}

void ChooseDinode::assignProfile(SharedProfile p, bool)
{
    if (!p)
        return;
    // As in onFontChanged, the catch keeps endRead paired with beginRead.
    p->beginRead();
    try {
        profileview::applyTo(p->widgets.chooseDinode.grid, ui->listView_Dict);
    } catch (...) {
        // A font that cannot be applied leaves the list's own.
    }
    p->endRead();
}
