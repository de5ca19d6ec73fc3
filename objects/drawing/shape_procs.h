// The shape-procedure protocol: every kind of drawing shape is served by
// one procedure, reached by numbered messages. A kind procedure passes
// what it does not handle to its fallback (ShapeProc_WithText, then
// ShapeProc_Common), which answers 0 to what nobody handles.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "objects/drawing/drawing_model.h"

class DrawStream;
class RtfShapeWriter;

enum ShapeMsg : int {
    ShapeMsg_Create = 0,
    ShapeMsg_Defaults = 1,
    ShapeMsg_InsertBounds = 2,
    ShapeMsg_Occupied = 3,
    ShapeMsg_Draw = 4,
    ShapeMsg_CreateExtra = 5,
    ShapeMsg_CreateStart = 6,
    ShapeMsg_CreateUpdate = 7,
    ShapeMsg_CreateCommit = 8,
    ShapeMsg_CreateBand = 9,
    ShapeMsg_Resized = 10,
    ShapeMsg_HandleCount = 11,
    ShapeMsg_HandlePoints = 12,
    ShapeMsg_TrackExtra = 13,
    ShapeMsg_TrackStart = 14,
    ShapeMsg_TrackUpdate = 15,
    ShapeMsg_FitFrame = 16,
    ShapeMsg_DrawTracked = 17,
    ShapeMsg_HitTest = 18,
    ShapeMsg_AttrsChanged = 19,
    ShapeMsg_CreateRect = 20,
    ShapeMsg_CreateCancel = 21,
    ShapeMsg_CopyData = 22,
    ShapeMsg_WriteData = 23,
    ShapeMsg_ReadData = 24,
    ShapeMsg_FreeData = 25,
    ShapeMsg_TextArea = 26,
    ShapeMsg_GetText = 27,
    ShapeMsg_SetText = 28,
    ShapeMsg_TextChanged = 29,
    ShapeMsg_Flip = 30,
    ShapeMsg_AttrMask = 31,
    ShapeMsg_RemoveLastPoint = 32,
    ShapeMsg_MoveCentre = 33,
    ShapeMsg_EndTrack = 34,
    ShapeMsg_RotateAbout = 35,
    ShapeMsg_TrackAngle = 36,
    ShapeMsg_HasCtrlPoints = 37,
    ShapeMsg_BeforeSave = 38,
    ShapeMsg_RotatedBounds = 39,
    ShapeMsg_PointHit = 41,
    ShapeMsg_NearEnds = 42,
    ShapeMsg_CreateSnap = 43,
    ShapeMsg_Shear = 44,
    ShapeMsg_OpenAt = 45,
    ShapeMsg_IsClosed = 46,
    ShapeMsg_KeepsRotation = 47,
    ShapeMsg_RotatedResize = 48,
    ShapeMsg_IsTwoPoint = 49,
    ShapeMsg_HasPointList = 50,
    ShapeMsg_CancelTrack = 51,
    ShapeMsg_RtfOld = 52,
    ShapeMsg_RtfProps = 53,
    ShapeMsg_RtfPropsInGroup = 54,
    ShapeMsg_RtfAsGroup = 55,
    ShapeMsg_NotExportable = 56,
    ShapeMsg_PointList = 57,
};

// Answers of ShapeMsg_WriteData and ShapeMsg_ReadData: what the record
// writer appends, or the reader skips, after the procedure.
enum ChunkResult : int {
    kChunksDone = 0,
    kChunksFailed = -1,
    kChunksNone = -2,   // two empty chunks
    kChunksClose = -3,  // one empty closing chunk
};

// DrawAttrMask bits: the fields of DrawAttrs a change or a kind concerns.
enum DrawAttrMask : std::uint32_t {
    kMaskLineStyle = 0x1,
    kMaskEndKind = 0x2,
    kMaskStartKind = 0x4,
    kMaskLineColor = 0x8,
    kMaskLineThick = 0x10,
    kMaskFaceColor = 0x20,
    kMaskTileKind = 0x40,
    kMaskTileColor = 0x80,
    kMaskHMargin = 0x100,
    kMaskVMargin = 0x200,
    kMaskRoundEdge = 0x400,
    kMaskPie = 0x800,
    kMaskGradient = 0x7F000,
    kMaskHalfCircle = 0x80000,
    kMaskAutoSizeBitmap = 0x100000,
    kMaskFillFile = 0x200000,
    kMaskHasText = 0x400000,
    kMaskVertAlign = 0x800000,
    kMaskPictureEffects = 0x7000000,
};

