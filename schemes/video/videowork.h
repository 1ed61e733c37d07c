#pragma once

#include "schemes/video/videodisplaypool.h"

#include <QDialog>
#include <QList>
#include <QPoint>

class QTreeWidgetItem;
class Tvrkernel;
class Ui_VideoWork;

// The window "Работа с видео": the cameras of every ready Kernel connection as
// a tree (video servers with their cameras, groups with their IP cameras, IP
// cameras at the top level), a search over the tree, and "Показать камеру",
// which asks the Director for a camera's live view. Owns the one camera tile
// pool, where every view the Director announces opens, whoever asked for it.
// GUI thread only.
//
// The tree is built inside Director::foreachTvrkernel, ordered by object id;
// "Показать камеру" goes through Director::showVideocam. The pool is built
// with the same parent, and the Director's showVideodata arrives queued.
class VideoWork : public QDialog
{
    Q_OBJECT

public:
    // Item data of a camera item: its object id and its Kernel connection id.
    static constexpr int roleIdobj = Qt::UserRole + 1;
    static constexpr int roleIdtvrkernel = Qt::UserRole + 2;

    explicit VideoWork(QWidget* parent = nullptr);
    ~VideoWork() override;

    // Rebuilds the tree from the object caches of the ready connections.
    void updateTree();
    VideoDisplayPool* getVideoPool();

    // Collects, depth first and parents before their children, the items
    // below `item` whose text holds the search text.
    void treefind(QTreeWidgetItem* item, QList<QTreeWidgetItem*>& found);
    // Makes the item at that index current; nothing for an empty list.
    void setTreeCurrectItem(QList<QTreeWidgetItem*> found, int index);

    Ui_VideoWork* ui = nullptr;

public slots:
    void showVideodata(VideoDisplayWidget::VideoData videodata);
    void on_label_ShowCamera_clicked();
    void on_label_ExpandTree_clicked();
    void on_push_find_clicked();
    void on_push_next_clicked();
    void showContextMenu(QPoint pos);

private:
    void addKernelBranch(const Tvrkernel* tvrkernel);

    VideoDisplayPool pool;
    int findPosition = 0;
};
