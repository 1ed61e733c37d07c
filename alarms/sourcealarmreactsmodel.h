#pragma once

#include "core/records/alarmreact.h"
#include "core/records/objrec.h"

#include <QAbstractItemModel>
#include <QList>
#include <QMap>
#include <QMetaObject>
#include <QPointer>
#include <QSet>
#include <QString>

#include <functional>
#include <vector>

class Tvrkernel;

// The executors of one Kernel connection (the nodes of one dictionary: 280
// rapid-response groups or 360 reaction organisations) and, beneath each, the
// alarm reactions handed to it: a tree of two levels under an invisible root.
// Rows are appended and never reordered; AlarmreactsModel sorts and filters.
//
// Bound to one connection at a time through Director::useTvrkernel; it loads
// the connection's caches and then follows its seven signals, all queued, so
// everything here runs on the GUI thread. Every connection made while loading
// carries the id and the connection object it was made for: a signal of a
// connection the tree is no longer bound to (a queued one delivered after a
// rebinding, or after Director::reinit deleted its sender) changes nothing,
// and the sender is never dereferenced.
//
// A reaction row holds the shared record it was given. The Kernel client
// replaces a changed record in its cache, so on a change the row takes the
// key's current record from the cache before it repaints.
//
// The rows' texts, colours and stage pictures are in alarmreactitems.cpp; the
// pictures are images/reacts/, drawn by images/tools/reacticons.cpp.
class SourceAlarmreactsModel : public QAbstractItemModel
{
    Q_OBJECT

public:
    enum Option {
        None = 0,
        HideExecFailStatus = 1,
        HideIconsColumn = 2,
        NoStatusUntilApplied = 4,
    };
    Q_DECLARE_FLAGS(Options, Option)
    Q_FLAG(Options)

    enum Section {
        SectionTitle = 0,
        SectionTransferred = 1,
        SectionUpdated = 2,
        SectionState = 3,
        SectionInfo = 4,
        SectionComment = 5,
        SectionIcons = 6,
    };
    Q_ENUM(Section)

    enum Role {
        IdtvrkernelRole = Qt::UserRole + 1,  // 257
        IdalarmRole,                         // 258
        IdexecRole,                          // 259
        IdcustRole,                          // 260
        IdobjRole,                           // 261
        OrderKeyRole,                        // 262
        TypeRole,                            // 263
        CallTimeRole,                        // 264
        StatusTimeRole,                      // 265
        FlagsRole,                           // 266
        ExecRowRole,                         // 267
    };

    static constexpr int rowHeight = 24;
    static constexpr int stageSize = 24;

    class BaseItem
    {
    public:
        BaseItem(SourceAlarmreactsModel* model, BaseItem* parent, int idtvrkernel);
        virtual ~BaseItem();
        BaseItem(const BaseItem&) = delete;
        BaseItem& operator=(const BaseItem&) = delete;

        // 0 the root, 1 an executor row, 2 a reaction row.
        virtual int node() const = 0;
        virtual QVariant data(int role, int column) const = 0;

        BaseItem* parent() const { return parentItem; }
        BaseItem* child(int row) const;
        const std::vector<BaseItem*>& childrenItems() const { return children; }
        int childrenCount() const { return int(children.size()); }
        void appendChild(BaseItem* item);
        bool removeChild(int row);
        void clear();
        // The item's row under its parent; -1 for the root.
        int row() const;

        SourceAlarmreactsModel* const model;
        const int idtvrkernel;

    private:
        BaseItem* const parentItem;
        std::vector<BaseItem*> children;
    };

    class RootItem : public BaseItem
    {
    public:
        explicit RootItem(SourceAlarmreactsModel* model);
        int node() const override { return 0; }
        QVariant data(int role, int column) const override;
    };

    class ExecItem : public BaseItem
    {
    public:
        ExecItem(SourceAlarmreactsModel* model, BaseItem* parent, int idtvrkernel, int idexec, int orderKey,
                 int type, const QString& name);
        int node() const override { return 1; }
        QVariant data(int role, int column) const override;

        const int idexec;
        int orderKey;
        int type;
        QString name;
        bool active = false;
        QString status;
    };

