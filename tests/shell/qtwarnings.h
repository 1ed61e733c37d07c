#pragma once

// Keeps the warnings and worse that Qt, the QML engine and the code print
// during a window test (GUI thread), for checks that building a window prints
// none; every message still reaches the previous handler.

#include <QByteArray>
#include <QDir>
#include <QStringList>
#include <QtGlobal>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>

namespace qtwarnings {

inline QStringList& all()
{
    static QStringList warnings;
    return warnings;
}

inline QtMessageHandler& previous()
{
    static QtMessageHandler handler = nullptr;
    return handler;
}

// Whether a sound server answers on the socket the sound library would use
// (PULSE_SERVER's "unix:" path, else the user's runtime folder).
inline bool soundServerAnswers()
{
    QByteArray path = qgetenv("PULSE_SERVER");
    if (path.startsWith("unix:"))
        path = path.mid(5);
    else if (path.isEmpty())
        path = QDir(qEnvironmentVariable("XDG_RUNTIME_DIR")).filePath(QStringLiteral("pulse/native")).toLocal8Bit();
    else
        return true; // a network server: not ours to probe
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.isEmpty() || size_t(path.size()) >= sizeof(address.sun_path))
        return false;
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (fd < 0)
        return false;
    const bool answers = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
    ::close(fd);
    return answers;
}

inline void collect(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    // The Director traces its history requests at warning level; the window
    // starts one when it turns the full history on.
    const bool directorTrace = message.startsWith(QLatin1String("[D$history]"));
    // Without a sound server the multimedia library says so; with one, the
    // same line is a fault and counts.
    static const bool soundServer = soundServerAnswers();
    const bool noSoundServer =
        !soundServer && message.startsWith(QLatin1String("PulseAudioService: pa_context_connect() failed"));
    if (type != QtDebugMsg && type != QtInfoMsg && !directorTrace && !noSoundServer)
        all().append(message);
    previous()(type, context, message);
}

inline void install()
{
    previous() = qInstallMessageHandler(collect);
}

inline void uninstall()
{
    qInstallMessageHandler(previous());
}

// All of them on lines of their own, for a failure message.
inline QString text()
{
    return all().join(QLatin1Char('\n'));
}

} // namespace qtwarnings
