/*
 * Sets up each fuzz process and shapes its inputs. init runs once, before any input, and makes a
 * private root folder when none is set, a QCoreApplication and a silent message handler. settle is
 * called after each input to deliver what that input posted. sections cuts an input at the
 * separator and joined rebuilds one from sections. Reader then pulls little-endian numbers and
 * byte runs off a single section, and keeps only a reference to that section, which must outlive
 * it.
 */
#include "fuzz/fuzzkit.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>


namespace fuzzkit {

const QByteArray separator = QByteArrayLiteral("\xF7" "FZ" "\xF7");

namespace {

void dropMessage(QtMsgType, const QMessageLogContext&, const QString&) {}

} // namespace

void init(int* argc, char*** argv)
{
    // Static, so the temporary folder lives for the whole process. It is made only when
    // OPDESK_ROOT is unset, and the variable is then pointed at it.
    static QTemporaryDir* root = nullptr;
    if (qEnvironmentVariableIsEmpty("OPDESK_ROOT")) {
        root = new QTemporaryDir(QDir::tempPath() + QStringLiteral("/opdesk-fuzz-XXXXXX"));
        qputenv("OPDESK_ROOT", root->path().toLocal8Bit());
    }
    // QCoreApplication keeps references to argc and argv, so both are static and outlive it. Only
    // a fixed program name is passed, so Qt never sees the fuzzer's own options.
    static int appArgc = 1;
    static char appName[] = "fuzz";
    static char* appArgv[] = {appName, nullptr};
    Q_UNUSED(argc)
    Q_UNUSED(argv)
    new QCoreApplication(appArgc, appArgv);
    qInstallMessageHandler(dropMessage);
}

void settle()
{
    QCoreApplication::sendPostedEvents();
    // Objects released with deleteLater are only destroyed by this explicit DeferredDelete pass.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

QList<QByteArray> sections(const uint8_t* data, size_t size)
{
    // fromRawData wraps the fuzzer's buffer without copying it. Each section is built as its own
    // QByteArray, so the sections stay valid after data is gone.
    const QByteArray input = QByteArray::fromRawData(reinterpret_cast<const char*>(data), int(size));
    QList<QByteArray> parts;
    int from = 0;
    // There is always at least one section. An input without a separator is one section, and a
    // trailing separator adds an empty last one. For example, A, separator, separator, B gives
    // three sections: A, an empty one and B.
    for (;;) {
        const int at = input.indexOf(separator, from);
        if (at < 0) {
            parts.append(QByteArray(input.constData() + from, input.size() - from));
            return parts;
        }
        parts.append(QByteArray(input.constData() + from, at - from));
        from = at + separator.size();
    }
}

// The inverse of sections: joining what sections returned gives back the same input bytes.
QByteArray joined(const QList<QByteArray>& parts)
{
    QByteArray out;
    for (int i = 0; i < parts.size(); ++i) {
        if (i > 0)
            out.append(separator);
        out.append(parts.at(i));
    }
    return out;
}

namespace {

// Bytes go in from the lowest upward, and reading stops early at the end, so missing high bytes
// stay zero. For example, with only 01 02 left, u32 returns 0x0201 and pos moves to the end.
template <typename T>
T readLittle(const QByteArray& bytes, int& pos)
{
    T value = 0;
    for (int i = 0; i < int(sizeof(T)) && pos < bytes.size(); ++i, ++pos)
        value |= T(quint8(bytes.at(pos))) << (8 * i);
    return value;
}

} // namespace

quint8 Reader::u8()
{
    return readLittle<quint8>(bytes, pos);
}

quint16 Reader::u16()
{
    return readLittle<quint16>(bytes, pos);
}

quint32 Reader::u32()
{
    return readLittle<quint32>(bytes, pos);
}

quint64 Reader::u64()
{
    return readLittle<quint64>(bytes, pos);
}

// n is clamped to what is left, so a negative or oversized count reads nothing outside, and pos
// never passes the end.
QByteArray Reader::take(int n)
{
    n = qBound(0, n, bytes.size() - pos);
    const QByteArray out = bytes.mid(pos, n);
    pos += n;
    return out;
}

QByteArray Reader::rest()
{
    return take(bytes.size() - pos);
}

} // namespace fuzzkit
