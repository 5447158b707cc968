/*
 * Moves the settings record between memory and the settings store, one key per group. A list of
 * visitor calls ties each stored name to its field, and the same list runs with a Reader to load
 * and with a Writer to save; only the floating windows are walked separately by each side. Loading
 * sets facts and defaults first, because the Reader falls back on what a field already holds, then
 * applies the ranges of some groups. The version step belongs between load and save, since it
 * judges the version that was read and sets the one to be written.
 */
#include "shell/appsettings.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <string_view>

#include "platform/registry.h"
#include "platform/regvalues.h"

namespace {

using platform::Registry;

// ---- the values of each group, in the order they are read and written ----
//
// A visitor V has integer, word (a 32-bit unsigned field stored as an integer), boolean, real,
// text and color members taking (name, field); verID (read with the default 20, but 0 when
// missing); current (read into the field, written as the given current value); readOnly
// (read, never written); writeOnly (written, never read); and, for the group "window", the
// floating windows.

template <class V>
void visitFileIO(CAppProfile& p, V& v) {
    // The stored program folder is never read back: loadAppProfile takes it from the system facts
    // at each start, so a program that was moved does not pick up its old folder.
    v.writeOnly("appPath", p.appPath);
    v.text("loadPath", p.loadPath);
    v.text("savePath", p.savePath);
    v.text("eventPath", p.eventPath);
    v.text("palPath", p.palPath);
    v.text("palFile", p.palFile);
    v.text("tonePath", p.tonePath);
    v.text("toneFile", p.toneFile);
    // The stored name differs from the field name here and in some later entries. The stored name
    // is what finds the value, so renaming it would make a value saved earlier count as missing.
    v.text("gradPath2", p.gradPath);
    v.text("gradFile2", p.gradFile);
    v.text("penPath", p.penPath);
    v.text("nibFile", p.nibFile);
    v.text("brushFile", p.brushFile);
    v.integer("FileIODir", p.FileIODir);
    v.integer("pictLoadExtIdx", p.pictLoadExtIdx);
    v.integer("eventLoadExtIdx", p.eventLoadExtIdx);
    v.boolean("silentFileIO", p.silentFileIO);
    v.boolean("jpegUseProgressive", p.jpegUseProgressive);
    v.boolean("jpegUseSmooth", p.jpegUseSmooth);
    v.integer("jpegValSmooth", p.jpegValSmooth);
    v.integer("jpegQType", p.jpegQType);
    v.integer("jpegQuality", p.jpegQuality);
    v.integer("jpegQVHigh", p.jpegQVHigh);
    v.integer("jpegQHigh", p.jpegQHigh);
    v.integer("jpegQStd", p.jpegQStd);
    v.integer("jpegQLow", p.jpegQLow);
    v.integer("psdSaveVer", p.psdSaveVer);
    // Saving leaves this entry untouched, so a value put into the store from outside stays there
    // as it was, whatever the field holds by then.
    v.readOnly("psdSaveFlags", p.psdSaveFlags);
}

template <class V>
void visitConfig(CAppProfile& p, V& v) {
    v.verID("appVerID", p.appVerID);
    // After a load, this and the next field hold the code page and locale stored by the last save,
    // or their defaults. Saving stores those of the present run instead, so a difference between
    // the two shows that the system changed in between.
    v.current("lastCP", p.lastCP, int32_t(p.curCP));
    v.current("lastLCID", p.lastLCID, int32_t(p.localeID));
    v.integer("gridW", p.gridSize.x);
    v.integer("gridH", p.gridSize.y);
    v.word("GridColor", p.GridColor);
    v.integer("undoMax", p.undoMax);
    v.integer("undoMemoryMB", p.undoMemoryMB);
    v.integer("fillLimit", p.fillLimit);
    v.integer("fillTarget", p.fillTarget);
    v.boolean("fillAntiAlias", p.fillAntiAlias);
    v.integer("wandLimit", p.wandLimit);
    v.integer("wandTarget", p.wandTarget);
    v.boolean("wandAntiAlias", p.wandAntiAlias);
    v.integer("gradType", p.gradType);
    v.integer("gradMap", p.gradMap);
    v.integer("gradRep", p.gradRep);
    v.integer("gradRepCnt", p.gradRepCnt);
    v.real("opaquePaint", p.opaquePaint);
    v.real("opaqueAreaFill", p.opaqueAreaFill);
    v.real("opaqueSeedFill", p.opaqueSeedFill);
    v.real("opaqueGradate", p.opaqueGradate);
    v.real("opaqueDraw", p.opaqueDraw);
    v.real("opaqueLine", p.opaqueLine);
    v.real("opaqueFont", p.opaqueFont);
    v.integer("ToolSubMode", p.ToolSubMode);
    v.boolean("AutoFreeHand", p.AutoFreeHand);
    v.boolean("DrawToolAutoSave", p.DrawToolAutoSave);
    v.integer("PresetSaveAsQuit", p.PresetSaveAsQuit);
    v.boolean("UseLastFile", p.UseLastFile);
    v.integer("eventWait", p.eventWait);
    v.boolean("PlayAntiOff", p.PlayAntiOff);
    v.boolean("ignoreTablet", p.ignoreTablet);
    v.integer("tabletType", p.tabletType);
    v.boolean("DrawToolMode", p.DrawToolMode);
    v.integer("mouseMBtnFunc", p.mouseMBtnFunc);
    v.boolean("useRBtnColPicker", p.useRBtnPicker);
    v.boolean("useAutoScroll", p.useAutoScroll);
    v.boolean("rgbPalBarFixed", p.rgbPalBarFixed);
    v.boolean("useZoomAntialias", p.useZoomAntialias);
    v.boolean("useFilePreview", p.useFilePreview);
    v.boolean("showScrollBar", p.showScrollBar);
    v.boolean("titleFullpath", p.titleFullpath);
    v.boolean("ShortcutMode", p.UseOldShortCut);
    v.integer("DrawToolCursor", p.DrawToolCursor);
    v.integer("OtherToolCursor", p.OtherToolCursor);
    v.text("CursorFile", p.CursorFile);
    v.boolean("BrushGhost", p.BrushGhost);
    v.boolean("ShowGhostCenter", p.ShowGhostCenter);
    v.boolean("UseGrabCtrl", p.UseGrabCtrl);
    v.boolean("CellExchange", p.CellExchange);
    v.integer("AutoSizeAdjust", p.EnbAutoSize);
    v.boolean("ForceDispParam", p.ForceDispParam);
    v.boolean("RotZoomDblClk", p.RotZoomDblClk);
    v.boolean("RotGrabDblClk", p.RotGrabDblClk);
    v.boolean("ToolFindNext", p.ToolFindNext);
    v.boolean("UseVertSlider", p.UseVertSlider);
}

template <class V>
void visitColor(CAppProfile& p, V& v) {
    v.color("fgCol", p.colorFG);
    v.color("bgCol", p.colorBG);
}

template <class V>
void visitPaper(CAppProfile& p, V& v) {
    // Each row becomes five values with the row number as suffix: row 0 is unit0, dpi0, w0, h0 and
    // transparent0. The number of rows comes from the table itself and is not stored, so a row
    // missing from the store simply keeps its defaults.
    for (size_t n = 0; n < p.paperSizeTbl.size(); ++n) {
        TPaperSizeParam& s = p.paperSizeTbl[n];
        const std::string i = std::to_string(n);
        v.integer("unit" + i, s.unit);
        v.integer("dpi" + i, s.dpi);
        v.real("w" + i, s.w);
        v.real("h" + i, s.h);
        v.boolean("transparent" + i, s.transparent);
    }
}

// The main window and the font dialog: "mainWinX" to "fontDlgH".
template <class V>
void visitWindowPlaces(CAppProfile& p, V& v) {
    v.integer("mainWinX", p.mainWinPos.X);
    v.integer("mainWinY", p.mainWinPos.Y);
    v.integer("mainWinW", p.mainWinSize.x);
    v.integer("mainWinH", p.mainWinSize.y);
    v.boolean("mainWinMax", p.mainWinMax);
    v.boolean("childWinMax", p.childWinMax);
    v.integer("fontDlgX", p.fontDlgPos.X);
    v.integer("fontDlgY", p.fontDlgPos.Y);
    v.integer("fontDlgW", p.fontDlgSize.x);
    v.integer("fontDlgH", p.fontDlgSize.y);
}

// The stem and the field name join into the stored name: the stem "LayerView" yields
// "LayerViewWidth".
template <class V>
void visitView(V& v, const std::string& stem, TDockFloatViewParam& view) {
    v.integer(stem + "ParentForm", view.ParentForm);
    v.integer(stem + "ParentPane", view.ParentPane);
    v.integer(stem + "ViewIndex", view.ViewIndex);
    v.boolean(stem + "Visible", view.Visible);
    v.integer(stem + "Width", view.Width);
    v.integer(stem + "Height", view.Height);
}

// The tool palette, the docked views, the pop-up sizes and the list types.
template <class V>
void visitWindowLayout(CAppProfile& p, V& v) {
    v.boolean("ToolFormVisible", p.ToolFormParam.Visible);
    v.integer("ToolFormX", p.ToolFormParam.X);
    v.integer("ToolFormY", p.ToolFormParam.Y);
    v.integer("ToolFormWidth", p.ToolFormParam.Width);
    v.integer("ToolFormHeight", p.ToolFormParam.Height);
    visitView(v, "OptionView", p.OptionViewParam);
    visitView(v, "PV5OptionView", p.PV5OptionViewParam);
    visitView(v, "NavigatorView", p.NavigatorViewParam);
    visitView(v, "LoupeView", p.LoupeViewParam);
    // The spelling of this stem is part of the stored format; a changed one would no longer find
    // the values already saved.
    visitView(v, "InfomationView", p.InfomationViewParam);
    visitView(v, "ColorView", p.ColorViewParam);
    visitView(v, "SwatchView", p.SwatchViewParam);
    visitView(v, "BrushListView", p.BrushListViewParam);
    visitView(v, "LayerView", p.LayerViewParam);
    visitView(v, "MaskView", p.MaskViewParam);
    visitView(v, "EventView", p.EventViewParam);
    v.integer("PopBrushListWidth", p.PopBrushListWidth);
    v.integer("PopBrushListHeight", p.PopBrushListHeight);
    v.integer("PopPenNibListWidth", p.PopPenNibListWidth);
    v.integer("PopPenNibListHeight", p.PopPenNibListHeight);
    v.integer("PopGradListWidth", p.PopGradListWidth);
    v.integer("PopGradListHeight", p.PopGradListHeight);
    v.integer("PopToneListWidth", p.PopToneListWidth);
    v.integer("PopToneListHeight", p.PopToneListHeight);
    v.integer("NavigatorContains", p.NavigatorContains.all);
    v.boolean("PreviewCounterRotate", p.PreviewCounterRotate);
    v.boolean("OptionListDblClick", p.OptionListDblClick);
    v.integer("ColorSampler", p.ColorSampler);
    v.integer("SwathListType", p.SwathListType);
    v.integer("BrushListType", p.BrushListType);
    v.integer("EventCapacity", p.EventCapacity);
    v.integer("LayerListType", p.LayerListType);
    v.integer("MaskListType", p.MaskListType);
    v.integer("LoupeMagnification", p.LoupeMagnification);
    v.boolean("LoupeCenter", p.LoupeCenter);
    v.integer("LoupeStroking", p.LoupeStroking);
    v.integer("PopBrushListType", p.PopBrushListType);
    v.integer("PopPenNibListType", p.PopPenNibListType);
    v.integer("PopGradListType", p.PopGradListType);
    v.integer("PopToneListType", p.PopToneListType);
    v.integer("PopGradPrevType", p.PopGradPrevType);
    v.integer("PopTonePrevType", p.PopTonePrevType);
    v.integer("EdtBrushListType", p.EdtBrushListType);
    v.integer("EdtPenNibListType", p.EdtPenNibListType);
    v.integer("EdtGradListType", p.EdtGradListType);
    v.integer("EdtToneListType", p.EdtToneListType);
}

template <class V>
void visitFont(CAppProfile& p, V& v) {
    v.text("face", p.face);
    v.integer("point", p.point);
    v.integer("charset", p.charset);
    v.integer("spacing", p.spacing);
    v.integer("leading", p.leading);
    v.boolean("italic", p.italic);
    v.boolean("bold", p.bold);
    v.boolean("vertical", p.vertical);
    v.boolean("underline", p.underline);
    v.boolean("strikeout", p.strikeout);
    v.boolean("useFont", p.useFont);
    v.boolean("usePreview", p.usePreview);
}

// ---- floating tool windows ----

std::string formName(int32_t i, const char* field) {
    return "FloatForm" + std::to_string(i) + field;
}

// The number counts panes across all windows, not within one: after a first window with two panes,
// the first pane of the second window is FloatPane2.
std::string paneName(int32_t n, const char* field) {
    return "FloatPane" + std::to_string(n) + field;
}

template <class V>
void visitPane(V& v, int32_t n, TDockFloatPaneParam& pane) {
    v.integer(paneName(n, "ParentForm"), pane.ParentForm);
    v.integer(paneName(n, "PaneIndex"), pane.PaneIndex);
    v.integer(paneName(n, "ViewCount"), pane.ViewCount);
    v.integer(paneName(n, "ActiveView"), pane.ActiveView);
    v.boolean(paneName(n, "Collapse"), pane.Collapse);
}

// The rest of a window after its pane count.
template <class V>
void visitFormPlace(V& v, int32_t i, TDockFloatFormParam& form) {
    // The pane count is left to the callers: the Reader takes its presence as the sign that the
    // window is stored, and the Writer stores a limited count instead of the field.
    v.boolean(formName(i, "Visible"), form.Visible);
    v.integer(formName(i, "X"), form.X);
    v.integer(formName(i, "Y"), form.Y);
    v.integer(formName(i, "Width"), form.Width);
    v.integer(formName(i, "Height"), form.Height);
}

// The windows held, at most the room of the record.
int32_t heldForms(const CAppProfile& p) {
    // The count may come from the store, so it can be negative or too large. A count of -1 gives
    // no windows, and one above the maximum gives the maximum, which keeps the loops inside
    // FloatForms.
    return std::clamp(p.FloatFormCount, 0, CAppProfile::kFloatFormMax);
}

// The panes of window form that fit after the panes numbered before it.
int32_t heldPanes(const TDockFloatFormParam& form, int32_t panesBefore) {
    // Each window is granted at most the room that is left, so panesBefore never exceeds the
    // maximum and the upper bound never drops below 0, as std::clamp requires. With room for three
    // more panes, a count of 5 becomes 3.
    return std::clamp(form.PaneCount, 0, CAppProfile::kFloatPaneMax - panesBefore);
}

// ---- reading ----

class Reader {
  public:
    // The registry must outlive the reader and already have the group's key open, since names are
    // looked up there without a path.
    explicit Reader(const Registry& reg) : m_reg(reg) {}

