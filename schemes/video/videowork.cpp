/*
 * Builds the camera tree and forwards the operator's choices. updateTree clears the tree and, for
 * each connection the Director walks, adds a branch with its video servers, its groups and its
 * top-level IP cameras, each list ordered by object id. Camera items carry their object id and
 * connection id in roleIdobj and roleIdtvrkernel. The search walks the whole tree again on every
 * click, and the show action reads those two roles and asks the Director for the live view. Views
 * the Director announces arrive queued and go straight into the pool.
 */
#include "schemes/video/videowork.h"

#include "core/util/textcodec.h"
#include "core/vocab/objmodel.h"
#include "director/director.h"
#include "kernel/tvrkernel.h"
#include "ui_videowork.h"

#include <QAction>
#include <QDebug>
#include <QMenu>
#include <QTextCodec>
#include <QTreeWidgetItem>

#include <algorithm>
#include <functional>

using velmor::tvra::Objrec;

namespace {

// Type and subtype codes the branch matches: a server counts only with its subtype, a group only
// with its own, and a child under a group or at the top level only as an IP camera.
constexpr int videoTreeServerType = 177;
constexpr int videoTreeServerSubtype = 4; // a version-2 video server
constexpr int videoTreeGroupType = 183;
constexpr int videoTreeGroupSubtype = 1;
constexpr int videoTreeCameraType = 178;
constexpr int videoTreeIpSubtype = 102;

QString videoObjLabel(const Objrec* rec)
{
    // Labels are stored as raw bytes and decoded with the application's shared codec.
    return velmor::tvra::textCodec->toUnicode(rec->label.bytes, rec->label.size());
}

// The cache keeps no order of its own: the tree lists objects by id, so that
// a rebuild shows the same order again.
void sortVideoObjs(SharedObjrecs& objs)
{
    std::sort(objs.begin(), objs.end(), [](const SharedObjrec& a, const SharedObjrec& b) { return a->id < b->id; });
}

struct VideoTreeCamera
{
    int id = 0;
    QString label;
};

void addVideoTreeCamera(QTreeWidgetItem* parent, const VideoTreeCamera& camera, int idtvrkernel)
{
    // Camera items are the only tree items that carry the two roles.
    auto* item = new QTreeWidgetItem(parent, QStringList(camera.label));
    item->setData(0, VideoWork::roleIdobj, camera.id);
    item->setData(0, VideoWork::roleIdtvrkernel, idtvrkernel);
}

// The active direct children of an object that `accept` takes, by id.
QList<VideoTreeCamera> activeVideoChildren(const Objcache& objcache, int id, const std::function<bool(const Objrec*)>& accept)
{
    QList<VideoTreeCamera> cameras;
    // The callback returns false for each child; the collected list is sorted afterwards, so the
    // visiting order does not matter.
    objcache.foreachChildren(
        id,
        [&](Objrec* rec) {
            if (accept(rec))
                cameras.append({rec->id, videoObjLabel(rec)});
            return false;
        },
        true, false);
    std::sort(cameras.begin(), cameras.end(),
              [](const VideoTreeCamera& a, const VideoTreeCamera& b) { return a.id < b.id; });
    return cameras;
}

} // namespace

VideoWork::VideoWork(QWidget* parent)
    : QDialog(parent)
    , ui(new Ui_VideoWork)
    , pool(parent)
{
    ui->setupUi(this);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    ui->treeWidget->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(ui->treeWidget, &QTreeWidget::customContextMenuRequested, this, &VideoWork::showContextMenu);
    // The queued connection below copies the record through the meta-type system, which needs the
    // type registered under the name the slot signature uses.
    qRegisterMetaType<VideoDisplayWidget::VideoData>("VideoDisplayWidget::VideoData");
    connect(Director::getInstance(), &Director::showVideodata, this, &VideoWork::showVideodata, Qt::QueuedConnection);
}

VideoWork::~VideoWork()
{
    delete ui;
}

VideoDisplayPool* VideoWork::getVideoPool()
{
    return &pool;
}

void VideoWork::showVideodata(VideoDisplayWidget::VideoData videodata)
{
    pool.addCamera(videodata);
}

void VideoWork::updateTree()
{
    qDebug() << static_cast<const void*>(this) << "updateTree";
    // Clearing first means that a rebuild replaces the tree instead of adding a second set of
    // branches.
    ui->treeWidget->clear();
    Director::getInstance()->foreachTvrkernel([this](const Tvrkernel* tvrkernel) { addKernelBranch(tvrkernel); });
    ui->treeWidget->expandAll();
}

