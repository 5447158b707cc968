// The program: the command line, the start-up decisions, the settings and then either the
// window-message loop or, in render and viewer mode, the batch render without any window.

#include <QApplication>
#include <QFont>
#include <QLibraryInfo>
#include <QScreen>
#include <QSocketNotifier>
#include <QTimer>
#include <QTranslator>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "base/appprofile.h"
#include "base/runmode.h"
#include "base/warningbox.h"
#include "docio/qt/qtfiledialoghost.h"
#include "document/pen/paperpixelput.h"
#include "document/qt/progressdlg.h"
#include "paint/stroke.h"
#include "platform/clipboard.h"
#include "platform/cursor.h"
#include "platform/keyboard.h"
#include "platform/qt/qtclipboard.h"
#include "platform/qt/qtcursorhost.h"
#include "platform/qt/qtkeystate.h"
#include "platform/qt/qtscreen.h"
#include "platform/screen.h"
#include "platform/singleinstance.h"
#include "platform/tickclock.h"
#include "shell/appsettings.h"
#include "shell/batchrender.h"
#include "shell/commandline.h"
#include "shell/diagnosticline.h"
#include "shell/qt/mainform.h"
#include "shell/qt/qtdocumentdialogs.h"
#include "shell/qt/tabletscriptplayer.h"
#include "shell/qt/warningpresenter.h"
#include "shell/renderreporter.h"
#include "shell/settingssession.h"
#include "shell/startup.h"
#include "ui/appearance.h"
#include "ui/qt/qtsyscolors.h"

namespace {

// Where the batch render reports: the caller window given by "w" is the running instance
// that started the render; the result goes to it over the single-instance channel, as the
// code of a query.  The process ends with the result as its exit status either way.
class InstanceRenderReporter final : public IRenderReporter {
  public:
    explicit InstanceRenderReporter(const platform::SingleInstance& instance)
        : m_instance(instance) {}
    bool callerExists(int64_t window) override { return window != 0; }
    void postResult(int64_t, int32_t code) override { m_instance.query(uint32_t(code)); }
    void closeMainWindow() override {}
    void explainResult(const std::string& text) override { printDiagnostic(text); }

  private:
    const platform::SingleInstance& m_instance;
};

// The render and viewer modes: no window system is touched.
int runHeadless(const std::vector<std::string>& args) {
    platform::SingleInstance instance;  // never claimed in these modes
    checkStartup(args, 0, commandLine(), runMode(), instance);
    CSettingsSession settings;
    // No screen: only the lower bound of the main window's size applies.
    settings.load({INT32_MAX, INT32_MAX});
    settings.reportRefusal();
    InstanceRenderReporter reporter(instance);
    const int rc = runBatchRender(commandLine(), reporter, platform::tickClock());
    settings.save();
    return rc;
}

// What the running instance does for a later start: each path handed over opens as a
// document of the main window.
class InstanceReceiver : public platform::IInstanceReceiver {
  public:
    explicit InstanceReceiver(TMainForm& window) : m_window(window) {}
    uint32_t answerQuery(uint32_t wParam) override {
        return answerInstanceQuery(wParam, runMode());
    }
    // The path opens from the event loop, after the later start has had its answer: opening
    // may ask a question (the file is open already), and the later start must not wait on it.
    void receivePath(const std::string& path) override {
        TMainForm* const window = &m_window;
        QTimer::singleShot(0, window, [window, path] { window->core().receiveHandedPath(path); });
    }
    void activate() override { m_window.bringToFront(); }

