/*
 * Filters and orders the rows of its own LoopsModel for the navigator, and answers the navigator's
 * two queries against it. indexOf uses the LoopsModel's own lookup and maps the result into this
 * proxy, so a loop the filter drops gives -1. colorOf reads the object from the Director and
 * leaves the choice of colour to the guard-state vocabulary.
 */
#include "custinfo/custnavmodel.h"

#include "core/vocab/custstate.h"
#include "core/vocab/objmodel.h"
#include "director/director.h"

CustnavModel::CustnavModel(QObject* parent)
    : QSortFilterProxyModel(parent)
    , loopsModel(new LoopsModel(this))
{
    setSourceModel(loopsModel);
    // With a dynamic sort filter and a sort on column 0, rows the LoopsModel inserts or changes
    // later are filtered and placed by lessThan without another call.
    setDynamicSortFilter(true);
    sort(0, Qt::AscendingOrder);
}

int CustnavModel::indexOf(int idtvrkernel, int idcust, int idobj) const
{
    const QModelIndex source = loopsModel->indexOf(idtvrkernel, idcust, idobj);
    if (!source.isValid())
        return -1;
    // A source row that filterAcceptsRow rejects maps to an invalid index and so gives -1 as well.
    const QModelIndex proxy = mapFromSource(source);
    return proxy.isValid() ? proxy.row() : -1;
}

QColor CustnavModel::colorOf(int idtvrkernel, int idobj) const
{
    namespace obj = velmor::tvra::obj;
    const Director* director = Director::getInstance();
    const SharedObjrec object = director->getObj(idtvrkernel, idobj);
    QColor colour;
    // With no object, or with bit 0 of its flags clear, colour stays invalid and the result is
    // fully transparent.
    if (object && (object->flags & 1)) {
        const quint32 status = quint32(object->infstate);
        const bool troubleKind = obj::isUktA(object->type, object->subtype) || obj::isGSM(object->type, object->subtype);
        // Only the two object kinds tested above can count as trouble; for any other type the
        // status bits are not looked at.
        const bool trouble = troubleKind && (((status & 0x80) && !(status & 0x40)) || (status & 0x200));
        const int idcust = object->idcust;
        // toLoopColor learns through hasAlarm whether the Director holds a nonzero alarm id for
        // that idpot on the object's card.
        const auto hasAlarm = [director, idtvrkernel, idcust](int idpot) {
            return director->getAlarmId(idtvrkernel, idcust, idpot) != 0;
        };
        colour = velmor::tvra::cust::state::toLoopColor(false, object->state, object->extstate, object->hwstate,
                                                        object->type, object->subtype, hasAlarm, trouble);
    }
    return colour.isValid() ? colour : QColor(0, 0, 0, 0);
}

bool CustnavModel::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const
{
    const QModelIndex index = loopsModel->index(sourceRow, 0, sourceParent);
    // A value that is no number reads as 0, as the kind of a plain loop.
    return index.data(LoopsModel::TileKindRole).toInt() == 0;
}

bool CustnavModel::lessThan(const QModelIndex& left, const QModelIndex& right) const
{
    const int leftKind = left.data(LoopsModel::TileKindRole).toInt();
    const int rightKind = right.data(LoopsModel::TileKindRole).toInt();
    // The kind decides first, then NumRole compared as integers, so numbers 3 and 12 order 3
    // before 12 rather than as text.
    if (leftKind != rightKind)
        return leftKind < rightKind;
    return left.data(LoopsModel::NumRole).toInt() < right.data(LoopsModel::NumRole).toInt();
}
