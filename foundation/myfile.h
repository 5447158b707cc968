#pragma once

// A file handle of the oldest code paths, with whole-or-nothing block reads and writes and
// one-, two- and four-byte typed reads and writes (little-endian).
//
// A file opened for writing is a save of platform/filesystem.h: a temporary file in the
// target's folder that Close makes the target only when every write since OpenWrite
// succeeded, so a failed save never destroys the file that was there, and a save over an
// existing file keeps its permissions, its links and its other names.  Discard drops what was
// written.

#include <cstdint>
#include <string>

#include "platform/filesystem.h"

// Size in bytes of a regular file that can be opened for reading; -1 otherwise (a folder, a
// FIFO or a device is not opened).  64-bit so that files beyond 2 GiB are not misreported.
int64_t fileSizeOf(const std::string& filename);

class TMyFile {
  public:
    TMyFile() = default;
    ~TMyFile() { Close(); }
    TMyFile(const TMyFile&) = delete;
    TMyFile& operator=(const TMyFile&) = delete;

    // Opens an existing regular file for reading at its start; false for anything else (a
    // folder, a FIFO, a device).  An open file is closed first.
    bool OpenRead(const std::string& filename);
    // Starts writing filename anew (see above); false for anything but a regular file or a
    // missing one.  An open file is closed first.
    bool OpenWrite(const std::string& filename);

    // Reads size bytes into p; true only when all size bytes were read.  When fewer remain
    // nothing is read and the position stays; after an input error the position is put back
    // and the bytes of p are unspecified.  A negative size is refused.
    bool Read(void* p, int32_t size);
    // Writes size bytes from p; true only when all were written.  A failed write marks the
    // file, and Close then drops it instead of replacing the target.
    bool Write(const void* p, int32_t size);

    // Typed reads: the value, or 0 when the bytes are not all there (ReadFailed() is set).
    uint8_t ReadBYTE();
    uint16_t ReadWORD();
    uint32_t ReadDWORD();
    // The same with a result: false, value untouched and ReadFailed() set, when refused.
    bool ReadBYTE(uint8_t& value);
    bool ReadWORD(uint16_t& value);
    bool ReadDWORD(uint32_t& value);
    bool WriteBYTE(uint8_t data);
    bool WriteWORD(uint16_t data);
    bool WriteDWORD(uint32_t data);

    // Moves the file position by size bytes from the current one; false when that would lie
    // before the start or the file is not open.
    bool Seek(int32_t size);

    // Closes the file.  For a file opened for writing: true only when every write succeeded
    // and the file replaced the target; otherwise the temporary file is removed and the
    // target left as it was.  Closing a closed file is true.
    bool Close();
    // Closes a file opened for writing without replacing the target; closes a read file.
    void Discard();

    bool IsOpen() const { return m_handle >= 0; }
    bool ReadFailed() const { return m_readFailed; }
    bool WriteFailed() const { return m_writeFailed; }

  private:
    bool readTyped(uint32_t& value, int size);
    bool writeTyped(uint32_t value, int size);

    int m_handle = -1;             // descriptor; -1 when closed
    platform::PendingSave m_save;  // set while writing: m_handle is its temporary file
    bool m_readFailed = false;
    bool m_writeFailed = false;
};
