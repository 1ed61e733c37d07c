#pragma once

#include <QByteArray>
#include <QString>

#include <cstring>
#include <type_traits>

namespace velmor::tvra {

// Decodes `count` bytes of Windows-1251 text, the encoding of every text the
// Kernel sends. Safe from any thread.
QString decode1251(const char* bytes, int count);
// Encodes a text to Windows-1251; characters the code page lacks become '?'.
QByteArray encode1251(const QString& text);

// A text field of a raw Kernel record: one length byte, then `Width` bytes of
// which the first `length` hold the text in Windows-1251; the bytes after the
// text are not read. Plain bytes only, so a record holding it stays packed and
// can be copied whole.
template <int Width>
struct ShortText
{
    unsigned char length;
    char bytes[Width];

    // A length byte beyond the field is cut to the field's width, so a faulty
    // record never reads the fields that follow.
    int size() const { return length < Width ? int(length) : Width; }
    QString text() const { return decode1251(bytes, size()); }
    bool isEmpty() const { return size() == 0; }

    // Stores the text encoded, cut to the field's width (and to 255 bytes,
    // the most a length byte counts); the rest of the field is zeroed.
    void setText(const QString& text)
    {
        const QByteArray encoded = encode1251(text);
        const int count = qMin(encoded.size(), qMin(Width, 255));
        std::memset(bytes, 0, Width);
        std::memcpy(bytes, encoded.constData(), size_t(count));
        length = static_cast<unsigned char>(count);
    }
};

static_assert(sizeof(ShortText<70>) == 71, "a short text is its length byte and its bytes");
static_assert(std::is_trivially_copyable_v<ShortText<70>>, "records are copied whole");

} // namespace velmor::tvra
