// The operator profile's XML loader over arbitrary text (UTF-8 or, with a
// leading byte 0x01, Windows-1251 as the Kernel stores it), then the saver
// over what was loaded and the loader once more over what was saved.

#include "core/profile/profile.h"
#include "core/util/shorttext.h"
#include "fuzz/fuzzkit.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzzkit::init(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), int(size));
    const QString text = bytes.startsWith('\x01') ? velmor::tvra::decode1251(bytes.constData() + 1, bytes.size() - 1) : QString::fromUtf8(bytes);
    Profile profile(1, QStringLiteral("fuzz"), text);
    const QString saved = profile.saveToXml();
    Profile again(2, QStringLiteral("fuzz"), saved);
    again.saveToXml();
    return 0;
}
