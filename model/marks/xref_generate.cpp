#include "model/marks/xref_generate.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <map>
#include <string_view>

#include "model/control_codes.h"
#include "model/controls.h"
#include "model/ctrl_data.h"
#include "model/document.h"
#include "model/layout_link.h"
#include "model/line_rec.h"
#include "model/marks/bookmarks.h"
#include "model/marks/outline_numbers.h"
#include "model/marks/xrefs.h"
#include "model/page_rec.h"
#include "model/paged_array.h"
#include "model/text_edit.h"
#include "platform/errors.h"
#include "platform/resources/res_ids.h"
#include "platform/resources/res_module.h"

namespace {

constexpr std::uint32_t kErrMessage = 0x200000ca;
constexpr std::size_t kTextChunk = 32;  // reference buffers grow in steps of this many bytes

std::string nameOf(const XrefData& x) {
    return std::string(x.name, strnlen(x.name, sizeof x.name));
}

// Bookmarks are listed apart from the named targets, which come first
// where a bookmark has a target's name.
std::string bookmarkKey(const std::string& name) {
    return std::string(1, '\0') + name;
}

// One row per target name: its occurrences' values in text order, and
// which occurrence the running pass has reached.
struct Row {
    std::size_t next = 0;
    std::vector<XrefValues> values;
};

class Pass {
  public:
    Pass(XrefChain& chain, std::map<std::string, Row>& table, int number)
        : chain_(chain), table_(table), number_(number) {}

    std::uint32_t document() {
        unresolved_ = 0;
        Paragraph* head = g_docInfo ? g_docInfo->body : nullptr;
        if (!head) return 0;
        Paragraph* p = head;
        do {
            paragraph(p, -1, true, {});
            p = p->next;
        } while (p != head);
        return bits_;
    }

  private:
    // page -1: a paragraph of the body, whose controls have pages of their
    // own; otherwise the page of the outermost control holding it. `owner`:
    // the caption's object or the note whose text this is.
    void paragraph(Paragraph* p, std::int32_t page, bool outermost, XrefOwner owner) {
        if (!(p->ctrlBits &
              (Ctrl_Bit(kCtrlReference) | Ctrl_Bit(kCtrlBox) | Ctrl_Bit(kCtrlImage) |
               Ctrl_Bit(kCtrlLine) | Ctrl_Bit(kCtrlHiddenComment) | Ctrl_Bit(kCtrlHeadFoot) |
               Ctrl_Bit(kCtrlFootnote) | Ctrl_Bit(kCtrlBookmark))))
            return;
        HChar* text = Para_Text(p);
        for (std::int32_t i = 0; i < p->length - 1;) {
            const HChar u = text[i];
            const std::int32_t len = Ctrl_IsControl(u) && u != 0 ? Ctrl_UnitLength(u) : 1;
            if (Ctrl_IsControl(u) && u != 0) {
                const std::int32_t here = page >= 0 ? page : chain_.pageOf(p, i);
                if (u == kCtrlReference) {
                    if (auto* x = Ctrl_DataAs<XrefData>(text + i))
                        evaluate(*x, p, i + len, here, outermost, owner);
                } else if (u == kCtrlBookmark) {
                    const auto* mark = Ctrl_DataAs<BookmarkData>(text + i);
                    if (mark && mark->kind != kMarkBlockEnd) {
                        const std::string name =
                            Xref_BookmarkName(mark->name, std::size(mark->name));
                        if (!name.empty())
                            record(bookmarkKey(name), valuesAt(p, i + len, here, owner));
                    }
                } else {
                    nested(text + i, here);
                }
            }
            i += len;
        }
    }

    void ring(Paragraph* head, std::int32_t page, XrefOwner owner = {}) {
        if (!head) return;
        Paragraph* p = head;
        do {
            paragraph(p, page, false, owner);
            p = p->next;
        } while (p != head);
    }

