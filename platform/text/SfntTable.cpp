#include "kvprev/platform/text/SfntTable.h"

#include <hb.h>

namespace kvplatform {

SfntTable::SfntTable(hb_face_t* face, std::uint32_t tag) : blob_(hb_face_reference_table(face, tag)) {
    unsigned length = 0;
    data_ = reinterpret_cast<const unsigned char*>(hb_blob_get_data(blob_, &length));
    size_ = data_ ? length : 0;
}

SfntTable::~SfntTable() { hb_blob_destroy(blob_); }

std::uint16_t SfntTable::u16(std::size_t offset) const {
    if (!has(offset, 2)) return 0;
    return static_cast<std::uint16_t>(data_[offset] << 8 | data_[offset + 1]);
}

std::uint32_t SfntTable::u32(std::size_t offset) const {
    if (!has(offset, 4)) return 0;
    return std::uint32_t(data_[offset]) << 24 | std::uint32_t(data_[offset + 1]) << 16 |
           std::uint32_t(data_[offset + 2]) << 8 | std::uint32_t(data_[offset + 3]);
}

}  // namespace kvplatform
