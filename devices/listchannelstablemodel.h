#pragma once

#include <QAbstractTableModel>
#include <QIcon>
#include <QString>
#include <QVector>

// One row of a device's channel list.
struct ChannelData
{
    int number = 0;      // the channel's place in the Kernel's list, from 1
    QIcon icon;          // the current-channel mark, null for the others
    QString name;
    int kstate = 0;      // the channel's link state with the Kernel
    int state = 0;       // the channel's own state
    QString changed;     // the date of its last update, as the Kernel sends it
};

// Whether the Kernel has a link over a channel in this link state: every
// state but 102, 103, 105 and 110.
bool isCSInOrder(int kstate);

// The channels of one device in six columns: number, current mark, name,
// link with the Kernel, channel state and update date. Each row's
// background says grey (no state or no link), red (a failure) or green.
class ListChannelsTableModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    // The column of the current-channel mark.
    static constexpr int iconColumn = 1;

    explicit ListChannelsTableModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    void addChannel(const ChannelData& channel);
    void clearChannels();
    // An empty row for a row outside the table.
    ChannelData getChannel(int row) const;
    QVector<ChannelData> getAllChannels() const { return channels; }
    void updateChannel(int row, const ChannelData& channel);
    void insertChannel(int row, const ChannelData& channel);
    void removeChannel(int row);

private:
    QVector<ChannelData> channels;
};
