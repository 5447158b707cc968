// The filter packets (groups 32 to 35 and 38): each hands its values to the play routine of its
// filter with push false, so that nothing is recorded and no undo step is made.

#include <cstdio>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "base/bytebuffer.h"
#include "base/warningbox.h"
#include "docio/eventplayer.h"
#include "docio/paperfltwindow.h"
#include "document/layers/layerdata.h"
#include "document/paper.h"
#include "document/pen/flowimage.h"
#include "filters/filterplay.h"
#include "filters/flt4core.h"
#include "filters/fltobj.h"
#include "filters/legacyreplay.h"
#include "foundation/scaleimage.h"
#include "foundation/tmtc.h"
#include "paint/gradobj.h"
#include "paint/gradsetfile.h"
#include "paint/penshapeobj.h"

namespace {

// The fixed body of a group: layer and mask (u16 each), then 0, 2, 4 or 6 values; group 38 its
// complex head.
uint32_t filterBodyLength(uint8_t group) {
    // Each length is 4 bytes for the two indices plus 4 per value, so group 34 with four values
    // gives 4 + 4 * 4 = 20. The 0 for an unknown group makes playFilter refuse the packet before
    // it reads anything.
    switch (group) {
        case 32:
            return 4;
        case 33:
            return 12;
        case 34:
            return 20;
        case 35:
            return 28;
        case 38:
            return cEvFilterComplexBytes;
        default:
            return 0;
    }
}

// The body of groups 32 to 35 as read.
struct SFilterBody {
    // The raw bytes stay beside the parsed values because several codes take single bytes out of a
    // value through byte().
    std::vector<uint8_t> bytes;
    uint16_t idx = 0;
    LDATA d[6];

    // One parser serves all four lengths by running until the bytes end. A 12-byte body fills d[0]
    // and d[1], the read for d[2] fails and the loop stops, leaving the later values as they were
    // constructed. The second index is read only to step over it.
    void parse() {
        ByteReader r(bytes.data(), bytes.size());
        uint16_t midx = 0;
        r.u16(idx);
        r.u16(midx);
        for (LDATA& v : d)
            if (!r.i32(v.all)) break;
    }
    // The offset counts from the start of the body, indices included, so value n begins at 4 + 4 *
    // n: byte(8) is the first byte of d[1] and byte(13) the second byte of d[2]. An offset past
    // the end gives 0.
    uint8_t byte(size_t k) const { return k < bytes.size() ? bytes[k] : 0; }
    sFltObj2 rec2() const { return sFltObj2{d[0], d[1]}; }
    sFltObj4 rec4() const { return sFltObj4{d[0], d[1], d[2], d[3]}; }
    sFltObj6 rec6() const { return sFltObj6{d[0], d[1], d[2], d[3], d[4], d[5]}; }
};

// The texture images received for a floor filter serve that filter only: they are freed when
// its packet has been played, whether it played or failed.
class CFloorTexturesRelease {
  public:
    // Holds references to the player's own pointers, not the images, so a reset here empties the
    // player's members. The player has to outlive this object.
    CFloorTexturesRelease(bool floor, std::unique_ptr<TMTC>& t0, std::unique_ptr<TMTC>& t1)
        : m_floor(floor), m_t0(t0), m_t1(t1) {}
    // Runs on each way out of playFilter once the guard exists, after the filter has finished with
    // the raw pointers it borrowed.
    ~CFloorTexturesRelease() {
        if (!m_floor) return;
        m_t0.reset();
        m_t1.reset();
    }
    // A copy would free the textures when it died, possibly while the filter still needed them.
    CFloorTexturesRelease(const CFloorTexturesRelease&) = delete;
    CFloorTexturesRelease& operator=(const CFloorTexturesRelease&) = delete;

