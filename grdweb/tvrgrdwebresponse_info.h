#pragma once

#include "grdweb/tvrgrdwebresponse.h"

// The "/info" answer: the service's version and name.
class TvrgrdwebResponse_info : public TvrgrdwebResponse
{
    Q_OBJECT

public:
    using TvrgrdwebResponse::TvrgrdwebResponse;

    QString appVer;
    QString appName;
    int32_t apiVer = 0;

protected:
    bool parse(QNetworkReply* reply) override;
};
