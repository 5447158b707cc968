#pragma once

// Whole-file reads and writes.  A save goes to a temporary file in the target's folder that is
// renamed over the target only when every byte was written and flushed, so a failed save never
// destroys the file that was there.
//
// A save over an existing file keeps what the user set on it:
// - the new file gets the old one's permission bits, and its owner and group where the process
//   may set them; a file that did not exist gets 0666 less the umask;
// - a path that is a symbolic link is written through the link: the link stays as it is and
//   the file it leads to gets the new content (see beginSave for a link that leads nowhere);
// - a file with more than one name (hard links) is not replaced but rewritten in place, after
//   the new content was written whole to the temporary file, so all its names see it;
// - anything but a regular file at the path (a folder, a FIFO, a device, a socket) is refused.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// A save being written: the temporary file (open for reading and writing in fd) and the file
// it will become, with every symbolic link of the given path followed.
struct PendingSave {
    int fd = -1;
    std::string tempPath;
    std::string targetPath;
};

// Starts a save of path: follows its symbolic links and creates the temporary file next to
// the file they lead to.  A link that leads to a name that does not exist makes the save
// create that file, as writing through the link with open() would; when its folder is missing
// the save fails and the link is left alone.  False, with nothing created, when the path
// names anything but a regular file or a missing one, or the links go round in a loop.
bool beginSave(const std::string& path, PendingSave& save);
// Makes the bytes written to save.fd the target's content and closes the temporary file; false
// when any step failed.  Before the target is touched a failure leaves it as it was and
// removes the temporary file.  Rewriting a hard-linked file in place can fail after it began;
// then the temporary file, the only whole copy left, is kept next to the target.
bool finishSave(PendingSave& save);
// Drops a save: closes and removes the temporary file, leaves the target as it was.
void abandonSave(PendingSave& save);

// Writes size bytes to path through beginSave and finishSave; false when any step fails.
bool writeFileAtomic(const std::string& path, const void* data, size_t size);
inline bool writeFileAtomic(const std::string& path, const std::vector<uint8_t>& bytes) {
    return writeFileAtomic(path, bytes.data(), bytes.size());
}

enum class OpenFileResult { Ok, Missing, NotRegular, CannotOpen };

// Opens path, symbolic links followed, only when it names a regular file, so that no reader
// waits for ever on a FIFO or opens a device.  flags are those of open(2) (O_RDONLY, O_WRONLY
// or O_RDWR, with O_CREAT and O_TRUNC where wanted); close-on-exec is always added.  The path
// is looked at first and anything but a regular file (a folder, a FIFO, a device, a socket)
// is refused unopened; the open itself does not block and the open file is checked again, so
// a name swapped meanwhile is refused too.  On Ok fd receives a blocking descriptor and size,
// when given, the file's size; otherwise fd is -1: Missing when nothing is there (and O_CREAT
// was not given), NotRegular, or CannotOpen for any other failure.
OpenFileResult openRegularFile(const std::string& path, int flags, int& fd,
                               uint64_t* size = nullptr);
// The same for reading.
OpenFileResult openRegularFileForReading(const std::string& path, int& fd,
                                         uint64_t* size = nullptr);

enum class ReadFileResult { Ok, Missing, CannotOpen, TooLarge, ReadError };

// Reads the whole file into out, refusing files larger than maxBytes before allocating.  Only a
// regular file is read (openRegularFileForReading); anything else gives CannotOpen.
ReadFileResult readWholeFile(const std::string& path, std::vector<uint8_t>& out, uint64_t maxBytes);

bool fileExists(const std::string& path);

// True when a save may go to path without replacing a file the user keeps from being written:
// nothing is there (or a link leads to nothing), or a regular file, links followed, that the
// user may write and that has a write permission bit (a file made read-only stays read-only
// for root too).  False for anything else.
bool mayWriteOver(const std::string& path);

// The last-write time of a regular file in local time (year, 1-12 month, day, hour, minute);
// false for anything else (a folder, nothing there) or a time that cannot be converted.
struct SLocalFileTime {
    int32_t year = 0;
    int32_t month = 0;
    int32_t day = 0;
    int32_t hour = 0;
    int32_t minute = 0;
};
bool fileLastWriteLocalTime(const std::string& path, SLocalFileTime& out);

}  // namespace platform
