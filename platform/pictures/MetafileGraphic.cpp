#include "kvprev/platform/pictures/MetafileGraphic.h"

#include "kvprev/platform/graphics/Canvas.h"
#include "kvprev/platform/graphics/Gdi.h"
#include "kvprev/platform/pictures/EmfPlayer.h"
#include "kvprev/platform/pictures/EmfRecords.h"
#include "kvprev/platform/pictures/PictureError.h"
#include "kvprev/platform/pictures/WmfPlayer.h"

#include <climits>
#include <cmath>

namespace kvplatform {

namespace {

// The reference device the file names, in the drawing layer's terms.
DeviceCaps referenceCaps(const EmfHeader& h) {
    DeviceCaps caps;
    caps.horzRes = h.device.cx;
    caps.vertRes = h.device.cy;
    caps.horzSizeMM = h.deviceWidthMM;
    caps.vertSizeMM = h.deviceHeightMM;
    caps.logPixelsX = std::max(1, int(std::lround(h.device.cx * 25.4 / h.deviceWidthMM)));
    caps.logPixelsY = std::max(1, int(std::lround(h.device.cy * 25.4 / h.deviceHeightMM)));
    return caps;
}

}  // namespace

void LoadEnhMetaFile(TMetafile& picture, std::span<const std::uint8_t> data) {
    const EmfHeader h = ReadEmfHeader(data);
    const std::int64_t mmWidth = std::int64_t(h.frame.right) - h.frame.left;
    const std::int64_t mmHeight = std::int64_t(h.frame.bottom) - h.frame.top;
    if (mmWidth <= 0 || mmHeight <= 0) throw EInvalidGraphic("EMF frame is empty");
    // Pictures of up to ten metres a side, and of up to 2^20 pixels of the
    // file's device: sizes convert to pixels through products of these.
    constexpr std::int64_t kMaxFrame = 1000000;
    constexpr double kMaxDevicePixels = 1 << 20;
    if (mmWidth > kMaxFrame || mmHeight > kMaxFrame || mmWidth * h.device.cx > INT_MAX ||
        mmHeight * h.device.cy > INT_MAX || mmWidth * h.device.cx / (h.deviceWidthMM * 100) > kMaxDevicePixels ||
        mmHeight * h.device.cy / (h.deviceHeightMM * 100) > kMaxDevicePixels)
        throw EInvalidGraphic("EMF frame is too large");

    // First the records as drawn, on the file's own reference device...
    InfoDC reference(referenceCaps(h));
    TMetafile drawn;
    drawn.SetMMWidth(int(mmWidth));
    drawn.SetMMHeight(int(mmHeight));
    {
        TMetafileCanvas canvas(&drawn, &reference);
        PlayEmfRecords(canvas.Handle(), data);
    }
    // ...then played from the frame's corner into a picture measured on the
    // screen, so that its size in pixels is the frame at screen resolution,
    // as for a picture recorded here.
    TMetafile result;
    result.SetMMWidth(int(mmWidth));
    result.SetMMHeight(int(mmHeight));
    {
        TMetafileCanvas canvas(&result, nullptr);
        if (drawn.Width() > 0 && drawn.Height() > 0) {
            const double sx = double(result.Width()) / drawn.Width(), sy = double(result.Height()) / drawn.Height();
            const double left = double(h.frame.left) * h.device.cx / (h.deviceWidthMM * 100);
            const double top = double(h.frame.top) * h.device.cy / (h.deviceHeightMM * 100);
            const int x = int(std::lround(-left * sx)), y = int(std::lround(-top * sy));
            const RECT at{x, y, x + result.Width(), y + result.Height()};
            PlayEnhMetaFile(canvas.Handle(), drawn.Handle(), &at);
        }
    }
    picture.Assign(result);
}

void LoadWinMetaFile(TMetafile& picture, std::span<const std::uint8_t> data) {
    const WmfHeader h = ReadWmfHeader(data);
    const double inchesWide = std::abs(double(h.bounds.right) - h.bounds.left) / h.unitsPerInch;
    const double inchesHigh = std::abs(double(h.bounds.bottom) - h.bounds.top) / h.unitsPerInch;
    if (inchesWide > 400 || inchesHigh > 400)  // ten metres
        throw EInvalidGraphic("WMF picture is too large");
    TMetafile result;
    result.SetMMWidth(std::max(1, int(std::lround(inchesWide * 2540))));
    result.SetMMHeight(std::max(1, int(std::lround(inchesHigh * 2540))));
    {
        // The bounds land on the frame: the records' own window settings
        // replace the window, the viewport stays the picture's.
        TMetafileCanvas canvas(&result, nullptr);
        HDC dc = canvas.Handle();
        SetMapMode(dc, MM_ANISOTROPIC);
        SetWindowOrgEx(dc, h.bounds.left, h.bounds.top);
        SetWindowExtEx(dc, h.bounds.right - h.bounds.left, h.bounds.bottom - h.bounds.top);
        SetViewportOrgEx(dc, 0, 0);
        SetViewportExtEx(dc, std::max(1, result.Width()), std::max(1, result.Height()));
        PlayWmfRecords(dc, data);
    }
    picture.Assign(result);
}

void TMetafileGraphic::LoadFromBuffer(std::span<const std::uint8_t> data) {
    // Told apart by their contents; data that is neither says so, rather
    // than failing as a broken EMF.
    const bool emfHeader =
        data.size() >= 4 && (data[0] | data[1] << 8 | data[2] << 16 | std::uint32_t(data[3]) << 24) == EMR_HEADER;
    if (IsWmfData(data))
        LoadWinMetaFile(metafile_, data);
    else if (emfHeader)
        LoadEnhMetaFile(metafile_, data);
    else
        throw EInvalidGraphic("not a metafile (neither an EMF header record nor a WMF header)");
}

std::unique_ptr<TGraphic> TMetafileGraphic::Clone() const {
    auto copy = std::make_unique<TMetafileGraphic>();
    copy->metafile_.Assign(metafile_);
    return copy;
}

}  // namespace kvplatform
