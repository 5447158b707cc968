/*
 * Exercises the settings stores: the line-based text format, the rules for keys and values in
 * MemorySettingsStore, the loading and flushing of FileSettingsStore, and the choice of the user's
 * path and of the store in use. A change to a file store stays in memory and is pending until
 * flush(), or the store's destructor, writes the whole text. A refused load bars writing until a
 * later load succeeds, and a failed flush has to leave both the old file and the pending changes
 * as they were. Tests on real files run in a temporary folder set as XDG_CONFIG_HOME.
 */
#include "platform/settingsstore.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/filesystem.h"
#include "platform/settingstext.h"
#include "tests/platform/filesizelimit.h"
#include "tests/platform/nonregularpaths.h"

using platform::FileSettingsStore;
using platform::MemorySettingsStore;
using platform::SettingKind;
using platform::SettingsLoadResult;
using platform::SettingValue;

namespace {

// Takes the length from the view, so a NUL inside is copied like any other byte. A string literal
// passed directly still ends at its first NUL.
std::vector<uint8_t> bytesOf(std::string_view s) {
    return {s.begin(), s.end()};
}

// Sets an environment variable for the life of the object and puts the old value back.
class ScopedEnv {
  public:
    // A null value unsets the variable, which is not the same as setting it to "". Only the
    // pointer to name is kept, so name has to outlive the object; the callers pass literals.
    ScopedEnv(const char* name, const char* value) : m_name(name) {
        // Copied into a string because the buffer getenv returns may be changed by the setenv that
        // follows.
        if (const char* old = std::getenv(name)) m_old = old;
        if (value != nullptr) {
            ::setenv(name, value, 1);
        } else {
            ::unsetenv(name);
        }
    }
    // An empty m_old means that the variable was not set before, so it is removed again. One that
    // was set to "" is put back as "".
    ~ScopedEnv() {
        if (m_old) {
            ::setenv(m_name, m_old->c_str(), 1);
        } else {
            ::unsetenv(m_name);
        }
    }
    // A copy would restore the variable a second time, possibly over a newer value.
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

  private:
    const char* m_name;
    std::optional<std::string> m_old;
};

// A temporary folder that stands for the user's configuration folder.
class SettingsFileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        char tmpl[] = "/tmp/pvsettingsXXXXXX";
        ASSERT_NE(::mkdtemp(tmpl), nullptr);
        m_dir = tmpl;
        // Built here and not in a constructor because the folder's name is known only now. The
        // optional allows that, as ScopedEnv can be neither assigned nor made without arguments.
        m_env.emplace("XDG_CONFIG_HOME", m_dir.c_str());
    }
    void TearDown() override {
        m_env.reset();
        // Gives the owner full rights to m_dir itself, not to the folders in it. A test that
        // narrows the rights of folder() has to widen them again.
        std::filesystem::permissions(m_dir, std::filesystem::perms::owner_all);
        std::filesystem::remove_all(m_dir);
    }

    std::string folder() const { return m_dir + "/quillfen/LOOMSTEAD"; }
    std::string file() const { return folder() + "/settings.txt"; }

    // Replaces the whole file, making the folders on first use. The ASSERT leaves only this helper
    // on failure; the calling test goes on.
    void put(std::string_view text) const {
        std::filesystem::create_directories(folder());
        ASSERT_TRUE(platform::writeFileAtomic(file(), text.data(), text.size()));
    }
    // Uses EXPECT because ASSERT returns without a value and so cannot stand in a function that
    // returns a string. Files above 1 << 24 bytes, 16 MiB, do not pass.
    std::string get() const {
        std::vector<uint8_t> bytes;
        EXPECT_EQ(platform::readWholeFile(file(), bytes, 1 << 24), platform::ReadFileResult::Ok);
        return {bytes.begin(), bytes.end()};
    }

    std::string m_dir;
    std::optional<ScopedEnv> m_env;
};

// ---- Values ---------------------------------------------------------------------------------

// Strings that a line-based file could break: line ends, '=', the escape character, control
// characters, a NUL, invisible characters, bytes that are no UTF-8, Japanese text, spaces at
// either end.
const std::vector<std::string> kAwkwardStrings = {
    "",
    "plain",
    "a=b=c",
    "100%",
    "%41",
    "line one\nline two\r\nline three\r",
    std::string("nul\0inside", 10),
    "\t\x01\x1F\x7F",
    "メモリ不足により%sの実行に失敗しました！",
    "\xE2\x80\xA8 and \xC2\x85 and \xEF\xBB\xBF",
    "\xFF\xFE stray \xC3 bytes \xED\xA0\x80",
    " spaces ",
    "[not a key]",
    "# not a comment",
    "C:\\path\\with\\backslashes\\",
};

