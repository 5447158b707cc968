#pragma once

// The part of a composed view that changed and is not composed yet, held as boxes of which no
// two overlap (so that they compose in one parallel loop, each pixel once).  A box added is
// kept whole; the parts of the boxes held that it covers go.  The area held is exactly the
// union of the boxes added since the last take.

#include <cstddef>
#include <vector>

#include "base/records.h"

class CPendingViewArea {
  public:
    // Box (nothing when it is empty) joined to the area.
    void add(const sBox& box);
    bool empty() const { return m_boxes.empty(); }
    size_t count() const { return m_boxes.size(); }
    const std::vector<sBox>& boxes() const { return m_boxes; }
    // The boxes held, the area left empty.
    std::vector<sBox> take();

  private:
    std::vector<sBox> m_boxes;
};
