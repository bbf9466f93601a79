#pragma once
// The clipboard. A vector picture goes on it as SVG, with a PNG rendering
// beside it for programs that take images only; a bitmap as an image. The
// readers give back what is there, for programs and tests alike.
#include "platform/graphics/Metafile.h"

#include <QByteArray>
#include <QImage>

class TClipboard {
public:
    static TClipboard& instance();

    void Clear();
    // False when the picture is empty or there is no GUI to hold it.
    bool Assign(const TMetafile& picture);
    bool Assign(const QImage& bitmap);

    bool HasPicture() const;  // SVG present
    bool HasImage() const;    // a bitmap or a picture's PNG present
    QByteArray Svg() const;
    QImage Image() const;

    // The SVG of a picture (at 96 dpi from its frame), as Assign stores it.
    static QByteArray PictureToSvg(const TMetafile& picture);
    // The picture drawn on white at 96 dpi, as Assign stores it.
    static QImage PictureToImage(const TMetafile& picture);

private:
    TClipboard() = default;
};

inline TClipboard* Clipboard() { return &TClipboard::instance(); }