  private:
    bool m_floor;
    std::unique_ptr<TMTC>& m_t0;
    std::unique_ptr<TMTC>& m_t1;
};

// Reads the fields in recorded order, and the first failure stops the remaining reads through the
// short-circuit. The caller may use the head only when this returns true, since a short body
// leaves it partly filled.
bool readComplexHead(const std::vector<uint8_t>& bytes, SEvFilterComplex& h) {
    ByteReader r(bytes.data(), bytes.size());
    bool ok = r.u16(h.layer) && r.u16(h.select) && r.u16(h.allLen) && r.u16(h.count) &&
              r.u16(h.eachLen) && r.u32(h.resv0) && r.u32(h.resv1);
    for (LDATA& d : h.data) ok = ok && r.i32(d.all);
    return ok;
}

// One filter packet handed to its play routine: the arguments every routine takes first (the
// window, the flow image, the layer, the backup slot, the protect flag) and the body.
struct SFilterCall {
    // All of these are borrowed from playFilter's frame or from the player, so a call object must
    // not be kept beyond that function.
    IFltWindow* dw;
    TFlowImage* fl;
    int32_t i;
    TFltBackup& bk;
    bool p;
    const SFilterBody& b;

    bool group32(uint8_t code) const;
    bool group33(uint8_t code) const;
    bool group34(uint8_t code) const;
    bool group35(uint8_t code) const;
};

// These filters take no values from the body, so the code alone selects the routine and its fixed
// switches. A code not listed plays nothing and returns false.
bool SFilterCall::group32(uint8_t code) const {
    switch (code) {
        case 0:
            return playFilterBlurOld(dw, fl, i, bk, false, p);
        case 1:
            return playFilterBlurStrongOld(dw, fl, i, bk, false, p);
        case 8:
            return playFilterSharpOld(dw, fl, i, bk, false);
        case 9:
            return playFilterSharpStrongOld(dw, fl, i, bk, false);
        case 12:
            return playFilterSharp4(dw, fl, i, bk, false, p);
        case 13:
            return playFilterSharpStrong4(dw, fl, i, bk, false, p);
        case 20:
            return playFilterMonoOld(dw, fl, i, bk, false);
        case 52:
            return playEditDens2AColor(dw, fl, i, bk, false);
        case 53:
            return playFilterFindEdge(dw, fl, i, bk, false);
        case 56:
            return playFilterSolarization(dw, fl, i, bk, false);
        case 64:
            return playFilterBlur(dw, fl, i, bk, false, p, true);
        case 65:
            return playFilterBlurStrong(dw, fl, i, bk, false, p, true);
        case 81:
            return playFilterNega(dw, fl, i, bk, false);
        case 82:
            return playFilterFlipLR(dw, fl, i, bk, false);
        case 83:
            return playFilterFlipTB(dw, fl, i, bk, false);
        case 84:
            return playFilterRot180(dw, fl, i, bk, false);
        case 87:
            return playFilterMono(dw, fl, i, bk, false);
        default:
            return false;
    }
}

// Bodies here hold two values, d[0] at offset 4 and d[1] at offset 8. Depending on the code they
// go over as a pair, singly, or split into bytes.
bool SFilterCall::group33(uint8_t code) const {
    switch (code) {
        case 2:
            return playFilterBlurMoveOld(dw, fl, i, bk, false, p, b.rec2());
        case 4:
            // Bytes 4 and 5 are the first two bytes of d[0], passed one by one. The s1() argument
            // comes from that same value, and d[1] goes over whole.
            return playFilterBlurMove4(dw, fl, i, bk, false, p, b.byte(4), b.byte(5), b.d[0].s1(),
                                       b.d[1]);
        case 10:
            return playFilterSharpCustomOld(dw, fl, i, bk, false, b.rec2());
        case 14:
            return playFilterSharpCustom4(dw, fl, i, bk, false, b.d[0]);
        case 18:
            return playFilterContrastOld(dw, fl, i, bk, false, b.rec2());
        case 21:
            return playFilterPosterOld(dw, fl, i, bk, false, b.rec2());
        case 22:
            return playFilterNoiseOld(dw, fl, i, bk, false, b.rec2());
        case 23:
            return playFilterMosaicOld(dw, fl, i, bk, false, p, b.rec2());
        case 26:
            return playFilterMosaic4(dw, fl, i, bk, false, p, b.d[0]);
        case 27:
            return playFilterPoster4(dw, fl, i, bk, false, b.d[0]);
        case 32:
            return playFilterGaussOld(dw, fl, i, bk, false, b.rec2());
        case 34:
            return playFilterEmbossOld(dw, fl, i, bk, false, b.rec2());
        case 49:
            return playFilterMonotone(dw, fl, i, bk, false, b.rec2());
        case 55:
            return playFilterPolarOld(dw, fl, i, bk, false, p, b.byte(4));
        case 58:
            // Offset 9 is the second byte of d[1], which starts at 8.
            return playFilterRotateOld(dw, fl, i, bk, false, p, b.d[0], b.byte(9));
        case 63:
            return playEditDens2A(dw, fl, i, bk, false, b.d[0], b.byte(8) != 0);
        case 66:
            return playFilterBlurZoom(dw, fl, i, bk, false, b.rec2());
        case 67:
            return playFilterGauss(dw, fl, i, bk, false, b.rec2());
        case 68:
            return playFilterTwist(dw, fl, i, bk, false, b.rec2());
        case 69:
            // Codes 69, 80 and 85 share one routine and differ only in the selector 0, 1 or 2 in
            // front of the values.
            return playFilterWave(dw, fl, i, bk, false, 0, b.rec2());
        case 80:
            return playFilterWave(dw, fl, i, bk, false, 1, b.rec2());
        case 85:
            return playFilterWave(dw, fl, i, bk, false, 2, b.rec2());
        case 86:
            return playFilterMedian4(dw, fl, i, bk, false, b.rec2());
        case 97:
            return playFilterRotate4(dw, fl, i, bk, false, p, b.d[0], b.byte(9));
        case 98:
            return playFilterPolar(dw, fl, i, bk, false, p, b.byte(4));
        default:
            return false;
    }
}

// Four values are available, at offsets 4, 8, 12 and 16. Switches packed into the later ones are
// fetched with byte(), so those offsets have to follow any change in the body's layout.
bool SFilterCall::group34(uint8_t code) const {
    switch (code) {
        case 3:
            return playFilterBlurZoomOld(dw, fl, i, bk, false, p, b.rec4());
        case 17:
        case 24:
            // Both codes play the same way, and the fourth value is not passed on.
            return playFilterColorBalance(dw, fl, i, bk, false, b.d[0], b.d[1], b.d[2]);
        case 19:
            return playFilterHLSOld(dw, fl, i, bk, false, b.rec4());
        case 25:
            // The switch here is the whole second value, not a single byte of it: any bit set
            // turns it on.
            return playFilterNoise4(dw, fl, i, bk, false, b.d[0], b.d[1].all != 0, b.d[2]);
        case 33:
            return playFilterTwistOld(dw, fl, i, bk, false, b.rec4());
        case 36:
            // Bytes 4 and 5 and the high half of d0 are d0 as it stands.
            return playFilterTileOld(dw, fl, i, bk, false, b.rec4());
        case 48:
            return playFilterHalftone(dw, fl, i, bk, false, b.d[0], b.d[1], b.d[2], b.d[3]);
        case 50:
            return playFilterEmboss4(dw, fl, i, bk, false, b.d[0], b.d[1], b.d[2]);
        case 57:
            return playFilterZoomOld(dw, fl, i, bk, false, p, b.d[0], b.d[1], b.byte(13));
        case 59:
            // Offsets 16 and 17 are the first two bytes of d[3], which carries two separate
            // switches.
            return playFilterDifuse(dw, fl, i, bk, false, p, b.d[0], b.d[1], b.d[2],
                                    b.byte(16) != 0, b.byte(17) != 0);
        case 61:
            return playFilterHLS4(dw, fl, i, bk, false, b.d[0], b.d[1], b.d[2], b.byte(16) != 0,
                                  b.byte(17) != 0);
        case 62:
            return playFilterContrast4(dw, fl, i, bk, false, b.d[0], b.d[1], b.byte(12) != 0);
        case 70:
            return playFilterCloud(dw, fl, i, bk, false, b.rec4());
        case 71:
            return playFilterPlasma(dw, fl, i, bk, false, b.rec4());
        case 73:
            return playFilterTile(dw, fl, i, bk, false, b.rec4());
        case 96:
            return playFilterZoom4(dw, fl, i, bk, false, p, b.d[0], b.d[1], b.byte(13));
        default:
            return false;
    }
}

// Six values fill offsets 4 to 27, the longest of the plain bodies.
bool SFilterCall::group35(uint8_t code) const {
    switch (code) {
        case 16:
            return playFilterLevelsOld(dw, fl, i, bk, false, b.rec6());
        case 35:
            return playFilterWaveOld(dw, fl, i, bk, false, b.rec6());
        case 37:
            // The older rock replays take the values as recorded and pick their halves
            // themselves.
            return playFilterRockOld(dw, fl, i, bk, false, b.rec6());
        case 38:
            return playFilterRockOld2(dw, fl, i, bk, false, b.rec6());
        case 60:
            // The switch is the first byte of the sixth value, at 4 + 5 * 4 = 24.
            return playFilterLevels4(dw, fl, i, bk, false, b.d[0], b.d[1], b.d[2], b.d[3], b.d[4],
                                     b.byte(24) != 0);
        case 72:
            return playFilterRock(dw, fl, i, bk, false, b.rec6());
        default:
            return false;
    }
}

}  // namespace

