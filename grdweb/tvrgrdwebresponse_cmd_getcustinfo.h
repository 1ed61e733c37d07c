#pragma once

#include "grdweb/tvrgrdwebresponse_cmd.h"

// A customer's card: emits Tvrgrdweb::custinfo once, whatever the content.
class TvrgrdwebResponse_cmd_GetCustinfo : public TvrgrdwebResponse_cmdJson
{
    Q_OBJECT

public:
    using TvrgrdwebResponse_cmdJson::TvrgrdwebResponse_cmdJson;
    static const QString CMD_NAME;

protected:
    bool doParse(QJsonValue& reply) override;
};

// The short form of a card: emits Tvrgrdweb::custshortinfo once.
class TvrgrdwebResponse_cmd_GetCustShortInfo : public TvrgrdwebResponse_cmdJson
{
    Q_OBJECT

public:
    using TvrgrdwebResponse_cmdJson::TvrgrdwebResponse_cmdJson;
    static const QString CMD_NAME;

protected:
    bool doParse(QJsonValue& reply) override;
};
