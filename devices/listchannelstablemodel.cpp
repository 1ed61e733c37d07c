/*
 * Table model behind the channel list: a flat list of ChannelData rows under the root index only,
 * shown in six columns. data() derives the link text, the state text and the row colour from each
 * row's kstate and state instead of storing them. Rows change only through the add, insert,
 * update, remove and clear methods, each wrapped in the matching begin/end or dataChanged calls so
 * that attached views stay in step.
 */
#include "devices/listchannelstablemodel.h"

#include "core/vocab/objmodel.h"
#include "core/vocab/palette.h"

namespace palette = velmor::tvra::color::palette;

namespace {

// ColName is set to 2, so no enumerator here names column 1; ColumnCount comes out as 6.
enum Column { ColNumber, ColName = 2, ColLink, ColState, ColChanged, ColumnCount };

// The channel states that mean a failure of the channel or of the device.
bool isFailureState(int state)
{
    // These two states paint a linked row red; any other non-zero state paints it green.
    return state == 1 || state == 2;
}

} // namespace

bool isCSInOrder(int kstate)
{
    // Any of these four kstate values counts as no link with the kernel: the row then shows "Нет",
    // the text of state 0 and a gray background.
    return kstate != 102 && kstate != 103 && kstate != 105 && kstate != 110;
}

ListChannelsTableModel::ListChannelsTableModel(QObject* parent) : QAbstractTableModel(parent) {}

int ListChannelsTableModel::rowCount(const QModelIndex& parent) const
{
    // Children of any index have no rows, which keeps the model flat.
    return parent.isValid() ? 0 : channels.size();
}

int ListChannelsTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

Qt::ItemFlags ListChannelsTableModel::flags(const QModelIndex& index) const
{
    return index.isValid() ? Qt::ItemIsSelectable | Qt::ItemIsEnabled : Qt::NoItemFlags;
}

QVariant ListChannelsTableModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= channels.size() || index.column() >= ColumnCount)
        return QVariant();
    const ChannelData& channel = channels.at(index.row());
    // Worked out once per call; it shapes the link text, the state text and the background.
    const bool linked = isCSInOrder(channel.kstate);
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        switch (index.column()) {
        case ColNumber: return channel.number;
        case ListChannelsTableModel::iconColumn: return channel.icon;
        case ColName: return channel.name;
        case ColLink: return linked ? tr("Есть") : tr("Нет");
        // An unlinked row shows the text for state 0, whatever state it carries.
        case ColState: return velmor::tvra::obj::channel::status::toString(linked ? channel.state : 0);
        case ColChanged: return channel.changed;
        default: return QVariant();
        }
    case Qt::DecorationRole:
        // A null icon gives no decoration, so only the current channel's cell paints a picture.
        if (index.column() == ListChannelsTableModel::iconColumn && !channel.icon.isNull())
            return channel.icon;
        return QVariant();
    case Qt::TextAlignmentRole:
        if (index.column() == ColNumber)
            return int(Qt::AlignCenter);
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    case Qt::BackgroundRole:
        // Example: kstate 103 with state 2 is gray, not red, because without a link the failure is
        // not shown; kstate 1 with state 2 is red, and with state 3 green.
        if (channel.state == 0 || !linked)
            return palette::bg_gray;
        return isFailureState(channel.state) ? palette::bg_red : palette::bg_green;
    default:
        return QVariant();
    }
}

QVariant ListChannelsTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Vertical)
        return role == Qt::DisplayRole ? QVariant(section + 1) : QVariant();
    if (role == Qt::TextAlignmentRole)
        return section == ColNumber || section == iconColumn ? int(Qt::AlignCenter) : int(Qt::AlignLeft | Qt::AlignVCenter);
    if (role != Qt::DisplayRole)
        return QVariant();
    switch (section) {
    case ColNumber: return tr("№");
    case iconColumn: return QString();
    case ColName: return tr("Наименование");
    case ColLink: return tr("Связь с ядром");
    case ColState: return tr("Состояние канала");
    case ColChanged: return tr("Дата обновления");
    default: return QVariant();
    }
}

void ListChannelsTableModel::addChannel(const ChannelData& channel)
{
    beginInsertRows(QModelIndex(), channels.size(), channels.size());
    channels.append(channel);
    endInsertRows();
}

void ListChannelsTableModel::clearChannels()
{
    beginResetModel();
    channels.clear();
    endResetModel();
}

ChannelData ListChannelsTableModel::getChannel(int row) const
{
    // An out-of-range row gives a default ChannelData.
    return row >= 0 && row < channels.size() ? channels.at(row) : ChannelData();
}

void ListChannelsTableModel::updateChannel(int row, const ChannelData& channel)
{
    if (row < 0 || row >= channels.size())
        return;
    channels[row] = channel;
    // The whole row is reported changed, from the first column to the last.
    emit dataChanged(index(row, 0), index(row, ColumnCount - 1));
}

void ListChannelsTableModel::insertChannel(int row, const ChannelData& channel)
{
    // row may equal the size, which appends.
    if (row < 0 || row > channels.size())
        return;
    beginInsertRows(QModelIndex(), row, row);
    channels.insert(row, channel);
    endInsertRows();
}

void ListChannelsTableModel::removeChannel(int row)
{
    if (row < 0 || row >= channels.size())
        return;
    beginRemoveRows(QModelIndex(), row, row);
    channels.remove(row);
    endRemoveRows();
}
