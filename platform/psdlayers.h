#pragma once

// A layered PSD file read as records: the header, the image resources, each layer's record and
// channels, and the channels of the merged image.  Open reads the file's structure (header,
// resource list, layer records and where each channel's data lies); the pixel data of a
// channel is read when it is asked for.
//
// Read: version 1 files of 1..56 channels and sides 1..10000; channel data of 8 bits (1 bit in
// bitmap mode), raw or PackBits, and layer channels also zip or zip with prediction (as the
// merged-image reader reads them).  Every section length, count, rectangle and channel length
// is checked against the file and the side limit before anything is allocated from it.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/gdllerr.h"

namespace platform {

namespace psd {
class Source;
}

// The colour modes of PsdHeader::colourMode.
inline constexpr uint8_t kPsdGrey = 0;
inline constexpr uint8_t kPsdRGB = 1;
inline constexpr uint8_t kPsdBitmap = 3;
inline constexpr uint8_t kPsdOtherMode = 255;

struct PsdHeader {
    int32_t bitsPerPixel = 0;  // over the colour planes
    int32_t width = 0;
    int32_t height = 0;
    int32_t dpi = 72;
    uint8_t colourMode = kPsdOtherMode;
    int32_t planes = 0;    // colour planes; also the number of the first channel after them
    int32_t channels = 0;  // of the merged image, in all
    int32_t layers = 0;
    int32_t activeLayer = -1;   // from the layer state resource, else -1
    int32_t captionNumber = 0;  // the highest layer id + 1, 0 without ids
    bool mergedAlpha = false;   // the channel after the planes is the merged transparency
};

// The channel ids of a layer.
inline constexpr int32_t kPsdChannelAlpha = -1;
inline constexpr int32_t kPsdChannelUserMask = -2;

struct PsdLayer {
    int32_t index = 0;  // from 0, bottom layer first
    int32_t id = 0;     // the layer id, or index + 1 without one; negative when unnamed
    int32_t channels = 0;
    int32_t left = 0, top = 0, right = 0, bottom = 0;
    uint8_t opacity = 255;
    char blendKey[4] = {'n', 'o', 'r', 'm'};
    uint8_t clipping = 0;
    uint8_t flags = 0;    // bit 0 transparency protected, bit 1 hidden, bits 3 and 4
    std::u16string name;  // the length-prefixed name, read as ANSI
    bool hasUnicodeName = false;
    std::u16string unicodeName;  // the Unicode name block
};

struct PsdChannel {
    int32_t layer = 0;          // layer channels: the layer's index
    int32_t number = 0;         // from 0
    int32_t id = 0;             // layer channels: 0 red or grey, 1 green, 2 blue, -1 alpha, -2 mask
    std::vector<uint8_t> data;  // rows from the top, one byte a pixel ((w + 7) / 8 at 1 bit)
    int32_t x = 0, y = 0, width = 0, height = 0;
};

class PsdLayeredReader {
  public:
    PsdLayeredReader();
    ~PsdLayeredReader();
    PsdLayeredReader(const PsdLayeredReader&) = delete;
    PsdLayeredReader& operator=(const PsdLayeredReader&) = delete;

    // GDLLERR_FILE_OPEN when the file cannot be opened, else the result of reading the
    // structure.  The memory form keeps its own copy.
    GDllErr open(const std::string& path);
    GDllErr openMemory(const void* data, size_t size);
    void close();
    // True after a successful open.
    bool check() const;
    GDllErr header(PsdHeader& out) const;
    // The size of the resource (0 when missing) with buf null, else the bytes copied (at most
    // bufSize).
    size_t imageResource(uint16_t id, uint8_t* buf, size_t bufSize);
    GDllErr layer(int32_t number, PsdLayer& out) const;
    // ch.layer and ch.number in; id, data and box out.
    GDllErr layerChannel(PsdChannel& ch);
    // ch.number in (0 .. channels - 1); data and box out.
    GDllErr imageChannel(PsdChannel& ch);

    struct ChannelPlace {
        int32_t id = 0;
        uint64_t offset = 0;  // of the compression word
        uint64_t length = 0;  // with the compression word
    };
    struct LayerPlace {
        PsdLayer rec;
        int32_t maskLeft = 0, maskTop = 0, maskRight = 0, maskBottom = 0;
        std::vector<ChannelPlace> channels;
    };
    struct Resource {
        uint16_t id = 0;
        uint64_t offset = 0;
        uint32_t size = 0;
    };

  private:
    GDllErr readLayerChannel(PsdChannel& ch);
    GDllErr readImageChannel(PsdChannel& ch);
    GDllErr parse();
    GDllErr parseResources(uint32_t length);
    GDllErr parseLayers(uint32_t length);
    GDllErr parseLayerRecord(int32_t index, uint64_t end, LayerPlace& lp);
    GDllErr parseExtra(uint64_t end, LayerPlace& lp);
    GDllErr readRawRows(uint64_t at, uint64_t avail, int64_t w, int64_t h,
                        std::vector<uint8_t>& out);
    GDllErr readPackedRows(const uint8_t* counts, uint64_t at, uint64_t avail, int64_t w, int64_t h,
                           std::vector<uint8_t>& out);
    GDllErr readZipRows(uint64_t at, uint64_t avail, int64_t w, int64_t h, bool predicted,
                        std::vector<uint8_t>& out);
    GDllErr readChannelData(uint64_t offset, uint64_t length, int64_t w, int64_t h,
                            std::vector<uint8_t>& out);

    std::vector<uint8_t> m_copy;
    std::unique_ptr<psd::Source> m_src;
    bool m_ok = false;
    PsdHeader m_header;
    int m_depth = 0;
    std::vector<Resource> m_resources;
    std::vector<LayerPlace> m_layers;
    uint64_t m_imageData = 0;  // of the merged image's compression word
};

}  // namespace platform
