#pragma once

// Where a batch render reports its result: the caller window given on the command line ("w")
// receives the result code, and the program's main window is asked to close.  The window
// system's side (the single-instance channel) implements it; CHeadlessRenderReporter keeps what
// it was told, for the headless render and the tests.

#include <cstdint>
#include <vector>

class IRenderReporter {
  public:
    virtual ~IRenderReporter() = default;
    // True when window names a window that exists now.
    virtual bool callerExists(int64_t window) = 0;
    // Posts the result code to the caller window (code first, 0 second).
    virtual void postResult(int64_t window, int32_t code) = 0;
    // Asks the main window to close (posted: the close happens later).
    virtual void closeMainWindow() = 0;
};

class CHeadlessRenderReporter final : public IRenderReporter {
  public:
    struct Post {
        int64_t window = 0;
        int32_t code = 0;
        bool operator==(const Post&) const = default;
    };
    bool callerExists(int64_t window) override;
    void postResult(int64_t window, int32_t code) override;
    void closeMainWindow() override;

    // Whether callerExists answers true for any window other than 0.
    bool callerAlive = true;
    std::vector<Post> posts;
    int32_t closeCount = 0;
};
