#include "tests/component/SampleComponents.h"

#include "kvprev/platform/base/Color.h"
#include "kvprev/platform/component/Filer.h"
#include "kvprev/platform/component/MemoryStream.h"
#include "kvprev/platform/component/Published.h"
#include "kvprev/platform/component/Reader.h"
#include "kvprev/platform/component/Writer.h"

#include <algorithm>
#include <iterator>

using namespace kvplatform;

std::vector<std::string>& SampleLog() {
    static std::vector<std::string> log;
    return log;
}

namespace {
void Log(const QString& what) { SampleLog().push_back(what.toStdString()); }
}  // namespace

KV_REGISTER_CLASS(TSampleSettings);
KV_REGISTER_CLASS(TSamplePreview);
KV_REGISTER_CLASS(TSampleForm);
KV_REGISTER_CLASS(TSampleItem);

// TSampleSettings -------------------------------------------------------------

const TClassInfo& TSampleSettings::StaticClassInfo() {
    using P = TPublished<TSampleSettings>;
    static const TClassInfo info = DeclareClass<TSampleSettings, TComponent>(
        "TkvSetPrinter",
        {
            P::String("PrinterName", &TSampleSettings::GetPrinterName, &TSampleSettings::SetPrinterName),
            P::Event("OnPrinterChange", &TSampleSettings::OnPrinterChange),
        });
    return info;
}

void TSampleSettings::DefineProperties(TFiler& filer) {
    TComponent::DefineProperties(filer);
    filer.DefineProperty(
        QStringLiteral("DevDataSize"), [this](TReader& r) { DevSize = r.ReadInteger(); },
        [this](TWriter& w) { w.WriteInteger(DevSize); }, true);
    filer.DefineBinaryProperty(
        QStringLiteral("ADevData"),
        [this](TStream& s) {
            DevData.clear();
            if (s.Size() != DevSize) return;
            DevData.resize(DevSize);
            s.ReadBuffer(DevData.data(), DevSize);
        },
        [this](TStream& s) { s.WriteBuffer(DevData.constData(), DevSize); }, true);
    filer.DefineProperty(
        QStringLiteral("DesignValue"),
        [this](TReader& r) {
            r.ReadListBegin();
            DesignPrinterName = r.ReadString();
            const int orientation = r.ReadInteger();
            PaperName = r.ReadString();
            PaperNumber = r.ReadInteger();
            BinNumber = r.ReadInteger();
            DriverVersion = r.ReadInteger();
            r.ReadListEnd();
            Orientation = TSampleOrientation(orientation);
        },
        [this](TWriter& w) {
            w.WriteListBegin();
            w.WriteString(DesignPrinterName);
            w.WriteInteger(Orientation);
            w.WriteString(PaperName);
            w.WriteInteger(PaperNumber);
            w.WriteInteger(BinNumber);
            w.WriteInteger(DriverVersion);
            w.WriteListEnd();
        },
        true);
}

void TSampleSettings::Loaded() {
    TComponent::Loaded();
    Log(QStringLiteral("Loaded:") + Name());
}

// TSampleFont, TSampleItem ----------------------------------------------------

const TIdentMap& SampleCharsets() {
    static const TIdentMap map =
        TIdentMap::FromTable({{0, "ANSI_CHARSET"}, {1, "DEFAULT_CHARSET"}, {128, "SHIFTJIS_CHARSET"}});
    return map;
}

const TClassInfo& TSampleFont::StaticClassInfo() {
    using P = TPublished<TSampleFont>;
    static const TClassInfo info = DeclareClass<TSampleFont, TPersistent>(
        "TSampleFont",
        {
            P::Integer("Charset", &TSampleFont::Charset, &TSampleFont::Charset).WithIdents(SampleCharsets()).Default(1),
            P::Integer("Height", &TSampleFont::Height, &TSampleFont::Height),
            P::String("Name", &TSampleFont::Name, &TSampleFont::Name),
        });
    return info;
}

const TClassInfo& TSampleItem::StaticClassInfo() {
    using P = TPublished<TSampleItem>;
    static const TClassInfo info = DeclareClass<TSampleItem, TCollectionItem>(
        "TSampleItem", {
                           P::String("Caption", &TSampleItem::Caption, &TSampleItem::Caption),
                           P::Integer("Value", &TSampleItem::Value, &TSampleItem::Value).Default(0),
                           P::Component("Link", &TSampleItem::Link, &TSampleItem::Link),
                       });
    return info;
}

// TSamplePreview --------------------------------------------------------------

const TEnumInfo& SampleZoomInfo() {
    static const TEnumInfo info = KV_ENUM_INFO(TSampleZoom, KV_SAMPLE_ZOOMS);
    return info;
}

const TEnumInfo& SampleButtonOptionInfo() {
    static const TEnumInfo info = KV_ENUM_INFO(TSampleButtonOption, KV_SAMPLE_BUTTON_OPTIONS);
    return info;
}

