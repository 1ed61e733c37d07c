#pragma once

#include <QDateTime>
#include <QList>
#include <QMetaType>
#include <QSharedPointer>
#include <QString>

// The test mode of one object in the test-mode report.
struct TestmodeComplexdata
{
    int idobj = 0;
    QString comment;
    QDateTime dton;         // when test mode was switched on; null is shown as "-"
    QDateTime dtoff;        // when it ends; null: without limit ("<бессрочно>")
};

using SharedTestmodeComplexdata = QSharedPointer<TestmodeComplexdata>;
using SharedTestmodeComplexdatas = QList<SharedTestmodeComplexdata>;

Q_DECLARE_METATYPE(SharedTestmodeComplexdata)
Q_DECLARE_METATYPE(SharedTestmodeComplexdatas)
