// The reader of tone set files.  Whatever the input, the header is refused or read, the
// chunks after it are read or passed over, and every pattern that was read is written as a
// pattern chunk with its image that reads back the same.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "base/bytebuffer.h"
#include "fuzz/fuzzcheck.h"
#include "paint/tonesetfile.h"

namespace {

// Reads the header and patterns through one ByteReader, then writes each pattern to a buffer of
// its own and reads it back for comparison. A single CToneMaker is passed to both the first read
// and the second. What all patterns have in common is compared first, and screen tones, found by
// dynamic_cast, have their attributes compared as well. The float attributes go through sameBits.
bool sameBits(float a, float b) {
    return std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(b);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzing::quietWarnings();
    ByteReader r(data, size);
    const int32_t wanted = fuzzing::wantedItems(r, data, size, [](ByteReader& at, int32_t& n) {
        SToneSetHeader head;
        const int32_t code = readToneSetHeader(at, head);
        n = head.count;
        return code;
    });
    // Declared before pats and so destroyed after it, since the screen tones in pats keep a
    // pointer to this maker.
    CToneMaker maker;
    std::vector<std::unique_ptr<CPat8>> pats;
    readTonePatterns(r, wanted, &maker, pats);
    fuzzing::check(pats.size() <= size_t(wanted), "no more patterns than asked for");
    for (const auto& p : pats) {
        const TChannel* ch = p->channel();
        fuzzing::check(ch != nullptr && ch->isEnable(), "a pattern has an image");
        fuzzing::checkImageSides(*ch);
        // Null for a pattern that is not a screen tone; the check below and the attribute
        // comparison at the end of the loop both depend on that.
        const auto* tone = dynamic_cast<const CPat8Tone*>(p.get());
        fuzzing::check(tone == nullptr || tone->maker() == &maker, "screen tones share the maker");

        ByteWriter w;
        fuzzing::check(writeTonePattern(w, *p) == cGsOK, "a pattern read is written");
        ByteReader back(w.data().data(), w.size());
        std::unique_ptr<CPat8> again;
        uint64_t imageLength = 0;
        fuzzing::check(readTonePattern(back, &maker, again, imageLength) == cGsOK,
                       "the pattern reads back");
        // The chunk must be used up exactly, image included, or the written length and the read
        // length differ.
        fuzzing::check(back.remaining() == 0, "the whole pattern is read");
        fuzzing::check(again->objType == p->objType && again->zoom == p->zoom &&
                           again->ofs.X == p->ofs.X && again->ofs.Y == p->ofs.Y &&
                           again->Fnega == p->Fnega,
                       "the same record comes back");
        fuzzing::checkNameBack(p->Fname, again->Fname);
        fuzzing::check(fuzzing::sameChannel(again->channel(), p->channel()),
                       "the same image comes back");
        if (tone != nullptr) {
            // The cast is repeated on the copy because equal objType values alone do not prove
            // that the object is a CPat8Tone.
            const auto* t = dynamic_cast<const CPat8Tone*>(again.get());
            fuzzing::check(t != nullptr, "a screen tone comes back as one");
            const SToneAttr& a = tone->toneAttr;
            const SToneAttr& b = t->toneAttr;
            // The floats are compared by their bits because any pattern can come from the input: a
            // NaN never equals itself under ==, so an exact copy would fail, while 0.0 and -0.0
            // would pass as equal although their stored bytes differ.
            fuzzing::check(a.pattern == b.pattern && sameBits(a.dpi, b.dpi) &&
                               sameBits(a.line, b.line) && sameBits(a.percent, b.percent) &&
                               sameBits(a.degree, b.degree) && a.band == b.band &&
                               a.genName == b.genName,
                           "the same tone attributes come back");
        }
    }
    return 0;
}
