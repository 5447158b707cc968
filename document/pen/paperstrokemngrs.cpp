/*
 * Puts the stroke managers of paint levels 4 and 5 behind one interface, so the document can drive
 * either without knowing its class. The factory at the end picks manager and renderer kind by
 * level, and the adapter holds the manager by value and forwards each call to it. Renderers arrive
 * as the common base and are cast to the kind the manager takes. Where a manager lacks a method,
 * the fallback answer is chosen at compile time.
 */
#include "document/pen/paperstrokemngrs.h"

#include "paint/strokemngr.h"
#include "paint/strokemngr5.h"
#include "paint/strokerender4.h"
#include "paint/strokerender5.h"

namespace {

// The manager M with its renderer kind R behind the document's interface.  A level without
// smoothing answers -1 for its smoothing level, one without point correction corAvr.
template <class M, class R>
class CPaperStrokeMngrOf final : public IPaperStrokeMngr {
  public:
    // A renderer of the other level's kind fails the cast and reaches the manager as nullptr, just
    // as if none had been given.
    CPaperStrokeMngrOf(TStroke* stroke, IStrokeRender* render)
        : m_mngr(stroke, dynamic_cast<R*>(render)) {}

    void setObject(TStroke* strk, bool inDraw) override { m_mngr.setObject(strk, inDraw); }
    // A renderer of the wrong kind therefore passes nullptr on; it is not ignored in favour of the
    // present one.
    void setRender(IStrokeRender* pr) override { m_mngr.setRender(dynamic_cast<R*>(pr)); }
    void setTarget(IStrokeFlow* flw, IStrokePaper* pa) override { m_mngr.setTarget(flw, pa); }
    bool reset(int32_t idx, IStrokeFlow* flw, IStrokePaper* pa, TStroke* strk) override {
        return m_mngr.reset(idx, flw, pa, strk);
    }
    bool start(const SStrokeData& sd) override { return m_mngr.start(sd); }
    void add(const SStrokeData& sd) override { m_mngr.add(sd); }
    void stroker() override { m_mngr.stroker(); }
    void getUpdateBox(sBox& box) const override { m_mngr.getUpdateBox(box); }
    void getUpdateAllBox(sBox& box) const override { m_mngr.getUpdateAllBox(box); }
    void clearFlowAlpha(const sBox* box, bool force) override { m_mngr.clearFlowAlpha(box, force); }
    void endStroke() override { m_mngr.endStroke(); }
    void syncStroke() override { m_mngr.syncStroke(); }
    void setParam(const SStrokeParam* param) override { m_mngr.setParam(param); }
    void getParam(SStrokeParam& param) const override { m_mngr.getParam(param); }
    int32_t getSmoothLevel() const override {
        // The test sees m_mngr as const, so a manager's getSmoothLevel must be const and keep its
        // name; otherwise this compiles quietly into the -1 branch.
        if constexpr (requires { m_mngr.getSmoothLevel(); }) {
            return m_mngr.getSmoothLevel();
        } else {
            return -1;
        }
    }
    eCorrectType getCorrection() const override {
        if constexpr (requires { m_mngr.getCorrection(); }) {
            return m_mngr.getCorrection();
        } else {
            return corAvr;
        }
    }
    // There is no fallback here: a manager without getLast fails to compile.
    bool getLast(SStrokeData& sd) const override { return m_mngr.getLast(sd); }
    bool setCorrection(eCorrectType type) override {
        // Refusing with false tells the caller that the type did not change.
        if constexpr (requires { m_mngr.setCorrection(type); }) {
            return m_mngr.setCorrection(type);
        } else {
            return false;
        }
    }

  private:
    M m_mngr;
};

}  // namespace

// The caller owns the result and must expect nullptr for any level other than these two.
std::unique_ptr<IPaperStrokeMngr> makePaperStrokeMngr(ePaintLevel level, TStroke* stroke,
                                                      IStrokeRender* render) {
    switch (level) {
        case PAINT_LEVEL_pV4:
            return std::make_unique<CPaperStrokeMngrOf<CStrokeMngr, IStrokeRender4>>(stroke,
                                                                                     render);
        case PAINT_LEVEL_pV5:
            return std::make_unique<CPaperStrokeMngrOf<CStrokeMngr5, IStrokeRender5>>(stroke,
                                                                                      render);
        default:
            return nullptr;
    }
}
