// The engine's file dialog call: without a host installed every dialog counts as cancelled.

#include "base/filedialog.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(FileDialogTest, WithoutAHostEveryDialogIsCancelled) {
    std::string path = "kept";
    EXPECT_FALSE(execFileDialog(path, ofGradientsR, "a.pgs"));
    EXPECT_EQ(path, "kept");
}

}  // namespace