// Works in a fixed order: read the body, resolve the layer, attach the flow image, then dispatch
// by group. Each check returns false before a play routine is reached, so a refused packet does
// not get as far as filtering the layer.
bool CEventPlayer::playFilter(uint8_t group, uint8_t code) {
    const uint32_t len = filterBodyLength(group);
    if (len == 0) return false;
    // Built before the first read so that a packet failing halfway also releases its textures.
    // Otherwise they would still be there for the next floor filter.
    const CFloorTexturesRelease release(group == 38 && (code == 40 || code == 99), playTC0,
                                        playTC1);
    SFilterBody body;
    if (!readBody(body.bytes, len)) return false;
    SEvFilterComplex head;
    std::vector<uint8_t> data;
    if (group == 38) {
        // The head's count and lengths are checked before its data is read.
        if (!readComplexHead(body.bytes, head) || !acceptFltComplexHead(code, head)) return false;
        // The variable data follows the head directly, so this second read has to come after the
        // first and takes its length from the checked head.
        if (!readBody(data, head.allLen)) return false;
        // Group 38 skips parse(), so the layer index is copied over from the head for the shared
        // lookup below.
        body.idx = head.layer;
    } else {
        body.parse();
    }
    int32_t idx = 0;
    if (!packetLayerIndex(body.idx, idx)) return false;
    CLayerData* layer = ownerPaper.getLayerData(idx);
    if (layer == nullptr) return false;
    TFlowImage* flow = flowImage();
    // The flow image must be set to the target layer before dispatch, because the routines receive
    // it together with the layer index, and the floor substitute scales from its image.
    if (flow != nullptr) flow->SetFlow(idx, layer->imageTC.get(), false);
    CPaperFltWindow window(ownerPaper);
    TFltBackup bkup;
    // The layer's protect switch counts only from version 207 on. At 206 or below it is ignored
    // and the filter runs with the flag off.
    const bool protect = getAppVersion() > 206 && layer->maskProtected;
    const SFilterCall call{&window, flow, idx, bkup, protect, body};
    switch (group) {
        case 32:
            return call.group32(code);
        case 33:
            return call.group33(code);
        case 34:
            return call.group34(code);
        case 35:
            return call.group35(code);
        // Only group 38 arrives here, since other unknown groups already left with length 0.
        default:
            return playFilterComplex(code, window, idx, protect, head, data);
    }
}