    void nested(HChar* unit, std::int32_t page) {
        CtrlData* data = Ctrl_Data(unit);
        if (!data) return;
        if (auto* obj = std::get_if<FloatObj>(data)) {
            for (TableCell& cell : obj->box.cells) ring(cell.text, page);
            ring(obj->text, page, Xref_OwnerOf(unit[0], data));
            return;
        }
        if (Paragraph** own = CtrlData_OwnText(data)) ring(*own, page, Xref_OwnerOf(unit[0], data));
    }

    XrefValues valuesAt(Paragraph* p, std::int32_t after, std::int32_t page, XrefOwner owner) {
        XrefValues v;
        v.numbers[kXrefPage] = page;
        // A target in a caption or a note's text marks what owns that text.
        if (owner.what > kXrefPage) v.numbers[owner.what] = owner.number;
        if (after >= p->length - 1) return v;
        const HChar* unit = Para_Text(p) + after;
        switch (unit[0]) {
            case kCtrlFootnote:
                if (const auto* note = Ctrl_DataAs<NoteBlock>(unit))
                    v.numbers[note->kind == kNoteEndnote ? kXrefEndnote : kXrefFootnote] =
                        note->number;
                break;
            case kCtrlImage:
                if (const FloatObj* obj = Ctrl_Obj(unit)) v.numbers[kXrefPicture] = obj->number;
                break;
            case kCtrlBox:
                if (const FloatObj* obj = Ctrl_Obj(unit)) {
                    if (obj->box.kind == kBoxTable) v.numbers[kXrefTable] = obj->number;
                    if (obj->box.kind == kBoxEquation) v.numbers[kXrefEquation] = obj->number;
                }
                break;
            case kCtrlOutline:
                v.outline = Num_OutlineText(unit);
                break;
            default:
                break;
        }
        return v;
    }

    // The values of a target's next occurrence in this pass.
    void record(const std::string& key, const XrefValues& v) {
        Row& row = table_[key];
        if (number_ == 1 || row.next >= row.values.size()) {
            row.values.push_back(v);
            bits_ |= kXrefChanged;
        } else {
            XrefValues& old = row.values[row.next];
            if (!(old == v)) {
                old = v;
                bits_ |= kXrefChanged;
            }
        }
        ++row.next;
    }

    void evaluate(XrefData& x, Paragraph* p, std::int32_t after, std::int32_t page, bool outermost,
                  XrefOwner owner) {
        const std::string name = nameOf(x);
        if (x.role == 0) {
            record(name, valuesAt(p, after, page, owner));
            return;
        }
        auto found = table_.find(name);
        if (found == table_.end()) found = table_.find(bookmarkKey(name));
        const HString shown = Xref_ReferenceText(
            found == table_.end() ? std::vector<XrefValues>{} : found->second.values, x.what);
        if (shown.find(u'?') != HString::npos) ++unresolved_;
        if (shown == x.text) return;
        // Its width as laid out, before and after: "?" and a digit are one
        // character each but seldom as wide.
        const std::int32_t at = after - Ctrl_UnitLength(kCtrlReference);
        const std::int32_t widthBefore = g_modelLayout->charWidth(p, at);
        const bool longer = shown.size() != x.text.size();
        x.text = shown;
        const bool wider = longer || g_modelLayout->charWidth(p, at) != widthBefore;
        const std::size_t bytes = (shown.size() + 1) * sizeof(HChar);
        x.textSize = static_cast<std::int16_t>((bytes + kTextChunk - 1) / kTextChunk * kTextChunk);
        Edit_SetModified();
        bits_ |= kXrefChanged;
        if (wider) bits_ |= outermost ? kXrefReflow : kXrefRelayout;
    }

  public:
    // References of the document that show "?" for some value.
    int unresolved() const { return unresolved_; }

  private:
    XrefChain& chain_;
    std::map<std::string, Row>& table_;
    int number_;
    std::uint32_t bits_ = 0;
    int unresolved_ = 0;
};

std::string canonical(const std::string& path) {
    std::error_code error;
    const std::filesystem::path c = std::filesystem::weakly_canonical(path, error);
    return error ? path : c.string();
}

}  // namespace

