// Folders and files of the user alone: which folders count as private, the private folder made
// inside a shared one, and a file written there.

#include "platform/privatefolder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

TEST(PrivateFolder, OnlyAFolderOfTheUserClosedToEveryoneElseIsPrivate) {
    const uid_t me = 1000;
    const struct {
        const char* name;
        mode_t mode;
        uid_t owner;
        bool privateFolder;
    } cases[] = {
        {"ownerOnly", S_IFDIR | 0700, me, true},
        {"ownerReadOnly", S_IFDIR | 0500, me, true},
        {"groupMayRead", S_IFDIR | 0740, me, false},
        {"groupMayEnter", S_IFDIR | 0710, me, false},
        {"othersMayEnter", S_IFDIR | 0701, me, false},
        {"othersMayWrite", S_IFDIR | 0702, me, false},
        {"sharedSticky", S_IFDIR | 01777, me, false},
        {"anotherUsers", S_IFDIR | 0700, me + 1, false},
        {"roots", S_IFDIR | 0700, 0, false},
        {"link", S_IFLNK | 0700, me, false},
        {"file", S_IFREG | 0600, me, false},
    };
    for (const auto& c : cases) {
        struct stat st {};
        st.st_mode = c.mode;
        st.st_uid = c.owner;
        EXPECT_EQ(platform::isPrivateFolder(st, me), c.privateFolder) << c.name;
    }
}

class PrivateFolderTest : public testing::Test {
  protected:
    void SetUp() override {
        char name[] = "/tmp/pvpfXXXXXX";
        ASSERT_NE(::mkdtemp(name), nullptr);
        base = name;
        ASSERT_EQ(::chmod(base.c_str(), 01777), 0);  // a shared folder
        mine = base + "/pensora-" + std::to_string(::geteuid());
    }
    void TearDown() override {
        std::error_code ec;
        std::filesystem::remove_all(base, ec);
    }
    std::string base;
    std::string mine;
};

TEST_F(PrivateFolderTest, IsMadeWhenAskedAndTakenOnlyWhenPrivate) {
    EXPECT_EQ(platform::privateFolderIn(base, "pensora", false), "");
    EXPECT_EQ(platform::privateFolderIn("", "pensora", true), "");
    const mode_t oldMask = ::umask(0);
    EXPECT_EQ(platform::privateFolderIn(base, "pensora", true), mine);
    ::umask(oldMask);
    struct stat st {};
    ASSERT_EQ(::lstat(mine.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0700u);
    EXPECT_EQ(platform::privateFolderIn(base + "/", "pensora", false), mine);
    EXPECT_TRUE(platform::isPrivateFolder(mine));

    // Opened to others: no longer taken (and not mended behind the user's back).
    ASSERT_EQ(::chmod(mine.c_str(), 0755), 0);
    EXPECT_EQ(platform::privateFolderIn(base, "pensora", true), "");
    ASSERT_EQ(::rmdir(mine.c_str()), 0);
    // A link or a file at the name: refused, and nothing made through the link.
    const std::string elsewhere = base + "/elsewhere";
    ASSERT_EQ(::symlink(elsewhere.c_str(), mine.c_str()), 0);
    EXPECT_EQ(platform::privateFolderIn(base, "pensora", true), "");
    EXPECT_FALSE(std::filesystem::exists(elsewhere));
    ASSERT_EQ(::unlink(mine.c_str()), 0);
    std::ofstream(mine) << "x";
    EXPECT_EQ(platform::privateFolderIn(base, "pensora", true), "");
}

TEST_F(PrivateFolderTest, AFileIsWrittenWithMode0600AndNeverThroughALink) {
    const std::string folder = platform::privateFolderIn(base, "pensora", true);
    ASSERT_EQ(folder, mine);
    const std::string victim = base + "/victim";
    std::ofstream(victim) << "keep";
    ASSERT_EQ(::symlink(victim.c_str(), (mine + "/f.bin").c_str()), 0);
    const mode_t oldMask = ::umask(0);
    EXPECT_TRUE(platform::writePrivateFile(mine, "f.bin", "abc", 3));
    ::umask(oldMask);
    struct stat st {};
    ASSERT_EQ(::lstat((mine + "/f.bin").c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    EXPECT_EQ(st.st_size, 3);
    std::string kept;
    std::ifstream(victim) >> kept;
    EXPECT_EQ(kept, "keep");
    // Nothing but the file is left in the folder.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(mine), {}), 1);

    // Not into a folder that is not private, nor under a name that leaves the folder.
    ASSERT_EQ(::chmod(mine.c_str(), 0711), 0);
    EXPECT_FALSE(platform::writePrivateFile(mine, "g.bin", "abc", 3));
    ASSERT_EQ(::chmod(mine.c_str(), 0700), 0);
    EXPECT_FALSE(platform::writePrivateFile(mine, "../g.bin", "abc", 3));
    EXPECT_FALSE(platform::writePrivateFile(mine, "", "abc", 3));
    EXPECT_FALSE(std::filesystem::exists(mine + "/g.bin"));
    EXPECT_FALSE(std::filesystem::exists(base + "/g.bin"));
}

}  // namespace