TEST_F(SettingsFileTest, EveryKindRoundTripsThroughTheFile) {
    // The path comes from XDG_CONFIG_HOME as SetUp set it, so the next line can compare it with
    // file().
    FileSettingsStore out(platform::userSettingsPath());
    ASSERT_EQ(out.path(), file());
    ASSERT_TRUE(out.createKey("penSetting\\pen3"));
    // Both '=' and '%' have a meaning in the file, so they test the escaping of key lines. The
    // parent "ｷｰ=%" comes into being too and is checked with the others below.
    ASSERT_TRUE(out.createKey("ｷｰ=%\\下"));
    // The values from 0x80000000 up would be damaged by a conversion through a signed 32-bit
    // number.
    const std::vector<uint32_t> dwords = {0, 1, 0x80000000u, 0xFFFFFFFFu, 0x12345678u};
    for (size_t i = 0; i < dwords.size(); ++i)
        ASSERT_TRUE(out.setValue("penSetting\\pen3", "d" + std::to_string(i),
                                 SettingValue::ofDword(dwords[i])));
    for (size_t i = 0; i < kAwkwardStrings.size(); ++i) {
        // Each string is a value of its own and also the name of one.
        ASSERT_TRUE(out.setValue("ｷｰ=%\\下", "s" + std::to_string(i),
                                 SettingValue::ofString(kAwkwardStrings[i])));
        // The suffix gives even the empty string a non-empty name; the value with a truly empty
        // name is set on its own further down.
        ASSERT_TRUE(out.setValue("ｷｰ=%\\下", kAwkwardStrings[i] + "#name",
                                 SettingValue::ofDword(uint32_t(i))));
    }
    std::vector<uint8_t> everyByte(256);
    for (int b = 0; b < 256; ++b) everyByte[size_t(b)] = uint8_t(b);
    ASSERT_TRUE(out.setValue("", "every byte", SettingValue::ofBinary(everyByte)));
    ASSERT_TRUE(out.setValue("", "empty", SettingValue::ofBinary({})));
    // An empty value name is allowed, in the root key as here.
    ASSERT_TRUE(out.setValue("", "", SettingValue::ofString("the key's own value")));
    EXPECT_TRUE(out.pending());
    ASSERT_TRUE(out.flush());
    EXPECT_FALSE(out.pending());

    // A second store reads the file while out still exists. Nothing is pending in out, so its end
    // does not write the file again.
    FileSettingsStore in(platform::userSettingsPath());
    ASSERT_EQ(in.load(), SettingsLoadResult::Ok);
    EXPECT_EQ(in.ignoredLines(), 0u);
    EXPECT_FALSE(in.pending());
    for (const char* key : {"", "penSetting", "penSetting\\pen3", "ｷｰ=%", "ｷｰ=%\\下"}) {
        EXPECT_TRUE(in.keyExists(key)) << key;
        // Compares the lists before the values, so a value that was lost, added or put in another
        // order shows up as well.
        EXPECT_EQ(in.valueNames(key), out.valueNames(key)) << key;
        for (const std::string& name : out.valueNames(key)) {
            const SettingValue* want = out.findValue(key, name);
            const SettingValue* got = in.findValue(key, name);
            ASSERT_NE(got, nullptr) << key << " / " << name;
            EXPECT_EQ(*got, *want) << key << " / " << name;
        }
    }
    // Index 6 is the string with the NUL: 3 + 1 + 6 = 10 characters. Without the explicit length
    // the literal would end after "nul".
    EXPECT_EQ(in.findValue("ｷｰ=%\\下", "s6")->text, std::string("nul\0inside", 10));

    // The file is text: every line is printable UTF-8, Japanese stays readable.
    const std::string text = get();
    // The cast matters where char is signed: the bytes of Japanese characters would be negative
    // there and fail the comparison with 0x20.
    for (const char c : text) EXPECT_TRUE(c == '\n' || static_cast<unsigned char>(c) >= 0x20);
    // Index 8 is the Japanese message. Only its '%' is escaped, as %25.
    EXPECT_NE(text.find("string s8=メモリ不足により%25sの実行に失敗しました！\n"),
              std::string::npos);
}

// The exact text of a small store, worked out from the format's rules.
TEST(SettingsText, FormatsKeysAndValuesAsDocumented) {
    MemorySettingsStore store;
    // Creates the root as well, which is why the expected text has an empty "[]" section first.
    ASSERT_TRUE(store.createKey("Config"));
    ASSERT_TRUE(store.setValue("Config", "GridColor", SettingValue::ofDword(0x80000000u)));
    ASSERT_TRUE(store.setValue("Config", "loadPath", SettingValue::ofString("/home/a=b 100%")));
    // A space at the end is written as %20, while the one inside "/home/a=b 100%" stays as it is.
    ASSERT_TRUE(store.setValue("Config", "two\nlines", SettingValue::ofString("x\ty ")));
    const uint8_t one[8] = {0, 0, 0, 0, 0, 0, 0xF0, 0x3F};
    // Set after "two\nlines" but expected before it: the text lists the values of a key by name,
    // not in the order they were set.
    ASSERT_TRUE(store.setValue("Config", "opaquePaint", SettingValue::ofBinary(one)));
    ASSERT_TRUE(store.createKey("font"));
    // The last two bytes are U+0085, an invisible control character, and each of its bytes is
    // escaped on its own.
    ASSERT_TRUE(store.setValue("font", "face", SettingValue::ofString("ＭＳ ゴシック\xC2\x85")));
    EXPECT_EQ(platform::formatSettingsText(store),
              "LOOMSTEAD settings 1\n"
              "\n[]\n"
              "\n[Config]\n"
              "dword GridColor=80000000\n"
              "string loadPath=/home/a%3Db 100%25\n"
              "binary opaquePaint=000000000000F03F\n"
              "string two%0Alines=x%09y%20\n"
              "\n[font]\n"
              "string face=ＭＳ ゴシック%C2%85\n");
}