const TClassInfo& TSamplePreview::StaticClassInfo() {
    using P = TPublished<TSamplePreview>;
    static const TSampleButtonOptions defaultButtons{sbPrint, sbClose};
    static const TClassInfo info = DeclareClass<TSamplePreview, TComponent>(
        "TSamplePreview",
        {
            P::Boolean("ImageDrag", &TSamplePreview::ImageDrag, &TSamplePreview::ImageDrag).Default(true),
            P::Color("FormColor", &TSamplePreview::FormColor, &TSamplePreview::FormColor).Default(clBtnFace),
            P::Component("kvSetPrinter", &TSamplePreview::Link, &TSamplePreview::SetLink),
            P::Integer("LeftMargin", &TSamplePreview::LeftMargin, &TSamplePreview::LeftMargin),
            P::Integer("BigNumber", &TSamplePreview::BigNumber, &TSamplePreview::BigNumber).Default(0),
            P::Float("Ratio", &TSamplePreview::Ratio, &TSamplePreview::Ratio),
            P::String("Title", &TSamplePreview::Title, &TSamplePreview::Title),
            P::Enum("ZoomType", SampleZoomInfo(), &TSamplePreview::Zoom, &TSamplePreview::Zoom),
            P::Set("BtnOptions", SampleButtonOptionInfo(), &TSamplePreview::Buttons, &TSamplePreview::Buttons)
                .Default(defaultButtons),
            P::Object("Font", [](TSamplePreview& p) { return &p.Font; }),
            P::Object("Lines", [](TSamplePreview& p) { return &p.Lines; }),
            P::Object("Items", [](TSamplePreview& p) { return &p.Items; }),
            P::String("AboutText", [](const TSamplePreview&) { return QStringLiteral("read only"); }),
            P::Event("OnShow", &TSamplePreview::OnShow),
            P::Event("OnPage", &TSamplePreview::OnPage),
        });
    return info;
}

TSamplePreview::TSamplePreview(TComponent* AOwner)
    : TComponent(AOwner), FormColor(clBtnFace), Buttons{sbPrint, sbClose}, Items(TSampleItem::StaticClassInfo()) {
    Internal = new TSampleSettings(this);
    Internal->SetName(QStringLiteral("Default"));
    Link = Internal;
}

void TSamplePreview::SetLink(TSampleSettings* value) {
    Log(QStringLiteral("SetLink:") + (value ? value->Name() : QStringLiteral("nil")));
    Link = value ? value : Internal;
    if (Link != Internal) Link->FreeNotification(this);
}

void TSamplePreview::Notification(TComponent* AComponent, TOperation Operation) {
    TComponent::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent->Is<TSampleSettings>() && AComponent == Link) Link = Internal;
}

void TSamplePreview::Loaded() {
    TComponent::Loaded();
    Log(QStringLiteral("Loaded:") + Name());
}

void TSamplePreview::DefineProperties(TFiler& filer) {
    TComponent::DefineProperties(filer);
    filer.DefineProperty(
        QStringLiteral("DesignPaperValue"),
        [this](TReader& r) {
            r.ReadListBegin();
            PaperPrinter = r.ReadString();
            PaperName = r.ReadString();
            BinName = r.ReadString();
            for (qint32& v : PaperValues) v = r.ReadInteger();
            r.ReadListEnd();
        },
        [this](TWriter& w) {
            w.WriteListBegin();
            w.WriteString(PaperPrinter);
            w.WriteString(PaperName);
            w.WriteString(BinName);
            for (qint32 v : PaperValues) w.WriteInteger(v);
            w.WriteListEnd();
        },
        true);
    filer.DefineBinaryProperty(
        QStringLiteral("PrinterData"),
        [this](TStream& s) {
            if (s.Size() > 0) s.ReadComponent(Internal);
        },
        [this](TStream& s) { s.WriteComponent(Internal); }, true);
}

// TSampleForm -----------------------------------------------------------------

const TClassInfo& TSampleForm::StaticClassInfo() {
    using P = TPublished<TSampleForm>;
    static const TClassInfo info =
        DeclareClass<TSampleForm, TComponent>("TSampleForm", {
                                                                 P::Field("kvPrev1", &TSampleForm::kvPrev1),
                                                                 P::Field("Settings1", &TSampleForm::Settings1),
                                                                 P::Method("ButtonClick", &TSampleForm::ButtonClick),
                                                                 P::Method("PageShown", &TSampleForm::PageShown),
                                                             });
    return info;
}

void TSampleForm::ButtonClick(TObject*) { ++Clicks; }

void TSampleForm::PageShown(TObject*, int Page) { LastPage = Page; }

void TSampleForm::GetChildren(const std::function<void(TComponent*)>& proc, TComponent* root) {
    if (root == this)
        for (int i = 0; i < ComponentCount(); ++i) proc(Components(i));
}

void TSampleForm::Loaded() {
    TComponent::Loaded();
    Log(QStringLiteral("Loaded:") + Name());
}

// The demo's values ------------------------------------------------------------

void FillDemoSettings(TSampleSettings& s) {
    s.PrinterName = QStringLiteral("EPSON VP-880");
    s.DevSize = 1044;
    s.DevData.resize(1044);
    for (int i = 0; i < 1044; ++i) s.DevData[i] = char(i * 7 + 3);
    s.DesignPrinterName = s.PrinterName;
    s.Orientation = soPortrait;
    s.PaperName.clear();
    s.PaperNumber = 9;
    s.BinNumber = 7;
    s.DriverVersion = 0;
}

void FillDemoPaper(TSamplePreview& p) {
    p.PaperPrinter = QStringLiteral("EPSON VP-880");
    p.PaperName = QStringLiteral("A4");
    p.BinName.clear();
    const qint32 values[10] = {2099, 2968, 180, 180, 0, 32, 2061, 43, 2926, 9};
    std::copy(std::begin(values), std::end(values), std::begin(p.PaperValues));
}
