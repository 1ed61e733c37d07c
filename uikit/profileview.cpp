// The members of the operator profile that copy state from the widget kit's
// grids and windows and put it back. They live in the widget kit because they
// use its classes and its screen check; the core library declares them and
// never calls them itself.
#include "core/profile/profile.h"

#include "uikit/qtablegrid.h"
#include "uikit/qtreegrid.h"
#include "uikit/tableform.h"
#include "uikit/widgethelpers.h"

namespace {

template <typename Grid>
void copyGrid(Profile::GridProperties& properties, const Grid* grid)
{
    // A grid not laid out since its model was set keeps the saved layout.
    if (!grid || !grid->isValid())
        return;
    properties.setFont(grid->font());
    properties.setSizes(grid->sectionSizes());
    if (grid->isSectionsMovable())
        properties.setIndexes(grid->sectionLogicalIndexes());
}

template <typename Grid>
void applyGrid(const Profile::GridProperties& properties, Grid* grid)
{
    if (!grid)
        return;
    if (properties.validFont)
        grid->setFont(properties.font);
    if (properties.validSizes)
        grid->setSectionSizes(properties.sizes);
    if (properties.validIndexes && grid->isSectionsMovable())
        grid->setSectionLogicalIndexes(properties.indexes);
}

} // namespace

void Profile::GridProperties::set(const QTableGrid* grid)
{
    copyGrid(*this, grid);
}

void Profile::GridProperties::set(const QTreeGrid* grid)
{
    copyGrid(*this, grid);
}

void Profile::GridProperties::applyTo(QTableGrid* grid) const
{
    applyGrid(*this, grid);
}

void Profile::GridProperties::applyTo(QTreeGrid* grid) const
{
    applyGrid(*this, grid);
}

bool Profile::WidgetProperties::applyTo(QWidget* widget, int fallback)
{
    if (size.width() >= 0 && size.height() >= 0)
        widget->resize(size);
    if (position.isNull())
        return false;
    if (velmor::utils::ensureScreen(position, size)) {
        widget->move(position);
        return false;
    }
    if (fallback < 0)
        return true;
    position = QPoint(fallback, fallback);
    widget->move(position);
    return true;
}

void Profile::MainWindowProperties::set(QWidget* window, const QList<int>& splitterSizes, QTreeGrid* custdiapObjs,
                                        QTableGrid* evtape, QTableGrid* history, QTableGrid* alarmpot,
                                        QTableGrid* xolist, QTableGrid* operlog)
{
    WidgetProperties::set(window);
    this->custdiapObjs.set(custdiapObjs);
    this->evtape.set(evtape);
    this->history.set(history);
    this->alarmpot.set(alarmpot);
    this->xolist.set(xolist);
    this->operlog.set(operlog);
    splitter.setFirstTwo(splitterSizes);
}

void Profile::AlarmpotProperties::set(TableForm* form)
{
    WidgetProperties::set(form);
    grid.set(form->grid());
}

bool Profile::AlarmpotProperties::applyTo(TableForm* form, int fallback)
{
    const bool moved = WidgetProperties::applyTo(form, fallback);
    grid.applyTo(form->grid());
    return moved;
}

void Profile::OperlogProperties::set(TableForm* form)
{
    WidgetProperties::set(form);
    grid.set(form->grid());
}

void Profile::OperlogProperties::applyTo(TableForm* form)
{
    WidgetProperties::applyTo(form, 0);
    grid.applyTo(form->grid());
}
