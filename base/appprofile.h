#pragma once

// The program's settings: one record, AppProfile, read directly by every part of the program.
// The shell loads it from the settings store at start and saves it at exit; until then every
// field holds its default.  Most fields are named after the stored value that keeps them; the
// groups below follow the groups of the store.

#include <array>
#include <cstdint>
#include <string>

#include "base/records.h"

// The language of the user interface, from the code page and the locale.
enum eLangType : int32_t { ltJapanese, ltKorean, ltEnglish };

// The saved state of the tool palette window or of one floating tool window.
struct TDockFloatFormParam {
    int32_t PaneCount = 0;
    bool Visible = true;
    int32_t X = 0;
    int32_t Y = 0;
    int32_t Width = 0;
    int32_t Height = 0;
};

// The saved state of one docked view: its window (0 for the first floating window after the
// tool palette), its pane in that window and its tab in that pane.  -1 means nothing stored.
struct TDockFloatViewParam {
    int32_t ParentForm = -1;
    int32_t ParentPane = -1;
    int32_t ViewIndex = -1;
    bool Visible = true;
    int32_t Width = -1;
    int32_t Height = -1;
};

// The saved state of one pane of a floating tool window.
struct TDockFloatPaneParam {
    int32_t ParentForm = -1;
    int32_t PaneIndex = -1;
    int32_t ViewCount = 0;
    int32_t ActiveView = -1;
    bool Collapse = false;
};

// One size preset of the new-document dialog: the unit (a TUnitType value, 0 pixel), the
// resolution in dots per inch, width and height in that unit, and a transparent background.
struct TPaperSizeParam {
    int32_t unit = 0;
    int32_t dpi = 72;
    float w = 640.0f;
    float h = 480.0f;
    bool transparent = false;
};

class CAppProfile {
  public:
    // Room for floating tool windows and for their panes, all windows together.
    static constexpr int32_t kFloatFormMax = 16;
    static constexpr int32_t kFloatPaneMax = 16;
    // Size presets of the new-document dialog.
    static constexpr int32_t kPaperSizeCount = 6;
    // The settings version this program writes; a smaller stored one marks a first run.
    static constexpr int32_t kAppVerID = 20;

    // Every field at its default, the paths derived from the empty system facts.
    CAppProfile();

    // Sets every stored value to its default, keeping the system facts; the default folders
    // and the last code page and locale are taken from the system facts.
    void setDefaults();

    // Bring the values read from the store into their ranges, one group at a time (the store's
    // reader calls the clamp of each group it has read), or all at once.  screen is the size of
    // the screen the main window opens on.
    void clampFileIO();
    void clampConfig();
    void clampWindow(sSize screen);
    void clampValues(sSize screen);

    // ---- system facts, gathered at start, never stored ----
    uint32_t localeID = 0;
    uint32_t curCP = 0;
    eLangType langType = ltJapanese;
    bool platformNT = false;
    // The program's folder, without a trailing delimiter (also stored, for information only).
    std::string appPath;
    std::string tmpPath;
    // The user's data folder of the program, where the presets live.
    std::string presetPath;

    // ---- group "fileIO" ----
    std::string loadPath;
    std::string savePath;
    std::string eventPath;
    std::string palPath;
    std::string palFile;
    std::string tonePath;
    std::string toneFile;
    std::string gradPath;
    std::string gradFile;
    std::string penPath;
    std::string nibFile;
    std::string brushFile;
    // Bit 1: save-as starts in the document's own folder; bit 2: open and save keep separate
    // folders.
    int32_t FileIODir = 1;
    int32_t pictLoadExtIdx = 1;
    int32_t eventLoadExtIdx = 1;
    bool silentFileIO = false;
    bool jpegUseProgressive = false;
    bool jpegUseSmooth = false;
    int32_t jpegValSmooth = 0;  // 0..100
    int32_t jpegQType = 1;      // 0..4
    int32_t jpegQuality = 90;   // 0..100
    int32_t jpegQVHigh = 100;   // 0..100, and the three below
    int32_t jpegQHigh = 90;
    int32_t jpegQStd = 75;
    int32_t jpegQLow = 50;
    int32_t psdSaveVer = 6;  // 3..7
    // Read, never written.
    int32_t psdSaveFlags = 0;

    // ---- group "config": documents and tools ----
    // 0 while nothing is stored: a first run.
    int32_t appVerID = 0;
    int32_t lastCP = 0;
    int32_t lastLCID = 0;
    // Undo steps kept (also the size of the event recorder's undo ring), 1..200.
    int32_t undoMax = 100;
    // The bytes the undo steps of a document hold at most, in MB: past it the oldest steps go,
    // as past undoMax (the newest step stays, however large).  0 takes a quarter of the
    // machine's physical memory; at most 1 << 20 (a terabyte).
    int32_t undoMemoryMB = 0;
    // The grid cell in pixels, each side 2..500.
    sSize gridSize{32, 32};
    // The grid colour, B, G, R, A in a 32-bit word.
    uint32_t GridColor = 0x80000000u;
    int32_t fillLimit = 20;
    int32_t fillTarget = 0;
    bool fillAntiAlias = false;
    int32_t wandLimit = 20;
    int32_t wandTarget = 0;
    bool wandAntiAlias = false;
    int32_t gradType = 0;
    int32_t gradMap = 0;
    int32_t gradRep = 0;
    int32_t gradRepCnt = 1;
    // Tool opacities, 0 to 1.
    float opaquePaint = 1.0f;
    float opaqueAreaFill = 1.0f;
    float opaqueSeedFill = 1.0f;
    float opaqueGradate = 1.0f;
    float opaqueDraw = 1.0f;
    float opaqueLine = 1.0f;
    float opaqueFont = 1.0f;
    // 0 freehand.
    int32_t ToolSubMode = 0;
    bool AutoFreeHand = false;
    bool DrawToolAutoSave = true;
    int32_t PresetSaveAsQuit = 0;
    bool UseLastFile = true;
    // Milliseconds between two playback steps, 0 for none; 0..1000.
    int32_t eventWait = 0;
    bool PlayAntiOff = true;

