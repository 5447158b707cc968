#pragma once

// One undo record: the saved state of one undoable change of a document.  A record is an image
// record (a saved rectangle of a layer image), an alpha record (the saved alpha bytes of a
// rectangle), a command record (a self-inverse command such as a flip), a value record (an
// attribute value before and after), a complex record (layers or layer lists that left the
// document) or a mask record.  Records find their layers and masks again by list index and
// unique id; the ids are kept whole (32 bits) everywhere, so they keep matching after 65535.
//
// The command table (kind and view updates of every undoable command) lives here too, since a
// record reads the update set of its own command.

#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "base/records.h"

class CBlockVMTC;
class CUndoBlocks;
class IUndoPaper;

// ---- record kinds, commands, update sets -------------------------------------------------------

enum udDataType : uint8_t {
    uddtNothing = 0,
    uddtImage = 1,
    uddtAlpha = 2,
    uddtCmd = 3,
    uddtValue = 4,
    uddtComplex = 5,
    uddtMask = 6,
};

enum udCmdName : uint8_t {
    udcnNothing = 0,
    udcnImageBox = 1,
    udcnImageAll = 2,
    udcnImageStroke = 3,
    udcnImageFont = 4,
    udcnImagePaste = 5,
    udcnImageFilter = 6,
    udcnCmdFlipLR = 7,
    udcnCmdFlipTB = 8,
    udcnCmdNot = 9,
    udcnCmdRot180 = 10,
    udcnCmdNotAlpha = 11,
    udcnCmdVisFlipLR = 12,
    udcnCmdVisFlipTB = 13,
    udcnCmdVisNot = 14,
    udcnCmdVisRot180 = 15,
    udcnAlphaFill = 16,
    udcnValuePaperColor = 17,
    udcnValueLayerTrans = 18,
    udcnValueLayerGroupTrans = 19,
    udcnValueLayerDither = 20,
    udcnValueLayerMode = 21,
    udcnValueLayerVisible = 22,
    udcnValueLayerPos = 23,
    udcnValueLayerSelectPos = 24,
    udcnValueLayerName = 25,
    udcnValueLayerMaskProtected = 26,
    udcnValueLayerClipping = 27,
    udcnComplexLayerBindClippingGroup = 28,
    udcnComplexLayerReleaseClippingGroup = 29,
    udcnComplexLayerFreeTransform = 30,
    udcnComplexLayerAndMaskFreeTransform = 31,
    udcnComplexAddLayer = 32,
    udcnComplexDelLayer = 33,
    udcnComplexDupLayer = 34,
    udcnComplexPasteLayer = 35,
    udcnComplexMoveLayer = 36,
    udcnComplexBindLayer = 37,
    udcnComplexBindAllLayers = 38,
    udcnComplexMoveLayerPos = 39,
    udcnComplexMoveLayerSelectPos = 40,
    udcnComplexReplaceLayer = 41,
    udcnComplexSplitWithMask = 42,
    udcnComplexLayerGroup = 43,
    udcnComplexDelLayerGroup = 44,
    udcnComplexBindLayerGroup = 45,
    udcnComplexDelGroupLayers = 46,
    udcnComplexMoveLayerGroup = 47,
    udcnComplexMoveLayerGroupPos = 48,
    udcnComplexMoveLayerGroupSelPos = 49,
    udcnComplexVisOnlyLayer = 50,
    udcnComplexVisAllLayer = 51,
    udcnComplexVisFlipLayer = 52,
    udcnComplexVisLayerGroup = 53,
    udcnComplexRot90All = 54,
    udcnComplexResize = 55,
    udcnComplexReso = 56,
    udcnComplexCrop = 57,
    udcnMaskInsert = 58,
    udcnMaskInsert2 = 59,
    udcnMaskRemove = 60,
    udcnMaskReplace = 61,
    udcnMaskActivate = 62,
    udcnMaskMove = 63,
    udcnMaskInvert = 64,
    udcnMaskMovePos = 65,
    udcnMaskState = 66,
    udcnMaskBind = 67,
    udcnMaskName = 68,
    UDCN_MAX_NUM = 69,  // the number of commands; not a command
};

constexpr bool isValidUndoCmd(int32_t v) {
    return v >= 0 && v < int32_t(UDCN_MAX_NUM);
}

