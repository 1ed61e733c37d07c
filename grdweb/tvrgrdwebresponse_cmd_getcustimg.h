#pragma once

#include "grdweb/tvrgrdwebresponse_cmd.h"

// A customer's plan (group 1) or place (group 2) image: the answer is the
// image itself, or JSON when there is none. Emits Tvrgrdweb::planImage or
// placeImage in every case for those groups, nothing for another group.
class TvrgrdwebResponse_cmd_GetCustimg : public TvrgrdwebResponse_cmd
{
    Q_OBJECT

public:
    using TvrgrdwebResponse_cmd::TvrgrdwebResponse_cmd;
    static const QString CMD_NAME;
    static const QString PAR_IDKERNEL;
    static const QString PAR_IDCUST;
    static const QString PAR_IMGTYPE;
    static const QString PAR_HASH;

protected:
    bool parse(QNetworkReply* reply) override;
};
