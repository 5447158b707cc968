/*
 * Keeps the block grid of an image: it sizes and builds the grid, gives blocks memory on demand,
 * releases it and looks pixels up. The constructor only fixes the unit and sizes; setupBlocks has
 * to follow from the descendant, since building calls the pure virtual initBlock. Writing lookups
 * go through seekBlockBP, which can commit a block, while the peek functions never commit and fall
 * back on bgCol. Commit failures are recorded in the image, where the COpScope objects read them.
 */
#include "foundation/blockimage.h"

#include <cstring>
#include <new>

#include "base/warningbox.h"
#include "foundation/geometry.h"
#include "foundation/helpers.h"

const char* const kMsgBlockCommitFailed =
    "メモリ不足により障害が発生しました！\r以降動作が不安定になるかもしれません...";
const char* const kMsgBlockReleaseFailed =
    "メモリに重大な障害があります！\r画像を保存して終了することをお勧めします...";

namespace {

// The upper limit also keeps the rounding up in setImageSize and the block coordinates far from
// int32 overflow.
bool validSide(int32_t v) {
    return v >= 1 && v <= CBlockImage::kMaxSide;
}

// Pixels wider than a word are not needed by any kind and would not fit peekColor.
constexpr uint32_t kMaxPixelBytes = 4;

}  // namespace

// ---- operation scope ------------------------------------------------------------------------

CBlockImage::COpScope::COpScope(CBlockImage& img) : m_img(img) {
    // Only the outermost scope clears the flags; a nested one doing so would erase a failure the
    // outer operation still has to report.
    if (m_img.m_opDepth == 0) {
        m_img.m_opWarned = false;
        m_img.m_opFailed = false;
    }
    ++m_img.m_opDepth;
}

CBlockImage::COpScope::~COpScope() {
    --m_img.m_opDepth;
}

// The flag belongs to the image, so a nested scope also sees failures from before it began.
bool CBlockImage::COpScope::failed() const {
    return m_img.m_opFailed;
}

void CBlockImage::reportCommitFailure() {
    // Set before the early return, so that later failures count even when no warning is shown.
    // Three failed commits in one scope warn once; three outside any scope warn three times.
    m_opFailed = true;
    if (m_opDepth > 0 && m_opWarned) return;
    if (m_opDepth > 0) m_opWarned = true;
    showWarningMsg(kMsgBlockCommitFailed);
}

// ---- construction ---------------------------------------------------------------------------

CBlockImage::CBlockImage(int32_t w, int32_t h, uint32_t b, int32_t unitShift) {
    // The unit comes first, because unitBytes and repSize are computed from unitSize.
    initUnit(unitShift);
    setImageSize(w, h, b);
}

CBlockImage::~CBlockImage() {
    freeAll();
}

// A shift out of range falls back to the default, not to the nearest limit. Shift 6 gives unit 64
// and mask 63, so x = 130 lies in block column 2 at offset 2.
void CBlockImage::initUnit(int32_t shift) {
    if (shift < 2 || shift > 8) shift = kDefaultShift;
    BLOCK_SHIFT = shift;
    BLOCK_UNIT = 1 << shift;
    BLOCK_UNIT_MASK = BLOCK_UNIT - 1;
    unitSize = {BLOCK_UNIT, BLOCK_UNIT};
}

void CBlockImage::setImageSize(int32_t w, int32_t h, uint32_t b) {
    // Has to precede the new sizes, since freeAll sets them to 0.
    if (!blkArray.empty()) freeAll();
    enable = false;
    pixelBytes = (b >= 1 && b <= kMaxPixelBytes) ? b : 0;
    // At most 256 x 256 x 4 bytes: fits 32 bits.
    unitBytes = static_cast<uint32_t>(uint64_t(unitSize.x) * uint64_t(unitSize.y) * pixelBytes);
    if (pixelBytes != 0 && validSide(w) && validSide(h)) {
        imageSize = {w, h};
        // Rounds up: a width of 100 with unit 32 gives 131 div 32 = 4 columns, the last with 4
        // pixels of the image.
        repSize = {(w + unitSize.x - 1) / unitSize.x, (h + unitSize.y - 1) / unitSize.y};
    } else {
        imageSize = {0, 0};
        repSize = {0, 0};
    }
}

// Until this succeeds enable is false and the block lookups return nullptr.
bool CBlockImage::setupBlocks() {
    enable = allocBlocks();
    return enable;
}

