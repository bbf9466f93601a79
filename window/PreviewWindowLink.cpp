// The preview component's side of its window: finding or creating the
// window, showing it modally or modelessly, closing it, redrawing its page,
// its print command and the page image's visibility. Installed into the
// component's hooks by RegisterPreviewWindow.
#include "kvprev/platform/forms/Image.h"
#include "kvprev/platform/forms/Shape.h"
#include "kvprev/platform/ui/Application.h"
#include "kvprev/platform/ui/MessageBox.h"
#include "kvprev/recorder/PreviewWindowHooks.h"
#include "kvprev/recorder/kvPrev.h"
#include "kvprev/window/kvPrevFrm.h"

#include <QPointer>

using namespace kvplatform;

namespace {

TkvPrevForm* previewWindowOf(const TCustomkvPrev& prev) { return dynamic_cast<TkvPrevForm*>(prev.Form()); }

// Opens the display guard again on every way out.
class DisplayGuard {
public:
    explicit DisplayGuard(TCustomkvPrev& prev) : prev_(prev) { prev_.SetDisplayGuardOpen(false); }
    ~DisplayGuard() { prev_.SetDisplayGuardOpen(true); }
    DisplayGuard(const DisplayGuard&) = delete;
    DisplayGuard& operator=(const DisplayGuard&) = delete;

private:
    TCustomkvPrev& prev_;
};

// True when Form is a preview window bound to prev.
bool FindPreviewForm(TCustomkvPrev& prev) {
    prev.SetAutoCreateForm(false);
    if (prev.FormName().isEmpty()) {
        if (TForm* form = prev.Form()) {
            prev.SetFormName(form->Name());
            TkvPrevForm* window = previewWindowOf(prev);
            if (!window) return false;
            window->SetkvPrev(&prev);
            return true;
        }
        auto* window = NewForm<TkvPrevForm>(&prev);
        prev.SetForm(window);
        prev.SetFormName(window->Name() + QStringLiteral("__") + prev.Name());
        window->SetkvPrev(&prev);
        prev.SetAutoCreateForm(true);
        return true;
    }
    // The application's own forms and data modules, by name.
    TApplication* app = Application();
    for (int i = 0; i < app->ComponentCount(); ++i) {
        TComponent* c = app->Components(i);
        if (c->Name().compare(prev.FormName(), Qt::CaseInsensitive) != 0) continue;
        auto* found = dynamic_cast<TForm*>(c);
        if (!prev.Form()) prev.SetForm(found);
        TkvPrevForm* window = previewWindowOf(prev);
        if (!window) return false;
        window->SetkvPrev(&prev);
        return true;
    }
    return false;
}

// A PDF printer takes the document straight away, without a window.
bool PrintedInsteadOfShown(TCustomkvPrev& prev) {
    if (!prev.AcrobatOut()) return false;
    if (prev.DrawType() == dtCont) prev.Print();
    return true;
}

void ShowModal(TCustomkvPrev& prev) {
    if (!prev.DisplayGuardOpen() || PrintedInsteadOfShown(prev)) return;
    if (prev.IsPrevFormShow()) {
        MessageBox(QStringLiteral("表示中のフォームをモーダル表示で開くことはできません(矛盾)．　　"),
                   QStringLiteral("印刷プレビュー制御コンポーネント"), MB_OK | MB_ICONWARNING);
        return;
    }
    DisplayGuard guard(prev);
    if (FindPreviewForm(prev)) {
        TkvPrevForm* window = previewWindowOf(prev);
        const QPointer<QWidget> alive = window->Widget();
        prev.SetIsPrevFormShow(true);
        try {
            window->ShowModal();
        } catch (...) {
            if (alive) prev.SetIsPrevFormShow(false);
            throw;
        }
        if (prev.AutoCreateForm()) {
            // The window lived for this showing only.
            if (prev.Form() == window) prev.SetForm(nullptr);
            if (alive) delete window;
            prev.SetFormName(QString());
        }
    } else if (TForm* form = prev.Form()) {
        // A form of the application that is not a preview window.
        prev.SetIsPrevFormShow(true);
        try {
            form->ShowModal();
        } catch (...) {
            // Its errors are its own; the component carries on.
        }
        prev.SetViewWidth(0);
        prev.SetViewHeight(0);
        prev.SetIsPrevFormShow(false);
    }
}

void Show(TCustomkvPrev& prev) {
    if (!prev.DisplayGuardOpen() || PrintedInsteadOfShown(prev)) return;
    DisplayGuard guard(prev);
    if (prev.IsPrevFormShow()) {
        if (TkvPrevForm* window = previewWindowOf(prev)) window->Show();
    } else if (FindPreviewForm(prev)) {
        previewWindowOf(prev)->Show();
        prev.SetIsPrevFormShow(true);
    }
}

void Close(TCustomkvPrev& prev) {
    if (prev.AcrobatOut() || !prev.Form()) return;
    if (TkvPrevForm* window = previewWindowOf(prev))
        window->CloseBtnClick(window);
    else
        prev.Form()->Close();
}

bool IsShowing(TCustomkvPrev& prev) {
    const TkvPrevForm* window = previewWindowOf(prev);
    return window && window->Visible();
}

void RedrawPage(TCustomkvPrev& prev) {
    if (TkvPrevForm* window = previewWindowOf(prev)) window->DrawMetaImage();
}

void PrintFromForm(TCustomkvPrev& prev) {
    if (TkvPrevForm* window = previewWindowOf(prev)) window->PrintBtnClick(&prev);
}

void ImageVisibleChanged(TCustomkvPrev& prev) {
    TkvPrevForm* window = previewWindowOf(prev);
    if (!window) return;
    if (prev.ImageVisible()) {
        window->Image1->SetVisible(true);
        window->Shape1->SetVisible(true);
        if (prev.ImageShade()) window->Shape2->SetVisible(true);
        prev.Display(prev.PageNumber());
    } else {
        window->Image1->SetVisible(false);
        window->Shape1->SetVisible(false);
        window->Shape2->SetVisible(false);
    }
}

}  // namespace

void RegisterPreviewWindow() {
    static const bool registered = (RegisterClass(TkvPrevForm::StaticClassInfo()), true);
    (void)registered;
    TkvPrevWindowHooks& hooks = PreviewWindowHooks();
    hooks.show = [](TCustomkvPrev& prev, bool modal) {
        if (modal)
            ShowModal(prev);
        else
            Show(prev);
    };
    hooks.close = Close;
    hooks.isShowing = IsShowing;
    hooks.redrawPage = RedrawPage;
    hooks.printFromForm = PrintFromForm;
    hooks.imageVisibleChanged = ImageVisibleChanged;
}
