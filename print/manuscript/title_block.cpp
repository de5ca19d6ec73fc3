/*
 * Puts a manuscript's title block at the start of the body and inserts quotation fields at the
 * caret. For the title, a modal dialog collects five texts into a state object reached through a
 * file-wide pointer. On OK the texts are cut to length, the genre is put in angle brackets, and
 * each non-empty text becomes an aligned paragraph. The lines are written in order through the
 * caret, so every step must leave it where the next line begins. Both actions report their outcome
 * through Cmd_SetResult.
 */
#include "print/manuscript/title_block.h"

#include <algorithm>

#include "commands/action_table.h"
#include "commands/dispatcher.h"
#include "commands/edit_actions.h"
#include "dialogs/dialog_conventions.h"
#include "dialogs/user_info.h"
#include "layout/edit/caret.h"
#include "layout/edit/field_marks.h"
#include "model/document.h"
#include "model/marks/fields.h"
#include "model/shape_format.h"
#include "model/subtext.h"
#include "platform/charcode/convert.h"
#include "platform/resources/res_ids.h"
#include "platform/resources/res_module.h"
#include "platform/ui/window.h"

namespace {

constexpr int kTemplate = RES_DIALOG(681);
constexpr int kGenre = 510, kTitle = 520, kSubtitle = 530, kAffiliation = 540, kName = 550;
// The first genre entry doubles as the "no genre" choice: it is preselected, and Wgj_WrapGenre
// turns it into an empty text.
constexpr int kFirstGenre = RES_TEXT(6310), kLastGenre = RES_TEXT(6321);
constexpr int kActTitle = 513, kActQuote = 514, kActInsertRun = 525, kActBreakPara = 46;
constexpr std::size_t kTextLimit = 38;
constexpr std::int32_t kAlignGenre = kAlignLeft, kAlignTitle = kAlignCenter, kAlignName = kAlignRight;

std::string resText(int id) {
    const ResModule* res = L20_CurrentResModule();
    return res ? L20_LoadResString(res, id) : std::string();
}

// The cast keeps UTF-8 bytes from 0x80 up from comparing as negative and being stripped as blanks.
// A text of blanks alone becomes empty, so its line is skipped.
std::string trimRight(std::string s) {
    while (!s.empty() && static_cast<unsigned char>(s.back()) <= ' ') s.pop_back();
    return s;
}

// One line of the block: its text at the caret, the paragraph split after
// it, the alignment given to it.
void insertLine(Document& doc, const std::string& utf8, std::int32_t align) {
    Paragraph* line = doc.caret.para;
    const HString text = Code_Utf8ToHStr(utf8);
    if (!text.empty()) {
        InsertTextRunParams run;
        run.text = text.data();
        run.length = static_cast<std::int32_t>(text.size());
        const std::int32_t at = doc.caret.index;
        Cmd_Execute(kActInsertRun, 4, &run, 0);
        // The split below happens at the caret, so it must stand behind the new text: from index
        // 0, a five-unit text puts it at 5.
        Caret_DoSetPos(line, at + static_cast<std::int32_t>(text.size()));
    }
    const std::int32_t mode = doc.edit.typingMode;
    doc.edit.typingMode = 1;  // insert: the paragraph splits at the caret
    Cmd_Execute(kActBreakPara, 15, nullptr, 0);
    doc.edit.typingMode = mode;
    // The alignment is applied with the caret back in the finished line, then the caret moves on
    // to the paragraph the split created. With align 0 it stays where the split left it.
    if (align) {
        Caret_DoSetPos(line, 0);
        ParaShape_ApplyOne(align);
        Caret_DoSetPos(line->next, 0);
    }
}

struct TitleDialog {
    const Document* doc = nullptr;  // the document the block goes into
    WgjTitleTexts texts;
};
// Set only while actTitle runs its dialog; titleProc and initTitle dereference it unchecked.
TitleDialog* g_title = nullptr;

// The count stops at kSummaryUnits because a completely filled field has no terminating zero.
std::string summaryTitle(const Document& doc) {
    const HChar* f = doc.info.summary[0];
    std::size_t n = 0;
    while (n < kSummaryUnits && f[n]) ++n;
    return Code_HStrToUtf8(HStringView(f, n));
}

void initTitle(HWND d) {
    for (int id = kFirstGenre; id <= kLastGenre; ++id) dlg::addItem(d, kGenre, resText(id));
    dlg::select(d, kGenre, 0);
    for (int id : {kGenre, kTitle, kSubtitle, kAffiliation, kName})
        SendDlgItemMessage(d, id, id == kGenre ? kComboLimitText : kEditLimitText, kTextLimit, 0);
    SetDlgItemText(d, kTitle, summaryTitle(*g_title->doc).c_str());
    SetDlgItemText(d, kAffiliation, UserInfo_Get(1).c_str());
    SetDlgItemText(d, kName, UserInfo_Get(0).c_str());
    SetFocus(GetDlgItem(d, kGenre));
}

std::string cut(std::string s) {
    // At most 38 characters.
    std::size_t chars = 0, i = 0;
    for (; i < s.size(); ++i) {
        // UTF-8 continuation bytes (10xxxxxx) are not counted, so the cut falls on the first byte
        // of the 39th character and never splits one.
        if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80 && chars++ == kTextLimit) break;
    }
    return s.substr(0, i);
}

