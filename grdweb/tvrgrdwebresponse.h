#pragma once

#include "grdweb/networkresponse.h"

#include <QPointer>
#include <QUrlQuery>

class Tvrgrdweb;

// A reply of a web-service connection: knows its connection, the parameters
// it was sent with and its title, and names all three in its log lines.
class TvrgrdwebResponse : public velmor::utils::NetworkResponse
{
    Q_OBJECT

public:
    TvrgrdwebResponse(Tvrgrdweb* tvrgrdweb, QNetworkReply* reply, bool childOfReply);
    ~TvrgrdwebResponse() override;

    QPointer<Tvrgrdweb> tvrgrdweb; // not owned; the parsers emit through it
    QUrlQuery query; // the parameters that were sent
    QString title; // "_REPLY-TITLE_" of the reply

protected:
    QDebug log(bool trace) override;
};
