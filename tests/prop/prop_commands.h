/*
 * Random editing commands are built from a single seed and played on a corpus document. makeRun
 * turns the seed into a list of SPropCmd, each holding a position in families() and a seed of its
 * own. That seed starts the generator of an SPropCtx, and the family's run function draws its
 * arguments there, writes the note and then calls the document. Drawn indices and sizes follow the
 * document's present state, so the same seed can give other arguments on another document. The
 * document, its pen, the dialog answers and the last filter carry over from one command to the
 * next, and SPropTools must be alive while filter commands run.
 */
#pragma once

// The commands of the random editing runs: every family of commands a document runs (strokes
// of each paint level, fills, gradients, figures, layer, group, clipping and mask commands,
// selections, transforms, canvas commands, filters), each drawing its arguments from a
// generator of its own.  A command draws its layer and mask indices against the document it
// meets, so that it still means something when the commands before it are dropped from the
// run; it notes what it did in words.

#include <cstdint>
#include <string>
#include <vector>

#include "document/geometry/freetransformer.h"
#include "document/geometry/freetransformframe.h"
#include "document/masks/maskdata.h"
#include "document/masks/maskmngr.h"
#include "tests/events/corpus/corpus_runs.h"

namespace prop {

// A generator of its own (splitmix64), the same on every library.
class CPropRand {
  public:
    // Any seed will do, zero included, since next() adds a constant to the state before mixing it.
    explicit CPropRand(uint64_t seed) : m_s(seed) {}
    uint64_t next() {
        // The state moves by an odd constant and wraps at 64 bits, so it passes through all 2^64
        // values before it repeats. The steps below mix only the copy z, and m_s itself stays a
        // plain counter.
        uint64_t z = (m_s += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // lo..hi, both included.
    int32_t range(int32_t lo, int32_t hi) {
        // An empty or one-value range answers lo and draws nothing, so how far the generator moves
        // can depend on the bounds. The span is worked out in 64 bits because hi - lo + 1 can
        // reach 2^32. For range(5, 40) the span is 36, and a draw with remainder 35 gives 40.
        return hi <= lo ? lo
                        : int32_t(int64_t(lo) + int64_t(next() % uint64_t(int64_t(hi) - lo + 1)));
    }
    // Takes one draw whatever the percentage: 0 never holds and 100 always does. With 3 it holds
    // for the values 0, 1 and 2 of the hundred.
    bool chance(int32_t percent) { return range(0, 99) < percent; }
    // A coordinate lo..hi in quarter pixels.
    float coord(int32_t lo, int32_t hi) { return float(range(lo * 4, hi * 4)) / 4; }

  private:
    uint64_t m_s;
};

// One command of a run: its family, the seed its arguments are drawn from, and its place in
// the run drawn from the run's seed (-1: none).
struct SPropCmd {
    // A position in the vector of families(), so adding, removing or moving an entry there changes
    // what a stored command does.
    int32_t family = 0;
    // Belongs to this command alone, so dropping its neighbours leaves the numbers it draws from
    // unchanged. What they turn into can still shift, because the bounds come from the document.
    uint64_t seed = 0;
    // Stays the place in the full run even after other commands are taken out, so it need not
    // match the position in a shortened list.
    int32_t index = -1;
};

// The tools a run's commands share: the filter dialogs' answers, the last filter, the filter
// window.  Installed for the life of the run.
struct SPropTools {
    // The window is tied to this one paper, so the paper has to outlive the tools, and an SPropCtx
    // using them should be on the same document. Otherwise its filter commands would work on
    // another paper than its other commands.
    explicit SPropTools(TPaper& p) : win(p) {
        // The defaults go in first, so that the ramp and the flags set below are what remains.
        initFltObjGradientMap(dialogs.grad);
        // The ramp has two colours, blue in slot 0 and yellow in slot 1. refresh() comes after
        // both are set, so that it works from the finished pair.
        ramp.setColor(0, sRGBA{0, 0, 255, 255}, 0x10000, 255);
        ramp.setColor(1, sRGBA{255, 255, 0, 255}, 0x10000, 255);
        ramp.refresh();
        // The dialog answers point into this object's own ramp, so the pointer is good only as
        // long as this object stays where it is.
        dialogs.grad.crsg = &ramp;
        dialogs.grad.reverse = true;
        dialogs.grad.protect = false;
        // Both setters hand back what was installed before, which is kept so that the destructor
        // can put it back.
        oldLast = setLastFilterState(&last);
        oldDialogs = setFltDialogs(&dialogs);
    }
    // Restores in the reverse order of the constructor. The body runs before the members are
    // destroyed, so the installed pointers never refer to dead objects. Two SPropTools alive at
    // once must end in reverse order of their making, or the earlier state is not restored
    // properly.
    ~SPropTools() {
        setFltDialogs(oldDialogs);
        setLastFilterState(oldLast);
    }
    // A copy would keep a gradient pointer into the first object's ramp, and its destructor would
    // put the old state back a second time.
    SPropTools(const SPropTools&) = delete;
    SPropTools& operator=(const SPropTools&) = delete;

    FakeDialogs dialogs;
    CColorSlotGroup ramp;
    // Shared by the commands of a run, so what a filter repeat does depends on the filter commands
    // played before it.
    SLastFilter last;
    SLastFilter* oldLast = nullptr;
    IFltDialogs* oldDialogs = nullptr;
    CPaperFltWindow win;
};

// What a command runs on: the document, its tools, the generator of its arguments, and the
// note of what it did.
struct SPropCtx {
    // Keeps references to the document and the tools, so both must outlive the context. The
    // generator is a member started from the seed, which gives each context its own sequence.
    SPropCtx(SCorpusDoc& doc, SPropTools& t, uint64_t seed) : d(doc), tools(t), rnd(seed) {}
    SCorpusDoc& d;
    SPropTools& tools;
    CPropRand rnd;
    // Filled by say() before the document is called, so it describes the attempt even when the
    // command is refused.
    std::string note;
    // The command plays otherwise from streams older than version 37.
    bool newerStreams = false;

    TPaper& p() const { return *d.doc; }
    TFlowImage* f() const { return d.f(); }
    // Read from the paper at each call, so sizes drawn after a canvas command follow the new size.
    int32_t w() const { return p().paperSize().x; }
    int32_t h() const { return p().paperSize().y; }
    // A layer of the document, now and then one that is not there.
    int32_t layer() {
        // The valid indices are 0 to n - 1, so n is the first one that is not there. With 4
        // layers, 3 draws in 100 give 4 and the others give 0 to 3. With no layers the range is
        // empty and the answer is 0, which is not there either.
        const int32_t n = p().getLayerCount();
        return rnd.chance(3) ? n : rnd.range(0, n - 1);
    }
    // A group head when there is one, else any layer.
    int32_t head() {
        std::vector<int32_t> heads;
        for (int32_t i = 0; i < p().getLayerCount(); ++i)
            if (p().getLayerGroupCount(i) > 1) heads.push_back(i);
        // The chance is drawn only when there are heads. Falling back to layer() means that
        // callers can get a layer outside any group, or the index one past the end.
        if (heads.empty() || rnd.chance(20)) return layer();
        return heads[size_t(rnd.range(0, int32_t(heads.size()) - 1))];
    }
    // The current mask (-1) mostly, else one of the list.
    int32_t mask() {
        // An empty list answers -1 without drawing. With 2 masks, -1 comes up 70 times in 100 and
        // each listed index about 15 times.
        const int32_t n = p().getMaskCount();
        return n < 1 || rnd.chance(70) ? -1 : rnd.range(0, n - 1);
    }
    // Mask midx (negative: the current one) is there but has no image.
    bool noMaskImage(int32_t midx) const {
        // A negative index is turned into the active mask's index before the lookup. A mask that
        // is missing altogether answers false, the same as one that has an image.
        const CMaskData* md = p().maskMngr()->getMask(midx < 0 ? p().getActiveMaskIndex() : midx);
        return md != nullptr && !md->hasMask();
    }
    // A point of the paper, a little past its edges now and then.
    sFPos point() { return sFPos{rnd.coord(-4, w() + 4), rnd.coord(-4, h() + 4)}; }
    // Reaches two pixels past each edge: on a paper 16 wide x runs from -2 to 17, where 0 to 15
    // are inside. Brace initialisation evaluates left to right, so x is always drawn before y.
    sPos pixel() { return sPos{rnd.range(-2, w() + 1), rnd.range(-2, h() + 1)}; }
    eMaskAddType addType() { return eMaskAddType(rnd.range(0, 3)); }
    // The low 32 bits of a draw, with the top byte as random as the rest. Callers that need a
    // fixed top byte set or clear it themselves.
    uint32_t colour() { return uint32_t(rnd.next()); }

    // The note: name(a, b, ...) and what it answered.
    template <class... A>
    void say(const char* name, const A&... a) {
        // Starts the note afresh, so a second call replaces the first. For example,
        // say("eventSeedFill", 1, sPos{3, -2}, true, false) leaves "eventSeedFill(1, {3, -2},
        // true, false)".
        note = name;
        note += "(";
        // The fold below runs over the arguments from left to right, and first keeps the separator
        // away from the front. With no arguments the note is just the name and an empty pair of
        // brackets.
        bool first = true;
        ((note += (first ? "" : ", ") + text(a), first = false), ...);
        note += ")";
    }
    // The overloads cover just the types that the families pass. A 64-bit integer would match
    // several of them equally well and not compile, and a scoped enum matches none, so such values
    // are cast first.
    static std::string text(int32_t v) { return std::to_string(v); }
    static std::string text(uint32_t v) { return std::to_string(v); }
    static std::string text(bool v) { return v ? "true" : "false"; }
    // std::to_string writes six decimals, so 2.25 appears in a note as "2.250000". Quarter-pixel
    // coordinates are therefore shown in full.
    static std::string text(float v) { return std::to_string(v); }
    // Needed as an overload of its own: without it a string literal would convert to bool and be
    // noted as "true".
    static std::string text(const char* v) { return v; }
    static std::string text(const sFPos& v) { return "{" + text(v.x) + ", " + text(v.y) + "}"; }
    static std::string text(const sPos& v) {
        return "{" + std::to_string(v.X) + ", " + std::to_string(v.Y) + "}";
    }
};

// A family of commands: its name and its command.  The command answers whether the document
// took it (a refusal is no fault: the arguments are random).
struct SPropFamily {
    const char* name;
    // A plain function pointer, so the lambdas in the table can capture nothing; all they work
    // with comes through the context.
    bool (*run)(SPropCtx&);
    // Set for the entries that go through strokeOf and left false for the others.
    bool stroke = false;
};

// ---- the families ----

// A stroke of a paint level with a random pen (the draw mode, colour, width and opacity) and 1
// to 12 points, freehand or as a figure.
inline bool strokeOf(SPropCtx& c, ePaintLevel level) {
    // The draws are made in a fixed order, and changing that order or adding one in between gives
    // every existing stroke seed another stroke.
    const int32_t mode = c.rnd.range(0, kDrawModeCount - 1);
    const bool figure = c.rnd.chance(25);
    const int32_t n = c.rnd.chance(10) ? 1 : c.rnd.range(2, 12);
    // The pen belongs to the document and is not put back afterwards, so later commands that do
    // not set it meet these values.
    c.d.pen.SetDrawMode(TDrawMode(mode));
    // The top byte is forced to 0xFF and only the lower three bytes of the colour stay random.
    c.d.pen.SetDrawColor(0xFF000000u | c.colour());
    c.d.pen.SetPenWidth(c.rnd.range(1, 12));
    c.d.pen.setOpaque(float(c.rnd.range(10, 100)) / 100);
    std::vector<SStrokeData> pts;
    for (int32_t i = 0; i < n; ++i) {
        const sFPos q = c.point();
        // The last point always has 0 as its third value, while those before it have 0.05 to 1.00.
        // A stroke of a single point therefore has just the 0.
        pts.push_back({q.x, q.y, i == n - 1 ? 0.0f : float(c.rnd.range(5, 100)) / 100});
    }
    // pts.front() is safe because n is at least 1. Only the first point is noted; the rest must be
    // drawn again from the seed.
    c.say("stroke", int32_t(level), mode, figure, n, pts.front().x, pts.front().y);
    return corpus::stroke(c.d, level, figure, pts);
}

inline const std::vector<SPropFamily>& families() {
    using C = SPropCtx;
    // Built once at the first call and shared after that, so the reference returned stays good
    // until the program ends. The order of the entries is part of what a seed means, since makeRun
    // picks them by position.
    static const std::vector<SPropFamily> v = {
        // Strokes of each paint level.
        {"stroke5", [](C& c) { return strokeOf(c, PAINT_LEVEL_pV5); }, true},
        {"stroke4", [](C& c) { return strokeOf(c, PAINT_LEVEL_pV4); }, true},
        {"stroke2", [](C& c) { return strokeOf(c, PAINT_LEVEL_pV2); }, true},
        // Fills, figures and gradients.
        {"fillAll",
         [](C& c) {
             const int32_t i = c.layer();
             const uint32_t col = c.colour();
             c.say("eventFillAll", i, col);
             return c.p().eventFillAll(c.f(), i, col, true, true);
         }},
        {"fillRect",
         [](C& c) {
             const int32_t i = c.layer();
             const sFPos a = c.point(), b = c.point();
             // eventFillRect is given no colour, so a random one is set on the pen beforehand. It
             // stays there for the commands that follow.
             c.d.pen.SetDrawColor(0xFF000000u | c.colour());
             c.say("eventFillRect", i, a, b);
             return c.p().eventFillRect(c.f(), i, a, b, true, true);
         }},
        {"fillEllipse",
         [](C& c) {
             // The recorder keeps no version: a recorded ellipse is always of version 1 (version
             // 0 is that of the oldest streams' playback).
             const int32_t i = c.layer(), ver = 1;
             const sFPos a = c.point(), b = c.point();
             c.say("eventFillEllipse", i, ver, a, b);
             return c.p().eventFillEllipse(c.f(), i, ver, a, b, true);
         }},
        {"fillPolygon",
         [](C& c) {
             // At least three corners are drawn, which also makes the two points in the note safe
             // to read.
             const int32_t i = c.layer(), n = c.rnd.range(3, 6);
             std::vector<sFPos> pts;
             for (int32_t k = 0; k < n; ++k) pts.push_back(c.point());
             c.say("eventFillPolygon", i, n, pts[0], pts[1]);
             return c.p().eventFillPolygon(c.f(), i, pts.data(), n, true);
         }},
        {"gradient",
         [](C& c) {
             const int32_t i = c.layer();
             const sFPos a = c.point(), b = c.point();
             c.say("eventLayerGradation", i, a, b);
             return c.p().eventLayerGradation(c.f(), i, a, b, false, true);
         }},
        {"seedFill",
         [](C& c) {
             const int32_t i = c.layer();
             const sPos at = c.pixel();
             const bool anti = c.rnd.chance(50), erase = c.rnd.chance(30);
             c.say("eventSeedFill", i, at, anti, erase);
             return c.p().eventSeedFill(c.f(), i, at, anti, erase, true);
         }},
        {"layerClear",
         [](C& c) {
             const int32_t i = c.layer();
             c.say("EventLayerClear", i);
             return c.p().EventLayerClear(c.f(), i, true);
         }},
        // Layer commands.
        {"layerAdd",
         [](C& c) {
             const TLayerMode lm = TLayerMode(c.rnd.range(0, LM_MAX_NUM - 1));
             c.say("eventLayerAdd", int32_t(lm));
             return c.p().eventLayerAdd(c.f(), lm, true);
         }},
        {"layerAddEx",
         [](C& c) {
             // The size is drawn apart from the paper's and can exceed it by up to 8 pixels each
             // way. The last flag, drawn within the call below, does not appear in the note.
             const int32_t i = c.layer(), lw = c.rnd.range(1, c.w() + 8),
                           lh = c.rnd.range(1, c.h() + 8), lm = c.rnd.range(0, LM_MAX_NUM - 1),
                           tr = c.rnd.range(0, 255);
             const uint32_t col = c.colour();
             c.say("eventLayerAddEx", i, lw, lh, lm, tr, col);
             return c.p().eventLayerAddEx(c.f(), i, lw, lh, TLayerMode(lm), uint32_t(tr), col, "x",
                                          c.rnd.chance(80), true);
         }},
        {"layerCopy",
         [](C& c) {
             const int32_t i = c.layer();
             c.say("eventLayerCopy", i);
             return c.p().eventLayerCopy(c.f(), i, true);
         }},
        {"layerDelete",
         [](C& c) {
             const int32_t i = c.layer();
             c.say("EventLayerDelete", i);
             return c.p().EventLayerDelete(c.f(), i, true);
         }},
        {"layerInsert",
         [](C& c) {
             const int32_t a = c.layer(), b = c.layer();
             c.say("EventLayerInsert", a, b);
             return c.p().EventLayerInsert(c.f(), a, b, true);
         }},
        {"layerActive",
         [](C& c) {
             const int32_t i = c.layer();
             c.say("setActiveLayer", i);
             return c.p().setActiveLayer(c.f(), i);
         }},
        {"layerAttr",
         [](C& c) {
             // One value v serves every attribute and is folded to fit in each case, while the
             // note shows it unfolded. For example, v = 200 gives true in the visibility case, 200
             // % 3 - 1 = 1 for the protection and 200 % 8 = 0 for the dither value.
             const int32_t i = c.layer(), which = c.rnd.range(0, 5), v = c.rnd.range(0, 255);
             c.say("layer attribute", i, which, v);
             switch (which) {
                 case 0:
                     return c.p().EventLayerMode(i, TLayerMode(v % LM_MAX_NUM), true);
                 case 1:
                     return c.p().EventLayerTrans(i, uint8_t(v), true);
                 case 2:
                     return c.p().EventLayerVisible(i, v % 2 == 0, true);
                 case 3:
                     return c.p().eventLayerMaskProtected(i, v % 3 - 1, true);
                 case 4:
                     return c.p().eventLayerDither(i, v % 2 == 0, uint8_t(v % 8), true);
                 default:
                     return c.p().eventLayerName(c.f(), i, "名前" + std::to_string(v), true);
             }
         }},
        {"layerCmd",
         [](C& c) {
             const udCmdName cmds[] = {udcnCmdFlipLR, udcnCmdFlipTB, udcnCmdRot180, udcnCmdNot};
             // The range of k must match the four entries of cmds, since k is used as the index
             // with no further check.
             const int32_t i = c.layer(), k = c.rnd.range(0, 3);
             c.say("eventLayerCmd", i, k);
             return c.p().eventLayerCmd(c.f(), i, cmds[k], true);
         }},
        {"layerTurn",
         [](C& c) {
             const int32_t i = c.layer(), k = c.rnd.range(0, 5);
             const float deg = float(c.rnd.range(-180, 180));
             // The angle and the zoom size are drawn whatever k is, so the note lists them even
             // for a turn by 90 degrees. On a paper 16 wide the zoom width runs from 1 to 32.
             const int32_t zw = c.rnd.range(1, 2 * c.w()), zh = c.rnd.range(1, 2 * c.h());
             c.say("layer turn or zoom", i, k, deg, zw, zh);
             switch (k) {
                 case 0:
                     return c.p().eventLayerRotate90(c.f(), i, true, true);
                 case 1:
                     return c.p().eventLayerRotate90(c.f(), i, false, true);
                 case 2:
                     return c.p().eventLayerRotate(c.f(), i, deg, true);
                 case 3:
                     return c.p().eventLayerRotate2(c.f(), i, deg, true);
                 case 4:
                     return c.p().eventLayerZoom(c.f(), i, zw, zh, true);
                 default:
                     return c.p().eventLayerZoom2(c.f(), i, zw, zh, true);
             }
         }},
        {"layerMove",
         [](C& c) {
             // The offset can be as large as the paper in either direction, enough to push a layer
             // of the paper's size right off it.
             const int32_t i = c.layer(), dx = c.rnd.range(-c.w(), c.w()),
                           dy = c.rnd.range(-c.h(), c.h());
             c.say("eventLayerMove", i, dx, dy);
             return c.p().eventLayerMove(c.f(), i, dx, dy, true);
         }},
        {"layerCutOutside",
         [](C& c) {
             const int32_t i = c.layer();
             c.say("eventLayerCutOutside", i);
             return c.p().eventLayerCutOutside(c.f(), i, true);
         }},
        {"layerMerge",
         [](C& c) {
             // The version is drawn and noted for both commands, but only eventLayerBindBelow
             // receives it.
             const int32_t i = c.layer(), ver = c.rnd.range(0, 3);
             const bool comb = c.rnd.chance(40);
             c.say(comb ? "EventLayerCombLower" : "eventLayerBindBelow", i, ver);
             return comb ? c.p().EventLayerCombLower(c.f(), i, true)
                         : c.p().eventLayerBindBelow(c.f(), i, ver, true);
         }},
        {"paste",
         [](C& c) {
             const int32_t tw = c.rnd.range(1, c.w() + 6), th = c.rnd.range(1, c.h() + 6);
             TMTC tc(tw, th);
             // Each pixel is derived from one random base, so a tile of any size costs a single
             // draw for its content. The sum wraps at 32 bits. The pixel at (1, 0) is base +
             // 0x07152331 and the one at (0, 1) is base + 0x0D27415B, so neighbours differ.
             const uint32_t base = c.colour();
             for (int32_t y = 0; y < th; ++y)
                 for (int32_t x = 0; x < tw; ++x)
                     *reinterpret_cast<uint32_t*>(tc.seek(x, y)) =
                         base + 0x01030507u * uint32_t(x * 7 + y * 13);
             SKlyHeader hdr;
             hdr.flags = uint16_t(c.rnd.range(0, 0x33));
             hdr.mode = uint8_t(c.rnd.range(0, LM_MAX_NUM - 1));
             hdr.trans = uint8_t(c.rnd.range(0, 255));
             // The header's fields are drawn before this choice, so leaving the header out does
             // not shift the draws after it. Without a header the paste gets a null pointer.
             const bool withHdr = c.rnd.chance(50);
             // The layer index matters only for k of 2 and 3; the other two make a new layer and
             // are given no index.
             const int32_t k = c.rnd.range(0, 3), i = c.layer();
             c.say("paste", k, i, tw, th, withHdr);
             const SKlyHeader* h = withHdr ? &hdr : nullptr;
             switch (k) {
                 case 0:
                     return c.p().eventPasteNewLayer(c.f(), tc, h, "", true);
                 case 1:
                     return c.p().eventPasteNewLayerA(c.f(), tc, h, "貼り", true);
                 case 2:
                     return c.p().eventLayerPaste(c.f(), i, tc, h, "p", true);
                 default:
                     return c.p().eventLayerPasteA(c.f(), i, tc, h, "q", true);
             }
         }},
        // Layer alpha commands.
        {"layerMask",
         [](C& c) {
             // The value is used only by the fill and the mask index only by the copy from the
             // selection, yet both are drawn and noted each time.
             const int32_t i = c.layer(), k = c.rnd.range(0, 2), m = c.mask();
             const uint32_t v = uint32_t(c.rnd.range(0, 255));
             c.say("layer alpha", i, k, v, m);
             if (k == 0) return c.p().eventLayerMaskFill(c.f(), i, v, true);
             if (k == 1) return c.p().eventLayerMaskNega(c.f(), i, true);
             return c.p().eventSelectCopyLayerMask(c.f(), i, m, true);
         }},
        // Groups and clipping.
        {"group",
         [](C& c) {
             const int32_t i = c.layer();
             const bool in = c.rnd.chance(70);
             c.say("eventLayerGroup", i, in);
             return c.p().eventLayerGroup(c.f(), i, in, true);
         }},
        {"groupCmd",
         [](C& c) {
             // head() can answer the index one past the last layer, for which no group count can
             // be asked, so layer 0's count is used instead. The command still receives the index
             // as drawn. When head() fell back to a layer that is no head, n is whatever count
             // that layer has.
             const int32_t i = c.head(),
                           n = c.p().getLayerGroupCount(i < c.p().getLayerCount() ? i : 0);
             const int32_t k = c.rnd.range(0, 6), dst = c.layer();
             const sPos ofs{c.rnd.range(-8, 8), c.rnd.range(-8, 8)};
             const bool vis = c.rnd.chance(50);
             c.say("group command", i, n, k, dst, ofs, vis);
             switch (k) {
                 case 0:
                     return c.p().eventLayerGroupVisible(i, n, vis, true);
                 case 1:
                     return c.p().eventLayerGroupMove(c.f(), i, n, ofs, true);
                 case 2:
                     return c.p().eventLayerGroupInsert(c.f(), i, n, dst, true);
                 case 3:
                     return c.p().eventLayerGroupBind(c.f(), i, n, true);
                 case 4:
                     return c.p().eventLayerGroupDelete(c.f(), i, true);
                 case 5:
                     return c.p().eventGroupDelLayers(c.f(), i, n, true);
                 default:
                     // Passes the active mask's real index instead of the -1 that mask() uses for
                     // the current one.
                     return c.p().eventLayerGroupSelectMove(c.f(), i, c.p().getActiveMaskIndex(), n,
                                                            ofs, true);
             }
         }},
        {"clipping",
         [](C& c) {
             const int32_t i = c.layer(), k = c.rnd.range(0, 3);
             c.say("clipping", i, k);
             // Two of the four values of k lead here, so half of the draws change the clipping and
             // a quarter each bind or release a clipping group.
             if (k <= 1) return c.p().eventLayerClipping(i, true);
             if (k == 2) return c.p().eventBindClippingGroup(i, true);
             return c.p().eventReleaseClippingGroup(i, true);
         }},
        // Selections.
        {"selectShape",
         [](C& c) {
             const int32_t i = c.layer(), k = c.rnd.range(0, 2);
             // The third point is drawn for every shape so that the draws stay aligned, but only
             // the triangle uses it, and the note leaves it out.
             const sFPos a = c.point(), b = c.point(), e = c.point();
             const eMaskAddType mat = c.addType();
             c.say("select shape", i, k, a, b, int32_t(mat));
             if (k == 0) return c.p().eventSelectRect(c.f(), i, a, b, mat, true);
             if (k == 1) return c.p().eventSelectEllipse(c.f(), i, 1, a, b, mat, true);
             const sFPos tri[3] = {a, b, e};
             return c.p().eventSelectPolygon(c.f(), i, tri, 3, mat, true);
         }},
        {"selectCmd",
         [](C& c) {
             const int32_t i = c.layer(), k = c.rnd.range(0, 9), m = c.mask(), m2 = c.mask();
             // One flag with a different role in each case: the inflate switch, a wand option, the
             // kind of conversion from the layer, or the visible and enabled states.
             const bool inf = c.rnd.chance(50);
             c.say("select command", i, k, m, m2, inf);
             switch (k) {
                 case 0:
                     return c.p().eventSelectAll(c.f(), i, true);
                 case 1:
                     return c.p().eventSelectDelete(c.f(), i, true);
                 case 2:
                     return c.p().eventSelectInvert(c.f(), i, true);
                 case 3:
                     return c.p().eventSelectInflate(c.f(), i, m, inf, true);
                 case 4:
                     return c.p().eventSelectInflate2(c.f(), i, m, inf, true);
                 case 5:
                     return c.p().eventSelectCutOutside(c.f(), i, m, true);
                 case 6:
                     return c.p().eventMagicWand(c.f(), i, c.pixel(), c.addType(), inf, true);
                 case 7:
                     return c.p().eventSelectFromLayer(c.f(), i, m, eMaskLayerConv(inf),
                                                       c.addType(), true);
                 case 8:
                     return c.p().eventMaskVisible(inf, true);
                 default:
                     return c.p().eventMaskEnable(inf, true);
             }
         }},
        {"selectList",
         [](C& c) {
             const int32_t i = c.layer(), k = c.rnd.range(0, 6), m = c.mask(), m2 = c.mask();
             c.say("select list", i, k, m, m2);
             switch (k) {
                 case 0:
                     // This command is given a real position, so the -1 for the current mask
                     // becomes 0 here. The note still shows -1. When the list is empty, 0 is an
                     // index that is not there.
                     return c.p().eventSelectActivate(c.f(), i, m < 0 ? 0 : m, true);
                 case 1:
                     return c.p().eventSelectName(c.f(), i, m, "選択", true);
                 case 2:
                     return c.p().eventSelectInsert(c.f(), i, m, true);
                 case 3:
                     return c.p().eventSelectRemove(c.f(), i, m, true);
                 case 4:
                     return c.p().eventSelectDuplicate(c.f(), i, m, true);
                 case 5:
                     return c.p().eventSelectMove(c.f(), i, m, m2, true);
                 default:
                     return c.p().eventSelectBind(c.f(), i, m < 0 ? 0 : m, m2 < 0 ? 0 : m2,
                                                  c.addType(), true);
             }
         }},
        {"selectLayer",
         [](C& c) {
             const udCmdName cmds[] = {udcnCmdFlipLR, udcnCmdFlipTB, udcnCmdRot180, udcnCmdNot};
             const int32_t i = c.layer(), k = c.rnd.range(0, 5), m = c.mask();
             const sPos ofs{c.rnd.range(-10, 10), c.rnd.range(-10, 10)};
             const bool flag = c.rnd.chance(50);
             c.say("selection on the layer", i, k, m, ofs, flag);
             switch (k) {
                 case 0:
                     return c.p().eventLayerSelectMove(c.f(), i, m, ofs, true);
                 case 1:
                     // Which of the four commands is used is drawn only in this case and is not in
                     // the note, so it has to be found from the seed.
                     return c.p().eventLayerCmdEx(c.f(), i, m, cmds[c.rnd.range(0, 3)], flag, true);
                 case 2:
                     // Version 0 records no copy flag (only version 1 can copy).
                     return c.p().eventSelectSplitLayer(c.f(), i, m, flag ? 1 : c.rnd.range(0, 1),
                                                        flag, true);
                 case 3:
                     return c.p().eventEditCutLayer(c.f(), i, m, true);
                 case 4:
                     return c.p().eventMoveActiveMask(ofs, true);
                 default:
                     // The same move as case 0, but naming the active mask by its index, so both
                     // ways of addressing it are tried.
                     return c.p().eventLayerSelectMove(c.f(), i, c.p().getActiveMaskIndex(), ofs,
                                                       true);
             }
         }},
        {"colourRange",
         [](C& c) {
             const int32_t i = c.layer(), k = c.rnd.range(0, 2), n = c.rnd.range(1, 4);
             const bool composed = c.rnd.chance(40);
             const SPicCol cols[2] = {
                 SPicCol{sBGRA{uint8_t(c.rnd.range(0, 255)), uint8_t(c.rnd.range(0, 255)),
                               uint8_t(c.rnd.range(0, 255)), 0},
                         true, uint8_t(c.rnd.range(0, 60)), 0},
                 SPicCol{sBGRA{0xFF, 0xFF, 0xFF, 0}, false, uint8_t(c.rnd.range(0, 60)), 0}};
             // cnt may not exceed the two entries of cols, since the dialog below hands out a
             // pointer to that array together with this count.
             const int32_t cnt = c.rnd.range(1, 2);
             c.say("colour range", i, k, n, composed, cnt);
             // Stands in for the number dialog: it stores n in count and then, through the comma,
             // answers true as if the user had accepted.
             const auto ask = [n](int32_t& count, const char*) { return count = n, true; };
             if (k == 1) return execSelectExpand(c.p(), i, c.mask(), ask);
             if (k == 2) return execSelectShrink(c.p(), i, c.mask(), ask);
             // Stands in for the colour range dialog. The list it gives out points into cols,
             // which lives until this command returns, so it is valid throughout the call below.
             const FnColorRangeDialog dialog = [&](SColorMask& hd, const SPicCol*& list) {
                 hd = SColorMask{};
                 hd.cnt = cnt;
                 hd.isVRAM = composed;
                 list = cols;
                 return true;
             };
             return execSelColorRange(c.p(), *c.f(), i, dialog);
         }},
        // The free transform of the layer, of the selection, or of both, by keys or by a drag
        // from one of the frame's markers.
        {"transform",
         [](C& c) {
             TPaper& p = c.p();
             const bool layer = c.rnd.chance(60);
             // -1 stands for a move by keys, and the values from 0 up to kMarkerCentre pick the
             // marker to drag.
             const int32_t marker = c.rnd.range(-1, kMarkerCentre);
             const sPos by{c.rnd.range(-6, 6), c.rnd.range(-6, 6)};
             const bool apply = c.rnd.chance(90);
             c.say("free transform", layer, marker, by, apply);
             // Refused when the transform does not start. The transformer is then checked as well,
             // because its marker points are read below.
             if (!(layer ? p.doLayerTransform() : p.doSelectTransform())) return false;
             if (!p.freeTransformer()) return false;
             if (marker < 0) {
                 p.doTransformKeyMove(by);
             } else {
                 const sFPos at = p.freeTransformer()->getMarkerPoints(marker);
                 // The marker's position is cut to whole pixels towards zero. A marker at (7.75,
                 // 3.5) gives a start of (7, 3), and with by = (-2, 4) the drag goes to (5, 7) in
                 // one step.
                 const sPos from{int32_t(at.x), int32_t(at.y)};
                 p.doTransformDragStart(from);
                 p.doTransformDrag(sPos{from.X + by.X, from.Y + by.Y}, by.X, by.Y);
                 p.doTransformDragEnd();
             }
             // Ends the transform whether it was moved by keys or by a drag. A cancelled one makes
             // the command answer false, as if it had been refused.
             p.doTransformEnd(apply);
             return apply;
         }},
        // Canvas commands.
        {"canvasSize",
         [](C& c) {
             // The new size has fixed bounds that do not depend on the present paper, so repeated
             // canvas commands cannot make it grow without limit through this family.
             const int32_t k = c.rnd.range(0, 3), nw = c.rnd.range(4, 48), nh = c.rnd.range(4, 40);
             // The placement is passed on only by eventEditResize, though it is noted for every k.
             const int32_t ver = c.rnd.range(0, 1), place = c.rnd.range(0, 8);
             c.say("canvas size", k, nw, nh, ver, place);
             if (k == 0) return c.p().eventEditResize(c.f(), nw, nh, pgType(place), ver, true);
             if (k == 1) return c.p().eventEditResolutionOld(c.f(), nw, nh, ver, true);
             if (k == 2) return c.p().eventEditResolutionHQ(c.f(), nw, nh, ver, true);
             return c.p().eventEditResolutionHQ2(c.f(), nw, nh, ver, true);
         }},
        {"canvasCrop",
         [](C& c) {
             // The box may start off the paper and may miss it entirely: x = -4 with a width of 2
             // covers only columns -4 and -3. On the right it starts at the paper's second last
             // column at the latest.
             const int32_t x = c.rnd.range(-4, c.w() - 2), y = c.rnd.range(-4, c.h() - 2);
             const sBox box{x, y, c.rnd.range(2, c.w() + 4), c.rnd.range(2, c.h() + 4)};
             const int32_t i = c.layer(), ver = c.rnd.range(0, 1);
             c.say("eventEditCrop", i, box.x, box.y, box.w, box.h, ver);
             return c.p().eventEditCrop(c.f(), i, box, true, ver);
         }},
        {"canvasTurn",
         [](C& c) {
             const bool right = c.rnd.chance(50);
             c.say("EventEditRotate", right);
             return c.p().EventEditRotate(c.f(), right, true);
         }},
        {"canvasCmd",
         [](C& c) {
             const udCmdName cmds[] = {udcnCmdVisFlipLR, udcnCmdVisFlipTB, udcnCmdVisNot,
                                       udcnCmdVisRot180};
             const int32_t k = c.rnd.range(0, 3);
             const bool all = c.rnd.chance(50);
             c.say(all ? "eventAllLayerCmd" : "eventVisLayerCmd", k);
             return all ? c.p().eventAllLayerCmd(c.f(), cmds[k], true)
                        : c.p().eventVisLayerCmd(c.f(), cmds[k], true);
         }},
        {"canvasColour",
         [](C& c) {
             // The top byte is cleared, leaving a 24-bit colour. The command reports no refusal,
             // so the family always answers true.
             const uint32_t col = c.colour() & 0xFFFFFFu;
             c.say("EventEditPC", col);
             c.p().EventEditPC(col, true);
             return true;
         }},
        {"canvasVisible",
         [](C& c) {
             const int32_t i = c.layer(), k = c.rnd.range(0, 2);
             const bool vis = c.rnd.chance(50);
             c.say("visibility", i, k, vis);
             if (k == 0) return c.p().eventLayerVisOnly(i, true);
             // Only a call with vis true sets the flag below; with vis false it stays as the
             // context began.
             if (k == 1) {
                 // Streams older than version 37 refuse to show all layers when all but one are
                 // shown already (they counted to the highest index).
                 c.newerStreams = vis;
                 return c.p().eventLayerVisAll(i, vis, true);
             }
             c.p().eventLayerVisFlip(i, true);
             return true;
         }},
        {"canvasMerge",
         [](C& c) {
             // The version is tied to the type and not drawn separately: type 0 goes with 1, and
             // type 1 with 0x30003.
             const int32_t tp = c.rnd.range(0, 1), ver = tp == 0 ? 1 : 0x30003;
             c.say("eventBindLayerAll", tp, ver);
             return c.p().eventBindLayerAll(c.f(), tp, ver, true);
         }},
        // Filters on the active layer, each with answers its kernel takes, and the repeat.
        {"filter",
         [](C& c) {
             const std::span<const SFltCommand> all = fltCommands();
             // The upper bound is the size itself, one past the last filter, and that extra value
             // means the repeat. With 10 filters k runs from 0 to 10, and the repeat is as likely
             // as any single filter.
             const int32_t k = c.rnd.range(0, int32_t(all.size()));
             if (k == int32_t(all.size())) {
                 c.say("executeFilterRepeat");
                 return executeFilterRepeat(&c.tools.win);
             }
             c.say("filter", all[size_t(k)].action);
             // The answers are set before the filter runs, because it reads them from the
             // installed dialogs. The protection is written after them so that it is not
             // overwritten, and it is false when there is no active layer.
             corpus::answerDialog(c.tools.dialogs, all[size_t(k)].form);
             // The gradient map's dialog takes the protection from the layer, as its replay.
             const CLayerData* act = c.p().getActiveLayerData();
             c.tools.dialogs.grad.protect = act != nullptr && act->maskProtected;
             return runFilterAction(all[size_t(k)], &c.tools.win);
         }},
    };
    return v;
}

// A run of 5 to 40 commands drawn from seed.
inline std::vector<SPropCmd> makeRun(uint64_t seed) {
    // The multiplier is odd, so two different seeds never start the generator from the same state.
    // Seed 0 starts it from 7.
    CPropRand r(seed * 0x2545F4914F6CDD1Dull + 7);
    std::vector<SPropCmd> run(size_t(r.range(5, 40)));
    for (size_t i = 0; i < run.size(); ++i) {
        // The upper bound follows the size of the table, so even an entry added at its end changes
        // the runs that existing seeds give.
        run[i].family = r.range(0, int32_t(families().size()) - 1);
        // A full 64-bit draw from the run's generator. The command's arguments then come from
        // their own sequence, so the number of draws a command makes never affects the commands
        // after it in the list.
        run[i].seed = r.next();
        run[i].index = int32_t(i);
    }
    return run;
}

}  // namespace prop
