/*
 * Installs a settings store for as long as the session object lives, moves the settings record
 * between that store and AppProfile(), and words the message for a file that did not load. The
 * constructor reads the file before it installs the store, so load() works from what was read
 * then.
 */
#include "shell/settingssession.h"

#include <utility>

#include "base/runmode.h"
#include "base/warningbox.h"
#include "shell/appsettings.h"
#include "shell/diagnosticline.h"

namespace {

// The reason of a refusal, in the box and in the line.
struct SRefusalReason {
    platform::SettingsRefusal why;
    const char* box;
    const char* line;
};

// 4u << 20 is 4194304 bytes, or 4 MiB; a changed limit stops the build until the TooLarge line is
// reworded too.
static_assert(platform::FileSettingsStore::kMaxFileBytes == 4u << 20, "the line names the limit");
constexpr SRefusalReason kReasons[] = {
    {platform::SettingsRefusal::CannotOpen, "ファイルを開けません", "cannot open"},
    {platform::SettingsRefusal::TooLarge, "ファイルが大きすぎます", "larger than 4 MiB"},
    {platform::SettingsRefusal::ReadError, "読み込みエラー", "read error"},
    {platform::SettingsRefusal::NotSettings, "設定ファイルの形式ではありません",
     "not a settings file"},
};

const SRefusalReason& reasonOf(platform::SettingsRefusal why) {
    for (const SRefusalReason& r : kReasons) {
        if (r.why == why) return r;
    }
    // Static, because a reference to it is returned; None or a reason without a row gets empty
    // texts.
    static constexpr SRefusalReason kNone{platform::SettingsRefusal::None, "", ""};
    return kNone;
}

}  // namespace

std::string settingsRefusalText(const std::string& path, platform::SettingsRefusal why) {
    return std::string("設定ファイルの読み込みに失敗しました! (") + reasonOf(why).box + ")\r" +
           path + "\r\r既定の設定で起動します。このファイルには保存しません";
}

std::string settingsRefusalLine(const std::string& path, platform::SettingsRefusal why) {
    return "settings file " + path + " not loaded (" + reasonOf(why).line +
           "): running on the defaults, the file is left as it is";
}

CSettingsSession::CSettingsSession(std::string path) : m_store(std::move(path)) {
    m_store.load();
    // The store replaced here comes back in the destructor, so nested sessions must end in reverse
    // order of creation.
    m_previous = platform::setSettingsStore(&m_store);
}

CSettingsSession::~CSettingsSession() {
    platform::setSettingsStore(m_previous);
}

void CSettingsSession::load(sSize screen) {
    loadAppProfile(AppProfile(), m_store, gatherSystemFacts(), screen);
}

void CSettingsSession::save(const std::function<void(CAppProfile&)>& storeWindowState) {
    // The record must be in the store before flush() writes it out.
    saveAppProfile(AppProfile(), m_store, storeWindowState);
    m_store.flush();
}

void CSettingsSession::reportRefusal() {
    if (!fileRefused() || m_reported) return;
    // Set before the box opens, so a call arriving while it is shown returns at once.
    m_reported = true;
    if (renderMode() || viewerMode()) {
        printDiagnostic(settingsRefusalLine(m_store.path(), m_store.refusal()));
    } else {
        showWarningMsg(settingsRefusalText(m_store.path(), m_store.refusal()));
    }
}
