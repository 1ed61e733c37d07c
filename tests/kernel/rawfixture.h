/*
 * Fills a zeroed buffer of a fixed size with fields at chosen byte offsets, little-endian as the
 * Kernel sends them, then copies it into a record type; as() asserts that the record is exactly
 * the buffer's size, so the offsets must follow that record's layout.
 */
#pragma once

#include "core/util/shorttext.h"

#include <QByteArray>
#include <QString>
#include <QtEndian>

#include <cstring>

// Builds a raw Kernel record byte by byte, little-endian, as the Kernel sends it.
class RawFixture
{
public:
    explicit RawFixture(int size)
        : bytes(size, '\0')
    {
    }

    template <typename T>
    RawFixture& put(int offset, T value)
    {
        qToLittleEndian(value, bytes.data() + offset);
        return *this;
    }

    RawFixture& putDouble(int offset, double value)
    {
        quint64 raw;
        // The double's bits go through an integer so they are written in the same little-endian
        // order as the other fields.
        std::memcpy(&raw, &value, sizeof raw);
        return put<quint64>(offset, raw);
    }

    // A count byte and the Windows-1251 bytes of the text.
    RawFixture& putText(int offset, const QString& text)
    {
        const QByteArray encoded = velmor::tvra::encode1251(text);
        bytes[offset] = char(encoded.size());
        std::memcpy(bytes.data() + offset + 1, encoded.constData(), size_t(encoded.size()));
        return *this;
    }

    RawFixture& putByte(int offset, quint8 value)
    {
        bytes[offset] = char(value);
        return *this;
    }

    template <typename Record>
    Record as() const
    {
        Record record;
        Q_ASSERT(bytes.size() == int(sizeof(Record)));
        std::memcpy(&record, bytes.constData(), sizeof(Record));
        return record;
    }

    QByteArray bytes;
};
