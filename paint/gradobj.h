#pragma once

// Gradients: the colour slots of a ramp, the ramp itself (CColorSlotGroup) with its positions
// and its colour at a ramp position, the gradient attributes and the gradient object that binds
// a ramp and attributes under a process-wide id.
//
// Colours are sRGBA (R, G, B, A).  In a slot colour the A byte is a kind marker (0 the
// foreground colour, 1 the background colour, 255 a colour of its own); the opacity of a stop
// is its own byte, and every colour that leaves a ramp carries that opacity in its A byte.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "base/bytebuffer.h"
#include "base/fieldlist.h"
#include "foundation/colormath.h"
#include "foundation/dynarray.h"

class TMTC;

enum eGradType : uint8_t { gtLinear, gtRot, gtGrade, gtMaxNum };
enum eGradMap : uint8_t { gmNormal, gmReturn, gmMaxNum };
enum eGradRep : uint8_t { grTimes, grEndless, grMaxNum };

// Gradient attributes (8 bytes).  enbAttr: the gradient carries attributes of its own;
// otherwise the gradient manager's common attributes apply.
struct SGradAttr {
    bool enbAttr = false;
    eGradType gradType = gtLinear;
    eGradMap gradMap = gmNormal;
    eGradRep gradRep = grTimes;
    int32_t gradRepCnt = 1;
};

// The defaults: no attributes of its own, linear, normal mapping, repeated once.
void initGradAttr(SGradAttr& attr);

// One colour slot of a gradient ramp (24 bytes in a stream): col is red, green, blue and a
// type byte (0 foreground, 1 background, 255 own colour); width, left and rate are 16.16
// fractions of the gradient length.
struct sCRSlot {
    uint8_t enable = 0;
    uint8_t used = 0;
    uint8_t union_ = 0;  // "union" in the stream
    uint8_t opaque = 0;
    int32_t id = 0;
    sRGBA col;
    int32_t width = 0;
    int32_t left = 0;
    int32_t rate = 0;

    bool operator==(const sCRSlot& o) const {
        return enable == o.enable && used == o.used && union_ == o.union_ && opaque == o.opaque &&
               id == o.id && col.word() == o.col.word() && width == o.width && left == o.left &&
               rate == o.rate;
    }
};
static_assert(sizeof(sCRSlot) == 24);

// The kinds of a slot colour (its A byte).
inline constexpr uint8_t cSlotKindFore = 0;
inline constexpr uint8_t cSlotKindBack = 1;
inline constexpr uint8_t cSlotKindOwn = 255;

// A colour of a gradient slot: bytes R, G, B, A.
template <>
struct SFieldList<sRGBA> {
    template <class S, class F>
    static auto fields(S& s, F&& f) {
        return f(s.R, s.G, s.B, s.A);
    }
};

// One colour slot of a gradient ramp (24 bytes).
template <>
struct SFieldList<sCRSlot> {
    template <class S, class F>
    static auto fields(S& s, F&& f) {
        return f(s.enable, s.used, s.union_, s.opaque, s.id, s.col, s.width, s.left, s.rate);
    }
};
inline constexpr uint32_t cCRSlotBytes = 24;

// ---- slot routines ----

// A fresh slot: not enabled, not used, union 1, opaque 255, id = index, black of its own
// colour, width, left and rate 0.
void initSlot(sCRSlot& slot, int32_t index);
// An enabled stop: enable and used true, col, opaque, width; left and rate 0.  union and id
// are left as they are.
void initSlotColor(sCRSlot& slot, sRGBA col, int32_t width, uint8_t opaque);
// The slot counts in the ramp: enabled and used.
bool isSlotEnabled(const sCRSlot& slot);
// The colour with its A byte replaced by the stop's opacity.
sRGBA slotColorWithOpacity(const sCRSlot& slot);
uint8_t getSlotOpaque(const sCRSlot& slot);
void setSlotOpaque(sCRSlot& slot, uint8_t opaque);
// col = c as a colour of its own (kind 255); opaque = the A byte of c when trans, else 255.
void setSlotColorRec(sCRSlot& slot, sRGBA c, bool trans);

// ---- the ramp ----

// A ramp of colour slots.  A ramp is built slot by slot (setColor), then refreshed; a ramp
// that is evaluated is also packed (every slot from 0 to slotMaxIdx enabled and used).
// Operations report failure by their result and leave the ramp as it was.
class CColorSlotGroup {
  public:
    // The capacity stays below this many slots: asking for more fails.
    static constexpr int32_t kMaxSlots = 2730;

