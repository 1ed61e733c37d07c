#pragma once

#include "uikit/models/itemlistmodel.h"

// The Kernel connections that are online, one of them marked active. In
// automatic mode (the start) a single connection is active by itself and with
// two or more none is; once the main window names the active connection the
// mode is manual and insertions leave the choice alone. Rows are (connection
// id, display name, key -1), kept by the main window. GUI thread only.
class PultsModel : public ItemListModel
{
    Q_OBJECT

public:
    explicit PultsModel(QObject* parent);

    // id -1 asks for the automatic choice; with onlyIfAuto nothing happens
    // in manual mode, and a given id keeps the mode automatic.
    void setActivePult(int id, bool onlyIfAuto);

    int activePult() const { return activeId; }
    bool isAutoActive() const { return autoActive; }

signals:
    void activeChanged(int activeid);

protected:
    void onInserted() override;
    void onRemoved() override;

private:
    bool autoActive = true;
    int activeId = -1;
};
