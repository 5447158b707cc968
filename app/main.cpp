// The program: the command line, the start-up decisions, the settings and then either the
// window-message loop or, in render and viewer mode, the batch render without any window.

#include <QApplication>
#include <QScreen>
#include <QSocketNotifier>
#include <QTimer>
#include <climits>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "base/appprofile.h"
#include "base/runmode.h"
#include "base/warningbox.h"
#include "document/pen/paperpixelput.h"
#include "paint/stroke.h"
#include "platform/singleinstance.h"
#include "platform/tickclock.h"
#include "shell/appsettings.h"
#include "shell/batchrender.h"
#include "shell/commandline.h"
#include "shell/diagnosticline.h"
#include "shell/qt/mainform.h"
#include "shell/qt/warningpresenter.h"
#include "shell/renderreporter.h"
#include "shell/settingssession.h"
#include "shell/startup.h"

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

// What the running instance does for a later start.
class InstanceReceiver : public platform::IInstanceReceiver {
  public:
    explicit InstanceReceiver(StartWindow& window) : m_window(window) {}
    uint32_t answerQuery(uint32_t wParam) override {
        return answerInstanceQuery(wParam, runMode());
    }
    // Documents open here once there is a document window; until then the path is noted.
    void receivePath(const std::string& path) override { m_handedFiles.push_back(path); }
    void activate() override { m_window.bringToFront(); }

  private:
    StartWindow& m_window;
    std::vector<std::string> m_handedFiles;
};

int runWindows(int& argc, char** argv) {
    QApplication app(argc, argv);
    // Qt has taken its own options (such as -platform) out of the arguments.
    const std::vector<std::string> args = commandArguments(argc, argv);
    TQtWarningPresenter presenter;
    setWarningPresenter(&presenter);

    const QScreen* screen = QGuiApplication::primaryScreen();
    platform::SingleInstance instance;
    if (checkStartup(args, screen != nullptr ? screen->depth() : 0, commandLine(), runMode(),
                     instance) > 0) {
        setWarningPresenter(nullptr);
        return 0;
    }
    int rc = 0;
    {
        CSettingsSession settings;
        const QSize side = screen != nullptr ? screen->size() : QSize(INT_MAX, INT_MAX);
        settings.load({side.width(), side.height()});

        StartWindow window;
        // A first run has no other effect yet.
        applySettingsVersion(AppProfile());
        InstanceReceiver receiver(window);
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
        // The files of the command line (commandLine().files) open at the window's first
        // activation once there is a document window.
        window.show();
        settings.reportRefusal();
        rc = app.exec();
        notifier.reset();
        dropTimer.stop();
        settings.save([&window](CAppProfile& p) {
            p.mainWinMax = window.isMaximized();
            p.mainWinPos = {window.x(), window.y()};
            p.mainWinSize = {window.width(), window.height()};
        });
    }
    instance.release();
    setWarningPresenter(nullptr);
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