bool CBlockImage::allocBlocks() {
    blkArray.clear();
    const int64_t count = int64_t(repSize.x) * repSize.y;
    if (count <= 0) return false;
    try {
        // Sized once, before any initBlock call, so a view may keep the address of its pack.
        blkArray.resize(static_cast<size_t>(count));
    } catch (const std::bad_alloc&) {
        blkArray.clear();
        return false;
    }
    for (int32_t row = 0; row < repSize.y; ++row) {
        for (int32_t col = 0; col < repSize.x; ++col) {
            SBlockPack& p = blkArray[size_t(row) * repSize.x + col];
            p.bpos = {col, row};
            p.size = unitSize;
            const int32_t x = col * unitSize.x;
            const int32_t y = row * unitSize.y;
            p.box = {x, y, std::min(unitSize.x, imageSize.x - x),
                     std::min(unitSize.y, imageSize.y - y)};
            p.commit = false;
            p.bgCol = sBGRA::fromWord(0x00FFFFFF);
            p.vAddr.reset();
            p.vLength = unitBytes;
            p.obj.reset();
            // Called last, when the pack's other fields are set, so initBlock may read them and
            // replace bgCol. Lookups through the image still fail at this point, as enable is not
            // yet true.
            if (!initBlock(&p)) {
                // No block can have memory yet; only the objects made so far go.
                blkArray.clear();
                return false;
            }
        }
    }
    return true;
}

// The unit and pixelBytes survive freeAll and are used again. The old pixels are gone even when
// the new size is refused.
bool CBlockImage::Resize(int32_t w, int32_t h) {
    freeAll();
    setImageSize(w, h, pixelBytes);
    return setupBlocks();
}

void CBlockImage::freeAll() {
    for (SBlockPack& p : blkArray) {
        // Before the object goes, so that a descendant's decommitBlock can still detach the view
        // from the memory.
        decommitBlock(&p);
        p.obj.reset();
    }
    blkArray.clear();
    blkArray.shrink_to_fit();
    imageSize = {0, 0};
    repSize = {0, 0};
    enable = false;
}

// With unit 32 and 4 bytes per pixel a row takes 128 bytes and entry 3 is 384. The table must
// exist before views are made, since they receive its address.
bool CBlockImage::allocRowTable() {
    if (!allocDynArray(ytblArray, sizeof(int32_t), unitSize.y)) return false;
    int32_t* t = ytblArray.items<int32_t>();
    // At most 256 x 256 x 4: no entry overflows.
    const int32_t rowBytes = unitSize.x * static_cast<int32_t>(pixelBytes);
    for (int32_t i = 0; i < unitSize.y; ++i) t[i] = i * rowBytes;
    return true;
}

// ---- block memory ---------------------------------------------------------------------------

bool CBlockImage::commitBlock(SBlockPack* pack) {
    if (pack == nullptr) return false;
    if (pack->commit) return true;
    bool ok = false;
    // Only an uncommitted block uses up a forced failure, because committed ones returned above.
    if (m_failCommits > 0) {
        --m_failCommits;
    } else if (m_prepared) {
        // The move leaves m_prepared empty, so the next commit asks the heap again.
        pack->vAddr = std::move(m_prepared);
        ok = true;
    } else {
        ok = safeGetMem(pack->vAddr, pack->vLength);
    }
    pack->commit = ok;
    if (!ok) {
        pack->vAddr.reset();
        reportCommitFailure();
    }
    return ok;
}

// bgCol is not touched and stands for the pixels again, so their contents are lost unless the
// caller stores the colour first, as shrinkMemory does.
bool CBlockImage::decommitBlock(SBlockPack* pack) {
    if (pack == nullptr) return true;
    pack->commit = false;
    // Returning memory to the heap cannot fail here, so the release warning is never due.
    pack->vAddr.reset();
    return true;
}

uint64_t CBlockImage::getImageDataBytes() const {
    return uint64_t(unitBytes) * uint64_t(getCommitCount());
}

int32_t CBlockImage::getViewCount() const {
    int32_t n = 0;
    for (const SBlockPack& p : blkArray) n += p.obj ? 1 : 0;
    return n;
}

uint64_t CBlockImage::getGridBytes() const {
    return uint64_t(blkArray.capacity()) * sizeof(SBlockPack) + uint64_t(dynArrayBytes(ytblArray));
}

int32_t CBlockImage::getCommitCount() const {
    int32_t n = 0;
    for (const SBlockPack& p : blkArray) n += p.commit ? 1 : 0;
    return n;
}

