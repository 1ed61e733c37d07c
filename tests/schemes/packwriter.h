// Writes scheme packs for tests, fuzz seeds and the Kernel simulator's
// answers: the good form from a list of entries, and damaged forms through
// the knobs below (extension bytes, padded headers, unknown types, sizes and
// counts that lie, a missing hash).
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QTextCodec>
#include <QtEndian>

#include <optional>

namespace packwriter {

// The pack's names are in the Kernel's Windows-1251, taken from Qt directly:
// the simulators that write packs are peers and link none of our libraries.
inline QTextCodec* codec()
{
    static QTextCodec* const windows1251 = QTextCodec::codecForName("Windows-1251");
    return windows1251;
}

enum Type : qint16 {
    markup = 1,
    binds = 2,
    image = 3,
};

struct Entry {
    qint16 type = image;
    QString name;
    QString contentType;
    QByteArray payload;
    // Extra header bytes after the content type, skipped by a reader.
    int headerPadding = 0;
    // Lies: written in place of the true value when set.
    std::optional<qint64> entrySize;
    std::optional<qint32> headerSize;
    std::optional<qint32> nameLength;
};

inline Entry entry(qint16 type, const QString& name, const QString& contentType, const QByteArray& payload)
{
    Entry e;
    e.type = type;
    e.name = name;
    e.contentType = contentType;
    e.payload = payload;
    return e;
}

struct Pack {
    quint8 version = 1;
    // The extension length field and the bytes written after it (they may
    // differ: a negative length with no bytes, a length past the end).
    qint32 extensionLength = 0;
    QByteArray extension;
    std::optional<qint32> count; // the true number of entries unless set
    QList<Entry> entries;
    bool withHash = true;
    qint32 hash = 0x5eed1234;
};

template <typename T>
void appendNumber(QByteArray& out, T value)
{
    char raw[sizeof(T)];
    qToLittleEndian(value, raw);
    out.append(raw, int(sizeof(T)));
}

inline QByteArray bytes(const Pack& pack)
{
    QByteArray out;
    out.append(char(pack.version));
    appendNumber<qint32>(out, pack.extensionLength);
    out.append(pack.extension);
    appendNumber<qint32>(out, pack.count.value_or(qint32(pack.entries.size())));
    for (const Entry& e : pack.entries) {
        const QByteArray name = codec()->fromUnicode(e.name);
        const QByteArray contentType = codec()->fromUnicode(e.contentType);
        QByteArray header;
        appendNumber<qint16>(header, e.type);
        appendNumber<qint32>(header, e.nameLength.value_or(qint32(name.size())));
        header.append(name);
        appendNumber<qint32>(header, qint32(contentType.size()));
        header.append(contentType);
        header.append(QByteArray(e.headerPadding, '\xee'));
        const qint32 headerSize = e.headerSize.value_or(qint32(header.size()));
        appendNumber<qint64>(out, e.entrySize.value_or(4 + qint64(header.size()) + e.payload.size()));
        appendNumber<qint32>(out, headerSize);
        out.append(header).append(e.payload);
    }
    if (pack.withHash)
        appendNumber<qint32>(out, pack.hash);
    return out;
}

} // namespace packwriter
