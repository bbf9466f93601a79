// The two records a stored form keeps besides the published properties: the
// designed paper record and the internal printer settings.
#include "kvprev/platform/component/Filer.h"
#include "kvprev/platform/component/Reader.h"
#include "kvprev/platform/component/Stream.h"
#include "kvprev/platform/component/Writer.h"
#include "kvprev/printer/kvSetPrinter.h"
#include "kvprev/recorder/kvPrev.h"

using namespace kvplatform;

void TCustomkvPrev::DefineProperties(TFiler& filer) {
    TComponent::DefineProperties(filer);
    filer.DefineProperty(
        QStringLiteral("DesignPaperValue"), [this](TReader& r) { ReadDesignPaperValue(r); },
        [this](TWriter& w) { WriteDesignPaperValue(w); }, true);
    filer.DefineBinaryProperty(
        QStringLiteral("PrinterData"), [this](TStream& s) { ReadPrinterData(s); },
        [this](TStream& s) { WritePrinterData(s); }, true);
}

void TCustomkvPrev::WriteDesignPaperValue(TWriter& writer) {
    try {
        const TPrinterOrientation orientation = FkvSetPrinter->Orientation();
        FPrinterName = FkvSetPrinter->PrinterName();
        FPaperName = FkvSetPrinter->PaperName();
        FBinName = FkvSetPrinter->BinName();
        FPaperNumber = FkvSetPrinter->PaperNumber();
        writer.WriteListBegin();
        writer.WriteString(FPrinterName);
        writer.WriteString(FPaperName);
        writer.WriteString(FBinName);
        for (int v : {FPaperWidth, FPaperHeight, FXResolution, FYResolution, orientation == poLandscape ? 1 : 0,
                      FLeftOffset, FRightOffset, FTopOffset, FBottomOffset, FPaperNumber})
            writer.WriteInteger(v);
        writer.WriteListEnd();
    } catch (const std::exception&) {
        // A stored form is written whatever this record could give.
    }
}

namespace {

// Whether the list's next value is of the kind wanted; looked at before it is
// read, so that a list cut short or a value of another kind is not consumed
// and the rest of the list can be stepped over.
bool NextIsString(TReader& reader) {
    if (reader.EndOfList()) return false;
    const TValueType t = reader.NextValue();
    return t == vaString || t == vaLString || t == vaWString || t == vaUTF8String;
}

bool NextIsInteger(TReader& reader) {
    if (reader.EndOfList()) return false;
    const TValueType t = reader.NextValue();
    return t == vaInt8 || t == vaInt16 || t == vaInt32;
}

}  // namespace

void TCustomkvPrev::ReadDesignPaperValue(TReader& reader) {
    // Values read before a failure stay; the form goes on loading.
    try {
        reader.ReadListBegin();
        [&] {
            for (QString* field : {&FPrinterName, &FPaperName, &FBinName}) {
                if (!NextIsString(reader)) return;
                *field = reader.ReadString();
            }
            for (int* field : {&FPaperWidth, &FPaperHeight, &FXResolution, &FYResolution, &FOrientation, &FLeftOffset,
                               &FRightOffset, &FTopOffset, &FBottomOffset, &FPaperNumber}) {
                if (!NextIsInteger(reader)) return;
                *field = reader.ReadInteger();
            }
        }();
        // Step over what is left of the record so that the next one reads.
        while (!reader.EndOfList()) reader.SkipValue();
        reader.ReadListEnd();
    } catch (const std::exception&) {}
}

void TCustomkvPrev::WritePrinterData(TStream& stream) { stream.WriteComponent(FTempSetPrinter); }

void TCustomkvPrev::ReadPrinterData(TStream& stream) {
    if (stream.Size() <= 0) return;
    // A damaged record must not apply half of itself: it is read into a
    // scratch component first, and only a record read whole is read again
    // into the internal settings.
    try {
        const qint64 start = stream.Position();
        {
            TkvSetPrinter scratch(nullptr);
            stream.ReadComponent(&scratch);
        }
        stream.SetPosition(start);
        stream.ReadComponent(FTempSetPrinter);
    } catch (const std::exception&) {
        // The internal settings stay as they were created.
    }
}
