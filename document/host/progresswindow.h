#pragma once

// The modeless progress window that long document and file operations (the resolution change,
// saving and loading event files) show while they run on the user-interface thread.  The
// operation starts it, writes two message lines, advances a step counter and frees it when
// done; it has no buttons and cannot be cancelled.  The shell implements the host with a
// window and installs it; without a host no window is shown and the operations run all the
// same (the headless render and tests).  Every call also accepts having no window (the
// progress... routines below), and then does nothing.

#include <cstdint>
#include <memory>
#include <string>

class IProgressWindow {
  public:
    virtual ~IProgressWindow() = default;
    // The window caption t, or the program's display name when t is empty.
    virtual void setCaption(const std::string& t) = 0;
    // Shows t as the first or the second message line.
    virtual void setMsg1(const std::string& t) = 0;
    virtual void setMsg2(const std::string& t) = 0;
    // stp steps (1 when stp is below 2), then setStep(val); the percent shown.
    virtual int32_t reset(int32_t stp, int32_t val) = 0;
    // Step v reached; the percent shown.
    virtual int32_t setStep(int32_t v) = 0;
    // Advances by d steps; the percent shown.
    virtual int32_t incStep(int32_t d) = 0;
};

// The logic of the progress window: steps, value, the percent rule and the texts.  Every change
// calls repaint, which a window overrides to redraw itself at once.
class TProgressDlg : public IProgressWindow {
  public:
    // The percent of step v out of stp steps: v x 100 / stp in integer arithmetic, any result
    // above 99 shown as 100 and one below 0 as 0.
    static int32_t percentOf(int32_t v, int32_t stp);

    // reset(stp, val), then the window shown; true.
    bool start(int32_t stp, int32_t val);
    // The display caption and the two lines set, then start(stp, 0).
    bool startWith(int32_t stp, const std::string& msg1, const std::string& msg2);

    void setCaption(const std::string& t) override;
    void setMsg1(const std::string& t) override;
    void setMsg2(const std::string& t) override;
    void setCaptions(const std::string& t, const std::string& s0, const std::string& s1);
    int32_t reset(int32_t stp, int32_t val) override;
    int32_t setStep(int32_t v) override;
    int32_t incStep(int32_t d) override { return setStep(m_value + d); }

    // The bar's position (0 .. 100) and the text beside it ("100%").
    int32_t getPercent() const { return m_percent; }
    const std::string& percentText() const { return m_percentText; }
    int32_t curValue() const { return m_value; }
    int32_t steps() const { return m_steps; }
    const std::string& caption() const { return m_caption; }
    const std::string& msg1() const { return m_msg1; }
    const std::string& msg2() const { return m_msg2; }
    bool isShown() const { return m_shown; }

  protected:
    // Called after every change; the window redraws itself at once.
    virtual void repaint() {}

  private:
    int32_t m_steps = 1;
    int32_t m_value = 0;
    int32_t m_percent = 100;
    bool m_shown = false;
    std::string m_caption;
    std::string m_msg1 = "Label1";
    std::string m_msg2 = "Label2";
    std::string m_percentText = "100%";
};

class IProgressHost {
  public:
    virtual ~IProgressHost() = default;
    // A progress window of stp steps from 0 with the message lines text and text2, shown;
    // nullptr when it cannot be made.  The caller owns it and closes it by freeing it.
    virtual std::unique_ptr<IProgressWindow> startProgressDlg(int32_t stp, const std::string& text,
                                                              const std::string& text2) = 0;
};

// The host in use; nullptr when none is installed.
IProgressHost* progressHost();
// Installs a host (nullptr removes it); returns the one installed before.
IProgressHost* setProgressHost(IProgressHost* host);
// The host's startProgressDlg; nullptr without a host or when making the window raised.
std::unique_ptr<IProgressWindow> startProgressDlg(int32_t stp, const std::string& text,
                                                  const std::string& text2);

// The window's calls, doing nothing on no window (dlg nullptr); those with an answer give 0 then.
void progressSetCaption(IProgressWindow* dlg, const std::string& t);
void progressSetMsg1(IProgressWindow* dlg, const std::string& t);
void progressSetMsg2(IProgressWindow* dlg, const std::string& t);
int32_t progressReset(IProgressWindow* dlg, int32_t stp, int32_t val);
int32_t progressSetStep(IProgressWindow* dlg, int32_t v);
int32_t progressIncStep(IProgressWindow* dlg, int32_t d);