    // The field is both target and fallback, so a missing value leaves what setDefaults put there.
    void integer(std::string_view name, int32_t& v) { regReadInteger(m_reg, name, v, v); }
    void word(std::string_view name, uint32_t& v) {
        // The bits pass through a signed integer and back unchanged: 0xFFFFFFFF is stored as -1
        // and returns as 0xFFFFFFFF. Writer::word makes the matching cast.
        int32_t i = int32_t(v);
        regReadInteger(m_reg, name, i, i);
        v = uint32_t(i);
    }
    void boolean(std::string_view name, bool& v) { regReadBool(m_reg, name, v, v); }
    // A value that is no finite number (as a single) counts as missing.
    void real(std::string_view name, float& v) {
        // The old value is kept aside because the read overwrites v; a stored NaN or infinity
        // reads successfully and is replaced only afterwards.
        const float def = v;
        if (regReadFloat(m_reg, name, v, def) && !std::isfinite(v)) v = def;
    }
    void text(std::string_view name, std::string& v) {
        // A separate copy, so the fallback stays intact while v is being written.
        const std::string def = v;
        regReadString(m_reg, name, v, def);
    }
    void color(std::string_view name, sBGRA& v) { regReadColor(m_reg, name, v, v); }
    void verID(std::string_view name, int32_t& v) {
        // A missing version must not pass for the current one: 0 makes applySettingsVersion report
        // a first run on an empty store.
        if (!regReadInteger(m_reg, name, v, CAppProfile::kAppVerID)) v = 0;
    }
    // The present value matters only to the Writer; reading ignores it.
    void current(std::string_view name, int32_t& v, int32_t) { integer(name, v); }
    void readOnly(std::string_view name, int32_t& v) { integer(name, v); }
    void writeOnly(std::string_view, const std::string&) {}

