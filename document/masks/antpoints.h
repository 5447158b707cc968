#pragma once

// The marching ants: the outline of the shown selection, drawn on the document window as a
// two-colour dashed line along every boundary between selected and unselected pixels.
//
// CAntPoints traces an 8-bit channel into four point lists (the first pixel of every run and
// the first pixel after it, along the rows and along the columns) and draws them at any zoom,
// rotation and mirroring of the view.  Points stay in paper coordinates, so scrolling,
// zooming and turning the view never need a new trace.  CPointList stores the points in fixed
// blocks, so a large trace never copies what it already holds.  TAnts is the outline holder
// of the selections of older documents.

#include <cstdint>
#include <memory>
#include <vector>

#include "base/records.h"
#include "document/masks/antview.h"

class TChannel;

// A growable list of points kept in blocks of kBlockPoints.  Every block but the last is
// full; the last holds getTopCount points.
class CPointList {
  public:
    static constexpr int32_t kBlockPoints = 1024;

    // No block yet; cap is the room reserved for block pointers (the list grows beyond it).
    explicit CPointList(int32_t cap);
    virtual ~CPointList();

    CPointList(const CPointList&) = delete;
    CPointList& operator=(const CPointList&) = delete;

    // Frees every block; the number of blocks the list held.
    int32_t deleteAll();
    // Empties the list and gives it one empty block; false (the list empty) when the block
    // cannot be had.
    bool start();
    // Appends pos, opening a new block when the last is full; false, nothing stored, when that
    // block cannot be had.
    bool addPos(const TPoint& pos);
    // The points in the last block; 0 without a block.
    int32_t getTopCount() const;
    // All points held.
    int32_t getCount() const;
    // The number of blocks.
    int32_t getBlockCount() const { return static_cast<int32_t>(blocks.size()); }
    // The block at idx; nullptr outside the list.
    TPoint* getTable(int32_t idx) const;
    // The points of block idx: kBlockPoints for an earlier block, getTopCount for the last,
    // 0 outside the list.
    int32_t getTableCount(int32_t idx) const;
    // Adds pos to every point held (coordinates wrap rather than overflow); whether the list
    // holds any point.
    bool offsetList(const TPoint& pos);

    // Free entries left in the last block.
    int32_t remain = 0;
    // The next free entry of the last block; nullptr before the first block.
    TPoint* posTop = nullptr;

  protected:
    // A zero-filled block of kBlockPoints points; nullptr when the memory cannot be had.
    virtual std::unique_ptr<TPoint[]> allocPointBlock();

  private:
    static void freePointBlock(std::unique_ptr<TPoint[]>& blk) { blk.reset(); }
    bool addBlock();
    bool ensureRoom() { return remain > 0 || addBlock(); }

    std::vector<std::unique_ptr<TPoint[]>> blocks;
};

class CAntPoints {
  public:
    // The dash pattern the mask list shows its ants with: bits 7, 6, 3 and 2.
    static constexpr uint8_t kDefaultPattern = 204;
    static constexpr int32_t kListCapacity = 16;
    static constexpr uint32_t kBlack = 0x000000;
    static constexpr uint32_t kWhite = 0xFFFFFF;

    // dw is the document window's view of its paper (nullptr: nothing can be drawn); pat the dash
    // pattern, one bit per phase.
    CAntPoints(IAntView* dw, uint8_t pat);
    ~CAntPoints();

    CAntPoints(const CAntPoints&) = delete;
    CAntPoints& operator=(const CAntPoints&) = delete;

