#include "kvprev/platform/graphics/Metafile.h"

#include "kvprev/platform/graphics/MetafileData.h"

#include <climits>
#include <cmath>

namespace kvplatform {

namespace {
// Half away from zero, kept within int so that odd frames never overflow.
int roundHalfAway(double v) {
    const double r = v < 0 ? std::ceil(v - 0.5) : std::floor(v + 0.5);
    if (!(r > double(INT_MIN))) return INT_MIN;
    if (!(r < double(INT_MAX))) return INT_MAX;
    return int(r);
}
}  // namespace

TMetafile::TMetafile() : reference_(DeviceCaps::screen()) {}
TMetafile::~TMetafile() = default;

int TMetafile::Width() const {
    if (reference_.horzSizeMM <= 0) return 0;
    return roundHalfAway(double(mmWidth_) * reference_.horzRes / (reference_.horzSizeMM * 100.0));
}

int TMetafile::Height() const {
    if (reference_.vertSizeMM <= 0) return 0;
    return roundHalfAway(double(mmHeight_) * reference_.vertRes / (reference_.vertSizeMM * 100.0));
}

void TMetafile::SetWidth(int px) {
    if (reference_.horzRes > 0) mmWidth_ = roundHalfAway(px * reference_.horzSizeMM * 100.0 / reference_.horzRes);
}

void TMetafile::SetHeight(int px) {
    if (reference_.vertRes > 0) mmHeight_ = roundHalfAway(px * reference_.vertSizeMM * 100.0 / reference_.vertRes);
}

void TMetafile::Clear() { data_.reset(); }

void TMetafile::Assign(const TMetafile& source) {
    if (&source == this) return;
    data_ = source.data_;
    reference_ = source.reference_;
    mmWidth_ = source.mmWidth_;
    mmHeight_ = source.mmHeight_;
}

void TMetafile::setRecording(std::shared_ptr<MetafileData> data, const DeviceCaps& reference) {
    reference_ = reference;
    if (data) data->setFrame(Width(), Height());
    data_ = std::move(data);
}

}  // namespace kvplatform
