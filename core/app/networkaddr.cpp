/*
 * Turns a configuration endpoint into a QUrl or a "server:port" text, and compares endpoints field
 * by field.
 */
#include "core/app/networkaddr.h"

namespace velmor::utils {

NetworkAddr::NetworkAddr(const QString& host, int port, const QString& user, const QString& password)
    : host(host)
    , port(port)
    , user(user)
    , password(password)
    , valid(true)
{
}

QUrl NetworkAddr::toUrl(bool withAuth) const
{
    QUrl url(host, QUrl::TolerantMode);
    if (port > 0)
        url.setPort(port);
    if (withAuth) {
        url.setUserName(user, QUrl::DecodedMode);
        url.setPassword(password, QUrl::DecodedMode);
    }
    return url;
}

QString NetworkAddr::toServerPort() const
{
    if (port < 1)
        return host;
    // Port 8080 on "srv" gives "srv:8080"; port 0 gives "srv".
    return QStringLiteral("%1:%2").arg(host).arg(port);
}

bool operator==(const NetworkAddr& a, const NetworkAddr& b)
{
    // valid is left out, so a default NetworkAddr equals one built from empty texts and port 0.
    return a.host == b.host && a.port == b.port && a.user == b.user && a.password == b.password;
}

bool operator!=(const NetworkAddr& a, const NetworkAddr& b)
{
    return !(a == b);
}

} // namespace velmor::utils
