// Applying styles to paragraphs, and the style actions.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "model/attr_pool.h"
#include "model/controls.h"
#include "model/document.h"
#include "model/format_ranges.h"
#include "model/layout_link.h"
#include "model/model_texts.h"
#include "model/scrap.h"
#include "model/shape_format.h"
#include "model/shell_link.h"
#include "model/styles.h"
#include "model/text_edit.h"
#include "model/view_link.h"
#include "platform/errors.h"
#include "platform/font_table.h"
#include "platform/resources/res_ids.h"
#include "platform/utf8_cut.h"

namespace {

constexpr int kResetAskText = RES_TEXT(5747);
constexpr int kResetAskTitle = RES_TEXT(5740);
constexpr int kFirstButton = 101;
constexpr int kReplaceButton = RES_TEXT(5955);

// -1 means nothing is saved. The saved paragraph shape holds a reference of its own, the character
// shape does not.
std::int32_t g_savedCharShape = -1;
std::int32_t g_savedParaShape = -1;

// Values 9 to 11 (the columns) and 15 (reserved) belong to the paragraph itself: a style neither
// changes them nor counts them as a difference.
bool styleGovernsParaValue(int v) {
    return v <= 8 || (v >= 12 && v <= 14);
}

// Calls fn on each paragraph of the block, or the caret paragraph.
template <class Fn>
void forBlockParagraphs(Fn fn) {
    // Without a block fn runs once, for the caret's paragraph. The list is a ring, so the walk
    // also stops before textHead comes round again.
    TextPos start, end;
    if (!Doc_BlockRange(&start, &end)) {
        if (g_caret->para) fn(g_caret->para, true);
        return;
    }
    for (Paragraph* p = start.para;; p = p->next) {
        fn(p, p == start.para);
        if (p == end.para || p->next == g_edit->textHead) break;
    }
}

// Runs a rescan step over the body and everything nested in it.
int rescanBody(std::uint32_t flags, int kind = 0) {
    return Ctrl_RescanFrom(g_docInfo->body, kRescanDeep | flags, kind, 0);
}

void setName(char (&dst)[kStyleNameBytes], const char* src) {
    Utf8_CopyCut(Style_CutName(src ? src : ""), dst, kStyleNameBytes);
}

}  // namespace

int Style_ResetPara(Paragraph* para, std::int32_t i, AskUser ask) {
    const StyleEntry* e = Style_Get(i);
    if (!e) return 0;
    Para_CollapseCharShapes(para);
    const ParaShape& mine = *Para_GetParaShape(para);
    const ParaShape& theirs = *ParaShape_Get(e->paraShape);
    bool sameShapes = !Para_Shapes(para) && para->charShape == e->charShape;
    for (int v = 0; v < kParaShapeValues && sameShapes; ++v)
        if (styleGovernsParaValue(v) && ParaShape_Value(mine, v) != ParaShape_Value(theirs, v))
            sameShapes = false;
    if (sameShapes) {
        para->style = i;
        return 1;
    }
    // Asked before the paragraph's style or shapes change. Anything but the first button declines,
    // also the 0 of a question nobody answered.
    if (ask == AskUser::kYes &&
        g_modelShell->askQuestion(
            Model_Text(kResetAskText, "Give the paragraph the style's own shapes?"),
            Model_Text(kResetAskTitle, "Style"), 2, kReplaceButton) != kFirstButton)
        return 0;
    // Starts from the paragraph's own shape, so a paragraph in two columns stays in two columns
    // under a one-column style.
    ParaShape s = mine;
    for (int v = 0; v < kParaShapeValues; ++v)
        if (styleGovernsParaValue(v)) ParaShape_Value(s, v) = ParaShape_Value(theirs, v);
    // Storing the shape comes first because it can fail; style and character shape are then still
    // the old ones.
    if (!Para_SetParaShape(para, s)) return 0;
    para->style = i;
    para->charShape = e->charShape;
    para->shapeOffset = 0;
    g_modelLayout->reflowPara(para, 0);
    g_modelLayout->markDirty(para, 0);
    return 1;
}

