#pragma once

#include <QDialog>
#include <QString>

class QListWidget;

// The choice of the group key that the set-up window writes into a device:
// a list of the keys of the group-key dictionary in the order they are added,
// each entry with its key's name as text and the key's id under
// Qt::UserRole. No entry is current until the operator picks one. Created on
// the caller's stack, filled, run with exec(); getGk() is read after OK.
// Built in code, without a designed form. GUI thread only.
class ChooseGk : public QDialog
{
    Q_OBJECT

public:
    explicit ChooseGk(QWidget* parent);

    void addGk(int id, const QString& name);
    // False, leaving both as they were, while no entry is current; otherwise
    // the current entry's id and name.
    bool getGk(int& id, QString& name) const;

private:
    QListWidget* listWidget;
};
