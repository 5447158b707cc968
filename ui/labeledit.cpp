/*
 * Places a label's text by alignment and ends an edit by storing an accepted, changed text.
 */
#include "ui/labeledit.h"

#include <algorithm>

TRect labelEditTextRect(sSize ClientSize, TLabelAlignment Alignment) {
    TRect r{0, 2, ClientSize.x, ClientSize.y + 2};
    switch (Alignment) {
        case laLeft:
            r.Left += 3;
            // For a client 100 wide the text spans 3 to min(103, 96) = 96.
            r.Right = std::min(r.Right + 3, ClientSize.x - 4);
            break;
        case laRight:
            r.Left = std::max(r.Left - 3, 4);
            r.Right -= 3;
            break;
        case laCenter:
            break;
    }
    return r;
}

void TLabelEditCore::BeginEdit() {
    if (OnEditEnter) OnEditEnter();
}

void TLabelEditCore::EndEdit(TModalResult Result, const std::string& Text) {
    // Runs on a cancel too, and while FCaption still holds the old text.
    if (OnEditExit) OnEditExit();
    if (Result == mrOk && Text != FCaption) {
        FCaption = Text;
        if (OnChange) OnChange();
    }
}
