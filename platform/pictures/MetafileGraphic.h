#pragma once
// Metafiles as a picture kind, enhanced (.emf) and old-style Windows (.wmf):
// the file's records played into a vector picture (TMetafile), so that
// drawing it later replays vectors.
#include "kvprev/platform/graphics/Metafile.h"
#include "kvprev/platform/pictures/Graphic.h"

// Replaces picture's content with the EMF file's. The file's frame becomes the
// picture's size, measured on the screen as the reference device (so Width
// and Height are the frame in screen pixels). Raises EInvalidGraphic for a
// malformed file; picture then keeps its content.
namespace kvplatform {

void LoadEnhMetaFile(TMetafile& picture, std::span<const std::uint8_t> data);

// The same for a Windows metafile; its placeable header gives the size.
void LoadWinMetaFile(TMetafile& picture, std::span<const std::uint8_t> data);

class TMetafileGraphic : public TGraphic {
public:
    TMetafileGraphic() = default;

    int Width() const override { return metafile_.Width(); }
    int Height() const override { return metafile_.Height(); }
    bool Empty() const override { return metafile_.Empty(); }
    // Only what the records draw covers the background.
    bool Transparent() const override { return true; }

    // Either kind, told apart by its header.
    void LoadFromBuffer(std::span<const std::uint8_t> data) override;
    std::unique_ptr<TGraphic> Clone() const override;

    const TMetafile& Metafile() const { return metafile_; }
    TMetafile& Metafile() { return metafile_; }

private:
    TMetafile metafile_;
};

}  // namespace kvplatform
