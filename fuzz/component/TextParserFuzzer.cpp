// Arbitrary bytes as the text form: parsed to binary, which must convert
// back to text and from that to the same binary, and read into components.
#include "kvprev/platform/component/Exceptions.h"
#include "kvprev/platform/component/MemoryStream.h"
#include "kvprev/platform/component/ObjectText.h"
#include "tests/component/SampleComponents.h"

#include <cstdint>
#include <memory>

using namespace kvplatform;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));

    QByteArray binary;
    try {
        binary = ObjectTextToBinary(text);
    } catch (const Exception&) {
        return 0;
    }
    if (ObjectTextToBinary(ObjectBinaryToText(binary)) != binary) __builtin_trap();

    try {
        TMemoryStream stream(binary);
        std::unique_ptr<TComponent> made(stream.ReadComponent(nullptr));
    } catch (const Exception&) {}
    SampleLog().clear();
    return 0;
}
