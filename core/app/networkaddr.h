#pragma once

#include <QString>
#include <QUrl>

namespace velmor::utils {

// One network endpoint of the configuration: a web-service server or the
// proxy. `host` may be a whole URL text (scheme, host name, path prefix).
struct NetworkAddr
{
    NetworkAddr() = default;
    NetworkAddr(const QString& host, int port, const QString& user, const QString& password);

    // host parsed leniently; a port above 0 replaces the URL's own; user and
    // password only when withAuth is true.
    QUrl toUrl(bool withAuth) const;
    // host alone when port is below 1, else "host:port".
    QString toServerPort() const;

    QString host;
    int port = 0; // 0 or less: none
    QString user;
    QString password;
    bool valid = false; // filled from a configuration entry
};

// Compares host, port, user and password; never valid.
bool operator==(const NetworkAddr& a, const NetworkAddr& b);
bool operator!=(const NetworkAddr& a, const NetworkAddr& b);

} // namespace velmor::utils
