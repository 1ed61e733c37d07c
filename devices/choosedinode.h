#pragma once

#include "core/profile/profilemanager.h"
#include "core/records/objrec.h"

#include <QDialog>
#include <QItemSelection>
#include <QList>
#include <QModelIndex>
#include <QPair>
#include <QRect>
#include <QString>
#include <QStringList>

#include <memory>

class QStringListModel;

namespace Ui {
class ChooseDinode;
}

// The choice of one dictionary entry as the parameter of an alarm-handling
// command: a Kernel dictionary's nodes or a web service's labels (each of id
// 0). The dialog carries its window from one opening to the next within a run
// (rectWindow) and its list font through the operator's profile. Created on
// the caller's stack, filled, run with exec(); getDinode() is read after OK.
class ChooseDinode : public QDialog
{
    Q_OBJECT

public:
    // The frame position and the client size of the last chooser closed in
    // this run, the form the profile stores; invalid until one has closed.
    static QRect rectWindow;

    // The title reads "Указать \"<titleText>\"".
    ChooseDinode(QWidget* parent, const QString& titleText);
    ~ChooseDinode() override;

    // Appends an entry; the first one becomes current and selected.
    void addDinode(int id, const QString& text);
    void addLabels(const QStringList& labels);
    // Null nodes are left out.
    void addDinodes(const SharedDinodes& nodes);

    // The current entry's id and text; (-1, null text) without one. A
    // Ctrl-click may leave the list with no selected entry while the current
    // one stays: the current entry is what OK accepts, so it is the answer.
    QPair<int, QString> getDinode() const;
    QString getLabel() const;

public slots:
    // Closes with OK only while an entry is current.
    void accept() override;
    void onFontChanged(QWidget* widget);
    void assignProfile(SharedProfile p, bool init);

private slots:
    void dict_selectionChanged(const QItemSelection& selected, const QItemSelection& deselected);
    void on_listView_Dict_customContextMenuRequested(const QPoint& pos);
    void on_listView_Dict_doubleClicked(const QModelIndex& index);

private:
    std::unique_ptr<Ui::ChooseDinode> ui;
    QStringListModel* model;
    QList<int> ids;
};
