// The rotation dialog's number: its wrap-around, its text and the dial's position.

#include <gtest/gtest.h>

#include "shell/rotationstate.h"

TEST(RotationStateTest, AnglesWrapAndShow) {
    struct Case {
        const char* typed;
        float angle;
        const char* shown;
        float position;
    };
    const Case cases[] = {
        {"0", 0.0f, "0", 0.5f},         // centre of -180..180
        {"90", 90.0f, "90", 0.75f},     // (90 + 180) / 360
        {"270", -90.0f, "-90", 0.25f},  // 270 - 360
        {"-190", 170.0f, "170", 0.97222222f},
        {"12.345", 12.345f, "12.35", 0.53429167f},  // four digits, half up
        {"5000", -40.0f, "-40", 0.38888889f},       // 5000 - 14 x 360 = -40, (-40 + 180) / 360
    };
    for (const Case& c : cases) {
        // Each case starts from a new state, so no angle carries over from the one before.
        CRotationState s;
        s.typeAngle(c.typed);
        EXPECT_NEAR(s.angle(), c.angle, 1e-4) << c.typed;
        // Only the text is rounded: 12.345 shows as "12.35" while angle() keeps 12.345.
        EXPECT_EQ(s.angleText(), c.shown) << c.typed;
        EXPECT_NEAR(s.position(), c.position, 1e-5) << c.typed;
    }
}

TEST(RotationStateTest, DialSetsTheAngle) {
    CRotationState s;
    s.setPosition(0.0f);
    // The lower end of the dial gives -180 and not 180, although both are the same direction.
    EXPECT_FLOAT_EQ(s.angle(), -180.0f);
    // 0.625 x 360 = 225, and -180 + 225 = 45.
    s.setPosition(0.625f);
    EXPECT_FLOAT_EQ(s.angle(), 45.0f);  // -180 + 0.625 x 360
}
