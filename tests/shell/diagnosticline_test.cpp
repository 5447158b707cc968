#include "shell/diagnosticline.h"

#include <gtest/gtest.h>

namespace {

TEST(DiagnosticLine, IsOneLineWithTheProgramsName) {
    EXPECT_EQ(diagnosticLine("a.pe5: no such file (err=4)"),
              "pensora: a.pe5: no such file (err=4)\n");
    // Line breaks and other control characters in a path or a text do not break the line.
    EXPECT_EQ(diagnosticLine("a\nb\rc\td\x7F"
                             "e"),
              "pensora: a b c d e\n");
    EXPECT_EQ(diagnosticLine("画像.pe5"), "pensora: 画像.pe5\n");
}

}  // namespace