LRESULT titleProc(HWND d, UINT m, WPARAM w, LPARAM) {
    if (m == WM_INITDIALOG) {
        initTitle(d);
        return 0;
    }
    if (m != WM_COMMAND) return 0;
    const int id = LOWORD(static_cast<std::uint64_t>(w));
    if (id == IDOK) {
        WgjTitleTexts& t = g_title->texts;
        t.genre = Wgj_WrapGenre(cut(Dlg_ItemText(d, kGenre)), resText(kFirstGenre));
        t.title = cut(Dlg_ItemText(d, kTitle));
        t.subtitle = cut(Dlg_ItemText(d, kSubtitle));
        t.affiliation = cut(Dlg_ItemText(d, kAffiliation));
        t.name = cut(Dlg_ItemText(d, kName));
        // Ending with 0 is what actTitle takes as consent to insert; any other answer discards the
        // texts.
        L20_EndDialog(d, 0);
        return 1;
    }
    return Dlg_EndOrHelp(d, id, "DEVAD_TITLE_HELP", 1);
}

void actTitle() {
    if (!Doc_RequireCurrent()) {
        Cmd_SetResult(0);
        return;
    }
    Document& doc = *g_curDoc;
    TitleDialog state;
    state.doc = &doc;
    // The state lives on this stack frame, so the previous pointer is put back as soon as the
    // dialog returns.
    TitleDialog* outer = g_title;
    g_title = &state;
    const int answer = Dlg_RunModal(kTemplate, nullptr, &titleProc, nullptr);
    g_title = outer;
    Cmd_SetResult(answer == 0 ? Wgj_InsertTitle(doc, state.texts) : 0);
}

void actQuote() {
    if (!Doc_RequireCurrent()) {
        Cmd_SetResult(0);
        return;
    }
    Cmd_SetResult(Wgj_InsertQuoteField(nullptr, u"WgjQuote"));
}

}  // namespace

// Trims both ends, then adds only the missing brackets: " essay " and "<essay" both give
// "<essay>". A blank genre, or one equal to noGenre, gives an empty text.
std::string Wgj_WrapGenre(std::string genre, const std::string& noGenre) {
    if (genre == noGenre) return {};
    const auto blank = [](char c) { return static_cast<unsigned char>(c) < '!'; };
    while (!genre.empty() && blank(genre.back())) genre.pop_back();
    std::size_t start = 0;
    while (start < genre.size() && blank(genre[start])) ++start;
    genre.erase(0, start);
    if (genre.empty()) return {};
    if (genre.front() != '<') genre.insert(0, "<");
    if (genre.back() != '>') genre += '>';
    return genre;
}

int Wgj_InsertTitle(Document& doc, const WgjTitleTexts& texts) {
    Doc_SubEditLeave(0);
    Caret_DoSetPos(doc.info.body, 0);
    const std::string genre = trimRight(texts.genre), title = trimRight(texts.title);
    const std::string subtitle = trimRight(texts.subtitle);
    const std::string affiliation = trimRight(texts.affiliation), name = trimRight(texts.name);
    bool any = false;
    const auto line = [&](const std::string& text, std::int32_t align) {
        if (text.empty()) return;
        insertLine(doc, text, align);
        any = true;
    };
    line(genre, kAlignGenre);
    line(title, kAlignTitle);
    line(subtitle, kAlignName);
    line(affiliation, kAlignName);
    // Without a subtitle or affiliation, an empty paragraph keeps the title and name apart.
    if (subtitle.empty() && affiliation.empty()) insertLine(doc, {}, 0);
    line(name, kAlignName);
    // One more empty paragraph separates the block from the existing body, but only if some text
    // was written.
    if (any) insertLine(doc, {}, 0);
    return 1;
}

// Returns 0 if the pair cannot be inserted. A null initialText inserts an empty field with the
// caret inside; a given one also asks for a refresh.
int Wgj_InsertQuoteField(const HString* initialText, HStringView fieldName) {
    const ResModule* res = L20_CurrentResModule();
    const HString text = Code_Utf8ToHStr(res ? L20_LoadResString(res, RES_TEXT(6143)) : "");
    const HString guide = Code_Utf8ToHStr(res ? L20_LoadResString(res, RES_TEXT(6142)) : "");
    const FieldObj begin = Field_Make(kFieldManuscript, 0, fieldName, text, guide, {}, 0);
    const int flags = initialText ? kPairRefresh | kPairCaretInside : kPairCaretInside;
    if (!Field_InsertPair(begin, initialText ? HStringView(*initialText) : HStringView(), flags))
        return 0;
    Field_ShowMarks();
    return 1;
}

void Wgj_InstallTitleActions() {
    Cmd_InstallHandler(kActTitle, &actTitle);
    Cmd_InstallHandler(kActQuote, &actQuote);
}
