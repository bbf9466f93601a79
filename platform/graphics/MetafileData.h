#pragma once
// The stored form of a vector picture: the operations in order, each as its
// kind byte followed by its plain value (so a line costs 9 bytes, not the
// size of the largest kind), with their variable-length data (points, text,
// advances, fonts, images, nested pictures) kept in pools.
// Storage only: recording is MetafileDC, playback is DeviceContext::playPicture.
#include "platform/graphics/DeviceContext.h"
#include "platform/graphics/QtPaintItem.h"

#include <memory>
#include <vector>

class MetafileData : public std::enable_shared_from_this<MetafileData> {
public:
    void append(const DrawOp& op);

    std::size_t size() const { return count_; }

    // Calls f with each operation, its data pointers resolved into the pools.
    template <class F>
    void play(F&& f) const {
        std::size_t pos = 0;
        while (pos < bytes_.size()) f(resolve(decode(pos)));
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
    DrawOp decode(std::size_t& pos) const;

    std::vector<unsigned char> bytes_;
    std::size_t count_ = 0;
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
