#pragma once
// Owning handles for the HarfBuzz objects made while reading a face.
#include <hb.h>

#include <memory>

namespace kvplatform {

struct HbSetDeleter {
    void operator()(hb_set_t* s) const { hb_set_destroy(s); }
};
struct HbBufferDeleter {
    void operator()(hb_buffer_t* b) const { hb_buffer_destroy(b); }
};
struct HbFaceDeleter {
    void operator()(hb_face_t* f) const { hb_face_destroy(f); }
};
struct HbBlobDeleter {
    void operator()(hb_blob_t* b) const { hb_blob_destroy(b); }
};
using HbSet = std::unique_ptr<hb_set_t, HbSetDeleter>;
using HbBuffer = std::unique_ptr<hb_buffer_t, HbBufferDeleter>;
using HbFace = std::unique_ptr<hb_face_t, HbFaceDeleter>;
using HbBlob = std::unique_ptr<hb_blob_t, HbBlobDeleter>;

}  // namespace kvplatform
