/*
 * Parses a scheme pack from a device into entries the pack owns: a version byte that must be 1, a
 * skippable header extension, an entry count, the entries and a trailing hash, all little-endian.
 * PackCursor does every read and refuses any read that would pass the device's end, so read()
 * stops at the first damaged field and keeps what it already has. The status says only whether the
 * device and the version were usable: a pack cut short later still counts as loaded. Only markup,
 * binds and image entries are kept; entries of other types are skipped by their size.
 */
#include "schemes/schemepack.h"
#include "core/app/log.h"

#include "core/util/textcodec.h"

#include <QDebug>
#include <QIODevice>
#include <QStringList>
#include <QTextCodec>
#include <QtEndian>

namespace {

// The values of an entry's type field; an entry with any other value is read and skipped.
enum EntryType : qint16 {
    markupEntry = 1,
    bindsEntry = 2,
    imageEntry = 3,
};

// Little-endian reads bounded by the device's size: a read that would pass
// the end reads nothing and reports failure, so a length announced by the
// pack never becomes an allocation larger than the file.
class PackCursor {
public:
    // The end is fixed here from the device's size, and every later read is bounded by that
    // figure.
    explicit PackCursor(QIODevice* device) : m_device(device), m_end(device->size()) {}

    qint64 position() const { return m_device->pos(); }
    qint64 remaining() const { return m_end - m_device->pos(); }

    bool seek(qint64 position)
    {
        return position >= 0 && position <= m_end && m_device->seek(position);
    }

    bool bytes(qint64 count, QByteArray& out)
    {
        // The check comes before the resize, so a huge or negative count from the pack fails
        // without allocating; a count of zero succeeds with an empty array and no read.
        if (count < 0 || count > remaining())
            return false;
        out.resize(int(count));
        return count == 0 || m_device->read(out.data(), count) == count;
    }

    template <typename T>
    bool number(T& out)
    {
        QByteArray raw;
        if (!bytes(qint64(sizeof(T)), raw))
            return false;
        // For a qint32, the bytes 01 00 00 00 give 1.
        out = qFromLittleEndian<T>(raw.constData());
        return true;
    }

    // A length-prefixed Windows-1251 text; a negative length reads as empty.
    bool text(QString& out)
    {
        qint32 length = 0;
        QByteArray raw;
        if (!number(length) || !bytes(qMax(length, 0), raw))
            return false;
        out = velmor::tvra::textCodec->toUnicode(raw);
        return true;
    }

private:
    QIODevice* m_device;
    qint64 m_end;
};

} // namespace

QString toString(SchemepackStatus status)
{
    switch (status) {
    case SchemepackStatus::none: return QStringLiteral("none");
    case SchemepackStatus::loaded: return QStringLiteral("loaded");
    case SchemepackStatus::failed_device: return QStringLiteral("failed_device");
    case SchemepackStatus::failed_version: return QStringLiteral("failed_version");
    }
    // Reached only for a value outside the enum, such as one cast from an int.
    return QStringLiteral("Unknown");
}

QDebug operator<<(QDebug debug, SchemepackStatus status)
{
    QDebugStateSaver saver(debug);
    debug.noquote() << toString(status);
    return debug;
}

Schemepack::Schemepack(QIODevice* device)
{
    read(device);
}

Schemepack::~Schemepack() = default;

void Schemepack::read(QIODevice* device)
{
    if (!device || !device->isOpen() || !device->isReadable()) {
        m_status = SchemepackStatus::failed_device;
        return;
    }
    PackCursor cursor(device);
    QByteArray version;
    // Seeking to 0 lets a device that was already partly read be read from the start; an empty
    // device fails here as a bad version.
    if (!cursor.seek(0) || !cursor.bytes(1, version) || version.at(0) != 1) {
        m_status = SchemepackStatus::failed_version;
        return;
    }
    // Loaded is set before the entries are read, so every early return below leaves the pack
    // loaded with the entries read so far.
    m_status = SchemepackStatus::loaded;

    qint32 extension = 0;
    qint32 count = 0;
    // A positive extension is skipped unread; a zero or negative one is ignored, and the count
    // follows at once.
    if (!cursor.number(extension) || (extension > 0 && !cursor.seek(cursor.position() + extension))
        || !cursor.number(count)) {
        velmor::tvra::log::traceLine() << "Schemepack: the header runs past the end of the pack";
        return;
    }
    // A negative count reads no entries and goes straight to the hash.
    for (qint32 index = 0; index < count; ++index) {
        qint64 entrySize = 0;
        qint32 headerSize = 0;
        qint16 type = 0;
        QString name;
        QString contentType;
        if (!cursor.number(entrySize)) {
            velmor::tvra::log::traceLine() << "Schemepack: the pack ends after" << index << "of" << count << "entries";
            return;
        }
        // The entry size counts from here, after the entry's own eight-byte size field: four bytes
        // of header size, then the header, then the payload. With entrySize 100 and headerSize 20,
        // the payload is 76 bytes starting at entryStart + 24, and the next entry begins at
        // entryStart + 100.
        const qint64 entryStart = cursor.position();
        // The entry must hold its header size field and its header, and end
        // inside the device; everything below then stays inside it too.
        const bool entryFits = entrySize >= 4 && entrySize <= cursor.remaining() && cursor.number(headerSize)
                               && headerSize >= 0 && entrySize >= 4 + qint64(headerSize);
        // The seek to this point skips any header bytes after the content type, so further header
        // fields are ignored.
        const qint64 payloadStart = entryStart + 4 + headerSize;
        if (!entryFits || !cursor.number(type) || !cursor.text(name) || !cursor.text(contentType)
            || !cursor.seek(payloadStart)) {
            velmor::tvra::log::traceLine() << "Schemepack: entry" << index << "of" << count << "is damaged; reading stops";
            return;
        }
        // A later markup or binds entry replaces an earlier one, and among images with the same
        // name the last one is kept.
        if (type == markupEntry || type == bindsEntry || type == imageEntry) {
            auto entry = std::make_unique<SchemepackEntry>();
            entry->contentType = contentType;
            if (!cursor.bytes(entrySize - 4 - headerSize, entry->data))
                return; // cannot happen: the entry was checked to fit
            if (type == markupEntry)
                m_markup = std::move(entry);
            else if (type == bindsEntry)
                m_binds = std::move(entry);
            else
                m_images[name] = std::move(entry);
        }
        // Moves past the payload, or past the whole entry when its type was skipped.
        if (!cursor.seek(entryStart + entrySize))
            return;
    }
    // When the hash is missing, m_hash stays at zero.
    if (!cursor.number(m_hash))
        velmor::tvra::log::traceLine() << "Schemepack: the pack ends before its hash";
}

const SchemepackEntry* Schemepack::getImage(const QString& name) const
{
    QStringList names;
    for (const auto& image : m_images)
        names << image.first;
    qDebug() << "Schemepack" << static_cast<const void*>(this) << "getImage" << name << names;
    const auto found = m_images.find(name);
    // The name must match exactly, case included, as it was stored in the pack.
    return found == m_images.end() ? nullptr : found->second.get();
}

QMap<QString, const SchemepackEntry*> Schemepack::getImages() const
{
    QMap<QString, const SchemepackEntry*> images;
    for (const auto& image : m_images)
        images.insert(image.first, image.second.get());
    // The map holds the pack's own pointers, which are valid only while the pack lives.
    return images;
}
