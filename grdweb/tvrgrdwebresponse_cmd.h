#pragma once

#include "grdweb/tvrgrdwebresponse.h"

class QJsonValue;

// The reply of one command; a child of its network reply.
class TvrgrdwebResponse_cmd : public TvrgrdwebResponse
{
    Q_OBJECT

public:
    TvrgrdwebResponse_cmd(Tvrgrdweb* tvrgrdweb, QNetworkReply* reply);

    quint32 cmdid = 0;
};

// A command whose answer is a JSON object. An answer with "err" is logged and
// counts as done without doParse, so it emits nothing.
class TvrgrdwebResponse_cmdJson : public TvrgrdwebResponse_cmd
{
    Q_OBJECT

public:
    using TvrgrdwebResponse_cmd::TvrgrdwebResponse_cmd;

protected:
    bool parse(QNetworkReply* reply) override;
    virtual bool doParse(QJsonValue& reply) = 0;
};

// The operator's decision on an alarm; its outcome comes by the event stream.
class TvrgrdwebResponse_cmd_SetAlarmreact : public TvrgrdwebResponse_cmdJson
{
    Q_OBJECT

public:
    using TvrgrdwebResponse_cmdJson::TvrgrdwebResponse_cmdJson;
    static const QString CMD_NAME;

protected:
    bool doParse(QJsonValue& reply) override;
};

// The confirmation that the operator has seen an alarm.
class TvrgrdwebResponse_cmd_SetAlarmreactViewDecision : public TvrgrdwebResponse_cmd_SetAlarmreact
{
    Q_OBJECT

public:
    using TvrgrdwebResponse_cmd_SetAlarmreact::TvrgrdwebResponse_cmd_SetAlarmreact;
    static const QString CMD_NAME;
};
