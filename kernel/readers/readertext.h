#pragma once

#include <QCoreApplication>
#include <QString>

// A text the readers put into a result, translated in the context of the
// link, whose dispatcher hands the result on.
inline QString readerText(const char* text)
{
    return QCoreApplication::translate("Tvrkernel::Link", text);
}