    // ---- group "config": input and interface ----
    bool ignoreTablet = false;
    int32_t tabletType = 0;  // 0..1
    // Tablet coordinates instead of screen coordinates.
    bool DrawToolMode = false;
    int32_t mouseMBtnFunc = 0;  // 0..10
    bool useRBtnPicker = true;
    bool useAutoScroll = false;
    bool rgbPalBarFixed = true;
    bool useZoomAntialias = true;
    bool useFilePreview = true;
    bool showScrollBar = false;
    bool titleFullpath = false;
    bool UseOldShortCut = false;
    // 0 standard, 1 precise.
    int32_t DrawToolCursor = 0;
    int32_t OtherToolCursor = 0;
    std::string CursorFile;
    bool BrushGhost = false;
    bool ShowGhostCenter = true;
    bool UseGrabCtrl = true;
    bool CellExchange = false;
    // Bit 1: fit the view to the window after an image-size change; bit 2: only during
    // playback; bit 4: only when the view shrinks.
    int32_t EnbAutoSize = 7;
    bool ForceDispParam = false;
    bool RotZoomDblClk = true;
    bool RotGrabDblClk = true;
    bool ToolFindNext = true;
    bool UseVertSlider = true;
    // Set on every load, never stored.
    bool EnbLblDrag = true;
    bool EnbLblDblClk = true;

    // ---- group "color" ----
    sBGRA colorFG{0, 0, 0, 0};
    sBGRA colorBG{0xFF, 0xFF, 0xFF, 0};

    // ---- group "paper" ----
    std::array<TPaperSizeParam, kPaperSizeCount> paperSizeTbl{};

    // ---- group "window": -1 in a position or a size means nothing stored ----
    sPos mainWinPos{-1, -1};
    sSize mainWinSize{-1, -1};  // each side, when not negative, 200..the screen's side
    bool mainWinMax = true;
    bool childWinMax = false;
    sPos fontDlgPos{-1, -1};
    sSize fontDlgSize{-1, -1};
    int32_t FloatFormCount = 0;  // 0..kFloatFormMax
    std::array<TDockFloatFormParam, kFloatFormMax> FloatForms{};
    // Numbered across all floating windows in the order of the windows.
    std::array<TDockFloatPaneParam, kFloatPaneMax> FloatPanes{};
    TDockFloatFormParam ToolFormParam{0, true, -1, -1, -1, -1};
    TDockFloatViewParam OptionViewParam;
    TDockFloatViewParam PV5OptionViewParam;
    TDockFloatViewParam NavigatorViewParam;
    TDockFloatViewParam LoupeViewParam;
    TDockFloatViewParam InfomationViewParam;
    TDockFloatViewParam ColorViewParam;
    TDockFloatViewParam SwatchViewParam;
    TDockFloatViewParam BrushListViewParam;
    TDockFloatViewParam LayerViewParam;
    TDockFloatViewParam MaskViewParam;
    TDockFloatViewParam EventViewParam;
    int32_t PopBrushListWidth = -1;
    int32_t PopBrushListHeight = -1;
    int32_t PopPenNibListWidth = -1;
    int32_t PopPenNibListHeight = -1;
    int32_t PopGradListWidth = -1;
    int32_t PopGradListHeight = -1;
    int32_t PopToneListWidth = -1;
    int32_t PopToneListHeight = -1;
    // The navigator's size limit, width in the low and height in the high 16 bits.
    LDATA NavigatorContains{-1};
    bool PreviewCounterRotate = false;
    bool OptionListDblClick = false;
    int32_t ColorSampler = 3;
    int32_t SwathListType = -1;
    int32_t BrushListType = -1;
    int32_t EventCapacity = -1;
    int32_t LayerListType = -1;
    int32_t MaskListType = -1;
    int32_t LoupeMagnification = 2;
    bool LoupeCenter = true;
    int32_t LoupeStroking = 1;
    int32_t PopBrushListType = -1;
    int32_t PopPenNibListType = -1;
    int32_t PopGradListType = -1;
    int32_t PopToneListType = -1;
    int32_t PopGradPrevType = -1;
    int32_t PopTonePrevType = -1;
    int32_t EdtBrushListType = -1;
    int32_t EdtPenNibListType = -1;
    int32_t EdtGradListType = -1;
    int32_t EdtToneListType = -1;

    // ---- group "font": the last settings of the text tool ----
    std::string face;
    int32_t point = 0;
    int32_t charset = -1;
    int32_t spacing = 0;
    int32_t leading = 0;
    bool italic = false;
    bool bold = false;
    bool vertical = false;
    bool underline = false;
    bool strikeout = false;
    bool useFont = true;
    bool usePreview = true;

  private:
    // The defaults that follow from the system facts.
    void setDerivedDefaults();
};

// The settings of the process.  Tests may install their own record and must restore the one
// before (nullptr restores the process's own).
CAppProfile& AppProfile();
CAppProfile* setAppProfile(CAppProfile* profile);
