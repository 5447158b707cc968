#pragma once

// The lines the program writes on standard error where no window may show a box (render and
// viewer mode): each one line, "pensora: " and the text, with any line break or other control
// character in the text made a space, so that a script reading the output gets one line for
// each thing said.

#include <string>
#include <string_view>

// The line for text, with its closing line feed.
std::string diagnosticLine(std::string_view text);
// Writes diagnosticLine(text) to standard error.
void printDiagnostic(std::string_view text);
