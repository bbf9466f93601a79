#pragma once
// The stored form of a vector picture: the operations in order, with their
// variable-length data (points, text, advances, fonts, images, nested
// pictures) kept in pools so that one operation is a small fixed-size value.
// Storage only: recording is MetafileDC, playback is DeviceContext::playPicture.
#include "platform/graphics/DeviceContext.h"
#include "platform/graphics/QtPaintItem.h"

#include <memory>
#include <vector>

class MetafileData : public std::enable_shared_from_this<MetafileData> {
public:
    void append(const DrawOp& op);

    std::size_t size() const { return ops_.size(); }
    // Operation i with its data pointers resolved into this picture's pools.
    DrawOp op(std::size_t i) const { return resolve(ops_[i]); }

    template <class F>
    void play(F&& f) const {
        for (const DrawOp& stored : ops_) f(resolve(stored));
    }

    // The frame in pixels of the reference device: playback stretches it to the target rectangle.
    int frameWidth() const { return frameWidth_; }
    int frameHeight() const { return frameHeight_; }
    void setFrame(int w, int h) {
        frameWidth_ = w;
        frameHeight_ = h;
    }

    // Gives back spare capacity once recording is complete.
    void shrink();

    // Memory held by this picture (not by the pictures it refers to).
    std::size_t byteSize() const;

private:
    DrawOp resolve(const DrawOp& stored) const;

    std::vector<DrawOp> ops_;
    std::vector<POINT> points_;
    std::vector<char16_t> chars_;
    std::vector<int> ints_;
    std::vector<LOGFONTW> fonts_;
    std::vector<QImage> images_;
    std::vector<std::shared_ptr<const MetafileData>> pictures_;
    std::vector<QtPaintItem> qtItems_;
    int frameWidth_ = 0;
    int frameHeight_ = 0;
};

// A device context that records every operation into a picture.
class MetafileDC final : public DeviceContext {
public:
    explicit MetafileDC(const DeviceCaps& reference);
    std::shared_ptr<MetafileData> data() const { return data_; }

protected:
    void output(const DrawOp& op) override { data_->append(op); }
    bool recordsEverything() const override { return true; }

private:
    std::shared_ptr<MetafileData> data_;
};
