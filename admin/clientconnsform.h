#pragma once

#include "admin/tvrkernelbinding.h"
#include "kernel/records/clientconn.h"

#include <QDialog>
#include <QList>
#include <QString>

class ClientconnsFormTable;
class QAction;
class QSortFilterProxyModel;
class Tvrkernel;

namespace Ui {
class ClientconnsForm;
}

// The applications connected to one Kernel, asked for when the window opens
// and again on "Обновить" from the table's context menu; every answer
// replaces the whole table and stamps the title with the time. The window is
// bound to the connection object, not only to its id: when a rebuild of the
// connections puts a new object under the id, it binds to that one
// (TvrkernelBinding), again before each refresh. Not modal; its table is
// ClientconnsFormTable behind a sort proxy.
class ClientconnsForm : public QDialog
{
    Q_OBJECT

public:
    ClientconnsForm(QWidget* parent, int idtvrkernel);
    ~ClientconnsForm() override;

signals:
    // The request for the list.
    void getData();

public slots:
    // Takes an answer.
    void sendGetTable(QList<QSharedPointer<Clientconn>> list);

private:
    // "Обновить": asks the bound connection at once.
    void refresh();
    // Binds to the object the Director holds under the id, unless already
    // bound to it; an unknown id binds nothing.
    void bind();

    Ui::ClientconnsForm* ui;
    QAction* refreshAction;
    ClientconnsFormTable* tableModel;
    QSortFilterProxyModel* proxyModel;
    int idtvrkernel;
    QString tvrkernelName;
    TvrkernelBinding binding;
};
