// The demonstration program: the main form with its button and preview
// component, and the hidden chart form.
#include "demo/ChartUnit.h"
#include "demo/Unit1.h"
#include "kvprev/platform/text/FontAvailability.h"
#include "kvprev/platform/ui/Application.h"
#include "kvprev/window/kvPrevFrm.h"

#include <QApplication>

using namespace kvplatform;

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // The pages would come out without their text.
    if (!TextFacesInstalled()) qWarning("kvprev demo: no installed font can draw text; the pages will show none");
    RegisterPreviewWindow();
    Application()->Initialize();
    Application()->SetMainFormOnTaskBar(true);
    Application()->CreateForm(Form1);
    Application()->CreateForm(ChartForm);
    Application()->Run();
    return 0;
}
