/*
 * Passes each request to the free dialog function of the same name, with the stored owner as
 * parent, and converts between the interface's values and the forms' types where they differ. The
 * leading :: is needed, since the plain name would find the member itself.
 */
#include "shell/qt/qtdocumentdialogs.h"

#include "shell/qt/imagesizeform.h"
#include "shell/qt/layeroptionform.h"
#include "shell/qt/newlayerform.h"
#include "shell/qt/resolutionform.h"
#include "shell/qt/rotationform.h"
#include "shell/sizeposition.h"

TQtDocumentDialogs::TQtDocumentDialogs(QWidget* owner) : m_owner(owner) {}

TQtDocumentDialogs::~TQtDocumentDialogs() {
    // The swap shows who is installed now. If another object was installed after this one, current
    // is that object and it is put back; otherwise m_previous stays in place.
    if (!m_installed) return;
    IDocumentDialogs* current = setDocumentDialogs(m_previous);
    if (current != this) setDocumentDialogs(current);
}

void TQtDocumentDialogs::install() {
    IDocumentDialogs* previous = setDocumentDialogs(this);
    // A second install() gets this object back as the previous one. Storing it would make the
    // destructor reinstall the object being destroyed.
    if (previous != this) m_previous = previous;
    m_installed = true;
}

bool TQtDocumentDialogs::execImageSizeDialog(SImageSizeValue& v) {
    // The dialog starts at the centre cell whatever v.anchorCell holds; the cell is written on OK
    // alone.
    TImageSizePosition position = ispCenterMiddle;
    if (!::execImageSizeDialog(m_owner, v.width, v.height, position, v.dpi)) return false;
    v.anchorCell = int32_t(position);
    return true;
}

bool TQtDocumentDialogs::execResolutionDialog(SResolutionValue& v) {
    // The form works on a copy, so v keeps its values on Cancel. Mode 1 scales a layer, and any
    // other mode asks for the document.
    TResolutionValue r{v.width, v.height, v.dpi};
    if (!::execResolutionDialog(m_owner, r, v.mode == 1 ? rmLayerScale : rmDocument)) return false;
    v.width = r.Width;
    v.height = r.Height;
    v.dpi = r.DPI;
    return true;
}

bool TQtDocumentDialogs::execNewLayerDialog(TNewLayerValue& v) {
    return ::execNewLayerDialog(m_owner, v);
}

bool TQtDocumentDialogs::execRotationDialog(float& angle) {
    return ::execRotationDialog(m_owner, angle);
}

bool TQtDocumentDialogs::execLayerOptionDialog(TLayerOptionValue& v, const CBlockVMTC* image,
                                               int32_t viewW, int32_t viewH) {
    return ::execLayerOptionDialog(m_owner, v, image, sSize{viewW, viewH});
}

bool TQtDocumentDialogs::execMaskOptionDialog(TMaskOptionValue& v, const CBlockVCH* image,
                                              int32_t viewW, int32_t viewH) {
    return ::execMaskOptionDialog(m_owner, v, image, sSize{viewW, viewH});
}
