#include "platform/qt/qtclipboard.h"

#include <QByteArray>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <utility>

#include "platform/clipformatname.h"
#include "platform/qt/qtclipdib.h"
#include "platform/qt/qtclipmimedata.h"

namespace platform {

namespace {

QClipboard* systemClipboard() {
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr
               ? QGuiApplication::clipboard()
               : nullptr;
}

}  // namespace

QtClipboard::QtClipboard() {
    if (QClipboard* cb = systemClipboard())
        m_watch = QObject::connect(cb, &QClipboard::dataChanged, [this] { m_foreignStale = true; });
}

QtClipboard::~QtClipboard() {
    QObject::disconnect(m_watch);
    if (m_entries) m_entries->dropRenderers();
}

bool QtClipboard::holdsOurs() const {
    if (!m_entries) return false;
    if (m_changed) return true;
    const QClipboard* cb = systemClipboard();
    return cb != nullptr && m_published != nullptr && cb->mimeData() == m_published.data();
}

bool QtClipboard::open(WindowId window) {
    QClipboard* cb = systemClipboard();
    if (m_open || cb == nullptr) return false;
    m_open = true;
    m_opener = window;
    // Another program has taken the clipboard since: our entries are no longer on it.
    if (!holdsOurs()) m_entries.reset();
    // What another program offered is read again when the clipboard changed.
    const QMimeData* md = cb->mimeData();
    const QStringList offered = md != nullptr ? md->formats() : QStringList();
    if (m_foreignStale || offered != m_foreignFormats) {
        m_foreign.clear();
        m_foreignFormats = offered;
        m_foreignStale = false;
    }
    return true;
}

void QtClipboard::close() {
    if (!m_open) return;
    m_open = false;
    m_opener = kNoWindow;
    if (!m_changed) return;
    m_changed = false;
    m_foreign.clear();
    QClipboard* cb = systemClipboard();
    if (cb == nullptr) return;
    auto* md = new QtClipMimeData(m_entries);
    m_published = md;
    // QClipboard owns it from here and deletes it when something else takes its place.
    cb->setMimeData(md);
}

bool QtClipboard::empty() {
    if (!m_open) return false;
    m_entries = std::make_shared<ClipEntries>();
    m_changed = true;
    m_owner = m_opener;
    m_foreign.clear();
    return true;
}

WindowId QtClipboard::owner() const {
    return holdsOurs() ? m_owner : kNoWindow;
}

ClipEntries& QtClipboard::ourEntries() {
    if (!holdsOurs()) {
        // Placing data on a clipboard another program holds replaces what it offered; the
        // clipboard then has no owner until it is emptied.
        m_entries = std::make_shared<ClipEntries>();
        m_owner = kNoWindow;
        m_foreign.clear();
    }
    m_changed = true;
    return *m_entries;
}

bool QtClipboard::announce(ClipFormat format, ClipRenderFn render) {
    if (!m_open || format == 0) return false;
    ourEntries().announce(format, std::move(render));
    return true;
}

bool QtClipboard::setData(ClipFormat format, HGlobal data) {
    if (!m_open || format == 0 || !data) return false;
    ourEntries().set(format, std::move(data));
    return true;
}

const GlobalBlock* QtClipboard::getData(ClipFormat format) {
    if (!m_open) return nullptr;
    if (holdsOurs()) return m_entries->get(format);
    return foreignData(format);
}

const GlobalBlock* QtClipboard::foreignData(ClipFormat format) {
    auto it = m_foreign.find(format);
    if (it != m_foreign.end()) return it->second.get();
    HGlobal& slot = m_foreign[format];
    const QClipboard* cb = systemClipboard();
    const QMimeData* md = cb != nullptr ? cb->mimeData() : nullptr;
    if (md == nullptr) return nullptr;
    const QString mime = clipMimeType(format);
    if (md->hasFormat(mime)) {
        // Our own format from another instance: the bytes as they come; the readers check them.
        const QByteArray bytes = md->data(mime);
        if (!bytes.isEmpty() && bytes.size() <= kMaxForeignClipBytes) {
            slot = std::make_unique<GlobalBlock>();
            slot->bytes.assign(bytes.begin(), bytes.end());
        }
    } else if (format == kClipFormatDib) {
        slot = dibOfMimeData(*md);
    }
    return slot.get();
}

}  // namespace platform
