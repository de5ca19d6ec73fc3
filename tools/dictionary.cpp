// The dictionary and thesaurus requests: actions 256 (the word at the
// caret in the dictionary), 418 (its Hanja in the character dictionary,
// the chosen character inserted) and 419 (the thesaurus, the chosen word
// inserted), and slot 18 of the speller's callback table. The module is
// the UI library's (platform/input/dictionary_module.h).
#include <algorithm>
#include <array>

#include "commands/action_table.h"
#include "commands/edit_action_support.h"
#include "commands/edit_actions.h"
#include "dialogs/dialog_conventions.h"
#include "layout/edit/caret.h"
#include "model/document.h"
#include "model/words.h"
#include "platform/input/dictionary_module.h"
#include "platform/resources/res_ids.h"
#include "platform/resources/res_module.h"
#include "platform/ui/message_box.h"
#include "platform/ui/window.h"
#include "tools/add_ons.h"
#include "tools/dictionary.h"
#include "tools/spell_binding.h"
#include "tools/spell_callbacks.h"

namespace {

// Takes a word, hands it to functions looked up by name in the dictionary module, and for the
// Hanja and thesaurus requests puts the returned text into the document. The handlers work in
// phases: the defaults phase fills the DictionaryRecord from the caret, the perform phase passes
// its buffer to App_DictionaryRequest, which picks the module entry by mode. One shared Binding
// holds the module and its entries; it is filled at the first request that finds a module and kept
// until Spell_ClearDictionaryHandles empties it.
constexpr int kActLookup = 256, kActHanja = 418, kActThesaurus = 419;
constexpr int kActInsertRun = 525;
constexpr int kNoHanjaText = RES_TEXT(6164), kNoHanjaCaption = RES_TEXT(6165);
constexpr int kOkText = RES_TEXT(5943);

// The order here is the order of kEntryNames, since the same number picks the name and the slot in
// Binding::entries. kEntries stays last because it is the size of both arrays.
enum Entry {
    kSearchDic,
    kJajunDic,
    kLinkInit,
    kLinkClose,
    kLinkHan,
    kThesaurusDlg,
    kThesaurusBuf,
    kEntries
};
constexpr std::array<const char*, kEntries> kEntryNames = {
    "SearchDic",       "UIJajunDic",           "LinkInitBaseStr",         "LinkCloseBaseStr",
    "LinkHanBaseStr", "CreateHanThesaurusDlg", "GetHanThesaurusInsertBuf"};

struct Binding {
    const DicModule* module = nullptr;
    std::array<void*, kEntries> entries{};
};

Binding& binding() {
    static Binding b;
    return b;
}

// Fetched together the first time a module is there; while there is none
// every request tries again.
bool bind() {
    Binding& b = binding();
    // The module pointer alone marks the binding as done. An entry the module lacks stays null and
    // is not looked for again until the binding is cleared.
    if (b.module) return true;
    b.module = L20_GetDicModule();
    if (!b.module) return false;
    for (int e = 0; e < kEntries; ++e) b.entries[static_cast<std::size_t>(e)] = L20_DicEntry(b.module, kEntryNames[static_cast<std::size_t>(e)]);
    auto linkInit = reinterpret_cast<DicLinkFn>(b.entries[kLinkInit]);
    auto linkClose = reinterpret_cast<DicLinkFn>(b.entries[kLinkClose]);
    auto linkHan = reinterpret_cast<DicLink2Fn>(b.entries[kLinkHan]);
    // Either all three hooks are set or none, so the module is not left with an init that has no
    // matching close.
    if (linkInit && linkClose && linkHan) {
        linkInit(&Spell_InitBaseStr);
        linkClose(&Spell_CloseBaseStr);
        linkHan(&Spell_HanBaseStr);
    }
    return true;
}

template <class Fn>
Fn entry(Entry e) {
    // Null stands for a missing module as well as for a missing entry. Nothing checks Fn against
    // the real function, so the caller has to name the type that belongs to its entry.
    return bind() ? reinterpret_cast<Fn>(binding().entries[e]) : nullptr;
}

// The search text as bytes: Hanja left out, a unit above 0xFF as its high
// byte then its low byte.
std::string searchBytes(const HChar* text, int count) {
    std::string bytes;
    // The units 0xB0A1 0x0041 become the three bytes B0 A1 41. A zero unit ends the text early,
    // and a skipped Hanja still counts towards the 80.
    for (int i = 0; i < std::min(count, 80) && text[i]; ++i) {
        const HChar u = text[i];
        if (u >= 0x4000 && u <= 0x7FFF) continue;
        if (u > 0xFF) bytes += static_cast<char>(u >> 8);
        bytes += static_cast<char>(u & 0xFF);
    }
    return bytes;
}

// Inserts at the caret of `doc`, the current document (the insert action
// edits the current one).
void insertAtCaret(const Document& doc, const HChar* text) {
    HString units;
    for (int i = 0; i < kDicTextUnits - 1 && text[i]; ++i) units += text[i];
    if (units.empty()) return;
    Paragraph* para = doc.caret.para;
    // The place is noted before the command runs, because the new caret position is worked out
    // from where the run went in.
    const std::int32_t at = doc.caret.index;
    InsertTextRunParams run;
    run.text = units.data();
    run.length = static_cast<std::int32_t>(units.size());
    Cmd_Execute(kActInsertRun, kPhasePerform, &run, 0);
    // The length is read after the insertion. With the caret at 3 and a run of 2 the caret goes to
    // 5, or to the paragraph's last unit if that comes sooner.
    Caret_DoSetPos(para, std::min(at + run.length, para->length - 1));
}

DictionaryRecord* recordOf() {
    return static_cast<DictionaryRecord*>(Cmd_GetParam());
}

void fillWordAtCaret(DictionaryRecord* r, bool hanjaOnly) {
    *r = DictionaryRecord{};
    HString word = Text_WordAtCaret(kDicTextUnits);
    // Just the first unit is tested. A word that fails leaves an empty record, which actHanja
    // answers with a message.
    if (hanjaOnly && (word.empty() || Text_WordClass(word.front()) != 2)) word.clear();
    const std::size_t n = std::min<std::size_t>(word.size(), kDicTextUnits - 1);
    // The closing zero comes from the reset above, since at most kDicTextUnits - 1 units are
    // copied.
    std::copy_n(word.begin(), n, r->text);
    r->count = static_cast<std::int32_t>(n);
}

void actLookup() {
    DictionaryRecord* r = recordOf();
    if (!r || !g_curDoc) return;
    if (Cmd_GetFlags() & kPhaseDefaults) fillWordAtCaret(r, false);
    if (Cmd_Performs()) Cmd_SetResult(App_DictionaryRequest(r->text, r->count, 16));
}

void actHanja() {
    DictionaryRecord* r = recordOf();
    Document* const doc = g_curDoc;
    if (!r || !doc) return;
    if (Cmd_GetFlags() & kPhaseDefaults) fillWordAtCaret(r, true);
    if (!Cmd_Performs()) return;
    if (r->count == 0 || r->text[0] == 0) {
        const ResModule* res = L20_CurrentResModule();
        MessageBoxRequest request = Dlg_BoxRequest(std::span<const int>(&kOkText, 1));
        L20_MessageBox(nullptr, L20_LoadResString(res, kNoHanjaText).c_str(),
                       L20_LoadResString(res, kNoHanjaCaption).c_str(), MB_ICONWARNING, &request);
        return;
    }
    const int answer = App_DictionaryRequest(r->text, r->count, 48);
    // -1 is the answer when the entry is missing; an empty text means there is nothing to insert.
    if (answer != -1 && r->text[0] != 0) insertAtCaret(*doc, r->text);
    Cmd_SetResult(answer);
}

void actThesaurus() {
    DictionaryRecord* r = recordOf();
    Document* const doc = g_curDoc;
    if (!r || !doc) return;
    if (Cmd_GetFlags() & kPhaseDefaults) fillWordAtCaret(r, false);
    if (!Cmd_Performs()) return;
    const int answer = App_DictionaryRequest(r->text, r->count, 255);
    // A read-only document still gets the lookup, but not the insertion.
    if (answer == 1 && r->text[0] != 0 && !(doc->edit.flags & kEditReadOnly))
        insertAtCaret(*doc, r->text);
    Cmd_SetResult(answer);
}

}  // namespace