// The reader takes more than the writer produces: CRLF line ends, comments, blank lines and
// lower-case digits in an escape, so "%3db" gives "=b".
TEST(SettingsText, ReadsTheDocumentedForm) {
    MemorySettingsStore store;
    const auto report =
        platform::parseSettingsText(bytesOf("LOOMSTEAD settings 1\r\n"
                                            "# a comment\r\n"
                                            "\r\n"
                                            "[Config]\r\n"
                                            "dword GridColor=8000000A\r\n"
                                            "string loadPath=/home/a%3db 100%25\r\n"
                                            "binary opaquePaint=000000000000F03F\r\n"
                                            "[Config\\Sub]\n"
                                            "string=ok\n"
                                            "string e=\n"
                                            "dword gridW=00000020\n"
                                            "dword cut=0000"),
                                    store);
    EXPECT_TRUE(report.recognised);
    // "string=ok" has no space before '='; the last line has no end.
    EXPECT_EQ(report.ignoredLines, 2u);
    EXPECT_EQ(*store.findValue("config", "gridcolor"), SettingValue::ofDword(0x8000000Au));
    EXPECT_EQ(store.findValue("config", "loadPath")->text, "/home/a=b 100%");
    const uint8_t one[8] = {0, 0, 0, 0, 0, 0, 0xF0, 0x3F};
    EXPECT_EQ(*store.findValue("Config", "opaquePaint"), SettingValue::ofBinary(one));
    // "string e=" is a value that is present and empty, not a line without a value.
    EXPECT_EQ(*store.findValue("Config\\Sub", "e"), SettingValue::ofString(""));
    // The digits are hexadecimal: 00000020 is 32.
    EXPECT_EQ(*store.findValue("Config\\Sub", "gridW"), SettingValue::ofDword(32));
}

// Each line is alone in a key; it makes no sense and is skipped, the next value is read.
TEST(SettingsText, SkipsLinesThatMakeNoSense) {
    const std::vector<std::string> bad = {
        "dword a=0000001",            // seven digits
        "dword a=000000001",          // nine
        "dword a=0000000g",           // not hexadecimal
        "dword a=-0000001",           // a sign
        "binary a=abc",               // half a byte
        "binary a=zz",                // not hexadecimal
        "string a=x=y",               // '=' unescaped
        "string a=50%",               // '%' without digits
        "string a=%4",                // one digit
        "string a=%G0",               // not hexadecimal
        "string a=\x01",              // control character
        "string a=\x7F",              // DEL
        "string a=\xFF",              // no UTF-8
        "string a=\xC3",              // a character cut short
        "string a=\xC0\x80",          // an overlong form
        "string a=\xED\xA0\x80",      // a surrogate
        "string a=\xF4\x90\x80\x80",  // above U+10FFFF
        "string a\x01=x",             // control character in the name
        "qword a=0000000000000000",   // no such kind
        "Dword a=00000000",           // kinds are lower case
        "dword",                      // kind alone
        "dword a",                    // no '='
        "dword=00000000",             // no name part
        "stringa=x",                  // no space after the kind
        "\xEF\xBB\xBFstring a=x",     // a byte order mark
    };
    // The bad line stands between the key and a good value. One ignored line and next as the only
    // value show that the line gave nothing and that key k stayed current after it.
    for (const std::string& line : bad) {
        MemorySettingsStore store;
        const auto report = platform::parseSettingsText(
            bytesOf("LOOMSTEAD settings 1\n[k]\n" + line + "\ndword next=00000001\n"), store);
        EXPECT_TRUE(report.recognised) << line;
        EXPECT_EQ(report.ignoredLines, 1u) << line;
        EXPECT_EQ(store.valueNames("k"), std::vector<std::string>{"next"}) << line;
    }
}

// A key line that makes no sense is skipped with the values under it, up to the next key.
TEST(SettingsText, SkipsTheValuesOfAKeyThatMakesNoSense) {
    // A key line of 33 levels and one of a 256-byte name.
    std::string deep = "[k";
    // "[k" is the first level, so the count starts at 1: 32 more levels make 33.
    for (int i = 1; i < 33; ++i) deep += "\\k";
    deep += ']';
    std::string wide = "[";
    wide.append(256, 'n');
    wide += ']';
    // An escape does not get round the rules for names: "[a%0Ab]" is refused although its escape
    // is well formed, because it stands for a line end.
    const std::vector<std::string> bad = {
        "[a\\\\b]", "[\\a]", "[a\\]", "[a", wide, deep, "[a%0Ab]", "[a\x01]", "[a%ZZ]",
    };
    for (const std::string& line : bad) {
        MemorySettingsStore store;
        const auto report = platform::parseSettingsText(
            bytesOf("LOOMSTEAD settings 1\n[good]\n" + line +
                    "\ndword lost=00000001\n[good]\ndword kept=00000002\n"),
            store);
        // The bad key line and the value lost below it. The value must not fall to good, the key
        // that was current before; the second "[good]" ends the skipping.
        EXPECT_EQ(report.ignoredLines, 2u) << line;
        EXPECT_EQ(store.valueNames("good"), std::vector<std::string>{"kept"}) << line;
        EXPECT_EQ(store.keys().size(), 2u) << line;  // the root and "good"
    }
}

