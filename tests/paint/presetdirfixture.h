#pragma once

// The fixture of the preset list tests: settings of their own, a warning log in place of the
// warning box, and a fresh folder for the set files, removed afterwards.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "base/appprofile.h"
#include "base/warningbox.h"
#include "base/warninglog.h"
#include "platform/filesystem.h"

class PresetDirTest : public ::testing::Test {
  protected:
    void SetUp() override {
        oldProfile = setAppProfile(&profile);
        setWarningPresenter(&warnings);
        char tmpl[] = "/tmp/presetdir_XXXXXX";
        ASSERT_NE(::mkdtemp(tmpl), nullptr);
        dir = tmpl;
    }
    void TearDown() override {
        std::filesystem::remove_all(dir);
        setWarningPresenter(nullptr);
        setAppProfile(oldProfile);
    }
    // Writes bytes to name below the folder (its folders made) and answers the path.
    std::string write(const std::string& name, const std::vector<uint8_t>& bytes) {
        const std::string p = dir + "/" + name;
        std::filesystem::create_directories(std::filesystem::path(p).parent_path());
        EXPECT_TRUE(platform::writeFileAtomic(p, bytes));
        return p;
    }

    CAppProfile profile;
    CAppProfile* oldProfile = nullptr;
    CWarningLog warnings;
    std::string dir;
};