// The insertion parameters of a new shape, as far as creation uses them.
struct DrawInsertParams {
    std::int32_t type = kShapeRect;
    DrawAttrs attrs;
    DrawPoint first;   // two-point shapes: the first point
    DrawPoint second;  // the second point, or (w, h) for most kinds
    // Polygon kinds: owned until ShapeMsg_Create takes them.
    std::vector<DrawPoint> vertices;
    std::vector<std::uint8_t> kinds;
    bool closed = false;
};

// Arguments of the messages that take a record.
struct ShapeCreateArgs {
    DrawInsertParams* params = nullptr;
    DrawRect origin;  // where the new shape's frame lies, in the same coordinates as the points
};
struct ShapeDrawArgs {
    std::int32_t x = 0, y = 0;  // the shape's origin
    int paintMode = 0;
    int options = 0;  // DrawTreeOptions
};
struct ShapeHitArgs {
    std::int32_t hx = 0, hy = 0;  // the point
    std::int32_t ox = 0, oy = 0;  // the shape's origin
};
struct ShapeScale {
    std::int32_t sx = 10000, sy = 10000;  // 1/10000
};
struct ShapeRotateArgs {
    std::int32_t angle = 0;  // whole degrees
    std::int32_t cx = 0, cy = 0;
    std::int32_t ox = 0, oy = 0;  // the shape's origin
    DrawRect bounds;              // out
};
struct ShapeShearArgs {
    std::int32_t a = 0, b = 1;
};
struct ShapeRtfArgs {
    RtfShapeWriter* writer = nullptr;
    std::int32_t parentAngle = 0;
};

using ShapeProc = int (*)(int type, DrawShape* shape, int msg, void* arg, int flags);

// Indexed by shape type.
extern const ShapeProc g_shapeProcs[kShapeTypes];

int ShapeProc_Common(int type, DrawShape* shape, int msg, void* arg, int flags);
int ShapeProc_WithText(int type, DrawShape* shape, int msg, void* arg, int flags);
// The messages every shape with a text list answers alike, whichever field
// holds the list: free it, give its area, give it (1: a list is given),
// take a new one. Nothing for the other messages.
std::optional<int> Shape_TextListMessage(Paragraph*& text, DrawShape* shape, int msg, void* arg,
                                         int flags);
int ShapeProc_Group(int type, DrawShape* shape, int msg, void* arg, int flags);
int ShapeProc_Line(int type, DrawShape* shape, int msg, void* arg, int flags);
int ShapeProc_Rect(int type, DrawShape* shape, int msg, void* arg, int flags);
int ShapeProc_TextBox(int type, DrawShape* shape, int msg, void* arg, int flags);
int ShapeProc_Ellipse(int type, DrawShape* shape, int msg, void* arg, int flags);
int ShapeProc_Arc(int type, DrawShape* shape, int msg, void* arg, int flags);
int ShapeProc_Poly(int type, DrawShape* shape, int msg, void* arg, int flags);

// Sends a message to a shape's procedure. Types outside 0..11 are never
// dispatched (readers replace them first); such a send answers 0.
int Shape_Send(DrawShape* shape, int msg, void* arg = nullptr, int flags = 0);
// Creation messages before there is a shape.
int Shape_SendType(int type, int msg, void* arg = nullptr, int flags = 0);

// Makes a shape from insertion parameters with its frame at origin; null
// when the procedure fails.
DrawShape* DrawObj_CreateShape(DrawInsertParams* params, const DrawRect& origin);

// The stream a procedure's private data is written to or read from.
DrawStream* Shape_Stream();
void Shape_SetStream(DrawStream* stream);
