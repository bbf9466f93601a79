#include "FuzzReader.h"

#include "platform/pictures/PngImage.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    return FuzzPictureReader(data, size, DecodePng);
}
