#include "document/image/blendmodename.h"

#include <gtest/gtest.h>

#include <string>

#include "paint/paintparam.h"

namespace {

TEST(BlendModeName, NamesTheLayerModeOfEachBlendMode) {
    struct Case {
        TBlendMode mode;
        const char* name;
    };
    // Through the blend-mode to layer-mode table: lighten is the lighter compare, the linear
    // burn the negative subtraction, the negated linear burn the plain subtraction.
    const Case cases[] = {
        {bmLighten, "比較(明)"},      {bmDodgeLinear, "加算"},    {bmDarken, "比較(暗)"},
        {bmBurnLinear, "減算(ネガ)"}, {bmBurnLinearNega, "減算"}, {bmLuminosity, "輝度"},
    };
    for (const Case& c : cases) {
        std::string s;
        EXPECT_TRUE(getBlendModeName(c.mode, s)) << int(c.mode);
        EXPECT_EQ(s, c.name) << int(c.mode);
    }
    std::string s;
    ASSERT_TRUE(getBlendModeName(bmStandard, s));
    EXPECT_EQ(s, "標準");
    s.clear();
    EXPECT_TRUE(getBlendModeName(22, s));
    EXPECT_EQ(s, "標準");
}

}  // namespace
