/*
 * Computes what a progress window displays and passes calls on to whichever host is installed.
 * Changes of step and step count end in setStep, which derives the percent and its text before
 * repainting, so a repaint sees matching values. The host pointer is shared by the whole program
 * and is not owned here, while each window belongs to the caller that started it.
 */
#include "document/host/progresswindow.h"

#include <exception>

#include "base/version.h"

namespace {

IProgressHost* g_host = nullptr;

}  // namespace

// ---- the window's logic ----

int32_t TProgressDlg::percentOf(int32_t v, int32_t stp) {
    // Keeps the division defined when stp is zero or negative.
    if (stp < 1) stp = 1;
    // Widened first, because v x 100 leaves 32 bits once v passes about 21 million. Step 199 of
    // 200 gives 19900 / 200 = 99, so 100 appears only when the last step is reached.
    const int64_t p = int64_t(v) * 100 / stp;
    if (p > 99) return 100;
    return p < 0 ? 0 : int32_t(p);
}

bool TProgressDlg::start(int32_t stp, int32_t val) {
    reset(stp, val);
    m_shown = true;
    repaint();
    return true;
}

bool TProgressDlg::startWith(int32_t stp, const std::string& msg1, const std::string& msg2) {
    // The empty caption makes setCaption fall back to the display name.
    setCaptions("", msg1, msg2);
    return start(stp, 0);
}

void TProgressDlg::setCaption(const std::string& t) {
    m_caption = t.empty() ? kDisplayName : t;
    repaint();
}

void TProgressDlg::setMsg1(const std::string& t) {
    m_msg1 = t;
    repaint();
}

void TProgressDlg::setMsg2(const std::string& t) {
    m_msg2 = t;
    repaint();
}

void TProgressDlg::setCaptions(const std::string& t, const std::string& s0, const std::string& s1) {
    setCaption(t);
    setMsg1(s0);
    setMsg2(s1);
}

int32_t TProgressDlg::reset(int32_t stp, int32_t val) {
    // The step count is stored before setStep, which divides by it.
    m_steps = stp < 2 ? 1 : stp;
    return setStep(val);
}

int32_t TProgressDlg::setStep(int32_t v) {
    m_value = v;
    m_percent = percentOf(v, m_steps);
    m_percentText = std::to_string(m_percent) + "%";
    repaint();
    return m_percent;
}

// ---- the host ----

IProgressHost* progressHost() {
    return g_host;
}

IProgressHost* setProgressHost(IProgressHost* host) {
    IProgressHost* old = g_host;
    g_host = host;
    return old;
}

std::unique_ptr<IProgressWindow> startProgressDlg(int32_t stp, const std::string& text,
                                                  const std::string& text2) {
    if (g_host == nullptr) return nullptr;
    // A window that cannot be made leaves the operation without one.
    try {
        return g_host->startProgressDlg(stp, text, text2);
    } catch (const std::exception&) {
        return nullptr;
    }
}

// ---- calls on a window that may be missing ----

void progressSetCaption(IProgressWindow* dlg, const std::string& t) {
    if (dlg != nullptr) dlg->setCaption(t);
}

void progressSetMsg1(IProgressWindow* dlg, const std::string& t) {
    if (dlg != nullptr) dlg->setMsg1(t);
}

void progressSetMsg2(IProgressWindow* dlg, const std::string& t) {
    if (dlg != nullptr) dlg->setMsg2(t);
}

int32_t progressReset(IProgressWindow* dlg, int32_t stp, int32_t val) {
    // A missing window answers 0, the same as a real window at 0 percent, so the result cannot
    // tell the two apart.
    return dlg != nullptr ? dlg->reset(stp, val) : 0;
}

int32_t progressSetStep(IProgressWindow* dlg, int32_t v) {
    return dlg != nullptr ? dlg->setStep(v) : 0;
}

int32_t progressIncStep(IProgressWindow* dlg, int32_t d) {
    return dlg != nullptr ? dlg->incStep(d) : 0;
}