    // An empty ramp: growth step max(gr, 4), capacity one step of fresh slots, no enabled
    // slot, name "untitled".
    explicit CColorSlotGroup(int32_t gr = 4);
    CColorSlotGroup(const CColorSlotGroup&) = delete;
    CColorSlotGroup& operator=(const CColorSlotGroup&) = delete;
    ~CColorSlotGroup() = default;

    // Starts again as a new ramp (gr <= 0 keeps the current step); false when the storage
    // cannot be had (the ramp is then empty, without capacity).
    bool reset(int32_t gr);

    // Grows the array to idx + 1 slots (in whole steps, new slots fresh) and copies slot into
    // slot idx; slotMaxIdx becomes max(slotMaxIdx, idx).  No refresh.  False for a negative
    // idx or when the array cannot grow (idx + 1 slots of kMaxSlots or more).
    bool setColor(int32_t idx, const sCRSlot& slot);
    // The same with a stop made by initSlotColor(c, w, a) on a fresh slot of index idx.
    bool setColor(int32_t idx, sRGBA c, int32_t w, uint8_t a);
    // For two or more slots: foreground stops take R, G, B of f, background stops those of b
    // (kind and opacity kept); then refresh.  False for fewer slots.
    bool setColors(sRGBA f, sRGBA b);

    // The nearest enabled slot after (before) idx; -1 when none or idx outside
    // 0..slotMaxIdx.
    int32_t findNext(int32_t idx) const;
    int32_t findPrev(int32_t idx) const;
    // The slot, nullptr outside 0..slotMaxIdx.
    const sCRSlot* getSlot(int32_t idx) const;
    // The slots 0..slotMaxIdx and their length in bytes; false, nullptr and 0 when empty.
    bool getSlotImage(const sCRSlot*& ptr, int32_t& len) const;
    // The slots 0..slotMaxIdx.
    std::span<const sCRSlot> slots() const;
    void setName(const std::string& t) { name = t; }
    const std::string& getName() const { return name; }

    // Recomputes enbNum, topIdx, endIdx, widthSum and each enabled stop's left and rate; false
    // when no slot is enabled or the widths do not sum to a positive int32_t.
    bool refresh();
    // A new ramp (same growth step and name) holding only the enabled slots in order,
    // refreshed; nullptr when this ramp cannot be refreshed or on failure.
    std::unique_ptr<CColorSlotGroup> makePacked();
    // Both refreshed, the same slotMaxIdx and the same slots.
    bool compare(const CColorSlotGroup* obj) const;
    bool isRefreshed() const;
    bool isPacked() const;

    // The colour at ramp position n (16.16), with the stop opacity in its A byte.
    sRGBA getColor(int32_t n) const;

    // One field of slot idx, only for topIdx <= idx <= endIdx (else 0, or nothing).
    int32_t getWidth(int32_t idx) const;
    int32_t getLeft(int32_t idx) const;
    void setWidth(int32_t idx, int32_t w);
    void setLeft(int32_t idx, int32_t fx);
    // The colour with the stop opacity.
    sRGBA getSlotColor(int32_t idx) const;
    void setSlotColor(int32_t idx, sRGBA c, bool trans);

    // Moves an inner stop to fx (it needs an enabled stop before and after it): the previous
    // stop's width and its own become the distances to its neighbours; refreshed when their
    // sum changed.
    void changeLeft(int32_t idx, int32_t fx);
    // Walking the enabled slots from topIdx: the first whose left >= fx, less one (at least
    // 0); topIdx when none.
    int32_t getPrevIdx_Pos(int32_t fx) const;
    // The first enabled slot whose left >= fx; endIdx when none.
    int32_t getNextIdx_Pos(int32_t fx) const;
    // The nearer of getPrevIdx_Pos(fx) and the enabled slot after it (ties go to the latter).
    int32_t getNearIdx_Pos(int32_t fx) const;
    // The smallest and largest enabled index whose left lies in from_fx..to_fx; both -1 and
    // false when none.
    bool getIdxRange(int32_t from_fx, int32_t to_fx, int32_t& from_idx, int32_t& to_idx) const;
    // For topIdx <= idx <= endIdx: a new enabled stop of colour c (opacity as setSlotColor)
    // at idx, the slots from idx moved up by one, placed at fx (changeLeft), refreshed.
    bool InsertSlot(int32_t idx, int32_t fx, sRGBA c, bool trans);
    // Only an inner stop (topIdx < idx < endIdx): the previous stop reaches over it, the slots
    // after it move down by one, refreshed.
    bool DeleteSlot(int32_t idx);
    // dst becomes a copy of this packed ramp: the name, the slots, refreshed.  False without
    // dst, for a ramp that is not packed, or when dst cannot hold the slots (dst unchanged).
    bool CopyAll(CColorSlotGroup* dst) const;
    // The ramp left to right into the box (clipped to the image; false when nothing is left),
    // red and blue exchanged.
    bool drawPreview(TMTC& tc, sBox box) const;