// The dictionary manager program's window is not looked for: a window
// found by its class name alone could be any program's, and would be
// handed the user's text. Searches go to the dictionary module.
void* App_FindDictionaryWindow() {
    return nullptr;
}

int App_DictionaryRequest(HChar* text, int count, int mode) {
    if (!text) return -1;
    switch (mode) {
        case 16: {
            std::string bytes = searchBytes(text, count);
            if (auto search = entry<DicSearchFn>(kSearchDic)) {
                // A word made of Hanja alone leaves no bytes, and a single blank is searched for
                // instead.
                if (bytes.empty()) bytes = " ";
                return search(bytes.c_str(), 5);
            }
            // Without the search entry the original units, Hanja included, go to the character
            // dictionary.
            auto jajun = entry<DicJajunFn>(kJajunDic);
            return jajun ? jajun(nullptr, text, count, 0) : -1;
        }
        case 48: {
            auto jajun = entry<DicJajunFn>(kJajunDic);
            return jajun ? jajun(nullptr, text, count, 0) : -1;
        }
        case 255: {
            auto create = entry<DicThesaurusFn>(kThesaurusDlg);
            auto take = entry<DicInsertBufFn>(kThesaurusBuf);
            if (create) {
                create(GetFocus(), 0, 0, text);
                if (take && take(text)) return 1;
            }
            // Reached when an entry is missing or no text was taken. Emptying the buffer keeps the
            // looked-up word from being mistaken for a chosen one.
            text[0] = 0;
            return -1;
        }
        default:
            return -1;
    }
}

