#pragma once

// Firmware files made by the tests: device firmware with its trailer, module
// firmware with its marker and GSM firmware with its header. No real
// firmware: the image bytes are filler.

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QtEndian>

#include <optional>

namespace fwfixtures {

inline QByteArray le32(qint32 value)
{
    QByteArray bytes(4, '\0');
    qToLittleEndian<qint32>(value, bytes.data());
    return bytes;
}

// An image followed by the trailer and the trailer's offset (the image's
// size unless given).
inline QByteArray deviceFw(const QByteArray& trailer, std::optional<qint32> offset = std::nullopt,
                           const QByteArray& image = QByteArrayLiteral("IMAGE-0123456789"))
{
    return image + trailer + le32(offset.value_or(image.size()));
}

// The module marker with the code's three characters, the variant and the
// version, between other bytes.
inline QByteArray moduleFw(const QByteArray& code, char variant, const QByteArray& version = QByteArrayLiteral("V1"),
                           const QByteArray& before = QByteArray(), const QByteArray& after = QByteArray())
{
    return before + QByteArray("app\0dev", 7) + "HDR." + code + variant + '.' + version + after;
}

// The 1-Wire CRC-8 (reflected 0x8C, start 0), bit by bit.
inline unsigned char crc8(const QByteArray& bytes)
{
    unsigned char crc = 0;
    for (char c : bytes) {
        auto byte = static_cast<unsigned char>(c);
        for (int bit = 0; bit < 8; ++bit) {
            const bool mix = ((crc ^ byte) & 1) != 0;
            crc >>= 1;
            if (mix)
                crc ^= 0x8C;
            byte >>= 1;
        }
    }
    return crc;
}

// Length, CRC-8 and payload; the length and CRC as the payload's unless given.
inline QByteArray gsmFw(const QByteArray& payload, std::optional<qint32> length = std::nullopt,
                        std::optional<int> crc = std::nullopt)
{
    return le32(length.value_or(payload.size())) + char(crc.value_or(crc8(payload))) + payload;
}

inline bool writeFile(const QString& path, const QByteArray& data)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(data) == data.size();
}

// A file of `size` bytes that are zero (not stored) up to its last bytes,
// which are `tail`.
inline bool writeSparse(const QString& path, qint64 size, const QByteArray& tail)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.resize(size - tail.size())
        && file.seek(size - tail.size()) && file.write(tail) == tail.size();
}

} // namespace fwfixtures