TEST(SettingsText, ValuesBeforeAnyKeyAreSkipped) {
    MemorySettingsStore store;
    const auto report =
        platform::parseSettingsText(bytesOf("LOOMSTEAD settings 1\ndword a=00000001\n"), store);
    // Without a key line there is no current key, not even the root, whose values need a "[]" line
    // of their own. So nothing is created.
    EXPECT_EQ(report.ignoredLines, 1u);
    EXPECT_TRUE(store.keys().empty());
}

TEST(SettingsText, ReadsNothingWithoutItsFirstLine) {
    // The first line has to match exactly: a blank line or a byte order mark in front of it, or
    // another version number, makes the reader leave all that follows, well-formed key lines
    // included.
    for (const char* text :
         {"", "\n[k]\ndword a=00000001\n", "LOOMSTEAD settings 2\n[k]\n", "[k]\ndword a=00000001\n",
          "\xEF\xBB\xBFLOOMSTEAD settings 1\n[k]\n"}) {
        MemorySettingsStore store;
        const auto report = platform::parseSettingsText(bytesOf(text), store);
        EXPECT_FALSE(report.recognised) << text;
        EXPECT_TRUE(store.keys().empty()) << text;
    }
}

// "[K]" goes back to the key k, and "string A" replaces the dword a. The kind changes with the
// data, but the name keeps the case in which it was first seen.
TEST(SettingsText, ALaterLineReplacesTheValue) {
    MemorySettingsStore store;
    platform::parseSettingsText(
        bytesOf("LOOMSTEAD settings 1\n[k]\ndword a=00000001\n[K]\nstring A=two\n"), store);
    EXPECT_EQ(*store.findValue("k", "a"), SettingValue::ofString("two"));
    EXPECT_EQ(store.valueNames("k"), std::vector<std::string>{"a"});
}

// A file cut anywhere reads without failing, and what it gives is what the whole file holds.
TEST(SettingsText, EveryCutOfAFileReadsASoundPart) {
    MemorySettingsStore whole;
    ASSERT_TRUE(whole.createKey("penSetting\\pen1"));
    ASSERT_TRUE(
        whole.setValue("penSetting\\pen1", "WIDTH", SettingValue::ofBinary(bytesOf("12345678"))));
    ASSERT_TRUE(whole.setValue("penSetting\\pen1", "airMap", SettingValue::ofDword(7)));
    ASSERT_TRUE(whole.setValue("", "face", SettingValue::ofString("ＭＳ\n明朝=")));
    const std::string text = platform::formatSettingsText(whole);
    // Runs up to and including text.size(), so the uncut text is tried too.
    for (size_t cut = 0; cut <= text.size(); ++cut) {
        MemorySettingsStore part;
        platform::parseSettingsText(bytesOf(text.substr(0, cut)), part);
        // Checks only that part is contained in whole, as missing values are expected. This works
        // because a last line without its end is skipped: a cut in the middle of face would
        // otherwise give a shorter string that whole does not hold.
        for (const auto& [fold, key] : part.keys()) {
            EXPECT_TRUE(whole.keyExists(key.path)) << cut;
            for (const auto& [vfold, entry] : key.values) {
                const SettingValue* want = whole.findValue(key.path, entry.name);
                ASSERT_NE(want, nullptr) << cut;
                EXPECT_EQ(entry.value, *want) << cut;
            }
        }
    }
    // Guards against a reader that gives nothing, which would pass the loop above: the full text
    // has to bring back the root, penSetting and penSetting\pen1.
    MemorySettingsStore all;
    platform::parseSettingsText(bytesOf(text), all);
    EXPECT_EQ(all.keys().size(), whole.keys().size());
}

// ---- The memory store -----------------------------------------------------------------------

TEST(MemorySettingsStore, NamesAreComparedWithoutCaseAndKeepTheirFirstCase) {
    MemorySettingsStore store;
    ASSERT_TRUE(store.createKey("Config"));
    ASSERT_TRUE(store.setValue("config", "GridColor", SettingValue::ofDword(1)));
    // Finds the same key and value in spite of the case. The data is replaced, but the value keeps
    // the name GridColor.
    ASSERT_TRUE(store.setValue("CONFIG", "GRIDCOLOR", SettingValue::ofDword(2)));
    EXPECT_TRUE(store.keyExists("cOnFiG"));
    ASSERT_NE(store.findValue("Config", "gridcolor"), nullptr);
    EXPECT_EQ(store.findValue("Config", "gridcolor")->dword, 2u);
    EXPECT_EQ(store.valueNames("config"), std::vector<std::string>{"GridColor"});
    // keys() is indexed by the folded, lower-case path; the path as first written is kept in the
    // entry.
    EXPECT_EQ(store.keys().at("config").path, "Config");
    // Only ASCII letters fold.
    ASSERT_TRUE(store.setValue("Config", "Ä", SettingValue::ofDword(3)));
    // "Ä" and "ä" remain two different names, since their bytes are not ASCII letters.
    EXPECT_EQ(store.findValue("Config", "ä"), nullptr);
    EXPECT_TRUE(platform::sameSettingName("LoomStead", "LOOMSTEAD"));
    EXPECT_FALSE(platform::sameSettingName("LoomStead", "LoomStea"));
}

