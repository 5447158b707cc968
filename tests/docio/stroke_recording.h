#pragma once

// Strokes recorded on a document through its stroke entries, as a user draws them.

#include <gtest/gtest.h>

#include <cstddef>
#include <vector>

#include "document/paper.h"
#include "document/pen/flowimage.h"
#include "document/pen/paperstrokemngr.h"
#include "foundation/strokedata.h"
#include "paint/correct.h"
#include "paint/stroke.h"
#include "paint/strokeparam.h"

// A stroke recorded on doc at level through the stroke entries (undo true).  A figure draws raw
// points without correction, its settings given back afterwards as the figure tools do.
inline void recordStroke(TPaper& doc, TFlowImage& f, TStroke& pen, ePaintLevel level, bool figure,
                         const std::vector<SStrokeData>& pts) {
    ASSERT_TRUE(doc.switchPaintLevel(level));
    IPaperStrokeMngr* m = doc.strokeMngr();
    ASSERT_NE(m, nullptr);
    SStrokeParam before;
    m->getParam(before);
    const eCorrectType corBefore = m->getCorrection();
    if (figure) {
        pen.m_bRawPoint = true;
        pen.m_bDrawShape = true;
        SStrokeParam raw = before;
        raw.interpolateType = iptLinear;
        raw.smooth = 0;
        m->setParam(&raw);
        m->setCorrection(corRaw);
    }
    for (size_t i = 0; i < pts.size(); ++i) {
        const SStrokeData& s = pts[i];
        if (i == 0) {
            if (level == PAINT_LEVEL_pV5) doc.eventStrokeBegin5(f, pen, s.x, s.y, s.p, true);
            if (level == PAINT_LEVEL_pV4) doc.eventStrokeBegin4(f, pen, s.x, s.y, s.p, true);
            if (level == PAINT_LEVEL_pV2) doc.eventStrokeBegin(f, pen, s.x, s.y, s.p, true);
            continue;
        }
        if (level == PAINT_LEVEL_pV5) doc.eventStrokeAdd5(f, pen, s.x, s.y, s.p, nullptr, true);
        if (level == PAINT_LEVEL_pV4) doc.eventStrokeAdd4(f, pen, s.x, s.y, s.p, nullptr, true);
        if (level == PAINT_LEVEL_pV2) doc.EventStrokeAdd(f, pen, s.x, s.y, s.p, nullptr, true);
    }
    sBox box;
    if (level == PAINT_LEVEL_pV5) doc.eventStrokeEnd5(f, pen, nullptr, box, true);
    if (level == PAINT_LEVEL_pV4) doc.eventStrokeEnd4(f, pen, nullptr, box, true);
    if (level == PAINT_LEVEL_pV2) doc.EventStrokeEnd(f, pen, nullptr, box, true);
    if (figure) {
        pen.m_bRawPoint = false;
        pen.m_bDrawShape = false;
        m->setParam(&before);
        m->setCorrection(corBefore);
    }
}
