#pragma once

// The pen state as its readers see it: the event recorder reads the settings it stores with
// every stroke, the document reads them and sets the layer its strokes draw on.  TStroke
// (paint/stroke.h) implements both; tests and the headless render have their own.

#include <cstdint>

// The shared pen state (`TStroke`).
class IEvPenState {
  public:
    virtual ~IEvPenState() = default;
    virtual uint32_t getDrawColor() const = 0;  // m_drawColor, 0x00RRGGBB
    virtual uint32_t getBgColor() const = 0;    // m_bgCol, 0x00RRGGBB
    virtual uint8_t getDrawMode() const = 0;    // m_drawMode (TDrawMode)
    virtual float getOpaque() const = 0;        // 0..1
    virtual bool getPenIfSize() const = 0;
    virtual bool getPenIfTrans() const = 0;
    virtual bool getPenIfEdge() const = 0;
    virtual float getPenWidth() const = 0;
    virtual float getPenMin() const = 0;
    virtual float getPenEffect() const = 0;
    virtual float getPenEnv() const = 0;
    virtual float getPenSpeed() const = 0;
    virtual float getPenGamma() const = 0;
    virtual float getPenSpacing() const = 0;
    virtual uint8_t getAirMapKind() const = 0;  // m_abMap, the airbrush profile kind
    virtual bool getUseTone() const = 0;        // m_bUseTone
    virtual bool getUseGradation() const = 0;   // m_bUseGradation
    virtual int32_t getDrawLayer() const = 0;   // m_drawLayer
    virtual bool getDrawShape() const = 0;      // m_bDrawShape
};

// The pen state the document paints with (`TStroke`): what the recorder reads of it, and the
// layer its strokes draw on.
class IPaperStroke : public IEvPenState {
  public:
    // m_drawLayer := idx.
    virtual void SetDrawLayer(int32_t idx) = 0;
    // Stores the mask protection of the layer the pen draws on (rebuilding the put routines
    // when updt); whether it changed.
    virtual bool switchMaskProtection(bool sw, bool updt) = 0;
};