TEST(MemorySettingsStore, CreatingAKeyCreatesItsParents) {
    MemorySettingsStore store;
    // A new store has no keys at all; the root too exists only once some key has been created.
    EXPECT_FALSE(store.keyExists(""));
    ASSERT_TRUE(store.createKey("penSetting\\pen3"));
    for (const char* key : {"", "penSetting", "PENSETTING\\PEN3"})
        EXPECT_TRUE(store.keyExists(key));
    // "penSetting\pen" is the start of an existing path as text, but whole levels are compared.
    EXPECT_FALSE(store.keyExists("penSetting\\pen"));
    EXPECT_TRUE(store.createKey("penSetting\\pen3"));  // already there
    // The root, penSetting and pen3. Creating pen3 a second time succeeded and added nothing.
    EXPECT_EQ(store.keys().size(), 3u);
}

TEST(MemorySettingsStore, RefusesWhatIsNoKeyPath) {
    std::string deepest;
    // Only the first level goes without a '\', so the path has exactly kMaxSettingKeyDepth levels.
    for (size_t i = 0; i < platform::kMaxSettingKeyDepth; ++i) deepest += (i ? "\\k" : "k");
    const std::string longest(platform::kMaxSettingKeyNameBytes, 'n');
    struct Case {
        std::string path;
        bool ok;
    };
    // Both limits are inclusive: a name of the full length and a path of the full depth are taken,
    // and one byte or one level more is refused. Characters with a meaning in the text format, as
    // in "ｷｰ=%[]", are allowed, since the writer escapes them.
    const Case cases[] = {
        {"a\\\\b", false},        {"\\a", false},   {"a\\", false},
        {"a\x01", false},         {"a\x7F", false}, {longest + "n", false},
        {deepest + "\\k", false}, {longest, true},  {deepest, true},
        {"ｷｰ=%[]", true},         {"", true},
    };
    for (const Case& c : cases) {
        MemorySettingsStore store;
        EXPECT_EQ(store.createKey(c.path), c.ok) << c.path;
        EXPECT_EQ(store.keyExists(c.path), c.ok) << c.path;
    }
}

TEST(MemorySettingsStore, RefusesValuesItCannotHold) {
    MemorySettingsStore store;
    ASSERT_TRUE(store.createKey("k"));
    // setValue() does not create keys: without an earlier createKey() it fails, and the key stays
    // missing.
    EXPECT_FALSE(store.setValue("missing", "a", SettingValue::ofDword(1)));
    EXPECT_FALSE(store.keyExists("missing"));
    const std::string name(platform::kMaxSettingValueNameBytes, 'n');
    EXPECT_TRUE(store.setValue("k", name, SettingValue::ofDword(1)));
    EXPECT_FALSE(store.setValue("k", name + "n", SettingValue::ofDword(1)));
    const std::string text(platform::kMaxSettingDataBytes, 't');
    EXPECT_TRUE(store.setValue("k", "text", SettingValue::ofString(text)));
    // One byte too many for an existing value. The refusal leaves the old text in place, as its
    // size at the end of the test shows.
    EXPECT_FALSE(store.setValue("k", "text", SettingValue::ofString(text + "t")));
    // The limit counts bytes and is the same for binary data as for strings.
    const std::vector<uint8_t> bytes(platform::kMaxSettingDataBytes + 1);
    EXPECT_FALSE(store.setValue("k", "bytes", SettingValue::ofBinary(bytes)));
    EXPECT_EQ(store.findValue("k", "bytes"), nullptr);
    EXPECT_EQ(store.findValue("k", "text")->text.size(), platform::kMaxSettingDataBytes);
}

TEST(MemorySettingsStore, DeletesValues) {
    MemorySettingsStore store;
    ASSERT_TRUE(store.createKey("window"));
    ASSERT_TRUE(store.setValue("window", "FloatForm0X", SettingValue::ofDword(5)));
    EXPECT_TRUE(store.deleteValue("WINDOW", "floatform0x"));
    EXPECT_EQ(store.findValue("window", "FloatForm0X"), nullptr);
    // false means that there was nothing to delete, be it the value or its key that is missing.
    EXPECT_FALSE(store.deleteValue("window", "FloatForm0X"));
    EXPECT_FALSE(store.deleteValue("missing", "FloatForm0X"));
}

TEST(MemorySettingsStore, TakesNoChangesWhenToldTo) {
    MemorySettingsStore store;
    ASSERT_TRUE(store.createKey("k"));
    ASSERT_TRUE(store.setValue("k", "a", SettingValue::ofDword(1)));
    store.setChangesFail(true);
    EXPECT_FALSE(store.createKey("other"));
    // Success here means that the key is there, so it needs no change. That lets callers ask for
    // creation without first checking whether the key exists.
    EXPECT_TRUE(store.createKey("k"));  // nothing to change
    EXPECT_FALSE(store.setValue("k", "a", SettingValue::ofDword(2)));
    EXPECT_FALSE(store.deleteValue("k", "a"));
    EXPECT_EQ(store.findValue("k", "a")->dword, 1u);
    EXPECT_FALSE(store.keyExists("other"));
}

