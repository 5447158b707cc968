// The loader of ".yhb" images into a document without a window.  Whatever the input, the
// document either refuses it unchanged or ends ready with the layers the header announces; no
// event part is read past the file.  Inputs announcing more than 256 x 256 pixels are passed
// over to keep each run small (the sides are checked by the header tests).

#include <cstddef>
#include <cstdint>
#include <vector>

#include "document/oldest/yhbfile.h"
#include "document/paper.h"
#include "document/pen/flowimage.h"
#include "events/legacyevent.h"
#include "foundation/fixedmemstream.h"
#include "fuzz/fuzzcheck.h"

namespace {

class CountingEvents : public ILegacyEventPacket {
  public:
    bool LoadFromMemory(std::span<const uint8_t> bytes, TEventChecker& check,
                        bool& protect) override {
        size = bytes.size();
        check = TEventChecker{};
        protect = size % 2 == 1;
        return size % 3 != 0;
    }
    void AddModeProcedure() override {}
    void EventClear() override {}
    size_t size = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzing::quietWarnings();
    SYhbHeader h;
    const bool parsed = parseYhbHeader(std::span<const uint8_t>(data, size), h) == yhbOK;
    if (parsed && int64_t(h.width) * h.height > 256 * 256) return 0;
    std::vector<uint8_t> copy(data, data + size);
    CFixedMemStream s(copy.data(), int64_t(copy.size()));
    TPaper paper(nullptr, nullptr);
    TFlowImage flow(&paper);
    CountingEvents events;
    const bool ok = paper.loadYhb(&flow, s, "fuzz.yhb", &events);
    if (!parsed) {
        fuzzing::check(!ok && paper.getLayerCount() == 0 && !paper.isReady(),
                       "a file without a valid header changes nothing");
        return 0;
    }
    if (ok) {
        fuzzing::check(paper.isReady(), "a loaded document is ready");
        fuzzing::check(h.storage == 0 && paper.getLayerCount() == int32_t(h.maxLayer) + 1,
                       "a loaded document has the layers of the header");
        fuzzing::check(paper.paperSize().x == h.width && paper.paperSize().y == h.height,
                       "a loaded document has the paper of the header");
    }
    fuzzing::check(events.size <= size, "the event part lies inside the file");
    return 0;
}
