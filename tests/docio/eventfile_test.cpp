// Event files: the byte layout of each chunk, round trips of both kinds and of the versions,
// thumbnails, the stream left as it was by a save, refusals of truncated and corrupt files,
// and saves that must not happen.

#include "docio/eventfile.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "casename.h"
#include "events/chunkio.h"
#include "foundation/fixedmemstream.h"
#include "platform/datapack.h"
#include "tests/docio/eventfile_fixture.h"

namespace evfile {
namespace {

// The stream of a file's packed event blocks, unpacked one after the other; blocks receives the
// (position, unpacked length) of each.
Bytes unpackBlocks(const Bytes& f, size_t at, std::vector<std::pair<uint32_t, uint32_t>>& blocks) {
    // Blocks are walked by their own size fields, not by the count in the event chunk's head, so a
    // test can compare that count with blocks.size() afterwards.
    Bytes out;
    // A block head takes 28 bytes: tag, size, position, unpacked length, packed length and two
    // zero words. A shorter rest or another tag ends the walk, and the check of at behind the loop
    // then reports the leftover bytes.
    while (at + 28 <= f.size() && tagAt(f, at) == "PBEV") {
        const uint32_t size = le32(f, at + 4);
        const uint32_t pos = le32(f, at + 8);
        const uint32_t unpacked = le32(f, at + 12);
        const uint32_t packed = le32(f, at + 16);
        // The size field counts what follows the tag and the size themselves: the other 20 head
        // bytes, the packed data and its padding.
        EXPECT_EQ(size, 20 + packed + chunkPadding(packed));
        EXPECT_EQ(le32(f, at + 20), 0u);
        EXPECT_EQ(le32(f, at + 24), 0u);
        Bytes part(unpacked);
        EXPECT_EQ(platform::unpackData(f.data() + at + 28, packed, part.data(), unpacked),
                  GDLLERR_NOTHING);
        // The parts are joined in file order. The stored position isn't used for placing them but
        // handed back in blocks, where the caller checks that the positions run on without gaps.
        out.insert(out.end(), part.begin(), part.end());
        blocks.emplace_back(pos, unpacked);
        // The 8 bytes are the tag and the size field, which the size leaves out.
        at += 8 + size;
    }
    EXPECT_EQ(at, f.size());  // nothing follows the blocks
    return out;
}

// The closing event behind a stream whose basic status records are all written: the target
// record, always written (0, 8, a 4-byte body), then the end packet (2, 255).
void expectClosingEvent(const Bytes& tail) {
    // The length is asserted first because the indexes below reach byte 7. A failed ASSERT leaves
    // just this helper; the calling test goes on.
    ASSERT_EQ(tail.size(), 8u);
    EXPECT_EQ(tail[0], 0);
    EXPECT_EQ(tail[1], 8);
    // The first two bytes are a packet head, bytes 2 to 5 its body, which isn't compared here, and
    // bytes 6 and 7 the end packet.
    EXPECT_EQ(tail[6], 2);
    EXPECT_EQ(tail[7], 255);
}

TEST_F(EventFileTest, PackedFileLayout) {
    record();
    const CEventMngr& m = *paper->eventMngr();
    // Taken before the save, since the save appends a closing event to the file's stream and has
    // to leave the document's own one as it was.
    const Bytes before = streamOf(m);
    const uint32_t events = m.EventCount();
    const std::string path = pathOf("a.pe5");
    // The two -1 arguments leave flags and version to the defaults, which show below as flags 0
    // and version 49.
    ASSERT_TRUE(saveEventFile(path, *paper, true, -1, -1, true));
    const Bytes f = fileBytes(path);

    // The thumbnail: plain (version -1), a colour image of 256 x 128 for the 16 x 8 document.
    ASSERT_GE(f.size(), 48u);
    EXPECT_EQ(tagAt(f, 0), "PTNL");
    const uint32_t tsize = le32(f, 4);
    // The padding keeps the size a multiple of 4, so with the 8 bytes in front the next chunk
    // starts on a multiple of 4 too.
    EXPECT_EQ(tsize % 4, 0u);
    EXPECT_EQ(le16(f, 8), 1);
    EXPECT_EQ(le16(f, 10), 0);
    EXPECT_EQ(le32(f, 12), 0u);
    EXPECT_EQ(le32(f, 16), 16u);
    EXPECT_EQ(le32(f, 20), 8u);
    // The longer side, 16, becomes 256 and the other follows in proportion: 8 x 256 / 16 = 128.
    EXPECT_EQ(le32(f, 24), 256u);
    EXPECT_EQ(le32(f, 28), 128u);
    const uint32_t tpacked = le32(f, 32);
    // The thumbnail head is 48 bytes, 40 of them behind the size field; the packed pixels and
    // their padding follow.
    EXPECT_EQ(tsize, 40 + tpacked + chunkPadding(tpacked));
    // The unpacked length counts 4 bytes a pixel: 256 x 128 x 4 = 131072.
    EXPECT_EQ(le32(f, 36), 256u * 128u * 4u);
    EXPECT_EQ(le32(f, 40), 0u);
    EXPECT_EQ(le32(f, 44), 0u);

    // The packed event chunk: 56 bytes, one block of the whole stream.
    const size_t e = 8 + tsize;
    EXPECT_EQ(tagAt(f, e), "PEVP");
    // The size covers the rest of the 56-byte head alone; the blocks behind it are chunks with
    // sizes of their own.
    EXPECT_EQ(le32(f, e + 4), 48u);
    EXPECT_EQ(le32(f, e + 8), 16u);
    EXPECT_EQ(le32(f, e + 12), 8u);
    EXPECT_EQ(le16(f, e + 16), 49);
    EXPECT_EQ(le16(f, e + 18), 0);
    EXPECT_EQ(le16(f, e + 20), 5);
    EXPECT_EQ(le16(f, e + 22), 5);
    EXPECT_EQ(le32(f, e + 24), events + 1);  // the closing event counted
    // The length of the whole unpacked stream, closing event included. With a single block it must
    // equal that block's unpacked length, which is checked below.
    const uint32_t length = le32(f, e + 28);
    EXPECT_EQ(le32(f, e + 32), 0u);
    EXPECT_EQ(le32(f, e + 36), 0u);
    EXPECT_EQ(le32(f, e + 40), 1u);
    // The unit is the largest number of stream bytes one block may hold; a reader refuses a file
    // that states another unit.
    EXPECT_EQ(le32(f, e + 44), 65536u);
    EXPECT_EQ(le32(f, e + 48), 0u);
    EXPECT_EQ(le32(f, e + 52), 0u);

    std::vector<std::pair<uint32_t, uint32_t>> blocks;
    const Bytes stream = unpackBlocks(f, e + 56, blocks);
    ASSERT_EQ(blocks.size(), 1u);
    EXPECT_EQ(blocks[0], std::make_pair(0u, length));
    // The size is asserted before the iterators are built from before.size(), which would
    // otherwise run past the end of a stream that is too short.
    ASSERT_EQ(stream.size(), before.size() + 8);
    EXPECT_EQ(Bytes(stream.begin(), stream.begin() + long(before.size())), before);
    expectClosingEvent(Bytes(stream.begin() + long(before.size()), stream.end()));

    // The document's stream is as before the save, the closing event gone again.
    EXPECT_EQ(streamOf(m), before);
    // Stream bytes, current length and event count are checked one by one, because taking the
    // closing event out again has to restore each of them, or later recording would go on from a
    // wrong place.
    EXPECT_EQ(m.getCurLength(), before.size());
    EXPECT_EQ(m.EventCount(), events);
    EXPECT_EQ(m.Status(), esRecording);
    EXPECT_EQ(filesInFolder(), 1u);  // no temporary file left
}

TEST_F(EventFileTest, PlainFileLayout) {
    record();
    const CEventMngr& m = *paper->eventMngr();
    const Bytes before = streamOf(m);
    const uint32_t events = m.EventCount();
    const std::string path = pathOf("a.pes");
    // Flags 7 are passed on purpose: the plain kind has to drop them, and the field at offset 18
    // is then 0.
    ASSERT_TRUE(saveEventFile(path, *paper, false, 7, 48, false));
    const Bytes f = fileBytes(path);

    // No thumbnail: the plain chunk's 40-byte head comes first.
    EXPECT_EQ(tagAt(f, 0), "PEVS");
    const uint32_t length = le32(f, 28);
    // An ASSERT, because the slices below take their bounds from length and before.size().
    ASSERT_EQ(length, before.size() + 8);
    // The plain head is 40 bytes, 32 of them behind the size field. Unlike the packed kind, this
    // size includes the stream itself and its padding.
    EXPECT_EQ(le32(f, 4), 32 + length + chunkPadding(length));
    EXPECT_EQ(le32(f, 8), 16u);
    EXPECT_EQ(le32(f, 12), 8u);
    EXPECT_EQ(le16(f, 16), 48);
    EXPECT_EQ(le16(f, 18), 0);  // the plain kind keeps no flags
    EXPECT_EQ(le16(f, 20), 5);
    EXPECT_EQ(le16(f, 22), 5);
    EXPECT_EQ(le32(f, 24), events + 1);
    EXPECT_EQ(le32(f, 32), 0u);
    EXPECT_EQ(le32(f, 36), 0u);
    ASSERT_EQ(f.size(), 40 + length + chunkPadding(length));
    EXPECT_EQ(Bytes(f.begin() + 40, f.begin() + 40 + long(before.size())), before);
    expectClosingEvent(Bytes(f.begin() + 40 + long(before.size()), f.begin() + 40 + long(length)));
    // The bytes between the end of the stream and the next multiple of 4 have to be zero, not
    // whatever a buffer held.
    for (size_t i = 40 + length; i < f.size(); ++i) EXPECT_EQ(f[i], 0);
    EXPECT_EQ(streamOf(m), before);
}

struct TripCase {
    const char* name;
    bool packed;
    // The version asked of the save; -1 stands for the default.
    int32_t version;
    // The version the event chunk then carries. A request above 49 is lowered to it, so 60 is
    // stored as 49.
    uint16_t stated;
    uint16_t thumbKind;  // plain up to version 15, scrambled above
};

// PackedDefault and Packed49 both state 49 but differ in the thumbnail: its kind follows the
// version asked for, and -1 counts as up to 15, while an explicit 49 gives the scrambled kind.
const TripCase kTrips[] = {
    {"PackedDefault", true, -1, 49, 1}, {"Packed15", true, 15, 15, 1},
    {"Packed48", true, 48, 48, 2},      {"Packed49", true, 49, 49, 2},
    {"Packed60", true, 60, 49, 2},      {"PlainDefault", false, -1, 49, 1},
    {"Plain15", false, 15, 15, 1},      {"Plain48", false, 48, 48, 2},
    {"Plain49", false, 49, 49, 2},
};

class EventFileTrip : public EventFileTest, public testing::WithParamInterface<TripCase> {};

TEST_P(EventFileTrip, LoadsWhatWasSaved) {
    const TripCase& c = GetParam();
    // The document is recorded and its stream copied before the save, so the loaded bytes are
    // compared with the source and not with the file.
    record();
    const Bytes before = streamOf(*paper->eventMngr());
    const uint32_t events = paper->eventMngr()->EventCount();
    const std::string path = pathOf("trip.pe5");
    ASSERT_TRUE(saveEventFile(path, *paper, true, -1, c.version, c.packed));
    const Bytes f = fileBytes(path);
    EXPECT_EQ(le16(f, 8), c.thumbKind);
    // The event chunk's offset depends on the packed size of the thumbnail, so it is worked out
    // from the file and not written as a constant.
    EXPECT_EQ(le16(f, eventChunkAt(f) + 16), c.stated);

    ASSERT_EQ(loadEventFile(path, *played), cChunkOK);
    const CEventMngr& to = *played->eventMngr();
    const Bytes loaded = streamOf(to);
    // The closing event stays in a loaded stream, unlike in the saved document, hence the 8 extra
    // bytes here and the one extra event below.
    ASSERT_EQ(loaded.size(), before.size() + 8);
    EXPECT_EQ(Bytes(loaded.begin(), loaded.begin() + long(before.size())), before);
    expectClosingEvent(Bytes(loaded.begin() + long(before.size()), loaded.end()));
    EXPECT_EQ(to.EventCount(), events + 1);
    EXPECT_EQ(to.getCurLength(), loaded.size());
    // A loaded stream is complete but not yet played: its length is that of the whole stream while
    // the play position is still at the start.
    EXPECT_EQ(to.getPlayTopPos(), 0u);
    // The manager takes over the version stated in the file, not the one asked for at the save, so
    // Packed60 gives 49 here.
    EXPECT_EQ(to.getFileVersion(), c.stated);
    EXPECT_EQ(to.FileFlags(), 0);

    // The preview reads the thumbnail of either kind: the composed view reduced, alpha 255.
    TMTC thumb;
    sSize doc;
    ASSERT_EQ(readEventFileThumbnail(path, thumb, doc), cChunkOK);
    EXPECT_EQ(doc.x, 16);
    EXPECT_EQ(doc.y, 8);
    TMTC expected(256, 128);
    // The expected picture goes through the same reduction of the composed view, so the comparison
    // is exact for both the plain and the scrambled kind.
    ASSERT_TRUE(paper->viewImage()->FilterSmallenHQ(expected));
    // The alpha is set because the thumbnail comes back opaque whatever the alpha of the view was.
    expected.setAlphaAll(255);
    // The dimensions are asserted before the buffers are compared, as the byte counts follow from
    // them.
    ASSERT_EQ(thumb.m_dwWidth, 256);
    ASSERT_EQ(thumb.m_dwHeight, 128);
    EXPECT_EQ(Bytes(thumb.m_pBuffer, thumb.m_pBuffer + thumb.getImageDataBytes()),
              Bytes(expected.m_pBuffer, expected.m_pBuffer + expected.getImageDataBytes()));
}

INSTANTIATE_TEST_SUITE_P(Table, EventFileTrip, testing::ValuesIn(kTrips), CaseName());

TEST_F(EventFileTest, FileWithoutThumbnailLoadsTheSame) {
    record();
    ASSERT_TRUE(saveEventFile(pathOf("with.pe5"), *paper, true, -1, -1, true));
    ASSERT_TRUE(saveEventFile(pathOf("without.pe5"), *paper, false, -1, -1, true));
    EXPECT_EQ(tagAt(fileBytes(pathOf("without.pe5")), 0), "PEVP");
    ASSERT_EQ(loadEventFile(pathOf("with.pe5"), *played), cChunkOK);
    const Bytes with = streamOf(*played->eventMngr());
    // Loading into the same document a second time must replace the first stream; if it were
    // appended, the comparison below would fail.
    ASSERT_EQ(loadEventFile(pathOf("without.pe5"), *played), cChunkOK);
    EXPECT_EQ(streamOf(*played->eventMngr()), with);
    // No thumbnail to preview: the image stays as it was, the size still comes.
    TMTC thumb;
    sSize doc;
    // The answer is still OK without a thumbnail, so a caller has to ask isEnable() to know
    // whether there is a picture. The document size comes from the head of the event chunk.
    EXPECT_EQ(readEventFileThumbnail(pathOf("without.pe5"), thumb, doc), cChunkOK);
    EXPECT_FALSE(thumb.isEnable());
    EXPECT_EQ(doc.x, 16);
    EXPECT_EQ(doc.y, 8);
}

TEST_F(EventFileTest, AFailedThumbnailLeavesNoTraceAndTheSaveGoesOn) {
    record();
    const Bytes before = streamOf(*paper->eventMngr());
    paper->viewImage()->freeMembers();  // no view to reduce
    const std::string path = pathOf("a.pe5");
    ASSERT_TRUE(saveEventFile(path, *paper, true, -1, 48, true));
    const Bytes f = fileBytes(path);
    // The file starts directly with the event chunk: neither a partial thumbnail nor a gap is left
    // where it would have been.
    EXPECT_EQ(tagAt(f, 0), "PEVP");
    ASSERT_EQ(loadEventFile(path, *played), cChunkOK);
    const Bytes loaded = streamOf(*played->eventMngr());
    ASSERT_EQ(loaded.size(), before.size() + 8);
    EXPECT_EQ(Bytes(loaded.begin(), loaded.begin() + long(before.size())), before);
}

TEST_F(EventFileTest, StreamsLongerThanASegmentGoInSeveralBlocks) {
    record();
    // 150 x 150 x 4 = 90000 bytes is more than one 65536-byte segment and less than two, so the
    // stream needs two blocks. The event crosses the border between them, which shows that blocks
    // cut the stream by length and not by event.
    TMTC big(150, 150);  // 90000 pixel bytes in one event
    big.fillAll(0xFF102030u);
    ASSERT_TRUE(paper->eventMngr()->pushEventImage(0, big, nullptr, "", 1));
    const Bytes before = streamOf(*paper->eventMngr());
    ASSERT_GT(before.size(), 90000u);
    const std::string path = pathOf("big.pe5");
    // This save passes explicit flags, 0x1234, and the packed kind keeps them; the load below has
    // to give them back.
    ASSERT_TRUE(saveEventFile(path, *paper, false, 0x1234, -1, true));
    Bytes f = fileBytes(path);
    EXPECT_EQ(le16(f, 18), 0x1234);
    const uint32_t length = le32(f, 28);
    ASSERT_EQ(length, before.size() + 8);
    EXPECT_EQ(le32(f, 40), 2u);  // (length + 65535) / 65536
    std::vector<std::pair<uint32_t, uint32_t>> blocks;
    const Bytes stream = unpackBlocks(f, 56, blocks);
    ASSERT_EQ(blocks.size(), 2u);
    EXPECT_EQ(blocks[0], std::make_pair(0u, 65536u));
    // The second block starts where the first ended and holds just the rest, not a full segment.
    EXPECT_EQ(blocks[1], std::make_pair(65536u, length - 65536u));
    EXPECT_EQ(Bytes(stream.begin(), stream.begin() + long(before.size())), before);

    // Progress: the steps are the segments holding data, one block each.
    ASSERT_FALSE(progress.shown.empty());
    EXPECT_TRUE(wasShown([](const SProgressShown& s) {
        return s.msg1 == "イベント保存中 (big.pe5)" && s.steps == 2;
    }));
    EXPECT_EQ(progress.shown.back().msg2, "イベントデータを保存しています...");
    EXPECT_EQ(progress.shown.back().percent, 100);

    // Cleared so that the checks below see repaints of the load alone.
    progress.shown.clear();
    ASSERT_EQ(loadEventFile(path, *played), cChunkOK);
    const Bytes loaded = streamOf(*played->eventMngr());
    ASSERT_EQ(loaded.size(), length);
    EXPECT_EQ(Bytes(loaded.begin(), loaded.begin() + long(before.size())), before);
    EXPECT_EQ(played->eventMngr()->FileFlags(), 0x1234);
    // The step count changes during a load: some repaint shows this message with one step, and the
    // last one shows two, the number of blocks.
    EXPECT_TRUE(wasShown([](const SProgressShown& s) {
        return s.msg1 == "イベントロード中 (big.pe5)" &&
               s.msg2 == "イベントデータをロードしています..." && s.steps == 1;
    }));
    EXPECT_EQ(progress.shown.back().steps, 2);
    EXPECT_EQ(progress.shown.back().value, 2);

    // The second block damaged: the first block's bytes are not kept as a stream.
    const size_t second = 56 + 8 + le32(f, 56 + 4);
    // Flips a byte of the packed data, behind the 28-byte block head, so the head still passes and
    // the fault appears only when the block is unpacked.
    f[second + 28 + 4] ^= 0xFF;
    writeFile(path, f);
    EXPECT_EQ(loadEventFile(path, *played), cChunkWrongSize);
    // The first block was whole, yet nothing of it may remain: half a stream would look like a
    // shorter recording.
    EXPECT_EQ(played->eventMngr()->EventCount(), 0u);
    EXPECT_EQ(played->eventMngr()->getTopEventPos(), 0u);
    EXPECT_EQ(played->eventMngr()->getCurLength(), 0u);
}

TEST_F(EventFileTest, ProgressOfASaveWithThumbnail) {
    record();
    ASSERT_TRUE(saveEventFile(pathOf("p.pe5"), *paper, true, -1, -1, true));
    ASSERT_FALSE(progress.shown.empty());
    // One window serves the whole save; the thumbnail and the event data are steps in it.
    EXPECT_EQ(progress.opened, 1);
    // The thumbnail and one segment.
    EXPECT_TRUE(wasShown([](const SProgressShown& s) {
        return s.caption == "MERVANE Pensora VEX" && s.msg1 == "イベント保存中 (p.pe5)" &&
               s.msg2.empty() && s.steps == 2 && s.value == 0;
    }));
    EXPECT_TRUE(wasShown([](const SProgressShown& s) {
        return s.msg2 == "サムネイルを保存しています..." && s.value == 0;
    }));
    EXPECT_TRUE(wasShown([](const SProgressShown& s) {
        return s.msg2 == "イベントデータを保存しています..." && s.value == 1;
    }));
    // Each step is counted when it is finished: 0 while the thumbnail is written, 1 while the
    // segment is, and 2 at the end.
    EXPECT_EQ(progress.shown.back().value, 2);
}

struct ThumbBoxCase {
    const char* name;
    sSize doc;
    // The expected thumbnail size. For 300 x 100 the short side is 100 x 256 / 300 = 85, with the
    // fraction dropped; for 10000 x 1 the division gives 0, which is raised to 1.
    sSize box;
};

// The longer side 256, the other doc side x 256 / longer side (integer), at least 1.
const ThumbBoxCase kBoxes[] = {
    {"Wide", {1000, 10}, {256, 2}},     {"VeryWide", {10000, 1}, {256, 1}},
    {"Square", {256, 256}, {256, 256}}, {"SmallSquare", {3, 3}, {256, 256}},
    {"Tall", {50, 100}, {128, 256}},    {"VeryTall", {1, 10000}, {1, 256}},
    {"Thirds", {300, 100}, {256, 85}},
};

class PaperThumbnailBox : public EventFileTest, public testing::WithParamInterface<ThumbBoxCase> {};

TEST_P(PaperThumbnailBox, FitsTheDocumentInto256) {
    const ThumbBoxCase& c = GetParam();
    const sSize box = paperThumbnailSize(c.doc);
    EXPECT_EQ(box.x, c.box.x);
    EXPECT_EQ(box.y, c.box.y);
    // The size rule has been checked alone above; now the document takes that size, so the
    // writer's head is seen to follow the same rule.
    sizePaper(c.doc.x, c.doc.y);
    // One mebibyte leaves ample room: the largest box, 256 x 256, has 262144 pixel bytes before
    // packing.
    Bytes buf(size_t(1) << 20);
    CFixedMemStream s(buf.data(), int64_t(buf.size()));
    ASSERT_EQ(writePaperThumbnail(s, *paper, false), cChunkOK);
    Bytes head(buf.begin(), buf.begin() + 48);
    EXPECT_EQ(le32(head, 16), uint32_t(c.doc.x));
    EXPECT_EQ(le32(head, 20), uint32_t(c.doc.y));
    EXPECT_EQ(le32(head, 24), uint32_t(c.box.x));
    EXPECT_EQ(le32(head, 28), uint32_t(c.box.y));
    EXPECT_EQ(le32(head, 36), uint32_t(c.box.x * c.box.y * 4));
    // The writer has to leave the stream right behind its chunk, padding included, because the
    // next chunk is written from there.
    EXPECT_EQ(s.Position(), int64_t(8 + le32(head, 4)));
}

INSTANTIATE_TEST_SUITE_P(Table, PaperThumbnailBox, testing::ValuesIn(kBoxes), CaseName());

TEST_F(EventFileTest, ThumbnailKeepsTheGridShown) {
    record();
    paper->setVisGrid(true);
    Bytes buf(size_t(1) << 20);
    CFixedMemStream s(buf.data(), int64_t(buf.size()));
    ASSERT_EQ(writePaperThumbnail(s, *paper, true), cChunkOK);
    // The grid is a setting of the user's view, so it must still be on after the thumbnail has
    // been made.
    EXPECT_TRUE(paper->visGrid());
    // The last argument, true, selects the scrambled kind, 2 in the chunk's kind field.
    EXPECT_EQ(loadLE16(buf.data() + 8), 2);
}

TEST_F(EventFileTest, AThumbnailThatDoesNotFitLeavesNothing) {
    record();
    Bytes buf(100, 0xEE);  // far less than the chunk
    CFixedMemStream s(buf.data(), int64_t(buf.size()));
    // A start other than 0 shows that a failed write goes back to where the chunk began and not to
    // the start of the stream.
    ASSERT_TRUE(s.SetPosition(4));
    EXPECT_EQ(writePaperThumbnail(s, *paper, false), cChunkShortWrite);
    EXPECT_EQ(s.Position(), 4);
}

TEST_F(EventFileTest, ThumbnailWalkSkipsOtherChunksAndImageKinds) {
    ByteWriter w;
    w.chars("PLYR");  // an unknown chunk of 4 bytes
    // The size counts just the one word that follows, so the whole chunk is 8 + 4 = 12 bytes.
    w.u32(4);
    w.u32(0);
    TChannel grey(2, 2);
    // Both grey kinds stand before the colour image, so the walk finds it only by stepping over
    // thumbnail chunks that hold another kind of image.
    ASSERT_EQ(writeThumbnailChannel(w, grey, SThumbnailHead::cImageGrey), cThumbOK);
    ASSERT_EQ(writeThumbnailChannel(w, grey, SThumbnailHead::cImageGreyAlt), cThumbOK);
    TMTC colour(3, 1);
    colour.fillAll(0xFF00FF00u);
    ASSERT_EQ(writeThumbnailImage(w, colour), cThumbOK);
    Bytes b = w.data();
    CFixedMemStream s(b.data(), int64_t(b.size()));
    TMTC found;
    bool got = false;
    ASSERT_EQ(findThumbnailImage(s, found, got), cChunkOK);
    ASSERT_TRUE(got);
    ASSERT_EQ(found.m_dwWidth, 3);
    EXPECT_EQ(found.getColor(2, 0), 0xFF00FF00u);
    // The colour chunk is the last one, so the position behind it is also the end of the data.
    EXPECT_EQ(s.Position(), int64_t(b.size()));

    // Without a colour thumbnail the walk ends at the end with none; a size past the end is 11.
    Bytes only(b.begin(), b.begin() + 12);
    CFixedMemStream s2(only.data(), int64_t(only.size()));
    // Set to true beforehand, to show that the walk itself clears it when it finds no colour
    // image.
    got = true;
    EXPECT_EQ(findThumbnailImage(s2, found, got), cChunkOK);
    EXPECT_FALSE(got);
    // The chunk now claims 5 bytes where 4 are left.
    put32(only, 4, 5);
    CFixedMemStream s3(only.data(), int64_t(only.size()));
    EXPECT_EQ(findThumbnailImage(s3, found, got), cChunkPastEnd);
}

TEST_F(EventFileTest, ThumbnailChunksReadFromAStream) {
    ByteWriter w;
    TChannel grey(2, 3);
    *grey.seek(1, 2) = 77;
    ASSERT_EQ(writeThumbnailChannel(w, grey, SThumbnailHead::cImageGrey), cThumbOK);
    // The offset of the second chunk, and also the total length of the first, which the reader
    // reports below.
    const size_t second = w.size();
    TMTC colour(2, 1);
    colour.fillAll(0xFF0A0B0Cu);
    SThumbnailHead desc;
    desc.kind = SThumbnailHead::cKindScrambled;
    desc.docWidth = 20;
    desc.docHeight = 10;
    desc.width = 2;
    desc.height = 1;
    // The caller fills in the unpacked length itself: 2 x 1 pixels of 4 bytes.
    desc.unpackedLength = 8;
    ASSERT_EQ(writeThumbnailChunk(w, desc, colour.m_pBuffer), cThumbOK);
    Bytes b = w.data();

    CFixedMemStream s(b.data(), int64_t(b.size()));
    SThumbnailHead head;
    TChannel ch;
    uint32_t length = 0;
    ASSERT_EQ(readThumbnailChannel(s, head, ch, length), cChunkOK);
    // The reported length is that of the whole chunk with its tag, size and padding, not the size
    // field's value, so it can be used to step on to the next chunk.
    EXPECT_EQ(length, second);
    EXPECT_EQ(s.Position(), int64_t(second));
    EXPECT_EQ(ch.getColor(1, 2), 77);
    std::vector<uint8_t> pixels;
    ASSERT_EQ(readThumbnailData(s, head, pixels, length), cChunkOK);
    EXPECT_EQ(head.kind, 2);
    EXPECT_EQ(head.docWidth, 20);
    // The scrambling has been undone, and the bytes of 0xFF0A0B0C appear in little-endian order,
    // the lowest first.
    EXPECT_EQ(pixels, (Bytes{0x0C, 0x0B, 0x0A, 0xFF, 0x0C, 0x0B, 0x0A, 0xFF}));
    EXPECT_EQ(s.Position(), int64_t(b.size()));

    // One change to a copy of the chunk: the offset, the value written there and the code
    // expected. Size 39 is one less than the 40 head bytes behind the size field, and 0x4C4E5451
    // is stored as the characters QTNL, one letter off the real tag.
    struct Bad {
        size_t at;
        uint32_t value;
        int32_t code;
    };
    // A size beyond the bytes left (nothing allocated for it), below the head, an unknown kind,
    // a wrong tag.
    for (const Bad& bad : {Bad{4, 0xFFFFFFF0u, cChunkShortRead}, Bad{4, 39, cChunkWrongSize},
                           Bad{8, 3, cChunkThumbKind}, Bad{0, 0x4C4E5451u, cChunkWrongTag}}) {
        // A new copy for each case, so the changes don't add up and each code has a single cause.
        Bytes c(b.begin() + long(second), b.end());
        put32(c, bad.at, bad.value);
        if (bad.at == 8) put16(c, 8, uint16_t(bad.value));
        CFixedMemStream cs(c.data(), int64_t(c.size()));
        TMTC img;
        EXPECT_EQ(readThumbnailImage(cs, head, img, length), bad.code) << bad.at;
        // A refused chunk reports length 0 and leaves the image empty, so the values of an earlier
        // read can't be taken for a result.
        EXPECT_EQ(length, 0u);
        EXPECT_FALSE(img.isEnable());
    }
}

// ---- refusals ----

enum eFileKind : uint8_t { fkPacked, fkPlain };

struct RefuseCase {
    const char* name;
    eFileKind kind;
    // A change of the file: e is the event chunk's offset, b = e + 56 its first block's.
    void (*change)(Bytes& f, size_t e);
    int32_t code;
    // False means the fault is found before the document is changed, so its old stream must
    // survive; true means the recorder was already restarted and has to end up empty.
    bool touched;  // whether the played document's recorder was restarted
};

size_t blockAt(size_t e) {
    // Valid for the packed kind only, whose head is 56 bytes; the stream of a plain chunk starts
    // at e + 40.
    return e + 56;
}

// Head faults leave the document alone, faults in the blocks or the plain stream come after the
// restart. The values sit just over a limit: 65537 stream bytes can't fit in one block of 65536, a
// block size of 16 is below its 20 head bytes, and a 200-byte stream is refused with 200 / 2 + 1 =
// 101 events. The same kind of fault can fall on either side: too many events is found early in
// the packed kind and late in the plain one.
const RefuseCase kRefused[] = {
    {"Empty", fkPacked, [](Bytes& f, size_t) { f.clear(); }, cChunkShortRead, false},
    {"OnlyAThumbnail", fkPacked, [](Bytes& f, size_t e) { f.resize(e); }, cChunkShortRead, false},
    {"ThumbnailPastTheEnd", fkPacked, [](Bytes& f, size_t) { put32(f, 4, 0x7FFFFFF0u); },
     cChunkPastEnd, false},
    {"TwoThumbnails", fkPacked,
     [](Bytes& f, size_t e) {
         // Copied first, because a vector must not be given its own iterators as the range to
         // insert.
         const Bytes thumb(f.begin(), f.begin() + long(e));
         f.insert(f.begin(), thumb.begin(), thumb.end());
     },
     cChunkWrongTag, false},
    {"UnknownEventChunk", fkPacked, [](Bytes& f, size_t e) { f[e + 3] = 'X'; }, cChunkWrongTag,
     false},
    {"PackedHeadCut", fkPacked, [](Bytes& f, size_t e) { f.resize(e + 50); }, cChunkShortRead,
     false},
    {"PackedSize", fkPacked, [](Bytes& f, size_t e) { put32(f, e + 4, 40); }, cChunkWrongSize,
     false},
    {"PackedVersion", fkPacked, [](Bytes& f, size_t e) { put16(f, e + 16, 50); }, cChunkVersion,
     false},
    {"PackedNoBlocks", fkPacked, [](Bytes& f, size_t e) { put32(f, e + 40, 0); }, cChunkNoEvents,
     false},
    {"PackedOtherUnit", fkPacked, [](Bytes& f, size_t e) { put32(f, e + 44, 32768); },
     cChunkUnitLength, false},
    {"PackedMoreEventsThanBytes", fkPacked,
     [](Bytes& f, size_t e) { put32(f, e + 24, le32(f, e + 28) / 2 + 1); }, cChunkWrongSize, false},
    {"PackedStreamBeyondItsBlocks", fkPacked, [](Bytes& f, size_t e) { put32(f, e + 28, 65537); },
     cChunkWrongSize, false},
    {"BlockMissing", fkPacked, [](Bytes& f, size_t e) { f.resize(blockAt(e)); }, cChunkShortRead,
     true},
    {"BlockTag", fkPacked, [](Bytes& f, size_t e) { f[blockAt(e) + 3] = 'X'; }, cChunkWrongTag,
     true},
    {"BlockSizeBelowItsHead", fkPacked, [](Bytes& f, size_t e) { put32(f, blockAt(e) + 4, 16); },
     cChunkWrongSize, true},
    {"BlockPackedBeyondItsSize", fkPacked,
     [](Bytes& f, size_t e) { put32(f, blockAt(e) + 16, le32(f, blockAt(e) + 4)); },
     cChunkWrongSize, true},
    {"BlockOfNoBytes", fkPacked, [](Bytes& f, size_t e) { put32(f, blockAt(e) + 12, 0); },
     cChunkWrongSize, true},
    {"BlockBeyondTheUnit", fkPacked, [](Bytes& f, size_t e) { put32(f, blockAt(e) + 12, 65537); },
     cChunkUnitLength, true},
    {"BlockBeyondTheStream", fkPacked,
     [](Bytes& f, size_t e) { put32(f, blockAt(e) + 12, le32(f, e + 28) + 1); }, cChunkWrongSize,
     true},
    {"BlockShorterThanItsData", fkPacked,
     [](Bytes& f, size_t e) { put32(f, blockAt(e) + 12, le32(f, e + 28) - 1); }, cChunkWrongSize,
     true},
    {"BlockCut", fkPacked, [](Bytes& f, size_t) { f.resize(f.size() < 8 ? 0 : f.size() - 8); },
     cChunkShortRead, true},
    {"BlockDamaged", fkPacked, [](Bytes& f, size_t e) { f[blockAt(e) + 28 + 3] ^= 0xFF; },
     cChunkWrongSize, true},
    {"PlainFlags", fkPlain, [](Bytes& f, size_t e) { put16(f, e + 18, 1); }, cChunkUnsupported,
     false},
    {"PlainVersion", fkPlain, [](Bytes& f, size_t e) { put16(f, e + 16, 50); }, cChunkVersion,
     false},
    {"PlainSizeBelowTheStream", fkPlain,
     [](Bytes& f, size_t e) { put32(f, e + 4, 32 + le32(f, e + 28) - 1); }, cChunkWrongSize, false},
    {"PlainStreamCut", fkPlain, [](Bytes& f, size_t e) { f.resize(e + 40 + le32(f, e + 28) - 1); },
     cChunkPlainEvents, true},
    {"PlainMoreEventsThanBytes", fkPlain,
     [](Bytes& f, size_t e) { put32(f, e + 24, le32(f, e + 28)); }, cChunkPlainEvents, true},
    {"PlainPaddingPastTheEnd", fkPlain,
     [](Bytes& f, size_t e) { put32(f, e + 4, le32(f, e + 4) + 8); }, cChunkPastEnd, true},
};

class EventFileRefused : public EventFileTest, public testing::WithParamInterface<RefuseCase> {};

TEST_P(EventFileRefused, AnswersItsCodeAndKeepsNoPartOfTheStream) {
    const RefuseCase& c = GetParam();
    record();
    const std::string path = pathOf("bad.pe5");
    ASSERT_TRUE(saveEventFile(path, *paper, true, -1, -1, c.kind == fkPacked));
    Bytes f = fileBytes(path);
    // The offset is worked out on the whole file before the change, since a change may damage the
    // thumbnail's tag or size that it is derived from.
    c.change(f, eventChunkAt(f));
    writeFile(path, f);

    const CEventMngr& to = *played->eventMngr();
    // The state before the load, for the cases in which the document has to stay untouched.
    const uint32_t len = to.getCurLength();
    const uint32_t events = to.EventCount();
    EXPECT_EQ(loadEventFile(path, *played), c.code);
    // Either the old stream in full or none at all; a part of the refused file would fail both
    // branches.
    if (c.touched) {
        EXPECT_EQ(to.getCurLength(), 0u);
        EXPECT_EQ(to.EventCount(), 0u);
    } else {
        EXPECT_EQ(to.getCurLength(), len);
        EXPECT_EQ(to.EventCount(), events);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, EventFileRefused, testing::ValuesIn(kRefused), CaseName());

TEST_F(EventFileTest, AFailedChunkPutsTheStreamBack) {
    record();
    ASSERT_TRUE(saveEventFile(pathOf("a.pe5"), *paper, false, -1, -1, true));
    Bytes f = fileBytes(pathOf("a.pe5"));
    f.insert(f.begin(), {0xAA, 0xBB});  // the chunk need not start at 0
    // Offset 12 of the block is its unpacked length; the 2 accounts for the bytes put in front of
    // the chunk.
    put32(f, 2 + 56 + 12, 0);           // a block of no bytes
    CFixedMemStream s(f.data(), int64_t(f.size()));
    ASSERT_TRUE(s.SetPosition(2));
    EXPECT_EQ(readEventChunk(s, *played, nullptr), cChunkWrongSize);
    // Back at the start of the chunk, so a caller can go on from a known place after a refusal.
    EXPECT_EQ(s.Position(), 2);
    // The same chunk whole reads, and leaves the stream behind its blocks.
    put32(f, 2 + 56 + 12, le32(f, 2 + 28));
    // The block's length was repaired from the stream length in the chunk's head, which works
    // because this short stream has a single block.
    CFixedMemStream s2(f.data(), int64_t(f.size()));
    ASSERT_TRUE(s2.SetPosition(2));
    EXPECT_EQ(readEventChunk(s2, *played, nullptr), cChunkOK);
    EXPECT_EQ(s2.Position(), int64_t(f.size()));
}

TEST_F(EventFileTest, MissingFiles) {
    EXPECT_EQ(loadEventFile(pathOf("none.pe5"), *played), cChunkNoFile);
    TMTC thumb;
    sSize doc;
    EXPECT_EQ(readEventFileThumbnail(pathOf("none.pe5"), thumb, doc), cChunkNoFile);
    // A folder is not an event file.
    std::filesystem::create_directories(dir / "folder.pe5");
    // A folder of that name exists, and the load answers with the same code as for a missing file.
    EXPECT_EQ(loadEventFile(pathOf("folder.pe5"), *played), cChunkNoFile);
}

// ---- saves that must not happen ----

TEST_F(EventFileTest, ANotRecordingDocumentSavesNothing) {
    record();
    const std::string path = pathOf("old.pe5");
    // An older file under the same name, to show that a refused save neither empties nor replaces
    // it.
    writeFile(path, Bytes{'o', 'l', 'd'});
    paper->eventMngr()->stopRecording();
    EXPECT_FALSE(saveEventFile(path, *paper, true, -1, -1, true));
    EXPECT_EQ(fileBytes(path), (Bytes{'o', 'l', 'd'}));
    EXPECT_EQ(filesInFolder(), 1u);
    // The refusal comes before a progress window is opened, so nothing flashes up.
    EXPECT_EQ(progress.opened, 0);
}

TEST_F(EventFileTest, ABrokenStreamIsNeverWritten) {
    record();
    const std::string path = pathOf("old.pe5");
    writeFile(path, Bytes{'o', 'l', 'd'});
    CEventMngr& m = *paper->eventMngr();
    const Bytes before = streamOf(m);
    m.markStreamBroken();
    // Both kinds are tried, because each has its own way of writing the stream.
    EXPECT_FALSE(saveEventFile(path, *paper, true, -1, -1, true));
    EXPECT_FALSE(saveEventFile(path, *paper, true, -1, -1, false));
    EXPECT_EQ(fileBytes(path), (Bytes{'o', 'l', 'd'}));
    EXPECT_EQ(filesInFolder(), 1u);
    // Nor by the chunk writers themselves.
    Bytes buf(4096, 0xEE);
    CFixedMemStream s(buf.data(), int64_t(buf.size()));
    EXPECT_EQ(writeEventChunkData(s, m, sSize{16, 8}, -1, -1, true, nullptr), cChunkNoRecorder);
    EXPECT_EQ(writeEventChunkData(s, m, sSize{16, 8}, -1, -1, false, nullptr), cChunkNoRecorder);
    EXPECT_EQ(writeEventChunk(s, *paper, -1, -1, true, nullptr), cChunkNoRecorder);
    // No head has been written either: the refusal comes before the first byte.
    EXPECT_EQ(s.Position(), 0);
    // The mark doesn't discard the events; they can still be read from the manager, just not
    // saved.
    EXPECT_EQ(streamOf(m), before);
}

TEST_F(EventFileTest, ASaveReplacesTheOldFileWhole) {
    record();
    const std::string path = pathOf("old.pe5");
    // Longer than the new file, so a save that wrote over the old bytes without cutting them off
    // would fail the size check below.
    writeFile(path, Bytes(100000, 'x'));
    ASSERT_TRUE(saveEventFile(path, *paper, false, -1, -1, false));
    const Bytes f = fileBytes(path);
    EXPECT_EQ(tagAt(f, 0), "PEVS");
    EXPECT_EQ(f.size(), 8 + size_t(le32(f, 4)));
    EXPECT_EQ(filesInFolder(), 1u);
    // A folder that is not there: nothing is created.
    EXPECT_FALSE(saveEventFile(pathOf("none/a.pe5"), *paper, false, -1, -1, false));
    EXPECT_EQ(filesInFolder(), 1u);
    // Recording must go on after a successful save as well as after the failed one.
    EXPECT_EQ(paper->eventMngr()->Status(), esRecording);
}

TEST_F(EventFileTest, ChunkWritersReportShortWrites) {
    record();
    CEventMngr& m = *paper->eventMngr();
    // The limits fall in different parts of the layout: nothing at all, inside either head (40 or
    // 56 bytes), then at 60 in the plain stream but in the packed kind's block head, which runs
    // from 56 to 84, and at 90 in the packed data.
    for (const int64_t n : {int64_t(0), int64_t(20), int64_t(60), int64_t(90)}) {
        // The extra byte keeps the buffer from being empty when n is 0, as data() of an empty
        // vector may be null.
        Bytes buf(size_t(n) + 1);
        CFixedMemStream packed(buf.data(), n);  // takes only its first n bytes
        EXPECT_EQ(writeEventChunkData(packed, m, sSize{16, 8}, -1, -1, true, nullptr),
                  cChunkShortWrite)
            << n;
        CFixedMemStream plain(buf.data(), n);
        EXPECT_EQ(writeEventChunkData(plain, m, sSize{16, 8}, -1, -1, false, nullptr),
                  cChunkShortWrite)
            << n;
    }
    // The layered image writer's form appends the closing event and takes it out again.
    const Bytes before = streamOf(m);
    Bytes buf(size_t(1) << 16);
    CFixedMemStream s(buf.data(), int64_t(buf.size()));
    ASSERT_EQ(writeEventChunk(s, *paper, -1, -1, false, nullptr), cChunkOK);
    // The plain head's stream length, with the 8 bytes of the closing event that the document
    // itself no longer has after the call.
    EXPECT_EQ(le32(buf, 28), before.size() + 8);
    EXPECT_EQ(streamOf(m), before);
    EXPECT_EQ(m.Status(), esRecording);
}

}  // namespace
}  // namespace evfile
