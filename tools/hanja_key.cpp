// The Hanja key (action 198) picks its conversion by the text before the
// caret: a block or a Korean syllable is offered in Hanja through the
// input library's conversion dialog, a Hanja is turned into its reading,
// anything else moves the caret one character right.
#include "tools/hanja_key.h"

#include <algorithm>
#include <vector>

#include "commands/action_table.h"
#include "commands/dispatcher.h"
#include "dialogs/dialog_conventions.h"
#include "layout/edit/block.h"
#include "model/action_phase.h"
#include "model/control_codes.h"
#include "model/document.h"
#include "layout/edit/caret.h"
#include "layout/text/line_break.h"
#include "layout/text/pagination.h"
#include "model/paragraph.h"
#include "model/text_edit.h"
#include "model/words.h"
#include "platform/input/hanja_table.h"
#include "platform/resources/res_ids.h"
#include "platform/resources/res_module.h"
#include "tools/character_conversions.h"
#include "tools/writing_tools.h"

namespace {

constexpr int kActHanjaConvert = 198;
constexpr int kActHanjaNothing = 199;
constexpr int kActMoveRight = 1;
// A longer run of Hanja before the caret is not converted without a block.
constexpr std::int32_t kLongestRun = 12;
constexpr int kNothingText = RES_TEXT(5717);
constexpr int kNothingCaption = RES_TEXT(5718);
constexpr int kOkText = RES_TEXT(5943);

bool isHanja(HChar c) {
    return c >= 0x4000 && c <= 0x7FFF;
}
bool isSyllable(HChar c) {
    return c >= 0x8000;
}

HWND windowOf(const Document& doc) {
    return static_cast<HWND>(doc.screen.window);
}

void changed(Paragraph* para) {
    para->checkBits &= ~3u;
    LayoutText_ReflowPara(para, 0);
    LayoutText_MarkDirty(para, 0);
    Edit_SetModified();
}

// ---- Hanja into their reading ------------------------------------------------------------------

void hanjaToReadingAtCaret(const Document& doc) {
    Paragraph* para = doc.caret.para;
    const std::int32_t at = doc.caret.index;
    HChar* text = Para_Text(para);
    std::int32_t start = at;
    while (start > 0 && isHanja(text[start - 1])) --start;
    if (at - start > kLongestRun) {
        Hanja_ConvShowNothingFound(doc);
        return;
    }
    const std::int32_t done = Conv_HanjaRun(text, start, at);
    if (done == 0) {
        Hanja_ConvShowNothingFound(doc);
        return;
    }
    changed(para);
    Cmd_SetResult(1);
    // A Hanja without a reading stops the run: the caret goes after the
    // characters read.
    if (start + done < at) {
        Caret_DoSetPos(para, start + done);
        return;
    }
    // One Hanja at a time: the caret steps over the next one, so that the
    // key pressed again converts it.
    if (at - start == 1 && isHanja(text[at])) Caret_DoSetPos(para, at + 1);
}

// ---- Kana into Korean ------------------------------------------------------------------------

bool isKana(HChar c) {
    return c >= 0x1F00 && c <= 0x1FFF;
}

void kanaToKoreanAtCaret(Document& doc) {
    Paragraph* para = doc.caret.para;
    const std::int32_t at = doc.caret.index;
    const HChar* text = Para_Text(para);
    std::int32_t start = at;
    while (start > 0 && isKana(text[start - 1])) --start;
    if (at - start > kLongestRun) {
        Hanja_ConvShowNothingFound(doc);
        return;
    }
    const std::int32_t end = Conv_KanaRun(&doc.block, para, start, at, 6);
    changed(para);
    // The caret stays after the converted text, which combined kana made
    // shorter.
    Caret_DoSetPos(para, end);
    Cmd_SetResult(1);
}

// ---- Korean into Hanja ------------------------------------------------------------------------

HanjaConvRecord* recordOr(HanjaConvRecord* local) {
    auto* rec = static_cast<HanjaConvRecord*>(Cmd_GetParam());
    return rec ? rec : local;
}

// Fills the record with the run of syllables text[from, from + n), the
// caret `toCaret` units after its start; a longer run keeps its last units
// (at the caret) or its first (in a block).
void fillRecord(HanjaConvRecord& rec, const HChar* text, std::int32_t from, std::int32_t n,
                std::int32_t mode) {
    rec = HanjaConvRecord{};
    const std::int32_t room = kHanjaWordUnits - 1;
    if (n > room) {
        if (mode == 0) from += n - room;
        n = room;
    }
    std::copy_n(text + from, n, rec.word);
    rec.length = n;
    rec.toCaret = rec.toCaretAgain = mode == 0 ? n : 0;
    rec.mode = mode;
    rec.after = text[from + n];
}

HString recordText(const HanjaConvRecord& rec) {
    std::size_t n = 0;
    while (n < static_cast<std::size_t>(kHanjaWordUnits) && rec.word[n] != 0) ++n;
    return HString(rec.word, n);
}

// Asks about the record; false when the action ends here.
bool ask(const Document& doc, HanjaConvRecord& rec) {
    const int answer = L20_ImeHanjaConvert(windowOf(doc), &rec);
    if (answer < 0) Hanja_ConvShowNothingFound(doc);
    return answer == 1;
}

void koreanWordAtCaret(const Document& doc, int flags) {
    HanjaConvRecord local;
    HanjaConvRecord* rec = recordOr(&local);
    if (flags & kPhaseDefaults) {
        const std::int32_t at = doc.caret.index;
        if (at == 0) return;
        const HChar* text = Para_Text(doc.caret.para);
        std::int32_t start = at;
        while (start > 0 && isSyllable(text[start - 1])) --start;
        if (start == at) return;
        fillRecord(*rec, text, start, at - start, 0);
    }
    if (rec->length <= 0 || rec->length >= kHanjaWordUnits) return;
    if (flags & kPhaseDialog) {
        rec->mode = 0;
        if (!ask(doc, *rec)) return;
    }
    if (!(flags & kPhasePerform) || rec->mode != kHanjaReplace) return;
    Paragraph* para = doc.caret.para;
    const std::int32_t start = doc.caret.index - rec->toCaret;
    if (start < 0) return;
    Caret_DoSetPos(para, start);
    Cmd_SetResult(Text_InsertString(recordText(*rec), rec->length));
}

// Where the walk goes on after `text` replaced a run: at the syllables that
// end it, which were left unconverted.
std::int32_t unconvertedTail(const HString& text) {
    std::size_t tail = text.size();
    while (tail > 0 && isSyllable(text[tail - 1])) --tail;
    return static_cast<std::int32_t>(tail);
}

void koreanInBlock(const Document& doc) {
    TextPos start, end;
    if (!Doc_BlockRange(&start, &end) || !start.para) return;
    const TextPos anchor = start;
    // The block's end, which follows the change of length of the runs
    // replaced in its last paragraph.
    TextPos last = end;
    std::int32_t oneByOne = 0;
    bool stop = false;
    for (Paragraph* p = start.para; p && !stop; p = p->next) {
        std::int32_t i = p == start.para ? start.index : 0;
        std::int32_t to = p == end.para ? end.index : p->length - 1;
        while (i < to && !stop) {
            const HChar* text = Para_Text(p);
            if (!isSyllable(text[i])) {
                i += Ctrl_UnitLength(text[i]);
                continue;
            }
            std::int32_t n = 1;
            if (oneByOne == 0)
                while (i + n < to && isSyllable(text[i + n])) ++n;
            else
                --oneByOne;
            HanjaConvRecord rec;
            fillRecord(rec, text, i, n, 1);
            n = rec.length;
            const int answer = L20_ImeHanjaConvert(windowOf(doc), &rec);
            if (answer == 0) {
                stop = true;
            } else if (answer < 0 || rec.mode == kHanjaSkip || rec.mode == 4) {
                i += n;
            } else if (rec.mode == kHanjaOneByOne) {
                oneByOne = n;
            } else {
                const HString chosen = recordText(rec);
                Caret_DoSetPos(p, i);
                if (!Text_InsertString(chosen, n)) {
                    stop = true;
                    break;
                }
                to += static_cast<std::int32_t>(chosen.size()) - n;
                const std::int32_t tail = unconvertedTail(chosen);
                i += tail > 0 ? tail : static_cast<std::int32_t>(chosen.size());
                Cmd_SetResult(1);
            }
        }
        if (p == end.para) {
            last.index = to;
            break;
        }
    }
    LayoutText_MarkDirty(anchor.para, 0);
    Caret_DoSetPos(last.para, last.index);
}

void actHanjaConvert() {
    Cmd_SetResult(0);
    Document* const current = g_curDoc;
    if (!current) return;
    Document& doc = *current;
    const int flags = Cmd_GetFlags();
    if (Block_HasTextBlock()) {
        // Hanja and kana in the block become Korean; otherwise its Korean
        // is offered in Hanja.
        TextPos start, end;
        Doc_BlockRange(&start, &end);
        bool toKorean = false;
        for (Paragraph* p = start.para; p && !toKorean; p = p->next) {
            const HChar* text = Para_Text(p);
            const std::int32_t from = p == start.para ? start.index : 0;
            const std::int32_t to = p == end.para ? end.index : p->length - 1;
            for (std::int32_t i = from; i < to && !toKorean; i += Ctrl_UnitLength(text[i]))
                toKorean = isHanja(text[i]) || isKana(text[i]);
            if (p == end.para) break;
        }
        if (toKorean) {
            if (flags & kPhasePerform) {
                Conv_HanjaKanaSelection(doc, 1 | 2 | 4);
                Cmd_SetResult(1);
            }
        } else if (flags & kPhaseDialog) {
            koreanInBlock(doc);
        }
        return;
    }
    const std::int32_t at = doc.caret.index;
    const HChar before = at > 0 ? Para_Text(doc.caret.para)[at - 1] : HChar{0};
    if (isSyllable(before) || (Cmd_GetParam() && !(flags & kPhaseDefaults))) {
        koreanWordAtCaret(doc, flags);
    } else if (isHanja(before)) {
        if (flags & kPhasePerform) hanjaToReadingAtCaret(doc);
    } else if (isKana(before)) {
        if (flags & kPhasePerform) kanaToKoreanAtCaret(doc);
    } else if (at > 0 || before == 0) {
        if (flags & kPhasePerform) Cmd_SetResult(Cmd_Execute(kActMoveRight, kRunWithoutDialog, nullptr, 0));
    }
}

void actNothing() {
    Cmd_SetResult(0);
}

}  // namespace

void Hanja_ConvShowNothingFound(const Document& doc) {
    const ResModule* res = L20_CurrentResModule();
    MessageBoxRequest request = Dlg_BoxRequest(std::span<const int>(&kOkText, 1));
    L20_MessageBox(windowOf(doc), L20_LoadResString(res, kNothingText).c_str(),
                   L20_LoadResString(res, kNothingCaption).c_str(), MB_ICONWARNING, &request);
}

void Tools_InstallHanjaKey() {
    Cmd_InstallHandler(kActHanjaConvert, &actHanjaConvert, sizeof(HanjaConvRecord));
    Cmd_InstallHandler(kActHanjaNothing, &actNothing);
}
