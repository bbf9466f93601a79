// Arbitrary bytes as a binary component stream: converted to text, and read
// into components of the sample classes. A stream that converts to text
// must convert back, and that binary must give the same text again.
#include "kvprev/platform/component/Exceptions.h"
#include "kvprev/platform/component/MemoryStream.h"
#include "kvprev/platform/component/ObjectText.h"
#include "tests/component/SampleComponents.h"

#include <cstdint>
#include <memory>

using namespace kvplatform;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));

    QString text;
    bool converted = true;
    try {
        text = ObjectBinaryToText(bytes);
    } catch (const Exception&) {
        converted = false;
    }
    if (converted && ObjectBinaryToText(ObjectTextToBinary(text)) != text) __builtin_trap();

    try {
        TSampleForm form(nullptr);
        TMemoryStream stream(bytes);
        stream.ReadComponent(&form);
    } catch (const Exception&) {}
    try {
        TMemoryStream stream(bytes);
        std::unique_ptr<TComponent> made(stream.ReadComponent(nullptr));
    } catch (const Exception&) {}
    SampleLog().clear();
    return 0;
}