// A selected drawing's texts take the style without a question. With no block, a caret paragraph
// of another style goes through Para_SetStyle; if it already has style i, or noAsk is set, it is
// reset to the style's shapes instead. caretOnly keeps the reset to the caret's paragraph even
// when there is a block.
void Style_Apply(std::int32_t i, int noAsk, int caretOnly, AskUser ask) {
    if (!g_curDoc || !Style_Get(i)) return;
    if (const FormatTexts texts = Doc_FormatTexts(); texts.target == FormatTarget::kDrawing) {
        for (const FormatRange& r : texts.ranges) {
            Paragraph* p = r.head;
            do {
                Style_ResetPara(p, i, AskUser::kNo);
                p = p->next;
            } while (p != r.head);
        }
        // Each text is laid out again at its own width.
        Doc_FormatTextsDone(texts);
    } else if (!(g_block->mode & 0x7F) && !noAsk && g_caret->para->style != i) {
        Para_SetStyle(g_caret->para, i);
        g_modelLayout->reflowPara(g_caret->para, 0);
    } else if (caretOnly) {
        Style_ResetPara(g_caret->para, i, ask);
    } else {
        // Only the first paragraph passes ask on, so a long block raises one question at most.
        forBlockParagraphs(
            [&](Paragraph* p, bool first) { Style_ResetPara(p, i, first ? ask : AskUser::kNo); });
    }
    // Read back from the paragraph, not taken from i: a reset may have been declined, and the
    // caret must match the style really in force.
    g_caret->charShape = Style_Get(g_caret->para->style)->charShape;
    g_caret->pendingShape = *CharShape_Get(g_caret->charShape);
    g_caret->deferred |= kUpdCharShape | kUpdStyle;
}

int Style_ApplyByName(const char* name, AskUser ask) {
    const std::int32_t i = Style_FindByName(name);
    if (i < 0) return 0;
    Style_Apply(i, 0, 0, ask);
    return 1;
}

// Finds the built-in style by its resource text, adds it when the document lacks it, and answers
// its index. An unknown kind, no document or a failed store gives -1.
std::int32_t Style_ApplyBuiltin(int kind, int noAsk, int level) {
    if (!g_curDoc) return -1;
    std::string name;
    switch (kind) {
        case 2:
            name = Model_Text(RES_TEXT(5572), "Footnote text");
            break;
        case 3:
            name = Model_Text(RES_TEXT(5573), "Endnote text");
            break;
        case 9:
            name = Model_Text(RES_TEXT(5579), "Equation");
            break;
        case 20:
            name = Model_Text(RES_TEXT(5978), "Caption");
            break;
        case -2:
            name = Model_Text(RES_TEXT(5838), "Line art");
            break;
        case -1: {
            name = Model_Text(RES_TEXT(5984), "Outline %d");
            // Levels count from 0: level 0 turns "Outline %d" into "Outline 1". A text without %d
            // gets the number at its end.
            const std::string n = std::to_string(level + 1);
            if (auto at = name.find("%d"); at != std::string::npos)
                name.replace(at, 2, n);
            else
                name += " " + n;
            break;
        }
        default:
            return -1;
    }
    StyleEntry entry;
    // Looked up in its cut form, the form the new entry stores, or a long name could be missed and
    // added again.
    setName(entry.name, name.c_str());
    std::int32_t i = Style_FindByName(entry.name);
    if (i < 0) {
        entry.paraShape = g_styles->entries[0].paraShape;
        entry.charShape = g_styles->entries[0].charShape;
        if (kind == -2) {
            CharShape c = g_defCharShape;
            const std::string face = Model_Text(RES_TEXT(9944), "");
            const std::string latin = Model_Text(RES_TEXT(9945), "");
            for (int g = 0; g < kFontGroups; ++g) {
                // The English group prefers its own font name and uses the common one when that is
                // empty. A group whose font is not found keeps the default face.
                const std::string& n = g == kGroupEng && !latin.empty() ? latin : face;
                if (const int f = n.empty() ? -1 : L20_FindFont(n, g); f >= 0) c.face[g] = f;
            }
            entry.charShape = Pool_Intern(c);
            if (entry.charShape < 0) return -1;
        }
        i = Style_AddOrReplace(g_curDoc, entry, StyleAddMode::kCarryChange);
        if (i < 0) return -1;
    }
    // For kind 20 the style is only made sure of; the caller gets the index and no paragraph
    // changes.
    if (kind != 20) Style_Apply(i, noAsk, 1, AskUser::kNo);
    return i;
}