// The flags of an update set: bit n of udUpdateType is flag n.
enum udUpdateFlag : uint8_t {
    udutAll = 0,
    udutCanvas = 1,
    udutRepos = 2,
    udutActSize = 3,
    udutHeavy = 4,
    udutPtr = 5,
    udutLayer = 6,
    udutMask = 7,
    udutAnts = 8,
    udutNoActiveLayer = 9,
    udutNoRefreshFlow = 10,
    udutChgLayerView = 11,
    udutNoChgView = 12,
};

// The view updates that undoing a command needs: 13 flags in a 16-bit word.
using udUpdateType = uint16_t;

constexpr udUpdateType udutBit(udUpdateFlag f) {
    return udUpdateType(1u << f);
}
constexpr bool hasUpdateFlag(udUpdateType t, udUpdateFlag f) {
    return (t & udutBit(f)) != 0;
}

// One row of the command table.
struct SUndoCmdInfo {
    udDataType kind;
    udUpdateType update;
};

// The row of command cn; a command outside the table gives (uddtNothing, none).
SUndoCmdInfo getUndoCmdInfo(udCmdName cn);
// The record kind of cn.
udDataType getUndoCmdKind(udCmdName cn);
// The update set of cn.
udUpdateType getUndoCmdUpdate(udCmdName cn);

// ---- CUndoObj ---------------------------------------------------------------------------------

// How much memory a held object counts: its calcMemSize when it has one, the sum over the
// non-null items of a list of pointers to such objects, else 0.  An object kind may instead
// provide a free routine undoObjMemSize(const T&) found by argument-dependent lookup.
template <class T>
uint64_t undoHeldMemSize(T& obj) {
    if constexpr (requires { obj.calcMemSize(); }) {
        return uint64_t(obj.calcMemSize());
    } else if constexpr (requires { undoObjMemSize(obj); }) {
        return uint64_t(undoObjMemSize(obj));
    } else if constexpr (requires {
                             obj.begin();
                             obj.end();
                             (*obj.begin())->calcMemSize();
                         }) {
        uint64_t sum = 0;
        for (auto& item : obj) {
            if (item) sum += uint64_t(item->calcMemSize());
        }
        return sum;
    } else {
        return 0;
    }
}

// The object a record refers to or holds (a layer, a layer list, a list of layers, a mask, a
// mask list).  The holder either owns the object (it is outside the document: the record frees
// it) or only refers to it (it is in the document, or it is the document itself).  Handlers move
// an object into the document with take(), which leaves a reference behind, and back out with
// hold().  Move-only.
class CUndoObj {
  public:
    CUndoObj() = default;
    ~CUndoObj() { clear(); }
    CUndoObj(CUndoObj&& other) noexcept;
    CUndoObj& operator=(CUndoObj&& other) noexcept;
    CUndoObj(const CUndoObj&) = delete;
    CUndoObj& operator=(const CUndoObj&) = delete;

    // Owns obj from now on (what was held before is freed first unless it is obj itself).
    template <class T>
    void hold(std::unique_ptr<T> obj) {
        T* p = obj.release();
        if (p != nullptr && p == m_ptr && m_ops == &opsOf<T>) {
            m_owned = true;
            return;
        }
        clear();
        if (p == nullptr) return;
        m_ptr = p;
        m_ops = &opsOf<T>;
        m_owned = true;
    }
    // Refers to obj without owning it (what was held before is freed first).  For the object
    // already held nothing changes: an owned object leaves the holder only through take().
    template <class T>
    void refer(T* obj) {
        if (obj != nullptr && obj == m_ptr && m_ops == &opsOf<T>) return;
        clear();
        if (obj == nullptr) return;
        m_ptr = obj;
        m_ops = &opsOf<T>;
        m_owned = false;
    }
    // The object as a T (owned or not); nullptr when empty or of another kind.
    template <class T>
    T* get() const {
        return m_ops == &opsOf<T> ? static_cast<T*>(m_ptr) : nullptr;
    }
    // Hands the owned object to the caller and keeps referring to it; nullptr (nothing changed)
    // when the holder does not own a T.
    template <class T>
    std::unique_ptr<T> take() {
        if (!m_owned || m_ops != &opsOf<T>) return nullptr;
        m_owned = false;
        return std::unique_ptr<T>(static_cast<T*>(m_ptr));
    }
    // Owned or not, the object is forgotten; an owned one is freed.
    void clear();
    // Forgets the object without freeing it even when owned (its owner is elsewhere).
    void* forget();

