#include "model/marks/xrefs.h"

#include <algorithm>
#include <cstring>

#include "model/control_codes.h"
#include "model/controls.h"
#include "model/ctrl_data.h"
#include "model/document.h"
#include "model/edit_link.h"
#include "model/layout_link.h"
#include "model/marks/bookmarks.h"
#include "model/marks/text_marks.h"
#include "model/objects/float_obj.h"
#include "model/paged_array.h"
#include "model/subtext.h"
#include "model/text_edit.h"
#include "model/walker.h"
#include "platform/charcode/convert.h"

namespace {

constexpr std::size_t kRecordsMax = 0xFFFF;

PagedArray* targets() {
    if (!g_docExtra || !PArr_IsValid(&g_docExtra->xrefTargets)) return nullptr;
    return &g_docExtra->xrefTargets;
}

std::string nameIn(const std::uint8_t* bytes, std::size_t max) {
    const auto* end = std::find(bytes, bytes + max, std::uint8_t{0});
    return std::string(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(end - bytes));
}

void putRecord(std::vector<std::uint8_t>& out, std::string_view name, std::int16_t what) {
    std::uint8_t record[kXrefListRecordBytes] = {};
    std::memcpy(record, name.data(), std::min(name.size(), kXrefListNameBytes - 1));
    record[41] = static_cast<std::uint8_t>(what);
    record[42] = static_cast<std::uint8_t>(static_cast<std::uint16_t>(what) >> 8);
    out.insert(out.end(), record, record + kXrefListRecordBytes);
}

std::vector<std::uint8_t> withHead(std::vector<std::uint8_t> records) {
    if (records.empty()) return {};
    const auto length = static_cast<std::uint16_t>(records.size());
    const std::uint8_t head[4] = {kXrefExtraId, 0, static_cast<std::uint8_t>(length),
                                  static_cast<std::uint8_t>(length >> 8)};
    records.insert(records.begin(), head, head + 4);
    return records;
}

}  // namespace

std::string Xref_BookmarkName(const HChar* units, std::size_t count) {
    const std::size_t n = std::find(units, units + count, HChar{0}) - units;
    std::string name = Code_HStrToUtf8(HStringView(units, n));
    return name.size() <= kXrefNameMax ? name : std::string();
}

void Xref_AddBookmarkTargets(std::vector<XrefTarget>* targets,
                             const std::vector<MarkEntry>& bookmarks) {
    for (const MarkEntry& mark : bookmarks) {
        std::string name = Xref_BookmarkName(mark.name, std::size(mark.name));
        const bool listed = std::any_of(targets->begin(), targets->end(),
                                        [&](const XrefTarget& t) { return t.name == name; });
        if (!name.empty() && !listed) targets->push_back({std::move(name), kXrefPage});
    }
}

std::int32_t Xref_Count() {
    const PagedArray* list = targets();
    return list ? list->count : 0;
}

XrefTarget Xref_Target(std::int32_t index) {
    const PagedArray* list = targets();
    if (!list || index < 0 || index >= list->count) return {};
    const auto* bytes = static_cast<const std::uint8_t*>(PArr_GetItem(list, index));
    XrefTarget t;
    t.name = nameIn(bytes, kXrefListNameBytes);
    t.what = static_cast<std::int16_t>(bytes[41] | (bytes[42] << 8));
    return t;
}

std::int32_t Xref_FindTarget(std::string_view name) {
    for (std::int32_t i = 0; i < Xref_Count(); ++i)
        if (Xref_Target(i).name == name) return i;
    return -1;
}

int Xref_AddTarget(std::string_view name, std::int16_t what) {
    PagedArray* list = targets();
    if (!list) return 0;
    name = name.substr(0, kXrefNameMax);
    if (Xref_FindTarget(name) >= 0) return 1;
    std::vector<std::uint8_t> record;
    putRecord(record, name, what);
    return PArr_Append(list, record.data());
}

void Xref_RemoveTarget(std::string_view name) {
    if (const std::int32_t i = Xref_FindTarget(name); i >= 0) PArr_Delete(targets(), i, 1);
}

void Xref_TargetFreed(const XrefData* target) {
    Xref_RemoveTarget(std::string_view(target->name, strnlen(target->name, sizeof target->name)));
}

std::vector<std::uint8_t> Xref_ExtraRecord(Paragraph* first, Paragraph* last) {
    std::vector<std::uint8_t> out;
    const auto room = [&] { return out.size() + kXrefListRecordBytes <= kRecordsMax - 4; };
    if (first) {
        const WalkRange range{first, 0, last, -1};
        Doc_WalkTextRange(
            [&](int code, HChar* unit, Paragraph*, std::int32_t) {
                if (code == kCtrlReference && room())
                    if (const auto* x = Ctrl_DataAs<XrefData>(unit); x && x->role == 0)
                        putRecord(
                            out,
                            nameIn(reinterpret_cast<const std::uint8_t*>(x->name), sizeof x->name),
                            x->what);
                return kWalkContinue | kWalkDescend;
            },
            nullptr, &range);
    } else {
        for (std::int32_t i = 0; i < Xref_Count() && room(); ++i) {
            const XrefTarget t = Xref_Target(i);
            putRecord(out, t.name, t.what);
        }
    }
    return withHead(std::move(out));
}

