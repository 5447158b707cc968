// Hostile event files made from the corpus: the saved runs cut short at and beside every chunk
// boundary, with the length fields of their chunk heads changed, and with bytes changed at
// random (from a fixed seed).  Each file is loaded and, when loading takes it, played: it is
// refused with its code, or plays to its end or to an error, within a bounded number of steps,
// and never faults.  Under the sanitizer build the same cases check every read and allocation.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "tests/events/corpus/corpus_fixture.h"

namespace {

using Bytes = std::vector<uint8_t>;

uint32_t getU32(const Bytes& b, size_t at) {
    uint32_t v = 0;
    std::memcpy(&v, b.data() + at, 4);
    return v;
}
void putU32(Bytes& b, size_t at, uint32_t v) {
    std::memcpy(b.data() + at, &v, 4);
}

// A chunk of a saved file: where it starts and how long it says it is (its head included).
struct SChunk {
    size_t at = 0;
    uint32_t tag = 0;
    uint64_t length = 0;
};

// The chunks of a file as their heads state them: a tag, a size, then size bytes.
std::vector<SChunk> chunksOf(const Bytes& b) {
    std::vector<SChunk> v;
    size_t at = 0;
    while (at + 8 <= b.size()) {
        const SChunk c{at, getU32(b, at), 8 + uint64_t(getU32(b, at + 4))};
        v.push_back(c);
        if (c.length > b.size() - at) break;
        at += size_t(c.length);
    }
    return v;
}

// The offsets of the 32-bit fields of a chunk head that state a length, a count or a place.
std::vector<size_t> lengthFields(const SChunk& c) {
    static const uint32_t kEvents = 0x50564550u;  // "PEVP" read little-endian
    static const uint32_t kPlain = 0x53564550u;   // "PEVS"
    static const uint32_t kBlock = 0x56454250u;   // "PBEV"
    std::vector<size_t> v{c.at + 4};
    if (c.tag == kEvents || c.tag == kPlain)
        for (const size_t f : {8, 12, 24, 28}) v.push_back(c.at + f);
    if (c.tag == kEvents)
        for (const size_t f : {40, 44}) v.push_back(c.at + f);
    if (c.tag == kBlock)
        for (const size_t f : {8, 12, 16}) v.push_back(c.at + f);
    return v;
}

class CorpusMutationTest : public CorpusTest {
  protected:
    // The file of bytes loaded and played into the played document (one for all the cases of
    // a test: each stream begins by making its paper anew); false when playing did not end
    // within the bound (a hang).
    bool loadAndPlay(const Bytes& bytes) {
        const std::string file = at("case.pe5");
        {
            std::ofstream out(file, std::ios::binary | std::ios::trunc);
            out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        }
        SCorpusDoc& d = played;
        d.owner.playing = false;
        CEventPlayer p(*d.doc);
        if (p.startPlaying(file) != ersOK) return true;
        beginHeadlessPlay(d.owner, *d.doc, p);
        // Every packet is at least its two-byte head: a step that plays nothing cannot repeat
        // more often than the stream has bytes.
        const uint32_t bound = d.doc->eventMngr()->getCurLength() + 64;
        bool ended = false;
        for (uint32_t i = 0; i < bound && !ended; ++i) {
            const eEvPlayStat r = p.playEventSingle();
            ended = r == epsEnd || r == epsError;
        }
        // The player goes with this case: the window stops playing with its pen state and
        // renderers, and the stroke managers made with them go too.
        endHeadlessPlay(d.owner, *d.doc);
        return ended;
    }
    SCorpusDoc played;

    static Bytes readFile(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    // The run saved in both chunk forms; the files' bytes.
    std::vector<Bytes> savedRun(const char* name) {
        std::vector<Bytes> v;
        for (const corpus::SRun& run : corpus::runs()) {
            if (std::string(run.name) != name) continue;
            SCorpusDoc d;
            record(run, d);
            for (const bool packed : {true, false}) {
                const std::string file = at(std::string("saved") + (packed ? "p" : "s") + ".pe5");
                EXPECT_TRUE(saveEventFile(file, *d.doc, packed, -1, -1, packed));
                v.push_back(readFile(file));
            }
        }
        return v;
    }
};

// Every file cut at each chunk boundary, one byte before and after it, and inside each head.
TEST_F(CorpusMutationTest, FilesCutShortAreRefusedOrPlayWithoutFault) {
    for (const char* name : {"fills", "text", "selections"}) {
        for (const Bytes& whole : savedRun(name)) {
            ASSERT_FALSE(chunksOf(whole).empty());
            for (const SChunk& c : chunksOf(whole)) {
                for (const uint64_t cut : {c.at, c.at + 1, c.at + 4, c.at + 8, c.at + 20, c.at + 40,
                                           c.at + c.length - 1, c.at + c.length}) {
                    if (cut == 0 || cut >= whole.size()) continue;
                    SCOPED_TRACE(std::string(name) + " cut at " + std::to_string(cut));
                    ASSERT_TRUE(loadAndPlay(Bytes(whole.begin(), whole.begin() + long(cut))));
                }
            }
        }
    }
}

// Each length, count and place field of every chunk head set to values that lie.
TEST_F(CorpusMutationTest, LyingLengthFieldsAreRefusedOrPlayWithoutFault) {
    for (const char* name : {"fills", "layers"}) {
        for (const Bytes& whole : savedRun(name)) {
            for (const SChunk& c : chunksOf(whole)) {
                for (const size_t f : lengthFields(c)) {
                    if (f + 4 > whole.size()) continue;
                    const uint32_t v = getU32(whole, f);
                    for (const uint32_t lie :
                         {0u, 1u, v - 1, v + 1, v * 2, v + 0x10000u, 0x7FFFFFFFu, 0xFFFFFFFFu}) {
                        if (lie == v) continue;
                        Bytes b = whole;
                        putU32(b, f, lie);
                        SCOPED_TRACE(std::string(name) + " field at " + std::to_string(f) +
                                     " := " + std::to_string(lie));
                        ASSERT_TRUE(loadAndPlay(b));
                    }
                }
            }
        }
    }
}

// Bytes changed at random, from a fixed seed: in the plain chunk the stream itself lies (its
// packets' heads and bodies), in the packed one the packed blocks do.
TEST_F(CorpusMutationTest, RandomlyChangedBytesAreRefusedOrPlayWithoutFault) {
    std::mt19937 rng(0x5EED);
    for (const char* name : {"text", "fills"}) {
        const std::vector<Bytes> files = savedRun(name);
        for (size_t k = 0; k < files.size(); ++k) {
            const Bytes& whole = files[k];
            // Past the thumbnail, where the event chunk begins.
            const std::vector<SChunk> chunks = chunksOf(whole);
            const size_t from = chunks.size() > 1 && chunks[0].tag == 0x4C4E5450u  // "PTNL"
                                    ? chunks[1].at
                                    : 0;
            ASSERT_LT(from + 64, whole.size());
            std::uniform_int_distribution<size_t> place(from, whole.size() - 1);
            std::uniform_int_distribution<int> count(1, 4), value(0, 255);
            for (int i = 0; i < 250; ++i) {
                Bytes b = whole;
                const int n = count(rng);
                for (int j = 0; j < n; ++j) b[place(rng)] = uint8_t(value(rng));
                SCOPED_TRACE(std::string(name) + " case " + std::to_string(i) + " of file " +
                             std::to_string(k));
                ASSERT_TRUE(loadAndPlay(b));
            }
        }
    }
}

}  // namespace
