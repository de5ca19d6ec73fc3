// RTF output of drawings: the shape group of a drawing control, the
// shape properties ("{\sp{\sn name}{\sv value}}") common to every shape,
// hatch pattern pictures and free-form (vertex list) shapes. The RTF
// document writer supplies the output and the paragraph text of shapes
// through RtfShapeWriter; lengths are written in twips.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "objects/drawing/drawing_model.h"

// The rectangle the writer publishes while a drawing is written, in
// twips: the procedures place their group coordinates with it.
struct RtfPlacement {
    std::int32_t left = 0, top = 0, right = 0, bottom = 0;
};

class RtfShapeWriter {
  public:
    virtual ~RtfShapeWriter() = default;
    // Text through the writer's line-breaking output: a line that would
    // grow past kLineLimit characters is broken before the text.
    virtual void write(std::string_view text);
    // Text as it is, without line breaking.
    virtual void writeRaw(std::string_view text);
    // The paragraphs of a shape's text; false when they cannot be written.
    virtual bool writeParagraphs(Paragraph* list);
    // An RTF picture of a file, scaled to w x h twips; false when the file
    // cannot be read. The document writer's picture output.
    virtual bool writePictureFile(const std::string& path, std::int32_t w, std::int32_t h);

    std::string& text() { return out_; }
    RtfPlacement placement;

    static constexpr std::size_t kLineLimit = 255;

  private:
    std::string out_;
    std::size_t lineLength_ = 0;
};

// The next RTF shape id: counts from 0 at start-up and is never reset.
std::int32_t DrawObj_NextShapeId();

std::int32_t RtfW_UnitsToTwips(std::int32_t units);

// One shape property, and one only when it differs from a default.
void RtfShape_Prop(RtfShapeWriter& w, std::string_view name, std::int64_t value);
void RtfShape_PropIf(RtfShapeWriter& w, std::string_view name, std::int64_t value,
                     std::int64_t defaultValue);

enum class RtfFill { kWith, kNone };
enum class RtfLine { kWith, kNone };
enum class RtfForm { kShape, kFreeForm };
void RtfShape_CommonProps(RtfShapeWriter& w, const DrawShape& s, bool inGroup,
                          std::int32_t parentAngle, RtfFill fill, RtfLine line, RtfForm form);
// "groupLeft" .. "groupBottom" with the writer's placement.
void RtfShape_GroupRect(RtfShapeWriter& w);
// A free-form shape of vertices relative to the shape, in units.
void RtfShape_FreeForm(RtfShapeWriter& w, std::span<const DrawPoint> points, std::int32_t width,
                       std::int32_t height, bool closed, const DrawShape& s,
                       std::int32_t parentAngle, RtfFill fill, RtfLine line);
// The pattern picture property of a hatch kind 0..5, as written.
std::string RtfShape_HatchBlip(int kind);

// What a drawing's offsets count from in RTF, across and down: the page,
// the margins, the column (across) or the paragraph (down); and the twips
// RTF's top adds to them. By default the column and the page with the
// default paper's top margin, as older writers placed every drawing.
enum class RtfShapeFrom { kPage, kMargin, kColumn, kParagraph };
struct RtfShapeAnchor {
    RtfShapeFrom across = RtfShapeFrom::kColumn;
    RtfShapeFrom down = RtfShapeFrom::kPage;
    std::int32_t top = 1985;
    // Standing in the line as a character: the shape says so to readers
    // that place it by itself.
    bool inLine = false;
    // Aligned instead of placed by an offset (posh, posv: 1 left or top,
    // 2 centred, 3 right or bottom; 0 by the offset), within what
    // posRelH and posRelV name.
    std::int32_t posH = 0, posV = 0;
    std::int32_t posRelH = 2, posRelV = 2;
};

// The whole shape group of a drawing control at (x, y) from where the
// anchor counts; 0 when a shape's text cannot be written.
int DrawObj_WriteRtf(RtfShapeWriter& w, const FloatObj& obj, std::int32_t x, std::int32_t y,
                     RtfShapeAnchor anchor = {});
// A shape's placement rectangle (unrotated, or with width and height
// exchanged when it stands turned by about 90 degrees against its parent);
// answers the shape's angle in whole degrees.
std::int32_t DrawObj_RtfPlacement(const DrawShape& s, DrawRect* rect, DrawRect* unrotated,
                                  std::int32_t parentAngle);
