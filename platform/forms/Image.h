#pragma once
// TImage: shows a vector picture. With Stretch the picture fills the
// control's bounds, otherwise it keeps its natural size at the top-left.
// Every paint plays the picture again at the present size, so zooming
// never blurs it. Areas the picture leaves open show what lies below.
#include "kvprev/platform/forms/Control.h"
#include "kvprev/platform/graphics/Metafile.h"

namespace kvplatform {

class TImage : public TControl {
    KV_CLASS(TImage)
public:
    explicit TImage(TComponent* AOwner);
    ~TImage() override;

    // The picture shown; Assign shares the source's records, nothing is copied.
    const TMetafile& Picture() const { return FPicture; }
    void AssignPicture(const TMetafile& picture);
    void ClearPicture();
    bool Stretch() const { return FStretch; }
    void SetStretch(bool value);

    // Draws the picture as the control shows it (used by its widget).
    void PaintTo(QPainter& painter) const;

protected:
    bool IsGraphicControl() const override { return true; }

private:
    class View;
    TMetafile FPicture;
    bool FStretch = false;
};

}  // namespace kvplatform
