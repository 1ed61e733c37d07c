#pragma once

#include "core/records/tzrec.h"
#include "grdweb/tvrgrdwebresponse_cmd.h"

#include <QDateTime>
#include <QJsonObject>

// A customer's three schedules for one day: emits Tvrgrdweb::tzinfo when the
// answer names a day.
class TvrgrdwebResponse_cmd_GetTzInfo : public TvrgrdwebResponse_cmdJson
{
    Q_OBJECT

public:
    using TvrgrdwebResponse_cmdJson::TvrgrdwebResponse_cmdJson;
    static const QString CMD_NAME;

    // One schedule; never null. Intervals are labelled with dt's weekday.
    static SharedTzrec parseTz(QDateTime& dt, QJsonObject schedule);

protected:
    bool doParse(QJsonValue& reply) override;
};
