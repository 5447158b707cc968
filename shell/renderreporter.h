#pragma once

// Where a batch render reports its result: the caller window given on the command line ("w")
// receives the result code, the user is told why a render did not succeed, and the program's
// main window is asked to close.  The program implements it (the result goes over the
// single-instance channel, the reason to standard error); CHeadlessRenderReporter keeps what it
// was told, for the headless render and the tests.

#include <cstdint>
#include <string>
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
    // Says why the render did not end with its done code, as one line of text without its end
    // (the program writes it on standard error).
    virtual void explainResult(const std::string& text) = 0;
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
    void explainResult(const std::string& text) override;

    // Whether callerExists answers true for any window other than 0.
    bool callerAlive = true;
    std::vector<Post> posts;
    int32_t closeCount = 0;
    std::vector<std::string> explanations;
};
