#pragma once

// The layered image file ".pvi", the program's own document file: the "PPIM" header chunk, a
// thumbnail ("PTNL"), each layer as a "PLYR" chunk followed by its "PBIM" block chunks, each
// mask as a "PMSK" chunk followed by its "PBMK" block chunks, and the event chunk of the
// recorded events.  The chunk convention and the result codes are those of events/chunkio.h.
//
// Everything read is outside input: every count, size and index is checked against the chunk
// and the bytes left before it is used, and nothing is allocated from an unchecked number.
//
// The units: layeredfile.cpp (the header, the block chunks of both kinds), layeredfile_layer.cpp
// (the layer chunk), layeredfile_mask.cpp (the mask chunk), layeredfile_load.cpp (the loader
// and the thumbnail reader), layeredfile_save.cpp (the writer).

#include <cstdint>
#include <new>
#include <string>
#include <vector>

#include "base/fieldlist.h"
#include "base/records.h"
#include "base/stream.h"
#include "events/chunkio.h"

class CBlockImage;
class CBlockVCH;
class CBlockVMTC;
class CLayerData;
class CMaskData;
class IProgressWindow;
class TMTC;
class TPaper;

inline constexpr uint32_t cTagPPIM = chunkTag("PPIM");
inline constexpr uint32_t cTagPLYR = chunkTag("PLYR");
inline constexpr uint32_t cTagPBIM = chunkTag("PBIM");
inline constexpr uint32_t cTagPMSK = chunkTag("PMSK");
inline constexpr uint32_t cTagPBMK = chunkTag("PBMK");
inline constexpr uint32_t cTagPTNL = chunkTag("PTNL");
inline constexpr uint32_t cTagPEVP = chunkTag("PEVP");
inline constexpr uint32_t cTagPEVS = chunkTag("PEVS");
inline constexpr uint32_t cTagPBEV = chunkTag("PBEV");

// The newest file version, the one the writer states.
inline constexpr int32_t cPviVersion = 2;

// Header flags.
inline constexpr uint32_t cPviLayerCount = 0x001;    // the layer count is valid
inline constexpr uint32_t cPviMaskCount = 0x002;     // the mask count is valid
inline constexpr uint32_t cPviMaskVisible = 0x010;   // the mask is shown
inline constexpr uint32_t cPviMaskEnabled = 0x020;   // the mask is enabled
inline constexpr uint32_t cPviNoCanvas = 0x040;      // the paper colour is not shown
inline constexpr uint32_t cPviBGPattern = 0x080;     // the background pattern is shown
inline constexpr uint32_t cPviLayerCaption = 0x100;  // the layer caption counter is valid
inline constexpr uint32_t cPviMaskCaption = 0x200;   // the mask caption counter is valid

// The body of the header chunk "PPIM" (the 48 bytes behind its head).
struct SPviHeader {
    static constexpr uint32_t cBodyBytes = 48;
    int32_t width = 0;
    int32_t height = 0;
    int32_t version = cPviVersion;
    uint32_t flags = 0;
    uint32_t paperColor = 0;
    int16_t activeLayer = 0;
    int16_t currentMask = 0;
    uint16_t dpi = 0;
    int16_t layerCount = 0;
    int16_t layerCaption = 0;
    int16_t maskCount = 0;
    int16_t maskCaption = 0;
    template <class S, class F>
    static auto fields(S& s, F&& f) {
        return f(s.width, s.height, s.version, SZeros<4>{}, s.flags, s.paperColor, s.activeLayer,
                 s.currentMask, s.dpi, SZeros<2>{}, s.layerCount, s.layerCaption, s.maskCount,
                 s.maskCaption, SZeros<8>{});
    }
    // Titles of layers and masks are UTF-16LE from version 2 on, ANSI before.
    bool wideTitles() const { return version > 1; }
};

// The 72 bytes behind the head of a mask chunk "PMSK", before its title.
struct SPviMaskHead {
    static constexpr uint32_t kBytes = 72;
    int32_t index = 0;
    uint16_t flags = 0;  // bit 0: block chunks follow
    sSize repSize;       // blocks across and down
    sSize size;          // the mask image's width and height
    sPos viewPos;
    uint16_t version = 0;
    template <class S, class F>
    static auto fields(S& s, F&& f) {
        return f(s.index, s.flags, SZeros<10>{}, s.repSize, s.size, s.viewPos, SZeros<14>{},
                 s.version, SZeros<16>{});
    }
};

// The 32 bytes behind the head of a block chunk ("PBIM" or "PBMK").
struct SPviBlockHead {
    static constexpr uint32_t kBytes = 32;
    static constexpr uint8_t kPixels = 1;
    static constexpr uint8_t kFills = 2;
    int32_t blockWidth = 0;
    int32_t blockHeight = 0;
    uint8_t kind = 0;
    int32_t count = 0;
    uint32_t packedLength = 0;
    uint32_t unpackedLength = 0;
    template <class S, class F>
    static auto fields(S& s, F&& f) {
        return f(s.blockWidth, s.blockHeight, s.kind, SZeros<3>{}, s.count, s.packedLength,
                 s.unpackedLength, SZeros<8>{});
    }
};

