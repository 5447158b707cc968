#pragma once

// The nested event loop of the main window's hooked modal loop: a dialog shown on top of the
// other windows but not modal to Qt, so that the other windows keep taking input, and an event
// loop that runs until the dialog has a result.  Meanwhile every input event the window system
// delivers (mouse, wheel, pen, keys, close, activation, painting) goes first to the hook of
// the innermost loop, which consumes it (true) or lets it through (false); events of the
// loops that others start inside it (message boxes, dialogs) do not.  A loop may start inside
// another: the inner one's hook and dialog are in force until it ends.

#include <QObject>
#include <QPointer>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class QDialog;
class QEvent;
class QEventLoop;
class QWidget;

class TModalHookLoop final : public QObject {
  public:
    using Hook = std::function<bool(QObject* receiver, QEvent* event)>;

    struct SFrame {
        QPointer<QDialog> dialog;
        Hook hook;
        // The window the dialog works on (nullptr: none).
        QPointer<QWidget> target;
        QEventLoop* loop = nullptr;
        // The thread's loop level while this loop runs its own events.
        int level = 0;
        int32_t result = 0;
        uint64_t serial = 0;
    };

    // running: told true when the outermost loop starts and false when it ends.
    TModalHookLoop(QObject* parent, std::function<void(bool)> running);
    ~TModalHookLoop() override;

    // Shows the dialog and runs the loop until the dialog ends (QDialog::done); the result:
    // mrCancel for a rejected dialog, one destroyed meanwhile, a quitting program or a dialog
    // that already runs a loop here, else the dialog's result (mrOk for an accepted one).
    // The dialog is hidden afterwards with its modality and flags as they were, and the window
    // active before is activated again.
    int32_t run(QDialog& dialog, Hook hook, QWidget* target);
    bool running() const { return !m_frames.empty(); }
    // The innermost loop; nullptr when none runs.
    const SFrame* current() const { return m_frames.empty() ? nullptr : m_frames.back().get(); }
    // Sends the event to the innermost loop's dialog; false when no loop runs or its dialog
    // is gone.
    bool sendToDialog(QEvent& e);
    // The innermost loop ends with mrCancel on a later turn, unless its dialog ends first.
    void cancelLater();
    // The events the hook is asked about.
    static bool isHookedEvent(const QEvent& e);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    std::function<void(bool)> m_running;
    std::vector<std::unique_ptr<SFrame>> m_frames;
    uint64_t m_serial = 0;
};
