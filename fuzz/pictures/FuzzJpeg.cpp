#include "FuzzReader.h"

#include "platform/pictures/JpegImage.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    return FuzzPictureReader(data, size, DecodeJpeg);
}
