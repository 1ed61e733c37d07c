#include "assbuffer.h"

namespace velmor::tvra {

AssBuffer::~AssBuffer()
{
    clear();
}

QDebug AssBuffer::log()
{
    return qWarning().noquote();
}

void AssBuffer::put(unsigned short code, char const* data, int len)
{
    if (len <= 0 || dropped.contains(code))
        return;
    QByteArray*& array = buffers[code];
    const qint64 size = array ? array->size() : 0;
    if (size + len > limit) {
        log() << "[assbuf]" << static_cast<void*>(array) << "drop"
              << QString::asprintf("0x%.4x/%lld +%d: stream too large", code, size, len);
        delete array;
        buffers.remove(code);
        dropped.insert(code);
        return;
    }
    if (!array) {
        array = new QByteArray(data, len);
        log() << "[assbuf]" << static_cast<void*>(array) << "add" << QString::asprintf("0x%.4x/%d", code, len);
        return;
    }
    array->append(data, len);
    log() << "[assbuf]" << static_cast<void*>(array) << "upd"
          << QString::asprintf("0x%.4x/%d +%d", code, int(array->size()), len);
}

QByteArray* AssBuffer::get(unsigned short code)
{
    dropped.remove(code);
    QByteArray* array = buffers.take(code);
    if (array)
        log() << "[assbuf]" << static_cast<void*>(array) << "rem" << QString::asprintf("0x%.4x/%d", code, int(array->size()));
    return array;
}

void AssBuffer::clear()
{
    qDeleteAll(buffers);
    buffers.clear();
    dropped.clear();
}

} // namespace velmor::tvra
