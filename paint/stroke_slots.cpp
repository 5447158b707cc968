// The pen settings of the pen state and of the tool palette's level-2 pens in the registry:
// key <base>\penSetting\<mode name><slot>, fourteen values.

#include <string>

#include "paint/stroke.h"
#include "platform/registry.h"
#include "platform/regvalues.h"

namespace {

// These names are the stored format: the pen state and the level-2 records go through the same
// constants for reading and writing, so changing one leaves values already saved under the old
// name unread.
constexpr const char* kMin = "MIN";
constexpr const char* kWidth = "WIDTH";
constexpr const char* kGamma = "GAMMA";
constexpr const char* kEffect = "EFFECT";
constexpr const char* kEnv = "ENV";
constexpr const char* kSpeed = "SPEED";
constexpr const char* kIfSize = "ifSIZE";
constexpr const char* kIfTrans = "ifTRANSPARENCY";
constexpr const char* kIfEdge = "ifEDGE";
constexpr const char* kUseTone = "useTone";
constexpr const char* kUseGradation = "useGradation";
constexpr const char* kOpaque = "opaque";
constexpr const char* kPenSpacing = "penSpacing";
constexpr const char* kAirMap = "airMap";

// Each reads the value into v when it exists (v is kept otherwise) and answers whether it did.
bool readF(const platform::Registry& reg, const char* name, float& v) {
    // v is handed over twice, as the fallback and as the destination, so a missing value puts back
    // what was there. The two readers below rely on the same trick.
    return regReadFloat(reg, name, v, v);
}
bool readB(const platform::Registry& reg, const char* name, bool& v) {
    return regReadBool(reg, name, v, v);
}
bool readI(const platform::Registry& reg, const char* name, int32_t& v) {
    return regReadInteger(reg, name, v, v);
}

// The fourteen values in their order, from any source.
struct SPenValues {
    // Both callers of writeValues fill this struct by position. Swapping two neighbouring members
    // of the same type would still compile, yet would store each value under the other's name.
    float min, width, gamma, effect, env, speed;
    bool ifSize, ifTrans, ifEdge, useTone, useGrad;
    float opaque, spacing;
    int32_t airMap;
};

// The chain stops at the first write that fails. Values before it are already stored and those
// after it keep their former content, so false can mean a half-updated key.
bool writeValues(platform::Registry& reg, const SPenValues& v) {
    return regWriteFloat(reg, kMin, v.min) && regWriteFloat(reg, kWidth, v.width) &&
           regWriteFloat(reg, kGamma, v.gamma) && regWriteFloat(reg, kEffect, v.effect) &&
           regWriteFloat(reg, kEnv, v.env) && regWriteFloat(reg, kSpeed, v.speed) &&
           regWriteBool(reg, kIfSize, v.ifSize) && regWriteBool(reg, kIfTrans, v.ifTrans) &&
           regWriteBool(reg, kIfEdge, v.ifEdge) && regWriteBool(reg, kUseTone, v.useTone) &&
           regWriteBool(reg, kUseGradation, v.useGrad) && regWriteFloat(reg, kOpaque, v.opaque) &&
           regWriteFloat(reg, kPenSpacing, v.spacing) && regWriteInteger(reg, kAirMap, v.airMap);
}

platform::SettingsStore& storeOr(platform::SettingsStore* store) {
    // A null store selects the platform's settings store; a caller passes its own to work on other
    // settings.
    return store != nullptr ? *store : platform::settingsStore();
}

}  // namespace

// ---- the pen state ----

