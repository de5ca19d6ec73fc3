// What the model asks of printing and the page views: a new document's
// slide-show settings. The print layer implements it and installs it.
#pragma once

#include "platform/wiring.h"

struct Document;

class ModelPrint {
  public:
    virtual ~ModelPrint() = default;

    // The slide-show settings of a document start afresh (also when the
    // document goes, which deletes its background picture's copy); 0 when
    // they could not be made.
    virtual int resetSlides(Document*) { return 1; }
};

extern Wire<ModelPrint> g_modelPrint;
