#pragma once
// TMetafile: a vector picture with a frame in hundredths of a millimetre and
// a reference device. Its records are shared between copies (Assign) and
// replaced as a whole when it is recorded again; they never change in place.
#include "kvprev/platform/graphics/DeviceContext.h"

#include <memory>

namespace kvplatform {

class MetafileData;

class TMetafile {
public:
    TMetafile();
    ~TMetafile();
    TMetafile(const TMetafile&) = delete;
    TMetafile& operator=(const TMetafile&) = delete;

    int MMWidth() const { return mmWidth_; }
    int MMHeight() const { return mmHeight_; }
    void SetMMWidth(int v) { mmWidth_ = v; }
    void SetMMHeight(int v) { mmHeight_ = v; }
    // Size in pixels of the reference device.
    int Width() const;
    int Height() const;
    void SetWidth(int px);
    void SetHeight(int px);

    bool Empty() const { return !data_; }
    void Clear();
    // Shares the other picture's records and size: nothing is copied.
    void Assign(const TMetafile& source);

    // The records, or null when empty. Also the picture's handle for PlayEnhMetaFile.
    const MetafileData* Handle() const { return data_.get(); }
    std::shared_ptr<const MetafileData> Data() const { return data_; }
    const DeviceCaps& ReferenceCaps() const { return reference_; }

    // Used by TMetafileCanvas when it completes a recording.
    void setRecording(std::shared_ptr<MetafileData> data, const DeviceCaps& reference);
    void setReference(const DeviceCaps& reference) { reference_ = reference; }

private:
    std::shared_ptr<const MetafileData> data_;
    DeviceCaps reference_;
    int mmWidth_ = 0;
    int mmHeight_ = 0;
};

}  // namespace kvplatform