// ---- The file store -------------------------------------------------------------------------

TEST_F(SettingsFileTest, AMissingFileGivesAnEmptyStoreAndAFlushCreatesTheFolders) {
    FileSettingsStore store(file());
    EXPECT_EQ(store.load(), SettingsLoadResult::Missing);
    // A missing file is no error, but it does not create the root either.
    EXPECT_FALSE(store.keyExists(""));
    // With nothing pending a flush succeeds without touching the disk, so merely starting and
    // ending leaves no empty folders behind.
    EXPECT_TRUE(store.flush());  // nothing to write
    EXPECT_FALSE(std::filesystem::exists(folder()));
    ASSERT_TRUE(store.createKey("config"));
    EXPECT_TRUE(store.pending());
    ASSERT_TRUE(store.flush());
    EXPECT_EQ(get(), "LOOMSTEAD settings 1\n\n[]\n\n[config]\n");
}

// The inner block ends the store with changes pending and no flush() call, so the destructor has
// to do the writing. 72 appears as 00000048 in hexadecimal.
TEST_F(SettingsFileTest, AStoreThatGoesWritesWhatIsPending) {
    {
        FileSettingsStore store(file());
        ASSERT_TRUE(store.createKey("paper"));
        ASSERT_TRUE(store.setValue("paper", "dpi0", SettingValue::ofDword(72)));
    }
    EXPECT_EQ(get(), "LOOMSTEAD settings 1\n\n[]\n\n[paper]\ndword dpi0=00000048\n");
}

TEST_F(SettingsFileTest, LoadingCountsTheLinesItSkipsAndReplacesWhatTheStoreHeld) {
    // Two lines make no sense: "dword bad=1" has one digit instead of eight, and "[" is an
    // unfinished key line. The value of undoMax, 00000064, is 100.
    put("LOOMSTEAD settings 1\n[config]\ndword undoMax=00000064\ndword bad=1\n[\n");
    FileSettingsStore store(file());
    // Makes the store pending before the load. Loading drops both this key and the pending state,
    // so the key is never written.
    ASSERT_TRUE(store.createKey("old"));
    EXPECT_EQ(store.load(), SettingsLoadResult::Ok);
    EXPECT_EQ(store.ignoredLines(), 2u);
    EXPECT_FALSE(store.pending());
    EXPECT_FALSE(store.keyExists("old"));
    EXPECT_EQ(*store.findValue("config", "undoMax"), SettingValue::ofDword(100));
}

// A file that is there but does not load is the user's, whatever it holds: the store runs on
// what it is given, and neither a flush nor the store's end writes over the file.
TEST_F(SettingsFileTest, AFileThatDidNotLoadIsNeverWrittenOver) {
    const std::string tooLarge = "LOOMSTEAD settings 1\n[config]\n";
    const struct {
        const char* name;
        std::string text;  // the file's first bytes
        uint64_t size;     // its size: 0 for the text's own
        mode_t mode;
        platform::SettingsRefusal refusal;
    } cases[] = {
        {"anotherFormat", "[config]\ndword undoMax=00000064\n", 0, 0600,
         platform::SettingsRefusal::NotSettings},
        {"anotherVersion", "LOOMSTEAD settings 2\n[config]\n", 0, 0600,
         platform::SettingsRefusal::NotSettings},
        {"overTheLimit", tooLarge, FileSettingsStore::kMaxFileBytes + 1, 0600,
         platform::SettingsRefusal::TooLarge},
        {"unreadable", "LOOMSTEAD settings 1\n[config]\n", 0, 0200,
         platform::SettingsRefusal::CannotOpen},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Mode 0200 lets the owner write but not read, and permission bits do not stop root.
        // Without this the file would load and the case would fail.
        if (c.mode == 0200 && ::geteuid() == 0) continue;  // root reads any file
        put(c.text);
        if (c.size != 0) {
            // Lengthens the file with zero bytes to one byte above the limit, so no text of that
            // size has to be built.
            ASSERT_EQ(::truncate(file().c_str(), off_t(c.size)), 0);
        }
        ASSERT_EQ(::chmod(file().c_str(), c.mode), 0);
        struct stat before {};
        // The inode is what shows a replaced file: a new file renamed into place could have the
        // same size and mode, but would be another inode.
        ASSERT_EQ(::stat(file().c_str(), &before), 0);
        {
            // Lives in a block of its own so that its destructor, which also tries to write
            // pending changes, has run before the file is examined again.
            FileSettingsStore store(file());
            EXPECT_EQ(store.load(), SettingsLoadResult::Refused);
            EXPECT_EQ(store.refusal(), c.refusal);
            EXPECT_FALSE(store.keyExists("config"));
            // The program runs on its defaults: they go into the store, not into the file.
            ASSERT_TRUE(store.createKey("config"));
            ASSERT_TRUE(store.setValue("config", "undoMax", SettingValue::ofDword(100)));
            EXPECT_FALSE(store.flush());
            // The refused flush loses nothing: the change stays pending and can still be read from
            // the store.
            EXPECT_TRUE(store.pending());
            EXPECT_EQ(*store.findValue("config", "undoMax"), SettingValue::ofDword(100));
        }
        struct stat after {};
        ASSERT_EQ(::stat(file().c_str(), &after), 0);
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(after.st_size, before.st_size);
        EXPECT_EQ(after.st_mode, before.st_mode);
        // get() has to read the file, which mode 0200 does not allow.
        ASSERT_EQ(::chmod(file().c_str(), 0600), 0);
        if (c.size == 0) {
            EXPECT_EQ(get(), c.text);
        }
        // The folder holds one entry, the settings file itself, so no temporary file was left by
        // the attempts to write.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder()), {}), 1);
        ASSERT_EQ(::unlink(file().c_str()), 0);
    }
}

