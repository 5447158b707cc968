#pragma once

// The state of a document as a whole: its file name, its mode, whether it records its events,
// whether it is locked and whether it is ready, with the notice of the last.  Part of TPaper
// (document/paper.h); the code is in paper.cpp, paper_create.cpp and paper_load.cpp.

#include <cstdint>
#include <functional>
#include <string>

class TPaper;

// The mode of a document.
enum TPaperMode : uint8_t { PM_NORMAL, PM_NETWORK, PM_SHUTDOWN };

// Fired when the document becomes ready (AValue true) or stops being so.
using TPaperChangeReadyState = std::function<void(TPaper& Sender, bool AValue)>;

struct SPaperState {
    std::string m_filename;
    TPaperMode m_paperMode = PM_NORMAL;
    bool m_noEventAddMode = false;
    bool m_lockedMode = false;
    bool m_ready = false;
    TPaperChangeReadyState FOnChangeReadyState;
};
