/*
 * Checks the choice of the user-interface font against pretend sets of installed families, so the
 * result does not depend on the machine. A found face replaces both name and height; otherwise the
 * font is left as it was.
 */
#include "ui/uifont.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

// A machine with these families, found by name without regard to case.
auto installed(std::set<std::string> families) {
    // Captures the set by value, since the predicate outlives the parameter.
    return [families](const std::string& name) {
        for (const std::string& f : families)
            if (sameFontName(f, name)) return true;
        return false;
    };
}

TEST(UIFont, FirstInstalledFace) {
    TUIFont f{"Design", -13};
    // Both spellings are present and the Latin one wins; the name stored is not the machine's
    // lower-case form.
    ASSERT_TRUE(setUIFont(f, installed({"DejaVu Sans", "ipapgothic", "IPA Pゴシック"})));
    EXPECT_EQ(f.Name, "IPAPGothic");
    EXPECT_EQ(f.Height, -12);
    // Only the Japanese family name.
    f = {"Design", -13};
    ASSERT_TRUE(setUIFont(f, installed({"IPA Pゴシック"})));
    EXPECT_EQ(f.Name, "IPA Pゴシック");
    EXPECT_EQ(f.Height, -12);
}

TEST(UIFont, NoneInstalledKeepsTheDesignFont) {
    TUIFont f{"Design", -13};
    // Near misses: a different family and a longer name must not match.
    EXPECT_FALSE(setUIFont(f, installed({"DejaVu Sans", "IPAGothic", "IPAPGothicX"})));
    EXPECT_EQ(f.Name, "Design");
    EXPECT_EQ(f.Height, -13);
}

TEST(UIFont, NamesIgnoreAsciiCaseOnly) {
    EXPECT_TRUE(sameFontName("IPAPGothic", "ipapgothic"));
    EXPECT_FALSE(sameFontName("IPAPGothic", "IPAPGothi"));
    EXPECT_FALSE(sameFontName("IPA Pゴシック", "IPA Pｺﾞｼｯｸ"));
}

}  // namespace
