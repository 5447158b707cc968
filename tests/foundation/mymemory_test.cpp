/*
 * Checks TMyMemory, a growable byte stream with two separate marks: the written length, from which
 * writes are placed, and the read position. A write or read at offset 0 moves its mark on; another
 * offset is counted from the mark and leaves it in place. Typed reads that do not fit the written
 * data give 0 and set a failure flag that stays until it is reset. Most tests fill their stream
 * with fillCounting, where a byte's value is its index, so a value read back tells where it came
 * from. The last two tests use real files in a folder made by tempDir.
 */
#include "foundation/mymemory.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <vector>

namespace {

// mkdtemp creates the folder, puts its name into tmpl and returns a pointer to that local array,
// so the result must be copied into a string before the function ends. The tests remove the folder
// themselves as their last step.
std::string tempDir() {
    char tmpl[] = "/tmp/pvmemXXXXXX";
    return ::mkdtemp(tmpl);
}

// A stream holding the bytes 0, 1, 2, ... n-1.
void fillCounting(TMyMemory& m, int n) {
    // ASSERT_TRUE needs a function returning void and leaves only this helper when it fails; the
    // calling test carries on. Values wrap after 255, so the byte-equals-index rule holds for n up
    // to 256.
    for (int i = 0; i < n; ++i) ASSERT_TRUE(m.WriteBYTE(uint8_t(i)));
}

std::vector<uint8_t> contents(const TMyMemory& m) {
    // Copies the bytes up to the written length and leaves out the spare room behind them. Being a
    // copy, it stays valid when a later write moves the block.
    return std::vector<uint8_t>(m.BeginBuffer(), m.BeginBuffer() + m.Writed());
}

}  // namespace

TEST(MyMemory, CreateSetsSizesAndGrowthStep) {
    TMyMemory m(16);
    EXPECT_EQ(m.Allocated(), 16);
    EXPECT_EQ(m.Increment(), 16);
    EXPECT_EQ(m.Position(), 0);
    EXPECT_EQ(m.Writed(), 0);
    EXPECT_EQ(m.ReadRemain(), 0);
    // A negative size counts as 0, both for the block and for the growth step.
    TMyMemory n(-5);
    EXPECT_EQ(n.Allocated(), 0);
    EXPECT_EQ(n.Increment(), 0);
}

TEST(MyMemory, GrowsByTheLargerOfRequestAndStep) {
    // 16 + max(20, 16) = 36.
    TMyMemory a(16);
    const std::vector<uint8_t> twenty(20, 7);
    ASSERT_TRUE(a.WriteFromBuffer(twenty.data(), 20));
    EXPECT_EQ(a.Allocated(), 36);
    EXPECT_EQ(a.Writed(), 20);

    // One byte at a time: 16 fit; the 17th grows the block by 16 to 32.
    TMyMemory b(16);
    fillCounting(b, 16);
    EXPECT_EQ(b.Allocated(), 16);
    ASSERT_TRUE(b.WriteBYTE(16));
    EXPECT_EQ(b.Allocated(), 32);
    EXPECT_EQ(contents(b)[15], 15);  // the old content moved with the block
    EXPECT_EQ(contents(b)[16], 16);

    // With a step of 0 the block grows by exactly what is asked.
    TMyMemory c(0);
    ASSERT_TRUE(c.WriteDWORD(1));
    EXPECT_EQ(c.Allocated(), 4);
}

TEST(MyMemory, WriteWithOffsetPatchesWithoutAdvancing) {
    TMyMemory m(16);
    fillCounting(m, 10);
    // Offset 0 appends: the four bytes go to 10..13, low byte first, and the length moves from 10
    // to 14.
    ASSERT_TRUE(m.WriteDWORD(0xA1B2C3D4, 0));
    EXPECT_EQ(m.Writed(), 14);
    // 14 - 8 = 6, so bytes 6..9 are overwritten with 44 33 22 11 and the appended bytes behind
    // them stay.
    ASSERT_TRUE(m.WriteDWORD(0x11223344, -8));
    EXPECT_EQ(m.Writed(), 14);
    const std::vector<uint8_t> want = {0,    1,    2,    3,    4,    5,    0x44,
                                       0x33, 0x22, 0x11, 0xD4, 0xC3, 0xB2, 0xA1};
    EXPECT_EQ(contents(m), want);
}

