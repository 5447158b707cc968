/*
 * Reads layered PSD files: one parse of the headers on opening, then pixel data on demand. open
 * and openMemory both end in parse, which walks the sections in file order and keeps the layer
 * records and the places of the resources and channels; layerChannel, imageChannel and
 * imageResource later seek to those places and unpack what is asked for. All of them move the one
 * position of m_src, so calls on one reader must not overlap. m_ok turns true only after a full
 * parse; until then the queries answer GDLLERR_HANDLE, false or 0.
 */
#include "platform/psdlayers.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

#include "base/bytebuffer.h"
#include "platform/imagedecode.h"
#include "platform/psdsource.h"
#include "platform/psdziprows.h"
#include "platform/textconv.h"

namespace platform {

using namespace psd;

namespace {

// The smallest layer record: rectangle, channel count, blend signature and key, opacity,
// clipping, flags, filler and the extra data length.
constexpr uint64_t kMinLayerRecord = 16 + 2 + 4 + 4 + 4 + 4;
// A u16 channel id and a u32 data length.
constexpr uint64_t kChannelEntry = 6;
constexpr int32_t kMaxLayerChannels = 56;

// The file's 32 bits taken as two's complement: 0xFFFFFFF6 becomes -10, so a layer may start left
// of or above the document.
GDllErr readI32(Source& s, int32_t& v) {
    uint32_t u = 0;
    PSD_TRY(readU32(s, u));
    v = int32_t(u);
    return GDLLERR_NOTHING;
}

// top, left, bottom, right as the file stores them.
GDllErr readRect(Source& s, int32_t& left, int32_t& top, int32_t& right, int32_t& bottom) {
    PSD_TRY(readI32(s, top));
    PSD_TRY(readI32(s, left));
    PSD_TRY(readI32(s, bottom));
    return readI32(s, right);
}

// The sides are 0..10000 and the box's union with the document stays within 10000 a side.
bool boxFits(int64_t left, int64_t top, int64_t right, int64_t bottom, int64_t w, int64_t h) {
    // The sides are taken in 64 bits, so corners at the far ends of int32_t cannot overflow, and
    // callers may later subtract them as int32_t.
    if (right < left || bottom < top) return false;
    if (right - left > kMaxDecodeSide || bottom - top > kMaxDecodeSide) return false;
    // The document itself spans 0..w. With w = 800 a layer from -100 to 700 gives 800 - (-100) =
    // 900 and fits; one from 9900 to 10100 is only 200 wide but gives 10100 and is refused.
    const int64_t uw = std::max<int64_t>(right, w) - std::min<int64_t>(left, 0);
    const int64_t uh = std::max<int64_t>(bottom, h) - std::min<int64_t>(top, 0);
    return uw <= kMaxDecodeSide && uh <= kMaxDecodeSide;
}

}  // namespace

PsdLayeredReader::PsdLayeredReader() = default;
PsdLayeredReader::~PsdLayeredReader() = default;

// The source goes first, because openMemory gives it a pointer into m_copy. m_depth and
// m_imageData keep their old values; the m_ok tests keep these from being used before the next
// parse sets them.
void PsdLayeredReader::close() {
    m_src.reset();
    m_copy.clear();
    m_ok = false;
    m_header = PsdHeader{};
    m_resources.clear();
    m_layers.clear();
}

// The source is moved into m_src only once it has opened, so a failed open leaves the reader
// closed.
GDllErr PsdLayeredReader::open(const std::string& path) {
    close();
    auto f = std::make_unique<FileSource>();
    PSD_TRY(f->open(path));
    m_src = std::move(f);
    return parse();
}

// The bytes are copied into m_copy, so the caller's buffer need not outlive the call although
// channels are read later. A null pointer is accepted only with size 0.
GDllErr PsdLayeredReader::openMemory(const void* data, size_t size) {
    close();
    if (data == nullptr && size > 0) return GDLLERR_PARAM;
    try {
        m_copy.assign(static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + size);
    } catch (const std::bad_alloc&) {
        return GDLLERR_NO_MEMORY;
    }
    m_src = std::make_unique<MemorySource>(m_copy.data(), m_copy.size());
    return parse();
}

bool PsdLayeredReader::check() const {
    return m_ok;
}

GDllErr PsdLayeredReader::header(PsdHeader& out) const {
    if (!m_ok) return GDLLERR_HANDLE;
    out = m_header;
    return GDLLERR_NOTHING;
}

// Each step runs only if the one before it succeeded, and the error is carried in e rather than
// returned at once, so that every failure passes through close() and leaves no half-filled header
// or layer list.
GDllErr PsdLayeredReader::parse() {
    GDllErr e;
    try {
        PsdInfo f;
        e = readFileHeader(*m_src, f);
        if (e == GDLLERR_NOTHING) {
            m_depth = f.depth;
            m_header.width = int32_t(f.width);
            m_header.height = int32_t(f.height);
            m_header.planes = f.planes;
            m_header.channels = f.channels;
            // A bitmap has 1 bit a pixel whatever the planes; otherwise 8 bits in 3 planes give
            // 24. Channels beyond the planes are not counted.
            m_header.bitsPerPixel = f.mode == kModeBitmap ? 1 : f.depth * f.planes;
            m_header.colourMode = f.mode == kModeGrey     ? kPsdGrey
                                  : f.mode == kModeRGB    ? kPsdRGB
                                  : f.mode == kModeBitmap ? kPsdBitmap
                                                          : kPsdOtherMode;
            uint32_t length = 0;
            e = readU32(*m_src, length);  // colour mode data
            if (e == GDLLERR_NOTHING) e = m_src->skip(length);
            if (e == GDLLERR_NOTHING) e = readU32(*m_src, length);
            if (e == GDLLERR_NOTHING) e = parseResources(length);
            if (e == GDLLERR_NOTHING) e = readU32(*m_src, length);
            if (e == GDLLERR_NOTHING) e = parseLayers(length);
            if (e == GDLLERR_NOTHING) {
                // The place of the compression word, to which readImageChannel returns. Reading
                // the word here only proves that it is there; its value is tested when a channel
                // is asked for.
                m_imageData = m_src->pos();
                uint16_t compression = 0;
                e = readU16(*m_src, compression);
            }
        }
    } catch (const std::bad_alloc&) {
        e = GDLLERR_NO_MEMORY;
    }
    if (e != GDLLERR_NOTHING) {
        close();
        return e;
    }
    m_ok = true;
    return GDLLERR_NOTHING;
}

// Records where each "8BIM" resource's data lie, for imageResource, and takes the resolution and
// the active layer into the header on the way. Resources with another signature are stepped over.
GDllErr PsdLayeredReader::parseResources(uint32_t length) {
    if (length > m_src->remaining()) return GDLLERR_NO_DATA;
    const uint64_t end = m_src->pos() + length;
    // The least a resource takes: signature 4, id 2, empty name 2 and size 4. Fewer bytes than
    // that at the end are passed over by the last seek.
    while (end - m_src->pos() >= 12) {
        uint8_t head[7];
        PSD_TRY(m_src->read(head, 7));  // signature, id, name length
        // The length byte and the name together, padded to even. A name of 4 gives (4 + 2) & ~1 =
        // 6: the length byte, already read, then 4 characters and 1 filler, hence the skip of
        // nameBytes - 1 = 5.
        const uint64_t nameBytes = (uint64_t(head[6]) + 2) & ~uint64_t(1);
        if (end - m_src->pos() < nameBytes - 1 + 4) return GDLLERR_FAILED;
        PSD_TRY(m_src->skip(nameBytes - 1));
        uint32_t size = 0;
        PSD_TRY(readU32(*m_src, size));
        const uint64_t padded = (uint64_t(size) + 1) & ~uint64_t(1);
        if (padded > end - m_src->pos()) return GDLLERR_FAILED;
        const Resource r{loadBE16(head + 4), m_src->pos(), size};
        if (std::memcmp(head, "8BIM", 4) == 0) {
            m_resources.push_back(r);
            if ((r.id == 1005 && size >= 4) || (r.id == 1024 && size >= 2)) {
                uint8_t b[4] = {};
                PSD_TRY(m_src->read(b, r.id == 1005 ? 4 : 2));
                // Back to the start of the data, because the skip below counts the whole padded
                // size from there; without this the next resource would be read 4 or 2 bytes too
                // late.
                PSD_TRY(m_src->seek(r.offset));
                if (r.id == 1005) {
                    // The whole part only: 0x00480000 gives 72.
                    m_header.dpi = int32_t(loadBE32(b) >> 16);  // 16.16 fixed point
                } else {
                    m_header.activeLayer = loadBE16(b);
                }
            }
        }
        PSD_TRY(m_src->skip(padded));
    }
    return m_src->seek(end);
}

// Reads the records first and then gives each channel its offset, since the file holds all records
// before the first channel's data. The pixels themselves are skipped.
GDllErr PsdLayeredReader::parseLayers(uint32_t length) {
    if (length > m_src->remaining()) return GDLLERR_NO_DATA;
    const uint64_t end = m_src->pos() + length;
    if (length >= 4) {
        uint32_t infoLength = 0;
        PSD_TRY(readU32(*m_src, infoLength));
        if (infoLength > end - m_src->pos()) return GDLLERR_NO_DATA;
        const uint64_t infoEnd = m_src->pos() + infoLength;
        if (infoLength >= 2) {
            uint16_t raw = 0;
            PSD_TRY(readU16(*m_src, raw));
            // The count is signed, and its sign is a flag: 0xFFFD is -3, three layers with the
            // merged image's alpha present. The flag counts only if the header has more channels
            // than colour planes.
            const int32_t count = int16_t(raw);
            m_header.mergedAlpha = count < 0 && m_header.channels > m_header.planes;
            const uint64_t layers = uint64_t(count < 0 ? -count : count);
            // Tested before the resize, so a false count cannot claim more memory than the
            // section's size warrants: 3 layers need at least 3 x 34 = 102 bytes.
            if (layers * kMinLayerRecord > infoEnd - m_src->pos()) return GDLLERR_NO_DATA;
            m_layers.resize(size_t(layers));
            for (size_t i = 0; i < m_layers.size(); ++i) {
                PSD_TRY(parseLayerRecord(int32_t(i), infoEnd, m_layers[i]));
            }
            // The channels' data follow the records in the same order.
            for (auto& lp : m_layers) {
                for (auto& c : lp.channels) {
                    if (c.length > infoEnd - m_src->pos()) return GDLLERR_NO_DATA;
                    c.offset = m_src->pos();
                    PSD_TRY(m_src->skip(c.length));
                }
            }
            m_header.layers = int32_t(layers);
            // Ids come from the file: the next caption number stays within an int32_t.
            int64_t maxId = 0;
            // Absolute values, since layers without a name carry negative ids: ids 1, -7 and 3
            // give 7 and the caption number 8.
            for (const auto& lp : m_layers) maxId = std::max(maxId, std::abs(int64_t(lp.rec.id)));
            m_header.captionNumber =
                layers > 0 ? int32_t(std::min<int64_t>(maxId + 1, INT32_MAX)) : 0;
        }
        // Whatever follows the channel data in the layer info is passed over, and the next seek
        // does the same for the rest of the section, so parse finds the image data at the right
        // place.
        PSD_TRY(m_src->seek(infoEnd));
    }
    return m_src->seek(end);
}

GDllErr PsdLayeredReader::parseLayerRecord(int32_t index, uint64_t end, LayerPlace& lp) {
    PsdLayer& r = lp.rec;
    r.index = index;
    // The id used when the record has no "lyid" block: its place in the file, counted from 1.
    // parseExtra may replace it.
    r.id = index + 1;
    if (end - m_src->pos() < kMinLayerRecord) return GDLLERR_NO_DATA;
    PSD_TRY(readRect(*m_src, r.left, r.top, r.right, r.bottom));
    if (!boxFits(r.left, r.top, r.right, r.bottom, m_header.width, m_header.height))
        return GDLLERR_RANGE;
    uint16_t channels = 0;
    PSD_TRY(readU16(*m_src, channels));
    if (channels > kMaxLayerChannels) return GDLLERR_RANGE;
    // Besides the channel table the record still needs 16 bytes: the 12 read into b and the u32
    // length of the extra data.
    if (uint64_t(channels) * kChannelEntry + 16 > end - m_src->pos()) return GDLLERR_NO_DATA;
    r.channels = channels;
    lp.channels.resize(channels);
    for (auto& c : lp.channels) {
        uint16_t id = 0;
        uint32_t len = 0;
        PSD_TRY(readU16(*m_src, id));
        PSD_TRY(readU32(*m_src, len));
        // Signed, because special channels such as the user mask are told apart by negative ids.
        c.id = int16_t(id);
        c.length = len;
    }
    uint8_t b[12];
    PSD_TRY(m_src->read(b, sizeof b));
    if (std::memcmp(b, "8BIM", 4) != 0) return GDLLERR_FAILED;
    std::memcpy(r.blendKey, b + 4, 4);
    r.opacity = b[8];
    r.clipping = b[9];
    r.flags = b[10];
    uint32_t extra = 0;
    PSD_TRY(readU32(*m_src, extra));
    if (extra > end - m_src->pos()) return GDLLERR_NO_DATA;
    const uint64_t extraEnd = m_src->pos() + extra;
    PSD_TRY(parseExtra(extraEnd, lp));
    // A negative id marks a layer with neither name: 5 becomes -5. This must come after
    // parseExtra, which sets the names and the final id.
    if (r.name.empty() && (!r.hasUnicodeName || r.unicodeName.empty())) r.id = -r.id;
    return m_src->seek(extraEnd);
}

// The extra data: the layer mask, the blending ranges, the name and the tagged blocks.
GDllErr PsdLayeredReader::parseExtra(uint64_t end, LayerPlace& lp) {
    PsdLayer& r = lp.rec;
    // Unsigned, so the position must never pass end. That is why each length is compared with
    // left() before it is read or skipped.
    auto left = [&] { return end - m_src->pos(); };
    uint32_t len = 0;
    if (left() < 4) return GDLLERR_NO_DATA;
    PSD_TRY(readU32(*m_src, len));
    if (len > left()) return GDLLERR_NO_DATA;
    const uint64_t maskEnd = m_src->pos() + len;
    // A shorter mask block has no rectangle, and the mask's box then stays as it was. Anything
    // after the rectangle is skipped by the seek to maskEnd.
    if (len >= 16) {
        PSD_TRY(readRect(*m_src, lp.maskLeft, lp.maskTop, lp.maskRight, lp.maskBottom));
        if (!boxFits(lp.maskLeft, lp.maskTop, lp.maskRight, lp.maskBottom, m_header.width,
                     m_header.height)) {
            return GDLLERR_RANGE;
        }
    }
    PSD_TRY(m_src->seek(maskEnd));
    if (left() < 4) return GDLLERR_NO_DATA;
    PSD_TRY(readU32(*m_src, len));  // blending ranges
    if (len > left()) return GDLLERR_NO_DATA;
    PSD_TRY(m_src->skip(len));
    if (left() < 1) return GDLLERR_NO_DATA;
    uint8_t n = 0;
    PSD_TRY(m_src->read(&n, 1));
    // The length byte and the name take a multiple of 4; the byte already read is then taken off.
    // A name of 5 gives 8 - 1 = 7, that is 5 characters and 2 fillers.
    const uint64_t nameBytes = ((uint64_t(n) + 1 + 3) & ~uint64_t(3)) - 1;  // padded to 4
    if (nameBytes > left()) return GDLLERR_NO_DATA;
    uint8_t name[256];
    PSD_TRY(m_src->read(name, n));
    PSD_TRY(m_src->skip(nameBytes - n));
    // The name ends at its first zero byte, if there is one within n, and is converted from the
    // ANSI code page by way of UTF-8.
    r.name = utf8ToUtf16(ansiToUtf8(std::string(reinterpret_cast<const char*>(name),
                                                strnlen(reinterpret_cast<const char*>(name), n))));
    // Tagged blocks: signature, key and data length, 4 bytes each. The signature is not tested,
    // and blocks with other keys are stepped over.
    while (left() >= 12) {
        uint8_t head[12];
        PSD_TRY(m_src->read(head, sizeof head));
        const uint64_t size = loadBE32(head + 8);
        if (size > left()) return GDLLERR_NO_DATA;
        const uint64_t blockEnd = m_src->pos() + size;
        if (std::memcmp(head + 4, "luni", 4) == 0 && size >= 4) {
            uint32_t count = 0;
            PSD_TRY(readU32(*m_src, count));
            // The count is in UTF-16 units of 2 bytes, and the text must lie within its own block,
            // not just within the record.
            if (uint64_t(count) * 2 > blockEnd - m_src->pos()) return GDLLERR_NO_DATA;
            r.hasUnicodeName = true;
            r.unicodeName.clear();
            for (uint32_t i = 0; i < count; ++i) {
                uint16_t u = 0;
                PSD_TRY(readU16(*m_src, u));
                if (u == 0) break;
                r.unicodeName.push_back(char16_t(u));
            }
        } else if (std::memcmp(head + 4, "lyid", 4) == 0 && size >= 4) {
            uint32_t id = 0;
            PSD_TRY(readU32(*m_src, id));
            // Capped so that the id stays positive in an int32_t and parseLayerRecord can negate
            // it.
            r.id = int32_t(std::min<uint32_t>(id, INT32_MAX));
        }
        // The next block starts at an even file offset: a block ending at 1003 is followed at
        // 1004. The cap at end keeps the filler from leading out of the record.
        PSD_TRY(m_src->seek(std::min(end, (blockEnd + 1) & ~uint64_t(1))));
    }
    return GDLLERR_NOTHING;
}

// Hands out a copy of the record; number counts from 0 in file order and is not the layer's id.
GDllErr PsdLayeredReader::layer(int32_t number, PsdLayer& out) const {
    if (!m_ok) return GDLLERR_HANDLE;
    if (number < 0 || size_t(number) >= m_layers.size()) return GDLLERR_RANGE;
    out = m_layers[size_t(number)].rec;
    return GDLLERR_NOTHING;
}

// w x h bytes (w is the row's bytes) read raw from at, avail bytes being there.
GDllErr PsdLayeredReader::readRawRows(uint64_t at, uint64_t avail, int64_t w, int64_t h,
                                      std::vector<uint8_t>& out) {
    // The size is tested against avail before out grows, so the box alone cannot cause a large
    // allocation.
    const uint64_t bytes = uint64_t(w) * uint64_t(h);
    if (bytes > avail) return GDLLERR_NO_DATA;
    PSD_TRY(m_src->seek(at));
    out.resize(size_t(bytes));
    return m_src->read(out.data(), out.size());
}

// h PackBits rows of w bytes: their byte counts (big-endian u16) in counts, the rows from at,
// avail bytes being there.
GDllErr PsdLayeredReader::readPackedRows(const uint8_t* counts, uint64_t at, uint64_t avail,
                                         int64_t w, int64_t h, std::vector<uint8_t>& out) {
    uint64_t total = 0;
    // The sum shows whether the rows fit in avail before any is read. The next test refuses a sum
    // below what minPackedBytes asks for h rows of w bytes, again before out is allocated.
    for (int64_t y = 0; y < h; ++y) total += loadBE16(counts + size_t(y) * 2);
    if (total > avail) return GDLLERR_NO_DATA;
    if (total < minPackedBytes(uint64_t(h), uint64_t(w))) return GDLLERR_EXTRACT;
    PSD_TRY(m_src->seek(at));
    out.resize(size_t(uint64_t(w) * uint64_t(h)));
    // The largest count a u16 can state, so one buffer serves every row without a further test.
    std::vector<uint8_t> packed(65535);
    for (int64_t y = 0; y < h; ++y) {
        const size_t n = loadBE16(counts + size_t(y) * 2);
        PSD_TRY(m_src->read(packed.data(), n));
        if (!unpackBitsRow(packed.data(), n, out.data() + size_t(y) * size_t(w), size_t(w))) {
            out.clear();
            return GDLLERR_EXTRACT;
        }
    }
    return GDLLERR_NOTHING;
}

// h rows of w bytes in one zlib stream of avail bytes from at, which must end with them; with
// predicted each row holds the differences from the byte before.
GDllErr PsdLayeredReader::readZipRows(uint64_t at, uint64_t avail, int64_t w, int64_t h,
                                      bool predicted, std::vector<uint8_t>& out) {
    const uint64_t bytes = uint64_t(w) * uint64_t(h);
    // Refuses an output size that avail packed bytes cannot hold, before memory is taken for it.
    if (!ZipRows::canHold(avail, bytes)) return GDLLERR_NO_DATA;
    PSD_TRY(m_src->seek(at));
    ZipRows zip(*m_src, avail, predicted, m_depth);
    PSD_TRY(zip.open());
    out.resize(size_t(bytes));
    for (int64_t y = 0; y < h; ++y) {
        PSD_TRY(zip.readRow(out.data() + size_t(y) * size_t(w), size_t(w)));
    }
    return zip.finish();
}

// One layer channel's data: the compression word, then w x h bytes raw, the byte counts of
// the h rows and the PackBits rows, or one zlib stream of the rows (with or without
// prediction).
GDllErr PsdLayeredReader::readChannelData(uint64_t offset, uint64_t length, int64_t w, int64_t h,
                                          std::vector<uint8_t>& out) {
    out.clear();
    // An empty box succeeds with no data, and not even the compression word is needed; layers
    // without pixels are ordinary.
    if (w == 0 || h == 0) return GDLLERR_NOTHING;
    if (length < 2) return GDLLERR_NO_DATA;
    PSD_TRY(m_src->seek(offset));
    uint16_t compression = 0;
    PSD_TRY(readU16(*m_src, compression));
    // From here length counts what follows the compression word. With 100 bytes and 10 PackBits
    // rows, 98 remain, the counts take 20 and readPackedRows gets 78.
    length -= 2;
    if (compression == 0) return readRawRows(offset + 2, length, w, h, out);
    if (compression == 2 || compression == 3)
        return readZipRows(offset + 2, length, w, h, compression == 3, out);
    if (compression != 1) return GDLLERR_COMPRESS;
    if (uint64_t(h) * 2 > length) return GDLLERR_NO_DATA;
    std::vector<uint8_t> counts(size_t(h) * 2);
    PSD_TRY(m_src->read(counts.data(), counts.size()));
    return readPackedRows(counts.data(), m_src->pos(), length - counts.size(), w, h, out);
}

// Clears the data on every error, so the reading methods may return from any point, even with rows
// half unpacked. The other fields of ch may already be set by then.
GDllErr PsdLayeredReader::layerChannel(PsdChannel& ch) {
    const GDllErr e = readLayerChannel(ch);
    if (e != GDLLERR_NOTHING) ch.data.clear();
    return e;
}

GDllErr PsdLayeredReader::imageChannel(PsdChannel& ch) {
    const GDllErr e = readImageChannel(ch);
    if (e != GDLLERR_NOTHING) ch.data.clear();
    return e;
}

GDllErr PsdLayeredReader::readLayerChannel(PsdChannel& ch) {
    ch.data.clear();
    if (!m_ok) return GDLLERR_HANDLE;
    if (ch.layer < 0 || size_t(ch.layer) >= m_layers.size()) return GDLLERR_RANGE;
    const LayerPlace& lp = m_layers[size_t(ch.layer)];
    if (ch.number < 0 || size_t(ch.number) >= lp.channels.size()) return GDLLERR_RANGE;
    // Files of other depths still open and answer for their layers and resources; only their
    // channel data are refused.
    if (m_depth != 8) return GDLLERR_NO_SUPPORT;
    const ChannelPlace& c = lp.channels[size_t(ch.number)];
    ch.id = c.id;
    // The user mask has a rectangle of its own, which may differ from the layer's; the other
    // channels share the layer's box.
    const bool mask = c.id == kPsdChannelUserMask;
    ch.x = mask ? lp.maskLeft : lp.rec.left;
    ch.y = mask ? lp.maskTop : lp.rec.top;
    ch.width = mask ? lp.maskRight - lp.maskLeft : lp.rec.right - lp.rec.left;
    ch.height = mask ? lp.maskBottom - lp.maskTop : lp.rec.bottom - lp.rec.top;
    try {
        return readChannelData(c.offset, c.length, ch.width, ch.height, ch.data);
    } catch (const std::bad_alloc&) {
        return GDLLERR_NO_MEMORY;
    }
}

// Reads one channel of the merged image, which has a single compression word for all channels and
// stores them one whole plane after another.
GDllErr PsdLayeredReader::readImageChannel(PsdChannel& ch) {
    ch.data.clear();
    if (!m_ok) return GDLLERR_HANDLE;
    if (ch.number < 0 || ch.number >= m_header.channels) return GDLLERR_RANGE;
    if (m_depth != 8 && m_depth != 1) return GDLLERR_NO_SUPPORT;
    const uint64_t h = uint64_t(m_header.height);
    // Rows of 1-bit pixels are padded to whole bytes: 10 pixels take (10 + 7) / 8 = 2. The data
    // stay packed, while ch.width still counts pixels.
    const uint64_t rb =
        m_depth == 1 ? (uint64_t(m_header.width) + 7) / 8 : uint64_t(m_header.width);
    ch.x = 0;
    ch.y = 0;
    ch.width = m_header.width;
    ch.height = m_header.height;
    try {
        PSD_TRY(m_src->seek(m_imageData));
        uint16_t compression = 0;
        PSD_TRY(readU16(*m_src, compression));
        const uint64_t start = m_src->pos();
        const uint64_t plane = h * rb;
        if (compression == 0) {
            // For a plane of 8 bytes channel 2 starts 16 bytes after the compression word. The
            // test below keeps size() - at from wrapping round when the file ends before that.
            const uint64_t at = start + uint64_t(ch.number) * plane;
            if (at > m_src->size()) return GDLLERR_NO_DATA;
            return readRawRows(at, m_src->size() - at, int64_t(rb), int64_t(h), ch.data);
        }
        if (compression != 1) return GDLLERR_COMPRESS;
        // The byte counts of every row of every channel come first.
        const uint64_t rows = uint64_t(m_header.channels) * h;
        if (rows * 2 > m_src->remaining()) return GDLLERR_NO_DATA;
        std::vector<uint8_t> counts(size_t(rows) * 2);
        PSD_TRY(m_src->read(counts.data(), counts.size()));
        // Packed rows differ in length, so the channel's start is found by adding up the counts of
        // all rows before it: for channel 2 of an image 100 rows high, counts 0 to 199.
        const uint64_t first = uint64_t(ch.number) * h;
        uint64_t before = 0;
        for (uint64_t i = 0; i < first; ++i) before += loadBE16(&counts[size_t(i) * 2]);
        if (before > m_src->remaining()) return GDLLERR_NO_DATA;
        const uint64_t at = m_src->pos() + before;
        return readPackedRows(&counts[size_t(first) * 2], at, m_src->size() - at, int64_t(rb),
                              int64_t(h), ch.data);
    } catch (const std::bad_alloc&) {
        return GDLLERR_NO_MEMORY;
    }
}

// With a null buf answers the full size, so a caller can ask first and allocate; otherwise copies
// at most bufSize bytes and answers how many. If an id occurs twice the first one counts. 0 may
// mean a missing resource, an empty one or a failed read.
size_t PsdLayeredReader::imageResource(uint16_t id, uint8_t* buf, size_t bufSize) {
    if (!m_ok) return 0;
    for (const auto& r : m_resources) {
        if (r.id != id) continue;
        if (buf == nullptr) return r.size;
        const size_t n = std::min<size_t>(r.size, bufSize);
        if (m_src->seek(r.offset) != GDLLERR_NOTHING || m_src->read(buf, n) != GDLLERR_NOTHING)
            return 0;
        return n;
    }
    return 0;
}

}  // namespace platform
