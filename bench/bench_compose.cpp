// Composition of layers into the view: kLayers layers of 4096 x 4096 at an opacity of 128
// composed into the composed image by the view's composition of its update boxes
// (composeVRAMBoxes: the canvas colour laid, then each layer's mode put at its opacity), beside
// pixman doing the same work on the same pixels (pixman_image_composite32: the canvas colour
// by PIXMAN_OP_SRC, then each layer with a solid mask of alpha 128, on a8r8g8b8 images over the
// same buffers) and beside memcpy of the same bytes (the canvas colour stored, then each
// layer's rows copied onto the destination's), the memory-bandwidth reference.
//
// Each runs with the whole image as one box (box:4096) and in boxes of 64 rows (box:64, the
// boxes of one update), on 1 thread and on all threads.  Ours on N threads is our own parallel
// loop (setParallelThreads), one loop over strips of all the boxes, each strip taking every
// layer; every row of ours on N threads (the old way's too) composes the image once on 1
// thread and once on N before its runs and fails when a byte differs.  pixman and memcpy have no
// loop of their own, so on N threads each box's rows are split into N slices and N threads (kept
// for the row's run) each compose the canvas and all the layers over their slice, strip by
// strip as ours: the rows named "..._rows_on_std_threads".  Beside ours in boxes of 64 rows,
// "one_loop_per_layer_call" composes the same boxes the way it was done before the loop over the
// boxes: one call of the layer image's composition per layer and box, each a parallel loop of its
// own.
//
// The pixels: squares of 64 x 64 that are opaque or of varying alpha (1..254), their colour
// never above their alpha, so that they are the same valid pixels to pixman (which takes them
// as premultiplied) as to us.  The headline rows ("Normal") hold no fully transparent pixel.
// The "TransparentSkip" rows add squares of alpha 0 whose colour is noise (so that no block is
// uniform): we skip those pixels, pixman cannot (their colour is not zero) and composes them.
// The multiply rows measure our multiply alone: pixman's PIXMAN_OP_MULTIPLY is another formula
// (on premultiplied colour; ours works on straight colour), so it is no peer.
//
// The layers hold the same content as flat images (which pixman and memcpy read) and as layer
// images in a layer list (which we read), every block committed.  Every side lays the canvas
// colour over the whole destination at the start of each run (ours and pixman through the
// composition, memcpy by a store), so no run works on the previous run's pixels.  The table at the
// end gives pixman's time over ours, and memcpy's time over ours (the fraction of memory bandwidth
// our normal mode reaches).
//
// LayerMemory reports the bytes one committed 32 x 32 block costs and the bytes of an empty
// 10000 x 10000 layer image, as heap growth measured by the allocator.

#include <malloc.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "bench/benchcompare.h"
#include "bench/benchthreads.h"
#include "document/image/blockvmtc.h"
#include "document/image/layerblt.h"
#include "document/layers/layerdata.h"
#include "document/layers/layermngr.h"
#include "document/view/viewcompose.h"
#include "document/view/viewstate.h"
#include "foundation/layermode.h"
#include "foundation/parallel.h"
#include "foundation/tmtc.h"

#if __has_include(<pixman.h>)
#include <pixman.h>
#define PV_BENCH_PIXMAN 1
#endif