    // Every list emptied down to one empty block.
    void rewindLists();
    // rewindLists and the view offset back to (0, 0).
    void clear();
    // Rotates the dash pattern right by one bit (bit 0 becomes bit 7): the dashes move one
    // pixel along x + y.
    void nextPattern();
    // Every one of the four lists holds a point.
    bool hasPoint() const;
    // Traces the outline of ch (a pixel counts as selected when its byte is not 0).  Without
    // add the lists are rewound first; with add the points are appended.  The view offset
    // becomes (0, 0) either way.  False when a scan added nothing (an empty or disabled
    // channel) or a point could not be stored; the points stored so far stay.
    bool findEdge(const TChannel& ch, bool add);
    // Draws the outline into dc, plotting only the points whose window position lies inside
    // box.  False, drawing nothing, without an outline, a view or a dc.
    bool showAnts(IAntDC* dc, const sBox& box);

    // The dash colour of window point (x, y): black when bit 7 - ((x + y) and 7) of curMask is
    // set, else white.
    uint32_t antColor(int32_t x, int32_t y) const;

    TPoint ViewOffset() const { return viewOfs; }
    void setViewOffset(const TPoint& ofs) { viewOfs = ofs; }

    IAntView* ownerDW = nullptr;
    uint8_t patMask = 0;
    uint8_t curMask = 0;
    // Added to every drawn point, in window pixels.
    TPoint viewOfs;
    // Row scan: the first pixel of each run, and the first pixel after it.
    std::unique_ptr<CPointList> xonList;
    std::unique_ptr<CPointList> xoffList;
    // Column scan: the same along the columns.
    std::unique_ptr<CPointList> yonList;
    std::unique_ptr<CPointList> yoffList;
    // The drawing under way: the window area that may be drawn, the context (nullptr between
    // drawings), the zoom and the rotation's sine and cosine in 16.16.
    sBox clipBox;
    IAntDC* dstDC = nullptr;
    int32_t scale = 0;
    int32_t curSin = 0;
    int32_t curCos = 0;

  private:
    static bool scanRowsOn(const TChannel& ch, CPointList& list);
    static bool scanRowsOff(const TChannel& ch, CPointList& list);
    static bool scanColumnsOn(const TChannel& ch, CPointList& list);
    static bool scanColumnsOff(const TChannel& ch, CPointList& list);

    void drawList(const CPointList& list, bool on, bool columns);
    void plotAnt(const TPoint& p, bool on, bool columns);

    // The view's mirroring, read once per drawing.
    bool drawMirrored = false;
};

// One entry of an older outline: a boundary pixel, of a row (drawn as a vertical dash) or of
// a column (drawn as a horizontal dash).  Nine bytes packed in the older format; held here as
// a plain record since it is never written anywhere.
struct TAntsBuf {
    int32_t x = 0;
    int32_t y = 0;
    bool ifRow = false;
};

class TAnts {
  public:
    // The largest number of entries the buffer holds.
    static constexpr int32_t kMaxEntries = 65536;

    TAnts() = default;

    // Does nothing: older selections show no outline, and the buffer is left as it is.
    void GetRegion(const TChannel& channel);
    // Draws the buffered outline with pattern phase cn: three white and two black pixels,
    // moved by cn.  Draws nothing without entries.
    void PutRegion(IAntDC* dc, uint32_t cn);
    void SetPosition(int32_t ofsx, int32_t ofsy, float rot, float mul);

    // The number of entries in use; only the first min(m_bufnum, buffer size, kMaxEntries)
    // entries are ever read.
    int32_t m_bufnum = 0;
    // The entries; empty until filled.
    std::vector<TAntsBuf> m_antbuf;
    // The right and bottom bound of the buffered outline.
    int32_t m_limitx = 0;
    int32_t m_limity = 0;
    // Drawing offset in window pixels.
    int32_t m_ofsx = 0;
    int32_t m_ofsy = 0;
    // View rotation in radians and zoom factor.
    float m_rot = 0;
    float m_mul = 0;

  private:
    // Scales (u, v) by m_mul and turns it by m_rot.
    void rotatePoint(sFPos& p) const;
    // A black line from a to b, then a white one beside it (one pixel down for a flat line,
    // else one pixel right).
    static void drawEdgeLine(IAntDC& dc, const sPos& a, const sPos& b);
};
