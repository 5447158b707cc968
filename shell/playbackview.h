#pragma once

// What the playback driver asks of the window that shows the played document: the view, the
// previews, the caption, the tool palette's play displays, the questions to the user and the
// report.  The document window implements it; CHeadlessPlaybackView records the calls.

#include <cstdint>
#include <string>

struct TEventReportParam;

class IPlaybackView {
  public:
    virtual ~IPlaybackView() = default;

    // The window fitted to the newly opened paper and its view drawn anew.
    virtual void fitToPaper() = 0;
    virtual void updateCaption() = 0;
    // The palette's play mode (its play controls, no editing).
    virtual void setPlayMode(bool sw) = 0;
    virtual void switchSmoothZoom(bool sw) = 0;

    // The view refreshed after an event (the window's refreshAfterEvent).
    virtual void refreshAfterEvent(bool formsize, bool prev, bool mk) = 0;
    virtual void updateLayerView() = 0;
    virtual void updateMaskView() = 0;
    virtual void updateNavigator() = 0;
    // A new preview image of the paper.
    virtual void makePreview() = 0;
    // The played pen state, its pen parameters and colours shown in the palette.
    virtual void showPlayStroke() = 0;
    virtual void showPaintParam() = 0;
    // The main window's progress display (it limits itself to once a second unless forced).
    virtual void updateProgress(uint32_t now, uint32_t played, uint32_t total, bool force) = 0;
    // The palette's pause display: its play button and the option view's caption.
    virtual void showPaused(bool paused, const std::string& caption) = 0;

    // The Yes/No confirmation; true for Yes.
    virtual bool askYesNo(const std::string& text) = 0;
    // The OK/Cancel confirmation; true for OK.
    virtual bool askOkCancel(const std::string& text) = 0;
    // The playback report (not in render mode).
    virtual void showReport(const TEventReportParam& report) = 0;
    // Whether the view may change now (no modal tool at work).
    virtual bool canChangeView() const = 0;
};
