/*
 * Tests TMyFile, which reads and writes little-endian values, and fileSizeOf, on real files in a
 * temporary directory. Written data stays away from the target until the file is closed, destroyed
 * or reopened on another path, and a discarded or failed save never reaches it. Reads are all or
 * nothing: a request larger than what is left moves nothing. The fixture's put and get use
 * standard streams, so file contents are prepared and checked independently of the class under
 * test.
 */
#include "foundation/myfile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "tests/platform/nonregularpaths.h"

namespace {

// GoogleTest builds a new fixture object for each test, so every test starts with an empty
// directory of its own, and TearDown removes whatever it left there.
class MyFileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // mkdtemp overwrites the six X characters in place, so this has to be a writable array and
        // not a pointer to a literal.
        char tmpl[] = "/tmp/pvfileXXXXXX";
        ASSERT_NE(::mkdtemp(tmpl), nullptr);
        m_dir = tmpl;
    }
    void TearDown() override { std::filesystem::remove_all(m_dir); }

    std::string path(const char* name) const { return m_dir + "/" + name; }

    void put(const std::string& p, const std::vector<uint8_t>& bytes) const {
        // The stream truncates an existing file, and its destructor flushes and closes on return,
        // so the bytes are on hand for the next open.
        std::ofstream f(p, std::ios::binary);
        f.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }

    std::vector<uint8_t> get(const std::string& p) const {
        std::ifstream f(p, std::ios::binary);
        return std::vector<uint8_t>(std::istreambuf_iterator<char>(f), {});
    }

    int filesInDir() const {
        int n = 0;
        // is_regular_file follows symbolic links but is false for folders and pipes. Tests use
        // this count to notice a temporary file left behind.
        for (const auto& e : std::filesystem::directory_iterator(m_dir)) n += e.is_regular_file();
        return n;
    }

    std::string m_dir;
};

}  // namespace

TEST_F(MyFileTest, WritesTypedValuesLittleEndianAndReadsThemBack) {
    const std::string p = path("a.yhb");
    {
        TMyFile f;
        ASSERT_TRUE(f.OpenWrite(p));
        EXPECT_TRUE(f.WriteBYTE(0x7F));
        EXPECT_TRUE(f.WriteWORD(0x1234));
        EXPECT_TRUE(f.WriteDWORD(0xA1B2C3D4));
        const uint8_t tail[3] = {'Y', 'H', 'B'};
        EXPECT_TRUE(f.Write(tail, 3));
        EXPECT_TRUE(f.Close());
        EXPECT_FALSE(f.IsOpen());
    }
    const std::vector<uint8_t> want = {0x7F, 0x34, 0x12, 0xD4, 0xC3, 0xB2, 0xA1, 'Y', 'H', 'B'};
    EXPECT_EQ(get(p), want);
    // 1 + 2 + 4 + 3 bytes, with no padding or header.
    EXPECT_EQ(fileSizeOf(p), 10);
    EXPECT_EQ(filesInDir(), 1);  // the temporary file became the target

    TMyFile f;
    ASSERT_TRUE(f.OpenRead(p));
    EXPECT_EQ(f.ReadBYTE(), 0x7F);
    EXPECT_EQ(f.ReadWORD(), 0x1234);
    EXPECT_EQ(f.ReadDWORD(), 0xA1B2C3D4u);
    uint8_t tail[3] = {};
    EXPECT_TRUE(f.Read(tail, 3));
    EXPECT_EQ(tail[2], 'B');
    EXPECT_FALSE(f.ReadFailed());
}

TEST_F(MyFileTest, ShortReadIsRefusedWhole) {
    const std::string p = path("b.bin");
    std::vector<uint8_t> bytes(20);
    for (int i = 0; i < 20; ++i) bytes[i] = uint8_t(i);
    put(p, bytes);
    TMyFile f;
    ASSERT_TRUE(f.OpenRead(p));
    ASSERT_TRUE(f.Seek(16));
    uint8_t buf[10] = {};
    EXPECT_FALSE(f.Read(buf, 10));  // four bytes are left
    for (uint8_t v : buf) EXPECT_EQ(v, 0);
    // Nothing moved: the four bytes are still there to read.
    EXPECT_TRUE(f.Read(buf, 4));
    EXPECT_EQ(buf[0], 16);
    EXPECT_EQ(buf[3], 19);
    // At the end of the file one byte is refused, while a zero-length read still succeeds; a
    // negative length is refused.
    EXPECT_FALSE(f.Read(buf, 1));
    EXPECT_TRUE(f.Read(buf, 0));
    EXPECT_FALSE(f.Read(buf, -1));
}

