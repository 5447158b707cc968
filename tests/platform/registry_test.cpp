/*
 * Exercises Registry, which turns paths under one fixed root, "Software\quillfen\LOOMSTEAD", into
 * keys of a SettingsStore, and the regRead and regWrite helpers that pass typed values through it.
 * A test opens a key first, then names values relative to that key, and checks the outcome both
 * through the Registry and directly in the store below. Most tests run on a MemorySettingsStore;
 * the last ones use a FileSettingsStore to show when changes reach the disk. Closing a key, or
 * ending a Registry with its key open, flushes the store, so the store has to outlive the
 * Registry.
 */
#include "platform/registry.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/regvalues.h"
#include "platform/settingsstore.h"

using platform::MemorySettingsStore;
using platform::Registry;
using platform::SettingValue;

namespace {

// ---- Keys -----------------------------------------------------------------------------------

TEST(Registry, OpensKeysBelowTheRootOnly) {
    struct Case {
        const char* path;
        bool ok;
        const char* key;  // the store's path of the open key
    };
    // The root maps to the store's key "", and what follows it becomes the store path:
    // "Software\quillfen\LOOMSTEAD\penSetting\pen3" gives "penSetting\pen3". One leading '\' is
    // accepted and the root is matched without case. A trailing '\', an empty level, or a root one
    // letter too long or too short is refused.
    const Case cases[] = {
        {"Software\\quillfen\\LOOMSTEAD", true, ""},
        {"\\Software\\quillfen\\LOOMSTEAD", true, ""},
        {"software\\QUILLFEN\\loomstead\\config", true, "config"},
        {"Software\\quillfen\\LOOMSTEAD\\penSetting\\pen3", true, "penSetting\\pen3"},
        {"Software\\quillfen\\LOOMSTEAD\\", false, ""},
        {"Software\\quillfen\\LOOMSTEAD\\\\config", false, ""},
        {"Software\\quillfen\\LOOMSTEADX", false, ""},
        {"Software\\quillfen\\LOOMSTEA", false, ""},
        {"Software\\quillfen", false, ""},
        {"Software\\other\\LOOMSTEAD", false, ""},
        {"config", false, ""},
        {"", false, ""},
    };
    for (const Case& c : cases) {
        MemorySettingsStore store;
        Registry reg(store);
        EXPECT_EQ(reg.openKey(c.path, true), c.ok) << c.path;
        // currentKey() gives "" both for the open root and for no key at all, so hasCurrentKey()
        // is needed to tell the two apart.
        EXPECT_EQ(reg.hasCurrentKey(), c.ok) << c.path;
        EXPECT_EQ(reg.currentKey(), c.key) << c.path;
        // Refused paths have "" as their key in the table, so for them this checks that not even
        // the root was created by the failed call.
        EXPECT_EQ(store.keyExists(c.key), c.ok) << c.path;
    }
}

TEST(Registry, ARelativePathGoesOnFromTheOpenKey) {
    MemorySettingsStore store;
    Registry reg(store);
    ASSERT_TRUE(reg.openKey("Software\\quillfen\\LOOMSTEAD", true));
    ASSERT_TRUE(reg.openKey("penSetting", true));
    EXPECT_EQ(reg.currentKey(), "penSetting");
    // A path without a leading '\' is joined to the open key: "penSetting" and "pen3" give
    // "penSetting\pen3".
    ASSERT_TRUE(reg.openKey("pen3", true));
    EXPECT_EQ(reg.currentKey(), "penSetting\\pen3");
    // With a key open, an empty path means that same key, so it opens even without permission to
    // create. With none open, as in the table above, "" is refused.
    ASSERT_TRUE(reg.openKey("", false));
    EXPECT_EQ(reg.currentKey(), "penSetting\\pen3");
    // A leading '\' starts from the top again.
    EXPECT_FALSE(reg.openKey("\\fileIO", true));
    ASSERT_TRUE(reg.openKey("\\Software\\quillfen\\LOOMSTEAD\\fileIO", true));
    EXPECT_EQ(reg.currentKey(), "fileIO");
    // keyExists() resolves paths as openKey() does: the leading '\' makes it look from the top
    // although fileIO is open, and PEN3 finds pen3.
    EXPECT_TRUE(reg.keyExists("\\Software\\quillfen\\LOOMSTEAD\\penSetting\\PEN3"));
    EXPECT_FALSE(reg.keyExists("penSetting"));  // there is no fileIO\penSetting
}

TEST(Registry, OpeningAMissingKeyWithoutCreatingItFailsAndKeepsTheOpenKey) {
    MemorySettingsStore store;
    Registry reg(store);
    // Without a leading '\' this counts from the top only while no key is open. Once config is
    // open, the calls below have to put a '\' in front.
    const char* slot = "Software\\quillfen\\LOOMSTEAD\\penSetting\\pen3";
    EXPECT_FALSE(reg.keyExists(slot));
    EXPECT_FALSE(reg.openKey(slot, false));
    EXPECT_FALSE(reg.hasCurrentKey());
    EXPECT_FALSE(store.keyExists("penSetting"));
    ASSERT_TRUE(reg.openKey("Software\\quillfen\\LOOMSTEAD\\config", true));
    EXPECT_FALSE(reg.openKey("missing", false));
    EXPECT_FALSE(reg.openKey(std::string("\\") + slot, false));
    EXPECT_EQ(reg.currentKey(), "config");
    EXPECT_FALSE(store.keyExists("config\\missing"));
    // Creating pen3 creates its parent penSetting as well, which the next line looks up.
    ASSERT_TRUE(reg.openKey(std::string("\\") + slot, true));
    EXPECT_TRUE(reg.keyExists("\\Software\\quillfen\\LOOMSTEAD\\penSetting"));
    // With the key closed, slot without its leading '\' is taken from the top again.
    ASSERT_TRUE(reg.closeKey());
    EXPECT_TRUE(reg.openKey(slot, false));
    EXPECT_EQ(reg.currentKey(), "penSetting\\pen3");
}

TEST(Registry, AKeyThatCannotBeCreatedIsNotOpened) {
    MemorySettingsStore store;
    // Set before the open, so the creation that openKey() asks for is refused by the store and the
    // Registry stays without a key.
    store.setChangesFail(true);
    Registry reg(store);
    EXPECT_FALSE(reg.openKey("Software\\quillfen\\LOOMSTEAD\\config", true));
    EXPECT_FALSE(reg.hasCurrentKey());
}

TEST(Registry, WithoutAnOpenKeyNothingIsReadOrWritten) {
    MemorySettingsStore store;
    ASSERT_TRUE(store.createKey(""));
    // The value goes straight into the store's root, so the reads below fail for want of an open
    // key and not because the value is missing.
    ASSERT_TRUE(store.setValue("", "a", SettingValue::ofDword(1)));
    Registry reg(store);
    int32_t i = 7;
    EXPECT_FALSE(reg.valueExists("a"));
    EXPECT_FALSE(reg.readInteger("a", i));
    // A failed readInteger() leaves the caller's variable alone, unlike regReadInteger(), which
    // puts the default there.
    EXPECT_EQ(i, 7);
    EXPECT_TRUE(reg.valueNames().empty());
    EXPECT_FALSE(reg.writeInteger("a", 2));
    EXPECT_FALSE(reg.deleteValue("a"));
    EXPECT_EQ(store.findValue("", "a")->dword, 1u);
    // Closing with no key open counts as success.
    EXPECT_TRUE(reg.closeKey());
}

// ---- Values ---------------------------------------------------------------------------------

class RegistryValues : public ::testing::Test {
  protected:
    void SetUp() override {
        // The names in the tests below are relative to config. A failed ASSERT here makes the test
        // body be skipped, so no test runs without its key.
        ASSERT_TRUE(reg.openKey("Software\\quillfen\\LOOMSTEAD\\config", true));
    }
    // Goes past the Registry into the store, so the reading tests do not depend on the write
    // helpers being right.
    void put(const char* name, const SettingValue& v) {
        ASSERT_TRUE(store.setValue("config", name, v));
    }

