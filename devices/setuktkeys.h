#pragma once

#include "uktkeysmodel.h"

#include <QDialog>
#include <QMetaObject>
#include <QPointer>

class QLabel;
class QPushButton;
class QTableGrid;
class Tvrkernel;

// The key table that the Kernel builds for a UKT device from the system's
// configuration, shown before it is written into the device. On opening the
// dialog asks its connection for the device's table and takes the first one
// that comes for this device from that connection; sendKeys() hands it back to
// be written. Key codes are shown, never logged. Created by the caller, run
// with exec(); built in code. The request and the connection's answer signal
// are bound through Director::useTvrkernel, and the rows are shown by
// UktKeysModel (uktkeysmodel.h). GUI thread only.
class SetUktKeys : public QDialog
{
    Q_OBJECT

public:
    SetUktKeys(QWidget* parent, int idtvrkernel, int idobj);

    // The table's count; -1 until a table has come.
    int countKeys() const;
    // False, sending nothing, until a table has come.
    bool sendKeys();

signals:
    void getKeys(int idobj);
    void send(int idobj, SharedUktKeys keys);

public slots:
    void setKeys(int idobj, SharedUktKeys keys);

private:
    UktKeysModel model;
    int idtvrkernel;
    int idobj;
    SharedUktKeys keys;
    QPointer<Tvrkernel> bound;
    QMetaObject::Connection arrival;
    QTableGrid* tableView_Keys;
    QLabel* label_KeysCount;
    QLabel* label_Checksum;
    QPushButton* button_Execute;
};