TEST(MyMemory, ReadWithOffsetLooksWithoutMoving) {
    TMyMemory m(16);
    fillCounting(m, 10);
    ASSERT_TRUE(m.SetPosition(4));
    EXPECT_EQ(m.ReadWORD(2), 0x0706);  // bytes 6..7
    EXPECT_EQ(m.Position(), 4);
    EXPECT_EQ(m.ReadWORD(-2), 0x0302);  // bytes 2..3, looking back
    EXPECT_EQ(m.Position(), 4);
    // Offset 0 is the form that moves: the position goes from 4 to 6, which leaves 10 - 6 = 4
    // bytes.
    EXPECT_EQ(m.ReadWORD(0), 0x0504);  // bytes 4..5
    EXPECT_EQ(m.Position(), 6);
    EXPECT_EQ(m.ReadRemain(), 4);
    EXPECT_FALSE(m.ReadFailed());
}

TEST(MyMemory, TypedValuesAreLittleEndianAndSigned) {
    // One row per type: the call that writes, the bytes it must leave, the call that reads and the
    // value it must return. Lambdas without captures convert to plain function pointers, so they
    // fit in the table. The int64_t holds both 0x80000001 and the negative values unchanged, so a
    // wrong sign shows: 0xF0 must come back as 240, not -16.
    struct Case {
        const char* what;
        bool (*write)(TMyMemory&);
        std::vector<uint8_t> bytes;
        int64_t (*read)(TMyMemory&);
        int64_t value;
    };
    const Case cases[] = {
        {"BYTE",
         [](TMyMemory& m) { return m.WriteBYTE(0xF0); },
         {0xF0},
         [](TMyMemory& m) { return int64_t(m.ReadBYTE()); },
         240},
        {"Short",
         [](TMyMemory& m) { return m.WriteShort(-128); },
         {0x80},
         [](TMyMemory& m) { return int64_t(m.ReadShort()); },
         -128},
        {"WORD",
         [](TMyMemory& m) { return m.WriteWORD(0xBEEF); },
         {0xEF, 0xBE},
         [](TMyMemory& m) { return int64_t(m.ReadWORD()); },
         0xBEEF},
        {"Small",
         [](TMyMemory& m) { return m.WriteSmall(-2); },
         {0xFE, 0xFF},
         [](TMyMemory& m) { return int64_t(m.ReadSmall()); },
         -2},
        {"DWORD",
         [](TMyMemory& m) { return m.WriteDWORD(0x80000001u); },
         {0x01, 0x00, 0x00, 0x80},
         [](TMyMemory& m) { return int64_t(m.ReadDWORD()); },
         0x80000001LL},
        {"Integer",
         [](TMyMemory& m) { return m.WriteInteger(-65536); },
         {0x00, 0x00, 0xFF, 0xFF},
         [](TMyMemory& m) { return int64_t(m.ReadInteger()); },
         -65536},
    };
    for (const Case& c : cases) {
        // A block of 2 makes the four-byte rows grow it, while the shorter ones fit.
        TMyMemory m(2);
        ASSERT_TRUE(c.write(m)) << c.what;
        EXPECT_EQ(contents(m), c.bytes) << c.what;
        EXPECT_EQ(c.read(m), c.value) << c.what;
        EXPECT_EQ(m.Position(), int32_t(c.bytes.size())) << c.what;
        EXPECT_FALSE(m.ReadFailed()) << c.what;
    }
    // The signed reads of bytes written unsigned.
    TMyMemory m(8);
    ASSERT_TRUE(m.WriteWORD(0x8000));
    EXPECT_EQ(m.ReadSmall(), -32768);
}

