/*
 * Tracks the active connection. setActivePult applies a choice and signals only a real change, and
 * the insert and remove hooks rerun the choice, so a single remaining row becomes active and an
 * empty model has none.
 */
#include "shell/pultsmodel.h"

PultsModel::PultsModel(QObject* parent)
    : ItemListModel(parent, SortByKey, false)
{
}

void PultsModel::setActivePult(int id, bool onlyIfAuto)
{
    if (onlyIfAuto && !autoActive)
        return;
    int newId = id;
    bool newAuto = onlyIfAuto;
    if (id == -1) {
        newId = rowCount() == 1 ? firstId() : -1;
        newAuto = true;
    }
    autoActive = newAuto;
    if (newId != activeId) {
        activeId = newId;
        emit activeChanged(newId);
    }
}

void PultsModel::onInserted()
{
    setActivePult(rowCount() == 1 ? firstId() : -1, true);
}

void PultsModel::onRemoved()
{
    const int left = rowCount();
    if (left == 1)
        setActivePult(firstId(), containsId(activeId));
    else if (left == 0)
        setActivePult(-1, true);
}
