/*
 * Turns a pen script into a list of events, all or nothing. parseTabletScript splits the text into
 * lines and hands them to parseLine, which fills one event or asks for the line to be skipped;
 * readNumber checks a number and its range.
 */
#include "shell/tabletscript.h"

#include <cmath>
#include <cstdlib>
#include <sstream>

namespace {

bool readNumber(std::istringstream& in, double& v, double lo, double hi) {
    std::string word;
    if (!(in >> word)) return false;
    char* end = nullptr;
    v = std::strtod(word.c_str(), &end);
    // The whole word must be the number, so "0.5x" fails; strtod also reads "nan" and "inf", which
    // isfinite turns down.
    return end != word.c_str() && *end == '\0' && std::isfinite(v) && v >= lo && v <= hi;
}

bool parseLine(const std::string& line, STabletScriptEvent& e, bool& skip) {
    std::istringstream in(line);
    std::string word;
    // word[0] is looked at only after a word was extracted, so a blank line stops at the first
    // test.
    skip = !(in >> word) || word[0] == '#';
    if (skip) return true;
    constexpr double kFar = 1e6;
    if (word == "enter" || word == "leave") {
        e.kind = word == "enter" ? ETabletScriptKind::Enter : ETabletScriptKind::Leave;
    } else if (word == "press" || word == "move") {
        e.kind = word == "press" ? ETabletScriptKind::Press : ETabletScriptKind::Move;
        if (!readNumber(in, e.x, -kFar, kFar) || !readNumber(in, e.y, -kFar, kFar) ||
            !readNumber(in, e.pressure, 0, 1))
            return false;
    } else if (word == "release") {
        e.kind = ETabletScriptKind::Release;
        if (!readNumber(in, e.x, -kFar, kFar) || !readNumber(in, e.y, -kFar, kFar)) return false;
    } else {
        return false;
    }
    if (in >> word) {
        if (word != "eraser") return false;
        e.eraser = true;
    }
    return !(in >> word);
}

}  // namespace

bool parseTabletScript(const std::string& text, std::vector<STabletScriptEvent>& out,
                       size_t& badLine) {
    out.clear();
    badLine = 0;
    if (text.size() > kTabletScriptMaxBytes) return false;
    std::istringstream lines(text);
    std::string line;
    size_t n = 0;
    while (std::getline(lines, line)) {
        ++n;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        STabletScriptEvent e;
        bool skip = false;
        if (!parseLine(line, e, skip)) {
            // Events from the good lines before this one are dropped too.
            out.clear();
            badLine = n;
            return false;
        }
        if (!skip) out.push_back(e);
    }
    return true;
}
