// The drawing surfaces of a document's windows: the model keeps their
// handles and asks for them to be made, scaled and destroyed. The editing
// code of the document window implements it and installs it at start-up;
// until then a document has no surface and its window is 0 x 0.
#pragma once

#include <cstdint>

#include "platform/wiring.h"

class ModelSurfaces {
  public:
    virtual ~ModelSurfaces() = default;

    // A window's drawing surface and its client size in layout units; null
    // when there is none.
    virtual void* create(void* /*window*/, std::int32_t* width, std::int32_t* height) {
        *width = *height = 0;
        return nullptr;
    }
    virtual void destroy(void* /*surface*/) {}
    // A window extent in the surface's logical units.
    virtual std::int32_t toLogicalWidth(std::int32_t w) { return w; }
    virtual std::int32_t toLogicalHeight(std::int32_t h) { return h; }
    // The surface's zoom in 1/10000.
    virtual void setScale(void* /*surface*/, std::int32_t /*scale*/) {}
};

extern Wire<ModelSurfaces> g_modelSurfaces;
