#pragma once
// Components shaped like the ones built on this layer, for the tests and
// the fuzzers: a settings component that stores itself in the layout of the
// printer settings ("PrinterName", "DevDataSize", "ADevData", "DesignValue"),
// a preview-like component with published properties of every kind and the
// records "DesignPaperValue" and "PrinterData", and a form that owns them.
#include "kvprev/platform/component/Collection.h"
#include "kvprev/platform/component/Component.h"
#include "kvprev/platform/component/Events.h"
#include "kvprev/platform/component/StringList.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <string>
#include <vector>

// What happened, in order: "Loaded:<name>", "SetLink:<name>", ...
std::vector<std::string>& SampleLog();

enum TSampleOrientation { soPortrait, soLandscape };

class TSampleSettings : public kvplatform::TComponent {
    KV_CLASS(TSampleSettings)
public:
    explicit TSampleSettings(kvplatform::TComponent* AOwner) : kvplatform::TComponent(AOwner) {}

    QString PrinterName;
    qint32 DevSize = 0;
    QByteArray DevData;
    // The "DesignValue" list.
    QString DesignPrinterName;
    TSampleOrientation Orientation = soPortrait;
    QString PaperName;
    qint32 PaperNumber = 0;
    qint32 BinNumber = 0;
    qint32 DriverVersion = 0;
    kvplatform::TNotifyEvent OnPrinterChange;
    // Component state seen when PrinterName was set.
    kvplatform::TComponentState StateAtSetPrinterName;

    void DefineProperties(kvplatform::TFiler& filer) override;

protected:
    void Loaded() override;

private:
    const QString& GetPrinterName() const { return PrinterName; }
    void SetPrinterName(const QString& v) {
        PrinterName = v;
        StateAtSetPrinterName = ComponentState();
    }
};

class TSampleFont : public kvplatform::TPersistent {
    KV_CLASS(TSampleFont)
public:
    QString Name;
    qint32 Height = 0;
    qint32 Charset = 1;  // DEFAULT_CHARSET, named by SampleCharsets()
};

class TSampleItem : public kvplatform::TCollectionItem {
    KV_CLASS(TSampleItem)
public:
    explicit TSampleItem(kvplatform::TCollection* c) : kvplatform::TCollectionItem(c) {}
    QString Caption;
    qint32 Value = 0;
    kvplatform::TComponent* Link = nullptr;
};

#define KV_SAMPLE_ZOOMS(X) X(szWholePage) X(szPageWidth) X(szOther)
enum TSampleZoom { KV_SAMPLE_ZOOMS(KV_ENUM_IDENT) };
#define KV_SAMPLE_BUTTON_OPTIONS(X) X(sbPrint) X(sbSetup) X(sbFirst) X(sbPrior) X(sbNext) X(sbLast) X(sbClose)
enum TSampleButtonOption { KV_SAMPLE_BUTTON_OPTIONS(KV_ENUM_IDENT) };
using TSampleButtonOptions = kvplatform::TSet<TSampleButtonOption>;
const kvplatform::TEnumInfo& SampleZoomInfo();
const kvplatform::TEnumInfo& SampleButtonOptionInfo();
const kvplatform::TIdentMap& SampleCharsets();
using TSamplePageEvent = kvplatform::TEvent<kvplatform::TObject*, int>;

class TSamplePreview : public kvplatform::TComponent {
    KV_CLASS(TSamplePreview)
public:
    explicit TSamplePreview(kvplatform::TComponent* AOwner);

    TSampleSettings* Internal;  // owned, named "Default"
    TSampleSettings* Link;      // the settings in use
    bool ImageDrag = true;
    qint32 FormColor;
    qint16 LeftMargin = 0;
    qint64 BigNumber = 0;
    double Ratio = 0;
    QString Title;
    TSampleZoom Zoom = szWholePage;
    TSampleButtonOptions Buttons;
    TSampleFont Font;
    kvplatform::TStringList Lines;
    kvplatform::TCollection Items;
    kvplatform::TNotifyEvent OnShow;
    TSamplePageEvent OnPage;
    // The "DesignPaperValue" list: three strings, ten integers.
    QString PaperPrinter, PaperName, BinName;
    qint32 PaperValues[10] = {};

    void SetLink(TSampleSettings* value);
    void DefineProperties(kvplatform::TFiler& filer) override;

protected:
    void Loaded() override;
    void Notification(kvplatform::TComponent* AComponent, kvplatform::TOperation Operation) override;
};

class TSampleForm : public kvplatform::TComponent {
    KV_CLASS(TSampleForm)
public:
    explicit TSampleForm(kvplatform::TComponent* AOwner) : kvplatform::TComponent(AOwner) {}

    TSamplePreview* kvPrev1 = nullptr;  // published fields
    TSampleSettings* Settings1 = nullptr;
    int Clicks = 0;
    int LastPage = 0;
    void ButtonClick(kvplatform::TObject* Sender);
    void PageShown(kvplatform::TObject* Sender, int Page);

    void GetChildren(const std::function<void(kvplatform::TComponent*)>& proc, kvplatform::TComponent* root) override;

protected:
    void Loaded() override;
};

// The demo's designed paper and its printer settings, as their components hold them.
void FillDemoSettings(TSampleSettings& s);
void FillDemoPaper(TSamplePreview& p);