    bool isSet() const { return m_ptr != nullptr; }
    bool isOwned() const { return m_owned; }
    const void* address() const { return m_ptr; }
    // The memory the object counts (undoHeldMemSize), owned or not; 0 when empty.
    uint64_t memSize() const { return m_ptr != nullptr ? m_ops->memSize(m_ptr) : 0; }

  private:
    struct SOps {
        void (*destroy)(void*);
        uint64_t (*memSize)(void*);
    };
    template <class T>
    static constexpr SOps opsOf = {
        [](void* p) { delete static_cast<T*>(p); },
        [](void* p) -> uint64_t { return undoHeldMemSize(*static_cast<T*>(p)); },
    };

    void* m_ptr = nullptr;
    const SOps* m_ops = nullptr;
    bool m_owned = false;
};

// ---- CUndoData --------------------------------------------------------------------------------

class CUndoData {
  public:
    // The grid images of image records are aligned to (the layer image's block edge).
    static constexpr int32_t kGrid = 32;

    // Reset to (uddtImage, udcnNothing) with layerID = id.
    explicit CUndoData(int32_t id = -1);
    // Reset to (uddtImage, cn), layerID = id; box widened in place outwards to the 32-pixel
    // grid (each side at most the largest image side); pos and size = that box; image = a new
    // empty image of its size.  When that image cannot be had (or the box is empty) the record
    // has no image: hasImage() tells.
    CUndoData(int32_t id, sBox& box, udCmdName cn);
    ~CUndoData();

    CUndoData(const CUndoData&) = delete;
    CUndoData& operator=(const CUndoData&) = delete;

    // A copy of src: enable, pos, size, layerID, kind, command, the four values, deep copies of
    // image, dataImage and of every owned block (dataPtr, names, tables), the full ids and the
    // document reference; bNowRedo and layerIdx keep their reset values and dataObj is empty.
    // nullptr when memory is short.
    static std::unique_ptr<CUndoData> createCopy(const CUndoData& src);

    // Every field to its reset value (owned objects freed), then kind and command stored.
    void reset(udDataType dt, udCmdName cn);

    udUpdateType getUpdateType() const { return getUndoCmdUpdate(cmdName); }
    // Counts against the limit: holds an image or saved blocks, or its command is marked
    // udutHeavy.
    bool isHeavy() const;
    bool hasImage() const { return image != nullptr; }
    bool hasBlocks() const { return blocks != nullptr; }

    // enable = true; box widened to the grid (in place); that box of src copied block by block
    // into image at (0, 0).  False when there is no image or a block could not get memory.
    bool copy(const CBlockVMTC& src, sBox& box);
    // The same into dataImage, without touching enable.
    bool copyOptImage(const CBlockVMTC& src, sBox& box);
    // A record of the touched blocks only: enable; box widened to the grid (in place, as the
    // constructor widens it) into pos and size; the blocks at (column, row) of src saved as
    // they are (see CUndoBlocks), any image freed.  Throws std::bad_alloc when memory is short.
    void saveBlocks(const CBlockVMTC& src, sBox& box, const std::vector<TPoint>& at);
    // All of image into dst with its top-left at pos, or the saved blocks back into their
    // places; false without either.
    bool copyTo(CBlockVMTC& dst) const;
    bool copyOptImageTo(CBlockVMTC& dst) const;
    // image := a new w x h image holding the area box of tc copied to (0, 0) (the area is
    // copied block by block, so its corner must lie on the grid); true sets enable.  Out of
    // memory writes "CUndoData::makeImage: out of memory!" to the debug output and gives false.
    bool makeImage(int32_t w, int32_t h, const CBlockVMTC& tc, const sBox& box);
    bool makeOptImage(int32_t w, int32_t h, const CBlockVMTC& tc, const sBox& box);

