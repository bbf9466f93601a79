// The components next to the X11 headers in one file: <X11/Xmd.h> declares
// BOOL, BYTE, INT32 ... at global scope, Xlib defines Bool, Status, None,
// True and False as macros, so it comes after the Qt and GoogleTest headers
// (Qt refuses to follow it).
#include <X11/Xmd.h>

#include <kvprev/printer/kvSetPrinter.h>
#include <kvprev/recorder/kvPrev.h>
#include <kvprev/window/kvPrevFrm.h>

#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <type_traits>

namespace {

TEST(X11Headers, TheComponentsCompileNextToXlibAndXmd) {
    static_assert(!std::is_same_v<BOOL, kvplatform::BOOL>, "X11's BOOL is not the platform's");
    static_assert(std::is_same_v<BOOL, CARD8>);
    const kvplatform::RECT r{1, 2, 3, 4};
    EXPECT_EQ(r.right - r.left, 2);
    EXPECT_EQ(True, 1);
    EXPECT_NE(&TkvPrev::StaticClassInfo(), &TkvSetPrinter::StaticClassInfo());
    EXPECT_NE(&TkvPrevForm::StaticClassInfo(), &TkvPrev::StaticClassInfo());
}

}  // namespace
