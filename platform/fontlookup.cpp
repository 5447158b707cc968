/*
 * Turns a font request into a file path and a face index by asking fontconfig at most twice. The
 * first query names the wanted family, and its answer counts only when the font found really bears
 * that name, since fontconfig substitutes some other font rather than report a miss. The second
 * query asks for a sans-serif font for Japanese and takes what comes. Strings read from a pattern
 * belong to it, so they are copied into the FontFile while the pattern is still held.
 */
#include "platform/fontlookup.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <memory>

namespace platform {

namespace {

struct PatternFree {
    void operator()(FcPattern* p) const { FcPatternDestroy(p); }
};
using Pattern = std::unique_ptr<FcPattern, PatternFree>;

const FcChar8* fcText(const char* s) {
    return reinterpret_cast<const FcChar8*>(s);
}

// The best outline font for family (none: no family named) with the weight, slant and
// language asked for.
Pattern match(const char* family, int32_t weight, bool italic, const char* lang) {
    Pattern pat(FcPatternCreate());
    if (!pat) return nullptr;
    if (family != nullptr) FcPatternAddString(pat.get(), FC_FAMILY, fcText(family));
    if (lang != nullptr) FcPatternAddString(pat.get(), FC_LANG, fcText(lang));
    FcPatternAddInteger(pat.get(), FC_WEIGHT, FcWeightFromOpenType(weight));
    FcPatternAddInteger(pat.get(), FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddBool(pat.get(), FC_OUTLINE, FcTrue);
    // Both substitutions must run before FcFontMatch: first the configuration's rules, such as
    // aliases, then defaults for whatever is still unset.
    if (!FcConfigSubstitute(nullptr, pat.get(), FcMatchPattern)) return nullptr;
    FcDefaultSubstitute(pat.get());
    FcResult res = FcResultNoMatch;
    Pattern found(FcFontMatch(nullptr, pat.get(), &res));
    if (!found || res != FcResultMatch) return nullptr;
    return found;
}

// Whether one of the family names of p (each language's) is name, ignoring case.
bool hasFamily(FcPattern* p, const std::string& name) {
    FcChar8* f = nullptr;
    // A font may list one family name per language; the first index without a value ends the walk.
    for (int i = 0; FcPatternGetString(p, FC_FAMILY, i, &f) == FcResultMatch; ++i) {
        if (FcStrCmpIgnoreCase(f, fcText(name.c_str())) == 0) return true;
    }
    return false;
}

// Only the file name is required: without it out is left untouched, while a missing index becomes
// 0 and a missing family an empty string.
bool fill(FcPattern* p, FontFile& out) {
    FcChar8* file = nullptr;
    if (FcPatternGetString(p, FC_FILE, 0, &file) != FcResultMatch || file == nullptr) {
        return false;
    }
    out.path = reinterpret_cast<const char*>(file);
    int idx = 0;
    out.index = FcPatternGetInteger(p, FC_INDEX, 0, &idx) == FcResultMatch ? idx : 0;
    FcChar8* fam = nullptr;
    out.family = FcPatternGetString(p, FC_FAMILY, 0, &fam) == FcResultMatch && fam != nullptr
                     ? reinterpret_cast<const char*>(fam)
                     : std::string();
    return true;
}

}  // namespace

bool findFontFile(const FontRequest& req, FontFile& out) {
    if (!FcInit()) return false;
    std::string family = req.family;
    if (!family.empty() && family[0] == '@') family.erase(0, 1);
    // Zero and negative weights become 400, and 1500 becomes 1000.
    const int32_t weight = req.weight <= 0 ? 400 : std::min(req.weight, 1000);
    // fontconfig takes C strings, so a name with a zero byte inside would be cut short and match a
    // different family; it goes to the fallback instead.
    if (!family.empty() && family.find('\0') == std::string::npos) {
        Pattern p = match(family.c_str(), weight, req.italic, nullptr);
        if (p && hasFamily(p.get(), family) && fill(p.get(), out)) {
            out.fellBack = false;
            return true;
        }
    }
    Pattern p = match("sans-serif", weight, req.italic, "ja");
    if (!p || !fill(p.get(), out)) return false;
    out.fellBack = true;
    return true;
}

}  // namespace platform