namespace {

constexpr int32_t kSide = 4096;
constexpr int32_t kLayers = 4;
constexpr uint8_t kOpacity = 128;
constexpr uint32_t kDstFill = 0xFFE0D0C0u;
// The canvas colour (the view keeps the destination's alpha, 255 here).
constexpr uint32_t kCanvas = kDstFill & 0x00FFFFFFu;

uint32_t hash32(uint32_t v) {
    v ^= v >> 16;
    v *= 0x7FEB352Du;
    v ^= v >> 15;
    v *= 0x846CA68Bu;
    v ^= v >> 16;
    return v;
}

enum class Pixels { NoTransparent, TransparentNoise };

// The pixel of layer k at (x, y).
uint32_t scenePixel(Pixels kind, int32_t k, int32_t x, int32_t y) {
    const uint32_t tile = hash32(uint32_t(k) * 977u + uint32_t(y >> 6) * 64u + uint32_t(x >> 6));
    const uint32_t h = hash32(uint32_t(k) << 26 ^ uint32_t(y) << 13 ^ uint32_t(x));
    if ((tile & 3) == 0 && kind == Pixels::TransparentNoise) return h & 0x00FFFFFFu;
    const uint32_t a = (tile & 3) == 1 ? 255 : 1 + (h >> 24) % 254;
    const uint32_t c = hash32(h);
    uint32_t w = a << 24;
    for (int ch = 0; ch < 3; ++ch) w |= (((c >> (8 * ch)) & 0xFF) * a / 255) << (8 * ch);
    return w;
}

struct Scene {
    Pixels kind;
    std::vector<std::unique_ptr<TMTC>> flat;
    std::unique_ptr<CLayerMngr> layers = std::make_unique<CLayerMngr>(24);
    TMTC dst{kSide, kSide};
    bool ok = true;

    explicit Scene(Pixels k) : kind(k) {
        layers->setPaperSize(kSide, kSide);
        for (int32_t l = 0; l < kLayers && ok; ++l) {
            auto f = std::make_unique<TMTC>(kSide, kSide);
            if (!f->isEnable()) {
                ok = false;
                break;
            }
            for (int32_t y = 0; y < kSide; ++y) {
                uint8_t* row = f->seek(0, y);
                for (int32_t x = 0; x < kSide; ++x) {
                    const uint32_t w = scenePixel(kind, l, x, y);
                    std::memcpy(row + 4 * size_t(x), &w, 4);
                }
            }
            const int32_t idx = layers->addLayer(kSide, kSide, LM_STD, false, kOpacity, true);
            if (idx != l || !layers->getLayer(l)->imageTC->bltFrom(*f, 0, 0, 255)) {
                ok = false;
                break;
            }
            flat.push_back(std::move(f));
        }
        ok = ok && dst.isEnable();
    }
};

// Both scenes stay (about 600 MB each): the repetitions of all rows are interleaved.
Scene* scene(Pixels kind) {
    static std::unique_ptr<Scene> scenes[2];
    std::unique_ptr<Scene>& s = scenes[kind == Pixels::NoTransparent ? 0 : 1];
    if (!s) s = std::make_unique<Scene>(kind);
    if (!s->ok) return nullptr;
    s->dst.PixelFill(kDstFill);
    return s.get();
}

// Slice i of n of the rows [y, y + rows): the rows [first, end).
struct Slice {
    int32_t first, end;
};
Slice slice(int32_t y, int32_t rows, int i, int n) {
    return {y + int32_t(int64_t(rows) * i / n), y + int32_t(int64_t(rows) * (i + 1) / n)};
}

// The peers' composition: every box of band rows, top to bottom, each of the team's threads
// taking its slice of each box: canvas(thread, part), then put(thread, layer, part) for every
// layer.  On several threads the parts are strips of a few rows of the slice, as ours goes on
// several threads (strips of about 2^14 pixels, every layer over a strip before the next), so
// that the destination stays in the cache and the peer moves the bytes ours moves; on one
// thread, as ours, the part is the whole box.
void peerBoxes(benchcmp::ThreadTeam& team, int32_t band,
               const std::function<void(int, Slice)>& canvas,
               const std::function<void(int, int32_t, Slice)>& put) {
    const int n = team.size();
    const int32_t strip = n == 1 ? band : rowGrain(kSide, 1 << 14);
    team.run([&](int i) {
        for (int32_t y = 0; y < kSide; y += band) {
            const Slice s = slice(y, band, i, n);
            for (int32_t y0 = s.first; y0 < s.end; y0 += strip) {
                const Slice part{y0, std::min(s.end, y0 + strip)};
                canvas(i, part);
                for (int32_t k = 0; k < kLayers; ++k) put(i, k, part);
            }
        }
    });
}

// The boxes of band rows that cover the image, top to bottom.
std::vector<sBox> boxesOf(int32_t band) {
    std::vector<sBox> boxes;
    for (int32_t y = 0; y < kSide; y += band) boxes.push_back(sBox{0, y, kSide, band});
    return boxes;
}

// The view's composition of the boxes into dst: the canvas shown, the layers in mode.
void composeOurs(Scene& s, TMTC& dst, const std::vector<sBox>& boxes) {
    // The work image of clipping groups, which these layers never use.
    static TMTC clipTemp(kSide, kSide);
    SPaperViewState vs;
    vs.bVisCanvasCol = true;
    vs.m_canvascolor = kCanvas;
    vs.m_paperSize = sSize{kSide, kSide};
    composeVRAMBoxes(dst, clipTemp, *s.layers, boxes, vs);
}

// Fails the row when the composition of the boxes on its threads and on 1 thread differ, each
// composed from the filled destination.  Leaves s.dst composed.
bool sameAtOneAndNThreads(benchmark::State& state, Scene& s,
                          const std::function<void(TMTC&)>& compose) {
    return benchcmp::sameAtOneAndNThreads(state, "the composition", [&] {
        s.dst.PixelFill(kDstFill);
        compose(s.dst);
        return benchcmp::pixelsOf(s.dst);
    });
}

void setRate(benchmark::State& state) {
    const double px = double(kSide) * kSide * kLayers;
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(px));
    benchcmp::setMegapixelRate(state, px);
}

