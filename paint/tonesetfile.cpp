/*
 * Turns the bytes of a tone set into patterns and back. Loading goes from loadToneSet through the
 * shared set-file helpers, which call back here for the header, the patterns and the changes to
 * the manager. Saving goes the other way, down to writeTonePattern. Results are codes with 0 for
 * success, and a reader hands out its header or pattern only after the checks on it have passed.
 */
#include "paint/tonesetfile.h"

#include <algorithm>
#include <new>

#include "foundation/thumbchunk.h"
#include "paint/tonemngr.h"
#include "paint/tonerecord.h"
#include "platform/filesystem.h"

namespace {

constexpr char cSetTag[4] = {'P', 'T', 'S', 'T'};
constexpr char cItemTag[4] = {'P', 'P', 'A', 'T'};
int32_t readTonePatternOrThrow(ByteReader& r, CToneMaker* maker, std::unique_ptr<CPat8>& pat,
                               uint64_t& imageLength) {
    // The lead is a four-byte tag and a little-endian body size at offset 4. The tag is not
    // compared here.
    const std::span<const uint8_t> lead = r.view(8);
    if (lead.empty()) return cGsShortRead;
    const uint32_t bodySize = loadLE32(lead.data() + 4);
    SToneRecord rec;
    std::string nameBytes;
    if (const int32_t code = readToneRecord(r, bodySize, rec, nameBytes); code != 0) return code;

    SThumbnailHead head;
    TChannel image;
    uint32_t length = 0;
    const int32_t code = readThumbnailChannel(r, head, image, length);
    // Passed on before the code is tested, so the caller learns the measured length even when the
    // image fails.
    imageLength = length;
    if (code != cThumbOK) return code;

    std::unique_ptr<CPat8> made;
    if (const int32_t c = patternFromToneRecord(rec, image, maker, made); c != 0) return c;
    made->setName(decodeSetName(nameBytes, rec.version >= 2));
    // Handed over last: on an earlier return the caller's pat is unchanged.
    pat = std::move(made);
    return cGsOK;
}

}  // namespace

int32_t readToneSetHeader(ByteReader& r, SToneSetHeader& head) {
    std::span<const uint8_t> b;
    if (const int32_t code = readSetFileHeader(r, cSetTag, b); code != cGsOK) return code;
    // Filled locally, so a refused header leaves head as it was.
    SToneSetHeader h;
    h.kind = loadLE16(b.data());
    if (h.kind != 0) return cGsKind;
    h.version = loadLE16(b.data() + 2);
    if (h.version > SToneSetHeader::cMaxVersion) return cGsTooNew;
    h.count = loadLE16(b.data() + 4);
    if (h.count == 0) return cGsNothing;
    // Stored signed: the bytes FF FF give -1, not 65535.
    h.current = int16_t(loadLE16(b.data() + 6));
    head = h;
    return cGsOK;
}

int32_t readTonePattern(ByteReader& r, CToneMaker* maker, std::unique_ptr<CPat8>& pat,
                        uint64_t& imageLength) {
    // Cleared first because a short lead or a bad record returns before any image is measured.
    imageLength = 0;
    return readSetItemAt(
        r, [&](ByteReader& at) { return readTonePatternOrThrow(at, maker, pat, imageLength); });
}

int32_t readTonePatterns(ByteReader& r, int32_t wanted, CToneMaker* maker,
                         std::vector<std::unique_ptr<CPat8>>& out) {
    return readSetItemsInto(r, wanted, cItemTag, out,
                            [maker](ByteReader& at, std::unique_ptr<CPat8>& pat, uint64_t& extra) {
                                return readTonePattern(at, maker, pat, extra);
                            });
}

int32_t loadToneSet(const std::string& path, CToneMngr& mngr, bool append) {
    return loadSetInto<SToneSetHeader, CPat8>(
        path, kToneSetKind, append, readToneSetHeader,
        [&](ByteReader& r, int32_t wanted, std::vector<std::unique_ptr<CPat8>>& out) {
            return readTonePatterns(r, wanted, mngr.maker(), out);
        },
        [&](const SToneSetHeader&) { mngr.reset(); },
        [&](std::unique_ptr<CPat8> pat) { return mngr.appendPattern(std::move(pat)); },
        [&](const SToneSetHeader& head) {
            // An append keeps the current pattern and the path, and counts as a modification
            // because the list now differs from its file.
            if (!append) {
                mngr.setCurPat(head.current);
                mngr.SetLastPath(path);
            }
            mngr.SetModified(append);
        });
}

int32_t writeTonePattern(ByteWriter& w, const CPat8& pat) {
    const TChannel* image = pat.channel();
    if (image == nullptr || !image->isEnable()) return cGsKind;
    // The image is packed into its own writer first, so a failure leaves w without a half-written
    // chunk.
    ByteWriter thumb;
    if (writeThumbnailChannel(thumb, *image) != cThumbOK) return cGsKind;

    SToneRecord rec;
    if (const auto* tone = dynamic_cast<const CPat8Tone*>(&pat)) {
        toneToToneRecord(rec, *tone);
    } else {
        patternToToneRecord(rec, pat);
    }
    const std::string name = encodeSetName(pat.Fname);
    // The size given covers record and name only. A 10-byte name makes 72 + 10 = 82 bytes, so 2
    // zero bytes follow to reach 84.
    const uint32_t padding =
        writeSetItemLead(w, cItemTag, SToneRecord::cLength + uint32_t(name.size()));
    writeToneRecord(w, rec, name);
    w.zeros(padding);
    w.bytes(thumb.data().data(), thumb.size());
    return cGsOK;
}

int32_t writeToneSet(ByteWriter& w, const CToneMngr& mngr) {
    return writeSetItems(
        w, mngr.Count(), mngr.CurIndex(),
        [&mngr](ByteWriter& items, int32_t i) {
            // A pattern that cannot be written yields false, so it is left out of the count the
            // header gets.
            const auto* pat = dynamic_cast<const CPat8*>(mngr.getPattern(i));
            return pat != nullptr && writeTonePattern(items, *pat) == cGsOK;
        },
        [](ByteWriter& out, int32_t written, int32_t current) {
            out.bytes(cSetTag, 4);
            // The body is four 16-bit fields and 16 zero bytes, 24 in all, the size
            // readToneSetHeader requires.
            out.u32(cSetHeaderBodyBytes);
            out.u16(0);
            out.u16(SToneSetHeader::cMaxVersion);
            out.u16(uint16_t(written));
            out.i16(int16_t(current));
            out.zeros(16);
        });
}

int32_t saveToneSet(const std::string& path, const CToneMngr& mngr) {
    return saveSetFile(path, [&mngr](ByteWriter& w) { return writeToneSet(w, mngr); });
}