// Compares each pixel with the first and stops at the first difference, so a block of mixed
// content is usually dismissed early.
int32_t CBlockImage::shrinkMemory() {
    int32_t released = 0;
    const size_t pb = pixelBytes;
    for (SBlockPack& p : blkArray) {
        if (!p.commit || !p.vAddr || pb == 0) continue;
        const uint8_t* m = p.vAddr.get();
        bool uniform = true;
        for (size_t i = pb; i < p.vLength; i += pb) {
            if (std::memcmp(m, m + i, pb) != 0) {
                uniform = false;
                break;
            }
        }
        if (!uniform) continue;
        uint32_t word = 0;
        // Lowest byte first, the order peekColor uses: bytes FF 00 00 80 become 0x800000FF. This
        // must be done before the release, which frees the memory m points to.
        for (size_t i = 0; i < pb; ++i) word |= uint32_t(m[i]) << (8 * i);
        p.bgCol = sBGRA::fromWord(word);
        decommitBlock(&p);
        ++released;
    }
    return released;
}

// ---- lookups --------------------------------------------------------------------------------

bool CBlockImage::clipping(sRect& r) const {
    return clipRectToSize(r, imageSize);
}

bool CBlockImage::clipping(sBox& box) const {
    return clipBoxToSize(box, imageSize);
}

SBlockPack* CBlockImage::seekBlockBP(int32_t bx, int32_t by, bool need) {
    // As unsigned numbers negative indices become huge, so one comparison rejects both ends.
    if (!enable || uint32_t(bx) >= uint32_t(repSize.x) || uint32_t(by) >= uint32_t(repSize.y))
        return nullptr;
    SBlockPack* p = &blkArray[size_t(by) * repSize.x + bx];
    if (need) commitBlock(p);
    return p;
}

const SBlockPack* CBlockImage::getBlockPack(int32_t bx, int32_t by) const {
    if (!enable || uint32_t(bx) >= uint32_t(repSize.x) || uint32_t(by) >= uint32_t(repSize.y))
        return nullptr;
    return &blkArray[size_t(by) * repSize.x + bx];
}

const SBlockPack* CBlockImage::getPixelBlock(int32_t x, int32_t y) const {
    // Logical shifts: a negative coordinate lands far outside the grid.
    return getBlockPack(static_cast<int32_t>(uint32_t(x) >> BLOCK_SHIFT),
                        static_cast<int32_t>(uint32_t(y) >> BLOCK_SHIFT));
}

const uint8_t* CBlockImage::peekPixelAddr(int32_t x, int32_t y) const {
    const SBlockPack* p = getPixelBlock(x, y);
    if (p == nullptr || !p->commit || !p->vAddr) return nullptr;
    return p->vAddr.get() + pixelOffset(x, y);
}

// The limit is the grid, not the image: at width 100 and unit 32, x = 110 still finds a block.
uint32_t CBlockImage::peekColor(int32_t x, int32_t y) const {
    const SBlockPack* p = getPixelBlock(x, y);
    if (p == nullptr) return 0;
    // Four bytes need their own case, as shifting a 32-bit value by 32 is undefined. One byte
    // gives the mask 0xFF.
    const uint32_t pixelMask =
        pixelBytes >= 4 ? 0xFFFFFFFFu : ((uint32_t(1) << (8 * pixelBytes)) - 1);
    if (!p->commit || !p->vAddr) return p->bgCol.word() & pixelMask;
    const uint8_t* a = peekPixelAddr(x, y);
    uint32_t word = 0;
    for (uint32_t i = 0; i < pixelBytes; ++i) word |= uint32_t(a[i]) << (8 * i);
    return word;
}

uint8_t* CBlockImage::seekClampedPixel(int32_t x, int32_t y) {
    // An image without pixels has nothing to clamp to. Otherwise (-5, 200) in a 100 x 100 image
    // becomes (0, 99), and that pixel's block is committed.
    if (imageSize.x < 1 || imageSize.y < 1) return nullptr;
    sPos p{x, y};
    clampPointToSize(p, imageSize);
    return seekImagePixel(p.X, p.Y);
}

uint32_t CBlockImage::peekClampedColor(int32_t x, int32_t y) const {
    if (imageSize.x < 1 || imageSize.y < 1) return 0;
    sPos p{x, y};
    clampPointToSize(p, imageSize);
    return peekColor(p.X, p.Y);
}
