/*
 * Copies window state between live widgets and the operator profile's property records, in both
 * directions. The set overloads read geometry, grid fonts, column widths and, for movable
 * sections, column order into a record, and the applyTo overloads push a record back onto the
 * widgets. Grids are reached only through GridColumns. The main-window and table-window records
 * are filled by chaining the widget-level and grid-level overloads. applyTo for a widget reports
 * whether its saved position had to be given up.
 */
#include "core/gui/profileview.h"

#include "core/gui/gridcolumns.h"
#include "core/gui/screens.h"

#include <QListView>
#include <QWidget>

namespace profileview {

void set(Profile::GridProperties& properties, const GridColumns* grid)
{
    // A grid not laid out since its model was set keeps the saved layout.
    if (!grid || !grid->isValid())
        return;
    properties.setFont(grid->gridFont());
    properties.setSizes(grid->sectionSizes());
    // Font and widths are always taken from a laid-out grid, the order only when the user could
    // have moved columns.
    if (grid->isSectionsMovable())
        properties.setIndexes(grid->sectionLogicalIndexes());
}

void applyTo(const Profile::GridProperties& properties, GridColumns* grid)
{
    if (!grid)
        return;
    if (properties.validFont)
        grid->setGridFont(properties.font);
    if (properties.validSizes)
        grid->setSectionSizes(properties.sizes);
    // A fixed grid keeps its own order even when the record holds one saved while it was movable.
    if (properties.validIndexes && grid->isSectionsMovable())
        grid->setSectionLogicalIndexes(properties.indexes);
}

void set(Profile::GridProperties& properties, const QListView* view)
{
    if (view)
        properties.setFont(view->font());
}

void applyTo(const Profile::GridProperties& properties, QListView* view)
{
    if (view && properties.validFont)
        view->setFont(properties.font);
}

void set(Profile::WidgetProperties& properties, const QWidget* widget)
{
    // The widget must not be null here; only the grid and list overloads check for null.
    properties.size = widget->size();
    properties.position = widget->pos();
}

bool applyTo(Profile::WidgetProperties& properties, QWidget* widget, int fallback)
{
    // A size with a negative side is not applied, and the widget keeps its current size.
    if (properties.size.width() >= 0 && properties.size.height() >= 0)
        widget->resize(properties.size);
    // A null (0,0) position counts as not stored: the widget is not moved and false is returned.
    if (properties.position.isNull())
        return false;
    // ensureScreen may set x or y to 0 first; the corrected point is kept in the record as well as
    // used for the move.
    if (velmor::utils::ensureScreen(properties.position, properties.size)) {
        widget->move(properties.position);
        return false;
    }
    // With a negative fallback the widget stays put and the unusable position stays in the record,
    // yet true is returned.
    if (fallback < 0)
        return true;
    // A fallback of 20 both moves the widget to (20,20) and stores (20,20) in the record.
    properties.position = QPoint(fallback, fallback);
    widget->move(properties.position);
    return true;
}

void set(Profile::MainWindowProperties& properties, const QWidget* window, const QList<int>& splitterSizes,
         const GridColumns* custdiapObjs, const GridColumns* evtape, const GridColumns* history,
         const GridColumns* alarmpot, const GridColumns* xolist, const GridColumns* operlog)
{
    set(static_cast<Profile::WidgetProperties&>(properties), window);
    set(properties.custdiapObjs, custdiapObjs);
    set(properties.evtape, evtape);
    set(properties.history, history);
    set(properties.alarmpot, alarmpot);
    set(properties.xolist, xolist);
    set(properties.operlog, operlog);
    properties.splitter.setFirstTwo(splitterSizes);
}

namespace {

// A table window's geometry and its one grid.
template <typename Properties>
void setForm(Properties& properties, const QWidget* form, const GridColumns* grid)
{
    set(static_cast<Profile::WidgetProperties&>(properties), form);
    set(properties.grid, grid);
}

} // namespace

void set(Profile::AlarmpotProperties& properties, const QWidget* form, const GridColumns* grid)
{
    setForm(properties, form, grid);
}

bool applyTo(Profile::AlarmpotProperties& properties, QWidget* form, GridColumns* grid, int fallback)
{
    // The result reflects only the form's position; the grid is applied either way.
    const bool moved = applyTo(static_cast<Profile::WidgetProperties&>(properties), form, fallback);
    applyTo(properties.grid, grid);
    return moved;
}

void set(Profile::OperlogProperties& properties, const QWidget* form, const GridColumns* grid)
{
    setForm(properties, form, grid);
}

void applyTo(Profile::OperlogProperties& properties, QWidget* form, GridColumns* grid)
{
    // The command-log window always falls back to (0,0), and whether its position was given up is
    // not reported.
    applyTo(static_cast<Profile::WidgetProperties&>(properties), form, 0);
    applyTo(properties.grid, grid);
}

} // namespace profileview