// Decodes the variable data by code and plays the result. A structure that cannot be read returns
// false before its filter is called.
bool CEventPlayer::playFilterComplex(uint8_t code, IFltWindow& window, int32_t idx, bool protect,
                                     const SEvFilterComplex& head,
                                     const std::vector<uint8_t>& data) {
    TFlowImage* flow = flowImage();
    TFltBackup bkup;
    ByteReader r(data.data(), data.size());
    switch (code) {
        // Both codes carry the same light structure and differ only in the routine that renders
        // it.
        case 39:
        case 74: {
            SFltLight light;
            if (!readFltLight(r, light)) return false;
            if (code == 39)
                return playFilterLightingOld(&window, flow, idx, bkup, false, head, light);
            return playFilterLighting(&window, flow, idx, bkup, false, head, light);
        }
        case 51: {
            SFltCustom kernel;
            if (!readFltCustom(r, kernel)) return false;
            return playFilterCustom55(&window, flow, idx, bkup, false, head, kernel);
        }
        case 54: {
            std::unique_ptr<CColorSlotGroup> ramp;
            try {
                // Running out of memory here becomes an ordinary false result and does not escape
                // from the playback.
                ramp = std::make_unique<CColorSlotGroup>(16);
            } catch (const std::bad_alloc&) {
                return false;
            }
            SGradAttr attr;
            // A ramp without stop widths to run over cannot be played either.
            if (readGradChunkAt(r, *ramp, attr) != 0 || !ramp->refresh()) return false;
            // The filter records the ramp's slot count in data0 and its reverse switch in byte 0
            // of data1.
            return playFilterGradateMap(&window, flow, idx, bkup, false, protect,
                                        head.data[1].b0() != 0, *ramp, attr);
        }
        // The floor filter gets the undecoded data and sets up its own reader from the start.
        case 40:
        case 99:
            return playFloorFilter(window, idx, head, data);
        default:
            return false;
    }
}

