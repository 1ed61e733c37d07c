#include "core/shorttext.h"

#include <QTextCodec>

namespace velmor::tvra {

namespace {

QTextCodec* codec1251()
{
    // The codec object is owned by Qt and lives for the whole process;
    // toUnicode and fromUnicode keep no state between calls.
    static QTextCodec* const codec = QTextCodec::codecForName("Windows-1251");
    return codec;
}

} // namespace

QString decode1251(const char* bytes, int count)
{
    if (count <= 0)
        return QString(QLatin1String(""));
    return codec1251()->toUnicode(bytes, count);
}

QByteArray encode1251(const QString& text)
{
    return codec1251()->fromUnicode(text);
}

} // namespace velmor::tvra
