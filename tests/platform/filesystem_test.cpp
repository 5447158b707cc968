#include "platform/filesystem.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>

namespace {

std::string tempDir() {
    char tmpl[] = "/tmp/pvfsXXXXXX";
    return ::mkdtemp(tmpl);
}

}  // namespace

TEST(FileSystem, AtomicWriteReplacesAndReadsBack) {
    const std::string dir = tempDir();
    const std::string path = dir + "/a.bin";
    ASSERT_TRUE(platform::writeFileAtomic(path, std::vector<uint8_t>{1, 2, 3}));
    ASSERT_TRUE(platform::writeFileAtomic(path, std::vector<uint8_t>{9}));
    std::vector<uint8_t> got;
    ASSERT_EQ(platform::readWholeFile(path, got, 100), platform::ReadFileResult::Ok);
    EXPECT_EQ(got, std::vector<uint8_t>{9});
    EXPECT_EQ(platform::readWholeFile(path, got, 0), platform::ReadFileResult::TooLarge);
    EXPECT_TRUE(got.empty());
    // Nothing but the target is left in the folder.
    int files = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir)) files += e.is_regular_file();
    EXPECT_EQ(files, 1);
    std::filesystem::remove_all(dir);
}

TEST(FileSystem, FailedWriteLeavesNoFile) {
    EXPECT_FALSE(platform::writeFileAtomic("/nonexistent-folder/x.bin", "ab", 2));
    std::vector<uint8_t> got;
    EXPECT_EQ(platform::readWholeFile("/nonexistent-folder/x.bin", got, 100),
              platform::ReadFileResult::Missing);
}
