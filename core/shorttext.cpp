/*
 * Converts between Windows-1251 bytes and text through the shared textCodec.
 */
#include "core/shorttext.h"

#include "core/textcodec.h"

#include <QTextCodec>

namespace velmor::tvra {

QString decode1251(const char* bytes, int count)
{
    // A zero or negative count gives an empty string, not a null one.
    if (count <= 0)
        return QString(QLatin1String(""));
    return textCodec->toUnicode(bytes, count);
}

QByteArray encode1251(const QString& text)
{
    return textCodec->fromUnicode(text);
}

} // namespace velmor::tvra
