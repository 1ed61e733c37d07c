#pragma once

#include "devices/listchannelstablemodel.h"

#include "core/records/objrec.h"
#include "kernel/records/reservecomdevlist.h"

#include <QDialog>
#include <QHash>
#include <QList>
#include <QMetaObject>
#include <QModelIndex>
#include <QPair>
#include <QPointer>
#include <QString>

class QLabel;
class QMovie;
class Tvrkernel;
class Ui_ListChannels;

// The communication channels of one device as its Kernel knows them: the
// table of channels with the one in use marked, the device's last activity,
// its current channel with the priority list and the links of its VSN part.
// From it the operator refreshes the list (1136), makes another channel the
// current one or sends a channel action (both 1137, each followed by a
// refresh).
//
// One window per (Kernel connection id, object id), held in `_pool`, which
// does not own it: a window deletes itself when closed and leaves the pool
// then. The window talks only to its own connection, bound through the
// Director (Director::useTvrkernel, again when reinit replaced the connection
// object); answers of other connection objects or for other objects are
// ignored. The table is ListChannelsTableModel (listchannelstablemodel.h),
// its icon cells painted by CenterIconDelegate (centericondelegate.h); the
// pictures are drawn by images/tools/channelicons.cpp.
// Making a channel current and the channel actions need the operator's right
// "action_Current_ListChannels" on the connection when the device has a
// `luid` above 0, the same gate that lets the main window open the list; it
// is checked each time, so a right withdrawn meanwhile is honoured. GUI thread
// only.
class ListChannels : public QDialog
{
    Q_OBJECT

public:
    using Key = QPair<int, int>;
    static QHash<Key, ListChannels*> _pool;

    // Opens the window of the pair, or brings the open one forward without
    // asking anything. Nothing for a null record or a negative id.
    static void show(QWidget* parent, int idtvrkernel, const velmor::tvra::Objrec* objrec);
    // Closes every window of the connection.
    static void shut(int idtvrkernel);

    ~ListChannels() override;

    void init(int idtvrkernel, const velmor::tvra::Objrec* objrec);
    Key key() const { return poolKey; }
    int getIdTvrKernel() const { return idtvrkernel; }
    void sendValidServerList(bool block);
    void setLoading(bool on);
    void blockingUI(bool block);
    void setRDLState(int rdl);
    void updateWindowTitle();

    ListChannelsTableModel* model() const { return tableModel; }
    // The text of the current channel with its priority list.
    static QString channelText(const velmor::tvra::ReserveComDevList& list);
    // The text of the links of the device's VSN part.
    static QString vsnText(int rdl);

    static constexpr const char* rightName = "action_Current_ListChannels";

signals:
    void executeSendValidServerList(int idObject);
    void executeSetSelectedComDev(int idObject, int comDevId, int cmdIndex = -1, int cmdParam = -1);

public slots:
    void onServerListUpdate(const velmor::tvra::ReserveComDevList& reserveComDev);
    void onCurrentChanged(const QModelIndex& current, const QModelIndex& previous);
    void showContextMenu(const QPoint& pos);

private slots:
    void on_toolButton_clicked();
    void on_btnUpdate_clicked();
    void on_btnSetChannel_clicked();
    void on_tableView_doubleClicked(const QModelIndex& index);
    void on_btnExecute_clicked();

private:
    explicit ListChannels(QWidget* parent);

    // Connects the window to the connection the Director holds under its id,
    // again when that connection object was replaced.
    void bind();
    // The row of the selection's current index inside the list; -1 if none.
    int selectedRow() const;
    void askSetChannel(int row);
    // The right gate of changes; shows the refusal when it closes.
    bool permitted();

    Ui_ListChannels* ui;
    int idtvrkernel = -1;
    int idObject = -1;
    int luid = 0;
    Key poolKey {-1, -1};
    QString titleBase;
    velmor::tvra::ReserveComDevList reserveComDev;
    ListChannelsTableModel* tableModel = nullptr;
    QMovie* movie = nullptr;
    QLabel* loadingLabel = nullptr;
    QPointer<Tvrkernel> bound;
    QList<QMetaObject::Connection> bindings;
};