void Style_SaveCurrent(int type) {
    if (!g_curDoc) return;
    if (type == 0 || type == 2) {
        // A pending caret shape gets its index first, so that it is the one saved. A caret index
        // still negative after that means the shape of the text at the caret.
        Caret_CommitCharShape();
        g_savedCharShape = g_caret->charShape >= 0
                               ? g_caret->charShape
                               : Para_CharShapeAt(g_caret->para, g_caret->index);
    }
    if (type == 1 || type == 2) {
        if (g_savedParaShape >= 0) ParaShape_Release(g_savedParaShape);
        g_savedParaShape = g_caret->para->paraShape;
        // Keeps the saved shape in the pool even if the paragraph drops it before
        // Style_RestoreSaved.
        ParaShape_AddRef(g_savedParaShape);
    }
}

// Works once per save: the shapes go to the block's paragraphs or, with no block, to the whole
// ring from textHead, and both slots are emptied. A slot at -1 leaves that kind of shape alone.
void Style_RestoreSaved() {
    if (!g_curDoc) return;
    auto restore = [](Paragraph* p) {
        if (g_savedCharShape >= 0) {
            p->charShape = g_savedCharShape;
            p->shapeOffset = 0;
        }
        if (g_savedParaShape >= 0) Para_ShareParaShape(p, g_savedParaShape);
        g_modelLayout->reflowPara(p, 0);
    };
    if (g_block->mode & 0x7F) {
        forBlockParagraphs([&](Paragraph* p, bool) { restore(p); });
    } else {
        Paragraph* p = g_edit->textHead;
        do {
            restore(p);
            p = p->next;
        } while (p != g_edit->textHead);
    }
    // Given up only after the last paragraph has taken the shape, since until then this may be the
    // only reference.
    if (g_savedParaShape >= 0) ParaShape_Release(g_savedParaShape);
    g_savedParaShape = -1;
    g_savedCharShape = -1;
}

// --- Actions -----------------------------------------------------------------------------

int Style_CmdApply(int phase, StyleParamRec& rec) {
    if (!Doc_RequireCurrent()) return 0;
    Paragraph* para = g_caret->para;
    if (phase & kPhaseDefaults) {
        setName(rec.name, Style_Name(para->style));
        rec.index = para->style;
    }
    if (phase & kPhasePerform) {
        // By index the shapes are taken without a question; index only writes the number and
        // leaves shapes and lines as they are; otherwise the name decides and the user may be
        // asked.
        if (rec.options & kStyleOptApplyByIndex)
            Style_ResetPara(para, rec.index, AskUser::kNo);
        else if (rec.options & kStyleOptIndexOnly)
            para->style = rec.index;
        else
            Style_ApplyByName(rec.name, AskUser::kYes);
        rec.result = g_caret->para->style;
    }
    return 1;
}

