/*
 * Holds the table of XO records for the views, one row per record and seven text columns. A single
 * parentless instance is filled queued by the Director. Lists from the Kernel and from the web
 * source go through the same fill, and each replaces the whole table. newcount reports the row
 * count after every clear or fill.
 */
#include "custinfo/xoinfosmodel.h"

#include "director/director.h"

#include <QSize>

namespace {

const QString listSeparator = QStringLiteral(";\n");

QString cellText(const velmor::tvra::Xoinfo& xoinfo, int column)
{
    switch (column) {
    case XoinfosModel::Number:
        return xoinfo.number;
    case XoinfosModel::Status:
        return xoinfo.status();
    case XoinfosModel::Fio:
        return xoinfo.fio();
    case XoinfosModel::Address:
        return xoinfo.address;
    case XoinfosModel::Keys:
        return xoinfo.keys.join(listSeparator);
    case XoinfosModel::Phones:
        return xoinfo.phones.join(listSeparator);
    case XoinfosModel::Workplace:
        return xoinfo.workplace;
    default:
        return QString();
    }
}

} // namespace

XoinfosModel* XoinfosModel::getInstance()
{
    // Built on first use and never parented, so it lives until program exit.
    static XoinfosModel instance;
    return &instance;
}

XoinfosModel::XoinfosModel()
    : QAbstractTableModel(nullptr)
{
    qRegisterMetaType<SharedXoinfos>("SharedXoinfos");
    Director* director = Director::getInstance();
    // Queued, so updates land in this object's event loop in the order the Director emitted them.
    connect(director, &Director::clrXoinfos, this, &XoinfosModel::clear, Qt::QueuedConnection);
    connect(director, &Director::setTvrkernelXoinfos, this, &XoinfosModel::setTvrkernelXoinfos,
            Qt::QueuedConnection);
    connect(director, &Director::setTvrgrdwebXoinfos, this, &XoinfosModel::setTvrgrdwebXoinfos,
            Qt::QueuedConnection);
}

XoinfosModel::~XoinfosModel() = default;

bool XoinfosModel::read(SharedXoinfos& list) const
{
    // Hands out the current list and always reports success.
    list = xoinfos;
    return true;
}

int XoinfosModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : xoinfos.size();
}

int XoinfosModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant XoinfosModel::headerData(int section, Qt::Orientation, int role) const
{
    switch (role) {
    case Qt::DisplayRole:
        switch (section) {
        case Number:
            return tr("Номер ХО");
        case Status:
            return tr("Статус");
        case Fio:
            return tr("ФИО");
        case Address:
            return tr("Адрес");
        case Keys:
            return tr("Ключи");
        case Phones:
            return tr("Телефоны");
        case Workplace:
            return tr("Место работы");
        default:
            return QVariant();
        }
    case Qt::TextAlignmentRole:
        // Left alignment is given for every section, including sections past the last column.
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    case Qt::SizeHintRole:
        // Number and Status get 100×24. The other valid columns get 150×24. Out-of-range sections
        // get no hint.
        if (section == Number || section == Status)
            return QSize(100, 24);
        if (section > Status && section < ColumnCount)
            return QSize(150, 24);
        return QVariant();
    default:
        return QVariant();
    }
}

QVariant XoinfosModel::data(const QModelIndex& index, int role) const
{
    // Only display text is given. Rows past the end, bad columns and null records all yield an
    // empty value.
    if (!index.isValid() || role != Qt::DisplayRole || index.row() >= xoinfos.size() || index.column() < 0
        || index.column() >= ColumnCount)
        return QVariant();
    const SharedXoinfo& xoinfo = xoinfos.at(index.row());
    if (!xoinfo)
        return QVariant();
    return cellText(*xoinfo, index.column());
}

void XoinfosModel::clear()
{
    // The reset is skipped for an already empty table, but newcount(0) is emitted either way.
    if (!xoinfos.isEmpty()) {
        beginResetModel();
        xoinfos.clear();
        endResetModel();
    }
    emit newcount(0);
}

void XoinfosModel::setTvrkernelXoinfos(int, SharedXoinfos xoinfos)
{
    // The connection id is ignored, so this list replaces rows that came from any source.
    fill(xoinfos);
}

void XoinfosModel::setTvrgrdwebXoinfos(int, SharedXoinfos xoinfos)
{
    fill(xoinfos);
}

void XoinfosModel::fill(const SharedXoinfos& list)
{
    beginResetModel();
    xoinfos = list;
    endResetModel();
    // The count is emitted after the reset, so listeners read the new row count.
    emit newcount(rowCount());
}