// The same for what is no regular file at the settings path.
TEST_F(SettingsFileTest, AFolderAtTheSettingsPathIsKept) {
    // Makes a folder whose own name is settings.txt, so the path exists but is no file.
    std::filesystem::create_directories(file());
    FileSettingsStore store(file());
    EXPECT_EQ(store.load(), SettingsLoadResult::Refused);
    // The caller sees the same reason as for an unreadable file: CannotOpen covers both.
    EXPECT_EQ(store.refusal(), platform::SettingsRefusal::CannotOpen);
    ASSERT_TRUE(store.createKey("config"));
    EXPECT_FALSE(store.flush());
    EXPECT_TRUE(std::filesystem::is_directory(file()));
}

// Once a later load reads a file (or finds none), flushes write again.
TEST_F(SettingsFileTest, ALaterLoadThatSucceedsLetsTheStoreWriteAgain) {
    put("[config]\n");
    FileSettingsStore store(file());
    ASSERT_EQ(store.load(), SettingsLoadResult::Refused);
    // Replaces the file while the store lives on. The store notices only when load() is called
    // again, and that load also clears the refusal.
    put("LOOMSTEAD settings 1\n");
    ASSERT_EQ(store.load(), SettingsLoadResult::Ok);
    EXPECT_EQ(store.refusal(), platform::SettingsRefusal::None);
    ASSERT_TRUE(store.createKey("config"));
    ASSERT_TRUE(store.flush());
    EXPECT_EQ(get(), "LOOMSTEAD settings 1\n\n[]\n\n[config]\n");
}

TEST_F(SettingsFileTest, AFileLargerThanTheLimitIsRefusedUnread) {
    put("LOOMSTEAD settings 1\n[config]\n");
    // The file begins as valid settings and only its size is wrong, so the missing config key
    // below shows that its beginning was not used either.
    ASSERT_EQ(::truncate(file().c_str(), FileSettingsStore::kMaxFileBytes + 1), 0);
    FileSettingsStore store(file());
    EXPECT_EQ(store.load(), SettingsLoadResult::Refused);
    EXPECT_FALSE(store.keyExists("config"));
}

TEST_F(SettingsFileTest, WhatIsNoRegularFileIsRefusedWithoutWaiting) {
    nonregular::Paths paths;
    ASSERT_TRUE(paths.ok);
    for (const auto& [what, path] : paths.all()) {
        // Opening something that is no regular file can block, so the load runs inside a helper
        // that reports waiting as a failure. The capture p = path makes a copy because a
        // structured binding cannot be captured by name before C++20.
        EXPECT_TRUE(nonregular::refusedWithoutBlocking([p = path] {
            FileSettingsStore store(p);
            return store.load() == SettingsLoadResult::Refused;
        })) << what;
    }
}

// A text above the limit is not written, so that every file written can be read back.
TEST_F(SettingsFileTest, AFlushThatWouldWriteTooMuchKeepsTheFileAndTheChanges) {
    // The "[]" line gives the loaded store its root key, which the setValue() calls below need.
    put("LOOMSTEAD settings 1\n\n[]\n");
    const std::string before = get();
    FileSettingsStore store(file());
    ASSERT_EQ(store.load(), SettingsLoadResult::Ok);
    // Each byte takes two digits in the text, so three such values need more than six times
    // kMaxSettingDataBytes and are over the file's limit, while one needs about twice that and
    // fits.
    const std::vector<uint8_t> mebibyte(platform::kMaxSettingDataBytes, 0xAB);
    for (const char* name : {"a", "b", "c"})
        ASSERT_TRUE(store.setValue("", name, SettingValue::ofBinary(mebibyte)));
    EXPECT_FALSE(store.flush());
    EXPECT_TRUE(store.pending());
    EXPECT_EQ(get(), before);
    // Shrinking the contents is enough to make the next flush work. Unlike a refused load, a flush
    // that failed for size does not bar later ones.
    ASSERT_TRUE(store.deleteValue("", "b"));
    ASSERT_TRUE(store.deleteValue("", "c"));
    EXPECT_TRUE(store.flush());
    FileSettingsStore back(file());
    ASSERT_EQ(back.load(), SettingsLoadResult::Ok);
    EXPECT_EQ(back.findValue("", "a")->bytes, mebibyte);
}

