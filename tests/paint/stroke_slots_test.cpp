/*
 * Exercises pen settings kept per drawing mode and slot, along two paths: a stroke that loads and
 * saves its own fields, and a plain record read from and written to an open registry key. Both use
 * an in-memory settings store, so no real settings are touched. Defaults matter as much as stored
 * values, because loading overwrites just what the key holds and leaves the rest as it stood
 * before.
 */
#include <gtest/gtest.h>

#include <string>

#include "paint/stroke.h"
#include "platform/registry.h"
#include "platform/regvalues.h"
#include "platform/settingsstore.h"

using platform::MemorySettingsStore;
using platform::Registry;

namespace {

// Runs each test with no pixel functions installed. They are set globally, so the former ones are
// put back afterwards for tests that follow in the same process.
class NoPixelFuncs : public testing::Test {
  protected:
    void SetUp() override { prev = setStrokePixelFuncs(nullptr); }
    void TearDown() override { setStrokePixelFuncs(prev); }
    IStrokePixelFuncs* prev = nullptr;
};

using PenSettingKey = NoPixelFuncs;
using PenSetting = NoPixelFuncs;
using PenParamLevel2 = NoPixelFuncs;

TEST_F(PenSettingKey, NamesTheModeAndSlotBelowTheBase) {
    struct Case {
        uint32_t dm;
        int32_t slot;
        const char* key;
    };
    // A key is the base, penSetting, and the mode's name with the slot number directly behind it.
    // So blur24 is the name blur2 with slot 4.
    const Case cases[] = {
        {DM_PEN, 3, "Software\\quillfen\\LOOMSTEAD\\penSetting\\pen3"},
        {DM_WC, 1, "Software\\quillfen\\LOOMSTEAD\\penSetting\\wc1"},
        {DM_BLUR, 2, "Software\\quillfen\\LOOMSTEAD\\penSetting\\blur2"},
        {DM_ERASE, 5, "Software\\quillfen\\LOOMSTEAD\\penSetting\\eraser5"},
        {DM_BLUR2, 4, "Software\\quillfen\\LOOMSTEAD\\penSetting\\blur24"},
        {DM_AIRBRUSH, 1, "Software\\quillfen\\LOOMSTEAD\\penSetting\\airbrush1"},
        {DM_RUBPEN, 2, "Software\\quillfen\\LOOMSTEAD\\penSetting\\rubpen2"},
        {DM_DARKEN, 3, "Software\\quillfen\\LOOMSTEAD\\penSetting\\darken3"},
        {DM_LIGHTEN, 4, "Software\\quillfen\\LOOMSTEAD\\penSetting\\lighten4"},
    };
    for (const Case& c : cases) {
        std::string key;
        ASSERT_TRUE(makeAppPenSettingKey(c.dm, c.slot, key)) << c.dm;
        EXPECT_EQ(key, c.key);
    }
    // For a mode without a name the function answers false and leaves the output string alone, so
    // the earlier text is still there.
    std::string key = "kept";
    EXPECT_FALSE(makePenSettingKey(9, 1, "base", key));
    EXPECT_FALSE(makePenSettingKey(0xFFFFFFFFu, 1, "base", key));
    EXPECT_EQ(key, "kept");
    ASSERT_TRUE(makePenSettingKey(DM_PEN, 1, "base", key));
    EXPECT_EQ(key, "base\\penSetting\\pen1");
}

TEST_F(PenSetting, ModeDefaultsGoThroughTheSetters) {
    TStroke s(2);
    s.initPenSetting(DM_DARKEN);
    EXPECT_FLOAT_EQ(s.m_penMin, 60.0f);
    EXPECT_FLOAT_EQ(s.m_penWidth, 25.0f);
    EXPECT_FLOAT_EQ(s.m_penEffect, 50.0f);
    EXPECT_FLOAT_EQ(s.m_penSpacing, 0.15f);
    EXPECT_FLOAT_EQ(s.m_opaque, 0.2f);
    EXPECT_FLOAT_EQ(s.m_penGamma, 1.0f);
    EXPECT_TRUE(s.m_penIfSize && s.m_penIfTrans);
    EXPECT_FALSE(s.m_penIfEdge);
    EXPECT_EQ(s.m_abMap, ABMAP_CIRCLE);
    EXPECT_TRUE(s.m_changed);

    // The same stroke is used throughout, still holding the values for DM_DARKEN. The minimum
    // falling from 60 to 0 shows that the common defaults are applied afresh on each call, before
    // those of the mode.
    s.initPenSetting(DM_BLUR2);  // only the common defaults
    EXPECT_FLOAT_EQ(s.m_penMin, 0.0f);
    EXPECT_FLOAT_EQ(s.m_penWidth, 0.1f);
    EXPECT_FLOAT_EQ(s.m_penSpacing, 0.5f);
    EXPECT_FLOAT_EQ(s.m_opaque, 1.0f);
    EXPECT_FALSE(s.m_penIfSize || s.m_penIfTrans);

    s.initPenSetting(DM_WC);
    EXPECT_FLOAT_EQ(s.m_penMin, 33.3f);
    EXPECT_FLOAT_EQ(s.m_penWidth, 16.0f);
    EXPECT_FLOAT_EQ(s.m_penEffect, 65.0f);
    EXPECT_FLOAT_EQ(s.m_penEnv, 40.0f);
    EXPECT_FLOAT_EQ(s.m_penSpeed, 30.0f);

    s.initPenSetting(DM_RUBPEN);
    EXPECT_FLOAT_EQ(s.m_penSpacing, 0.04f);
    EXPECT_FLOAT_EQ(s.m_opaque, 0.6f);
    EXPECT_FALSE(s.m_penIfSize);
    EXPECT_TRUE(s.m_penIfTrans);
    EXPECT_EQ(s.m_abMap, ABMAP_LINEAR);
}

TEST_F(PenSetting, SavedSettingsReadBack) {
    MemorySettingsStore store;
    TStroke a(2);
    a.SetDrawMode(DM_AIRBRUSH);
    a.SetPenMin(42);
    a.SetPenWidth(17.5f);
    a.SetPenGamma(2.5f);
    a.SetPenEffect(11);
    a.SetPenEnv(22);
    a.SetPenSpeed(33);
    a.SetPenIfSize(true);
    a.SetPenIfEdge(true);
    a.switchScreenTone(true, false);
    a.setOpaque(0.25f);
    a.setPenSpacing(0.75f);
    // Assigned directly to the field, while the values above go through setters.
    a.m_abMap = ABMAP_PINTOP;
    ASSERT_TRUE(a.SavePenSetting(DM_AIRBRUSH, 2, &store));
    // The store names keys relative to the application's base key, whereas Registry is given the
    // full path below Software.
    ASSERT_TRUE(store.keyExists("penSetting\\airbrush2"));
    // Six numbers from minimum to speed, five switches, then opacity, spacing and the map: 14
    // values.
    EXPECT_EQ(store.valueNames("penSetting\\airbrush2").size(), 14u);

    TStroke b(0);
    // With true the mode's defaults are applied first, so the values checked below have to come
    // from the store on top of them.
    ASSERT_TRUE(b.LoadPenSetting(DM_AIRBRUSH, 2, true, &store));
    EXPECT_FLOAT_EQ(b.m_penMin, 42.0f);
    EXPECT_FLOAT_EQ(b.m_penWidth, 17.5f);
    EXPECT_FLOAT_EQ(b.m_penGamma, 2.5f);
    EXPECT_FLOAT_EQ(b.m_penEffect, 11.0f);
    EXPECT_FLOAT_EQ(b.m_penEnv, 22.0f);
    EXPECT_FLOAT_EQ(b.m_penSpeed, 33.0f);
    EXPECT_TRUE(b.m_penIfSize);
    // Never set on a, so this reads back the state a was constructed with.
    EXPECT_FALSE(b.m_penIfTrans);
    EXPECT_TRUE(b.m_penIfEdge);
    EXPECT_TRUE(b.m_bUseTone);
    EXPECT_FALSE(b.m_bUseGradation);
    EXPECT_FLOAT_EQ(b.m_opaque, 0.25f);
    EXPECT_FLOAT_EQ(b.m_penSpacing, 0.75f);
    EXPECT_EQ(b.m_abMap, ABMAP_PINTOP);
}

TEST_F(PenSetting, SavingWritesTheModesSpacingAndTheValueKinds) {
    MemorySettingsStore store;
    TStroke a(2);
    a.SetDrawMode(DM_PEN);  // fixed spacing 1/6
    a.setPenSpacing(1.5f);
    ASSERT_TRUE(a.SavePenSetting(DM_PEN, 1, &store));
    Registry reg(store);
    ASSERT_TRUE(reg.openKey("Software\\quillfen\\LOOMSTEAD\\penSetting\\pen1", false));
    double d = 0;
    ASSERT_TRUE(reg.readFloat("penSpacing", d));
    // The 1.5 given to the setter is not what gets saved: for this mode the fixed spacing is
    // written.
    EXPECT_FLOAT_EQ(float(d), 1.0f / 6);
    int32_t i = -1;
    EXPECT_TRUE(reg.readInteger("ifSIZE", i));
    EXPECT_EQ(i, 0);
    EXPECT_TRUE(reg.readInteger("airMap", i));
    EXPECT_EQ(i, ABMAP_LINEAR);
    // Values are typed: asking for a double as an integer fails instead of converting it, so
    // readers must use the kind that was written.
    EXPECT_FALSE(reg.readInteger("MIN", i));  // a double, not a DWORD
    EXPECT_TRUE(reg.readFloat("MIN", d));
}

TEST_F(PenSetting, LoadingAppliesOnlyTheValuesThatExist) {
    MemorySettingsStore store;
    {
        // The inner scope closes this Registry before the stroke opens the same key.
        Registry reg(store);
        ASSERT_TRUE(reg.openKey("Software\\quillfen\\LOOMSTEAD\\penSetting\\eraser4", true));
        ASSERT_TRUE(regWriteFloat(reg, "WIDTH", 0.0f));  // through the setter: 0.1
        ASSERT_TRUE(regWriteFloat(reg, "GAMMA", 9.0f));  // stored directly, no clamp
        ASSERT_TRUE(regWriteBool(reg, "ifEDGE", false));
    }
    TStroke s(2);
    ASSERT_TRUE(s.LoadPenSetting(DM_ERASE, 4, true, &store));
    EXPECT_FLOAT_EQ(s.m_penMin, 100.0f);  // the eraser's default
    EXPECT_FLOAT_EQ(s.m_penWidth, 0.1f);
    EXPECT_FLOAT_EQ(s.m_penGamma, 9.0f);
    // The key holds no value for this switch, so it keeps the eraser's default of true, while the
    // stored false turns off the edge switch.
    EXPECT_TRUE(s.m_penIfTrans);
    EXPECT_FALSE(s.m_penIfEdge);
    // Without updt the defaults are not applied first.
    TStroke t(2);
    t.SetPenMin(7);
    ASSERT_TRUE(t.LoadPenSetting(DM_ERASE, 4, false, &store));
    // The key has no minimum either, and without defaults the 7 set beforehand stays; with true it
    // would have become 100.
    EXPECT_FLOAT_EQ(t.m_penMin, 7.0f);
    // A missing key is created; a mode outside the table is refused.
    ASSERT_TRUE(t.LoadPenSetting(DM_PEN, 5, false, &store));
    EXPECT_TRUE(store.keyExists("penSetting\\pen5"));
    EXPECT_FALSE(t.LoadPenSetting(9, 1, false, &store));
    // From here on the store refuses changes, which has to reach the caller as a failed save.
    store.setChangesFail(true);
    EXPECT_FALSE(t.SavePenSetting(DM_PEN, 1, &store));
}

TEST_F(PenParamLevel2, DefaultsPerMode) {
    struct Case {
        uint32_t dm;
        bool ok;
        float min, width, effect, env, speed, spacing, opaque;
        bool ifSize, ifTrans, ifEdge;
    };
    // The minimum is a fraction here, 0.6 for DM_DARKEN where the stroke holds 60, while effect
    // has the same scale in both. The two rows with false still expect a filled record, namely the
    // common defaults alone, so a caller may use it even when the mode is refused.
    const Case cases[] = {
        {DM_PEN, true, 0.75f, 1, 0, 0, 0, 0.5f, 1, true, true, false},
        {DM_WC, true, 0.333f, 16, 65, 40, 30, 0.5f, 1, true, true, false},
        {DM_BLUR, true, 1, 12, 10, 0, 0, 0.5f, 1, false, false, false},
        {DM_ERASE, true, 1, 12, 0, 0, 0, 0.5f, 1, false, true, true},
        {DM_BLUR2, false, 1, 1, 0, 0, 0, 0.5f, 1, false, false, false},
        {DM_AIRBRUSH, true, 0.6f, 30, 0, 0, 0, 0.15f, 0.1f, true, true, false},
        {DM_RUBPEN, true, 0.6f, 15, 0, 0, 0, 0.04f, 0.6f, false, true, false},
        {DM_DARKEN, true, 0.6f, 25, 50, 0, 0, 0.15f, 0.2f, true, true, false},
        {DM_LIGHTEN, true, 0.6f, 25, 50, 0, 0, 0.15f, 0.2f, true, true, false},
        {12, false, 1, 1, 0, 0, 0, 0.5f, 1, false, false, false},
    };
    for (const Case& c : cases) {
        SPenParamPV2 rec;
        // Set beforehand to prove that the function clears switches and doesn't rely on a freshly
        // constructed record.
        rec.useTone = true;  // overwritten
        EXPECT_EQ(initPenParamLevel2(rec, c.dm), c.ok) << c.dm;
        EXPECT_FLOAT_EQ(rec.min, c.min) << c.dm;
        EXPECT_FLOAT_EQ(rec.width, c.width) << c.dm;
        EXPECT_FLOAT_EQ(rec.gamma, 1.0f) << c.dm;
        EXPECT_FLOAT_EQ(rec.effect, c.effect) << c.dm;
        EXPECT_FLOAT_EQ(rec.env, c.env) << c.dm;
        EXPECT_FLOAT_EQ(rec.speed, c.speed) << c.dm;
        EXPECT_FLOAT_EQ(rec.spacing, c.spacing) << c.dm;
        EXPECT_FLOAT_EQ(rec.opaque, c.opaque) << c.dm;
        EXPECT_EQ(rec.ifSize, c.ifSize) << c.dm;
        EXPECT_EQ(rec.ifTrans, c.ifTrans) << c.dm;
        EXPECT_EQ(rec.ifEdge, c.ifEdge) << c.dm;
        EXPECT_FALSE(rec.useTone || rec.useGrad) << c.dm;
        EXPECT_EQ(rec.airMap, 3) << c.dm;
    }
}

TEST_F(PenParamLevel2, WrittenRecordsReadBack) {
    MemorySettingsStore store;
    Registry reg(store);
    ASSERT_TRUE(reg.openKey("Software\\quillfen\\LOOMSTEAD\\penSetting\\wc2", true));
    // Filled by position: opacity comes before spacing here, unlike in the table above. The
    // switches alternate, so reading one under its neighbour's name would show.
    const SPenParamPV2 rec{0.5f, 8, 1.5f, 1, 2, 3, true, false, true, false, true, 0.75f, 0.25f, 4};
    ASSERT_TRUE(writePenParamLevel2(reg, rec));
    SPenParamPV2 got;
    ASSERT_TRUE(readPenParamLevel2(reg, got));
    EXPECT_FLOAT_EQ(got.min, 0.5f);
    EXPECT_FLOAT_EQ(got.width, 8.0f);
    EXPECT_FLOAT_EQ(got.gamma, 1.5f);
    EXPECT_FLOAT_EQ(got.speed, 3.0f);
    EXPECT_TRUE(got.ifSize && got.ifEdge && got.useGrad);
    EXPECT_FALSE(got.ifTrans || got.useTone);
    EXPECT_FLOAT_EQ(got.opaque, 0.75f);
    EXPECT_FLOAT_EQ(got.spacing, 0.25f);
    EXPECT_EQ(got.airMap, 4);
    store.setChangesFail(true);
    EXPECT_FALSE(writePenParamLevel2(reg, rec));
}

TEST_F(PenParamLevel2, AMissingValueStopsTheReadAtItsGroup) {
    MemorySettingsStore store;
    Registry reg(store);
    ASSERT_TRUE(reg.openKey("Software\\quillfen\\LOOMSTEAD\\penSetting\\pen1", true));
    const SPenParamPV2 rec{0.5f, 8, 1.5f, 1, 2, 3, true, true, true, true, true, 0.75f, 0.25f, 4};
    ASSERT_TRUE(writePenParamLevel2(reg, rec));
    ASSERT_TRUE(reg.deleteValue("useGradation"));
    SPenParamPV2 got;
    // Fills the record with the common defaults, which differ from the stored record in each field
    // checked below. That tells a field that was read from one that was not; the false answered
    // for this mode doesn't matter here.
    initPenParamLevel2(got, DM_BLUR2);
    // A failed read is not undone. Everything before useGradation has been taken over, so a caller
    // who needs all or nothing must read into a spare record.
    EXPECT_FALSE(readPenParamLevel2(reg, got));
    EXPECT_FLOAT_EQ(got.min, 0.5f);
    EXPECT_FLOAT_EQ(got.width, 8.0f);
    EXPECT_FLOAT_EQ(got.gamma, 1.5f);
    EXPECT_FLOAT_EQ(got.effect, 1.0f);
    EXPECT_FLOAT_EQ(got.env, 2.0f);
    EXPECT_FLOAT_EQ(got.speed, 3.0f);
    EXPECT_TRUE(got.ifSize && got.ifTrans && got.ifEdge && got.useTone);
    EXPECT_FALSE(got.useGrad);
    // Still 1 and not the stored 0.75: opacity, spacing and the map come after the missing value
    // and are not read, although the key holds them.
    EXPECT_FLOAT_EQ(got.opaque, 1.0f);
    EXPECT_FLOAT_EQ(got.spacing, 0.5f);
    EXPECT_EQ(got.airMap, 3);
}

}  // namespace
