// The reader of settings files.  Whatever the input, nothing is read without the format's first
// line, and the store that was read, written out, reads back the same with no line skipped.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "fuzz/fuzzcheck.h"
#include "platform/settingsstore.h"
#include "platform/settingstext.h"

namespace {

// Parses the input into a store in memory, formats that store as text and parses the text into a
// second store. The two stores are then compared by sameKeys, and the second is formatted again to
// compare the texts. An unrecognised input takes the same path with an empty store.
std::span<const uint8_t> bytesOf(const std::string& s) {
    return {reinterpret_cast<const uint8_t*>(s.data()), s.size()};
}

bool sameKeys(const platform::MemorySettingsStore& a, const platform::MemorySettingsStore& b) {
    if (a.keys().size() != b.keys().size()) return false;
    // Both maps are walked in step, and only i is tested against its end; the equal sizes checked
    // above keep j in range. The values below rely on the same kind of check.
    for (auto i = a.keys().begin(), j = b.keys().begin(); i != a.keys().end(); ++i, ++j) {
        if (i->first != j->first || i->second.path != j->second.path ||
            i->second.values.size() != j->second.values.size())
            return false;
        auto v = i->second.values.begin();
        for (auto w = j->second.values.begin(); w != j->second.values.end(); ++v, ++w) {
            if (v->first != w->first || v->second.name != w->second.name ||
                !(v->second.value == w->second.value))
                return false;
        }
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > platform::FileSettingsStore::kMaxFileBytes) return 0;
    platform::MemorySettingsStore store;
    const platform::SettingsTextReport report = platform::parseSettingsText({data, size}, store);
    if (!report.recognised) fuzzing::check(store.keys().empty(), "an unknown file gives nothing");

    const std::string text = platform::formatSettingsText(store);
    platform::MemorySettingsStore again;
    const platform::SettingsTextReport back = platform::parseSettingsText(bytesOf(text), again);
    // This holds for an empty store too, so formatSettingsText must write the recognised first
    // line even when there are no keys.
    fuzzing::check(back.recognised && back.ignoredLines == 0, "a written store reads whole");
    fuzzing::check(sameKeys(store, again), "a written store reads back the same");
    fuzzing::check(platform::formatSettingsText(again) == text, "and writes the same text");
    return 0;
}