    // A window is read only when its pane count is stored; its panes follow under the pane
    // numbers running on across the windows.
    void floatForms(CAppProfile& p) {
        integer("FloatFormCount", p.FloatFormCount);
        // Advances only for panes actually read, in step with Writer::floatForms. Windows with 2
        // and 3 panes take the pane numbers 0 to 1 and 2 to 4; if the two sides counted
        // differently, panes would end up in the wrong window.
        int32_t pane = 0;
        for (int32_t i = 0; i < heldForms(p); ++i) {
            TDockFloatFormParam& form = p.FloatForms[size_t(i)];
            // A skipped window uses up no pane numbers, so the next stored window continues where
            // the last one read stopped. The place of the skipped window keeps its defaults.
            if (!regReadInteger(m_reg, formName(i, "PaneCount"), form.PaneCount, 0)) continue;
            visitFormPlace(*this, i, form);
            // Limiting the count before the loop keeps the pane index inside FloatPanes and leaves
            // the record claiming only panes that are read here.
            form.PaneCount = heldPanes(form, pane);
            for (int32_t k = 0; k < form.PaneCount; ++k, ++pane) {
                visitPane(*this, pane, p.FloatPanes[size_t(pane)]);
            }
        }
    }

  private:
    const Registry& m_reg;
};

// ---- writing ----

class Writer {
  public:
    explicit Writer(Registry& reg) : m_reg(reg) {}

