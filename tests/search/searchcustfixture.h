#pragma once

// The search dialog's tests: its widgets by object name, and its binding to
// a Kernel connection as the main window makes it for each search.

#include "search/searchcust.h"

#include "core/search/searchfilter.h"
#include "director/director.h"
#include "kernel/tvrkernel.h"
#include "uikit/models/plaindictmodel.h"

#include <QCheckBox>
#include <QSignalSpy>
#include <QString>

#include <algorithm>

namespace searchcustfixture {

// The dialog's widget of that name; a missing one ends the test run.
template <typename T = QWidget>
T* named(const QObject& dialog, const char* name)
{
    auto* widget = dialog.findChild<T*>(QString::fromLatin1(name));
    if (!widget)
        qFatal("no widget %s", name);
    return widget;
}

inline void check(SearchCust& dialog, const char* box, bool on = true)
{
    named<QCheckBox>(dialog, box)->setChecked(on);
}

// The seven dictionaries and the additional field names of the connection,
// through the Director; nothing when there is no such connection.
inline void bind(SearchCust& dialog, int idtvrkernel)
{
    Director::getInstance()->useTvrkernel(idtvrkernel, [&dialog, idtvrkernel](const Tvrkernel* connection) {
        for (PlainDictModel* dict : {dialog.dictSettlements, dialog.dictStreets, dialog.dictObjCategories,
                                     dialog.dictObjTypes, dialog.dictOrgserv, dialog.dictOrgmont, dialog.dictOrgreag})
            dict->setSource(unsigned(idtvrkernel), connection);
        QString names[5];
        connection->othfields.get(names[0], names[1], names[2], names[3], names[4]);
        dialog.setOtherFields(names[0], names[1], names[2], names[3], names[4]);
    });
}

// The ids of the cards the connection finds for the dialog's filter, in
// ascending order, as the Director hands them on; {-3} for an empty filter,
// {-1} when the request was not sent, {-2} without an answer in time.
inline QList<int> search(SearchCust& dialog, int idtvrkernel, int waitMs)
{
    velmor::tvra::SearchFilter filter;
    dialog.getFilter(filter);
    if (filter.isEmpty())
        return {-3};
    Director* director = Director::getInstance();
    QSignalSpy found(director, &Director::setSearchCusts);
    if (!director->searchRequest_byFilter(idtvrkernel, filter))
        return {-1};
    if (!found.wait(waitMs))
        return {-2};
    QList<int> ids;
    for (const SharedSearchrec& rec : found.first().at(1).value<SharedSearchrecs>())
        ids << rec->idcust;
    std::sort(ids.begin(), ids.end());
    return ids;
}

} // namespace searchcustfixture
