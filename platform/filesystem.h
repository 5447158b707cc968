#pragma once

// Whole-file reads and writes.  A save goes to a temporary file in the target's folder that is
// renamed over the target only when every byte was written and flushed, so a failed save never
// destroys the file that was there.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// Writes size bytes to path through a temporary file and a rename.  False, with the target
// untouched, when any step fails.
bool writeFileAtomic(const std::string& path, const void* data, size_t size);
inline bool writeFileAtomic(const std::string& path, const std::vector<uint8_t>& bytes) {
    return writeFileAtomic(path, bytes.data(), bytes.size());
}

enum class ReadFileResult { Ok, Missing, CannotOpen, TooLarge, ReadError };

// Reads the whole file into out, refusing files larger than maxBytes before allocating.
ReadFileResult readWholeFile(const std::string& path, std::vector<uint8_t>& out, uint64_t maxBytes);

bool fileExists(const std::string& path);

}  // namespace platform