std::int32_t XrefChain::pageOf(Paragraph* para, std::int32_t index) {
    if (!g_pageState || !g_pageState->pages || !PArr_IsValid(g_pageState->pages)) return -1;
    std::int32_t line = 0;
    while (line + 1 < para->lineCount && Para_GetLine(para, line + 1)->start <= index) ++line;
    const auto after = [](Paragraph* a, std::int32_t la, Paragraph* b, std::int32_t lb) {
        return a->number != b->number ? a->number > b->number : la >= lb;
    };
    const PagedArray* pages = g_pageState->pages;
    for (std::int32_t i = 0; i < pages->count; ++i) {
        const auto* page = PArr_At<PageRec>(pages, i);
        for (const PageColumn& c : page->columns) {
            if (!c.firstPara || !c.lastPara) continue;
            if (after(para, line, c.firstPara, c.firstLine) &&
                after(c.lastPara, c.lastLine, para, line))
                return page->pageNumber;
        }
    }
    return -1;
}

HString Xref_ReferenceText(const std::vector<XrefValues>& values, int what) {
    if (values.empty() || what < 0 || what >= kXrefWhatCount) return u"?";
    HString out;
    for (const XrefValues& v : values) {
        if (!out.empty()) out += u", ";
        if (what == kXrefOutline) {
            out += v.outline.empty() ? HString(u"?") : v.outline;
            continue;
        }
        const std::int32_t n = v.numbers[what];
        if (n < 0) {
            out += u'?';
            continue;
        }
        for (const char c : std::to_string(n)) out += static_cast<HChar>(c);
    }
    return out;
}

int Xref_Generate(XrefChain& chain, int* unresolved) {
    if (unresolved) *unresolved = 0;
    std::map<std::string, Row> table;
    const int docs = chain.count();
    bool changed = true;
    int pass = 0;
    while (changed && pass < kXrefMaxPasses) {
        ++pass;
        changed = false;
        int unresolvedInPass = 0;
        for (int d = 0; d < docs; ++d) {
            if (chain.progress(pass, d, docs)) {
                chain.leave();
                L20_SetErrorStr(kErrXrefCancelled,
                                L20_LoadResString(L20_CurrentResModule(), RES_TEXT(5729)));
                return 0;
            }
            if (!chain.enter(d)) {
                chain.leave();
                return 0;
            }
            Pass evaluation(chain, table, pass);
            const std::uint32_t bits = evaluation.document();
            unresolvedInPass += evaluation.unresolved();
            if (bits & (kXrefRelayout | kXrefReflow)) chain.relayout(bits);
            if (bits) changed = true;
            if (d > 0 && (bits || chain.renumbered()) && !chain.saveChanged(d)) {
                chain.leave();
                return 0;
            }
        }
        chain.leave();
        for (auto& [name, row] : table) row.next = 0;
        if (L20_GetError() != 0) return 0;
        if (unresolved) *unresolved = unresolvedInPass;
    }
    if (changed) {
        L20_SetErrorStr(kErrXrefUnsettled,
                        L20_LoadResString(L20_CurrentResModule(), RES_TEXT(5875)));
        return 0;
    }
    return 1;
}

int Xref_LinkedFiles(const std::string& first,
                     const std::function<std::string(const std::string&)>& nextOf,
                     std::vector<std::string>* out) {
    std::vector<std::string> seen{canonical(first)};
    std::string next = nextOf(first);
    while (!next.empty()) {
        const std::string path = canonical(next);
        if (std::find(seen.begin(), seen.end(), path) != seen.end()) {
            L20_SetErrorStr(kErrMessage, L20_LoadResString(L20_CurrentResModule(), RES_TEXT(6303)) +
                                             "\n(" + path + ")");
            return 0;
        }
        seen.push_back(path);
        out->push_back(next);
        next = nextOf(next);
        if (L20_GetError() != 0) return 0;
    }
    return 1;
}