void runOurs(benchmark::State& state, Pixels kind, uint32_t mode, int32_t band) {
    Scene* s = scene(kind);
    if (s == nullptr) {
        state.SkipWithError("the layers could not be made");
        return;
    }
    for (int32_t k = 0; k < kLayers; ++k) s->layers->getLayer(k)->setLayerMode(mode);
    const std::vector<sBox> boxes = boxesOf(band);
    if (!sameAtOneAndNThreads(state, *s, [&](TMTC& dst) { composeOurs(*s, dst, boxes); })) return;
    for (auto _ : state) {
        composeOurs(*s, s->dst, boxes);
        benchmark::DoNotOptimize(s->dst.seek(0, 0));
        benchmark::ClobberMemory();
    }
    setRate(state);
}

// The way before the loop over the boxes: for each box the canvas laid, then one call of the
// layer image's composition per layer, each call a parallel loop of its own (a fork and a join
// per layer and box).
void runPerLayerCalls(benchmark::State& state, int32_t band) {
    Scene* s = scene(Pixels::NoTransparent);
    if (s == nullptr) {
        state.SkipWithError("the layers could not be made");
        return;
    }
    SPaperViewState vs;
    vs.m_canvascolor = kCanvas;
    auto compose = [&](TMTC& dst) {
        for (const sBox& b : boxesOf(band)) {
            fillCanvasColor(dst, b, vs);
            for (int32_t k = 0; k < kLayers; ++k) {
                const CLayerData& ld = *s->layers->getLayer(k);
                ld.imageTC->layerBltTo(dst, layerBltAttr(ld), b._pos(), b, false);
            }
        }
    };
    if (!sameAtOneAndNThreads(state, *s, compose)) return;
    for (auto _ : state) {
        compose(s->dst);
        benchmark::DoNotOptimize(s->dst.seek(0, 0));
        benchmark::ClobberMemory();
    }
    setRate(state);
}

void runMemcpy(benchmark::State& state, int threads, int32_t band) {
    Scene* s = scene(Pixels::NoTransparent);
    if (s == nullptr) {
        state.SkipWithError("the layers could not be made");
        return;
    }
    const size_t rowBytes = size_t(kSide) * 4;
    benchcmp::ThreadTeam& t = benchcmp::team(threads);
    for (auto _ : state) {
        peerBoxes(
            t, band,
            [&](int, Slice r) {
                uint32_t* p = reinterpret_cast<uint32_t*>(s->dst.seek(0, r.first));
                std::fill_n(p, size_t(kSide) * size_t(r.end - r.first), kDstFill);
            },
            [&](int, int32_t k, Slice r) {
                std::memcpy(s->dst.seek(0, r.first), s->flat[size_t(k)]->seek(0, r.first),
                            rowBytes * size_t(r.end - r.first));
            });
        benchmark::DoNotOptimize(s->dst.seek(0, 0));
        benchmark::ClobberMemory();
    }
    setRate(state);
}

