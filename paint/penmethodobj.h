#pragma once

// A brush preset of generations 4 and 5: a render setting, stroke parameters, a name, an
// optional icon and its own pen tip.  The brush list (paint/penmethodmngr.h) holds the user's
// brushes; the paint parameters read a brush into their editable set and write it back.

#include <cstdint>
#include <memory>
#include <string>

#include "paint/penrenderattr5.h"
#include "paint/penshapeobj.h"
#include "paint/strokemngr5.h"

class TMTC;

// The brush paints with the gradient / is screened by the tone.
struct SPenRenderOpt {
    bool enbGrad = false;
    bool enbTone = false;
};
using PPenRenderOpt = SPenRenderOpt*;

struct SPenMethodData {
    SPenRenderAttr renderAttr;
    SPenRenderOpt renderOpt;
    SStrokeParam strokeParam;
};
using PPenMethodData = SPenMethodData*;

// The largest side of a brush's stored icon, and the side of its list icon.
inline constexpr int32_t kPenMethodIconMax = 128;
inline constexpr int32_t kPenMethodListIcon = 32;

class CPenMethodObj {
  public:
    // An empty brush: not enabled, a new id, render attributes cleared, options off, stroke
    // parameters at their defaults, no tip, no icons.
    CPenMethodObj();
    // An empty brush, then setData.
    CPenMethodObj(const SPenRenderAttr* ratr, const SPenRenderOpt* ropt, const SStrokeParam* sprm);
    explicit CPenMethodObj(const SPenMethodData* data);
    // An empty brush, then copy(src).
    explicit CPenMethodObj(const CPenMethodObj* src);
    ~CPenMethodObj();
    CPenMethodObj(const CPenMethodObj&) = delete;
    CPenMethodObj& operator=(const CPenMethodObj&) = delete;

    // Gives the brush a new id; returns the old one.
    int32_t setNewID();
    // A tip is held and enabled.
    bool hasShape() const;

    // enable = ratr given; false when it is nullptr.  Otherwise copies the render attributes, and
    // the options and the stroke parameters when given.
    bool setData(const SPenRenderAttr* ratr, const SPenRenderOpt* ropt, const SStrokeParam* sprm);
    bool setData(const SPenMethodData* data);
    // False when obj is missing or not enabled; else takes its name, an icon made from its
    // stored-size icon, its data and a copy of its tip.  True when data and tip were taken.
    bool copy(const CPenMethodObj* obj);
    // False (data untouched) when not enabled.
    bool getData(SPenMethodData& data) const;
    // The tip's records; false without an enabled tip.
    bool getShape(SPenShapeData& shp) const;
    // Frees the held tip and takes obj.  True.
    bool attachShape(std::unique_ptr<CPenShapeObj> obj);
    // Creates a tip when none is held, then copies obj into it (CPenShapeObj::copy).
    bool setShape(const CPenShapeObj* obj);
    // Creates a tip when none is held, then sets its data; false for nullptr shp.
    bool setShape(const SPenShapeData* shp);
    // Both icons exist and hold pixels.
    bool hasIcon() const;
    // Frees both icons; nullptr or an empty tc leaves the brush without icon (true).  Otherwise
    // the stored icon is tc (a copy, or tc scaled to fit 128 x 128 with its aspect kept) and
    // the list icon a 32 x 32 image, zero outside, holding it fitted with its aspect kept.
    // True when both icons exist.
    bool setIcon(const TMTC* tc);

    // ---- properties ----
    int32_t ID() const { return Fid; }
    bool Enable() const { return enable; }
    const std::string& Name() const { return methodName; }
    void setName(const std::string& n) { methodName = n; }
    const SPenRenderAttr& RenderAttr() const { return methodData.renderAttr; }
    const SPenRenderOpt& RenderOpt() const { return methodData.renderOpt; }
    const SStrokeParam& StrokeParam() const { return methodData.strokeParam; }
    const TMTC* IconTC() const { return curIconTC.get(); }
    const TMTC* OrgIconTC() const { return orgIconTC.get(); }
    CPenShapeObj* ShapeObj() const { return shapeObj.get(); }

  private:
    bool enable = false;
    int32_t Fid = 0;
    std::string methodName;
    SPenMethodData methodData;
    std::unique_ptr<CPenShapeObj> shapeObj;
    std::unique_ptr<TMTC> orgIconTC;
    std::unique_ptr<TMTC> curIconTC;
};

// The next id of the brush id counter, which starts at 1.
int32_t newPenMethodID();
