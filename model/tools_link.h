// What the model asks of the writing tools: mail merge, the automatic
// text and correction of the add-ons, and the spelling marks carried in
// character shapes. The tools layer implements it and installs it; until
// it exists no merge runs, nothing is corrected and nothing is marked.
#pragma once

#include <cstdint>

#include "platform/hstring.h"
#include "platform/wiring.h"

struct Paragraph;

// What the automatic Korean/English switch makes of the word typed just
// before the caret.
struct AutoChange {
    std::int32_t replaced = 0;  // units before the caret that give way
    HString replacement;
    std::int32_t inputMode = -1;  // the input mode typing goes on in; -1 as it is
};

class ModelTools {
  public:
    virtual ~ModelTools() = default;

    // 1 while a mail merge fills documents.
    virtual int mergeActive() { return 0; }
    // Fills the merge fields of a paragraph; 1 when it changed.
    virtual int mergeFillParagraph(Paragraph*) { return 0; }
    // Steps the running merge on to its next record, the document laid out
    // again for printing it; 0 when there is none.
    virtual int mergeAdvance() { return 0; }
    // The automatic text for what was typed before the caret: the
    // replacement and how many units it replaces; 0 when none.
    virtual int autoText(const HString& /*text*/, HString* /*replacement*/,
                         std::int32_t* /*replaced*/) {
        return 0;
    }
    // The automatic Korean/English change of the word that ends at the
    // end of `before` (the caret's paragraph up to the caret); 0 when none.
    virtual int autoChange(HStringView /*before*/, AutoChange* /*change*/) { return 0; }
    // 1 while misspelt words are marked through character shapes, and the
    // shape a marked shape has without its mark.
    virtual int spellMarkShapes() { return 0; }
    virtual std::int32_t shapeWithoutSpellMark(std::int32_t shape) { return shape; }
};

extern Wire<ModelTools> g_modelTools;