    class ReactItem : public BaseItem
    {
    public:
        ReactItem(SourceAlarmreactsModel* model, BaseItem* parent, int idtvrkernel, SharedAlarmreact alarmreact);
        int node() const override { return 2; }
        QVariant data(int role, int column) const override;
        // Works out the row's title from the record's card or object.
        void update();

        QString title;
        SharedAlarmreact alarmreact;

    private:
        QString stateText() const;
        QVariant stageIcons() const;
        QString stageTips() const;
    };

    SourceAlarmreactsModel(int dictId, Options options, QObject* parent = nullptr);
    ~SourceAlarmreactsModel() override;

    // Binds the tree to the Kernel connection with this id (none when the id
    // is 0 or less, or no connection has it).
    void setTvrkernel(int id);
    // The id and the connection object the tree is bound to; -1 and null when
    // unbound. The object is only compared, never used.
    int boundTvrkernelId() const { return idtvrkernel; }
    const Tvrkernel* boundTvrkernel() const;

    int getDictId() const { return dictId; }
    Options getOptions() const { return options; }
    // The default title and width of a column.
    static QString sectionTitle(int section);
    int sectionWidth(int section) const;

    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    bool getExecItem(int idtvrkernel, int idexec, int& row, ExecItem*& item) const;
    bool getReactItem(int idtvrkernel, int idexec, uint idalarm, ExecItem* execItem, int& row,
                      ReactItem*& item) const;
    bool setExecItem(int idtvrkernel, int idexec, int orderKey, int type, const QString& name, bool notify);
    void remExecItem(int idtvrkernel, int idexec, bool notify);
    void setReactItem(int idtvrkernel, SharedAlarmreact alarmreact, bool notify);
    void updReactItem(int idtvrkernel, QPairUintInt idalarmreact, bool notify);
    void remReactItem(int idtvrkernel, QPairUintInt idalarmreact, bool notify);
    void setActiveExecs(int idtvrkernel, const QList<int>& ids, bool notify);
    void setStatusExecs(int idtvrkernel, const QMap<int, QString>& statuses, bool notify);

signals:
    // Brackets the row changes of one incoming signal that may carry many
    // keys, so that the proxy re-sorts once for all of them.
    void changesBegin();
    void changesEnd();

public slots:
    void updTvrkernelExec(SharedDinode dn);
    void remTvrkernelExec(int type, int idobj);
    void addTvrkernelReact(SharedAlarmreact alarmreact);
    void updTvrkernelReact(QSet<QPairUintInt> idsalarmreact);
    void remTvrkernelReact(QPairUintInt idalarmreact);
    void updTvrkernelActiveExecs(QList<int> idsactive);
    void updTvrkernelStatusExecs(QMap<int, QString> statuses);

private:
    void load(const Tvrkernel* k);
    // The executor row and the reaction row of a key; false when either is
    // missing.
    bool findReactRow(int idtvrkernel, const QPairUintInt& idalarmreact, int& execRow, ExecItem*& exec, int& row,
                      ReactItem*& react) const;
    // Connects a signal of the connection being loaded to a slot; the call
    // goes through only while the tree is still bound to that very object.
    template <typename Signal, typename Slot>
    void follow(const Tvrkernel* k, Signal signal, Slot slot);
    bool isBoundTo(int id, const QPointer<const Tvrkernel>& k) const;
    // Reads the reactions of these executors from the bound connection's
    // cache and adds their rows.
    void readReacts(const QSet<int>& execs, bool notify);
    // Applies `change` to every executor row of the connection; a row it
    // changed (true) announces its cell of `column`.
    void updateExecs(int idtvrkernel, int column, bool notify, const std::function<bool(ExecItem&)>& change);
    bool isInactiveNode(const velmor::tvra::Dinode& dn) const;
    QModelIndex indexOfItem(BaseItem* item, int column) const;
    int lastColumn() const { return columnCount() - 1; }
    // The log line's head: the model, its dictionary and the tag.
    void logOp(const QString& tag, const QStringList& keys) const;

    QList<QMetaObject::Connection> connections;
    const int dictId;
    const Options options;
    RootItem* root;

    int idtvrkernel = -1;
    QPointer<const Tvrkernel> tvrkernel;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(SourceAlarmreactsModel::Options)
