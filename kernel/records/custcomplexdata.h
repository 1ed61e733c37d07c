#pragma once

#include <QList>
#include <QMetaType>
#include <QSharedPointer>
#include <QString>

// The data of one customer for the complex reports.
struct CustComplexdata
{
    int idcust = 0;
    QString name;           // as the report shows it
    QString address;
    QString phone;
};

using SharedCustComplexdata = QSharedPointer<CustComplexdata>;
using SharedCustComplexdatas = QList<SharedCustComplexdata>;

Q_DECLARE_METATYPE(SharedCustComplexdata)
Q_DECLARE_METATYPE(SharedCustComplexdatas)
