#pragma once

// The pen state of one drawing source (`TStroke`) with the running state of the stroke being
// drawn: draw mode, colours, opacity, the pressure options, spacing and airbrush profile, the
// last eight samples, the update ranges, the watercolour colours and the rub pen's two
// pick-up images.  The user's strokes, the playback of each document window's oldest event
// streams and the event player each own one.  It also keeps the pen settings of the older
// paint levels in the registry (stroke_slots.cpp).

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "base/records.h"
#include "foundation/strokedata.h"
#include "paint/drawmode.h"
#include "paint/penstate.h"
#include "paint/strokepixelfuncs.h"

class CPenTC;
class IStrokePaper;
class TMTC;

namespace platform {
class Registry;
class SettingsStore;
}  // namespace platform

// A single-precision rectangle: x0, y0 the smaller corner, x1, y1 the larger one.
struct SUpdateRange {
    float x0 = 0;
    float y0 = 0;
    float x1 = 0;
    float y1 = 0;
};

// The pen record of the older paint levels that the tool palette keeps per pen and slot.
// min is a fraction 0..1 of the width (the pen state holds a percentage).
struct SPenParamPV2 {
    float min = 0;
    float width = 0;
    float gamma = 0;
    float effect = 0;
    float env = 0;
    float speed = 0;
    bool ifSize = false;
    bool ifTrans = false;
    bool ifEdge = false;
    bool useTone = false;
    bool useGrad = false;
    float opaque = 0;
    float spacing = 0;
    int32_t airMap = 0;
};

// The base of every pen setting key.
inline constexpr const char* kAppPenSettingBase = "Software\\quillfen\\LOOMSTEAD";

class TStroke final : public IPaperStroke {
  public:
    // Defaults as the fields below give them; setOpaque(1.0); m_versionID := ver; both pick-up
    // images created.
    explicit TStroke(int32_t ver);
    ~TStroke() override;
    TStroke(const TStroke&) = delete;
    TStroke& operator=(const TStroke&) = delete;

    // ---- colour and layer ----
    // m_drawColor := color, marking m_changed when it differs.
    virtual void SetDrawColor(uint32_t color);
    // m_drawLayer := index.
    void SetDrawLayer(int32_t index) override;
    // m_drawColor := cc without marking.
    virtual void setFgCol(uint32_t cc);
    virtual void setBgCol(uint32_t cc);

    // ---- settings ----
    // Each compares first and marks m_changed only when the value differs.
    void SetDrawMode(TDrawMode dm);
    void SetPenIfSize(bool v);
    void SetPenIfTrans(bool v);
    void SetPenIfEdge(bool v);
    void SetPenMin(float size);  // no clamp
    void SetPenEffect(float v);
    void SetPenEnv(float v);
    void SetPenSpeed(float v);  // no clamp
    // Stores gamma clamped to 0.01..6.
    void SetPenGamma(float gamma);
    // Stores and marks when different, then clamps the stored value to 0.1..500.
    void SetPenWidth(float width);
    // Adders: clamp, never mark.  Min, effect, env and speed 0..100; width 0.1..500.
    void SetPenMinAdd(float add);
    void SetPenWidthAdd(float add);
    void SetPenEffectAdd(float add);
    void SetPenEnvAdd(float add);
    void SetPenSpeedAdd(float add);

    void SetChanged(bool ifChanged) { m_changed = ifChanged; }
    void IncPenCount() { ++m_penCount; }
    void setPenProgress(float v) { m_penProgress = v; }
    void AddPenProgress(float add) { m_penProgress += add; }

    // m_opaque := v clamped to 0.01..1.
    virtual void setOpaque(float v);
    // m_opaque, or 1.0 while the current drawing window's document runs the oldest draw
    // procedure.
    float getOpaque() const override;
    // 255 while the current drawing window's document runs the oldest draw procedure, else
    // int(getOpaque x 255); without a drawing window the latter.
    uint32_t OpaqueDWORD() const;

    // m_penSpacing := sp clamped to 0.02..2.
    void setPenSpacing(float sp);
    // The draw mode's fixed spacing when it has one, else m_penSpacing; never below 0.02.
    float getPenSpacing() const override;

    // Each stores sw (marking m_changed when it differs; the mask protection never marks),
    // rebuilds the stroke's put routines when updt, and answers whether the value changed.
    virtual bool switchScreenTone(bool sw, bool updt);
    virtual bool switchGradation(bool sw, bool updt);
    bool switchMaskProtection(bool sw, bool updt) override;
    // Whether the current draw mode supports them.
    virtual bool isScreenToneSupported() const;
    virtual bool isGradationSupported() const;

    // ---- sample history ----
    void getLastSD(SStrokeData& sd) const { sd = strokeData[0]; }
    // Sample idx; false (sd untouched) for an index outside 0..7.
    bool getSD(SStrokeData& sd, int32_t idx) const;
    // Sample 2 := (x1, y1, p1), sample 1 := (x2, y2, p2).
    void setStrokePos(float x1, float y1, float p1, float x2, float y2, float p2);

    // ---- stroke begin and samples ----
    // A stroke that begins at the point (x, y) of the flow image flowImage placed at viewPos:
    // the history is reset and the draw mode prepared at (x + viewPos.X, y + viewPos.Y).
    void initBeginStroke(const IStrokePaper& paper, const TMTC& flowImage, TPoint viewPos, float x,
                         float y, float p);
    // A stroke that begins at the point (x, y) of the image dst.
    void InitBeginStrokeOld(const IStrokePaper& paper, float x, float y, float p, const TMTC& dst);
    // Samples 0..6 move to 1..7; sample 0 := (x, y, p); unless m_bRawPoint, sample 1 := the mean
    // of samples 0 and 2.
    void AddStroke(float x, float y, float p);

