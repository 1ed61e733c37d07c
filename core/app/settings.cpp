/*
 * Keeps the operator desk's configuration in memory under a read-write lock: the kernel and grdweb
 * connection lists, the proxy and the two answer limits. The constructor reads it from the tvrini
 * file through ini::File. Readers get copies under the read lock, and the get methods append new
 * heap records that the caller then owns. set() compares each part with what is held, replaces
 * what differs and rewrites the whole file under the write lock, then emits one signal per changed
 * part. The sign of answerTime and answerCount stands for the matching "Use ..." flag in the file:
 * a negative limit is switched off.
 */
#include "core/app/settings.h"

#include "core/app/inifile.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFile>

using velmor::utils::NetworkAddr;
namespace ini = velmor::tvra::ini;

namespace {

const char TOOL[] = "[settings]";

// The configuration is shared with the operators' group, never with everyone.
constexpr QFileDevice::Permissions createdFileMode
    = QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ReadGroup | QFileDevice::WriteGroup;

// Creates an empty file with the configuration's mode; false when it could
// not be made (the write that follows reports why).
bool createEmpty(const QString& path)
{
    // NewOnly fails on an existing file, so a configuration already there is never truncated. A
    // file whose mode cannot be set is removed again.
    QFile empty(path);
    if (!empty.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return false;
    if (!empty.setPermissions(createdFileMode)) {
        empty.remove();
        return false;
    }
    empty.close();
    // Logs the mode in hex; with Qt's permission bits this prints 0x660.
    qInfo().noquote() << TOOL << "chmod" << path << "=" << QStringLiteral("0x%1").arg(int(createdFileMode), 0, 16);
    return true;
}

bool sameKernels(QList<ConnectionTvrkernel*> const& a, QList<ConnectionTvrkernel*> const& b)
{
    // Records are compared in order and field by field, so a reordered list counts as changed even
    // when it holds the same records.
    if (a.size() != b.size())
        return false;
    for (int i = 0; i < a.size(); ++i) {
        if (a[i]->name != b[i]->name || a[i]->host != b[i]->host || a[i]->port != b[i]->port
            || a[i]->number != b[i]->number || a[i]->active != b[i]->active)
            return false;
    }
    return true;
}

bool sameWebs(QList<ConnectionTvrgrdweb*> const& a, QList<ConnectionTvrgrdweb*> const& b)
{
    if (a.size() != b.size())
        return false;
    for (int i = 0; i < a.size(); ++i) {
        // server is compared through NetworkAddr's ==, which checks host, port, user and password.
        if (a[i]->active != b[i]->active || a[i]->name != b[i]->name || a[i]->server != b[i]->server
            || a[i]->useProxy != b[i]->useProxy)
            return false;
    }
    return true;
}

template<typename Record>
void replaceAll(QList<Record*>& held, QList<Record*> const& given)
{
    // The held records are deleted and the given ones are deep-copied, so the caller keeps
    // ownership of its own list.
    qDeleteAll(held);
    held.clear();
    for (Record* record : given)
        held.append(new Record(*record));
}

// Only exactly "1" switches a flag on.
bool flag(QVariant const& value)
{
    // So "true", "2" or " 1" all read as off.
    return value.toString() == QLatin1String("1");
}

int number(QVariant const& value)
{
    // Text that is not a whole number, an empty value included, reads as 0.
    return value.toString().toInt();
}

QString onOff(bool on)
{
    return on ? QStringLiteral("1") : QStringLiteral("0");
}

} // namespace

QString ConnectionProxy::typeString(int type)
{
    switch (type) {
    case NoProxy: return QCoreApplication::translate("ConnectionProxy", "<без прокси>");
    case Http: return QCoreApplication::translate("ConnectionProxy", "HTTP");
    case Socks5: return QCoreApplication::translate("ConnectionProxy", "SOCKS5");
    // Unknown types get an untranslated fallback text.
    default: return QStringLiteral("неизв.");
    }
}

Settings* Settings::getInstance()
{
    // Built on the first call; its constructor reads the file, so the first caller waits for that
    // read.
    static Settings instance;
    return &instance;
}

Settings::Settings()
    : QObject(nullptr)
{
    read();
}

Settings::~Settings()
{
    qDeleteAll(kernels);
    qDeleteAll(webs);
}

bool Settings::read()
{
    ini::File file(this);
    if (!file.exists()) {
        // A missing file leaves every field at its default and the lists as they were.
        qInfo().noquote() << TOOL << "read" << file.path() << "->" << "not found";
        return false;
    }
    qInfo().noquote() << TOOL << "read" << file.path();

    const QString opdesk = ini::GROUP_NAME_OPDESK;
    // The current value is the default, so a missing key keeps it.
    answerTime = number(file.value(opdesk, QStringLiteral("Time for Answers Operator"), answerTime));
    // A missing "Use" flag reads as 0 here, so a time of 30 without the flag becomes -30, a
    // disabled limit. A time of 0 or less stays as read.
    if (number(file.value(opdesk, QStringLiteral("Use Time for Answers"), 0)) == 0 && answerTime > 0)
        answerTime = -answerTime;
    answerCount = number(file.value(opdesk, QStringLiteral("Count for Answers"), answerCount));
    // Unlike the time, the count's flag defaults to 1, so a missing flag leaves the count enabled.
    if (number(file.value(opdesk, QStringLiteral("Use Count for Answers"), 1)) == 0 && answerCount > 0)
        answerCount = -answerCount;

    const int kernelCount = number(file.value(opdesk, QStringLiteral("COUNT"), 0));
    const int webCount = number(file.value(opdesk, QStringLiteral("COUNT_GRDWEB"), 0));
    // These are the top-level group names, used to skip numbered groups that are absent from the
    // file.
    const QStringList groups = file.root().groups();

    qDeleteAll(kernels);
    kernels.clear();
    // Groups 1 to COUNT are read in order, and a missing one is skipped, so the list closes up and
    // the next write numbers it densely. With COUNT 3 and no group 2, groups 1 and 3 become
    // connections 1 and 2.
    for (int i = 1; i <= kernelCount; ++i) {
        const QString group = ini::GROUP_NAME_OPDESKCONNECTIONS.arg(i);
        if (!groups.contains(group))
            continue;
        auto* connection = new ConnectionTvrkernel;
        connection->name = file.value(group, QStringLiteral("PULT NAME")).toString();
        connection->host = file.value(group, QStringLiteral("Kernel Host")).toString();
        connection->port = file.value(group, QStringLiteral("Kernel Port")).toString();
        connection->number = file.value(group, QStringLiteral("PULT NUMBER")).toString();
        connection->active = flag(file.value(group, QStringLiteral("PULT ACTIVE")));
        kernels.append(connection);
    }

    qDeleteAll(webs);
    webs.clear();
    for (int i = 1; i <= webCount; ++i) {
        const QString group = ini::GROUP_NAME_OPDESKGRDWEBCONNECTIONS.arg(i);
        if (!groups.contains(group))
            continue;
        auto* connection = new ConnectionTvrgrdweb;
        connection->active = flag(file.value(group, QStringLiteral("GRDWEB_ACTIVE")));
        connection->name = file.value(group, QStringLiteral("GRDWEB_NAME")).toString();
        // A missing port reads as 0, which NetworkAddr treats as no port.
        connection->server = NetworkAddr(file.value(group, QStringLiteral("GRDWEB_SERVER")).toString(),
                                         number(file.value(group, QStringLiteral("GRDWEB_PORT"), 0)),
                                         file.value(group, QStringLiteral("GRDWEB_LOGIN")).toString(),
                                         file.value(group, QStringLiteral("GRDWEB_PASSWORD")).toString());
        connection->useProxy = flag(file.value(group, QStringLiteral("GRDWEB_USE_PROXY")));
        webs.append(connection);
    }

    const QString password = file.value(opdesk, QStringLiteral("PROXY_PASS")).toString();
    const QString user = file.value(opdesk, QStringLiteral("PROXY_USER")).toString();
    const int port = number(file.value(opdesk, QStringLiteral("PROXY_PORT"), 0));
    const QString host = file.value(opdesk, QStringLiteral("PROXY_SERVER")).toString();
    // Stored as read; typeString gives values outside the known types a fallback name.
    proxy.type = number(file.value(opdesk, QStringLiteral("PROXY_TYPE"), 0));
    proxy.proxy = NetworkAddr(host, port, user, password);
    return true;
}

bool Settings::write()
{
    // Takes no lock of its own; set() calls it with the write lock held.
    ini::File file(this);
    const QString opdesk = ini::GROUP_NAME_OPDESK;
    // Each limit is stored as its magnitude plus a flag. For example, -30 is written as 30 with
    // "Use Time for Answers" set to 0, and 0 is written as 0 with the flag 0.
    file.group(opdesk)
        .setValue(QStringLiteral("Time for Answers Operator"), qAbs(answerTime))
        .setValue(QStringLiteral("Use Time for Answers"), answerTime > 0 ? 1 : 0)
        .setValue(QStringLiteral("Count for Answers"), qAbs(answerCount))
        .setValue(QStringLiteral("Use Count for Answers"), answerCount > 0 ? 1 : 0);

    // The numbered groups are rewritten densely from 1; groups beyond the old
    // count belong to nobody we know of and stay as they are.
    const int oldKernels = number(file.value(opdesk, QStringLiteral("COUNT"), 0));
    // The old count is read from the file, because the kernels held may already be the new ones.
    // Its groups are emptied first, so going from 3 connections to 2 leaves no third group behind.
    for (int i = 1; i <= oldKernels; ++i)
        file.group(ini::GROUP_NAME_OPDESKCONNECTIONS.arg(i)).remove(QString());
    // COUNT is 0 while the groups are rewritten, and gets the real size only after the last one.
    file.setValue(opdesk, QStringLiteral("COUNT"), 0);
    for (int i = 0; i < kernels.size(); ++i) {
        const ConnectionTvrkernel* connection = kernels[i];
        file.group(ini::GROUP_NAME_OPDESKCONNECTIONS.arg(i + 1))
            .setValue(QStringLiteral("Kernel Host"), connection->host)
            .setValue(QStringLiteral("Kernel Port"), connection->port)
            .setValue(QStringLiteral("PULT ACTIVE"), onOff(connection->active))
            .setValue(QStringLiteral("PULT NAME"), connection->name)
            .setValue(QStringLiteral("PULT NUMBER"), connection->number);
    }
    file.setValue(opdesk, QStringLiteral("COUNT"), kernels.size());

    const int oldWebs = number(file.value(opdesk, QStringLiteral("COUNT_GRDWEB"), 0));
    for (int i = 1; i <= oldWebs; ++i)
        file.group(ini::GROUP_NAME_OPDESKGRDWEBCONNECTIONS.arg(i)).remove(QString());
    file.setValue(opdesk, QStringLiteral("COUNT_GRDWEB"), 0);
    for (int i = 0; i < webs.size(); ++i) {
        const ConnectionTvrgrdweb* connection = webs[i];
        // GRDWEB_ID is the record's position in the list; read() does not use it.
        file.group(ini::GROUP_NAME_OPDESKGRDWEBCONNECTIONS.arg(i + 1))
            .setValue(QStringLiteral("GRDWEB_ID"), i + 1)
            .setValue(QStringLiteral("GRDWEB_ACTIVE"), onOff(connection->active))
            .setValue(QStringLiteral("GRDWEB_NAME"), connection->name)
            .setValue(QStringLiteral("GRDWEB_SERVER"), connection->server.host)
            .setValue(QStringLiteral("GRDWEB_PORT"), connection->server.port)
            .setValue(QStringLiteral("GRDWEB_USE_PROXY"), onOff(connection->useProxy))
            .setValue(QStringLiteral("GRDWEB_LOGIN"), connection->server.user)
            .setValue(QStringLiteral("GRDWEB_PASSWORD"), connection->server.password);
    }
    file.setValue(opdesk, QStringLiteral("COUNT_GRDWEB"), webs.size());

    file.group(opdesk)
        .setValue(QStringLiteral("PROXY_TYPE"), proxy.type)
        .setValue(QStringLiteral("PROXY_SERVER"), proxy.proxy.host)
        .setValue(QStringLiteral("PROXY_PORT"), proxy.proxy.port)
        .setValue(QStringLiteral("PROXY_USER"), proxy.proxy.user)
        .setValue(QStringLiteral("PROXY_PASS"), proxy.proxy.password);

    // The file holds passwords: a new one gets its mode while it is still
    // empty, and the write keeps the mode of the file it replaces.
    const bool created = !file.exists() && createEmpty(file.path());
    file.sync();
    const QString status = file.statusText();
    qInfo().noquote() << TOOL << "write" << file.path() << "->" << status;
    // Only the status text "success" counts as written.
    const bool written = status == QLatin1String("success");
    // If this call made the file and the write then failed, the file is removed rather than left
    // empty.
    if (created && !written)
        QFile::remove(file.path());
    return written;
}

void Settings::appendKernels(QList<ConnectionTvrkernel*>& list) const
{
    // Copies are appended after any entries already in list, and the caller owns and deletes them.
    // Both callers hold the read lock.
    for (const ConnectionTvrkernel* connection : kernels)
        list.append(new ConnectionTvrkernel(*connection));
}

void Settings::appendWebs(QList<ConnectionTvrgrdweb*>& list) const
{
    for (const ConnectionTvrgrdweb* connection : webs)
        list.append(new ConnectionTvrgrdweb(*connection));
}

void Settings::getConnectionsTvrkernel(QList<ConnectionTvrkernel*>& list)
{
    // The read lock lets several threads copy at once while keeping set() out.
    QReadLocker locker(&lock);
    appendKernels(list);
}

void Settings::getConnectionsTvrgrdweb(QList<ConnectionTvrgrdweb*>& list)
{
    QReadLocker locker(&lock);
    appendWebs(list);
}

void Settings::getConnectionProxy(ConnectionProxy& result)
{
    QReadLocker locker(&lock);
    result = proxy;
}

void Settings::getOperlog(int& count, int& time)
{
    QReadLocker locker(&lock);
    count = answerCount;
    time = answerTime;
}

void Settings::get(QList<ConnectionTvrkernel*>& kernelList, QList<ConnectionTvrgrdweb*>& webList,
                   ConnectionProxy& proxyResult, int& count, int& time)
{
    // One lock covers all five parts, so they all come from the same state and never mix an older
    // set() with a newer one.
    QReadLocker locker(&lock);
    appendKernels(kernelList);
    appendWebs(webList);
    proxyResult = proxy;
    count = answerCount;
    time = answerTime;
}

// The caller keeps ownership of both lists; only copies are held.
bool Settings::set(QList<ConnectionTvrkernel*> const& newKernels, QList<ConnectionTvrgrdweb*> const& newWebs,
                   ConnectionProxy newProxy, int count, int time)
{
    bool kernelsChanged = false;
    bool websChanged = false;
    bool proxyChanged = false;
    bool limitsChanged = false;
    bool written = true;
    {
        QWriteLocker locker(&lock);
        if (!sameKernels(kernels, newKernels)) {
            replaceAll(kernels, newKernels);
            kernelsChanged = true;
        }
        if (!sameWebs(webs, newWebs)) {
            replaceAll(webs, newWebs);
            websChanged = true;
        }
        // The address is compared without its valid flag.
        if (newProxy.type != proxy.type || newProxy.proxy != proxy.proxy) {
            proxy = newProxy;
            proxyChanged = true;
        }
        // Limits are compared with their signs, so switching only a limit's Use flag, 30 to -30,
        // counts as a change.
        if (count != answerCount || time != answerTime) {
            answerCount = count;
            answerTime = time;
            limitsChanged = true;
        }
        // Nothing differs, so there is no write and no signal.
        if (!kernelsChanged && !websChanged && !proxyChanged && !limitsChanged)
            return true;
        // The file is written while the write lock is held, so readers wait for it and two set()
        // calls cannot interleave their writes.
        written = write();
    }
    // Signals go out after the lock is released, so a directly connected slot can call the get
    // methods without meeting the write lock still held.
    if (kernelsChanged)
        emit connectionsTvrkernelChanged();
    if (websChanged)
        emit connectionsTvrgrdwebChanged();
    if (proxyChanged)
        emit connectionProxyChanged();
    if (limitsChanged)
        emit operlogChanged(count, time);
    // The held values and the signals stand even when the file could not be written; only the
    // return value reports the failure.
    return written;
}
