#pragma once

// Event files in a folder of their own for each test, with the recording and the played
// document of PlayerTest and a headless progress host; byte helpers to read the files back.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "base/bytebuffer.h"
#include "docio/eventfile.h"
#include "document/host/progressheadless.h"
#include "tests/docio/player_fixture.h"

namespace evfile {

using Bytes = std::vector<uint8_t>;

inline uint32_t le32(const Bytes& b, size_t at) {
    return at + 4 <= b.size() ? loadLE32(b.data() + at) : 0xDEADBEEFu;
}
inline uint16_t le16(const Bytes& b, size_t at) {
    return at + 2 <= b.size() ? loadLE16(b.data() + at) : 0xDEADu;
}
inline std::string tagAt(const Bytes& b, size_t at) {
    return at + 4 <= b.size() ? std::string(b.begin() + long(at), b.begin() + long(at) + 4) : "";
}
inline void put32(Bytes& b, size_t at, uint32_t v) {
    if (at + 4 <= b.size()) storeLE32(b.data() + at, v);
}
inline void put16(Bytes& b, size_t at, uint16_t v) {
    if (at + 2 <= b.size()) storeLE16(b.data() + at, v);
}

class EventFileTest : public PlayerTest {
  protected:
    void SetUp() override {
        PlayerTest::SetUp();
        oldHost = setProgressHost(&progress);
        static int serial = 0;
        dir = std::filesystem::temp_directory_path() /
              ("eventfile_test_" + std::to_string(getpid()) + "_" + std::to_string(++serial));
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    void TearDown() override {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
        setProgressHost(oldHost);
        PlayerTest::TearDown();
    }

    std::string pathOf(const char* name) const { return (dir / name).string(); }
    static Bytes fileBytes(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    static void writeFile(const std::string& path, const Bytes& b) {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
    }
    // The names in the test's folder.
    size_t filesInFolder() const {
        size_t n = 0;
        for (const auto& e : std::filesystem::directory_iterator(dir)) {
            (void)e;
            ++n;
        }
        return n;
    }

    // Whether any repaint of a progress window showed what test accepts.
    template <class F>
    bool wasShown(F&& test) const {
        for (const SProgressShown& s : progress.shown)
            if (test(s)) return true;
        return false;
    }

    // A recording 16 x 8 document with its creation, begin and one more event.
    void record() {
        ASSERT_TRUE(paper->EventEditCreate("t", flow.get(), 16, 8, 0, false, false));
        ASSERT_TRUE(paper->eventMngr()->pushEventGlobalCmd(4));
    }
    // The committed bytes of a manager's stream.
    static Bytes streamOf(const CEventMngr& m) {
        Bytes b(m.getTopEventPos());
        if (!b.empty()) {
            EXPECT_EQ(m.readChunked(0, b.data(), uint32_t(b.size())), b.size());
        }
        return b;
    }
    // The offset of the event chunk: behind the thumbnail chunk when the file begins with one.
    static size_t eventChunkAt(const Bytes& f) {
        return tagAt(f, 0) == "PTNL" ? 8 + size_t(le32(f, 4)) : 0;
    }

    CHeadlessProgressHost progress;
    IProgressHost* oldHost = nullptr;
    std::filesystem::path dir;
};

}  // namespace evfile