int Style_CmdNew(int phase, StyleParamRec& rec) {
    if (!Doc_RequireCurrent()) return 0;
    if (phase & kPhaseDefaults) {
        rec = StyleParamRec{};
        rec.result = g_styles->count < kMaxUserStyles ? 1 : 0;
    }
    if (!(phase & kPhasePerform)) return 1;
    if (rec.name[0] == 0) {
        L20_SetError(kErrStyleNameEmpty);
        return 0;
    }
    if (g_styles->count >= kMaxUserStyles) {
        L20_SetError(kErrTooManyStyles);
        return 0;
    }
    if (Style_FindByName(rec.name) >= 0) {
        L20_SetError(kErrStyleExists);
        return 0;
    }
    StyleEntry entry;
    setName(entry.name, rec.name);
    entry.charShape = CharShape_DialogIntern(rec.charDlg, g_defCharShape);
    entry.paraShape = ParaShape_DialogIntern(rec.paraDlg, g_defParaShape);
    // One of the two may have succeeded. A paragraph shape is reference-counted and must be given
    // back; the character shape needs no such step here.
    if (entry.charShape < 0 || entry.paraShape < 0) {
        if (entry.paraShape >= 0) ParaShape_Release(entry.paraShape);
        return 0;
    }
    const std::int32_t i = Style_AddOrReplace(g_curDoc, entry, StyleAddMode::kKeepExisting);
    ParaShape_Release(entry.paraShape);  // the table holds its own reference now
    rec.result = i;
    Edit_SetModified();
    return i >= 0;
}

// Style 0 cannot be deleted, because it is the replacement when none is named or the named one is
// unusable. Its name and unknown names change nothing and still answer 1.
int Style_CmdDelete(int phase, StyleParamRec& rec) {
    if (!Doc_RequireCurrent()) return 0;
    const std::int32_t i = Style_FindByName(rec.name);
    if (phase & kPhaseDefaults) {
        rec.result = 0;
        if (i > 0) {
            Style_SetDeleteMap(i, 0);
            rec.result = rescanBody(kStyleFixFindUse | kRescanKeepLists | kRescanNoLayout) ? 1 : 0;
        }
    }
    if (!(phase & kPhasePerform) || i <= 0) return 1;
    std::int32_t replacement = rec.newName[0] ? Style_FindByName(rec.newName) : 0;
    if (replacement < 0 || replacement == i) replacement = 0;
    const bool caretUsedIt = g_caret->para->style == i;
    Style_SetChange(g_styles->entries[i], g_styles->entries[replacement], i);
    // The number is the one after the gap closes: with style 3 deleted, replacement 5 becomes 4
    // and replacement 2 stays 2.
    Style_SetDeleteMap(i, replacement > i ? replacement - 1 : replacement);
    // The paragraphs that take the replacement's shapes are laid out again:
    // their lines still stood where the deleted style's shapes put them.
    rescanBody(kStyleFixDelete, kRescanKindReflow);
    ParaShape_Release(g_styles->entries[i].paraShape);
    std::move(g_styles->entries + i + 1, g_styles->entries + g_styles->count,
              g_styles->entries + i);
    --g_styles->count;
    // The last entry has moved down with its reference; a copy left here would name a shape it no
    // longer owns.
    g_styles->entries[g_styles->count] = StyleEntry{};
    Edit_SetModified();
    g_caret->deferred |= kUpdStyleList;
    if (caretUsedIt) g_caret->deferred |= kUpdStyle;
    return 1;
}

