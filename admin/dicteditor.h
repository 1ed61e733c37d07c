#pragma once

#include "uikit/models/dinodesmodel.h"

#include <QDialog>
#include <QItemSelection>
#include <QModelIndex>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QVector>

#include <memory>

class DictModel;
class Tvrkernel;

namespace Ui {
class DictEditor;
}

// The modal editor of one dictionary of one Kernel: adds, renames, removes and
// reorders its nodes and, for the rapid-response groups (280), edits a
// group's parameters and switches it active or inactive. It never changes its
// list itself: every action is a request to the Kernel, and the list follows
// the Kernel's announcements. The panel of actions follows the operator's
// right to edit that dictionary, also when the Kernel changes the rights
// while the editor is open (actChanged).
//
// Bound to its connection through Director::useTvrkernel. The groups' active
// check is drawn by ActiveCheckDelegate; a rapid-response group's parameters
// open in a ParamEditor, written escaped and read back with xml::unescape.
// Its pictures are images/admin/ (drawn by images/tools/adminicons.cpp).
class DictEditor : public QDialog
{
    Q_OBJECT

public:
    // Opens the editor modally and returns when it is closed.
    static void show(QWidget* parent, int idtvrkernel, int iddict);
    // Asks for one new node's name and sends it, without the editor; refused
    // with a message without the right to edit the dictionary.
    static void showAddition(QWidget* parent, int idtvrkernel, int iddict);

    DictEditor(QWidget* parent, int idtvrkernel, int iddict);
    ~DictEditor() override;

signals:
    void addDinode(int iddict, QString& value);
    void updDinode(int iddict, int iddn, QString& value);
    void delDinodes(int iddict, QSet<int>& idsdn);
    void swapDinodes(int iddict, int iddn1, int iddn2);
    void setStrdata(int iddict, int iddn, QString& value);

public slots:
    void on_button_add_clicked();
    void on_button_edit_clicked();
    void on_button_remove_clicked();
    void on_button_moveup_clicked();
    void on_button_movedown_clicked();
    void on_tableView_Dict_doubleClicked(QModelIndex index);
    void onUpdateCache(int newcount);
    void dict_selectionChanged(QItemSelection selected, QItemSelection deselected);
    void dict_dataChanged(QModelIndex topLeft, QModelIndex bottomRight, QVector<int> roles);
    void actUpdate();

private:
    // Connects the requests, the fill and the rights of the connection.
    void bind(const Tvrkernel* tvrkernel);
    // Binds the connection now under the id when it is another than the one
    // bound, and fills the list from it again.
    void rebind();
    void apply(const Tvrkernel* tvrkernel);
    bool exists(const QString& name) const;
    void updControlState();
    // The first selected row, scrolled into view; invalid without one.
    QModelIndex currentRow();
    // A group's id, name and parameter text; a group without a text gets
    // the default document.
    bool groupData(const QModelIndex& index, int& id, QString& name, QString& xml) const;
    // A name no node has, asked until given or cancelled (a null text).
    QString askName(const QString& title, const QString& text);
    void editName(const QModelIndex& index);
    void editGroup(const QModelIndex& index);
    void move(int step);

    const int idtvrkernel;
    const int iddict;
    DinodesModel dinodes;
    DictModel* dictModel = nullptr;
    bool allowEdit = false;
    // The connection bound: compared with a signal's sender, and replaced
    // when the Director's rebuild has put a new connection under the id.
    QPointer<Tvrkernel> bound;
    std::unique_ptr<Ui::DictEditor> ui;
};