    // ---- ranges ----
    // updtRange := the boxes of half-side m_penWidth + 2 round samples 1 and 2; updtRangeAll
    // grows to include them.
    void MinimumRectUpdate();
    // The even-aligned integer box of updtRange / updtRangeAll.
    void GetMinimumMoveRange(sBox& box) const;
    void GetMinimumStrokeRange(sBox& box) const;

    // The radius for pressure p.
    float GetPenWidth(float p) const;

    // ---- rub pen ----
    void initRubPen(const TMTC& dst, float x, float y, float p, float r);
    bool nextSingleRubPen(const TMTC& dst, float x, float y, float r);
    bool nextDoubleRubPen(const TMTC& dst, float x, float y, float r);
    bool nextDoubleRubPen(const TMTC& dst, float x, float y) {
        return nextDoubleRubPen(dst, x, y, m_penWidth);
    }
    // Image idx (0 or 1), else nullptr.
    CPenTC* getPenTC(int32_t idx) const;
    // The image filled one step before the newest; nullptr before the first step.
    CPenTC* getLastPenTC() const;

    // ---- pen settings (stroke_slots.cpp) ----
    // The defaults of draw mode dm.
    void initPenSetting(uint32_t dm);
    // Applies the values of slot index of draw mode dm that exist (after initPenSetting(dm)
    // when updt); false when the key cannot be opened or dm names no mode.
    bool LoadPenSetting(uint32_t dm, int32_t index, bool updt,
                        platform::SettingsStore* store = nullptr);
    // Writes the 14 values of the pen state into slot index of draw mode dm; false when the key
    // cannot be opened or a value cannot be written.
    bool SavePenSetting(uint32_t dm, int32_t index, platform::SettingsStore* store = nullptr) const;

    // ---- IEvPenState ----
    uint32_t getDrawColor() const override { return m_drawColor; }
    uint32_t getBgColor() const override { return m_bgCol; }
    uint8_t getDrawMode() const override { return m_drawMode; }
    bool getPenIfSize() const override { return m_penIfSize; }
    bool getPenIfTrans() const override { return m_penIfTrans; }
    bool getPenIfEdge() const override { return m_penIfEdge; }
    float getPenWidth() const override { return m_penWidth; }
    float getPenMin() const override { return m_penMin; }
    float getPenEffect() const override { return m_penEffect; }
    float getPenEnv() const override { return m_penEnv; }
    float getPenSpeed() const override { return m_penSpeed; }
    float getPenGamma() const override { return m_penGamma; }
    uint8_t getAirMapKind() const override { return m_abMap; }
    bool getUseTone() const override { return m_bUseTone; }
    bool getUseGradation() const override { return m_bUseGradation; }
    int32_t getDrawLayer() const override { return m_drawLayer; }
    bool getDrawShape() const override { return m_bDrawShape; }

    // ---- fields, in declaration order ----
    SUpdateRange updtRange;
    SUpdateRange updtRangeAll;
    std::array<SStrokeData, 8> strokeData{};  // newest at index 0
    uint32_t m_bgCol = 0xFFFFFF;
    float m_opaque = 1.0f;
    uint8_t m_abMap = ABMAP_LINEAR;  // eAirMap
    bool m_bUseTone = false;
    bool m_bUseGradation = false;
    bool m_bRawPoint = false;
    bool m_bDrawShape = false;
    bool m_bProtectMask = false;
    bool m_changed = false;
    uint32_t m_drawColor = 0;
    int32_t m_drawLayer = 0;
    TDrawMode m_drawMode = DM_PEN;
    bool m_penIfSize = false;
    bool m_penIfTrans = false;
    bool m_penIfEdge = false;
    float m_penMin = 0;
    float m_penWidth = 0;
    float m_penGamma = 1.0f;
    float m_penEffect = 0;
    float m_penEnv = 0;
    float m_penSpeed = 0;
    int32_t m_penCount = 0;
    float m_penProgress = 0;
    float m_penSpacing = 0;
    uint32_t m_penPutCount = 0;
    int32_t m_versionID = 0;
    TPoint lastPos;
    sBGRA curLayerBG;
    int32_t actPenTC = -1;
    std::array<std::unique_ptr<CPenTC>, 2> penTC;
    SWaterColorWork m_wcWork{};

  private:
    void resetStrokeHistory(const IStrokePaper& paper, float x, float y);
    void prepareDrawModeStart(const TMTC& target, float x, float y, float p);
    // setAirMap(this, kind, force) through the document's routines; without them only
    // m_abMap := kind.
    void applyAirMap(uint8_t kind, bool force);
    void setupPixelFuncs();
    // Marks m_changed when v differs from field, then stores v.
    template <typename T>
    void setMarked(T& field, T v) {
        if (field != v) m_changed = true;
        field = v;
    }
};

// ---- level-2 pen records (stroke_slots.cpp) ----

// The record's defaults for draw mode dm; false for DM_BLUR2 and values that name no mode
// (which keep the common defaults).
bool initPenParamLevel2(SPenParamPV2& rec, uint32_t dm);
// Reads the record from the open key in five groups; false at the first group with a missing
// value, keeping what the earlier groups read.
bool readPenParamLevel2(const platform::Registry& reg, SPenParamPV2& rec);
// Writes the 14 values into the open key; false when one cannot be written.
bool writePenParamLevel2(platform::Registry& reg, const SPenParamPV2& rec);
// key := base\penSetting\<mode name><slot>; false when dm names no mode.
bool makePenSettingKey(uint32_t dm, int32_t slot, const std::string& base, std::string& key);
// makePenSettingKey with the application's base.
bool makeAppPenSettingKey(uint32_t dm, int32_t slot, std::string& key);