TEST(MyMemory, ReadsOutsideTheWrittenDataAreRefused) {
    // A read starts at position + index and is accepted when that start is at least 0 and start +
    // width is at most 10. So {7, 0, 4} fails because 7 + 4 = 11, while {12, -3, 1} succeeds: it
    // starts at 9, although the position itself lies behind the data. With INT32_MAX as index,
    // start + width no longer fits 32 bits, and the read must still be refused.
    struct Case {
        int32_t position;
        int32_t index;
        int width;
        bool ok;
    };
    // Ten bytes written into a block of 16: bytes 10..15 exist but were never written.
    const Case cases[] = {
        {0, 0, 4, true},   {6, 0, 4, true},          {7, 0, 4, false},  {8, 1, 2, false},
        {8, 1, 1, true},   {9, 0, 1, true},          {10, 0, 1, false}, {4, -4, 4, true},
        {4, -5, 1, false}, {0, -1, 2, false},        {12, 0, 1, false}, {12, -3, 1, true},
        {0, 9, 1, true},   {0, INT32_MAX, 1, false},
    };
    for (const Case& c : cases) {
        // A fresh stream for each row, because the failure flag outlasts the read that set it and
        // an accepted read at index 0 moves the position.
        TMyMemory m(16);
        fillCounting(m, 10);
        ASSERT_TRUE(m.SetPosition(c.position));
        uint32_t got = 0;
        switch (c.width) {
            case 1:
                got = m.ReadBYTE(c.index);
                break;
            case 2:
                got = m.ReadWORD(c.index);
                break;
            default:
                got = m.ReadDWORD(c.index);
                break;
        }
        const std::string what = "pos " + std::to_string(c.position) + " index " +
                                 std::to_string(c.index) + " width " + std::to_string(c.width);
        EXPECT_EQ(m.ReadFailed(), !c.ok) << what;
        if (c.ok) {
            // The lowest byte of the value is the first one read, and it equals its own index. For
            // {6, 0, 4} the value is 0x09080706, whose low byte is 6.
            const uint32_t first = uint32_t(c.position + c.index);
            EXPECT_EQ(got & 0xFF, first) << what;
        } else {
            EXPECT_EQ(got, 0u) << what;
            EXPECT_EQ(m.Position(), c.position) << what;
        }
    }
}

TEST(MyMemory, CheckedReadsLeaveTheValueAndChainToOneTest) {
    TMyMemory m(8);
    ASSERT_TRUE(m.WriteWORD(0x1234));
    ASSERT_TRUE(m.WriteBYTE(0x56));
    // These overloads take the target by reference and return whether the read fitted. The
    // starting values differ from what is read, so both a missing store and an unwanted one would
    // show.
    uint16_t w = 0;
    uint32_t d = 99;
    int8_t s = 5;
    EXPECT_TRUE(m.ReadWORD(w, 0));
    EXPECT_EQ(w, 0x1234);
    EXPECT_FALSE(m.ReadDWORD(d, 0));  // one byte left
    EXPECT_EQ(d, 99u);
    EXPECT_EQ(m.Position(), 2);
    // A refused read does not block the next: the position is still 2, and the one byte there
    // fits. This success does not clear the flag either.
    EXPECT_TRUE(m.ReadShort(s, 0));
    EXPECT_EQ(s, 0x56);
    EXPECT_TRUE(m.ReadFailed());  // the refused read is remembered
    m.ResetReadFailed();
    EXPECT_FALSE(m.ReadFailed());
}

TEST(MyMemory, WritesOutsideTheBlockAreRefused) {
    TMyMemory m(16);
    fillCounting(m, 10);
    const std::vector<uint8_t> before = contents(m);
    EXPECT_FALSE(m.WriteDWORD(1, -11));  // would start before byte 0
    // 10 + INT32_MIN is far below 0, so this is refused like the write before it.
    EXPECT_FALSE(m.WriteBYTE(1, INT32_MIN));
    // Room is made for four bytes behind the written length only: 13..16 passes the block.
    EXPECT_FALSE(m.WriteDWORD(1, 3));
    EXPECT_EQ(contents(m), before);
    EXPECT_EQ(m.Writed(), 10);
    EXPECT_EQ(m.Allocated(), 16);
    // 12..15 lies inside the block; the written length stays.
    EXPECT_TRUE(m.WriteDWORD(0x04030201, 2));
    EXPECT_EQ(m.Writed(), 10);
    // Looked up in the block directly, because contents() stops at the written length of 10.
    EXPECT_EQ(m.BeginBuffer()[12], 0x01);
    EXPECT_EQ(m.BeginBuffer()[15], 0x04);
    // A patch may start inside the data and run past its end.
    EXPECT_TRUE(m.WriteWORD(0xAABB, -1));
    // 10 - 1 = 9, so the low byte lands on the last written byte and the high one just behind the
    // data. The length does not grow to take it in.
    EXPECT_EQ(m.BeginBuffer()[9], 0xBB);
    EXPECT_EQ(m.BeginBuffer()[10], 0xAA);
    EXPECT_EQ(m.Writed(), 10);
}