  private:
    TMainForm& m_window;
};

// Qt's own buttons and dialogs in Japanese, and the interface font.
void setUpLanguageAndFont(QApplication& app, QTranslator& qtbase) {
    if (qtbase.load(QStringLiteral("qtbase_ja"),
                    QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QApplication::installTranslator(&qtbase);
    }
    QFont font(QStringLiteral("IPAPGothic"));
    font.setPixelSize(12);
    app.setFont(font);
    // The skin takes the colours of the palette once, before any window is made.
    setupAppearanceManager(sysColor32FromPalette(QApplication::palette()));
}

int runWindows(int& argc, char** argv) {
    QApplication app(argc, argv);
    QTranslator qtbase;
    setUpLanguageAndFont(app, qtbase);
    platform::QtCursorHost cursorHost;
    platform::CursorHost* oldCursor = platform::setCursorHost(&cursorHost);
    platform::QtKeyState keyState;
    platform::KeyState* oldKeys = platform::setKeyState(&keyState);
    platform::QtScreen qtScreen;
    platform::Screen* oldScreen = platform::setScreen(&qtScreen);
    platform::QtClipboard qtClipboard;
    platform::Clipboard* oldClipboard = platform::setClipboard(&qtClipboard);
    // Qt has taken its own options (such as -platform) out of the arguments.
    const std::vector<std::string> args = commandArguments(argc, argv);
    TQtWarningPresenter presenter;
    setWarningPresenter(&presenter);

    const QScreen* screen = QGuiApplication::primaryScreen();
    platform::SingleInstance instance;
    if (checkStartup(args, screen != nullptr ? screen->depth() : 0, commandLine(), runMode(),
                     instance) > 0) {
        setWarningPresenter(nullptr);
        platform::setClipboard(oldClipboard);
        platform::setScreen(oldScreen);
        platform::setKeyState(oldKeys);
        platform::setCursorHost(oldCursor);
        return 0;
    }
    int rc = 0;
    std::unique_ptr<TMainForm> window;
    {
        CSettingsSession settings;
        const QSize side = screen != nullptr ? screen->size() : QSize(INT_MAX, INT_MAX);
        settings.load({side.width(), side.height()});

        // A first run has no other effect yet.
        applySettingsVersion(AppProfile());
        window = std::make_unique<TMainForm>(commandLine().files);
        // The file dialogs as windows, modal over the main window, while it is up.
        TQtFileDialogHost fileDialogs(window.get());
        fileDialogs.install();
        // The progress windows of long loads and document changes, centred on it.
        TQtProgressHost progress(window.get());
        progress.install();
        // The document commands' dialogs, modal over it.
        TQtDocumentDialogs documentDialogs(window.get());
        documentDialogs.install();
        InstanceReceiver receiver(*window);
        // Later starts knock at the socket of a first instance.  They are served as their
        // bytes come, never waited for; the timer drops those that take too long.
        std::unique_ptr<QSocketNotifier> notifier;
        QTimer dropTimer;
        dropTimer.setSingleShot(true);
        const auto serve = [&instance, &receiver, &dropTimer] {
            instance.serve(receiver);
            const int ms = instance.msUntilNextDrop();
            if (ms >= 0) {
                dropTimer.start(ms);
            } else {
                dropTimer.stop();
            }
        };
        if (instance.watchFd() >= 0) {
            notifier = std::make_unique<QSocketNotifier>(instance.watchFd(), QSocketNotifier::Read);
            QObject::connect(notifier.get(), &QSocketNotifier::activated, serve);
            QObject::connect(&dropTimer, &QTimer::timeout, serve);
        }
        // The files of the command line open at the window's first activation.
        window->show();
        // A pen script to play, for checks of the program where no tablet exists.
        std::unique_ptr<TTabletScriptPlayer> penScript;
        if (const char* script = std::getenv("PENSORA_TABLET_SCRIPT");
            script != nullptr && *script != '\0')
            penScript = std::make_unique<TTabletScriptPlayer>(script);
        settings.reportRefusal();
        rc = app.exec();
        notifier.reset();
        dropTimer.stop();
        const TMainForm& w = *window;
        settings.save([&w](CAppProfile& p) {
            p.mainWinMax = w.isMaximized();
            p.mainWinPos = {w.x(), w.y()};
            p.mainWinSize = {w.width(), w.height()};
        });
    }
    // The settings saved, the lock released; then the main window goes.
    instance.release();
    window.reset();
    setWarningPresenter(nullptr);
    platform::setClipboard(oldClipboard);
    platform::setScreen(oldScreen);
    platform::setKeyState(oldKeys);
    platform::setCursorHost(oldCursor);
    return rc;
}

}  // namespace

int main(int argc, char** argv) {
    // The document's put routines serve the pen state from the start, and the airbrush profile
    // is built for the pen of a fresh start, in both modes.
    TStroke startPen(0);
    initPaintGlobals(startPen);
    const std::vector<std::string> args = commandArguments(argc, argv);
    if (runModeOf(args).renderMode) return runHeadless(args);
    return runWindows(argc, argv);
}
