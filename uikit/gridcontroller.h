#pragma once

#include <QList>
#include <QMap>
#include <QObject>
#include <QVector>

class QAbstractItemView;
class QHeaderView;

// Keeps the columns of a grid filling the width of its view exactly, and reads
// out and puts back the column widths and order for the operator's profile.
// The widths follow the view's width and the operator's drags, never the
// texts of the rows: a text wider than its column is cut by the delegate.
// A scroll bar that comes or goes inside the view narrows or widens the
// header without resizing the view itself; the header's own resize then
// refits the columns.
//
// A fitting pass runs whenever the header reports a resize: the controller
// itself emits the header's sectionResized with logical index -1 to ask for
// one (oldSize 0 or more: refit the present widths; oldSize -1: first pass
// after a new model, from the waiting widths or the size hints). While it
// resizes sections the header's signals are blocked, so it never runs on its
// own changes. GUI thread only.
class GridController : public QObject
{
    Q_OBJECT

public:
    GridController(QAbstractItemView* view, QHeaderView* header);

    void onModel();
    void onShow();
    void onResize();

    // True once the grid was fitted after its model was last set: only then
    // is its column state worth saving.
    bool isValid() const { return valid; }
    bool isSectionsMovable() const;
    QList<int> sectionLogicalIndexes() const;
    // Without a model the order waits for the next one.
    void setSectionLogicalIndexes(const QList<int>& order);
    QMap<int, int> sectionSizes() const;
    // Before the first fitting pass the widths wait for it.
    void setSectionSizes(const QMap<int, int>& widths);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

public slots:
    void onSectionResized(int logicalIndex, int oldSize, int newSize);
    void onSectionMoved(int logicalIndex, int oldVisualIndex, int newVisualIndex);

private:
    void applyOrder(const QList<int>& order);

    int cascadeIndex = 0;
    bool valid = false;
    QMap<int, int> pendingSizes;
    QList<int> pendingIndexes;
    QAbstractItemView* view;
    QHeaderView* header;
};

// Shares the difference between `width` and the sum of `sizes` (in visual
// order) out over the column `index` and those right of it; with index -1 over
// all columns, a difference too small to share going to one column at a time
// (`cascadeIndex` rotates). Returns the column that took the remainder, or -1
// when the widths cannot be fitted without going below `minimum`. `maximum`
// plays no part.
int cascadeSections(QVector<int>& sizes, int width, int index, int& cascadeIndex, int minimum, int maximum);