TEST_F(MyFileTest, TypedReadPastTheEndAnswersZeroAndIsRemembered) {
    const std::string p = path("c.bin");
    put(p, {0x01, 0x02, 0x03});
    TMyFile f;
    ASSERT_TRUE(f.OpenRead(p));
    // Three bytes cannot fill a DWORD. The 0 returned could also be real data, so ReadFailed is
    // what tells a caller the difference.
    EXPECT_EQ(f.ReadDWORD(), 0u);
    EXPECT_TRUE(f.ReadFailed());
    uint32_t d = 77;
    // The overload with an output argument reports by its result and leaves d unchanged on
    // failure.
    EXPECT_FALSE(f.ReadDWORD(d));
    EXPECT_EQ(d, 77u);
    uint16_t w = 0;
    EXPECT_TRUE(f.ReadWORD(w));  // the refused reads moved nothing
    EXPECT_EQ(w, 0x0201);
    uint8_t b = 0;
    EXPECT_TRUE(f.ReadBYTE(b));
    EXPECT_EQ(b, 0x03);
    EXPECT_EQ(f.ReadBYTE(), 0);
}

TEST_F(MyFileTest, SeekIsRelativeAndNeverBeforeTheStart) {
    const std::string p = path("d.bin");
    put(p, {10, 11, 12, 13, 14});
    TMyFile f;
    ASSERT_TRUE(f.OpenRead(p));
    EXPECT_FALSE(f.Seek(-1));
    // The refused Seek(-1) left the position at 0, so this lands on 13. Reading it moves to 4, and
    // going back 3 gives index 1, which holds 11.
    EXPECT_TRUE(f.Seek(3));
    EXPECT_EQ(f.ReadBYTE(), 13);
    EXPECT_TRUE(f.Seek(-3));
    EXPECT_EQ(f.ReadBYTE(), 11);
    TMyFile closed;
    EXPECT_FALSE(closed.Seek(1));
}

TEST_F(MyFileTest, OpenFailures) {
    TMyFile f;
    EXPECT_FALSE(f.OpenRead(path("missing.bin")));
    EXPECT_FALSE(f.IsOpen());
    // POSIX lets a folder be opened for reading, so a successful open alone would not be enough to
    // accept the path.
    EXPECT_FALSE(f.OpenRead(m_dir));  // a folder
    EXPECT_FALSE(f.OpenWrite(m_dir + "/no-such-folder/x.bin"));
    EXPECT_FALSE(f.OpenWrite(""));
    EXPECT_FALSE(f.IsOpen());
    // Closing when nothing is open counts as success.
    EXPECT_TRUE(f.Close());
    uint8_t b;
    EXPECT_FALSE(f.Read(&b, 1));
    EXPECT_FALSE(f.Write(&b, 1));

    // -1 keeps a missing file or a folder apart from an empty file, whose size is 0.
    EXPECT_EQ(fileSizeOf(path("missing.bin")), -1);
    EXPECT_EQ(fileSizeOf(m_dir), -1);
    put(path("empty.bin"), {});
    EXPECT_EQ(fileSizeOf(path("empty.bin")), 0);
}

TEST_F(MyFileTest, FailedOrDiscardedSaveLeavesTheOldFile) {
    const std::string p = path("keep.pmt");
    put(p, {'o', 'l', 'd'});
    {
        TMyFile f;
        ASSERT_TRUE(f.OpenWrite(p));
        EXPECT_TRUE(f.WriteDWORD(1));
        // After Discard the destructor must not save what was written.
        f.Discard();
    }
    EXPECT_EQ(get(p), (std::vector<uint8_t>{'o', 'l', 'd'}));
    {
        TMyFile f;
        ASSERT_TRUE(f.OpenWrite(p));
        EXPECT_TRUE(f.WriteDWORD(1));
        EXPECT_FALSE(f.Write("x", -1));  // a refused write spoils the save
        EXPECT_TRUE(f.WriteFailed());
        // The four good bytes before the refused write are dropped too: Close reports the failure
        // and the target keeps its old content.
        EXPECT_FALSE(f.Close());
    }
    EXPECT_EQ(get(p), (std::vector<uint8_t>{'o', 'l', 'd'}));
    // Neither abandoned save left its temporary file in the directory.
    EXPECT_EQ(filesInDir(), 1);
}

