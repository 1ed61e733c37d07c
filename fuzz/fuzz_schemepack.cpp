// The scheme pack reader over arbitrary bytes, and the look-ups over what it read.

#include "fuzz/fuzzkit.h"
#include "schemes/schemepack.h"

#include <QBuffer>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzzkit::init(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QByteArray bytes(reinterpret_cast<const char*>(data), int(size));
    QBuffer device(&bytes);
    device.open(QIODevice::ReadOnly);
    // The pack is built over a read-only buffer that holds the whole input.
    Schemepack pack(&device);
    const auto images = pack.getImages();
    for (auto it = images.cbegin(); it != images.cend(); ++it) {
        // Each image listed must come back from getImage for the same key, and no image may be
        // larger than the input it was read from.
        if (pack.getImage(it.key()) != it.value() || it.value()->data.size() > bytes.size())
            __builtin_trap();
    }
    // The markup is held to the same size limit.
    if (pack.getMarkup() && pack.getMarkup()->data.size() > bytes.size())
        __builtin_trap();
    return 0;
}