#if PV_BENCH_PIXMAN

// pixman's images over the scene's buffers; one set per thread, so that no two threads touch
// one pixman image.
struct PixmanImages {
    std::vector<pixman_image_t*> src;
    pixman_image_t* dst = nullptr;
    pixman_image_t* mask = nullptr;
    pixman_image_t* canvas = nullptr;

    explicit PixmanImages(Scene& s) {
        for (auto& f : s.flat) {
            src.push_back(pixman_image_create_bits(PIXMAN_a8r8g8b8, kSide, kSide,
                                                   reinterpret_cast<uint32_t*>(f->seek(0, 0)),
                                                   kSide * 4));
        }
        dst = pixman_image_create_bits(PIXMAN_a8r8g8b8, kSide, kSide,
                                       reinterpret_cast<uint32_t*>(s.dst.seek(0, 0)), kSide * 4);
        // Alpha 128 of 255 in pixman's 16-bit colour.
        const pixman_color_t half{0, 0, 0, 0x8080};
        mask = pixman_image_create_solid_fill(&half);
        // The opaque canvas colour in pixman's 16-bit colour.
        const pixman_color_t c{uint16_t(((kCanvas >> 16) & 0xFF) * 257),
                               uint16_t(((kCanvas >> 8) & 0xFF) * 257),
                               uint16_t((kCanvas & 0xFF) * 257), 0xFFFF};
        canvas = pixman_image_create_solid_fill(&c);
    }
    ~PixmanImages() {
        for (pixman_image_t* i : src) pixman_image_unref(i);
        if (dst != nullptr) pixman_image_unref(dst);
        if (mask != nullptr) pixman_image_unref(mask);
        if (canvas != nullptr) pixman_image_unref(canvas);
    }
    PixmanImages(const PixmanImages&) = delete;
    PixmanImages& operator=(const PixmanImages&) = delete;
};

void runPixman(benchmark::State& state, Pixels kind, int threads, int32_t band) {
    Scene* s = scene(kind);
    if (s == nullptr) {
        state.SkipWithError("the layers could not be made");
        return;
    }
    std::vector<std::unique_ptr<PixmanImages>> images;
    for (int i = 0; i < threads; ++i) images.push_back(std::make_unique<PixmanImages>(*s));
    benchcmp::ThreadTeam& t = benchcmp::team(threads);
    for (auto _ : state) {
        peerBoxes(
            t, band,
            [&](int i, Slice r) {
                PixmanImages& p = *images[size_t(i)];
                pixman_image_composite32(PIXMAN_OP_SRC, p.canvas, nullptr, p.dst, 0, 0, 0, 0, 0,
                                         r.first, kSide, r.end - r.first);
            },
            [&](int i, int32_t k, Slice r) {
                PixmanImages& p = *images[size_t(i)];
                pixman_image_composite32(PIXMAN_OP_OVER, p.src[size_t(k)], p.mask, p.dst, 0,
                                         r.first, 0, 0, 0, r.first, kSide, r.end - r.first);
            });
        benchmark::DoNotOptimize(s->dst.seek(0, 0));
        benchmark::ClobberMemory();
    }
    setRate(state);
}

#endif

// A peer's row name: on more than one thread it says how the threads are made.
std::string peerName(const std::string& base, int threads) {
    return threads == 1 ? base : base + "_rows_on_std_threads";
}

// Heap bytes in use, as the allocator counts them.
size_t heapInUse() {
    const struct mallinfo2 mi = mallinfo2();
    return mi.uordblks + mi.hblkhd;
}

