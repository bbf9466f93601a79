#pragma once
// A document open on the default printer (180 dpi), and the records the page
// canvas received since a mark, as text in page units.
#include "tests/recorder/RecorderFixture.h"

#include <ostream>

// Records read in failure messages.
inline void PrintTo(const QString& s, std::ostream* os) { *os << s.toStdString(); }

class DrawingTest : public RecorderTest {
protected:
    void SetUp() override {
        RecorderTest::SetUp();
        prev_ = makePrev();
        prev_->BeginDoc();
        mark();
    }
    void TearDown() override {
        prev_.reset();
        RecorderTest::TearDown();
    }
    // Records made after this call are what drawn() reports.
    void mark() { mark_ = recorded().size(); }
    QStringList drawn() { return recorded().mid(mark_); }
    QStringList drawn(const char* kind) { return ofKind(drawn(), QLatin1String(kind)); }
    // The open page's records so far.
    QStringList recorded() {
        auto* dc = dynamic_cast<kvplatform::MetafileDC*>(prev_->Canvas()->Handle());
        return dc ? kvplatform::DumpPicture(*dc->data()) : QStringList();
    }
    TkvPrev& prev() { return *prev_; }
    kvplatform::TCanvas& canvas() { return *prev_->Canvas(); }

    std::unique_ptr<TkvPrev> prev_;
    qsizetype mark_ = 0;
};
