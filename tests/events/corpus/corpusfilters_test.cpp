// The corpus's filter and colour-mask runs record what they claim: each command of the filter
// table once on the top layer, once on the bottom one and once on a small layer added above;
// each pick, growing and shrinking, which change masks only where the window plays them.  Their
// packets with lying fields play without fault.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "tests/events/corpus/corpus_fixture.h"

namespace {

class CorpusFiltersTest : public CorpusTest {
  protected:
    static void lyingFieldsPlayWithoutFault(
        const corpus::SRun& run, const std::function<bool(const rectest::Packet&)>& pick);
};

TEST_F(CorpusFiltersTest, EveryFilterCommandIsRecordedOnEachOfThreeLayers) {
    SCorpusDoc d;
    ASSERT_NO_FATAL_FAILURE(record(corpus::SRun{"filters", corpus::runFilters}, d));
    std::set<std::tuple<int, int, int>> seen;  // group, code, layer
    const CEventMngr& m = *d.doc->eventMngr();
    for (const rectest::Packet& p : rectest::walkPackets(m, 0, m.getTopEventPos()))
        if (p.group >= 0x20 && p.group <= 0x26 && p.body.size() >= 2)
            seen.emplace(p.group, p.code, p.body[0] | (p.body[1] << 8));
    for (const SFltCommand& c : fltCommands())
        for (const int layer : {1, 0, 2})
            EXPECT_TRUE(seen.count({c.group, c.code, layer}) == 1)
                << c.action << " on layer " << layer;
    // The older codes, recorded on the small layer.
    const std::tuple<int, int, int> older[] = {
        {0x21, 55, 2}, {0x21, 58, 2}, {0x22, 57, 2}, {0x22, 33, 2}};
    for (const auto& o : older)
        EXPECT_EQ(seen.count(o), 1u) << std::get<0>(o) << "/" << std::get<1>(o);
}

TEST_F(CorpusFiltersTest, ColourMasksChangeTheMasksOnlyWithTheSelectionPlayingWindow) {
    SCorpusDoc rec;
    ASSERT_NO_FATAL_FAILURE(record(corpus::SRun{"colormasks", corpus::runColorMasks}, rec));
    // Each of the three picks selected something (one that selects nothing records nothing),
    // and each growing and shrinking was recorded.
    const std::vector<TEventCode> codes = streamEventCodes(*rec.doc->eventMngr());
    EXPECT_EQ(std::count(codes.begin(), codes.end(), ecMask_Fill_ColorRange), 3);
    EXPECT_EQ(std::count(codes.begin(), codes.end(), ecMask_Filter_Inflate), 3);
    EXPECT_EQ(std::count(codes.begin(), codes.end(), ecMask_Filter_Deflate), 2);
    // Played where the window has no document to change, the masks are not the recorded ones.
    SCorpusDoc noted;
    ASSERT_NO_FATAL_FAILURE(playWithAndWithoutTheWindow(rec, "masks.pe5", noted));
    EXPECT_FALSE(snapMasks(*rec.doc) == snapMasks(*noted.doc));
}

// Each packet of the run that pick chooses, played alone behind the packets before the first
// chosen one, with each 32-bit field of its body past the layer and mask made to lie: a huge,
// negative, all-ones or not-a-number value.  Every case is refused, plays to its end or stops
// with an error, without fault.
void CorpusFiltersTest::lyingFieldsPlayWithoutFault(
    const corpus::SRun& run, const std::function<bool(const rectest::Packet&)>& pick) {
    SCorpusDoc rec;
    ASSERT_NO_FATAL_FAILURE(record(run, rec));
    const CEventMngr& m = *rec.doc->eventMngr();
    const uint32_t end = m.getTopEventPos();
    std::vector<uint8_t> stream(end);
    ASSERT_EQ(m.readChunked(0, stream.data(), end), end);
    const std::vector<rectest::Packet> ps = rectest::walkPackets(m, 0, end);
    // The packets before the first one chosen make the document the chosen ones play on.
    size_t first = 0;
    while (first < ps.size() && !pick(ps[first])) ++first;
    ASSERT_LT(first, ps.size());
    const uint32_t prefix = ps[first].pos;
    int cases = 0;
    for (size_t k = 0; k < ps.size(); ++k) {
        const rectest::Packet& pk = ps[k];
        if (pk.pos < prefix || !pick(pk)) continue;
        const uint32_t to = k + 1 < ps.size() ? ps[k + 1].pos : end;
        const size_t body = to - pk.body.size();
        for (size_t off = 4; off + 4 <= pk.body.size() && off <= 48; off += 4) {
            for (const uint32_t lie : {0x7FFFFFFFu, 0x80000000u, 0xFFFFFFFFu, 0x7FC00000u}) {
                std::vector<uint8_t> b(stream.begin(), stream.begin() + long(prefix));
                b.insert(b.end(), stream.begin() + long(pk.pos), stream.begin() + long(to));
                std::memcpy(b.data() + (b.size() - (to - body)) + off, &lie, 4);
                SCOPED_TRACE(std::to_string(pk.group) + "/" + std::to_string(pk.code) +
                             " slot at " + std::to_string(off) + " := " + std::to_string(lie));
                SCorpusDoc played;
                CEventMngr& into = *played.doc->eventMngr();
                ASSERT_TRUE(into.restart());
                ASSERT_EQ(into.writeDataEx(b.data(), uint32_t(b.size())), b.size());
                ASSERT_TRUE(into.setupPlayPos(uint32_t(b.size()), uint32_t(first + 1)));
                CEventPlayer p(*played.doc);
                // A lying length is refused before anything plays.
                if (p.startLoaded() != ersOK) continue;
                beginPlaying(p, played);
                const eEvPlayStat r = playToEnd(p, int(b.size()) + 64);
                EXPECT_TRUE(r == epsEnd || r == epsError);
                ++cases;
            }
        }
    }
    EXPECT_GT(cases, 0);
}

TEST_F(CorpusFiltersTest, FilterPacketsWithLyingFieldsPlayWithoutFault) {
    lyingFieldsPlayWithoutFault({"filters", corpus::runFilters}, [](const rectest::Packet& p) {
        return p.group >= 0x21 && p.group <= 0x26;
    });
}

TEST_F(CorpusFiltersTest, ColourPicksGrowingAndShrinkingWithLyingFieldsPlayWithoutFault) {
    lyingFieldsPlayWithoutFault({"colormasks", corpus::runColorMasks},
                                [](const rectest::Packet& p) {
                                    const TEventCode c = eventCodeFromHeader(p.group, p.code);
                                    return c == ecMask_Fill_ColorRange ||
                                           c == ecMask_Filter_Inflate || c == ecMask_Filter_Deflate;
                                });
}

}  // namespace
