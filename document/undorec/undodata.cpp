// The undo record: construction, copies, payloads, memory size and the command table.

#include "document/undorec/undodata.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <new>
#include <utility>

#include "document/image/blockvmtc.h"
#include "document/image/blockvmtc_walk.h"
#include "document/undorec/undoblocks.h"
#include "foundation/dibcore.h"
#include "foundation/parallel.h"
#include "foundation/pixelword.h"
#include "platform/debugout.h"

// ---- the command table ----------------------------------------------------------------------

namespace {

// Turns a flag number into its mask so that the table rows can be joined with |. For example
// U(udutHeavy) is 1 << 4 = 16, and as a constexpr it lets the whole table be a compile-time
// constant.
constexpr udUpdateType U(udUpdateFlag f) {
    return udutBit(f);
}

// An empty update set. Records with it, such as the image commands, count as heavy through the
// image or blocks they hold, not through a flag (see isHeavy).
constexpr udUpdateType kNone = 0;
constexpr udUpdateType kAll = U(udutAll);
// Bits 0, 10 and 11, so 1 + 1024 + 2048 = 3073; the rows for layer transparency, dither, mode and
// visibility share it.
constexpr udUpdateType kLayerView = U(udutAll) | U(udutNoRefreshFlow) | U(udutChgLayerView);
// Differs from kMaskLight only by udutHeavy. That bit makes isHeavy true for a mask record even
// though it has neither image nor blocks.
constexpr udUpdateType kMaskHeavy = U(udutHeavy) | U(udutMask) | U(udutAnts);
constexpr udUpdateType kMaskLight = U(udutMask) | U(udutAnts);
constexpr udUpdateType kCanvasHeavy = U(udutAll) | U(udutCanvas) | U(udutHeavy);
// kCanvasHeavy plus udutRepos: 1 + 2 + 4 + 16 = 23. Resize, resolution change and crop use it.
constexpr udUpdateType kCanvasRepos = U(udutAll) | U(udutCanvas) | U(udutRepos) | U(udutHeavy);
constexpr udUpdateType kSelPos =
    U(udutAll) | U(udutCanvas) | U(udutHeavy) | U(udutMask) | U(udutAnts);

// Indexed by the command's value.
constexpr SUndoCmdInfo kCmdTable[UDCN_MAX_NUM] = {
    {uddtImage, kNone},                                             // udcnNothing
    {uddtImage, kNone},                                             // udcnImageBox
    {uddtImage, kNone},                                             // udcnImageAll
    {uddtImage, kNone},                                             // udcnImageStroke
    {uddtImage, kNone},                                             // udcnImageFont
    {uddtImage, kNone},                                             // udcnImagePaste
    {uddtImage, kNone},                                             // udcnImageFilter
    {uddtCmd, kNone},                                               // udcnCmdFlipLR
    {uddtCmd, kNone},                                               // udcnCmdFlipTB
    {uddtCmd, kNone},                                               // udcnCmdNot
    {uddtCmd, kNone},                                               // udcnCmdRot180
    {uddtCmd, kNone},                                               // udcnCmdNotAlpha
    {uddtCmd, kAll},                                                // udcnCmdVisFlipLR
    {uddtCmd, kAll},                                                // udcnCmdVisFlipTB
    {uddtCmd, kAll},                                                // udcnCmdVisNot
    {uddtCmd, kAll},                                                // udcnCmdVisRot180
    {uddtAlpha, U(udutHeavy) | U(udutPtr)},                         // udcnAlphaFill
    {uddtValue, kAll},                                              // PaperColor
    {uddtValue, kLayerView},                                        // LayerTrans
    {uddtValue, U(udutAll) | U(udutNoRefreshFlow)},                 // LayerGroupTrans
    {uddtValue, kLayerView},                                        // LayerDither
    {uddtValue, kLayerView},                                        // LayerMode
    {uddtValue, kLayerView | U(udutNoActiveLayer)},                 // LayerVisible
    {uddtValue, kAll},                                              // LayerPos
    {uddtValue, U(udutLayer) | U(udutMask) | U(udutAnts)},          // LayerSelectPos
    {uddtValue, U(udutLayer) | U(udutNoChgView)},                   // LayerName
    {uddtValue, U(udutLayer)},                                      // LayerMaskProtected
    {uddtValue, U(udutAll) | U(udutCanvas) | U(udutChgLayerView)},  // LayerClipping
    {uddtComplex, U(udutAll) | U(udutPtr)},                         // BindClippingGroup
    {uddtComplex, kCanvasHeavy},                                    // ReleaseClipping
    {uddtImage, kNone},                                             // LayerFreeTransform
    {uddtComplex, kCanvasHeavy},                                    // LayerAndMaskFree..
    {uddtComplex, U(udutAll) | U(udutHeavy)},                       // AddLayer
    {uddtComplex, U(udutAll) | U(udutHeavy)},                       // DelLayer
    {uddtComplex, U(udutAll) | U(udutHeavy)},                       // DupLayer
    {uddtComplex, U(udutAll) | U(udutHeavy)},                       // PasteLayer
    {uddtComplex, kAll},                                            // MoveLayer
    {uddtComplex, U(udutAll) | U(udutActSize) | U(udutHeavy)},      // BindLayer
    {uddtComplex, U(udutAll) | U(udutHeavy)},                       // BindAllLayers
    {uddtComplex, kCanvasHeavy},                                    // MoveLayerPos
    {uddtComplex, kSelPos},                                         // MoveLayerSelectPos
    {uddtComplex, U(udutAll) | U(udutHeavy)},                       // ReplaceLayer
    {uddtComplex, U(udutAll) | U(udutHeavy) | U(udutPtr)},          // SplitWithMask
    {uddtComplex, U(udutAll) | U(udutHeavy) | U(udutLayer)},        // LayerGroup
    {uddtComplex, U(udutAll) | U(udutHeavy) | U(udutPtr)},          // DelLayerGroup
    {uddtComplex, kCanvasHeavy},                                    // BindLayerGroup
    {uddtComplex, U(udutAll) | U(udutHeavy)},                       // DelGroupLayers
    {uddtComplex, U(udutAll) | U(udutLayer)},                       // MoveLayerGroup
    {uddtComplex, kCanvasHeavy},                                    // MoveLayerGroupPos
    {uddtComplex, kSelPos},                                         // MoveLayerGroupSelPos
    {uddtComplex, U(udutAll) | U(udutPtr)},                         // VisOnlyLayer
    {uddtComplex, U(udutAll) | U(udutPtr)},                         // VisAllLayer
    {uddtComplex, U(udutAll) | U(udutPtr)},                         // VisFlipLayer
    {uddtComplex,
     U(udutAll) | U(udutPtr) | U(udutNoActiveLayer) | U(udutNoRefreshFlow)},  // VisLayerGroup
    {uddtComplex, U(udutAll) | U(udutCanvas)},                                // Rot90All
    {uddtComplex, kCanvasRepos},                                              // Resize
    {uddtComplex, kCanvasRepos},                                              // Reso
    {uddtComplex, kCanvasRepos},                                              // Crop
    {uddtMask, kMaskHeavy},                                                   // MaskInsert
    {uddtMask, kMaskHeavy},                                                   // MaskInsert2
    {uddtMask, kMaskHeavy},                                                   // MaskRemove
    {uddtMask, kMaskHeavy},                                                   // MaskReplace
    {uddtMask, kMaskLight},                                                   // MaskActivate
    {uddtMask, kMaskLight},                                                   // MaskMove
    {uddtMask, kMaskLight},                                                   // MaskInvert
    {uddtMask, kMaskLight},                                                   // MaskMovePos
    {uddtMask, U(udutMask)},                                                  // MaskState
    {uddtMask, kMaskHeavy},                                                   // MaskBind
    {uddtMask, U(udutNoChgView)},                                             // MaskName
};

// Widens box outwards to the grid, each side at most the largest image side (the grid may
// reach past the right or bottom edge of an image of that side, which holds nothing to save).
void widenToGrid(sBox& box) {
    // With a grid of 32, a box with x = 40 and w = 10 covers pixels 40 to 49 and becomes x = 32, w
    // = 32. A box already on the grid stays as it is, so widening the same box twice does no harm.
    alignBoxToBlocks(box, CUndoData::kGrid);
    // Only the sides are capped. The corner stays on the grid, which keeps the block-by-block path
    // of copyImageArea available for these records.
    box.w = std::min(box.w, CBlockImage::kMaxSide);
    box.h = std::min(box.h, CBlockImage::kMaxSide);
}

// A new empty image of w x h; nullptr when it cannot be had.
std::unique_ptr<CBlockVMTC> newImage(int32_t w, int32_t h) {
    // Sizes of zero or less are turned away before the constructor sees them, so callers need only
    // test for nullptr.
    if (w <= 0 || h <= 0) return nullptr;
    // Only std::bad_alloc becomes nullptr; another exception would pass on to the caller.
    try {
        auto img = std::make_unique<CBlockVMTC>(w, h);
        // An image can be constructed and still not be usable. Such an image is dropped here, so a
        // non-null result is an enabled image.
        if (!img->isEnable()) return nullptr;
        return img;
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

// Every block of img under area (inside the image, not empty) committed in grid order on the
// calling thread, inside the caller's operation; then f(pack, tile) on every core for each of
// those blocks that got its memory, tile the part of area in it.  Each call writes only its own
// block.
template <class F>
void forCommittedBlocks(CBlockVMTC& img, const sBox& area, F&& f) {
    // Pixel positions become block indices by shifting. The last pixel, not the one after it,
    // gives the last block: with 32-pixel blocks, x = 40 and w = 60 end at pixel 99, so blocks 1
    // to 3 are visited and nbx is 3. An empty area would break this count, hence the precondition.
    const int32_t s = CBlockVMTC::kUnitShift;
    const int32_t bx0 = area.x >> s;
    const int32_t by0 = area.y >> s;
    const int32_t nbx = ((area.x + area.w - 1) >> s) - bx0 + 1;
    const int32_t nby = ((area.y + area.h - 1) >> s) - by0 + 1;
    for (int32_t j = 0; j < nby; ++j) {
        // The commit pass must be finished before the parallel part starts, since the workers then
        // only look blocks up and the block memory does not change under them. The result is
        // ignored here: a block that got no memory is noticed at the second lookup, and the caller
        // learns of it from its own COpScope.
        for (int32_t i = 0; i < nbx; ++i) img.seekBlockBP(bx0 + i, by0 + j, true);
    }
    // The blocks are numbered row by row in a single range, so that even one long row of blocks is
    // shared out among the cores. The grain is reckoned from the pixels of one block, as that is
    // the work of one item.
    parallelFor(0, nbx * nby, rowGrain(CBlockVMTC::kUnit * CBlockVMTC::kUnit),
                [&](int32_t b, int32_t e) {
                    for (int32_t k = b; k < e; ++k) {
                        // Back from the running number to the grid: with nbx = 3, k = 4 is column
                        // 1, row 1 counted from (bx0, by0).
                        SBlockPack* p = img.seekBlockBP(bx0 + k % nbx, by0 + k / nbx, false);
                        // A block without memory is passed over rather than written through a null
                        // address; the other blocks are still filled.
                        if (p == nullptr || !p->commit || !p->vAddr) continue;
                        // The tile is the overlap of block and area in image coordinates. It is
                        // never empty, because only blocks touching the area are numbered.
                        const int32_t x0 = std::max(p->box.x, area.x);
                        const int32_t y0 = std::max(p->box.y, area.y);
                        const int32_t x1 = std::min(p->box.x + p->box.w, area.x + area.w);
                        const int32_t y1 = std::min(p->box.y + p->box.h, area.y + area.h);
                        f(p, sBox{x0, y0, x1 - x0, y1 - y0});
                    }
                });
}

// Box of src copied into dst at dpos.  Block by block when the two corners have the same
// offset inside a block (the case of every grid-aligned record); otherwise every destination
// block under the area is committed and its part filled row by row from the source's blocks.
// True when something was copied and every block written got its memory.
bool copyImageArea(CBlockVMTC& dst, sPos dpos, const CBlockVMTC& src, sBox box) {
    // XOR leaves the bits in which the two corners differ, and the mask keeps those inside a
    // block. With 32-pixel blocks, 40 and 8 give 32, masked 0: same offset, so blocks can be
    // copied as they lie. 40 and 10 give 34, masked 2, and the row-by-row way is taken.
    const int32_t m = CBlockVMTC::kUnitMask;
    if (((dpos.X ^ box.x) & m) == 0 && ((dpos.Y ^ box.y) & m) == 0) {
        return dst.simpleCopy(src, dpos, box);
    }
    if (!dst.isEnable() || !src.isEnable()) return false;
    // Both dpos and box are trimmed here to what the two images share. Everything below relies on
    // it: forCommittedBlocks needs an area that is inside dst and not empty.
    if (!clipBltArea(dst.FPSZ(), src.FPSZ(), dpos, box)) return false;
    // Opened before the first block is committed, so that a failed commit inside
    // forCommittedBlocks shows up in op.failed() at the end.
    CBlockImage::COpScope op(dst);
    const sBox area{dpos.X, dpos.Y, box.w, box.h};
    forCommittedBlocks(dst, area, [&](SBlockPack* p, const sBox& t) {
        for (int32_t y = t.y; y < t.y + t.h; ++y) {
            uint8_t* d = reinterpret_cast<uint8_t*>(blockPixel(p, t.x, y));
            // A destination pixel is taken back to its source by its distance from dpos. With
            // dpos.X = 40 and box.x = 10, the tile starting at 64 reads from 10 + 24 = 34. One
            // tile row may cross a source block edge, which is why it arrives in several runs.
            src.readRowRuns(box.x + (t.x - dpos.X), box.y + (y - dpos.Y), t.w,
                            [&](const uint8_t* s, const SBlockPack& sp, int32_t done, int32_t run) {
                                // A null pointer marks a run whose source block has no pixel
                                // memory; its pixels all have the block's fill colour. done and
                                // run count pixels, so byte offsets are four times as large.
                                if (s != nullptr) {
                                    std::memcpy(d + 4 * size_t(done), s, 4 * size_t(run));
                                } else {
                                    fillWords(d + 4 * size_t(done), run, sp.bgCol.word());
                                }
                            });
        }
    });
    // Comes after the parallel fill, as it has to see the finished pixels. It also runs when some
    // block failed, since the others have been changed.
    dst.setupTraceRect();
    return !op.failed();
}

// A deep copy of src; nullptr when memory is short.
std::unique_ptr<CBlockVMTC> cloneImage(const CBlockVMTC& src) {
    auto img = newImage(src.width(), src.height());
    // The half-filled image is freed with img when the copy fails, so a partial copy never gets
    // out.
    if (!img || !img->simpleCopy(src)) return nullptr;
    return img;
}

// dst := a deep copy of src, nothing done without src; false when memory is short.
bool cloneInto(std::unique_ptr<CBlockVMTC>& dst, const CBlockVMTC* src) {
    // A missing source is a success, not a failure: createCopy calls this for images that a record
    // may well not have. When the copy itself fails, dst has already been replaced by null.
    if (src == nullptr) return true;
    dst = cloneImage(*src);
    return dst != nullptr;
}

// The part of box inside tc copied into img at its offset from box's corner.  A box wholly
// outside tc holds nothing to save: img is kept as it is, with true.
bool copyBoxPart(CBlockVMTC& img, const CBlockVMTC& tc, const sBox& box) {
    // The clipping works on a copy because the offset into img is measured from the unclipped
    // corner. With box.x = -32, w = 64 and tc starting at 0, area becomes x = 0, w = 32 and lands
    // at x = 32 in img.
    sBox area = box;
    if (!tc.clipping(area)) return true;
    return copyImageArea(img, sPos{area.x - box.x, area.y - box.y}, tc, area);
}

// box, widened to the grid (and written back), of src saved into the record's image img; false
// for an empty box or without an image.
bool saveGridBox(CBlockVMTC* img, const CBlockVMTC& src, sBox& box) {
    // Tested before the widening, which could otherwise turn an empty box into a whole block.
    if (box.w <= 0 || box.h <= 0) return false;
    // Done before the image test, so the caller's box comes back on the grid even when there is no
    // image to save into.
    widenToGrid(box);
    if (img == nullptr) return false;
    return copyBoxPart(*img, src, box);
}

// The whole of the record's image img copied back into dst at pos; false without an image.
bool restoreImage(CBlockVMTC& dst, const sPos& pos, const CBlockVMTC* img) {
    if (img == nullptr) return false;
    // The image's own size is used, not the record's size field; parts that would fall outside dst
    // are cut off further down in copyImageArea.
    return copyImageArea(dst, pos, *img, sBox{0, 0, img->width(), img->height()});
}

}  // namespace

SUndoCmdInfo getUndoCmdInfo(udCmdName cn) {
    // The enum is a plain byte, so a value such as 69 (UDCN_MAX_NUM) can reach this point. It
    // would index one past the end of the table.
    if (!isValidUndoCmd(cn)) return {uddtNothing, 0};
    return kCmdTable[cn];
}

udDataType getUndoCmdKind(udCmdName cn) {
    return getUndoCmdInfo(cn).kind;
}

udUpdateType getUndoCmdUpdate(udCmdName cn) {
    return getUndoCmdInfo(cn).update;
}

// ---- CUndoObj ---------------------------------------------------------------------------------

CUndoObj::CUndoObj(CUndoObj&& other) noexcept
    : m_ptr(std::exchange(other.m_ptr, nullptr)),
      m_ops(std::exchange(other.m_ops, nullptr)),
      m_owned(std::exchange(other.m_owned, false)) {}

CUndoObj& CUndoObj::operator=(CUndoObj&& other) noexcept {
    // Without this test a self-move would clear the holder and free its own object before taking
    // it over.
    if (this != &other) {
        // An owned object held so far is freed first; the three fields then move together, and the
        // source is left empty so that only one holder ever owns the object.
        clear();
        m_ptr = std::exchange(other.m_ptr, nullptr);
        m_ops = std::exchange(other.m_ops, nullptr);
        m_owned = std::exchange(other.m_owned, false);
    }
    return *this;
}

void CUndoObj::clear() {
    // The fields are saved and emptied before the object is destroyed. Should its destructor lead
    // back to this holder, it finds the holder empty and the object cannot be freed twice.
    void* p = m_ptr;
    const SOps* ops = m_ops;
    const bool owned = m_owned;
    m_ptr = nullptr;
    m_ops = nullptr;
    m_owned = false;
    // ops is not null here: hold() and refer() set m_ptr and m_ops together, and clear() and
    // forget() drop them together.
    if (owned && p != nullptr) ops->destroy(p);
}

// The result is untyped and carries no ownership mark, so a caller that needs to know whether the
// object was owned must ask isOwned() beforehand.
void* CUndoObj::forget() {
    void* p = m_ptr;
    m_ptr = nullptr;
    m_ops = nullptr;
    m_owned = false;
    return p;
}

// ---- CUndoData: construction ------------------------------------------------------------------

CUndoData::CUndoData(int32_t id) {
    reset(uddtImage, udcnNothing);
    // Has to follow reset(), which puts layerID back to -1.
    layerID = id;
}

CUndoData::CUndoData(int32_t id, sBox& box, udCmdName cn) {
    reset(uddtImage, cn);
    layerID = id;
    // For an empty box the record keeps the zero pos and size from reset() and has no image, and
    // the caller's box is not changed.
    if (box.w <= 0 || box.h <= 0) return;
    widenToGrid(box);
    pos = box._pos();
    size = box._size();
    // pos and size are already stored, so they stay valid when this gives nullptr. enable is still
    // false: the image holds nothing until copy() fills it.
    image = newImage(box.w, box.h);
}

CUndoData::~CUndoData() {
    // The remaining members (blocks, names, tables, byte vectors) free themselves after this body
    // has run.
    enable = false;
    image.reset();
    dataImage.reset();
    // The holders free exactly what the record owns; references are only dropped.
    dataObj.clear();
    dataSubObj.clear();
}

std::unique_ptr<CUndoData> CUndoData::createCopy(const CUndoData& src) {
    try {
        // The copy lives in a local unique_ptr until it is complete, so each early return frees
        // whatever was copied up to then. dataObj and dataSubObj are left empty on purpose of
        // ownership: two records owning the same layer would both free it.
        auto r = std::make_unique<CUndoData>(-1);
        r->enable = src.enable;
        r->pos = src.pos;
        r->size = src.size;
        r->layerID = src.layerID;
        if (!cloneInto(r->image, src.image.get())) return nullptr;
        if (src.blocks) {
            // clone() reports short memory by nullptr, while the vector and string copies below
            // report it by throwing; both end in the same nullptr result.
            r->blocks = src.blocks->clone();
            if (!r->blocks) return nullptr;
        }
        r->dataType = src.dataType;
        r->cmdName = src.cmdName;
        // Each record frees its own block, so the copy gets a block of its own.
        r->dataPtr = src.dataPtr;
        r->dataVal0 = src.dataVal0;
        r->dataVal1 = src.dataVal1;
        r->dataVal2 = src.dataVal2;
        r->dataVal3 = src.dataVal3;
        if (!cloneInto(r->dataImage, src.dataImage.get())) return nullptr;
        // Only the pointer is copied. Both records then refer to the same document, which neither
        // of them frees.
        r->dataPaper = src.dataPaper;
        r->dataName0 = src.dataName0;
        r->dataName1 = src.dataName1;
        r->dataTable0 = src.dataTable0;
        r->dataTable1 = src.dataTable1;
        r->dataID0 = src.dataID0;
        r->dataID1 = src.dataID1;
        r->dataIDs = src.dataIDs;
        return r;
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

void CUndoData::reset(udDataType dt, udCmdName cn) {
    enable = false;
    bNowRedo = false;
    pos = {};
    size = {};
    layerID = -1;
    layerIdx = -1;
    image.reset();
    blocks.reset();
    dataImage.reset();
    // Swapping with an empty temporary gives the memory back at once, whereas clear() could keep
    // the capacity allocated.
    std::vector<uint8_t>().swap(dataPtr);
    // Ownership decides here: an owned object is freed, a referred one only forgotten. Anything
    // that must survive has to be moved out with take() before the reset.
    dataObj.clear();
    dataVal0 = dataVal1 = dataVal2 = dataVal3 = LDATA(0);
    dataSubObj.clear();
    dataPaper = nullptr;
    std::string().swap(dataName0);
    std::string().swap(dataName1);
    std::vector<uint8_t>().swap(dataTable0);
    std::vector<uint8_t>().swap(dataTable1);
    dataID0 = dataID1 = -1;
    std::vector<int32_t>().swap(dataIDs);
    dataType = dt;
    cmdName = cn;
}

bool CUndoData::isHeavy() const {
    // Payload and command are asked separately. A brush stroke has no flags in the table but is
    // heavy through its image or blocks; an alpha fill has neither and is heavy through its table
    // row; a layer name is not heavy at all.
    return image != nullptr || blocks != nullptr || hasUpdateFlag(getUpdateType(), udutHeavy);
}

// ---- image payloads ---------------------------------------------------------------------------

bool CUndoData::copy(const CBlockVMTC& src, sBox& box) {
    // Set before the save and left set when the save gives false, so enable alone does not tell
    // that pixels were stored; the return value does. pos and size are not touched and must
    // already describe the same box, as after the constructor that takes a box.
    enable = true;
    return saveGridBox(image.get(), src, box);
}

bool CUndoData::copyOptImage(const CBlockVMTC& src, sBox& box) {
    // dataImage must exist beforehand and be large enough for the widened box. It has no position
    // of its own: copyOptImageTo puts it back at the record's pos.
    return saveGridBox(dataImage.get(), src, box);
}

void CUndoData::saveBlocks(const CBlockVMTC& src, sBox& box, const std::vector<TPoint>& at) {
    widenToGrid(box);
    // Saved into a local object first. If memory runs out and this throws, the record still has
    // its former image, blocks and enable state, and only the caller's box has been widened.
    auto saved = std::make_unique<CUndoBlocks>();
    saved->save(src, at);
    image.reset();
    blocks = std::move(saved);
    enable = true;
    setBox(box);
}

bool CUndoData::copyTo(CBlockVMTC& dst) const {
    // Saved blocks take precedence over image and carry their own grid places, so pos plays no
    // part in this case. That is why the setters that install a new image drop blocks.
    if (blocks) return blocks->restore(dst);
    return restoreImage(dst, pos, image.get());
}

bool CUndoData::copyOptImageTo(CBlockVMTC& dst) const {
    return restoreImage(dst, pos, dataImage.get());
}

namespace {

// A new w x h image holding box of tc at (0, 0); nullptr (with the debug line) when memory is
// short.
std::unique_ptr<CBlockVMTC> makeAreaImage(int32_t w, int32_t h, const CBlockVMTC& tc,
                                          const sBox& box) {
    auto img = newImage(w, h);
    // The copy is tried only when the image was made. A box wholly outside tc still gives an
    // image, an empty one, and not an error.
    if (img && copyBoxPart(*img, tc, box)) return img;
    debugOut("CUndoData::makeImage: out of memory!");
    return nullptr;
}

}  // namespace

bool CUndoData::makeImage(int32_t w, int32_t h, const CBlockVMTC& tc, const sBox& box) {
    // Built completely before the record is changed, so a failure leaves the former image and
    // enable as they were. pos and size are not set here; copyTo needs pos, so the caller has to
    // store it.
    auto img = makeAreaImage(w, h, tc, box);
    if (!img) return false;
    image = std::move(img);
    enable = true;
    return true;
}

bool CUndoData::makeOptImage(int32_t w, int32_t h, const CBlockVMTC& tc, const sBox& box) {
    auto img = makeAreaImage(w, h, tc, box);
    if (!img) return false;
    dataImage = std::move(img);
    return true;
}

std::unique_ptr<CBlockVMTC> CUndoData::setImage(std::unique_ptr<CBlockVMTC> tc) {
    // Needed because copyTo would otherwise restore the old blocks and ignore the new image.
    blocks.reset();
    // After the swap the parameter holds the former image, which goes back to the caller. Passing
    // nullptr thus takes the image out of the record without a copy. enable, pos and size stay.
    std::swap(image, tc);
    return tc;
}

void CUndoData::setImage(int32_t idx, int32_t id, std::unique_ptr<CBlockVMTC> tc, const sBox& box,
                         udCmdName cn) {
    // The former image is freed here, unlike in the overload that returns it.
    image = std::move(tc);
    blocks.reset();
    enable = true;
    layerID = id;
    layerIdx = idx;
    dataType = uddtImage;
    cmdName = cn;
    // The box is stored as given, without widening; copyTo places the image's top-left at its
    // corner.
    setBox(box);
}

// ---- other payloads ---------------------------------------------------------------------------

void CUndoData::setCmd(int32_t id, const sBox& box, udCmdName cn) {
    image.reset();
    blocks.reset();
    enable = true;
    layerID = id;
    dataType = uddtCmd;
    cmdName = cn;
    // No pixels are saved: the command is its own inverse, so the layer and the box are enough to
    // apply it again. layerIdx is left alone and is set through setIndex.
    setBox(box);
}

void CUndoData::setValue(int32_t id, udCmdName cn, LDATA val0, LDATA val1, LDATA val2, LDATA val3) {
    image.reset();
    blocks.reset();
    // The box is not part of a value record, so pos and size keep whatever they held before.
    setAttr(true, id, uddtValue, cn, val0, val1, val2, val3);
}

void CUndoData::setAttr(bool enb, int32_t id, udDataType dt, udCmdName cn, LDATA val0, LDATA val1,
                        LDATA val2, LDATA val3) {
    // The raw form behind setValue: it frees nothing and lets the caller choose enable and kind,
    // so a record can be given values next to an image it already has.
    enable = enb;
    layerID = id;
    dataType = dt;
    cmdName = cn;
    dataVal0 = val0;
    dataVal1 = val1;
    dataVal2 = val2;
    dataVal3 = val3;
}

bool CUndoData::setAlpha(int32_t id, const CBlockVMTC& tc, sBox& box, udCmdName cn) {
    image.reset();
    // clipping() trims the caller's box in place, and the byte count, the rows and the stored box
    // below all use the trimmed one.
    if (!tc.isEnable() || !tc.clipping(box)) return false;
    std::vector<uint8_t> bytes;
    try {
        // Multiplied in 64 bits, since two valid int32_t sides can exceed the 32-bit range: 50000
        // x 50000 is 2500000000, above 2147483647.
        bytes.resize(size_t(int64_t(box.w) * int64_t(box.h)));
    } catch (const std::bad_alloc&) {
        return false;
    }
    // Byte 3 of a pixel is its alpha.
    parallelFor(0, box.h, rowGrain(box.w), [&](int32_t b, int32_t e) {
        // Row y fills bytes y * w to y * w + w - 1 of the block. The rows do not overlap, so the
        // cores can write at the same time without a lock.
        for (int32_t y = b; y < e; ++y)
            tc.getLine(box.x, box.y + y, 3, bytes.data() + size_t(y) * size_t(box.w), box.w);
    });
    // From here on nothing can fail, so kind, box and bytes change together and a record never has
    // the box of one save with the bytes of another.
    enable = true;
    layerID = id;
    dataType = uddtAlpha;
    cmdName = cn;
    setBox(box);
    dataPtr = std::move(bytes);
    return true;
}

bool CUndoData::doAlpha(CBlockVMTC& tc) const {
    if (!enable || dataPtr.empty() || dataType != uddtAlpha) return false;
    if (size.x <= 0 || size.y <= 0) return false;
    // The row pointers below are computed without a check of their own, so the block must cover
    // the full box; a size changed by setSize after the save is caught here.
    if (uint64_t(dataPtr.size()) < uint64_t(size.x) * uint64_t(size.y)) return false;
    if (!tc.isEnable()) return false;
    // Only this copy is clipped to tc. pos and size keep describing how the bytes are laid out.
    sBox area{pos.X, pos.Y, size.x, size.y};
    if (!tc.clipping(area)) return false;
    bool ok = true;
    {
        // The inner braces end the operation before shrinkMemory starts to release blocks;
        // failed() must be read while op still exists, hence the variable ok outside.
        CBlockImage::COpScope op(tc);
        forCommittedBlocks(tc, area, [&](SBlockPack* p, const sBox& t) {
            for (int32_t y = t.y; y < t.y + t.h; ++y) {
                // Offsets count from the saved box, not from the clipped area. With pos.X = 20 and
                // size.x = 100, a tile starting at x = 32 in the third row of the box reads from 2
                // * 100 + 12 = 212.
                const uint8_t* row =
                    dataPtr.data() + size_t(y - pos.Y) * size_t(size.x) + size_t(t.x - pos.X);
                psBGRA d = blockPixel(p, t.x, y);
                for (int32_t x = 0; x < t.w; ++x) d[x].A = row[x];
            }
        });
        ok = !op.failed();
    }
    // Writing committed every block under the area, including those that end up uniform. Those can
    // be given back only now, when all alphas are in place; this is done after a failure too.
    tc.shrinkMemory();
    return ok;
}

// ---- small accessors --------------------------------------------------------------------------

void CUndoData::setBox(const sBox& box) {
    pos = box._pos();
    size = box._size();
}

void CUndoData::getBox(sBox& box) const {
    box.x = pos.X;
    box.y = pos.Y;
    // The image may differ in size from the size field, as makeImage does not set it, so the image
    // wins. A record with saved blocks has no image and reports the size given to saveBlocks.
    if (image) {
        box.w = image->width();
        box.h = image->height();
    } else {
        box.w = size.x;
        box.h = size.y;
    }
}

sBox CUndoData::getBox() const {
    sBox b;
    getBox(b);
    return b;
}

void CUndoData::swapValue01() {
    // Only the first two values change places; names, tables and ids that belong to the same
    // change are not swapped along.
    std::swap(dataVal0, dataVal1);
}

int32_t CUndoData::__replaceLayerID(int32_t id) {
    return std::exchange(layerID, id);
}

// ---- memory -----------------------------------------------------------------------------------

uint64_t CUndoData::getUsedMemSize() const {
    // A record that is not enabled counts as nothing, even if it already has an allocated image.
    if (!enable) return 0;
    uint64_t sum = 0;
    if (image && image->isEnable()) sum += image->getImageDataBytes();
    if (blocks) sum += blocks->memSize();
    if (dataImage && dataImage->isEnable()) sum += dataImage->getImageDataBytes();
    // Images and blocks are counted above for all kinds; this adds what the kind holds besides.
    // CUndoObj::memSize counts a referred object like an owned one, so the tests of bNowRedo keep
    // a layer that is in the document from being charged to the record.
    switch (dataType) {
        case uddtAlpha:
            if (!dataPtr.empty() && size.x > 0 && size.y > 0)
                sum += uint64_t(size.x) * uint64_t(size.y);
            break;
        case uddtComplex:
            switch (cmdName) {
                case udcnComplexAddLayer:
                case udcnComplexDupLayer:
                case udcnComplexPasteLayer:
                    // The new layer is in the document until the change is undone; only then does
                    // it hang on the record. This is the same state in which ownsDataObj gives
                    // true.
                    if (bNowRedo) sum += dataObj.memSize();
                    break;
                case udcnComplexDelLayer:
                case udcnComplexDelLayerGroup:
                    // The reverse of adding: the deleted layer is with the record until an undo
                    // puts it back.
                    if (!bNowRedo) sum += dataObj.memSize();
                    break;
                case udcnComplexBindLayer:
                    // The upper layer of the merge is outside the document only while the merge
                    // stands, as in ownsSubObj; dataObj is counted in both states.
                    if (!bNowRedo) sum += dataSubObj.memSize();
                    sum += dataObj.memSize();
                    break;
                case udcnComplexBindAllLayers:
                    if (dataVal1.all == 0) sum += dataObj.memSize();
                    break;
                case udcnComplexMoveLayerPos:
                case udcnComplexMoveLayerSelectPos:
                case udcnComplexReplaceLayer:
                case udcnComplexLayerBindClippingGroup:
                case udcnComplexBindLayerGroup:
                case udcnComplexDelGroupLayers:
                case udcnComplexMoveLayerGroupPos:
                case udcnComplexMoveLayerGroupSelPos:
                case udcnComplexResize:
                case udcnComplexCrop:
                case udcnComplexLayerAndMaskFreeTransform:
                    // For these commands ownsDataObj is true in both states, since undo and redo
                    // each leave an object with the record, so no test of bNowRedo is needed.
                    sum += dataObj.memSize();
                    break;
                case udcnComplexSplitWithMask:
                    if (bNowRedo) sum += dataObj.memSize();
                    // The saved alpha bytes of the source image.
                    sum += dataSubObj.memSize();
                    break;
                case udcnComplexReso:
                    sum += dataObj.memSize() + dataSubObj.memSize();
                    break;
                default:
                    break;
            }
            break;
        case uddtMask:
            if (cmdName == udcnMaskInsert2 && dataObj.isSet()) sum += dataObj.memSize();
            break;
        default:
            break;
    }
    return sum;
}

// ---- release rules ----------------------------------------------------------------------------

bool CUndoData::ownsDataObj(udCmdName cn, bool nowRedo, int32_t val1) {
    (void)val1;  // the list of udcnComplexBindAllLayers is owned in both states
    // Ownership follows from where the object is. A command added here must be matched in
    // getUsedMemSize, and its handler must call hold() and take() at the same turns.
    switch (cn) {
        case udcnComplexAddLayer:
        case udcnComplexDupLayer:
        case udcnComplexPasteLayer:
        case udcnComplexSplitWithMask:
        case udcnMaskInsert2:
            // These commands put something into the document, so the record owns it only once an
            // undo has taken it out.
            return nowRedo;
        case udcnComplexDelLayer:
        case udcnComplexDelLayerGroup:
            // These commands take something out, so the record owns it until an undo puts it back.
            return !nowRedo;
        case udcnComplexBindLayer:
        case udcnComplexBindAllLayers:
        case udcnComplexReso:
        case udcnComplexLayerBindClippingGroup:
        case udcnComplexLayerAndMaskFreeTransform:
        case udcnComplexMoveLayerPos:
        case udcnComplexMoveLayerSelectPos:
        case udcnComplexReplaceLayer:
        case udcnComplexBindLayerGroup:
        case udcnComplexDelGroupLayers:
        case udcnComplexMoveLayerGroupPos:
        case udcnComplexMoveLayerGroupSelPos:
        case udcnComplexResize:
        case udcnComplexCrop:
        case udcnMaskInsert:
        case udcnMaskRemove:
        case udcnMaskReplace:
        case udcnMaskBind:
            return true;
        default:
            // The document of udcnValuePaperColor, the layer of a command record, ...: only
            // referred to.
            return false;
    }
}

bool CUndoData::ownsSubObj(udCmdName cn, bool nowRedo) {
    // The merged-away upper layer goes back into the document on undo, and from then on it is only
    // referred to. The mask list of a resolution change, by contrast, is owned in both states.
    if (cn == udcnComplexBindLayer) return !nowRedo;
    return cn == udcnComplexReso;
}