    void integer(std::string_view name, int32_t v) { regWriteInteger(m_reg, name, v); }
    void word(std::string_view name, uint32_t v) { regWriteInteger(m_reg, name, int32_t(v)); }
    void boolean(std::string_view name, bool v) { regWriteBool(m_reg, name, v); }
    void real(std::string_view name, float v) { regWriteFloat(m_reg, name, v); }
    void text(std::string_view name, const std::string& v) { regWriteString(m_reg, name, v); }
    void color(std::string_view name, sBGRA v) { regWriteColor(m_reg, name, v); }
    void verID(std::string_view name, int32_t v) { integer(name, v); }
    // Stores the present value and ignores the field, which still holds the one from the load.
    void current(std::string_view name, int32_t, int32_t now) { integer(name, now); }
    void readOnly(std::string_view, int32_t) {}
    void writeOnly(std::string_view name, const std::string& v) { text(name, v); }

    // The values of every window and pane the record can hold go first, so that none of a
    // run with more windows is left behind.
    void floatForms(CAppProfile& p) {
        // These two lists must name the same fields as visitFormPlace, plus PaneCount, and
        // visitPane. A field added there but not here would leave old values behind when a window
        // or pane goes away.
        static const char* const kFormFields[] = {"PaneCount", "X",      "Y",
                                                  "Width",     "Height", "Visible"};
        static const char* const kPaneFields[] = {"ParentForm", "PaneIndex", "ActiveView",
                                                  "ViewCount", "Collapse"};
        for (int32_t i = 0; i < CAppProfile::kFloatFormMax; ++i) {
            for (const char* f : kFormFields) m_reg.deleteValue(formName(i, f));
            for (const char* f : kPaneFields) m_reg.deleteValue(paneName(i, f));
        }
        integer("FloatFormCount", p.FloatFormCount);
        int32_t pane = 0;
        for (int32_t i = 0; i < heldForms(p); ++i) {
            TDockFloatFormParam& form = p.FloatForms[size_t(i)];
            // The limited count is what gets stored, while the record keeps its own. The Reader
            // therefore finds just as many panes as were written and arrives at the same pane
            // numbers.
            const int32_t panes = heldPanes(form, pane);
            integer(formName(i, "PaneCount"), panes);
            visitFormPlace(*this, i, form);
            for (int32_t k = 0; k < panes; ++k, ++pane) {
                visitPane(*this, pane, p.FloatPanes[size_t(pane)]);
            }
        }
    }

