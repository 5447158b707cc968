#pragma once

// A pen-tip preset: either a standard tip (an ellipse with a density fall-off) or an image tip
// (an 8-bit image with a zoom).  Brush presets each own one; the pen-tip list holds the user's
// set; the pen renderers draw with its values.

#include <cstdint>
#include <memory>
#include <string>

#include "base/records.h"
#include "paint/grademap.h"
#include "paint/penparam.h"

class TChannel;
class TMTC;

enum ePenShapeType : uint8_t { pstStd, pstImage, pstMaxNum };

// The values of a tip as one record (also the form the set-file reader fills).
struct SPenShapeData {
    SGradeMapParam map;
    SPenParam param;
    SPenAttr attr;
};
using PPenShapeData = SPenShapeData*;

class CPenShapeObj {
  public:
    // An empty tip: disabled, a new id, standard, fall-off GMAP_LINEAR with both rates 0, a
    // 10-pixel SPenParam, anti-aliasing on, no image, zoom range 100..100, zoom 100.
    CPenShapeObj();
    // An empty tip, then setData.
    CPenShapeObj(const SGradeMapParam* map, const SPenParam* prm, const SPenAttr* atr);
    explicit CPenShapeObj(const SPenShapeData* data);
    ~CPenShapeObj();
    CPenShapeObj(const CPenShapeObj&) = delete;
    CPenShapeObj& operator=(const CPenShapeObj&) = delete;

    // Gives the tip a new id; returns the old one.
    int32_t setNewID();
    // Sets the id; returns the old one.
    int32_t setID(int32_t n);

    // An image tip whose image holds pixels.
    bool hasImage() const;
    bool hasZoom() const { return hasImage(); }

    // Each true when the stored value changed.
    bool setGradeMapType(eGradeMap t);
    bool setRadiusSingle(float v);
    bool setAntiOff(bool sw);

    float getRadiusSingle() const { return penParamGetRadius(penParam); }
    int32_t getRadiusIntX100() const { return penParamGetRadiusX100(penParam); }
    float getRadiusMinSingle() const { return penParamGetRadiusMin(penParam); }
    bool isAntiOff() const { return penAttrIsAntiOff(penAttr); }
    // Image tip: zoom / 100 x the longer image side / 2; standard tip: the radius in pixels.
    float RealRadius() const;
    // zoom / 100.
    float getImageScale() const { return float(zoomRate) / 100.0f; }

    // Enables the tip as a standard tip, then setDataOnly.  Always true.
    bool setData(const SGradeMapParam* map, const SPenParam* prm, const SPenAttr* atr);
    bool setData(const SPenShapeData* data);
    // Copies each record that is given and leaves the others.  Always true.
    bool setDataOnly(const SGradeMapParam* map, const SPenParam* prm, const SPenAttr* atr);
    // The three records; false, data untouched, when the tip is not enabled.
    bool getData(SPenShapeData& data) const;
    // Takes obj's values (not its name or id): false when obj is missing or not enabled, or
    // its image cannot be copied.  An image copy gets a fresh id.
    bool copy(const CPenShapeObj* obj);

    // Frees the image, then setData with only a fresh 10-pixel SPenParam (fall-off and
    // anti-aliasing kept).
    bool clearImage();
    // Attaches a copy of src; false when the copy cannot be made or attachImage refuses it.
    bool setImage(const TChannel& src, bool ini);
    // Attaches the grey values of tc with ini true; false when they cannot be made.
    bool setImage(const TMTC& tc);
    // Takes ch as the tip's image: the zoom range keeps the shorter side at least 4 pixels and
    // the longer at most 512 (min = max(1, 400 div shorter), max = min(500, 51200 div longer)),
    // the zoom is 100 held into it, with ini the SPenParam is re-initialised for a radius of
    // the zoom in pixels (without, only the radius is set), and the tip gets a new id.  An
    // empty image, or one whose range comes out inverted (so that no zoom would be allowed,
    // as for 2 x 300 pixels), is refused: false, and the tip is left as it was.
    bool attachImage(std::unique_ptr<TChannel> ch, bool ini);
    // For an image tip only, when v differs from the zoom and lies within the zoom range (both
    // ends included): zoom = v and radius = v pixels.  Otherwise false and nothing changes.
    bool changeZoom(int32_t v);

    // ---- properties ----
    int32_t ID() const { return Fid; }
    bool Enable() const { return enable; }
    ePenShapeType ShapeType() const { return shapeType; }
    const std::string& Name() const { return Fname; }
    void setName(const std::string& n) { Fname = n; }
    int32_t ZoomRate() const { return zoomRate; }
    sRange ZoomRange() const { return zoomRng; }
    const TChannel* Image() const { return shapeCH.get(); }
    int32_t ImageR() const { return imageRadius; }
    const SGradeMapParam& GradeMap() const { return gradMap; }
    const SPenParam& PenParam() const { return penParam; }
    const SPenAttr& PenAttr() const { return penAttr; }
    SGradeMapParam* GradeMapPtr() { return &gradMap; }
    SPenParam* PenParamPtr() { return &penParam; }
    SPenAttr* PenAttrPtr() { return &penAttr; }

  private:
    bool enable = false;
    ePenShapeType shapeType = pstStd;
    int32_t Fid = 0;
    SGradeMapParam gradMap;
    SPenParam penParam;
    SPenAttr penAttr;
    std::string Fname;
    sRange zoomRng{100, 100};
    int32_t zoomRate = 100;
    std::unique_ptr<TChannel> shapeCH;
    int32_t imageRadius = 0;
};

// The next id of the pen-tip id counter, which starts at 1.
int32_t newPenShapeID();