// f() with what it raises turned into a code: 1 for memory, 3 for anything else.
template <class F>
int32_t guardChunk(F&& f) {
    try {
        return f();
    } catch (const std::bad_alloc&) {
        return cChunkNoMemory;
    } catch (...) {
        return cChunkException;
    }
}

// ---- whole files ----

// Fills the empty document, which has its window, from the file at path.  The loader goes on
// past a chunk that fails (its own message tells which) and answers the first failure; a
// thumbnail and a stray block chunk are skipped and no failure.  A file that ends before all
// the layers or masks its header counts answers 9; when it cannot hold even one of the layers
// it counts, before the document is touched.
int32_t loadLayeredImageFile(const std::string& path, TPaper& paper);
// The same from a stream at its start; path names the document.
int32_t loadLayeredImage(TStream& s, const std::string& path, TPaper& paper);
// Writes the document to path, through a temporary file in the same folder that replaces the
// target only when every byte was written, so a failed save leaves the old file as it was.
int32_t saveLayeredImageFile(const std::string& path, TPaper& paper);
// The thumbnail and the document size of a layered image file, for the file dialogs' preview;
// image is left as it was when the file holds no colour thumbnail.
int32_t readImageFileThumbnail(const std::string& path, TMTC& image, sSize& docSize);

// ---- chunks ----

// The 56-byte header at the stream's position: 9 short, 16 wrong tag, 17 wrong size, 12 a
// version above 2, 13 a side above 10000.
int32_t readImageHeader(TStream& s, SPviHeader& head);
// The header of the document.
SPviHeader makeImageHeader(const TPaper& paper);
int32_t writeImageHeader(TStream& s, const SPviHeader& head);

// The layer chunk "PLYR" of ld (head and title, no blocks).  With size given only its total
// length (80 + the title field) is handed back and nothing is written.
int32_t writeLayerChunk(TStream& s, const CLayerData& ld, uint32_t* size = nullptr);
// The rest of a layer chunk whose head was just read, and its block chunks: a new layer of
// paper at the stored index.  wide: the titles are UTF-16.
int32_t readLayerChunk(TStream& s, const SChunkHead& head, TPaper& paper, bool wide,
                       IProgressWindow* progress);

// The mask chunk "PMSK" of md and its block chunks.
int32_t writeMaskChunk(TStream& s, const CMaskData& md);
// The rest of a mask chunk whose head was just read, and its block chunks: a new mask
// appended to paper's mask list.
int32_t readMaskChunk(TStream& s, const SChunkHead& head, TPaper& paper, bool wide,
                      IProgressWindow* progress);

// The title of a layer or mask chunk whose 72 head bytes were just read: the rest of the chunk
// as UTF-16 (wide) or ANSI text; 9 when the file ends first.
int32_t readChunkTitle(TStream& s, const SChunkHead& head, bool wide, std::string& title);
// 17 unless the chunk's size holds its 72 head bytes and a title field of at most 65536 bytes
// (a stored title length fits 16 bits), else 0.
int32_t checkChunkTitleSize(const SChunkHead& head);
// The title field of a layer or mask chunk: the UTF-16 units of title with one zero byte,
// padded to a multiple of 4.  storedLength receives the bytes before the padding.
std::vector<uint8_t> makeTitleField(const std::string& title, uint16_t& storedLength);

// ---- block chunks ----

// Whether the stream still holds the least bytes the block chunks of an image of size in
// blocks of unit pixels can take (one fill chunk for the whole grid), after skip bytes.  Sides
// outside 1..10000 never fit.  Checked before such an image is made, so that what a file makes
// the loader allocate stays in proportion to the file.
bool blockGridFits(TStream& s, uint64_t skip, const sSize& size, int32_t unit);

// The blocks of img in raster order as block chunks: runs of committed blocks as kind 1
// chunks of their pixels, runs of blocks holding only their fill colour as kind 2 chunks.
int32_t writeLayerBlocks(TStream& s, const CBlockVMTC& img);
int32_t writeMaskBlocks(TStream& s, const CBlockVCH& img);
// The block chunks at the stream's position until every block of img's grid was read, in
// raster order.  Layers: 22 block size, 23 no blocks, 24 kind, 25 sizes, 26 a block could not
// get memory; masks 30 to 34 likewise; 16 a chunk of another tag, 9 short, 1 no memory.
int32_t readLayerBlocks(TStream& s, CBlockVMTC& img);
int32_t readMaskBlocks(TStream& s, CBlockVCH& img);
