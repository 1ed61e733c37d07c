/*
 * Presents a list of client connection records as a six-column read-only table. set swaps in a
 * whole new list inside one model reset. data reads the row's record by column. headerData takes
 * each column's caption and width from clientColumns, whose order must match the switch in data.
 */
#include "clientconnsformtable.h"

#include <QSize>

namespace {

struct ClientColumn
{
    const char* header;
    int width;
};

// The order here is the column order; the captions go through tr only when headerData is asked.
constexpr ClientColumn clientColumns[] = {
    {"Дата соединения", 150}, {"Программа", 200}, {"Версия", 100},
    {"Оператор", 150},        {"Адрес", 200},     {"Дескриптор", 150},
};
constexpr int clientColumnCount = int(sizeof(clientColumns) / sizeof(clientColumns[0]));

} // namespace

ClientconnsFormTable::ClientconnsFormTable(QObject* parent) : QAbstractTableModel(parent) {}

void ClientconnsFormTable::set(QList<QSharedPointer<Clientconn>> list)
{
    beginResetModel();
    clients = std::move(list);
    endResetModel();
}

int ClientconnsFormTable::rowCount(const QModelIndex& parent) const
{
    // A flat table: any valid parent has no children.
    return parent.isValid() ? 0 : clients.size();
}

int ClientconnsFormTable::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : clientColumnCount;
}

QVariant ClientconnsFormTable::data(const QModelIndex& index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= clients.size())
        return QVariant();
    const Clientconn& client = *clients.at(index.row());
    switch (index.column()) {
    case 0:
        return client.dtconnect;
    case 1:
        return client.program;
    case 2:
        return client.version;
    case 3:
        return client.oper;
    case 4:
        return QStringLiteral("%1:%2\n%3").arg(client.ip, QString::number(client.port), client.addrinfo);
    // Padded with zeros to 15 digits, so sorting by text follows numeric order: handle 42 shows as
    // 000000000000042.
    case 5:
        // The Kernel's handles are unsigned, whatever the record's type.
        return QStringLiteral("%1").arg(quint64(client.handle), 15, 10, QLatin1Char('0'));
    default:
        return QVariant();
    }
}

QVariant ClientconnsFormTable::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= clientColumnCount)
        return QVariant();
    switch (role) {
    case Qt::DisplayRole:
        return tr(clientColumns[section].header);
    case Qt::TextAlignmentRole:
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    case Qt::SizeHintRole:
        return QSize(clientColumns[section].width, 24);
    default:
        return QVariant();
    }
}