void TStroke::initPenSetting(uint32_t dm) {
    // Everything the switch may leave alone gets a neutral value first, so nothing of the previous
    // mode's numbers remains. A mode without a case ends with just these neutral values.
    SetPenMin(0);
    SetPenWidth(0);
    SetPenEffect(0);
    SetPenEnv(0);
    SetPenSpeed(0);
    SetPenIfSize(false);
    SetPenIfTrans(false);
    SetPenIfEdge(false);
    SetPenGamma(1);
    switchScreenTone(false, true);
    switchGradation(false, true);
    setOpaque(1.0f);
    setPenSpacing(0.5f);
    switch (dm) {
        case DM_PEN:
            // The minimum is given here on a scale of 100, while initPenParamLevel2 uses fractions
            // for the same mode: 75 here is 0.75 there, and 33.3 is 0.333. Keep the two tables in
            // step when a default changes.
            SetPenMin(75);
            SetPenWidth(1);
            SetPenIfSize(true);
            SetPenIfTrans(true);
            break;
        case DM_WC:
            SetPenMin(33.3f);
            SetPenWidth(16);
            SetPenEffect(65);
            SetPenEnv(40);
            SetPenSpeed(30);
            SetPenIfSize(true);
            SetPenIfTrans(true);
            SetPenIfEdge(false);
            break;
        case DM_BLUR:
            SetPenMin(100);
            SetPenWidth(12);
            SetPenEffect(10);
            break;
        case DM_ERASE:
            SetPenMin(100);
            SetPenWidth(12);
            SetPenIfTrans(true);
            SetPenIfEdge(true);
            break;
        case DM_AIRBRUSH:
            SetPenMin(60);
            SetPenWidth(30);
            setPenSpacing(0.15f);
            setOpaque(0.1f);
            SetPenIfSize(true);
            SetPenIfTrans(true);
            // Only the airbrush, rub, darken and lighten cases choose an air map. The neutral
            // block above sets none, so the other modes make no applyAirMap call here.
            applyAirMap(ABMAP_LINEAR, true);
            break;
        case DM_RUBPEN:
            SetPenMin(60);
            SetPenWidth(15);
            setPenSpacing(0.04f);
            setOpaque(0.6f);
            SetPenIfTrans(true);
            applyAirMap(ABMAP_LINEAR, true);
            break;
        case DM_DARKEN:
        case DM_LIGHTEN:
            SetPenMin(60);
            SetPenWidth(25);
            SetPenEffect(50);
            setPenSpacing(0.15f);
            setOpaque(0.2f);
            SetPenIfSize(true);
            SetPenIfTrans(true);
            applyAirMap(ABMAP_CIRCLE, true);
            break;
        default:
            break;
    }
}

bool TStroke::LoadPenSetting(uint32_t dm, int32_t index, bool updt,
                             platform::SettingsStore* store) {
    // The defaults are set before the key is even built, so with updt a failed load still leaves
    // the pen at the defaults of dm. Without updt, values absent from the key keep what the pen
    // state holds now.
    if (updt) initPenSetting(dm);
    std::string key;
    if (!makeAppPenSettingKey(dm, index, key)) return false;
    platform::Registry reg(storeOr(store));
    if (!reg.openKey(key, true)) return false;
    // These scratch variables are shared by all the reads below. Each is used only after its read
    // reports success, so a missing value never passes on the one read before it.
    float f = 0;
    bool b = false;
    int32_t i = 0;
    if (readF(reg, kMin, f)) SetPenMin(f);
    if (readF(reg, kWidth, f)) SetPenWidth(f);
    // Gamma is assigned to the field directly, whereas initPenSetting goes through SetPenGamma.
    if (readF(reg, kGamma, f)) m_penGamma = f;
    if (readF(reg, kEffect, f)) SetPenEffect(f);
    if (readF(reg, kEnv, f)) SetPenEnv(f);
    if (readF(reg, kSpeed, f)) SetPenSpeed(f);
    if (readB(reg, kIfSize, b)) SetPenIfSize(b);
    if (readB(reg, kIfTrans, b)) SetPenIfTrans(b);
    if (readB(reg, kIfEdge, b)) SetPenIfEdge(b);
    if (readB(reg, kUseTone, b)) switchScreenTone(b, updt);
    if (readB(reg, kUseGradation, b)) switchGradation(b, updt);
    if (readF(reg, kOpaque, f)) setOpaque(f);
    if (readF(reg, kPenSpacing, f)) setPenSpacing(f);
    if (readI(reg, kAirMap, i)) {
        // Only the low eight bits are kept, so a stored 256 becomes 0. The number is recorded in
        // either case, but the map itself is applied only with updt.
        m_abMap = uint8_t(i);
        if (updt) applyAirMap(uint8_t(i), true);
    }
    reg.closeKey();
    return true;
}

bool TStroke::SavePenSetting(uint32_t dm, int32_t index, platform::SettingsStore* store) const {
    std::string key;
    if (!makeAppPenSettingKey(dm, index, key)) return false;
    platform::Registry reg(storeOr(store));
    if (!reg.openKey(key, true)) return false;
    // The order must match SPenValues exactly. The map number is widened explicitly because the
    // record stores it as a 32-bit integer.
    const SPenValues v{m_penMin,        m_penWidth,  m_penGamma,      m_penEffect,     m_penEnv,
                       m_penSpeed,      m_penIfSize, m_penIfTrans,    m_penIfEdge,     m_bUseTone,
                       m_bUseGradation, getOpaque(), getPenSpacing(), int32_t(m_abMap)};
    const bool ok = writeValues(reg, v);
    // closeKey stands first so that the key is closed even after a failed write; with the operands
    // swapped, the short circuit would skip it. Success needs both the writes and the close.
    return reg.closeKey() && ok;
}

