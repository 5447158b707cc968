#pragma once

// The random editing runs checked: a run of 5 to 40 commands drawn from a seed, recorded on a
// small document, then checked stage by stage.  Each command leaves the document and its
// recorder the same number of undo steps more; undo one step at a time gives each earlier
// state back exactly and redo gives them again; the run recorded on every thread plays on one
// into the document it recorded, and the run recorded on one plays on every thread; the saved
// event file and the layered image file load and play into new documents that are the
// recorded one; undone back to the middle, the saved events play into that state, and so do
// they after one more command there.  A run that fails is cut down by dropping commands while
// it fails at the same stage, and its shortest failing form printed.

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "foundation/parallel.h"
#include "tests/events/corpus/corpus_fixture.h"
#include "tests/prop/prop_commands.h"

namespace prop {

// A number from the environment variable name; fallback when it is not set or no number.
inline int64_t envNumber(const char* name, int64_t fallback) {
    const char* v = std::getenv(name);
    if (v == nullptr || *v == '\0') return fallback;
    char* end = nullptr;
    const long long n = std::strtoll(v, &end, 10);
    return end != nullptr && *end == '\0' ? int64_t(n) : fallback;
}

// The document after one command: what it did, the undo and redo steps the document and its
// recorder hold, and everything a replay or an undo must give back.
struct SPropStep {
    std::string note;
    bool stroke = false;  // the command was a stroke
    // The command plays otherwise from streams older than version 37 (which the event file
    // writer can still write): only newer files are played.
    bool newerStreams = false;
    int32_t undo = 0;
    int32_t redo = 0;
    int32_t eventUndo = 0;
    int32_t eventRedo = 0;
    SDocState state;
};

// What a check found: the first stage that failed (empty: none), its failures, and the notes
// of the commands of the run.
struct SPropOutcome {
    std::string stage;
    std::vector<std::string> failures;
    std::vector<std::string> notes;
};

class PropTest : public CorpusTest {
  protected:
    void SetUp() override {
        CorpusTest::SetUp();
        // Room for every step of the longest run, and one more.
        profile.undoMax = 64;
    }
    void TearDown() override {
        setParallelThreads(0);
        CorpusTest::TearDown();
    }

    // The size of the paper a run starts from.
    static sSize paperOf(uint64_t seed) {
        CPropRand r(seed ^ 0x5EEDu);
        return sSize{r.range(12, 40), r.range(10, 32)};
    }

    // The run's commands recorded on d from a new paper; each command's step noted in steps.
    static void record(uint64_t seed, const std::vector<SPropCmd>& cmds, SCorpusDoc& d,
                       SPropTools& tools, std::vector<SPropStep>& steps) {
        const sSize size = paperOf(seed);
        // Layers are numbered from just below 65536, so that every run crosses the line where
        // a layer id no longer fits 16 bits.
        layerUniqueIDCounter() = 0xFFF0u;
        ASSERT_TRUE(corpus::newPaper(d, size.x, size.y));
        steps.push_back(stepOf(d, "new paper"));
        for (const SPropCmd& cmd : cmds) {
            SPropCtx c(d, tools, cmd.seed);
            const SPropFamily& family = families()[size_t(cmd.family)];
            const bool took = family.run(c);
            steps.push_back(stepOf(
                d, "#" + std::to_string(cmd.index) + " " + c.note + (took ? "" : " refused")));
            steps.back().stroke = family.stroke;
            steps.back().newerStreams = c.newerStreams;
        }
    }
    static SPropStep stepOf(SCorpusDoc& d, const std::string& note) {
        TPaper& p = *d.doc;
        return SPropStep{note,
                         false,
                         false,
                         p.undoMngrEx()->getUndoCnt(),
                         p.undoMngrEx()->getRedoCnt(),
                         p.eventMngr()->getUndoCnt(),
                         p.eventMngr()->getRedoCnt(),
                         stateOf(p)};
    }
    // The state the document must be in with undo steps held: that after the latest command
    // that left that many.
    static const SPropStep* stepWith(const std::vector<SPropStep>& steps, int32_t undo) {
        for (size_t i = steps.size(); i-- > 0;)
            if (steps[i].undo == undo) return &steps[i];
        return nullptr;
    }
    static bool undoOne(SCorpusDoc& d) {
        TRect r;
        return d.doc->eventLayerUndo(d.f(), d.doc->ActiveLayer(), r);
    }
    static bool redoOne(SCorpusDoc& d) {
        TRect r;
        return d.doc->eventLayerRedo(d.f(), d.doc->ActiveLayer(), r);
    }
    // The document undone (redone) one step: its steps and its state are those of the latest
    // command that left that many.
    static void expectStep(SCorpusDoc& d, const std::vector<SPropStep>& steps, const char* what) {
        const int32_t n = d.doc->undoMngrEx()->getUndoCnt();
        SCOPED_TRACE(std::string(what) + " to " + std::to_string(n) + " undo steps");
        const SPropStep* s = stepWith(steps, n);
        ASSERT_NE(s, nullptr) << "no command left " << n << " undo steps";
        EXPECT_EQ(d.doc->eventMngr()->getUndoCnt(), s->eventUndo) << "the recorder's undo steps";
        SCOPED_TRACE("the state after: " + s->note);
        // Undo makes the layer and the mask it changed current: the current layer and mask are
        // not undone.
        SDocState now = stateOf(*d.doc);
        now.active = s->state.active;
        now.activeMask = s->state.activeMask;
        expectSameState(now, s->state);
    }