void layerMemory(benchmark::State& state) {
    double perBlock = 0, empty = 0;
    for (auto _ : state) {
        const size_t h0 = heapInUse();
        auto big = std::make_unique<CBlockVMTC>(10000, 10000);
        const size_t h1 = heapInUse();
        // 1024 blocks committed in the big image: the growth per block.
        for (int32_t i = 0; i < 1024; ++i) big->setPixel((i % 32) * 32, (i / 32) * 32, 0xFF000000u);
        const size_t h2 = heapInUse();
        empty = double(h1 - h0);
        perBlock = double(h2 - h1) / 1024.0;
        benchmark::DoNotOptimize(big.get());
    }
    state.counters["bytes_per_block"] = perBlock;
    state.counters["bytes_empty_10000x10000"] = empty;
    std::printf(
        "layer image memory: %.0f bytes per committed 32x32 block, %.0f bytes for an "
        "empty 10000 x 10000 image (%.1f per block of its %d)\n",
        perBlock, empty, empty / (313.0 * 313.0), 313 * 313);
}

struct Case {
    const char* name;
    Pixels kind;
    uint32_t mode;
};

void addRows() {
    using namespace benchcmp;
    const int32_t bands[] = {kSide, 64};
    const Case cases[] = {
        {"Normal", Pixels::NoTransparent, LM_STD},
        {"Multiply", Pixels::NoTransparent, LM_MUL},
        {"TransparentSkip", Pixels::TransparentNoise, LM_STD},
    };
    // The table's lines by group: the headline against pixman, against memcpy, the
    // transparent skip.  Our multiply has no peer: pixman's PIXMAN_OP_MULTIPLY is another
    // formula (on premultiplied colour; ours works on straight colour).
    enum { kHeadline, kOldWay, kMemcpy, kSkip, kGroups };
    const char* notes[kGroups] = {
        "same pixels, none transparent: the view's composition in normal mode vs PIXMAN_OP_OVER",
        "the same composition by one parallel loop per layer and box, as before the loop over "
        "the boxes",
        "memcpy of the same bytes on the same threads: the fraction of memory bandwidth",
        "a quarter of the pixels transparent with colour noise: we skip them, pixman cannot",
    };
    std::vector<Comparison> lines[kGroups];
    for (const Case& c : cases) {
        for (const int32_t band : bands) {
            const std::string box = std::string(c.name) + "/box:" + std::to_string(band) + "/";
            for (const int32_t t : threadCounts()) {
                const std::string ours = withThreads(box + "ours", t);
                addThreadRow(box + "ours", t,
                             [c, band](benchmark::State& s) { runOurs(s, c.kind, c.mode, band); });
                const std::string where = std::string(c.name) + ", " +
                                          (band == kSide ? "whole image" : "boxes of 64 rows") +
                                          ", " + threadsLabel(t);
#if PV_BENCH_PIXMAN
                if (c.mode == LM_STD) {
                    const std::string peer = box + peerName("pixman_over", t);
                    addThreadRow(peer, t, [c, t, band](benchmark::State& s) {
                        runPixman(s, c.kind, t, band);
                    });
                    const int group = c.kind == Pixels::TransparentNoise ? kSkip : kHeadline;
                    lines[group].push_back({where + " vs pixman", ours, withThreads(peer, t),
                                            group == kHeadline ? 1.0 : 0, notes[group]});
                }
#endif
                if (c.kind == Pixels::NoTransparent && c.mode == LM_STD && band != kSide) {
                    const std::string old = box + "one_loop_per_layer_call";
                    addThreadRow(old, t,
                                 [band](benchmark::State& s) { runPerLayerCalls(s, band); });
                    lines[kOldWay].push_back({where + " vs one loop per layer call", ours,
                                              withThreads(old, t), 0, notes[kOldWay]});
                }
                if (c.kind == Pixels::NoTransparent && c.mode == LM_STD) {
                    const std::string mem = box + peerName("memcpy", t);
                    addThreadRow(mem, t, [t, band](benchmark::State& s) { runMemcpy(s, t, band); });
                    lines[kMemcpy].push_back({where + ": fraction of memcpy", ours,
                                              withThreads(mem, t), t == 1 ? 0 : 0.8,
                                              notes[kMemcpy]});
                }
            }
        }
    }
    for (const auto& group : lines)
        for (const Comparison& c : group) compare(c.title, c.ours, c.peer, c.goal, c.note);
    addRow("LayerMemory", layerMemory)->Iterations(1)->Repetitions(1);
}

}  // namespace

int main(int argc, char** argv) {
    return benchcmp::benchMain(argc, argv, addRows);
}
