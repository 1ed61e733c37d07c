/*
 * Holds the one Windows-1251 codec, looked up during static initialisation.
 */
#include "core/util/textcodec.h"

#include <QTextCodec>

namespace velmor::tvra {

QTextCodec* const textCodec = QTextCodec::codecForName("Windows-1251");

} // namespace velmor::tvra