    // The document undone (or redone) one step at a time until it holds n undo steps, each
    // step checked by expectStep; the first failing step ends it.
    static void stepTo(SCorpusDoc& d, const std::vector<SPropStep>& steps, int32_t n,
                       const ::testing::TestPartResultArray& results) {
        while (d.doc->undoMngrEx()->getUndoCnt() != n) {
            const int32_t before = d.doc->undoMngrEx()->getUndoCnt();
            const bool back = before > n;
            const char* what = back ? "undo" : "redo";
            EXPECT_TRUE(back ? undoOne(d) : redoOne(d)) << what << " from " << before << " steps";
            if (d.doc->undoMngrEx()->getUndoCnt() != before + (back ? -1 : 1)) {
                ADD_FAILURE() << what << " from " << before << " steps left "
                              << d.doc->undoMngrEx()->getUndoCnt();
                return;
            }
            expectStep(d, steps, back ? "undone" : "redone");
            if (results.size() != 0) return;
        }
    }

    // The recorded document saved as an event file of the kind k and as a layered image file,
    // each loaded and played into a new document: the recorded one.
    void expectReplays(SCorpusDoc& rec, const SEventFileKind& k, bool layered) {
        {
            SCOPED_TRACE(std::string("event file ") + k.ext + " version " +
                         std::to_string(k.version));
            const std::string file = at(std::string("run") + k.ext);
            ASSERT_TRUE(saveEventFile(file, *rec.doc, k.thumbnail, -1, k.version, k.packed));
            SCorpusDoc played;
            playFile(file, played);
            expectSameDocument(*rec.doc, *played.doc);
        }
        if (!layered) return;
        SCOPED_TRACE("layered image file");
        const std::string file = at("run.pvi");
        ASSERT_EQ(saveLayeredImageFile(file, *rec.doc), 0);
        SCorpusDoc loaded;
        ASSERT_EQ(loadLayeredImageFile(file, *loaded.doc), 0);
        expectSameDocument(*rec.doc, *loaded.doc);
        SCOPED_TRACE("its events played");
        SCorpusDoc played;
        playLoadedEvents(*loaded.doc, played);
        expectSameDocument(*rec.doc, *played.doc);
    }

