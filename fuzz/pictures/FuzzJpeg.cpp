#include "FuzzReader.h"

#include "kvprev/platform/pictures/JpegImage.h"

using namespace kvplatform;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return FuzzPictureReader(data, size, DecodeJpeg);
}
