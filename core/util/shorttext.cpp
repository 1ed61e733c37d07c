#include "core/util/shorttext.h"

#include "core/util/textcodec.h"

#include <QTextCodec>

namespace velmor::tvra {

QString decode1251(const char* bytes, int count)
{
    if (count <= 0)
        return QString(QLatin1String(""));
    // One converter state per thread: without one, every call opens and
    // closes a converter of the code page, which costs more than a short text
    // itself. Windows-1251 has no multi-byte sequences, so the state carries
    // nothing over from one text to the next.
    thread_local QTextCodec::ConverterState state;
    return textCodec->toUnicode(bytes, count, &state);
}

QByteArray encode1251(const QString& text)
{
    // A converter of this thread, as for decoding: opening one per text costs
    // more than the text. Characters the code page lacks still become '?'.
    thread_local QTextCodec::ConverterState state;
    return textCodec->fromUnicode(text.constData(), text.size(), &state);
}

} // namespace velmor::tvra
