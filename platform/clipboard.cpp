/*
 * Offers one-call clipboard helpers over a replaceable clipboard, with an in-memory one as the
 * default. Each helper fetches the current clipboard, opens it through a guard, does its one step
 * and lets the guard close it. The memory clipboard refuses reads and changes unless it is open,
 * and leaves storing and rendering to its format table. The installed pointer is shared by the
 * whole process and has no lock.
 */
#include "platform/clipboard.h"

#include <utility>

namespace platform {

bool MemoryClipboard::open(WindowId window) {
    // Opening does not nest: a second open fails even for the same window, so a render callback
    // that calls one of the helpers below gets false from this clipboard.
    if (m_open || m_openFails) return false;
    m_open = true;
    m_opener = window;
    return true;
}

void MemoryClipboard::close() {
    m_open = false;
    m_opener = kNoWindow;
}

bool MemoryClipboard::empty() {
    if (!m_open) return false;
    m_formats.clear();
    // Ownership changes here only; opening and then placing data without emptying keeps the former
    // owner.
    m_owner = m_opener;
    return true;
}

bool MemoryClipboard::announce(ClipFormat format, ClipRenderFn render) {
    if (!m_open || format == 0) return false;
    m_formats.announce(format, std::move(render));
    return true;
}

bool MemoryClipboard::setData(ClipFormat format, HGlobal data) {
    if (!m_open || format == 0 || !data) return false;
    m_formats.set(format, std::move(data));
    return true;
}

const GlobalBlock* MemoryClipboard::getData(ClipFormat format) {
    if (!m_open) return nullptr;
    return m_formats.get(format);
}

namespace {

MemoryClipboard& builtinClipboard() {
    static MemoryClipboard cb;
    return cb;
}

// Returns a reference to the pointer itself, so that setClipboard can assign through it.
Clipboard*& currentClipboard() {
    static Clipboard* current = nullptr;
    return current;
}

// Closes the clipboard on every way out of a helper that opened it.
class OpenClipboard {
  public:
    // The result of open is remembered so that the destructor never closes a clipboard that
    // someone else holds open.
    OpenClipboard(Clipboard& cb, WindowId window) : m_cb(cb), m_ok(cb.open(window)) {}
    ~OpenClipboard() {
        if (m_ok) m_cb.close();
    }
    OpenClipboard(const OpenClipboard&) = delete;
    OpenClipboard& operator=(const OpenClipboard&) = delete;
    bool ok() const { return m_ok; }

  private:
    Clipboard& m_cb;
    bool m_ok;
};

}  // namespace

Clipboard& clipboard() {
    Clipboard* cb = currentClipboard();
    return cb != nullptr ? *cb : builtinClipboard();
}

Clipboard* setClipboard(Clipboard* cb) {
    // Taken through clipboard(), so it is never null: with nothing installed it is the built-in
    // one, and passing it back later restores the same state.
    Clipboard* previous = &clipboard();
    currentClipboard() = cb;
    return previous;
}

}  // namespace platform

using platform::ClipFormat;
using platform::WindowId;

bool hasClipboardFormat(WindowId hwnd, ClipFormat format) {
    platform::Clipboard& cb = platform::clipboard();
    platform::OpenClipboard guard(cb, hwnd);
    if (!guard.ok()) return false;
    // Asking for the data runs a pending render callback, so this query can be costly and uses up
    // the one render.
    return cb.getData(format) != nullptr;
}

bool clearClipboard(WindowId hwnd, bool force) {
    platform::Clipboard& cb = platform::clipboard();
    platform::OpenClipboard guard(cb, hwnd);
    if (!guard.ok()) return false;
    // Without force, a window that already owns the clipboard keeps its contents and gets false.
    if (force || cb.owner() != hwnd) return cb.empty();
    return false;
}

bool setClipboardDelayed(WindowId hwnd, ClipFormat format, platform::ClipRenderFn render) {
    if (format == 0) return false;
    platform::Clipboard& cb = platform::clipboard();
    platform::OpenClipboard guard(cb, hwnd);
    if (!guard.ok()) return false;
    cb.announce(format, std::move(render));
    return true;
}

bool setClipboardHandle(WindowId hwnd, ClipFormat format, platform::HGlobal mem) {
    if (format == 0 || !mem) return false;
    platform::Clipboard& cb = platform::clipboard();
    platform::OpenClipboard guard(cb, hwnd);
    if (!guard.ok()) return false;
    return cb.setData(format, std::move(mem));
}

bool readClipboard(WindowId hwnd, ClipFormat format,
                   const std::function<bool(const uint8_t* data, size_t size)>& fn) {
    if (format == 0) return false;
    platform::Clipboard& cb = platform::clipboard();
    platform::OpenClipboard guard(cb, hwnd);
    if (!guard.ok()) return false;
    const platform::GlobalBlock* block = cb.getData(format);
    if (block == nullptr) return false;
    // fn runs before the guard closes the clipboard, while the block still belongs to it. An empty
    // fn counts as failure.
    return fn ? fn(block->bytes.data(), block->bytes.size()) : false;
}
