// The formatting actions of the menus: the character and paragraph dialogs
// with their second pass (117, 118), the paragraph border (121), the style
// dialog and gallery (141, 561), format copy (285), the superscript cycle
// (197), the next and previous face (480, 481), a paragraph shape by index
// (527) and keeping paragraphs together (157-160).
#include <algorithm>
#include <array>
#include <cstring>

#include "commands/action_ids.h"
#include "commands/action_table.h"
#include "commands/dispatcher.h"
#include "commands/edit_action_support.h"
#include "commands/format_dialogs_link.h"
#include "commands/handler_steps.h"
#include "layout/edit/block.h"
#include "layout/edit/caret.h"
#include "layout/edit/typing.h"
#include "model/attr_pool.h"
#include "model/document.h"
#include "model/page_geometry.h"
#include "model/shape_format.h"
#include "model/text_edit.h"
#include "platform/font_table.h"

Wire<FormatDialogs> g_formatDialogs("FormatDialogs");

namespace {

// Sets a record back to its defaults through a named value: GCC 12 fails
// on assigning a large temporary when optimising.
template <typename T>
void resetRecord(T& record) {
    const T fresh{};
    record = fresh;
}

constexpr int kActStyleLoad = 138;
constexpr int kStyleLoadExtra = 1;
constexpr std::size_t kPathBytes = 260;

bool blockOrCells() {
    return Block_IsActive() != 0;
}

// A block's values that differ among its characters are not given: the
// dialog shows them blank, and OK leaves them as they are.
void dropMixedValues(CharShapeDlgData* rec) {
    for (int i = 0; i < kCharDlgGiven; ++i) {
        if (rec->common[i] != kCommonMixed) continue;
        rec->given[i] = 0;
        if (i >= kCdFields) rec->attrValue[i - kCdFields] = 2;
    }
}

// --- Character and paragraph dialogs ------------------------------------------------------

// Runs the dialog on the first record until it is cancelled, confirmed,
// or confirmed with a second pass that is itself confirmed: a cancelled
// second pass brings the first dialog back with its values.
template <class Data, class Ask>
int askWithSecondPass(Data* set, Data* match, std::int32_t* matchUsed, bool block, Ask ask) {
    for (;;) {
        const int answer = ask(set, block ? 1 : 0);
        if (answer != kFormatDlgMatch) return answer == kFormatDlgOk ? 1 : 0;
        *match = *set;
        std::fill(std::begin(match->given), std::end(match->given), std::uint8_t{0});
        if (ask(match, 2) != kFormatDlgCancel) {
            *matchUsed = 1;
            return 1;
        }
    }
}

// The character and paragraph actions run the same three phases over their
// own record: defaults from the caret, the dialog with its second pass, and
// the change applied to the block or the matching paragraphs.
template <typename Record, typename Defaults, typename Ask, typename Apply>
void runFormatAction(Defaults defaults, Ask ask, Apply apply) {
    Record local;
    Record* rec = Cmd_ParamOr(&local);
    const int flags = Cmd_GetFlags();
    const bool block = blockOrCells();
    if (flags & kPhaseDefaults) {
        resetRecord(*rec);
        defaults(&rec->set);
    }
    if (flags & kPhaseDialog) {
        rec->matchUsed = 0;
        if (!askWithSecondPass(&rec->set, &rec->match, &rec->matchUsed, block, ask)) {
            Cmd_SetResult(0);
            return;
        }
    }
    Cmd_SetResult(1);
    if (!(flags & kPhasePerform)) return;
    Ime_FlushComposition(0);
    Cmd_SetResult(apply(rec->matchUsed ? &rec->match : nullptr, rec->set));
}

void actCharAttr() {
    runFormatAction<CharAttrRecord>(
        [](CharShapeDlgData* set) {
            CharShape_GetCommon(set, 0);
            dropMixedValues(set);
        },
        [](CharShapeDlgData* r, int mode) { return g_formatDialogs->askCharAttr(r, mode); },
        [](const CharShapeDlgData* match, const CharShapeDlgData& set) {
            return CharShape_ApplyToBlock(match, set);
        });
}

void actParaAttr() {
    runFormatAction<ParaAttrRecord>(
        [](ParaShapeDlgData* set) { ParaShape_GetCommon(set, 0); },
        [](ParaShapeDlgData* r, int mode) {
            return g_formatDialogs->askParaAttr(r, Cmd_ParaDlgContext(mode));
        },
        [](const ParaShapeDlgData* match, const ParaShapeDlgData& set) {
            return ParaShape_ApplyChange(match, set);
        });
}

void actParaBorder() {
    ParaShapeDlgData local;
    ParaShapeDlgData* rec = Cmd_ParamOr(&local);
    const int flags = Cmd_GetFlags();
    if (flags & kPhaseDefaults) {
        resetRecord(*rec);
        ParaShape_GetCommon(rec, 0);
    }
    if ((flags & kPhaseDialog) && g_formatDialogs->askParaBorder(rec) != 1) {
        Cmd_SetResult(0);
        return;
    }
    Cmd_SetResult(1);
    if (!(flags & kPhasePerform)) return;
    // Only the border is this action's: the values and tabs stay as each
    // paragraph has them.
    ParaShapeDlgData border = *rec;
    std::fill(border.given, border.given + kPgShadePercent, std::uint8_t{0});
    Cmd_SetResult(ParaShape_ApplyToBlock(border));
}

// --- Styles -------------------------------------------------------------------------------

void actStyleDialog() {
    if (!Cmd_Performs()) return;
    g_formatDialogs->runStyleDialog();
    Cmd_SetResult(1);
}

void actStyleGallery() {
    struct GalleryRecord {
        char path[kPathBytes] = {};
    };
    GalleryRecord local;
    GalleryRecord* rec = Cmd_ParamOr(&local);
    const int flags = Cmd_GetFlags();
    if (flags & kPhaseDefaults) resetRecord(*rec);
    if ((flags & kPhaseDialog) && g_formatDialogs->askStyleGallery(rec->path) != 1) {
        Cmd_SetResult(0);
        return;
    }
    Cmd_SetResult(1);
    if (!(flags & kPhasePerform)) return;
    rec->path[kPathBytes - 1] = 0;
    if (rec->path[0] == 0) {
        Cmd_SetResult(0);
        return;
    }
    const int ran = Cmd_Execute(kActStyleLoad, kPhasePerform, rec->path, kStyleLoadExtra);
    Cmd_SetResult(ran == 1 ? Cmd_GetLastResult() : 0);
}

// --- Format copy --------------------------------------------------------------------------

struct CopiedFormat {
    std::int32_t kind = kCopyCharFormat;  // the last choice, kept between runs
    bool hasChar = false;
    bool hasPara = false;
    CharShape charShape;
    ParaShape paraShape;
};
CopiedFormat g_copied;

bool copiesChar(std::int32_t kind) {
    return kind == kCopyCharFormat || kind == kCopyBothFormats;
}
bool copiesPara(std::int32_t kind) {
    return kind == kCopyParaFormat || kind == kCopyBothFormats;
}

int copyFormatAtCaret() {
    std::int32_t kind = g_copied.kind;
    if (g_formatDialogs->askFormatCopy(&kind) != 1) return 0;
    g_copied.kind = std::clamp(kind, kCopyCharFormat, kCopyBothFormats);
    g_copied.hasChar = copiesChar(g_copied.kind);
    g_copied.hasPara = copiesPara(g_copied.kind);
    if (g_copied.hasChar)
        g_copied.charShape = g_caret->charShape >= 0 ? *CharShape_Get(g_caret->charShape)
                                                     : g_caret->pendingShape;
    if (g_copied.hasPara) g_copied.paraShape = *Para_GetParaShape(g_caret->para);
    return 1;
}

int applyCopiedFormat() {
    if (!g_copied.hasChar && !g_copied.hasPara) return 0;
    Ime_FlushComposition(0);
    int ok = 1;
    if (g_copied.hasChar) {
        CharShapeDlgData rec;
        CharShape_ToDialog(g_copied.charShape, &rec);
        ok &= CharShape_ApplyToBlock(nullptr, rec);
    }
    if (g_copied.hasPara) {
        ParaShapeDlgData rec;
        ParaShape_ToDialog(g_copied.paraShape, &rec);
        ok &= ParaShape_ApplyChange(nullptr, rec);
    }
    return ok;
}

void actTypeCopy() {
    if (!Cmd_Performs() || !Doc_RequireCurrent()) return;
    Cmd_SetResult(blockOrCells() ? applyCopiedFormat() : copyFormatAtCaret());
}

// --- Small character and paragraph actions ----------------------------------------------------

// Normal, superscript, subscript, normal again: the caret's pending shape,
// which typing takes.
void actSuperSubCycle() {
    if (!Cmd_Performs() || !Doc_RequireCurrent()) return;
    if (g_caret->charShape >= 0) g_caret->pendingShape = *CharShape_Get(g_caret->charShape);
    std::int32_t& attrs = g_caret->pendingShape.attrs;
    const std::int32_t next = (attrs & kAttrSuperscript)  ? kAttrSubscript
                              : (attrs & kAttrSubscript) ? 0
                                                         : kAttrSuperscript;
    attrs = (attrs & ~(kAttrSuperscript | kAttrSubscript)) | next;
    g_caret->charShape = -1;
    g_caret->deferred |= kUpdCharShape;
    Cmd_SetResult(1);
}

// Action 480 and 481's record: the face chosen, its position in the
// global font table and the table's size.
struct FontStepRecord {
    std::int32_t face = -1;
    std::int32_t index = -1;
    std::int32_t count = 0;
    std::int32_t reserved = 0;
};

// The last entry a step chose: a shape with its faces is at that entry,
// whichever other entries share its Korean face.
std::int32_t g_lastFaceStep = -1;

// The shape a face step starts from: the block's first character's, or
// the caret's.
CharShape stepShape() {
    TextPos start, end;
    if (Doc_BlockRange(&start, &end)) return *Para_GetCharShape(start.para, start.index);
    return g_caret->charShape >= 0 ? *CharShape_Get(g_caret->charShape) : g_caret->pendingShape;
}

// The global table's entry of a shape: the last step's when the shape has
// its faces, else the entry of its Korean face.
std::int32_t faceNumberOf(const CharShape& s) {
    std::int32_t faces[kFontGroups];
    if (Font_RecordFaces(g_lastFaceStep, faces) && std::equal(faces, faces + kFontGroups, s.face))
        return g_lastFaceStep;
    const auto& korean = L20_FontTable(kGroupKor);
    const std::int32_t face = s.face[kGroupKor];
    if (face < 0 || static_cast<std::size_t>(face) >= korean.size()) return -1;
    return Font_CombinedFind(korean[static_cast<std::size_t>(face)]);
}

void actFontStep() {
    FontStepRecord local;
    FontStepRecord* rec = Cmd_ParamOr(&local);
    const int flags = Cmd_GetFlags();
    if (!Doc_RequireCurrent()) return;
    if (flags & kPhaseDefaults) {
        rec->count = Font_CombinedCount();
        if (rec->count <= 0) {
            rec->face = -1;
        } else {
            const int step = Cmd_GetId() == 480 ? 1 : -1;
            const std::int32_t at = faceNumberOf(stepShape());
            rec->index = ((at < 0 ? 0 : at) + step + rec->count) % rec->count;
            rec->face = rec->index;
        }
    }
    Cmd_SetResult(1);
    if (!(flags & kPhasePerform)) return;
    if (rec->face < 0 || rec->face >= Font_CombinedCount()) {
        Cmd_SetResult(0);
        return;
    }
    g_lastFaceStep = rec->face;
    CharShapeDlgData change;
    change.fields[kCdFaceAll] = rec->face;
    change.given[kCdFaceAll] = 1;
    std::int32_t faces[kFontGroups];
    if (Font_RecordFaces(rec->face, faces))
        for (int g = 0; g < kFontGroups; ++g) {
            change.fields[kCdFace + g] = faces[g];
            change.given[kCdFace + g] = 1;
        }
    Cmd_SetResult(CharShape_ApplyCmd(change));
}

void actParaShapeByIndex() {
    std::int32_t local = 0;
    std::int32_t* index = Cmd_ParamOr(&local);
    const int flags = Cmd_GetFlags();
    if (!Doc_RequireCurrent()) return;
    if (flags & kPhaseDefaults) *index = g_caret->para->paraShape;
    Cmd_SetResult(1);
    if (!(flags & kPhasePerform)) return;
    // An index from outside (a macro, automation) must name a live shape,
    // and a read-only document keeps the shapes it has.
    const std::int32_t i = *index;
    const bool live = i >= 0 && i < Pool_Capacity(PoolKind::kParaShape) &&
                      (i == 0 || Pool_RefCount(PoolKind::kParaShape, i) > 0);
    if (!live || (g_edit->flags & kEditReadOnly)) {
        Cmd_SetResult(0);
        return;
    }
    ParaShapeDlgData rec;
    ParaShape_ToDialog(*ParaShape_Get(i), &rec);
    Cmd_SetResult(ParaShape_ApplyToBlock(rec));
}

void actParaProtect() {
    if (!Cmd_Performs() || !Doc_RequireCurrent()) return;
    const int action = Cmd_GetId();
    const WidowOrphan kind = action >= 159 ? WidowOrphan::kYes : WidowOrphan::kNo;
    if (action == 157 || action == 159)
        Para_SetBreakProtect(kind);
    else
        Para_ClearBreakProtect(kind);
    Caret_DoSetPos(g_caret->para, g_caret->index);
    Cmd_SetResult(1);
}

}  // namespace

