#pragma once

class QTextCodec;

namespace velmor::tvra {

// Windows-1251, the encoding of every text of the Kernel protocol and files.
extern QTextCodec* const textCodec;

} // namespace velmor::tvra
