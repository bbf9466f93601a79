#pragma once
// Preview components on the virtual printers of a fixture, with message
// boxes captured instead of shown.
#include "kvprev/platform/graphics/MetafileData.h"
#include "kvprev/platform/graphics/OpDump.h"
#include "kvprev/recorder/kvPrev.h"

#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

class RecorderTest : public ::testing::Test {
protected:
    // Printers "Dot 180 Tractor" (default: 180 dpi, A4 1488 x 2104 dots,
    // printable from (22, 30), tractor bin), "Laser 600x1200" and others.
    void SetUp() override;
    void TearDown() override;
    void usePrinters(const char* fixture);  // a file of tests/data/printers
    std::unique_ptr<TkvPrev> makePrev();

    QStringList opsOf(const kvplatform::TMetafile& picture) const { return kvplatform::DumpPicture(*picture.Handle()); }
    // With the records of the pictures it plays, trimmed.
    QStringList deepOpsOf(const kvplatform::TMetafile& picture) const;
    static QStringList ofKind(const QStringList& ops, const QString& kind);
    // What the virtual printer received in its last job, page by page.
    QStringList printedPages() const;
    int printedPageCount() const;
    QImage printedPageImage(int index) const;

    QTemporaryDir dir_;
};
