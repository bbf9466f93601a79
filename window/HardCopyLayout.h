#pragma once
// Where the hard copy puts the window image on the sheet: side margins of a
// tenth of the printable width, half that on top, the height following the
// image's proportions. Printer pixels, from the printable area's corner.
#include "kvprev/platform/base/GdiTypes.h"

// pageWidth: the printable width in pixels; ratio: image height / width.
kvplatform::RECT HardCopyRect(int pageWidth, double ratio);
