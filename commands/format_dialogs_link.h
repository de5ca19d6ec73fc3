// What the formatting actions ask of the dialogs above the command system:
// the character and paragraph dialogs, the paragraph border, the style
// dialogs and the choice of what a format copy takes. The dialogs install their object at start-up; until
// then every dialog answers as if cancelled.
#pragma once

#include <cstdint>

#include "model/shape_format.h"
#include "platform/wiring.h"

// Answers of the character and paragraph dialogs.
inline constexpr int kFormatDlgOk = 1;
inline constexpr int kFormatDlgCancel = 2;
// OK with the second pass asked for: which characters or paragraphs of the
// block are to change.
inline constexpr int kFormatDlgMatch = 50;

// How the character dialog is opened: on the caret or a style (0), on a
// block (1, the second pass offered), or for the second pass or a format
// to find (2, every value may stay unset).
inline constexpr int kCharDlgCaret = 0;
inline constexpr int kCharDlgBlock = 1;
inline constexpr int kCharDlgMatch = 2;

// Action 117: the values to set and, after a second pass, the values the
// characters to change have.
struct CharAttrRecord {
    CharShapeDlgData set;
    CharShapeDlgData match;
    std::int32_t matchUsed = 0;
};

// The paragraph dialog's context: how it is opened (0 the caret, 1 a
// block with the second pass offered, 2 the second pass), the column's
// text width, the least width the text keeps and the caret line's height,
// from which line spacing turns between a percentage and a length.
struct ParaDlgContext {
    std::int32_t mode = 0;
    std::int32_t columnWidth = 0;
    std::int32_t minTextWidth = 360;
    std::int32_t lineHeight = 0;
};
inline constexpr std::int32_t kParaMinTextWidth = 360;

// Action 118: the values to set and, after a second pass, the values the
// paragraphs to change have.
struct ParaAttrRecord {
    ParaShapeDlgData set;
    ParaShapeDlgData match;
    std::int32_t matchUsed = 0;
};

// The kinds of format copy (action 285).
inline constexpr std::int32_t kCopyCharFormat = 0;
inline constexpr std::int32_t kCopyParaFormat = 1;
inline constexpr std::int32_t kCopyBothFormats = 2;

class FormatDialogs {
  public:
    virtual ~FormatDialogs() = default;
    // kFormatDlgOk, kFormatDlgCancel or kFormatDlgMatch; the record is
    // edited unless cancelled.
    virtual int askCharAttr(CharShapeDlgData* /*rec*/, int /*mode*/) { return kFormatDlgCancel; }
    virtual int askParaAttr(ParaShapeDlgData* /*rec*/, const ParaDlgContext& /*context*/) {
        return kFormatDlgCancel;
    }
    // The border fields of the record: 1 OK, 0 Cancel.
    virtual int askParaBorder(ParaShapeDlgData* /*rec*/) { return 0; }
    // The style dialog, which applies and changes styles itself.
    virtual void runStyleDialog() {}
    // A style file from the program's style folder (260 bytes): 1 chosen,
    // 0 cancelled.
    virtual int askStyleGallery(char* /*path*/) { return 0; }
    // The kind of format copy: 1 OK, 0 Cancel.
    virtual int askFormatCopy(std::int32_t* /*kind*/) { return 0; }
};
extern Wire<FormatDialogs> g_formatDialogs;

// The paragraph dialog's context at the caret for a dialog of `mode`.
ParaDlgContext Cmd_ParaDlgContext(std::int32_t mode);
