// The device tree of the set-up window: the device, its modules and their
// objects, each item bound to the device its commands go to.
#include "devices/devsetup.h"

#include "devices/devsetupform.h"

#include "core/vocab/objmodel.h"
#include "director/director.h"

#include <QMenu>

#include <algorithm>

using velmor::tvra::Objrec;
namespace obj = velmor::tvra::obj;

namespace {

// Both roles lie above Qt::UserRole, clear of Qt's own roles. deviceRole holds the id of the
// device an item's commands go to; objectRole holds the item's own object id.
constexpr int deviceRole = Qt::UserRole + 1;
constexpr int objectRole = Qt::UserRole + 2;

} // namespace

// Adds objrec and, recursively, its children under parent, recording each id in idsTree, which
// showTermsg uses as its filter. Returns true only when every item in the subtree is bound to
// idobj.
bool DevSetup::makeTree(const Objrec* objrec, QTreeWidgetItem* parent, int iddevice)
{
    Director* director = Director::getInstance();
    const int id = objrec->id;
    idsTree.insert(id);

    // Names come from the Kernel: shown as written, never as markup.
    QString nameText = objrec->label.text().toHtmlEscaped();
    if (!obj::isActive(objrec->flags))
        nameText = QStringLiteral("<font color=\"gray\">%1</font>").arg(nameText);
    // The name is followed by the customer and zone number in gray brackets.
    auto* label = new QLabel(QStringLiteral("%1 <font color=\"gray\">[%2]</font>")
                                 .arg(nameText, director->getCustzonenum(idtvrkernel, objrec->idcust).toHtmlEscaped()));
    label->setTextFormat(Qt::RichText);

    auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(ui->treeWidget);
    item->setIcon(0, QIcon(director->getObjIcon(idtvrkernel, id, 32)));
    ui->treeWidget->setItemWidget(item, 0, label);

    SharedObjrecs children;
    // The predicate accepts every child. The next step drops null records and those with a
    // negative idcust.
    director->getObjsBy(idtvrkernel, id, children, [](int, int) { return true; }, false, false, false);
    children.erase(std::remove_if(children.begin(), children.end(),
                                  [](const SharedObjrec& child) { return !child || child->idcust < 0; }),
                   children.end());
    // Children are shown in ascending localaddr order.
    std::sort(children.begin(), children.end(), [](const SharedObjrec& a, const SharedObjrec& b) {
        return a->localaddr < b->localaddr;
    });

    item->setData(0, objectRole, id);
    // The root (iddevice -1) and every UktA module bind to themselves. Every other item inherits
    // its parent's device, so commands from a module's objects go to that module.
    const int device = (iddevice == -1 || obj::isModuleUktA(objrec->type, quint16(objrec->subtype))) ? id : iddevice;
    item->setData(0, deviceRole, device);

    bool ownDevice = device == idobj;
    for (const SharedObjrec& child : qAsConst(children))
        ownDevice = makeTree(child.data(), item, device) && ownDevice;

    // Only the root item is expanded and made current.
    if (!parent) {
        item->setExpanded(true);
        ui->treeWidget->setCurrentItem(item);
    }
    return ownDevice;
}

SharedObjrec DevSetup::currentTreeObj() const
{
    // With no current item, the invalid index yields 0 as the id.
    const int id = ui->treeWidget->currentIndex().data(deviceRole).toInt();
    return Director::getInstance()->getObj(idtvrkernel, id);
}

SharedObjrec DevSetup::currentRealObj() const
{
    const int id = ui->treeWidget->currentIndex().data(objectRole).toInt();
    return Director::getInstance()->getObj(idtvrkernel, id);
}

void DevSetup::selectTreeObj()
{
    refreshObjcmds();
}

// Builds a menu that deletes itself on close and shows it at the click. It holds the configuration
// entries, then the command list while the Commands tab may be used, then expand and collapse,
// then an entry to choose the clicked object's card.
void DevSetup::showContextMenu(const QPoint& pos)
{
    QTreeWidget* tree = ui->treeWidget;
    auto* menu = new QMenu(tree);
    menu->setObjectName(QStringLiteral("devSetupMenu"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    addConfigEntries(menu);
    // The command entries only while the Commands tab may be used.
    if (currentTreeObj() && tabCommandsEnabled && tabCommandsAllowed) {
        QComboBox* list = ui->comboBox_commandsList;
        for (int row = 0; row < list->count(); ++row)
            menu->addAction(list->itemText(row))->setProperty("cmdidx", row);
        if (list->count() > 0)
            menu->addSeparator();
    }
    // QMenu::triggered fires for every action in the menu, including expand, collapse and the card
    // entry.
    connect(menu, &QMenu::triggered, this, &DevSetup::executeAction);
    connect(menu->addAction(tr("Развернуть все")), &QAction::triggered, tree, &QTreeWidget::expandAll);
    connect(menu->addAction(tr("Свернуть все")), &QAction::triggered, tree, &QTreeWidget::collapseAll);
    if (const SharedObjrec real = currentRealObj()) {
        menu->addSeparator();
        QAction* choose = menu->addAction(tr("Выбрать карточку в главном окне"));
        choose->setEnabled(obj::isActive(real->flags));
        const int idcustReal = real->idcust;
        // The ids are copied now, so the action uses the object that was clicked, not whatever is
        // selected when it fires.
        const int idReal = real->id;
        const int connection = idtvrkernel;
        connect(choose, &QAction::triggered, this, [connection, idcustReal, idReal] {
            Director::getInstance()->setCurrent(connection, idcustReal, idReal);
        });
    }
    // popup does not block. The position arrives in viewport coordinates and is mapped to global
    // ones.
    menu->popup(tree->viewport()->mapToGlobal(pos));
}