    MemorySettingsStore store;
    // Declared after store so that it is destroyed first: its destructor closes the key and
    // flushes, and needs a live store for that.
    Registry reg{store};
};

// Integers, colours and booleans all become dwords. -1 is kept as its two's complement 0xFFFFFFFF,
// and a colour is packed with B in the low byte: B 01, G 02, R 03, A 80 gives 0x80030201.
TEST_F(RegistryValues, EachKindIsWrittenAsTheRegistryTypesIt) {
    EXPECT_TRUE(regWriteInteger(reg, "undoMax", -1));
    EXPECT_TRUE(regWriteColor(reg, "GridColor", sBGRA{0x01, 0x02, 0x03, 0x80}));
    EXPECT_TRUE(regWriteBool(reg, "fillAntiAlias", true));
    EXPECT_TRUE(regWriteBool(reg, "wandAntiAlias", false));
    EXPECT_TRUE(regWriteFloat(reg, "opaquePaint", 0.1f));
    EXPECT_TRUE(regWriteString(reg, "CursorFile", "カーソル\n=1"));
    EXPECT_EQ(*store.findValue("config", "undoMax"), SettingValue::ofDword(0xFFFFFFFFu));
    EXPECT_EQ(*store.findValue("config", "GridColor"), SettingValue::ofDword(0x80030201u));
    EXPECT_EQ(*store.findValue("config", "fillAntiAlias"), SettingValue::ofDword(1));
    EXPECT_EQ(*store.findValue("config", "wandAntiAlias"), SettingValue::ofDword(0));
    // 0.1f is 0x3DCCCCCD; as a double 0x3FB99999A0000000, stored low byte first.
    const uint8_t tenth[8] = {0x00, 0x00, 0x00, 0xA0, 0x99, 0x99, 0xB9, 0x3F};
    // The float is widened before it is stored, so the eight bytes hold the exact value of 0.1f
    // and not the nearer double 0x3FB999999999999A.
    EXPECT_EQ(*store.findValue("config", "opaquePaint"), SettingValue::ofBinary(tenth));
    EXPECT_EQ(*store.findValue("config", "CursorFile"), SettingValue::ofString("カーソル\n=1"));
}

TEST_F(RegistryValues, APresentValueIsReadAndAnsweredTrue) {
    // 0xFFFFFF9C is 2^32 - 100, which reads back as the signed -100. The default given below is
    // +100, so it cannot pass for the stored value.
    put("undoMax", SettingValue::ofDword(0xFFFFFF9Cu));
    put("GridColor", SettingValue::ofDword(0x80FF0102u));
    put("fillAntiAlias", SettingValue::ofDword(2));
    put("wandAntiAlias", SettingValue::ofDword(0));
    // 1.0 as a double is 0x3FF0000000000000; 0.1 is 0x3FB999999999999A, which rounds to 0.1f.
    const uint8_t one[8] = {0, 0, 0, 0, 0, 0, 0xF0, 0x3F};
    const uint8_t tenth[8] = {0x9A, 0x99, 0x99, 0x99, 0x99, 0x99, 0xB9, 0x3F};
    put("opaquePaint", SettingValue::ofBinary(one));
    put("opaqueLine", SettingValue::ofBinary(tenth));
    put("CursorFile", SettingValue::ofString("/home/u/カーソル"));

    int32_t i = 0;
    EXPECT_TRUE(regReadInteger(reg, "UNDOMAX", i, 100));
    EXPECT_EQ(i, -100);
    sBGRA c{};
    EXPECT_TRUE(regReadColor(reg, "gridcolor", c, sBGRA{}));
    EXPECT_EQ(c.B, 0x02);
    EXPECT_EQ(c.G, 0x01);
    EXPECT_EQ(c.R, 0xFF);
    EXPECT_EQ(c.A, 0x80);
    bool b = false;
    EXPECT_TRUE(regReadBool(reg, "fillAntiAlias", b, false));
    EXPECT_TRUE(b);  // any value but 0
    // b is still true from the read before and the default is true as well, so only the stored 0
    // can make it false.
    EXPECT_TRUE(regReadBool(reg, "wandAntiAlias", b, true));
    EXPECT_FALSE(b);
    float f = 0;
    EXPECT_TRUE(regReadFloat(reg, "opaquePaint", f, 0.5f));
    EXPECT_EQ(f, 1.0f);
    EXPECT_TRUE(regReadFloat(reg, "opaqueLine", f, 0.5f));
    EXPECT_EQ(f, 0.1f);
    std::string s;
    EXPECT_TRUE(regReadString(reg, "CursorFile", s, "default"));
    EXPECT_EQ(s, "/home/u/カーソル");
}

// A missing value and one of another kind give the default and false alike.
TEST_F(RegistryValues, AMissingOrWrongTypedValueGivesTheDefault) {
    // These are the four bytes of 1.0 as a float. Only a block of exactly eight bytes counts as a
    // floating-point value.
    const uint8_t four[4] = {0, 0, 0x80, 0x3F};
    // The first eight bytes are 1.0 as a double, so a reader that ignored the length would give
    // 1.0 instead of the default.
    const uint8_t nine[9] = {0, 0, 0, 0, 0, 0, 0xF0, 0x3F, 0};
    put("aString", SettingValue::ofString("12"));
    put("aDword", SettingValue::ofDword(12));
    put("fourBytes", SettingValue::ofBinary(four));
    put("nineBytes", SettingValue::ofBinary(nine));
    put("noBytes", SettingValue::ofBinary({}));

    // aDword is left out because its 12 would be a valid integer, colour and boolean.
    for (const char* name : {"missing", "aString", "fourBytes", "noBytes"}) {
        int32_t i = 0;
        EXPECT_FALSE(regReadInteger(reg, name, i, -1)) << name;
        EXPECT_EQ(i, -1) << name;
        sBGRA c{};
        EXPECT_FALSE(regReadColor(reg, name, c, sBGRA::fromWord(0xFFFFFF))) << name;
        EXPECT_EQ(c.word(), 0xFFFFFFu) << name;
        bool b = false;
        EXPECT_FALSE(regReadBool(reg, name, b, true)) << name;
        EXPECT_TRUE(b) << name;
    }
    // No number is converted: the dword 12 does not read as 12.0, nor the string "12".
    for (const char* name : {"missing", "aString", "aDword", "fourBytes", "nineBytes", "noBytes"}) {
        float f = 0;
        EXPECT_FALSE(regReadFloat(reg, name, f, 640.0f)) << name;
        EXPECT_EQ(f, 640.0f) << name;
    }
    for (const char* name : {"missing", "aDword", "fourBytes", "noBytes"}) {
        // Starts with other text to show that the default "" is really assigned and the old
        // content does not stay.
        std::string s = "before";
        EXPECT_FALSE(regReadString(reg, name, s, "")) << name;
        EXPECT_EQ(s, "") << name;
    }
}

TEST_F(RegistryValues, WritesThatTheStoreRefusesAnswerFalse) {
    // SetUp has opened the key already, so the refusals below come from the writes themselves.
    store.setChangesFail(true);
    EXPECT_FALSE(regWriteInteger(reg, "a", 1));
    EXPECT_FALSE(regWriteColor(reg, "a", sBGRA{}));
    EXPECT_FALSE(regWriteBool(reg, "a", true));
    EXPECT_FALSE(regWriteFloat(reg, "a", 1.0f));
    EXPECT_FALSE(regWriteString(reg, "a", "x"));
    store.setChangesFail(false);
    // One byte above the limit, with the store taking changes again, so only the size can be the
    // reason for the refusal.
    EXPECT_FALSE(regWriteString(reg, "a", std::string(platform::kMaxSettingDataBytes + 1, 'x')));
    EXPECT_TRUE(reg.valueNames().empty());
}

TEST_F(RegistryValues, BinaryValuesAndDeletion) {
    const std::vector<uint8_t> bytes = {0, 1, 0xFE, 0xFF};
    ASSERT_TRUE(reg.writeBinary("block", bytes));
    std::vector<uint8_t> back;
    EXPECT_TRUE(reg.readBinary("BLOCK", back));
    EXPECT_EQ(back, bytes);
    double d = 0;
    // block has four bytes, so it is present but no floating-point value.
    EXPECT_FALSE(reg.readFloat("block", d));
    // Registry's own float calls work on doubles: 1e300 lies far outside the range of a float and
    // would not survive a narrowing. The value is an eight-byte binary block, which is why
    // readBinary() can read it too, replacing the four bytes that back held.
    ASSERT_TRUE(reg.writeFloat("double", 1e300));
    EXPECT_TRUE(reg.readBinary("double", back));
    EXPECT_EQ(back.size(), 8u);
    EXPECT_TRUE(reg.readFloat("double", d));
    EXPECT_EQ(d, 1e300);
    EXPECT_EQ(reg.valueNames(), (std::vector<std::string>{"block", "double"}));
    EXPECT_TRUE(reg.deleteValue("Block"));
    EXPECT_FALSE(reg.valueExists("block"));
    EXPECT_FALSE(reg.deleteValue("block"));
    EXPECT_EQ(reg.valueNames(), std::vector<std::string>{"double"});
}

// The pen slots' way: a slot is read only when its key is there, value by value.
TEST(Registry, APenSlotKeyIsWrittenWhenCreatedAndReadWhenPresent) {
    MemorySettingsStore store;
    const char* slot = "Software\\quillfen\\LOOMSTEAD\\penSetting\\pen3";
    {
        Registry reg(store);
        // A failed open without creation is how a caller learns that the slot was never saved.
        EXPECT_FALSE(reg.openKey(slot, false));
        ASSERT_TRUE(reg.openKey(slot, true));
        EXPECT_TRUE(regWriteFloat(reg, "WIDTH", 12.5f));
        EXPECT_TRUE(regWriteBool(reg, "ifSIZE", true));
        EXPECT_TRUE(regWriteInteger(reg, "airMap", 2));
    }
    Registry reg(store);
    // A second Registry on the same store finds the key and its values, because they live in the
    // store and not in the Registry that wrote them.
    ASSERT_TRUE(reg.openKey(slot, false));
    float width = 0;
    bool ifSize = false;
    int32_t airMap = 0;
    float gamma = 0;
    EXPECT_TRUE(regReadFloat(reg, "width", width, 1.0f));
    EXPECT_TRUE(regReadBool(reg, "IFSIZE", ifSize, false));
    EXPECT_TRUE(regReadInteger(reg, "airMap", airMap, 0));
    // GAMMA was never written. It alone falls back to its default, and the other values of the
    // slot are still used.
    EXPECT_FALSE(regReadFloat(reg, "GAMMA", gamma, 1.0f));
    EXPECT_EQ(width, 12.5f);
    EXPECT_TRUE(ifSize);
    EXPECT_EQ(airMap, 2);
    EXPECT_EQ(gamma, 1.0f);
}

TEST(Registry, UsesTheStoreInUseUnlessGivenOne) {
    MemorySettingsStore mine;
    // The returned pointer is what was installed before, nullptr for the built-in store, and is
    // handed back below to restore that state.
    platform::SettingsStore* old = platform::setSettingsStore(&mine);
    {
        Registry reg;
        ASSERT_TRUE(reg.openKey("Software\\quillfen\\LOOMSTEAD\\color", true));
        EXPECT_TRUE(regWriteColor(reg, "bgCol", sBGRA::fromWord(0xFFFFFF)));
    }
    // Has to happen before mine goes out of scope, or the installed pointer would be left pointing
    // at a dead object for later tests.
    platform::setSettingsStore(old);
    EXPECT_EQ(*mine.findValue("color", "bgCol"), SettingValue::ofDword(0xFFFFFFu));
}

// Closing the key makes the changes lasting: the file store writes its file.
TEST(Registry, ClosingTheKeyFlushesTheStore) {
    // mkdtemp writes the folder's name over the X's, so this has to be a writable array.
    char tmpl[] = "/tmp/pvregistryXXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    const std::string dir = tmpl;
    const std::string path = dir + "/LOOMSTEAD/settings.txt";
    {
        platform::FileSettingsStore store(path);
        Registry reg(store);
        ASSERT_TRUE(reg.openKey("Software\\quillfen\\LOOMSTEAD\\font", true));
        EXPECT_TRUE(regWriteString(reg, "face", "ＭＳ 明朝"));
        // A write only changes the store in memory; the file follows when the key is closed.
        EXPECT_TRUE(store.pending());
        EXPECT_TRUE(reg.closeKey());
        EXPECT_FALSE(store.pending());
        EXPECT_FALSE(reg.hasCurrentKey());
        // And on the way out of a registry object that still has its key open.
        {
            Registry again(store);
            ASSERT_TRUE(again.openKey("Software\\quillfen\\LOOMSTEAD\\font", false));
            EXPECT_TRUE(regWriteInteger(again, "point", 12));
        }
        // The store is still alive here, so it was the destructor of again that flushed and not
        // the store's own.
        EXPECT_FALSE(store.pending());
    }
    platform::FileSettingsStore back(path);
    // The load has to come before the open: without creation, openKey() finds only keys the store
    // already holds.
    ASSERT_EQ(back.load(), platform::SettingsLoadResult::Ok);
    Registry reg(back);
    ASSERT_TRUE(reg.openKey("Software\\quillfen\\LOOMSTEAD\\font", false));
    std::string face;
    int32_t point = 0;
    EXPECT_TRUE(regReadString(reg, "face", face, ""));
    EXPECT_TRUE(regReadInteger(reg, "point", point, 0));
    EXPECT_EQ(face, "ＭＳ 明朝");
    EXPECT_EQ(point, 12);
    // reg still has its key open and flushes on its way out, but nothing is pending then, so the
    // removed folder is not made again.
    std::filesystem::remove_all(dir);
}

TEST(Registry, ClosingAnswersFalseWhenTheStoreCannotBeFlushed) {
    // An empty path gives a store without a file. Opening the root creates a key, a change that
    // has nowhere to go, and closeKey() passes on the failed flush.
    platform::FileSettingsStore store("");
    Registry reg(store);
    ASSERT_TRUE(reg.openKey("Software\\quillfen\\LOOMSTEAD", true));
    EXPECT_FALSE(reg.closeKey());
    EXPECT_TRUE(store.pending());
}

}  // namespace
