/*
 * Lets code that asks for a document dialog run without a user. Each override passes its value, a
 * slot for what was shown and an optional answer to the one template, run. A test sets the answers
 * before the dialog is asked for and reads the shown slots and the run count afterwards.
 */
#pragma once

// The document dialogs for tests, installed for their lifetime: each notes the values it was
// shown and, when its answer is set, hands it back as the user's OK; unset answers cancel.

#include <optional>
#include <string>

#include "shell/documentdialogs.h"

class CStubDocumentDialogs final : public IDocumentDialogs {
  public:
    // The setter returns the dialogs installed before, which the destructor puts back; nested
    // stubs therefore have to end in reverse order.
    CStubDocumentDialogs() : m_previous(setDocumentDialogs(this)) {}
    ~CStubDocumentDialogs() override { setDocumentDialogs(m_previous); }
    // A copy would restore m_previous when it ends, even while the original is still meant to be
    // installed.
    CStubDocumentDialogs(const CStubDocumentDialogs&) = delete;
    CStubDocumentDialogs& operator=(const CStubDocumentDialogs&) = delete;

    bool execImageSizeDialog(SImageSizeValue& v) override { return run(v, shownSize, size); }
    bool execResolutionDialog(SResolutionValue& v) override { return run(v, shownReso, reso); }
    bool execNewLayerDialog(TNewLayerValue& v) override { return run(v, shownLayer, newLayer); }
    bool execRotationDialog(float& a) override { return run(a, shownAngle, angle); }
    bool execLayerOptionDialog(TLayerOptionValue& v, const CBlockVMTC*, int32_t, int32_t) override {
        return run(v, shownLayerOption, layerOption);
    }
    bool execMaskOptionDialog(TMaskOptionValue& v, const CBlockVCH*, int32_t, int32_t) override {
        return run(v, shownMaskOption, maskOption);
    }

    std::optional<SImageSizeValue> size, shownSize;
    std::optional<SResolutionValue> reso, shownReso;
    std::optional<TNewLayerValue> newLayer, shownLayer;
    std::optional<float> angle, shownAngle;
    std::optional<TLayerOptionValue> layerOption, shownLayerOption;
    std::optional<TMaskOptionValue> maskOption, shownMaskOption;
    int runs = 0;

  private:
    template <class T>
    bool run(T& v, std::optional<T>& shown, const std::optional<T>& answer) {
        ++runs;
        // Noted before the answer overwrites v; on a cancel v stays as the caller passed it.
        shown = v;
        if (!answer) return false;
        v = *answer;
        return true;
    }
    IDocumentDialogs* m_previous;
};
