#include "demo/Unit1.h"

#include "demo/ChartUnit.h"
#include "demo/PopulationPie.h"
#include "kvprev/platform/component/ObjectText.h"
#include "kvprev/platform/component/Published.h"

#include <QFile>

#include <cmath>

using namespace kvplatform;

TForm1* Form1 = nullptr;

// The stored form is a resource of this static library: it must be brought in by hand.
static void initDemoResources() { Q_INIT_RESOURCE(demo); }

namespace {

QString storedForm() {
    initDemoResources();
    QFile file(QStringLiteral(":/demo/Form1.txt"));
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(file.readAll());
}

}  // namespace

TForm1::TForm1(TComponent* AOwner) : TForm(AOwner) {
    // The classes the stored form names.
    static const bool registered =
        (RegisterClass(TButton::StaticClassInfo()), RegisterClass(TkvPrev::StaticClassInfo()), true);
    (void)registered;
    // The stored form makes the button and the preview component, with their
    // stored properties, the designed paper record and the printer settings.
    ReadComponentFromText(storedForm(), this);
}

void TForm1::Button1Click(TObject*) {
    FillPopulationPie(ChartForm->PieSeries1());

    kvPrev1->BeginDoc();
    {
        struct EndDocAtEnd {
            TkvPrev* prev;
            ~EndDocAtEnd() { prev->EndDoc(); }
        } endDoc{kvPrev1};
        const RECT R = ChartForm->Chart1()->ClientRect();
        const std::unique_ptr<TMetafile> MF = ChartForm->Chart1()->TeeCreateMetafile(true, R);
        const int X = 200, Y = 300, W = 1700;
        const int H = int(std::trunc(double(MF->Height()) / MF->Width() * W));
        const RECT ARect{X, Y, X + W, Y + H};
        kvPrev1->StretchDrawMetaFile(ARect, MF.get());
        kvPrev1->Canvas()->Rectangle(ARect.left, ARect.top, ARect.right, ARect.bottom);
    }
    kvPrev1->ShowModal();
}

const TClassInfo& TForm1::StaticClassInfo() {
    using P = TPublished<TForm1>;
    static const TClassInfo info =
        DeclareClass<TForm1, TForm>("TForm1", {
                                                  P::Field("Button1", &TForm1::Button1),
                                                  P::Field("kvPrev1", &TForm1::kvPrev1),
                                                  P::Method("Button1Click", &TForm1::Button1Click),
                                              });
    return info;
}