void VideoWork::addKernelBranch(const Tvrkernel* tvrkernel)
{
    const int idtvrkernel = tvrkernel->idtvrkernel;
    const Objcache& objcache = tvrkernel->objcache;
    auto* top = new QTreeWidgetItem(ui->treeWidget, QStringList(tvrkernel->name));

    // Video servers, with every active direct child.
    SharedObjrecs servers = objcache.getObjs(videoTreeServerType);
    sortVideoObjs(servers);
    for (const SharedObjrec& server : qAsConst(servers)) {
        if (server->subtype != videoTreeServerSubtype)
            continue;
        auto* item = new QTreeWidgetItem(top, QStringList(videoObjLabel(server.data())));
        // Every active child of a matching server is taken, whatever its type.
        const auto children = activeVideoChildren(objcache, server->id, [](const Objrec*) { return true; });
        for (const VideoTreeCamera& child : children)
            addVideoTreeCamera(item, child, idtvrkernel);
    }

    // Groups, with their active IP cameras.
    SharedObjrecs groups = objcache.getObjs(videoTreeGroupType);
    sortVideoObjs(groups);
    for (const SharedObjrec& group : qAsConst(groups)) {
        if (group->subtype != videoTreeGroupSubtype)
            continue;
        auto* item = new QTreeWidgetItem(top, QStringList(videoObjLabel(group.data())));
        const auto children = activeVideoChildren(objcache, group->id, [](const Objrec* rec) {
            return rec->type == videoTreeCameraType && rec->subtype == videoTreeIpSubtype;
        });
        for (const VideoTreeCamera& child : children)
            addVideoTreeCamera(item, child, idtvrkernel);
    }

    // Active IP cameras at the top level.
    SharedObjrecs cameras = objcache.getObjs([](Objrec* rec) {
        // Only cameras with no parent (parent 0 or less) go to the top level.
        return rec->type == videoTreeCameraType && rec->subtype == videoTreeIpSubtype && rec->parent <= 0
            && velmor::tvra::obj::isActive(rec->flags);
    });
    sortVideoObjs(cameras);
    for (const SharedObjrec& camera : qAsConst(cameras))
        addVideoTreeCamera(top, {camera->id, videoObjLabel(camera.data())}, idtvrkernel);
}

// The match is case-sensitive and takes the text as typed. An empty search text is contained in
// every label, so it finds every item.
void VideoWork::treefind(QTreeWidgetItem* item, QList<QTreeWidgetItem*>& found)
{
    const QString text = ui->lineEdit->text();
    for (int i = 0; i < item->childCount(); ++i) {
        QTreeWidgetItem* child = item->child(i);
        if (child->text(0).contains(text, Qt::CaseSensitive))
            found.append(child);
        treefind(child, found);
    }
}

void VideoWork::setTreeCurrectItem(QList<QTreeWidgetItem*> found, int index)
{
    // An index past the end is ignored too, so callers need not check the list size.
    if (found.isEmpty() || index < 0 || index >= found.size())
        return;
    ui->treeWidget->setCurrentItem(found.at(index));
}

void VideoWork::on_push_find_clicked()
{
    QList<QTreeWidgetItem*> found;
    treefind(ui->treeWidget->invisibleRootItem(), found);
    setTreeCurrectItem(found, 0);
    // The next click continues from the second match.
    findPosition = 1;
}

// Each click searches afresh and moves one match on, wrapping to the first. With three matches,
// the current item goes to the first, second and third match, then to the first again.
void VideoWork::on_push_next_clicked()
{
    QList<QTreeWidgetItem*> found;
    treefind(ui->treeWidget->invisibleRootItem(), found);
    if (findPosition < found.size()) {
        setTreeCurrectItem(found, findPosition);
        ++findPosition;
    } else {
        findPosition = 0;
        setTreeCurrectItem(found, 0);
        findPosition = 1;
    }
}

void VideoWork::on_label_ExpandTree_clicked()
{
    ui->treeWidget->expandAll();
}

void VideoWork::on_label_ShowCamera_clicked()
{
    const QModelIndex current = ui->treeWidget->currentIndex();
    // An item that is not a camera holds no role data, so both ids read as 0.
    const int idtvrkernel = current.data(roleIdtvrkernel).toInt();
    const int idobj = current.data(roleIdobj).toInt();
    qDebug() << static_cast<const void*>(this) << "showVideocam" << idtvrkernel << idobj;
    // An invalid period asks for the live view.
    Director::getInstance()->showVideocam(idtvrkernel, idobj, QDateTimePeriod());
}

void VideoWork::showContextMenu(QPoint pos)
{
    // exec blocks until the menu closes; the action runs the same slot as the show label.
    QMenu menu;
    QAction* show = menu.addAction(tr("Показать камеру"));
    connect(show, &QAction::triggered, this, &VideoWork::on_label_ShowCamera_clicked);
    // The requested position is in the viewport's coordinates, so it is mapped from the viewport,
    // not from the tree widget.
    menu.exec(ui->treeWidget->viewport()->mapToGlobal(pos));
}
