#pragma once
// The body shared by the vector-picture fuzz targets: load the records into a
// vector picture with one reader, then play that onto a context that keeps
// state without painting, so the recorded operations are run too.
#include "kvprev/platform/graphics/Gdi.h"
#include "kvprev/platform/graphics/Metafile.h"
#include "kvprev/platform/pictures/MetafileGraphic.h"
#include "kvprev/platform/pictures/PictureError.h"
#include "kvprev/platform/pictures/PictureLimits.h"

#include <QGuiApplication>

#include <cstddef>
#include <cstdint>
#include <span>

template <class Load>
int FuzzMetafileReader(const std::uint8_t* data, std::size_t size, Load load) {
    static int argc = 1;
    static char name[] = "fuzz";
    static char* argv[] = {name, nullptr};
    static const bool started = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        new QGuiApplication(argc, argv);  // fonts need it; lives as long as the process
        kvplatform::SetPictureMemoryLimit(std::size_t(4) << 20);
        return true;
    }();
    (void)started;
    try {
        kvplatform::TMetafile picture;
        load(picture, std::span<const std::uint8_t>(data, size));
        kvplatform::InfoDC dc(kvplatform::DeviceCaps::screen());
        const kvplatform::RECT rect{0, 0, 640, 480};
        kvplatform::PlayEnhMetaFile(&dc, picture.Handle(), &rect);
    } catch (const kvplatform::EInvalidGraphic&) {}
    return 0;
}