  private:
    Registry& m_reg;
};

// A new group needs a key name in groupKey, a case in visitGroup and a place in the lists of both
// loadAppProfile and saveAppProfile; ranges, if it has any, go into readGroup.
enum class Group { fileIO, config, color, paper, window, font };

const char* groupKey(Group g) {
    switch (g) {
        case Group::fileIO:
            return "fileIO";
        case Group::config:
            return "config";
        case Group::color:
            return "color";
        case Group::paper:
            return "paper";
        case Group::window:
            return "window";
        case Group::font:
            return "font";
    }
    return "";
}

template <class V>
void visitGroup(Group g, CAppProfile& p, V& v) {
    switch (g) {
        case Group::fileIO:
            visitFileIO(p, v);
            break;
        case Group::config:
            visitConfig(p, v);
            break;
        case Group::color:
            visitColor(p, v);
            break;
        case Group::paper:
            visitPaper(p, v);
            break;
        case Group::window:
            visitWindowPlaces(p, v);
            // The number of floating windows and panes varies, so a fixed list of calls cannot
            // cover them and each visitor brings its own loop. It works under the same open key as
            // the lists around it.
            v.floatForms(p);
            visitWindowLayout(p, v);
            break;
        case Group::font:
            visitFont(p, v);
            break;
    }
}

// Opens the group's key below the root, creating it when missing.
bool openGroup(Registry& reg, Group g) {
    // The key is the settings root, a backslash and the group name, such as "color". Because
    // creation is requested in both directions, a first load already creates the group keys.
    std::string path(platform::kSettingsRoot);
    path += '\\';
    path += groupKey(g);
    return reg.openKey(path, true);
}

void readGroup(Group g, CAppProfile& p, platform::SettingsStore& store, sSize screen) {
    Registry reg(store);
    if (!openGroup(reg, g)) return;
    Reader reader(reg);
    visitGroup(g, p, reader);
    // Stored numbers can lie outside the ranges the program expects, so they are limited as soon
    // as the group is read. The color, paper and font groups have no such step and stay as read.
    switch (g) {
        case Group::fileIO:
            p.clampFileIO();
            break;
        case Group::config:
            p.clampConfig();
            break;
        case Group::window:
            p.clampWindow(screen);
            break;
        default:
            break;
    }
}

// The record is not const only because the visitor lists bind its fields by reference; the Writer
// changes none of them.
void writeGroup(Group g, CAppProfile& p, platform::SettingsStore& store) {
    Registry reg(store);
    if (!openGroup(reg, g)) return;
    Writer writer(reg);
    visitGroup(g, p, writer);
}

std::string envFolder(const char* name) {
    const char* v = std::getenv(name);
    // Only an absolute path counts. An unset, empty or relative value such as "tmp" gives an empty
    // string, which callers take as the signal to use their fallback.
    return v != nullptr && v[0] == '/' ? std::string(v) : std::string();
}

// The locale id of a locale name such as "ja_JP.UTF-8".
uint32_t localeIdOf(std::string_view name) {
    // Only the start of the name is compared, in lower case, so territory and encoding do not
    // matter. "C", "en_US.UTF-8" and an empty name all end at 1033.
    if (name.starts_with("ja")) return 1041;
    if (name.starts_with("ko")) return 1042;
    return 1033;
}

}  // namespace

