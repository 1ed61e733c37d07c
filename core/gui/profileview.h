#pragma once

#include "core/profile/profile.h"

#include <QList>

class GridColumns;
class QListView;
class QWidget;

// The operator profile's window state taken from live widgets and put back:
// window size and position, grid fonts, column widths and order. The profile
// itself stays free of widgets; these functions are the only road between it
// and the windows. GUI thread only; callers hold the profile's write lock
// while they store into it.
namespace profileview {

// A grid not laid out since its model was set leaves the record as it is.
void set(Profile::GridProperties& properties, const GridColumns* grid);
// Only what is marked valid is applied; a fixed column order is kept.
void applyTo(const Profile::GridProperties& properties, GridColumns* grid);
// Only the font of a list view.
void set(Profile::GridProperties& properties, const QListView* view);
void applyTo(const Profile::GridProperties& properties, QListView* view);

void set(Profile::WidgetProperties& properties, const QWidget* widget);
// Resizes the widget and moves it to the stored position, brought onto a
// screen when needed. When no screen can take the position, a fallback of 0
// or more becomes the stored and the widget's position. True when the
// position had to be given up.
bool applyTo(Profile::WidgetProperties& properties, QWidget* widget, int fallback);

void set(Profile::MainWindowProperties& properties, const QWidget* window, const QList<int>& splitterSizes,
         const GridColumns* custdiapObjs, const GridColumns* evtape, const GridColumns* history,
         const GridColumns* alarmpot, const GridColumns* xolist, const GridColumns* operlog);

// A table window (an alarm pot's or the command log's) and its grid.
void set(Profile::AlarmpotProperties& properties, const QWidget* form, const GridColumns* grid);
bool applyTo(Profile::AlarmpotProperties& properties, QWidget* form, GridColumns* grid, int fallback);
void set(Profile::OperlogProperties& properties, const QWidget* form, const GridColumns* grid);
void applyTo(Profile::OperlogProperties& properties, QWidget* form, GridColumns* grid);

} // namespace profileview