    // ---- slot records in a stream ----
    // Writes the slots 0..slotMaxIdx field by field, 24 bytes each.
    void writeSlots(ByteWriter& w) const;
    // The slots become the records of the next `bytes` bytes, from slot 0 (a remainder of less
    // than one record is passed over), and the ramp is refreshed; the name and the growth step
    // stay.  False when the bytes are not there (nothing read) or the slots cannot be held; the
    // ramp is then left as it was.
    bool readSlots(ByteReader& r, size_t bytes);
    // The slots become src, then the ramp is refreshed (the name and the growth step stay);
    // true whatever refresh answers, false (nothing changed) when they cannot be held.
    bool assignSlots(std::span<const sCRSlot> src);

    int32_t growNum = 4;
    int32_t slotMaxIdx = -1;
    int32_t widthSum = 0;
    int32_t topIdx = -1;
    int32_t endIdx = -1;
    int32_t enbNum = 0;
    std::string name = "untitled";

  private:
    sCRSlot* slotAt(int32_t idx) const { return m_slotList.items<sCRSlot>() + idx; }
    int32_t capacity() const { return m_slotList.num; }
    bool inStops(int32_t idx) const { return idx >= topIdx && idx <= endIdx && idx >= 0; }
    // A fresh array of at least count slots (whole steps, below kMaxSlots), every slot fresh.
    bool freshArray(SDynArray& a, int32_t count) const;
    // Grows the array to hold count slots; false when it cannot.
    bool grow(int32_t count);
    // The slots become src (a fresh array of whole steps, slotMaxIdx = its last index); no
    // refresh.  False, nothing changed, when they cannot be held.
    bool replaceSlots(std::span<const sCRSlot> src);
    // The ends left + rate of the stops, as running maxima, for the search of getColor.
    void buildSearch();
    // The stop i of getColor (the first with left_i + rate_i >= n), -1 when none.
    int32_t findStop(int32_t n) const;

    SDynArray m_slotList;  // the slots; its count is the capacity
    // Running maxima of left_i + rate_i over the stops 0..enbNum - 2, valid while the slots'
    // positions are those refresh left.
    std::vector<int64_t> m_searchEnds;
    bool m_searchValid = false;
};

// ---- the gradient object ----

// A ramp and attributes under a process-wide id.  Ids come from one counter that starts at 1
// and moves on for every new gradient object and every setNewID.
class CGradObj {
  public:
    // A new id, default attributes, an empty ramp of growth step 16.
    CGradObj();
    // The same, then copy(src).
    explicit CGradObj(const CGradObj& src);
    // A two-stop ramp c0 to c1 (widths 0x10000, opacity 255), named, refreshed.
    CGradObj(sRGBA c0, sRGBA c1, const std::string& name);
    CGradObj& operator=(const CGradObj&) = delete;
    ~CGradObj() = default;

    // name = "untitled" followed by idx in decimal.
    void setDefaultName(int32_t idx);
    // Refreshes the ramp if there is one.
    bool refresh();
    // The five attribute fields; a count of 0 or less becomes 1.
    void copyGradAttr(const SGradAttr& a);
    // The attributes and the ramp of src (CopyAll); the result of the ramp's copy.
    bool copy(const CGradObj& src);
    // Takes the next id; returns the old one.
    int32_t setNewID();
    // Sets enbAttr; returns its old value.
    bool switchEnbGradAttr(bool sw);

    int32_t getID() const { return Fid; }

    int32_t Fid = 0;
    std::unique_ptr<CColorSlotGroup> crsg;
    SGradAttr attr;
};