int Style_CmdModify(int phase, StyleParamRec& rec) {
    if (!Doc_RequireCurrent()) return 0;
    std::int32_t i = Style_FindByName(rec.name);
    if (i < 0 && (rec.options & kStyleOptUseIndex)) i = rec.index;
    const StyleEntry* e = Style_Get(i);
    if (phase & kPhaseDefaults) {
        if (!e) return 0;
        CharShape_ToDialog(*CharShape_Get(e->charShape), &rec.charDlg);
        ParaShape_ToDialog(*ParaShape_Get(e->paraShape), &rec.paraDlg);
        rec.index = i;
    }
    if (!(phase & kPhasePerform)) return 1;
    if (!e) return 0;
    // An empty new name keeps the old one, and so does the same name given again, which would
    // otherwise clash with itself.
    const bool renamed = rec.newName[0] && std::strncmp(rec.newName, e->name, kStyleNameBytes) != 0;
    if (renamed && Style_FindByName(rec.newName) >= 0) {
        L20_SetError(kErrStyleExists);
        return 0;
    }
    StyleEntry changed = *e;
    if (renamed) setName(changed.name, rec.newName);
    // Both shapes are interned into a copy, with the present shapes as base, so a failure leaves
    // the table entry untouched.
    changed.charShape = CharShape_DialogIntern(rec.charDlg, *CharShape_Get(e->charShape));
    changed.paraShape = ParaShape_DialogIntern(rec.paraDlg, *ParaShape_Get(e->paraShape));
    if (changed.charShape < 0 || changed.paraShape < 0) {
        if (changed.paraShape >= 0) ParaShape_Release(changed.paraShape);
        return 0;
    }
    const StyleEntry old = *e;
    if (renamed || old.charShape != changed.charShape || old.paraShape != changed.paraShape) {
        Style_Change(nullptr, old, changed, i);
        g_modelView->invalidate(kRedrawFull, g_edit->textHead, 0);
    }
    // The entry takes the new shape's reference; the old one is released.
    g_styles->entries[i] = changed;
    ParaShape_Release(old.paraShape);
    Edit_SetModified();
    g_caret->deferred |= kUpdStyleList;
    return 1;
}

int Style_CmdRearrange(int phase, StyleListRec& rec) {
    if (!Doc_RequireCurrent() || !(phase & kPhasePerform)) return 1;
    if (rec.count != g_styles->count) return 0;
    std::int32_t map[kStyleSlots];
    std::fill(std::begin(map), std::end(map), 0);
    std::vector<bool> seen(static_cast<std::size_t>(rec.count), false);
    // The record lists the names in their new order, and map leads from old number to new. Names
    // A, C, B over a table A, B, C give map[2] = 1 and map[1] = 2. Equal counts and no style met
    // twice make it a full permutation.
    for (std::int32_t k = 0; k < rec.count; ++k) {
        const std::int32_t old = Style_FindByName(rec.names[k]);
        if (old < 0 || seen[static_cast<std::size_t>(old)]) return 0;
        seen[static_cast<std::size_t>(old)] = true;
        map[old] = k;
    }
    // Style 0 must stay first, as Style_CmdDelete and Style_ApplyBuiltin fall back on it.
    if (map[0] != 0) return 0;
    StyleEntry reordered[kStyleSlots];
    for (std::int32_t old = 0; old < rec.count; ++old) reordered[map[old]] = g_styles->entries[old];
    std::copy(reordered, reordered + rec.count, g_styles->entries);
    // The map must be set before the rescan that uses it. The entries moved together with their
    // references, so none is taken or released.
    Style_SetRearrangeMap(map);
    rescanBody(kStyleFixRearrange);
    Edit_SetModified();
    g_caret->deferred |= kUpdStyleList;
    return 1;
}

int Style_CmdList(int phase, StyleListRec& rec) {
    if (!Doc_RequireCurrent()) return 0;
    if (phase & kPhaseDefaults) {
        rec.count = g_styles->count;
        for (std::int32_t i = 0; i < rec.count; ++i)
            setName(rec.names[i], g_styles->entries[i].name);
    }
    return 1;
}

int Style_CmdApplyNumber(int action) {
    if (!Doc_RequireCurrent()) return 0;
    // Actions 458 to 467 stand for styles 0 to 9: 460 applies style 2. A number without a style
    // changes nothing and gives 0.
    const std::int32_t i = action - 458;
    if (i < 0 || i > 9 || !Style_Get(i)) return 0;
    Style_Apply(i, 0, 0, AskUser::kYes);
    return 1;
}
