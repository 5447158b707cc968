/*
 * Turns the program's arguments into a run mode, output requests and a list of files.
 * parseCommandLine splits each argument with splitSwitch and hands the switches to applySwitch,
 * which tries the two mode words first and then a chain of prefixes whose order decides between
 * them. runModeOf uses the same helpers on a fresh mode and shows no warnings, so it can run ahead
 * of the full parse. Results go into the caller's records; the one state kept here is the record
 * behind commandLine.
 */
#include "shell/commandline.h"

#include <charconv>

#include "base/warningbox.h"

namespace {

// Only A to Z change, so the result does not depend on the locale and bytes above 0x7F pass
// through.
char lowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

// Whether text begins with prefix (lower case), without regard to case.
bool startsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
        if (lowerAscii(text[i]) != prefix[i]) return false;
    }
    return true;
}

bool equalsNoCase(std::string_view text, std::string_view word) {
    return text.size() == word.size() && startsWithNoCase(text, word);
}

// The value of a switch: what follows its letters, without one ":" that may come first.
std::string_view switchValue(std::string_view sw, size_t letters) {
    // letters must not exceed the length of sw, or substr throws; the callers pass the length of a
    // prefix they have just matched.
    std::string_view rest = sw.substr(letters);
    if (!rest.empty() && rest.front() == ':') rest.remove_prefix(1);
    return rest;
}

// A decimal number with an optional sign that fits T; anything else leaves v as it was.
template <class T>
void readDecimal(std::string_view text, T& v) {
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty() || text.front() == '+') return;
    T parsed{};
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), parsed);
    // "90x" parses as 90 but stops before the end, and a number too large for T sets ec; both
    // leave v alone.
    if (ec == std::errc() && end == text.data() + text.size()) v = parsed;
}

void warnUnknownSwitch(std::string_view arg) {
    std::string text = "unknown command line switch!\r    arg = ";
    text += arg;
    showWarningBox(text, nullptr, nullptr);
}

// The run-mode switches: true when sw is one of them, mode then set.
bool applyModeSwitch(std::string_view sw, SRunMode& mode) {
    if (equalsNoCase(sw, "render")) {
        mode.renderMode = true;
        mode.viewerMode = false;
    } else if (equalsNoCase(sw, "viewer")) {
        mode.renderMode = true;
        mode.viewerMode = true;
    } else {
        return false;
    }
    return true;
}

}  // namespace

bool splitSwitch(std::string_view arg, std::string& sw) {
    if (arg.empty() || arg.front() != '-') return false;
    // A lone "-" gives an empty sw, which matches no switch and ends in the warning.
    sw = arg.substr(1);
    return true;
}

void applySwitch(std::string_view sw, std::string_view arg, SCommandLine& line, SRunMode& mode) {
    if (applyModeSwitch(sw, mode)) return;
    if (startsWithNoCase(sw, "bmp")) {
        line.outputBmp = 1;
    } else if (startsWithNoCase(sw, "jpg")) {
        line.outputJpeg = 1;
        readDecimal(switchValue(sw, 3), line.jpegOutputQuality);
    } else if (startsWithNoCase(sw, "png")) {
        line.outputPng = 1;
    } else if (startsWithNoCase(sw, "txt")) {
        line.outputText = 1;
    } else if (startsWithNoCase(sw, "o")) {
        line.outputFolder = switchValue(sw, 1);
    } else if (startsWithNoCase(sw, "t")) {
        // "-t" and "-t:" both give 10 seconds, "-t5" gives 5, and "-tx" leaves the former value.
        const std::string_view value = switchValue(sw, 1);
        if (value.empty()) {
            line.viewerWaitSeconds = 10;
        } else {
            readDecimal(value, line.viewerWaitSeconds);
        }
    } else if (startsWithNoCase(sw, "w")) {
        readDecimal(switchValue(sw, 1), line.callerWindow);
    } else {
        warnUnknownSwitch(arg);
    }
}

void parseCommandLine(std::span<const std::string> args, SCommandLine& line, SRunMode& mode) {
    std::string sw;
    for (const std::string& arg : args) {
        if (arg.empty()) continue;
        if (splitSwitch(arg, sw)) {
            applySwitch(sw, arg, line, mode);
        } else {
            line.files.push_back(arg);
        }
    }
}

SRunMode runModeOf(std::span<const std::string> args) {
    SRunMode mode;
    std::string sw;
    for (const std::string& arg : args) {
        if (splitSwitch(arg, sw)) applyModeSwitch(sw, mode);
    }
    return mode;
}

std::vector<std::string> commandArguments(int argc, const char* const* argv) {
    std::vector<std::string> args;
    // A null entry becomes an empty argument, which parseCommandLine skips.
    for (int i = 1; i < argc; ++i) args.emplace_back(argv[i] != nullptr ? argv[i] : "");
    return args;
}

SCommandLine& commandLine() {
    // Made on the first call and shared by the later ones.
    static SCommandLine line;
    return line;
}
