#pragma once

#include <QList>
#include <QMap>
#include <QObject>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QTimer>
#include <QVector>

class QAbstractItemModel;
class QAbstractItemView;
class QHeaderView;

// Keeps the columns of a grid filling the width of its view exactly, and reads
// out and puts back the column widths and order for the operator's profile.
// No column is made narrower than it takes to show its title and the texts of
// the rows in view whole (see leastSectionWidth): when the view is too narrow
// for that, the columns keep those widths and the view scrolls sideways.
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

public slots:
    void onSectionResized(int logicalIndex, int oldSize, int newSize);
    void onSectionMoved(int logicalIndex, int oldVisualIndex, int newVisualIndex);

private:
    void applyOrder(const QList<int>& order);
    void onRefitSoon();

    // Rows that arrive or change refit the columns once the events in hand
    // are handled: every row in view is measured and the columns refitted
    // when refitWhole is set; otherwise the rows that arrived (or, when more
    // than arrivedMost came, every row then in view) are measured, and the
    // columns refitted only when one of those does not fit.
    QTimer refitSoon;
    bool refitWhole = false;
    QList<QPersistentModelIndex> arrived;
    bool arrivedMany = false;
    static constexpr int arrivedMost = 64;
    QPointer<QAbstractItemModel> watched;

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

// The width below which a column's title or the text of a row in view would
// be cut; a row's text counts up to twice the column's designed width (its
// size hint, or without one half the header's width), so that a long text
// does not widen its column without bound.
int leastSectionWidth(const QAbstractItemView* view, const QHeaderView* header, int logical);

// Whether every visible column is at least as wide as each of `rows` needs,
// counted as leastSectionWidth counts a row in view (plus a pixel for a
// table's grid line). Rows no longer in the model are passed over.
bool rowsFitColumns(const QAbstractItemView* view, const QHeaderView* header, const QList<QPersistentModelIndex>& rows);

// Widens every section of the view's column header that is narrower than its
// least width (see leastSectionWidth) to that width.
void widenToLeastWidths(const QAbstractItemView* view, QHeaderView* header);

// Widens every width below its `least` to it, taking what that costs from the
// widths above their own least, in proportion to what each has to spare; the
// sum grows beyond what it was only when the least widths together exceed it.
void keepLeastWidths(QVector<int>& sizes, const QVector<int>& least);
