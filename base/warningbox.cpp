/*
 * Routes warnings, information and questions to one replaceable presenter, which starts as a
 * fallback writing to standard error. Warnings check the run mode first: in render or viewer mode
 * they go to the render sink instead, while information and questions still reach the presenter.
 * Presenter and sink are held as raw pointers and not owned, so an installed object must stay
 * alive until it is replaced.
 */
#include "base/warningbox.h"

#include <cstdio>

#include "base/runmode.h"
#include "base/version.h"

namespace {

// A box where no window shows one: its caption and text on standard error.
void printBox(const std::string& caption, const std::string& text) {
    std::fprintf(stderr, "[%s] %s\n", caption.c_str(), text.c_str());
}

class StderrPresenter : public IWarningPresenter {
  public:
    void presentWarning(const std::string& text, TWindowHandle*,
                        const std::string& caption) override {
        printBox(caption, text);
    }
};

StderrPresenter g_stderrPresenter;
IWarningPresenter* g_presenter = &g_stderrPresenter;
IRenderWarningSink* g_renderSink = nullptr;

}  // namespace

IWarningPresenter* warningPresenter() {
    return g_presenter;
}

IWarningPresenter* setWarningPresenter(IWarningPresenter* p) {
    // The fallback is reported as nullptr, so passing the result back here later restores
    // whichever presenter was active.
    IWarningPresenter* old = g_presenter == &g_stderrPresenter ? nullptr : g_presenter;
    g_presenter = p ? p : &g_stderrPresenter;
    return old;
}

IRenderWarningSink* setRenderWarningSink(IRenderWarningSink* s) {
    IRenderWarningSink* old = g_renderSink;
    g_renderSink = s;
    return old;
}

void IWarningPresenter::presentInformation(const std::string& text, const std::string& caption) {
    printBox(caption, text);
}

int32_t IWarningPresenter::presentConfirm(const std::string& text, uint32_t,
                                          const std::string& caption) {
    printBox(caption, text);
    // The button set is ignored: mrNo comes back even when mbNo was not offered.
    return mrNo;
}

std::string informationCaption() {
    return "情報";
}

std::string confirmCaption() {
    return "確認";
}

std::string defaultWarningCaption() {
    return std::string("警告") + " (" + kDisplayName + ")";
}

void showWarningMsg(const std::string& text) {
    showWarningBox(text, nullptr, nullptr);
}

void showWarningBox(const std::string& text, TWindowHandle* owner, const char* caption) {
    // In these modes the text goes nowhere, and without a sink the call does nothing.
    if (renderMode() || viewerMode()) {
        // Nobody may see a box now; a warning during playback ends the render.
        if (g_renderSink) g_renderSink->endRenderOnWarning();
        return;
    }
    // An empty caption is kept as given; nullptr alone selects the default.
    g_presenter->presentWarning(text, owner,
                                caption ? std::string(caption) : defaultWarningCaption());
}

void showInformation(const std::string& text) {
    g_presenter->presentInformation(text, informationCaption());
}

int32_t askConfirm(const std::string& text, uint32_t buttons) {
    return g_presenter->presentConfirm(text, buttons, confirmCaption());
}
