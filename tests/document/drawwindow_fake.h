#pragma once

// A document window as the put routines see it: the document and tone manager it is given.

#include "document/pen/paperpixelput.h"

class FakeWindow : public IStrokeDrawWindow {
  public:
    IStrokePutDoc* paper() const override { return doc; }
    IStrokeToneMngr* toneMngr() const override { return tone; }
    IStrokePutDoc* doc = nullptr;
    IStrokeToneMngr* tone = nullptr;
};
