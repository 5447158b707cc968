#pragma once

// The free transform in progress of a document.  Part of TPaper (document/paper.h); the code is
// in paper_transform.cpp.

#include <memory>

#include "document/geometry/freetransformer.h"

struct SPaperTransform {
    // The free transform in progress (none when no transform is pending).
    std::unique_ptr<TSelectTransform> FFreeTransformer;
};
