/*
 * Makes progress windows that draw nothing and instead append a snapshot of their state to the
 * host's log at each repaint.
 */
#include "document/host/progressheadless.h"

namespace {

// A progress window whose repaints go into the host's log.
class CHeadlessProgressDlg : public TProgressDlg {
  public:
    explicit CHeadlessProgressDlg(std::vector<SProgressShown>& log) : m_log(log) {}

  protected:
    void repaint() override {
        m_log.push_back(SProgressShown{caption(), msg1(), msg2(), steps(), curValue(), getPercent(),
                                       percentText()});
    }

  private:
    std::vector<SProgressShown>& m_log;
};

}  // namespace

std::unique_ptr<IProgressWindow> CHeadlessProgressHost::startProgressDlg(int32_t stp,
                                                                         const std::string& text,
                                                                         const std::string& text2) {
    auto dlg = std::make_unique<CHeadlessProgressDlg>(shown);
    // Starting already logs five entries: one each for the caption and the two lines, one from
    // reset through setStep, and one once the window counts as shown.
    dlg->startWith(stp, text, text2);
    ++opened;
    return dlg;
}
