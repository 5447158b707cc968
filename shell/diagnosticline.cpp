/*
 * Builds a one-line message and writes it to standard error.
 */
#include "shell/diagnosticline.h"

#include <cstdio>

#include "base/version.h"

std::string diagnosticLine(std::string_view text) {
    std::string line = kProgramName;
    line += ": ";
    for (const char ch : text) {
        // Where char is signed, UTF-8 bytes would be negative and wrongly count as control
        // characters.
        const auto c = static_cast<unsigned char>(ch);
        line += c < 0x20 || c == 0x7F ? ' ' : ch;
    }
    line += '\n';
    return line;
}

void printDiagnostic(std::string_view text) {
    const std::string line = diagnosticLine(text);
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
}