TEST(MyMemory, HugeRequestsFailWithoutAllocating) {
    TMyMemory m(16);
    fillCounting(m, 1);
    EXPECT_FALSE(m.AllocateBuffer(INT32_MAX));  // 1 + INT32_MAX passes the 32-bit limit
    EXPECT_EQ(m.Allocated(), 16);
    ASSERT_TRUE(m.SetPosition(1));
    EXPECT_FALSE(m.Seek(INT32_MAX));  // 1 + INT32_MAX passes the 32-bit limit
    EXPECT_EQ(m.Position(), 1);
    EXPECT_EQ(m.Allocated(), 16);
    const uint8_t b = 0;
    // The pointer is valid, so the negative count alone causes the refusal.
    EXPECT_FALSE(m.WriteFromBuffer(&b, -1));
    EXPECT_FALSE(m.SetStreamSize(-1));
    EXPECT_EQ(m.Writed(), 1);
    EXPECT_TRUE(m.AllocateBuffer(-3));  // nothing to make room for
    EXPECT_EQ(m.Allocated(), 16);
}

TEST(MyMemory, SeekMovesOnlyThePosition) {
    TMyMemory m(16);
    fillCounting(m, 16);
    ASSERT_TRUE(m.SetPosition(5));
    EXPECT_TRUE(m.Seek(-3));
    EXPECT_EQ(m.Position(), 2);
    EXPECT_EQ(m.Allocated(), 16);
    EXPECT_FALSE(m.Seek(-3));  // would pass the start
    EXPECT_EQ(m.Position(), 2);
    // 16 written and 16 allocated: moving forward, also past the block, leaves it as it is.
    EXPECT_TRUE(m.Seek(3));
    EXPECT_EQ(m.Position(), 5);
    EXPECT_TRUE(m.Seek(20));
    EXPECT_EQ(m.Position(), 25);
    EXPECT_EQ(m.Allocated(), 16);
    EXPECT_EQ(m.Writed(), 16);
    // Position 25 is outside the block of 16, so there is no address to give.
    EXPECT_EQ(m.PositionBuffer(), nullptr);
    EXPECT_EQ(m.ReadBYTE(), 0);
    EXPECT_TRUE(m.ReadFailed());
    // A write still appends at the written length and makes its own room: 16 + 16.
    ASSERT_TRUE(m.WriteBYTE(0xAB));
    EXPECT_EQ(m.Allocated(), 32);
    EXPECT_EQ(m.Position(), 25);
    // 25 - 9 = 16, the index at which the byte was just appended.
    EXPECT_TRUE(m.Seek(-9));
    EXPECT_EQ(m.ReadBYTE(), 0xAB);
}

TEST(MyMemory, FarSeekAllocatesNothing) {
    TMyMemory m(16);
    fillCounting(m, 10);
    EXPECT_TRUE(m.Seek(1 << 30));
    EXPECT_EQ(m.Position(), 1 << 30);
    EXPECT_EQ(m.Allocated(), 16);
    // The remainder is not cut off at 0; it goes negative once the position has passed the data.
    EXPECT_EQ(m.ReadRemain(), 10 - (1 << 30));
    // Every read from there is refused.
    uint8_t b = 0x5A;
    EXPECT_FALSE(m.ReadToBuffer(&b, 1));
    EXPECT_EQ(b, 0x5A);
    EXPECT_EQ(m.ReadDWORD(), 0u);
    EXPECT_TRUE(m.ReadFailed());
    EXPECT_EQ(m.PositionBuffer(), nullptr);
    // The last position there is; one more byte passes the 32-bit limit.
    EXPECT_TRUE(m.Seek(INT32_MAX - (1 << 30)));
    EXPECT_EQ(m.Position(), INT32_MAX);
    EXPECT_FALSE(m.Seek(1));
    EXPECT_EQ(m.Position(), INT32_MAX);
    EXPECT_EQ(m.Allocated(), 16);
    // Writes are not moved by it: 10..13 within the block.
    ASSERT_TRUE(m.WriteDWORD(0xA1B2C3D4));
    EXPECT_EQ(m.Writed(), 14);
    EXPECT_EQ(m.Allocated(), 16);
    // The position is still at INT32_MAX, so it must be set back to 10 before the new bytes can be
    // read.
    ASSERT_TRUE(m.SetPosition(10));
    EXPECT_EQ(m.ReadDWORD(), 0xA1B2C3D4u);
}

