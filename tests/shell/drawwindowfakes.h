/*
 * Stands in for the window system in tests of the shell cores: calls are recorded in public
 * counters and lists, and public flags choose the answers. The main shell owns its windows as
 * pairs of a noting shell and a real core, and tracks which one is active. The fixture builds the
 * main core over that shell and then gives the shell its address, because new windows take their
 * palette from it.
 */
#pragma once

// A document window's shell and a main window's shell without widgets: they note what the
// cores ask of them, and the main window's makes real document-window cores.

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "base/messagelog.h"
#include "base/warningbox.h"
#include "platform/tickclock.h"
#include "shell/drawwindowcore.h"
#include "shell/mainformcore.h"

class CNotingWindowShell final : public IDrawWindowShell {
  public:
    void captionChanged() override { ++captions; }
    // Null stands for the whole client and is only counted; a rectangle is copied, so the caller's
    // may go.
    void invalidateClient(const TRect* r) override {
        if (r == nullptr) {
            ++wholeInvalidations;
        } else {
            rects.push_back(*r);
        }
    }
    void paintNow() override { ++paints; }
    bool isNormalWindow() const override { return normal; }
    void formSizeCorrect(bool) override { ++sizeCorrections; }
    void scrollBarsChanged() override { ++barChanges; }
    // Both kinds of question share one list, in the order asked, and one answer.
    bool askYesNo(const std::string& t) override {
        questions.push_back(t);
        return yes;
    }
    bool askOkCancel(const std::string& t) override {
        questions.push_back(t);
        return yes;
    }

    bool normal = true;
    bool yes = true;
    int captions = 0;
    int wholeInvalidations = 0;
    std::vector<TRect> rects;
    int paints = 0;
    int sizeCorrections = 0;
    int barChanges = 0;
    std::vector<std::string> questions;
};

// Time moves only when the test moves it.
class CStillClock final : public platform::ITickClock {
  public:
    uint32_t nowMs() const override { return now; }
    // A sleep returns at once and moves the time on: from 0, sleepMs(16) makes nowMs give 16.
    void sleepMs(uint32_t ms) override { now += ms; }
    uint32_t now = 0;
};

class CNotingMainShell final : public IMainFormShell {
  public:
    // Both objects live on the heap, so pointers to a core stay valid while the list grows or its
    // entries move.
    struct SChild {
        std::unique_ptr<CNotingWindowShell> shell;
        std::unique_ptr<CDrawWindowCore> core;
    };

    CDrawWindowCore* createChild() override {
        // Counted before the refusal, so created holds the attempts, not the windows made.
        ++created;
        if (refuseWindows) return nullptr;
        SChild c;
        c.shell = std::make_unique<CNotingWindowShell>();
        c.core = std::make_unique<CDrawWindowCore>(
            main, main != nullptr ? &main->palette() : nullptr, *c.shell, clock);
        c.core->resize(sSize{400, 300});
        list.push_back(std::move(c));
        active = list.back().core.get();
        return active;
    }
    void closeChild(CDrawWindowCore& child) override {
        ++closed;
        // Clearing active first avoids a pointer to the window destroyed below. The newest
        // remaining window then takes over: closing C of A, B, C while it is active makes B
        // active, whereas closing A leaves C active.
        if (active == &child) active = nullptr;
        list.erase(std::remove_if(list.begin(), list.end(),
                                  [&child](const SChild& c) { return c.core.get() == &child; }),
                   list.end());
        if (active == nullptr && !list.empty()) active = list.back().core.get();
    }
    std::vector<CDrawWindowCore*> children() const override {
        std::vector<CDrawWindowCore*> v;
        for (const SChild& c : list) v.push_back(c.core.get());
        return v;
    }
    CDrawWindowCore* activeChild() const override { return active; }
    void focusChild(CDrawWindowCore& child) override {
        active = &child;
        ++focuses;
    }
    // Balanced on and off calls bring the depth back to 0, even when nested.
    void setWaitCursor(bool on) override { waitDepth += on ? 1 : -1; }
    void bringToFront() override { ++fronts; }

    CMainFormCore* main = nullptr;  // set once the core is made
    CStillClock clock;
    std::vector<SChild> list;
    CDrawWindowCore* active = nullptr;
    bool refuseWindows = false;
    int created = 0;
    int closed = 0;
    int focuses = 0;
    int waitDepth = 0;
    int fronts = 0;
};

// A test fixture (on Base, a fixture of the document tests) with a main window's core over
// the noting shell and the messages logged.
template <class Base>
class CMainFormCoreFixture : public Base {
  protected:
    void SetUp() override {
        Base::SetUp();
        // Set before the core is made, so messages from its construction are logged too.
        setWarningPresenter(&log);
        core = std::make_unique<CMainFormCore>(shell);
        shell.main = core.get();
    }
    void TearDown() override {
        // The windows go first, since their cores were made with the main core and its palette.
        shell.list.clear();
        core.reset();
        setWarningPresenter(nullptr);
        Base::TearDown();
    }

    CMessageLog log;
    CNotingMainShell shell;
    std::unique_ptr<CMainFormCore> core;
};