    // Takes tc over as image and hands the one held before back to the caller.
    std::unique_ptr<CBlockVMTC> setImage(std::unique_ptr<CBlockVMTC> tc);
    // image := tc (taken over), enable, layerID = id, layerIdx = idx, kind uddtImage, cmdName =
    // cn, box into pos and size.
    void setImage(int32_t idx, int32_t id, std::unique_ptr<CBlockVMTC> tc, const sBox& box,
                  udCmdName cn);
    // image freed; enable, layerID = id, kind uddtCmd, cmdName = cn, box into pos and size.
    void setCmd(int32_t id, const sBox& box, udCmdName cn);
    // image freed; enable, layerID = id, kind uddtValue, cmdName = cn, the four values.
    void setValue(int32_t id, udCmdName cn, LDATA val0, LDATA val1, LDATA val2, LDATA val3);
    // enable = enb, layerID = id, kind dt, cmdName = cn, the four values; the image stays.
    void setAttr(bool enb, int32_t id, udDataType dt, udCmdName cn, LDATA val0, LDATA val1,
                 LDATA val2, LDATA val3);
    // image freed; box clipped to tc (in place) and the alpha byte of every pixel of the clipped
    // box copied, row by row, into a new w x h block.  False when the clipped box is empty or
    // the block cannot be had (the record is unchanged apart from the freed image); else
    // enable, layerID = id, kind uddtAlpha, cmdName = cn, pos and size = the clipped box,
    // dataPtr = the bytes.  Reads only: no block of tc is committed.
    bool setAlpha(int32_t id, const CBlockVMTC& tc, sBox& box, udCmdName cn);

    void setIndex(int32_t idx) { layerIdx = idx; }
    void setSize(const sSize& sz) { size = sz; }
    void setPos(int32_t x, int32_t y) { pos = {x, y}; }
    void setPos(const TPoint& p) { pos = p; }
    void setBox(const sBox& box);
    void setCmdName(udCmdName cn) { cmdName = cn; }
    // pos with the size of image when there is one, else size.
    void getBox(sBox& box) const;
    sBox getBox() const;
    void swapValue01();
    // Sets layerID and gives back the old one.
    int32_t __replaceLayerID(int32_t id);

    // The bytes the record holds, in 64 bits (0 when not enabled).
    uint64_t getUsedMemSize() const;

    // Only when enabled, of kind uddtAlpha and holding the bytes: they are written back as the
    // alpha of the pixels of the box (pos, size) of tc, colours kept, then the blocks that became
    // uniform are released.  False otherwise or when a block could not get memory.
    bool doAlpha(CBlockVMTC& tc) const;

    // The release rules: whether the record owns dataObj in the given state (cmd, bNowRedo and,
    // for udcnComplexBindAllLayers, dataVal1), and whether it owns dataSubObj.  Handlers keep
    // the holders' ownership in step with these when they flip a record.
    static bool ownsDataObj(udCmdName cn, bool nowRedo, int32_t val1);
    static bool ownsSubObj(udCmdName cn, bool nowRedo);

    // ---- fields, in the record's order ----
    bool enable = false;
    // False while the record waits in the state that an undo applies.
    bool bNowRedo = false;
    TPoint pos;
    sSize size;
    int32_t layerIdx = -1;
    // The full unique id of the layer the record belongs to; -1 when none.
    int32_t layerID = -1;
    std::unique_ptr<CBlockVMTC> image;
    // In the place of image, for a record of the touched blocks only.
    std::unique_ptr<CUndoBlocks> blocks;
    udDataType dataType = uddtImage;
    udCmdName cmdName = udcnNothing;
    std::unique_ptr<CBlockVMTC> dataImage;
    // An owned block: saved alpha bytes, saved visibilities, a saved group table.
    std::vector<uint8_t> dataPtr;
    // The object the record refers to or holds.
    CUndoObj dataObj;
    LDATA dataVal0;
    LDATA dataVal1;
    LDATA dataVal2;
    LDATA dataVal3;

    // What the four values carried as pointers, held here typed:
    // a second object: the upper layer of a merge (udcnComplexBindLayer), the mask list before
    // a resolution change (udcnComplexReso), the saved alpha of a split (udcnComplexSplitWithMask);
    CUndoObj dataSubObj;
    // the document, never owned (resize, resolution, crop, turn of the whole canvas);
    IUndoPaper* dataPaper = nullptr;
    // two owned names, old and new (udcnValueLayerName, udcnMaskName);
    std::string dataName0;
    std::string dataName1;
    // two owned tables, before and after (the group levels of udcnComplexLayerGroup);
    std::vector<uint8_t> dataTable0;
    std::vector<uint8_t> dataTable1;
    // the full unique ids of the further layers or masks a record names together with an index
    // (the active mask of udcnValueLayerSelectPos, the masks of udcnMaskBind, ...); -1 when
    // none.  The 16-bit halves of the values are never compared with ids.
    int32_t dataID0 = -1;
    int32_t dataID1 = -1;
    // the full unique ids of the layers a record has put back into the document and takes out
    // again by id (udcnComplexBindAllLayers).
    std::vector<int32_t> dataIDs;
};