std::vector<XrefTarget> Xref_TargetsFromRecords(const std::vector<std::uint8_t>& data) {
    std::vector<XrefTarget> out;
    for (std::size_t at = 0; at + kXrefListRecordBytes <= data.size(); at += kXrefListRecordBytes) {
        XrefTarget t;
        t.name = nameIn(data.data() + at, kXrefNameMax);
        t.what = static_cast<std::int16_t>(data[at + 41] | (data[at + 42] << 8));
        out.push_back(std::move(t));
    }
    return out;
}

XrefOwner Xref_OwnerOf(int code, CtrlData* data) {
    if (!data) return {};
    if (auto* note = std::get_if<NoteBlock>(data)) {
        if (code != kCtrlFootnote) return {};
        return {note->kind == kNoteEndnote ? kXrefEndnote : kXrefFootnote, note->number};
    }
    auto* obj = std::get_if<FloatObj>(data);
    if (!obj) return {};
    if (code == kCtrlImage) return {kXrefPicture, obj->number};
    if (code != kCtrlBox) return {};
    if (obj->box.kind == kBoxTable) return {kXrefTable, obj->number};
    if (obj->box.kind == kBoxEquation) return {kXrefEquation, obj->number};
    return {};
}

std::int16_t Xref_WhatAtCaret() {
    // A caption's or a note's text: the target names what owns it.
    if (g_edit && g_edit->editCtrl) {
        const std::int32_t type = g_edit->subEditType;
        if ((type >= kSubFootnote && type <= kSubEndnote) ||
            (type >= kSubFigureCaption && type <= kSubEquationCaption)) {
            const XrefOwner owner =
                Xref_OwnerOf(CtrlData_Code(g_edit->editCtrl), CtrlData_GetAny(g_edit->editCtrl));
            if (owner.what >= 0) return owner.what;
        }
    }
    if (!g_caret || !g_caret->para || g_caret->index >= g_caret->para->length - 1) return kXrefPage;
    const HChar* unit = Para_Text(g_caret->para) + g_caret->index;
    switch (unit[0]) {
        case kCtrlFootnote:
            if (const auto* note = Ctrl_DataAs<NoteBlock>(unit))
                return note->kind == kNoteEndnote ? kXrefEndnote : kXrefFootnote;
            return kXrefPage;
        case kCtrlImage:
            return kXrefPicture;
        case kCtrlBox:
            if (const FloatObj* obj = Ctrl_Obj(unit)) {
                if (obj->box.kind == kBoxTable) return kXrefTable;
                if (obj->box.kind == kBoxEquation) return kXrefEquation;
            }
            return kXrefPage;
        case kCtrlOutline:
            return kXrefOutline;
        default:
            return kXrefPage;
    }
}

int Xref_Insert(std::uint8_t role, std::string_view name, std::int16_t what) {
    if (!Doc_RequireCurrent() || name.empty()) return 0;
    name = name.substr(0, kXrefNameMax);
    if (role == 0 && Xref_FindTarget(name) >= 0) return 0;
    Paragraph* para = g_caret->para;
    const std::int32_t at = g_caret->index;
    if (!Ctrl_InsertAtCaret(kCtrlReference)) return 0;
    auto* x = Ctrl_DataAs<XrefData>(Para_Text(para) + at);
    if (!x) return 0;
    x->role = role;
    std::memcpy(x->name, name.data(), name.size());
    x->what = what;
    if (role == 1) {
        x->text = u"?";
        x->textSize = 32;
    } else if (!Xref_AddTarget(name, what)) {
        Ctrl_DeleteAt(para, at, 0, AnchorMode::kOff);
        return 0;
    }
    g_modelLayout->reflowPara(para, 0);
    g_modelEditing->setCaret(para, at + Ctrl_UnitLength(kCtrlReference));
    Edit_SetModified();
    return 1;
}

XrefData* Xref_AtCaret() {
    if (!g_caret || !g_caret->para || g_caret->index >= g_caret->para->length - 1) return nullptr;
    const HChar* unit = Para_Text(g_caret->para) + g_caret->index;
    return unit[0] == kCtrlReference ? Ctrl_DataAs<XrefData>(unit) : nullptr;
}

std::string Xref_SuggestName() {
    HString text;
    if (!g_caret || !g_caret->para) return {};
    Paragraph* p = g_caret->para;
    std::int32_t from = g_caret->index;
    if (from >= p->length - 1) from = g_caret->lineStart;
    text = Mark_RangeText(p, from, p->length - 1, kXrefNameMax);
    std::string name = Code_HStrToUtf8(text);
    // Whole characters only: a cut never leaves half of one.
    while (name.size() > kXrefNameMax) {
        text.pop_back();
        name = Code_HStrToUtf8(text);
    }
    return name;
}
