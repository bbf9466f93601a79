#include "FuzzMetafile.h"

using namespace kvplatform;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return FuzzMetafileReader(data, size, LoadWinMetaFile);
}
