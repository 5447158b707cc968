/*
 * Checks that TFileStream::open gives null, without blocking, for the paths of nonregular::Paths
 * in five modes, and that a regular file can still be written and read back.
 */
#include "platform/filestream.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/platform/nonregularpaths.h"

TEST(FileStream, OpensOnlyRegularFilesInEveryMode) {
    nonregular::Paths paths;
    ASSERT_TRUE(paths.ok);
    const uint32_t modes[] = {fmOpenRead, fmOpenWrite, fmOpenReadWrite, fmCreate,
                              fmOpenRead | fmShareDenyWrite};
    for (const auto& [what, p] : paths.all()) {
        for (uint32_t mode : modes) {
            SCOPED_TRACE(what + " mode " + std::to_string(mode));
            // A structured binding cannot be captured by name before C++20, hence the init capture
            // of p.
            EXPECT_TRUE(nonregular::refusedWithoutBlocking(
                [&p = p, mode] { return TFileStream::open(p, mode) == nullptr; }));
        }
    }

    // A regular file is opened as before, also through a link.
    const std::string file = paths.dir() + "/a.bin";
    {
        auto out = TFileStream::open(file, fmCreate);
        ASSERT_TRUE(out);
        EXPECT_TRUE(out->WriteBuffer("abc", 3));
    }
    // The link text is relative, so it resolves against the link's folder.
    ASSERT_EQ(::symlink("a.bin", (paths.dir() + "/link.bin").c_str()), 0);
    auto in = TFileStream::open(paths.dir() + "/link.bin", fmOpenRead);
    ASSERT_TRUE(in);
    EXPECT_EQ(in->Size(), 3);
    char buf[3] = {};
    EXPECT_TRUE(in->ReadBuffer(buf, 3));
    EXPECT_EQ(std::string(buf, 3), "abc");
}