TEST(MyMemory, WrittenLengthMovesOnlyInsideTheBlock) {
    TMyMemory m(16);
    fillCounting(m, 10);
    EXPECT_TRUE(m.WritedSeek(-4));
    EXPECT_EQ(m.Writed(), 6);
    EXPECT_FALSE(m.WritedSeek(-7));
    EXPECT_FALSE(m.WritedSeek(11));  // 17 > 16
    EXPECT_TRUE(m.WritedSeek(10));
    // 6 + 10 = 16: the length may rise to the end of the block without a write, so bytes 10..15
    // now count as data although nothing was stored there.
    EXPECT_EQ(m.Writed(), 16);
    EXPECT_FALSE(m.SetWrited(17));
    EXPECT_FALSE(m.SetWrited(-1));
    EXPECT_TRUE(m.SetWrited(3));
    EXPECT_FALSE(m.SetPosition(-1));
    // Last goes to the written length, now 3, not to the end of the block.
    m.Last();
    EXPECT_EQ(m.Position(), 3);
    m.First();
    EXPECT_EQ(m.Position(), 0);
}

TEST(MyMemory, ReadToBufferCopiesAllOrNothing) {
    TMyMemory m(16);
    fillCounting(m, 10);
    ASSERT_TRUE(m.SetPosition(4));
    uint8_t buf[8];
    std::memset(buf, 0xEE, sizeof buf);
    EXPECT_FALSE(m.ReadToBuffer(buf, 7));  // six remain
    EXPECT_EQ(m.Position(), 4);
    for (uint8_t v : buf) EXPECT_EQ(v, 0xEE);
    // Unlike the typed reads, a refused ReadToBuffer does not set the flag, so a caller has to
    // check its return value.
    EXPECT_FALSE(m.ReadFailed());
    EXPECT_TRUE(m.ReadToBuffer(buf, 6));
    EXPECT_EQ(buf[0], 4);
    EXPECT_EQ(buf[5], 9);
    EXPECT_EQ(m.Position(), 10);
    EXPECT_FALSE(m.ReadToBuffer(buf, -1));
}

TEST(MyMemory, Progress) {
    TMyMemory empty(16);
    // With nothing written there is no length to divide by; the answer is 100, with or without a
    // block.
    EXPECT_EQ(empty.Progress(), 100.0f);
    TMyMemory none(0);
    EXPECT_EQ(none.Progress(), 100.0f);
    TMyMemory m(16);
    fillCounting(m, 20);
    ASSERT_TRUE(m.SetPosition(5));
    EXPECT_EQ(m.Progress(), 25.0f);  // 5 / 20 x 100
    m.First();
    EXPECT_EQ(m.Progress(), 0.0f);
}