ParaDlgContext Cmd_ParaDlgContext(std::int32_t mode) {
    ParaDlgContext context;
    context.mode = mode;
    if (!g_curDoc) return context;
    context.columnWidth = g_pageGeom->columnWidth;
    context.minTextWidth = kParaMinTextWidth;
    const Paragraph* para = g_caret->para;
    if (para && g_caret->line >= 0 && g_caret->line < para->lineCount)
        context.lineHeight = Para_GetLine(para, g_caret->line)->height;
    // An empty or not yet laid-out line has no height: the caret's size
    // stands in, so that line spacing can still turn between its forms.
    if (context.lineHeight <= 0)
        context.lineHeight = (g_caret->charShape >= 0 ? CharShape_Get(g_caret->charShape)->size
                                                      : g_caret->pendingShape.size);
    return context;
}

void Cmd_InstallFormatHandlers() {
    Cmd_InstallHandler(act::CharAttr, &actCharAttr, sizeof(CharAttrRecord));
    Cmd_InstallHandler(act::ParaAttr, &actParaAttr, sizeof(ParaAttrRecord));
    Cmd_InstallHandler(act::ParaBorder, &actParaBorder, sizeof(ParaShapeDlgData));
    Cmd_InstallHandler(act::StyleDialog, &actStyleDialog);
    Cmd_InstallHandler(act::StyleGallery, &actStyleGallery, kPathBytes);
    Cmd_InstallHandler(act::TypeCopy, &actTypeCopy);
    Cmd_InstallHandler(act::CharSuperSubCycle, &actSuperSubCycle);
    Cmd_InstallHandler(act::FontNext, &actFontStep, sizeof(FontStepRecord));
    Cmd_InstallHandler(act::FontPrev, &actFontStep, sizeof(FontStepRecord));
    Cmd_InstallHandler(act::ParaShapeApplyIndex, &actParaShapeByIndex, sizeof(std::int32_t));
    for (int action = 157; action <= 160; ++action) Cmd_InstallHandler(action, &actParaProtect);
}