eLangType langTypeOf(uint32_t codePage, uint32_t localeID) {
    // Japanese is tested first, so it wins when the two facts disagree: code page 932 with locale
    // 1042 gives ltJapanese.
    if (codePage == 932 || localeID == 1041) return ltJapanese;
    if (codePage == 949 || localeID == 1042) return ltKorean;
    return ltEnglish;
}

SSystemFacts gatherSystemFacts() {
    SSystemFacts f;
    std::string_view locale;
    // The first variable that is set and not empty decides, in the POSIX order of precedence. With
    // LC_ALL empty and LANG "ko_KR.UTF-8", the search runs on to LANG, provided LC_MESSAGES is
    // unset or empty too.
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* v = std::getenv(name);
        if (v != nullptr && v[0] != 0) {
            locale = v;
            break;
        }
    }
    f.localeID = localeIdOf(locale);
    f.curCP = 932;
    f.platformNT = true;
    std::array<char, 4096> exe{};
    // readlink adds no terminating zero, so the path is built from the returned length. On failure
    // it returns -1 and the program folder stays empty.
    const ssize_t n = ::readlink("/proc/self/exe", exe.data(), exe.size() - 1);
    if (n > 0) {
        const std::string path(exe.data(), size_t(n));
        const size_t slash = path.find_last_of('/');
        // A program directly below the root has its only slash at position 0, where cutting before
        // the slash would leave nothing; the folder is then "/" itself. Otherwise "/opt/app/prog"
        // gives "/opt/app".
        f.appPath = slash == 0 ? "/" : path.substr(0, slash);
    }
    f.tmpPath = envFolder("TMPDIR");
    if (f.tmpPath.empty()) f.tmpPath = "/tmp";
    std::string data = envFolder("XDG_DATA_HOME");
    if (data.empty()) {
        const std::string home = envFolder("HOME");
        if (!home.empty()) data = home + "/.local/share";
    }
    // With neither a data folder nor a home folder the preset path stays empty, rather than
    // becoming a path relative to the root.
    if (!data.empty()) f.presetPath = data + "/MERVANE/Pensora VEX";
    return f;
}