bool CEventPlayer::playFloorFilter(IFltWindow& window, int32_t idx, const SEvFilterComplex& head,
                                   const std::vector<uint8_t>& data) {
    SFltFloor floor;
    initFltFloor(floor);
    ByteReader r(data.data(), data.size());
    if (!readFltFloorParam(r, floor.sfloor)) return false;
    // The slots only borrow the images. Ownership stays with the player until the guard in
    // playFilter resets the pointers after this call.
    floor.stex[0].tc = playTC0.get();
    floor.stex[1].tc = playTC1.get();
    // One head value carries both resolutions, a 16-bit word for each texture.
    floor.stex[0].dpi = head.data[0].w0();
    floor.stex[1].dpi = head.data[0].w1();
    const bool missing0 = playTC0 == nullptr, missing1 = playTC1 == nullptr;
    // The warning appears only if the floor uses a texture that is absent, and playback then goes
    // on. An absent texture that is not used stays silent.
    if ((hasTexture0(floor.sfloor) && missing0) || (hasTexture1(floor.sfloor) && missing1)) {
        char text[96];
        std::snprintf(text, sizeof text, "再生に必要な画像オブジェクトが不足しています! (%d, %d)",
                      38, 40);
        showWarningMsg(text);
    }
    TFlowImage* flow = flowImage();
    // Declared outside the block below because the slots hold its raw pointer until
    // playFilterFloor returns.
    std::unique_ptr<TMTC> substitute;
    if (missing0 || missing1) {
        substitute = makeFloorSubstitute(idx, floor.sfloor.version);
        // One substitute can fill both slots, while a texture that did arrive keeps its place.
        for (SFltTexture& t : floor.stex)
            if (t.tc == nullptr) t.tc = substitute.get();
    }
    TFltBackup bkup;
    return playFilterFloor(&window, flow, idx, bkup, false, floor);
}

std::unique_ptr<TMTC> CEventPlayer::makeFloorSubstitute(int32_t idx, uint8_t version) const {
    const CLayerData* layer = ownerPaper.getLayerData(idx);
    if (layer == nullptr || layer->imageTC == nullptr) return nullptr;
    try {
        // Version 0 gets a copy at the layer's full size; other versions get a square of fixed
        // side.
        if (version == 0) {
            auto copy = std::make_unique<TMTC>(layer->imageTC->width(), layer->imageTC->height());
            if (!copy->isEnable() || !layer->copyTo(*copy)) return nullptr;
            return copy;
        }
        auto scaled = std::make_unique<TMTC>(kFloorSubstituteSide, kFloorSubstituteSide);
        if (!scaled->isEnable()) return nullptr;
        const TFlowImage* flow = flowImage();
        sRect rect;
        // Without a flow image or a filter area nothing is scaled, and the square is returned as
        // constructed.
        if (flow != nullptr && getFilterRect(*layer, ownerPaper.getActiveMaskData(), rect)) {
            CScaleImageTMTC scaler(&flow->Image(), scaled.get());
            // The rectangle holds corners while the box wants a size, hence the subtractions: x0 =
            // 10 and x1 = 110 give a width of 100. The area is stretched to fill the square, so
            // its proportions are not kept.
            scaler.scale(sBox{rect.x0, rect.y0, rect.x1 - rect.x0, rect.y1 - rect.y0},
                         sBox{0, 0, kFloorSubstituteSide, kFloorSubstituteSide});
        }
        return scaled;
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