int App_DictionaryRequestUtf16(char16_t* text, int count, int mode) {
    if (!text) return -1;
    std::u16string given;
    for (int i = 0; i < std::min(count, kDicTextUnits - 1) && text[i]; ++i) given += text[i];
    HString units = Spell_FromAddOn(given.c_str());
    // The request may write back a longer text than it was given, so it gets a full, zero-filled
    // buffer and not one cut to the word.
    units.resize(kDicTextUnits, 0);
    const int answer = App_DictionaryRequest(units.data(), count, mode);
    const std::u16string back = Spell_ToAddOn(HStringView(units.data(), std::find(units.begin(), units.end(), HChar{0}) - units.begin()));
    const std::size_t n = std::min<std::size_t>(back.size(), static_cast<std::size_t>(std::max(0, count)));
    std::copy_n(back.begin(), n, text);
    // With a count of 10 and 3 units back the zero goes to text[3]; with a count of 3 and 5 units
    // back it takes the place of text[2]. A count of zero or less writes nothing.
    if (count > 0) text[std::min<std::size_t>(n, static_cast<std::size_t>(count - 1))] = 0;
    return answer;
}

void Spell_ClearDictionaryHandles() {
    // The next request fetches the module and its entries afresh and sets the link callbacks
    // again.
    binding() = Binding{};
}

void Tools_InstallDictionaryActions() {
    Cmd_InstallHandler(kActLookup, &actLookup, sizeof(DictionaryRecord));
    Cmd_InstallHandler(kActHanja, &actHanja, sizeof(DictionaryRecord));
    Cmd_InstallHandler(kActThesaurus, &actThesaurus, sizeof(DictionaryRecord));
}
