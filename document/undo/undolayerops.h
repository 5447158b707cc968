#pragma once

// The small layer-list moves the complex undo records are made of: a layer's box, a layer held
// by a record put into the list or exchanged with one of the list, and runs of layers moved
// between the list and a record's own list.  A record's holder owns the layer while it is out of
// the document and only refers to it while it is in.

#include <cstdint>
#include <memory>
#include <vector>

#include "base/records.h"

class CLayerData;
class CLayerMngr;
class CUndoData;
class CUndoObj;
class IUndoLayerList;

// An owning list of layers, bottom first: the layers of merged groups, of removed group
// members, of a merge of all layers, and (with empty entries) the replaced layers of a group
// move.
using TLayerList = std::vector<std::unique_ptr<CLayerData>>;

// The layer list behind the undo manager's owner object; nullptr when it is none.
CLayerMngr* undoLayerMngrOf(IUndoLayerList* obj);
// (0, 0, image width, image height); empty without an image.
sBox undoLayerBox(const CLayerData& ld);
// The layer of the holder put into the list at idx (insertLayer); the index, or -1 with the
// holder owning the layer again.
int32_t insertHeldLayer(CLayerMngr& lm, CUndoObj& holder, int32_t idx);
// The layer of the holder put in place of the layer at idx; the holder then owns the one taken
// out.  False (nothing changed) when the holder owns no layer or idx is invalid.
bool exchangeHeldLayer(CLayerMngr& lm, CUndoObj& holder, int32_t idx);
// The layer at idx taken out of the list (removeAt) into the holder; false when idx is invalid.
bool removeIntoHolder(CLayerMngr& lm, CUndoObj& holder, int32_t idx);
// The values of the records that keep the layer at n0 and the three other integers as they
// were pushed: box of ld, layerIdx = n0, layerID = n3, dataVal0 .. dataVal2 = n1, n2, n3.
void setPushedValues(CUndoData& rec, const CLayerData& ld, int32_t n0, int32_t n1, int32_t n2,
                     int32_t n3);
// Every item of list set.
bool allSet(const TLayerList& list);
// cnt layers taken out at at, one by one, appended to list; chkCurIndex, renumberIndex.  Checked
// first: a failure changes nothing.
bool removeLayersInto(CLayerMngr& lm, int32_t at, int32_t cnt, TLayerList& list);
// Every item of list put in at at + k, the list emptied; chkCurIndex, renumberIndex.  Checked
// first (a non-empty list of set items, 0 <= at <= count, room for them all).
bool insertLayersFrom(CLayerMngr& lm, int32_t at, TLayerList& list);