    // The run checked stage by stage; the first stage that fails ends it.  Failures are
    // gathered, not reported.
    SPropOutcome check(uint64_t seed, const std::vector<SPropCmd>& cmds) {
        SPropOutcome out;
        ::testing::TestPartResultArray results;
        ::testing::ScopedFakeTestPartResultReporter reporter(
            ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &results);
        const auto failed = [&](const char* stage) {
            if (results.size() == 0) return false;
            out.stage = stage;
            for (int i = 0; i < results.size(); ++i)
                out.failures.push_back(results.GetTestPartResult(i).message());
            return true;
        };
        CPropRand r(seed ^ 0xC0FFEEu);
        setParallelThreads(1);
        SCorpusDoc rec;
        SPropTools tools(*rec.doc);
        std::vector<SPropStep> steps;
        record(seed, cmds, rec, tools, steps);
        for (const SPropStep& s : steps) out.notes.push_back(s.note);
        // Each command leaves as many undo steps more (or fewer) in the recorder as in the
        // document, and no redo steps.  (The recorder holds two steps more than the document
        // from the start: the new paper and the start of the recording.)
        // A command that empties the document's undo lists leaves the recorder its steps (it
        // drops only the redo side), which then are never undone.
        for (size_t i = 1; i < steps.size(); ++i) {
            const SPropStep& s = steps[i];
            if (s.undo == 0 && steps[i - 1].undo > 0) {
                ADD_FAILURE() << "the undo lists emptied by " << s.note;
            } else if (s.undo > 0) {
                EXPECT_EQ(s.eventUndo - s.undo, steps[i - 1].eventUndo - steps[i - 1].undo)
                    << "undo steps of the recorder (" << s.eventUndo << ") and the document ("
                    << s.undo << ") after " << s.note;
            }
            EXPECT_EQ(s.redo, 0) << "redo steps after " << s.note;
            EXPECT_EQ(s.eventRedo, 0) << "redo steps of the recorder after " << s.note;
        }
        if (failed("record")) return out;

        // Undo to the start (or to where a command emptied the undo lists) and redo to the
        // end, one step at a time.
        const int32_t top = rec.doc->undoMngrEx()->getUndoCnt();
        int32_t floor = top;
        for (const SPropStep& s : steps) floor = std::min(floor, s.undo);
        stepTo(rec, steps, floor, results);
        if (failed("undo")) return out;
        stepTo(rec, steps, top, results);
        if (failed("redo")) return out;

        // Recorded on one thread and played on all, and recorded on all and played on one.  (The
        // runs cannot be compared directly: some commands record values of the clock, such as
        // the seed of the clouds.)
        const std::vector<SEventFileKind>& kinds = eventFileKinds();
        bool newerStreams = false;
        for (const SPropStep& s : steps) newerStreams = newerStreams || s.newerStreams;
        {
            setParallelThreads(machineThreads());
            SCorpusDoc many;
            SPropTools manyTools(*many.doc);
            std::vector<SPropStep> manySteps;
            record(seed, cmds, many, manyTools, manySteps);
            setParallelThreads(1);
            expectReplays(many, kinds[0], false);
        }
        if (failed("recorded on every thread")) return out;

        // Saved and played: the newest event file most of the time, else another kind (one of
        // version 37 or later when the run holds a command that older streams play otherwise).
        std::vector<SEventFileKind> others;
        for (size_t i = 1; i < kinds.size(); ++i)
            if (!newerStreams || kinds[i].version >= 37) others.push_back(kinds[i]);
        const SEventFileKind& kind = r.chance(50) || others.empty()
                                         ? kinds[0]
                                         : others[size_t(r.range(0, int32_t(others.size()) - 1))];
        setParallelThreads(machineThreads());
        expectReplays(rec, kind, true);
        setParallelThreads(1);
        if (failed("saved, played on every thread")) return out;

        // Undone to the middle and saved; then one more command there, and saved.
        const int32_t middle = r.range(floor, top);
        while (rec.doc->undoMngrEx()->getUndoCnt() > middle && undoOne(rec)) {
        }
        expectReplays(rec, kinds[0], false);
        if (failed("saved in the middle")) return out;
        const SPropCmd more{r.range(0, int32_t(families().size()) - 1), r.next(), -1};
        SPropCtx c(rec, tools, more.seed);
        const bool took = families()[size_t(more.family)].run(c);
        out.notes.push_back("after undoing to " + std::to_string(middle) + " steps: " + c.note +
                            (took ? "" : " refused"));
        expectReplays(rec, kinds[0], true);
        failed("saved after a command in the middle");
        return out;
    }

    // cmds cut down while the run still fails at stage: chunks of half the run, then of a
    // quarter, down to single commands, each dropped when the run without it fails there too.
    std::vector<SPropCmd> shrink(uint64_t seed, std::vector<SPropCmd> cmds,
                                 const std::string& stage) {
        for (size_t chunk = cmds.size() / 2; chunk >= 1; chunk /= 2) {
            for (size_t at = 0; at < cmds.size();) {
                std::vector<SPropCmd> fewer = cmds;
                fewer.erase(fewer.begin() + long(at),
                            fewer.begin() + long(std::min(cmds.size(), at + chunk)));
                if (check(seed, fewer).stage == stage)
                    cmds = fewer;
                else
                    at += chunk;
            }
        }
        return cmds;
    }

    // The seed's run checked; a failing one reported with its shortest failing form.
    void checkSeed(uint64_t seed) {
        const std::vector<SPropCmd> cmds = makeRun(seed);
        const SPropOutcome first = check(seed, cmds);
        if (first.stage.empty()) return;
        const std::vector<SPropCmd> fewest = shrink(seed, cmds, first.stage);
        const SPropOutcome last = check(seed, fewest);
        std::string text = "seed " + std::to_string(seed) + " fails at \"" + first.stage +
                           "\"; its shortest failing run (" + std::to_string(fewest.size()) +
                           " of " + std::to_string(cmds.size()) +
                           " commands, #: the command's place in the seed's run):";
        for (const std::string& n : last.notes) text += "\n    " + n;
        text += "\n  first failure:";
        for (size_t i = 0; i < last.failures.size() && i < 3; ++i)
            text += "\n    " + last.failures[i].substr(0, 700);
        ADD_FAILURE() << text;
    }
};

}  // namespace prop
