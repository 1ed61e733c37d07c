#pragma once

#include "grdweb/tvrgrdwebresponse_cmd.h"

// An alarm's whole action history: emits Tvrgrdweb::alarmActions with append
// false when the answer holds the alarm under its Kernel and executor.
class TvrgrdwebResponse_cmd_GetAlarmreact : public TvrgrdwebResponse_cmdJson
{
    Q_OBJECT

public:
    using TvrgrdwebResponse_cmdJson::TvrgrdwebResponse_cmdJson;
    static const QString CMD_NAME;
    static const QString PAR_IDKERNEL;
    static const QString PAR_IDALARM;
    static const QString PAR_IDEXEC;

protected:
    bool doParse(QJsonValue& reply) override;
};
