#pragma once

// What a document of the oldest edition keeps beside the layers: its selection table.  Part of
// TPaper (document/paper.h); the code is in paper_create.cpp and paper_oldevents.cpp.

#include <memory>

#include "document/oldest/selectmng.h"

struct SPaperOldest {
    // The selections of a document of the oldest kind; nullptr for every other document.
    std::unique_ptr<TSelectMng> m_select;
};