TEST_F(SettingsFileTest, AFlushIntoAFolderThatCannotBeWrittenKeepsTheFileAndTheChanges) {
    // Permission bits do not stop root, so the flush would succeed.
    if (::geteuid() == 0) GTEST_SKIP() << "root may write into any folder";
    put("LOOMSTEAD settings 1\n\n[]\n");
    const std::string before = get();
    FileSettingsStore store(file());
    ASSERT_EQ(store.load(), SettingsLoadResult::Ok);
    ASSERT_TRUE(store.createKey("config"));
    // Reading and searching stay allowed but no entry can be created or replaced in the folder,
    // although the file itself is still writable.
    ASSERT_EQ(::chmod(folder().c_str(), 0500), 0);
    EXPECT_FALSE(store.flush());
    // Put back before the checks, so that an early failure cannot leave a folder that TearDown is
    // unable to empty. The second flush needs it as well.
    ASSERT_EQ(::chmod(folder().c_str(), 0700), 0);
    EXPECT_TRUE(store.pending());
    EXPECT_EQ(get(), before);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder()), {}), 1);
    // The change kept from the failed attempt is written now, without being made again.
    EXPECT_TRUE(store.flush());
    EXPECT_NE(get(), before);
}

// The same for a write the system cuts short (this also fails for root).
TEST_F(SettingsFileTest, AFlushWhoseWriteFailsKeepsTheFileAndTheChanges) {
    put("LOOMSTEAD settings 1\n\n[]\n");
    const std::string before = get();
    FileSettingsStore store(file());
    ASSERT_EQ(store.load(), SettingsLoadResult::Ok);
    // 4096 characters are well above the 1024 bytes allowed below, so the write breaks off partway
    // instead of failing at the start.
    ASSERT_TRUE(store.setValue("", "long", SettingValue::ofString(std::string(4096, 'x'))));

    // Starts as true so that a lambda that never ran would be caught: only a flush that really
    // failed sets it to false.
    bool flushed = true;
    ASSERT_TRUE(underFileSizeLimit(1024, [&] { flushed = store.flush(); }));

    EXPECT_FALSE(flushed);
    EXPECT_TRUE(store.pending());
    EXPECT_EQ(get(), before);
    // The half-written data must not remain beside the settings file.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder()), {}), 1);
}

TEST(FileSettingsStore, AStoreWithoutAFileCannotFlushChanges) {
    // An empty path stands for no file, which is also what userSettingsPath() gives when no folder
    // can be found. Such a store works in memory: flush() succeeds while nothing is pending and
    // fails from the first change on.
    FileSettingsStore store("");
    EXPECT_EQ(store.load(), SettingsLoadResult::Missing);
    EXPECT_TRUE(store.flush());
    ASSERT_TRUE(store.createKey("k"));
    EXPECT_FALSE(store.flush());
}

TEST(UserSettingsPath, FollowsTheConfigurationFolderOfTheUser) {
    struct Case {
        const char* xdg;
        const char* home;
        std::string want;
    };
    // XDG_CONFIG_HOME counts only as an absolute path; unset, empty or relative, it gives way to
    // .config under HOME. HOME has to be absolute too, or the result is "". With a usable
    // XDG_CONFIG_HOME, HOME is not needed.
    const Case cases[] = {
        {"/cfg", "/home/u", "/cfg/quillfen/LOOMSTEAD/settings.txt"},
        {nullptr, "/home/u", "/home/u/.config/quillfen/LOOMSTEAD/settings.txt"},
        {"", "/home/u", "/home/u/.config/quillfen/LOOMSTEAD/settings.txt"},
        {"relative/cfg", "/home/u", "/home/u/.config/quillfen/LOOMSTEAD/settings.txt"},
        {"/cfg", nullptr, "/cfg/quillfen/LOOMSTEAD/settings.txt"},
        {nullptr, nullptr, ""},
        {nullptr, "relative", ""},
    };
    for (const Case& c : cases) {
        // Both objects end with each round of the loop, so every case starts from the real
        // environment and the last one leaves it as it was.
        ScopedEnv xdg("XDG_CONFIG_HOME", c.xdg);
        ScopedEnv home("HOME", c.home);
        EXPECT_EQ(platform::userSettingsPath(), c.want)
            << (c.xdg ? c.xdg : "(unset)") << " " << (c.home ? c.home : "(unset)");
    }
}

TEST(SettingsStoreInUse, IsTheBuiltInMemoryStoreUntilAnotherIsInstalled) {
    // Kept as a reference so that the last line can check by address that the same object is back,
    // not just another memory store. This relies on earlier tests having restored the store they
    // found.
    platform::SettingsStore& builtin = platform::settingsStore();
    EXPECT_NE(dynamic_cast<MemorySettingsStore*>(&builtin), nullptr);
    MemorySettingsStore mine;
    // The built-in store is reported as nullptr, and passing nullptr brings it back. So a caller
    // can save the returned value and hand it back without knowing which case it was.
    EXPECT_EQ(platform::setSettingsStore(&mine), nullptr);
    EXPECT_EQ(&platform::settingsStore(), &mine);
    MemorySettingsStore other;
    EXPECT_EQ(platform::setSettingsStore(&other), &mine);
    // Takes other out of use before it and mine are destroyed, so that no dead store stays
    // installed.
    EXPECT_EQ(platform::setSettingsStore(nullptr), &other);
    EXPECT_EQ(&platform::settingsStore(), &builtin);
}

}  // namespace
