/*
 * Lets a test play the user: it writes values into public fields, and the filter code gets them
 * back through the IFltDialogs interface. The overloads differ by record type and funnel into two
 * private templates, exec for a dialog run and last for remembered parameters. Both templates
 * store the counters and the form that tests read afterwards. The two-slot record has separate
 * fields for the two routes; the other records answer both from one field.
 */
#pragma once

// Filter dialogs for tests: each answers the values set on it, counting its calls.

#include "filters/flt4core.h"
#include "filters/fltdialogs.h"
#include "filters/fltobj.h"
#include "foundation/tmtc.h"

// Dialogs that answer the values set here: execDialog the dialog's (unless cancelled),
// getLastParam the last ones; each call counted with its form.
class FakeDialogs : public IFltDialogs {
  public:
    bool execDialog(eFltDialogForm f, CFlt4Core& core, sFltObj2& rec) override {
        return exec(f, core, rec, dialog2);
    }
    bool execDialog(eFltDialogForm f, CFlt4Core& core, sFltObj4& rec) override {
        return exec(f, core, rec, dialog4);
    }
    bool execDialog(eFltDialogForm f, CFlt4Core& core, sFltObj6& rec) override {
        return exec(f, core, rec, dialog6);
    }
    bool execDialog(eFltDialogForm f, CFlt4Core& core, sFltObjComplex& rec,
                    SFltCustom& item) override {
        // The comma expression assigns the item only after exec has succeeded, so a cancelled
        // dialog leaves the caller's item untouched.
        return exec(f, core, rec, head) && (item = custom, true);
    }
    bool execDialog(eFltDialogForm f, CFlt4Core& core, sFltObjComplex& rec,
                    SFltLight& item) override {
        return exec(f, core, rec, head) && (item = light, true);
    }
    bool execDialog(eFltDialogForm f, CFlt4Core& core, sFltObjGradientMap& rec) override {
        return exec(f, core, rec, grad);
    }
    bool execDialog(eFltDialogForm f, CFlt4Core& core, SFltFloor& rec) override {
        if (!exec(f, core, rec.sfloor, floor)) return false;
        // The dialog's textures copied into the record's images.
        for (TMTC* t : {rec.stex[0].tc, rec.stex[1].tc}) {
            // By now sfloor is filled and the call counted; a null image or failed resize still
            // answers false, like a cancel.
            if (t == nullptr || !t->Resize(4, 4)) return false;
            t->fillAll(0xFF3264C8u);  // blue 200, green 100, red 50
        }
        return true;
    }
    bool getLastParam(eFltDialogForm f, CFlt4Core&, sFltObj2& rec) override {
        // Answers from last2, not dialog2, so a recorded value shows which route supplied it.
        return last(f, rec, last2);
    }
    bool getLastParam(eFltDialogForm f, CFlt4Core&, sFltObj4& rec) override {
        return last(f, rec, dialog4);
    }
    bool getLastParam(eFltDialogForm f, CFlt4Core&, sFltObj6& rec) override {
        return last(f, rec, dialog6);
    }
    bool getLastParam(eFltDialogForm f, CFlt4Core&, sFltObjComplex& rec,
                      SFltCustom& item) override {
        item = custom;
        return last(f, rec, head);
    }
    bool getLastParam(eFltDialogForm f, CFlt4Core&, sFltObjComplex& rec, SFltLight& item) override {
        item = light;
        return last(f, rec, head);
    }
    bool getLastParam(eFltDialogForm f, CFlt4Core&, sFltObjGradientMap& rec) override {
        return last(f, rec, grad);
    }
    bool getLastParam(eFltDialogForm f, CFlt4Core&, SFltFloor& rec) override {
        // Leaves the images in stex alone, unlike execDialog.
        return last(f, rec.sfloor, floor);
    }

    bool ok = true;  // false: every dialog is cancelled
    int execCalls = 0;
    int lastCalls = 0;
    eFltDialogForm form = fdNone;
    bool coreSetUp = false;  // the core the dialog was attached to was set up
    sFltObj2 dialog2{}, last2{};
    sFltObj4 dialog4{};
    sFltObj6 dialog6{};
    sFltObjComplex head;
    SFltCustom custom;
    SFltLight light;
    sFltObjGradientMap grad;
    SFltFloorParam floor;

  private:
    // Stores the count, form and core state before looking at ok, so tests can inspect a cancelled
    // dialog too. On cancel rec keeps its old contents.
    template <class R>
    bool exec(eFltDialogForm f, CFlt4Core& core, R& rec, const R& v) {
        ++execCalls;
        form = f;
        coreSetUp = core.CheckParams();
        if (!ok) return false;
        rec = v;
        return true;
    }
    // Ignores ok: remembered parameters are handed out even while dialogs are set to cancel.
    template <class R>
    bool last(eFltDialogForm f, R& rec, const R& v) {
        ++lastCalls;
        form = f;
        rec = v;
        return true;
    }
};
