#pragma once

#include "core/gui/gridcolumns.h"
#include "uikit/gridcontroller.h"

#include <QHeaderView>
#include <QList>
#include <QMap>
#include <QTableView>
#include <QTreeView>

// What the table and the tree grid share: a view of the given kind with a
// GridController on its column header, whose columns always fill the view's
// width and whose column widths and order can be read out and put back (the
// operator's profile keeps them through GridColumns), even before it has a
// model or has been laid out. QTableGrid and QTreeGrid add their own
// meta-objects on top.
template <typename View>
class GridView : public View, public GridColumns
{
public:
    explicit GridView(QWidget* parent)
        : View(parent)
        , controller(new GridController(this, columnHeader(this)))
    {
    }

    bool isValid() const override { return controller->isValid(); }
    QFont gridFont() const override { return View::font(); }
    void setGridFont(const QFont& font) override { View::setFont(font); }
    bool isSectionsMovable() const override { return controller->isSectionsMovable(); }
    QList<int> sectionLogicalIndexes() const override { return controller->sectionLogicalIndexes(); }
    void setSectionLogicalIndexes(const QList<int>& order) override { controller->setSectionLogicalIndexes(order); }
    QMap<int, int> sectionSizes() const override { return controller->sectionSizes(); }
    void setSectionSizes(const QMap<int, int>& widths) override { controller->setSectionSizes(widths); }

    void setModel(QAbstractItemModel* model) override
    {
        View::setModel(model);
        controller->onModel();
    }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        View::resizeEvent(event);
        controller->onResize();
    }

    void showEvent(QShowEvent* event) override
    {
        View::showEvent(event);
        controller->onShow();
    }

private:
    static QHeaderView* columnHeader(QTableView* view) { return view->horizontalHeader(); }
    static QHeaderView* columnHeader(QTreeView* view) { return view->header(); }

    GridController* controller;
};
