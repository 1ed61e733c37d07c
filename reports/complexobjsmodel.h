#pragma once

#include "core/records/objtree.h"
#include "director/directortypes.h"
#include "kernel/records/custcomplexdata.h"
#include "kernel/records/testmodecomplexdata.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QDateTime>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>

// The objects of bulk work and of the list reports: one row per object of one
// Kernel connection, each row the table's own copy of the whole object record
// made when it was added, with the data of its card and, in the test-mode
// report, its test-mode period. The filter criteria act only while rows are
// loaded (failing objects are never added), one check flag per row marks the
// objects chosen for group commands, printing and SMS. Answers are taken only
// when they carry the connection id and stamp of the table's request. The
// number, card-cache name, long arming and category are asked of the Director
// on every read, nothing is cached. Driven by ObjsModel; GUI thread only.
//
// Eleven columns and the roles 257-270. The distinct and test-mode rules look
// only at the rows added so far. Report answers arrive queued, the card and
// test-mode data directly.
class ComplexObjsModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Section {
        ColCheck = 0,
        ColNumber,
        ColName,
        ColState,
        ColStateTime,
        ColExtstate,
        ColAddress,
        ColPhone,
        ColTestStart,
        ColTestEnd,
        ColComment,
        SECTION_COUNT,
    };
    Q_ENUM(Section)

    // The filters' enums are ints: a number outside the names (from a caller's
    // int) is a valid value that filters nothing, not undefined behaviour.
    enum FilterType : int {
        DirectionsOnly = 0,
        TsOnly,
        PsOnly,
        ExceptDirections,
    };
    Q_ENUM(FilterType)

    enum FilterMode : int {
        ModeNormal = 0,
        ModeTesting,
    };
    Q_ENUM(FilterMode)

    // The active communication channel; value v is the channel kind v + 1.
    enum FilterChannel : int {
        ChannelUnknown = 0,
        ChannelEthernet,
        ChannelGprs,
        ChannelSim1,
        ChannelSim2,
        ChannelSms,
        ChannelMain,
        ChannelMainEthernet,
        ChannelMainGprs,
        ChannelMainSim1,
        ChannelMainSim2,
        ChannelReserve,
        ChannelReserveEthernet,
        ChannelReserveGprs,
        ChannelReserveSim1,
        ChannelReserveSim2,
    };
    Q_ENUM(FilterChannel)

    // Roles shared with the proxy and the window.
    enum Role {
        TvrkernelIdRole = Qt::UserRole + 1,   // 257
        ObjIdRole,                            // 258
        CustIdRole,                           // 259
        CustzonenumRole,                      // 260: number << 32 | zone
        StateRole,                            // 261
        ExtstateRole,                         // 262
        TestModeRole,                         // 263
        LongarmRole,                          // 264
        TypeRole,                             // 265
        SubtypeRole,                          // 266
        ActiveRole,                           // 267
        SameCustParentRole,                   // 268
        CategoryRole,                         // 269
        CheckedRole,                          // 270
    };

    struct CustData
    {
        QString name;
        QString address;
        QString phone;
    };
    struct TestmodeData
    {
        QDateTime start;
        QDateTime end;
        QString comment;
    };

    ComplexObjsModel(QObject* parent, bool namesFromCardCache);
    ~ComplexObjsModel() override;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    // Toggles the row's check on the check-state role, whatever the value
    // and column.
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

    // Every row checked exactly when its number is in rows.
    void setChecked(QSet<int>& rows);
    // The card ids of the rows, each once, ascending.
    QList<int> getCustIds() const;
    // The request the table's answers must match; awaited while its answer
    // is still to come.
    void setRequest(int idtvrkernel, QString stamp, bool awaited = true);
    int requestTvrkernelId() const { return idtvrkernel; }
    QString requestStamp() const { return stamp; }

    void set(QList<SharedObjrec>& objs);
    void clear();

    void setFilterState(int state);
    void setFilterExtstate(int extstate);
    void setFilterDistinct(bool on);
    void setFilterType(FilterType type);
    void setFilterMode(FilterMode mode);
    void setFilterChannel(FilterChannel channel);
    void setFilterLongarm(bool wanted);
    void setFilterCategories(QSet<int>& categories);
    void resetFilterState();
    void resetFilterExtstate();
    void resetFilterType();
    void resetFilterMode();
    void resetFilterChannel();
    void resetFilterLongarm();
    void resetFilterCategories();

    // Whether the object passes every criterion that is on.
    bool filterWork(SharedObjrec& obj);
    bool isInstantChannel(const QModelIndex& index, velmor::tvra::obj::channel::Instant& kind) const;

signals:
    void contentUpdated();
    // The awaited answer came but could not be read: errstr says why.
    void requestFailed(QString errstr);

public slots:
    void setData_Objs(int idtvrkernel, QString stamp, SharedObjrecs objs, SharedCustComplexdatas custdata);
    void setData_Cust(int idtvrkernel, QString stamp, SharedCustComplexdatas custdata);
    void setData_Testmode(int idtvrkernel, QString stamp, SharedTestmodeComplexdatas testmodedata);
    void setData_Failed(int idtvrkernel, QString errstr);
    void updObj(int idtvrkernel, int idobj);
    void updCust(int idtvrkernel, int idcust);

private:
    template <typename T>
    struct Criterion
    {
        bool on = false;
        T value{};
    };

    void clrContent();
    void setContent_Objs(QList<SharedObjrec>& objs);
    void setContent_CustData(QList<SharedCustComplexdata>& custdata);
    void setContent_TestmodeData(QList<SharedTestmodeComplexdata>& testmodedata);
    bool isRequest(int idtvrkernel, const QString& stamp) const;
    // The row's record by object id among the rows added so far, or null.
    velmor::tvra::obj::RecordLookup tableLookup() const;
    QString displayName(int row) const;
    QVariant display(int row, int column) const;
    void notifyRow(int row);

    QList<SharedObjrec> rows;
    QMap<int, int> objIndex;
    QMap<int, CustData*> custData;
    QMap<int, QSet<int>*> custRows;
    QMap<int, TestmodeData*> testmodeData;
    QList<bool> checks;

    Criterion<int> filterState;
    Criterion<int> filterExtstate;
    bool filterDistinct = false;
    Criterion<FilterType> filterType;
    Criterion<FilterMode> filterMode;
    Criterion<FilterChannel> filterChannel;
    Criterion<bool> filterLongarm;
    Criterion<QSet<int>> filterCategories;

    int idtvrkernel = -1;
    QString stamp;
    bool awaited = false;
    QColor defaultColor = QColor(169, 173, 199);
    bool namesFromCardCache = false;
};