bool loadAppProfile(CAppProfile& p, platform::SettingsStore& store, const SSystemFacts& facts,
                    sSize screen) {
    p.localeID = facts.localeID;
    p.curCP = facts.curCP;
    p.langType = langTypeOf(facts.curCP, facts.localeID);
    p.platformNT = facts.platformNT;
    p.appPath = facts.appPath;
    p.tmpPath = facts.tmpPath;
    p.presetPath = facts.presetPath;
    // This has to come before the groups are read: the Reader uses each field's present content as
    // the fallback, so defaults set later would wipe out the stored values.
    p.setDefaults();
    for (Group g :
         {Group::fileIO, Group::config, Group::color, Group::paper, Group::window, Group::font}) {
        readGroup(g, p, store, screen);
    }
    // No group stores these two switches, so they are on after each load, whatever the defaults
    // say.
    p.EnbLblDrag = true;
    p.EnbLblDblClk = true;
    return true;
}

bool saveAppProfile(CAppProfile& p, platform::SettingsStore& store,
                    const std::function<void(CAppProfile&)>& storeWindowState) {
    // Must run before the groups are written, or the window group would store the placement from
    // before the last move or resize. An empty function is skipped, since calling one would throw.
    if (storeWindowState) storeWindowState(p);
    for (Group g :
         {Group::window, Group::fileIO, Group::config, Group::color, Group::paper, Group::font}) {
        writeGroup(g, p, store);
    }
    return true;
}

bool applySettingsVersion(CAppProfile& p) {
    // Taken before the version is overwritten below; afterwards the comparison could no longer be
    // true.
    const bool firstRun = p.appVerID < CAppProfile::kAppVerID;
    // A version missing from the store was loaded as 0, so it clears the gradient file as well.
    // Version 10 clears it, version 11 keeps it, and both are reported as a first run while the
    // current version is higher.
    if (p.appVerID <= 10) p.gradFile.clear();
    p.appVerID = CAppProfile::kAppVerID;
    return firstRun;
}
