#pragma once
// The clipboard. A vector picture goes on it as SVG, with a PNG rendering
// beside it for programs that take images only; a bitmap as an image. The
// readers give back what is there, for programs and tests alike.
#include "kvprev/platform/graphics/Metafile.h"

#include <QByteArray>
#include <QImage>

namespace kvplatform {

class TClipboard {
public:
    static TClipboard& instance();

    void Clear();
    // False when the picture is empty or there is no GUI to hold it.
    // The PNG beside the SVG has pixelRatio device pixels per pixel (a
    // screen's device pixel ratio), so it is as sharp as that screen.
    bool Assign(const TMetafile& picture, qreal pixelRatio = 1.0);
    bool Assign(const QImage& bitmap);

    bool HasPicture() const;  // SVG present
    bool HasImage() const;    // a bitmap or a picture's PNG present
    QByteArray Svg() const;
    QImage Image() const;

    // The SVG of a picture (at 96 dpi from its frame), as Assign stores it.
    static QByteArray PictureToSvg(const TMetafile& picture);
    // The picture drawn on white at 96 dpi times pixelRatio, as Assign stores it.
    static QImage PictureToImage(const TMetafile& picture, qreal pixelRatio = 1.0);

private:
    TClipboard() = default;
};

inline TClipboard* Clipboard() { return &TClipboard::instance(); }

}  // namespace kvplatform
