#pragma once

#include "kernel/records/techmark.h"
#include "kernel/records/techreq.h"
#include "uikit/models/itemgroupmodel.h"

#include <QCoreApplication>
#include <QHash>
#include <QList>
#include <QMap>
#include <QSize>
#include <QString>

// The record id a journal model keys its rows by.
inline int techjoRecordId(const velmor::tvra::Techreq& rec)
{
    return rec.idtr;
}
inline int techjoRecordId(const velmor::tvra::Techmark& rec)
{
    return rec.idtm;
}

// One column of a journal table: its title, translated in the context of the
// model that lists it, and its width in pixels.
struct TechjoColumn
{
    const char* title;
    int width;
};

// One list of the technical journal (requests or marks, T their shared
// pointer) as a two-level model: a group row per serving organisation, the
// records of its cards under it; with grouping off a flat list. The model
// owns the records through `cache`; the subclass supplies the columns and
// roles and hears of every change through onAdd() and onRem().
//
// GUI thread only: the records arrive from the Kernel connection queued.
template<typename T>
class TechjoModel : public ItemGroupModel
{
public:
    // Stores or replaces the record and puts its row in place: 1 when the
    // row only changed in place, 0 when it was inserted or moved.
    int add(T rec)
    {
        if (!rec)
            return 0;
        const int id = techjoRecordId(*rec);
        cache.insert(id, rec);
        const int org = rec->idorgserv;
        if (orgservnames.value(org) != rec->orgservname) {
            orgservnames.insert(org, rec->orgservname);
            update(org);
        }
        const int result = insert(org, id);
        onAdd();
        return result;
    }

    // Replaces the whole content with a full list: groups in the order of
    // their first record, items in list order. A record id listed twice
    // keeps only its last record, at that record's place.
    void set(const QList<T>& list)
    {
        QHash<int, int> lastPlace;
        lastPlace.reserve(list.size());
        for (int place = 0; place < list.size(); ++place) {
            if (list.at(place))
                lastPlace.insert(techjoRecordId(*list.at(place)), place);
        }
        beginResetModel();
        clear();
        cache.clear();
        orgservnames.clear();
        for (int place = 0; place < list.size(); ++place) {
            const T& rec = list.at(place);
            if (!rec)
                continue;
            const int id = techjoRecordId(*rec);
            if (lastPlace.value(id) != place)
                continue;
            cache.insert(id, rec);
            // The first record that names its organisation names the group.
            if (orgservnames.value(rec->idorgserv).isEmpty() && !rec->orgservname.isEmpty())
                orgservnames.insert(rec->idorgserv, rec->orgservname);
            append(rec->idorgserv, id);
        }
        endResetModel();
        onAdd();
    }

    // Removes the record and its row; an unknown id changes no row.
    void rem(int id)
    {
        const int emptied = remove(id);
        if (emptied != 0)
            orgservnames.remove(emptied);
        cache.remove(id);
        onRem();
    }

    // The cached record, or a null pointer.
    T get(int id) const { return cache.value(id); }

    QString groupTitle(int groupid) const override
    {
        QString name;
        if (groupid < 1)
            name = QCoreApplication::translate("TechjoModel", "<не задана>");
        else
            name = orgservnames.value(groupid);
        if (name.isEmpty())
            name = QCoreApplication::translate("TechjoModel", "неизв.");
        return QCoreApplication::translate("TechjoModel", "Обсл. организация: %1").arg(name);
    }

protected:
    TechjoModel(int columns, QObject* parent)
        : ItemGroupModel(columns, false, parent, QColor(212, 208, 200))
    {
    }

    // Group rows answer only the organisation role.
    QVariant roleGroup(int groupid, int role) const override
    {
        return role == Qt::UserRole + 3 ? QVariant(groupid) : QVariant();
    }

    // The title and the size hint of a column of the table, an empty title and
    // an invalid size outside it; every row is 24 px high.
    static QString columnTitle(const TechjoColumn* table, int count, int column, const char* context)
    {
        return column >= 0 && column < count ? QCoreApplication::translate(context, table[column].title) : QString();
    }
    static QSize columnSize(const TechjoColumn* table, int count, int column)
    {
        return column >= 0 && column < count ? QSize(table[column].width, 24) : QSize();
    }
    // The technician column's text: the record's name, or the mark of none.
    template<typename Rec>
    static QString technicianText(const Rec& rec)
    {
        return rec.idxo < 0 ? QCoreApplication::translate("TechjoModel", "<не задан>") : rec.techman;
    }

    // Called after every change of the content.
    virtual void onAdd() = 0;
    virtual void onRem() = 0;

    QMap<int, T> cache;
    // Serving organisation id -> its name as the records give it.
    QMap<int, QString> orgservnames;
};