TEST_F(MyFileTest, DestroyingAWriterReplacesTheTarget) {
    const std::string p = path("new.psh");
    put(p, {'o', 'l', 'd'});
    {
        // No Close here: the destructor at the end of the scope has to complete the save.
        TMyFile f;
        ASSERT_TRUE(f.OpenWrite(p));
        EXPECT_EQ(get(p), (std::vector<uint8_t>{'o', 'l', 'd'}));  // untouched while writing
        EXPECT_TRUE(f.WriteWORD(0xABCD));
    }
    EXPECT_EQ(get(p), (std::vector<uint8_t>{0xCD, 0xAB}));
    EXPECT_EQ(filesInDir(), 1);

    // Opening another file closes (and so saves) the one being written.
    TMyFile f;
    ASSERT_TRUE(f.OpenWrite(path("first.bin")));
    EXPECT_TRUE(f.WriteBYTE(5));
    ASSERT_TRUE(f.OpenRead(p));
    EXPECT_EQ(get(path("first.bin")), std::vector<uint8_t>{5});
    EXPECT_EQ(f.ReadWORD(), 0xABCD);
}

TEST_F(MyFileTest, SaveOverAFileKeepsItsModeLinkAndOtherNames) {
    const std::string real = path("real.pmt");
    put(real, {'o', 'l', 'd'});
    ASSERT_EQ(::chmod(real.c_str(), 0600), 0);
    ASSERT_EQ(::symlink("real.pmt", path("link.pmt").c_str()), 0);
    ASSERT_EQ(::link(real.c_str(), path("other.pmt").c_str()), 0);
    // The inode is recorded before the save, to be compared with the one found afterwards.
    struct stat before {};
    ASSERT_EQ(::stat(real.c_str(), &before), 0);
    {
        TMyFile f;
        ASSERT_TRUE(f.OpenWrite(path("link.pmt")));
        EXPECT_TRUE(f.WriteWORD(0xABCD));
        EXPECT_TRUE(f.Close());
    }
    struct stat link {};
    // lstat describes the link itself, where stat would follow it to real.pmt.
    ASSERT_EQ(::lstat(path("link.pmt").c_str(), &link), 0);
    EXPECT_TRUE(S_ISLNK(link.st_mode));
    EXPECT_EQ(std::filesystem::read_symlink(path("link.pmt")), "real.pmt");
    for (const char* name : {"real.pmt", "other.pmt"}) {
        struct stat st {};
        ASSERT_EQ(::stat(path(name).c_str(), &st), 0);
        // An unchanged inode means the new bytes went into the existing file. Renaming a new file
        // over real.pmt would have left other.pmt with the old content.
        EXPECT_EQ(st.st_ino, before.st_ino) << name;
        // The mask drops the file type bits and keeps the permission bits.
        EXPECT_EQ(st.st_mode & 07777, 0600u) << name;
        EXPECT_EQ(get(path(name)), (std::vector<uint8_t>{0xCD, 0xAB})) << name;
    }
    EXPECT_EQ(filesInDir(), 3);  // the link counts as the file it leads to
}

TEST_F(MyFileTest, OpenWriteRefusesAFifo) {
    const std::string p = path("pipe");
    ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0);
    TMyFile f;
    // Opening a pipe for writing normally waits for a reader, and none exists here, so the refusal
    // must come without such a wait.
    EXPECT_FALSE(f.OpenWrite(p));
    EXPECT_FALSE(f.IsOpen());
    struct stat st {};
    ASSERT_EQ(::lstat(p.c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    // The pipe is not a regular file, so 0 also shows that no temporary file was left.
    EXPECT_EQ(filesInDir(), 0);
}

TEST(MyFileOpen, ReadersOpenOnlyRegularFiles) {
    nonregular::Paths paths;
    ASSERT_TRUE(paths.ok);
    for (const auto& [what, p] : paths.all()) {
        SCOPED_TRACE(what);
        // The init capture is needed because p is a structured binding, which lambdas could not
        // capture directly before C++20. Each lambda returns true when the path was refused.
        EXPECT_TRUE(nonregular::refusedWithoutBlocking([&p = p] { return fileSizeOf(p) == -1; }));
        EXPECT_TRUE(nonregular::refusedWithoutBlocking([&p = p] {
            TMyFile f;
            return !f.OpenRead(p) && !f.IsOpen();
        }));
    }
}