TEST(MyMemory, StreamSizeClearAndAddresses) {
    TMyMemory m(16);
    fillCounting(m, 12);
    ASSERT_TRUE(m.SetPosition(3));
    EXPECT_EQ(m.WritedBuffer() - m.BeginBuffer(), 12);
    EXPECT_EQ(m.PositionBuffer() - m.BeginBuffer(), 3);
    // The end of the block still has an address, although 16 is past the 12 written bytes.
    ASSERT_TRUE(m.SetPosition(16));  // the end of the block
    EXPECT_EQ(m.PositionBuffer() - m.BeginBuffer(), 16);
    EXPECT_TRUE(m.Seek(27));  // past the block, which stays as it is
    EXPECT_EQ(m.Allocated(), 16);
    EXPECT_EQ(m.Position(), 43);
    // 12 written - 43 = -31.
    EXPECT_EQ(m.ReadRemain(), -31);
    EXPECT_EQ(m.PositionBuffer(), nullptr);

    m.Clear();
    EXPECT_EQ(m.Position(), 0);
    EXPECT_EQ(m.Writed(), 0);
    EXPECT_EQ(m.Allocated(), 16);

    // Sets block and length to 8 together, here making the block smaller; the growth step stays
    // 16.
    ASSERT_TRUE(m.SetStreamSize(8));
    EXPECT_EQ(m.Allocated(), 8);
    EXPECT_EQ(m.Writed(), 8);
    EXPECT_EQ(m.Position(), 0);
    // Bytes 4..7 held 4, 5, 6, 7 before, so reading 0 shows that the new stream starts zeroed.
    EXPECT_EQ(m.ReadDWORD(4), 0u);
    EXPECT_EQ(m.Increment(), 16);
}

TEST(MyMemory, FileRoundTrip) {
    const std::string dir = tempDir();
    const std::string path = dir + "/events.yhe";
    TMyMemory out(4);
    ASSERT_TRUE(out.WriteWORD(0x0102));
    ASSERT_TRUE(out.WriteDWORD(0xCAFEBABE));
    ASSERT_TRUE(out.WriteBYTE(9, 0));
    ASSERT_TRUE(out.SaveToFile(path));

    // The target already has content and a moved position, so the checks below show that loading
    // replaces the data, sets the position to 0 and fits the block to the file's 2 + 4 + 1 = 7
    // bytes. The growth step of 5 is kept.
    TMyMemory in(5);
    fillCounting(in, 3);
    ASSERT_TRUE(in.SetPosition(2));
    ASSERT_TRUE(in.LoadFromFile(path));
    EXPECT_EQ(in.Position(), 0);
    EXPECT_EQ(in.Writed(), 7);
    EXPECT_EQ(in.Allocated(), 7);
    EXPECT_EQ(in.Increment(), 5);
    EXPECT_EQ(contents(in), contents(out));
    EXPECT_EQ(in.ReadWORD(), 0x0102);
    EXPECT_EQ(in.ReadDWORD(), 0xCAFEBABEu);

    // Saving again replaces the file and leaves nothing else in the folder.
    out.Clear();
    ASSERT_TRUE(out.SaveToFile(path));
    ASSERT_TRUE(in.LoadFromFile(path));
    // An empty file loads successfully and leaves a length of 0.
    EXPECT_EQ(in.Writed(), 0);
    EXPECT_EQ(in.Progress(), 100.0f);
    int files = 0;
    // Adds 1 for each regular file, so a leftover beside the saved one would make the count 2.
    for (const auto& e : std::filesystem::directory_iterator(dir)) files += e.is_regular_file();
    EXPECT_EQ(files, 1);
    std::filesystem::remove_all(dir);
}

TEST(MyMemory, FailedLoadAndSaveReportFalseAndChangeNothing) {
    TMyMemory m(16);
    fillCounting(m, 3);
    EXPECT_FALSE(m.SaveToFile("/nonexistent-folder-pv/x.yhe"));
    EXPECT_FALSE(m.LoadFromFile("/nonexistent-folder-pv/x.yhe"));
    EXPECT_EQ(m.Writed(), 3);
    EXPECT_EQ(m.Allocated(), 16);

    // A file above the load limit is refused before anything is allocated.
    const std::string dir = tempDir();
    const std::string big = dir + "/big.yhe";
    const int fd = ::open(big.c_str(), O_CREAT | O_WRONLY, 0600);
    ASSERT_GE(fd, 0);
    // ftruncate sets the size without writing data, so the file takes almost no disk space. The
    // cast comes before the + 1, so the sum is formed after the limit has become an off_t.
    ASSERT_EQ(::ftruncate(fd, off_t(TMyMemory::kMaxLoadBytes) + 1), 0);  // sparse
    ::close(fd);
    EXPECT_FALSE(m.LoadFromFile(big));
    EXPECT_EQ(m.Writed(), 3);
    EXPECT_FALSE(m.LoadFromFile(dir));  // a folder is no file
    std::filesystem::remove_all(dir);
}
