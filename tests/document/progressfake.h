/*
 * Stands in for the progress host and records what callers ask of it. Starting a window bumps the
 * open count, overwrites total and title, and hands the caller a window it owns. That window
 * reports second-line texts and step increments back through a raw pointer, so the fake must
 * outlive it; both records accumulate across windows.
 */
#pragma once

// A progress host for the tests that records what the window is told.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "document/host/progresswindow.h"

struct FakeProgress : IProgressHost {
    struct Window : IProgressWindow {
        FakeProgress* host = nullptr;
        void setCaption(const std::string&) override {}
        void setMsg1(const std::string&) override {}
        void setMsg2(const std::string& t) override { host->messages.push_back(t); }
        int32_t reset(int32_t, int32_t) override { return 0; }
        int32_t setStep(int32_t) override { return 0; }
        // Gives the running sum, not a percent: increments of 2 and 3 return 2, then 5.
        int32_t incStep(int32_t d) override { return host->steps += d; }
    };
    std::unique_ptr<IProgressWindow> startProgressDlg(int32_t stp, const std::string& text,
                                                      const std::string&) override {
        ++opened;
        total = stp;
        title = text;
        auto w = std::make_unique<Window>();
        w->host = this;
        return w;
    }
    int32_t opened = 0;
    int32_t total = 0;
    int32_t steps = 0;
    std::string title;
    std::vector<std::string> messages;
};
