#pragma once

// The clipboard of the window system (QClipboard), with the open-use-close discipline of the
// platform's clipboard.  Our formats live in entries of ours that go onto QClipboard as a
// QtClipMimeData each time the clipboard closes after a change, so that another program (or
// another instance of ours) sees them; data announced without data is rendered when someone
// asks for it.  While another program holds the clipboard, its data is read through Qt: our
// own MIME types as they come, and for the DIB any image it offers, turned into the DIB our
// readers take.  Blocks read from another program stay valid while the clipboard is open and
// are kept until the clipboard changes.
//
// Installed with setClipboard while the window-message loop runs (a QGuiApplication must exist).

#include <QMetaObject>
#include <QPointer>
#include <QStringList>
#include <map>
#include <memory>

#include "platform/clipboard.h"

class QMimeData;

namespace platform {

class QtClipMimeData;

class QtClipboard : public Clipboard {
  public:
    QtClipboard();
    // What is on the clipboard stays, without the render callbacks of what was announced.
    ~QtClipboard() override;
    QtClipboard(const QtClipboard&) = delete;
    QtClipboard& operator=(const QtClipboard&) = delete;

    bool open(WindowId window) override;
    void close() override;
    bool empty() override;
    // The window that emptied the clipboard, while our data is what it holds; else none.
    WindowId owner() const override;
    bool announce(ClipFormat format, ClipRenderFn render) override;
    bool setData(ClipFormat format, HGlobal data) override;
    const GlobalBlock* getData(ClipFormat format) override;

    bool isOpen() const { return m_open; }

  private:
    // Our entries are what the clipboard holds (or will, once it closes).
    bool holdsOurs() const;
    // Entries of our own to change: fresh ones when another program holds the clipboard.
    ClipEntries& ourEntries();
    const GlobalBlock* foreignData(ClipFormat format);

    std::shared_ptr<ClipEntries> m_entries;
    QPointer<QMimeData> m_published;
    bool m_open = false;
    bool m_changed = false;
    WindowId m_opener = kNoWindow;
    WindowId m_owner = kNoWindow;
    // What was read from another program, and the formats it offered then.
    std::map<ClipFormat, HGlobal> m_foreign;
    QStringList m_foreignFormats;
    bool m_foreignStale = true;
    QMetaObject::Connection m_watch;
};

}  // namespace platform
