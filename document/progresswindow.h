#pragma once

// The modeless progress window that long document operations (the resolution change) show
// while they run on the user-interface thread.  The shell implements the host with a window
// and installs it; without a host no window is shown and the operations run all the same (the
// headless render and tests).

#include <cstdint>
#include <memory>
#include <string>

class IProgressWindow {
  public:
    virtual ~IProgressWindow() = default;
    // Shows t as the second message line.
    virtual void setMsg2(const std::string& t) = 0;
    // Advances by d steps; the step reached.
    virtual int32_t incStep(int32_t d) = 0;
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
// The host's startProgressDlg; nullptr without a host.
std::unique_ptr<IProgressWindow> startProgressDlg(int32_t stp, const std::string& text,
                                                  const std::string& text2);
