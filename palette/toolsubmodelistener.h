#pragma once

// A document window that follows the palette's tool: told after every change of the tool
// sub-kind (forceEnd: it ends its action first).
class IToolSubModeListener {
  public:
    virtual ~IToolSubModeListener() = default;
    virtual void updateEventProcs(bool forceEnd) = 0;
};
