#pragma once

// What the document asks of a pen renderer of paint levels 4 and 5 (`CPenRender`,
// `CPenRender5`): the renderers paint into the flow image's colour or into its alpha, and the
// document's flow compositing and stroke end depend on which.

class IPaperPenRender {
  public:
    virtual ~IPaperPenRender() = default;
    // The renderer paints 1-channel coverage into the flow alpha (the colour comes from a
    // per-step alpha blit) rather than colour into the flow image.
    virtual bool isEnbRender1() const = 0;
};
