/*
 * Keeps a view scrolled to its current index. The view is found as the parent of the selection
 * model that sent the signal.
 */
#include "uikit/viewsignalhandler.h"

#include <QAbstractItemView>

namespace velmor::tvra::mvc {

void ViewSignalHandler::onSelectionCurrentChanged(const QModelIndex& current, const QModelIndex& /*previous*/)
{
    // sender() is null when the slot is called directly rather than through a signal, and an
    // invalid index has no row to show.
    if (!current.isValid() || !sender())
        return;
    if (auto* view = qobject_cast<QAbstractItemView*>(sender()->parent()))
        view->scrollTo(current, QAbstractItemView::EnsureVisible);
}

} // namespace velmor::tvra::mvc
