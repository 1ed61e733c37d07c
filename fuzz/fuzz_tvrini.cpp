// The "tvrini" reader over arbitrary files, and the writer over what it read.

#include "core/app/inifile.h"
#include "fuzz/fuzzkit.h"

#include <QBuffer>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzzkit::init(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QByteArray bytes(reinterpret_cast<const char*>(data), int(size));
    QBuffer in(&bytes);
    in.open(QIODevice::ReadOnly);
    QMap<QString, QVariant> map;
    velmor::tvra::ini::tvriniRead(in, map);
    QByteArray written;
    QBuffer out(&written);
    out.open(QIODevice::WriteOnly);
    velmor::tvra::ini::tvriniWrite(out, map);
    return 0;
}