// ---- the level-2 records ----

bool initPenParamLevel2(SPenParamPV2& rec, uint32_t dm) {
    // The record is overwritten before the mode is looked at, so an unknown mode returns false but
    // still leaves usable neutral values in rec. Cases below list only what differs from these:
    // blur and eraser, for example, keep the minimum 1.0, the counterpart of 100 in
    // initPenSetting.
    rec = SPenParamPV2{};
    rec.min = 1.0f;
    rec.width = 1.0f;
    rec.gamma = 1.0f;
    rec.opaque = 1.0f;
    rec.spacing = 0.5f;
    rec.airMap = ABMAP_LINEAR;
    switch (dm) {
        case DM_PEN:
            rec.min = 0.75f;
            rec.ifSize = rec.ifTrans = true;
            return true;
        case DM_WC:
            rec.min = 0.333f;
            rec.width = 16;
            rec.effect = 65;
            rec.env = 40;
            rec.speed = 30;
            rec.ifSize = rec.ifTrans = true;
            return true;
        case DM_BLUR:
            rec.width = 12;
            rec.effect = 10;
            return true;
        case DM_ERASE:
            rec.width = 12;
            rec.ifTrans = rec.ifEdge = true;
            return true;
        case DM_AIRBRUSH:
            rec.min = 0.6f;
            rec.width = 30;
            rec.spacing = 0.15f;
            rec.opaque = 0.1f;
            rec.ifSize = rec.ifTrans = true;
            return true;
        case DM_RUBPEN:
            rec.min = 0.6f;
            rec.width = 15;
            rec.spacing = 0.04f;
            rec.opaque = 0.6f;
            rec.ifTrans = true;
            return true;
        case DM_DARKEN:
        case DM_LIGHTEN:
            rec.min = 0.6f;
            rec.width = 25;
            rec.effect = 50;
            rec.spacing = 0.15f;
            rec.opaque = 0.2f;
            rec.ifSize = rec.ifTrans = true;
            return true;
        default:
            return false;
    }
}

bool readPenParamLevel2(const platform::Registry& reg, SPenParamPV2& rec) {
    // Reading stops at the first missing value, which makes the order significant. If GAMMA is
    // absent, min and width are already replaced, the other twelve keep what rec held, and the
    // result is false. Fill rec with defaults beforehand if a partial record is to be used.
    return readF(reg, kMin, rec.min) && readF(reg, kWidth, rec.width) &&
           readF(reg, kGamma, rec.gamma) &&  // group 1
           readF(reg, kEffect, rec.effect) && readF(reg, kEnv, rec.env) &&
           readF(reg, kSpeed, rec.speed) &&  // group 2
           readB(reg, kIfSize, rec.ifSize) && readB(reg, kIfTrans, rec.ifTrans) &&
           readB(reg, kIfEdge, rec.ifEdge) &&    // group 3
           readB(reg, kUseTone, rec.useTone) &&  // group 4
           readB(reg, kUseGradation, rec.useGrad) && readF(reg, kOpaque, rec.opaque) &&
           readF(reg, kPenSpacing, rec.spacing) && readI(reg, kAirMap, rec.airMap);
}

bool writePenParamLevel2(platform::Registry& reg, const SPenParamPV2& rec) {
    return writeValues(reg, {rec.min, rec.width, rec.gamma, rec.effect, rec.env, rec.speed,
                             rec.ifSize, rec.ifTrans, rec.ifEdge, rec.useTone, rec.useGrad,
                             rec.opaque, rec.spacing, rec.airMap});
}

bool makePenSettingKey(uint32_t dm, int32_t slot, const std::string& base, std::string& key) {
    // key is left untouched when dm is not a draw mode.
    if (!isDrawMode(dm)) return false;
    // The slot number follows the mode name without a separator, and base must come without a
    // trailing backslash. Base "A", mode name "M" and slot 3 give A\penSetting\M3.
    key = base + "\\penSetting\\" + std::string(drawModeRegName(dm)) + std::to_string(slot);
    return true;
}

bool makeAppPenSettingKey(uint32_t dm, int32_t slot, std::string& key) {
    return makePenSettingKey(dm, slot, kAppPenSettingBase, key);
}
