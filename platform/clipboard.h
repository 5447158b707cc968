#pragma once

// The system clipboard, used with the open-use-close discipline: a window opens it, empties it
// (which makes that window the owner), places data blocks under formats or announces a format
// whose data is rendered only when someone asks for it, and closes it.
// The data blocks and render callbacks are those of platform/clipentries.h.

#include <cstddef>
#include <cstdint>
#include <functional>

#include "platform/clipentries.h"
#include "platform/windowid.h"

namespace platform {

class Clipboard {
  public:
    virtual ~Clipboard() = default;

    // Opens the clipboard for window; false when it is open already or cannot be opened.
    virtual bool open(WindowId window) = 0;
    // Closes it when open.
    virtual void close() = 0;
    // Drops every format and makes the window that opened it the owner; false when not open.
    virtual bool empty() = 0;
    virtual WindowId owner() const = 0;
    // Announces format without data; render is asked for the data the first time it is
    // requested.  False when the clipboard is not open.
    virtual bool announce(ClipFormat format, ClipRenderFn render) = 0;
    // Places data under format, replacing what was there; the clipboard then owns it.  False
    // (the block freed) when the clipboard is not open or data is empty.
    virtual bool setData(ClipFormat format, HGlobal data) = 0;
    // The data of format, rendering announced data first; nullptr when there is none or the
    // clipboard is not open.  The block stays the clipboard's.
    virtual const GlobalBlock* getData(ClipFormat format) = 0;
};

// The clipboard in process memory, for tests and runs without a window system.
class MemoryClipboard : public Clipboard {
  public:
    bool open(WindowId window) override;
    void close() override;
    bool empty() override;
    WindowId owner() const override { return m_owner; }
    bool announce(ClipFormat format, ClipRenderFn render) override;
    bool setData(ClipFormat format, HGlobal data) override;
    const GlobalBlock* getData(ClipFormat format) override;

    bool isOpen() const { return m_open; }
    // Makes every following open fail (another program holding the clipboard).
    void setOpenFails(bool fails) { m_openFails = fails; }
    // How many times render callbacks were called.
    int renderCount() const { return m_formats.renderCount(); }

  private:
    bool m_open = false;
    bool m_openFails = false;
    WindowId m_opener = kNoWindow;
    WindowId m_owner = kNoWindow;
    ClipEntries m_formats;
};

// The clipboard in use (a process-wide MemoryClipboard until another is installed).
Clipboard& clipboard();
// Installs cb (nullptr: back to the built-in memory one) and returns the one it replaces.
Clipboard* setClipboard(Clipboard* cb);

}  // namespace platform

// Opens the clipboard for hwnd (false when that fails), asks for the data of format (which
// renders delayed data) and closes it; true when data came.
bool hasClipboardFormat(platform::WindowId hwnd, platform::ClipFormat format);
// Opens the clipboard; empties it when force is set or hwnd is not its owner, returning the
// result of emptying; otherwise false.  Closes it.
bool clearClipboard(platform::WindowId hwnd, bool force);
// Format 0: false.  Opens the clipboard, announces format without data (render gives the data
// when it is asked for) and closes it; true when the clipboard could be opened.
bool setClipboardDelayed(platform::WindowId hwnd, platform::ClipFormat format,
                         platform::ClipRenderFn render);
// Format and mem must be given (else false, mem freed).  Opens the clipboard and places mem
// under format; true when the clipboard took it.  The clipboard is closed in every case; a
// block it did not take is freed.
bool setClipboardHandle(platform::WindowId hwnd, platform::ClipFormat format,
                        platform::HGlobal mem);
// Format 0: false.  Opens the clipboard (false when that fails), gets the data of format (false
// when there is none) and returns fn(data, size); the clipboard is closed in every case.  The
// block is valid only during the call.
bool readClipboard(platform::WindowId hwnd, platform::ClipFormat format,
                   const std::function<bool(const uint8_t* data, size_t size)>& fn);
