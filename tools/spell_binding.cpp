/*
 * Binds the add-on's exports by name on first use and wraps them, so that a missing library or
 * symbol becomes a plain answer instead of a call through null. The quick-correct and speller
 * groups hold separate handles to the same library name and can be closed independently. One
 * Binding object holds the handles, the cached addresses, the callback table and the link state.
 * Text goes out as UTF-16 with exactly one unit per internal unit, which lets both sides use the
 * same offsets. Spell_Link hands over the host record and the callbacks, and creating the dialog
 * links again first.
 */
#include "tools/spell_binding.h"

#include <array>

#include "model/control_codes.h"
#include "model/doc_windows.h"
#include "model/paragraph.h"
#include "platform/addon_folder.h"
#include "platform/charcode/internal_code.h"
#include "platform/folders.h"
#include "platform/shared_library.h"

namespace {

constexpr const char* kDefaultLibrary = "libjwspell.so";

// A null `fn` means not looked up yet or not found; either way the next call tries again.
struct Export {
    const char* name;
    void* fn = nullptr;
};

// These values index Binding::autoText, and the last one is its size. The names there must keep
// this order: a swapped pair would call one export through the other's function type.
enum AutoTextExport {
    kUIAutoText,
    kIsOkAutoText,
    kIsOkChangeText,
    kPrepareAutoText,
    kGetAutoTextFlag,
    kSetAutoTextFlag,
    kSetKELang,
    kCloseAutoText,
    kAutoTextExports
};

// Indexes Binding::spell under the same rule: a new export needs its value here and its name at
// the same place in the array.
enum SpellExport {
    kLinkSpellDLL,
    kCreateSpellerDialog,
    kDeleteUserEntryInHanja,
    kTwoToThree,
    kThreeToTwo,
    kGetMatchCount,
    kGetMatchInfo,
    kGetMatchStr,
    kPtrSearch,
    kSearchDicWithPosFour,
    kInitBaseStr,
    kCloseBaseStr,
    kHanBaseStr,
    kInitSpeller,
    kCheckSpell,
    kGetSuggest,
    kCloseSpeller,
    kAddDic,
    kSkipAll,
    kStartSpellCheck,
    kSpellExports
};

struct Binding {
    std::string library = kDefaultLibrary;
    void* autoTextLib = nullptr;
    void* spellLib = nullptr;
    std::array<Export, kAutoTextExports> autoText{
        {{"UIAutoText"}, {"IsOkAutoText"}, {"IsOkChangeText"}, {"PrepareAutoText"},
         {"GetAutoTextFlag"}, {"SetAutoTextFlag"}, {"SetKELang"}, {"CloseAutoText"}}};
    std::array<Export, kSpellExports> spell{
        {{"LinkSpellDLL"},        {"CreateSpellerDialog"}, {"DeleteUserEntryInHanja"},
         {"two2three"},           {"three2two"},           {"GetMatchCount"},
         {"GetMatchInfo"},        {"GetMatchStr"},         {"Ptr_Search"},
         {"SearchDicWithPosFour"}, {"InitBaseStr"},        {"CloseBaseStr"},
         {"HanBaseStr"},          {"ZAMTAInitSpeller"},    {"ZAMTACheckSpell"},
         {"ZAMTAGetSuggest"},     {"ZAMTACloseSpeller"},   {"ZAMTAAddDic"},
         {"ZAMTASKIPALL"},        {"ZAMTAStartSpellCheck"}}};
    // Set when the add-on's start answers -1. Spell_Close leaves it set, so the guarded wrappers
    // keep answering -1 once the addresses are dropped.
    bool spellDisabled = false;
    bool linked = false;
    SpellCallbackTable table{};
    // The host record points into these strings, so they live as long as the binding and not just
    // for the link call.
    std::string dataDir, configDir;
    SpellHost host{};
};

Binding& binding() {
    static Binding b;
    return b;
}

// A failed load leaves the handle null and is tried again at the next call.
template <class Fn>
Fn autoTextFn(AutoTextExport e) {
    Binding& b = binding();
    Export& x = b.autoText[e];
    // The cast is unchecked: the type given as Fn must match the export's real signature.
    if (!x.fn && Spell_LoadAutoTextLib()) x.fn = Lib_Symbol(b.autoTextLib, x.name);
    return reinterpret_cast<Fn>(x.fn);
}

template <class Fn>
Fn spellFn(SpellExport e) {
    Binding& b = binding();
    Export& x = b.spell[e];
    if (!x.fn && Spell_LoadLib()) x.fn = Lib_Symbol(b.spellLib, x.name);
    return reinterpret_cast<Fn>(x.fn);
}

// The wrappers that answer -1 without loading anything once the speller
// failed to start (while their export is not bound yet).
template <class Fn>
Fn guardedFn(SpellExport e) {
    Binding& b = binding();
    if (!b.spell[e].fn && b.spellDisabled) return nullptr;
    return spellFn<Fn>(e);
}

// A unit that does not convert to exactly one UTF-16 unit becomes U+FFFD, so the result is as long
// as the input and offsets into it stay valid.
std::u16string toUtf16(HStringView units) {
    std::u16string out;
    out.reserve(units.size());
    for (const HChar u : units) {
        char16_t pair[2];
        out += Code_ToUtf16(u, pair) == 1 ? pair[0] : u'\uFFFD';
    }
    return out;
}

}  // namespace

// ---- Texts ------------------------------------------------------------------------------

std::u16string Spell_CheckingCopy(const Paragraph* para, std::int32_t from, std::int32_t to) {
    const HChar* text = Para_Text(para);
    // A range past the paragraph is cut here, so the copy can be shorter than asked; both callers
    // work from its real size.
    to = std::min(to, para->length);
    std::u16string copy;
    copy.reserve(static_cast<std::size_t>(std::max(0, to - from)) + 1);
    for (std::int32_t i = from; i < to;) {
        const HChar u = text[i];
        if (Ctrl_IsControl(u)) {
            // A control becomes as many blanks as it has units, one 4 units wide giving 4 blanks,
            // so the text behind it keeps its offset. The minimum of 1 keeps the loop moving, and
            // the cut at the range end keeps the copy from growing past it.
            const std::int32_t n = std::min(std::max(1, Ctrl_UnitLength(u)), to - i);
            copy.append(static_cast<std::size_t>(n), u' ');
            i += n;
        } else {
            char16_t pair[2];
            copy += Code_ToUtf16(u, pair) == 1 ? pair[0] : u'\uFFFD';
            ++i;
        }
    }
    return copy;
}

HString Spell_FromAddOn(const char16_t* text) {
    HString out;
    // A null text gives an empty string, the same as an empty one.
    if (!text) return out;
    for (std::size_t i = 0; text[i]; ++i) {
        char32_t c = text[i];
        // A surrogate pair becomes one code point: D83D DE00 gives 0x1F600. Looking one unit ahead
        // stays within the text, since the terminator follows the last unit. The result can
        // therefore be shorter than the input, unlike on the way out.
        if (c >= 0xD800 && c <= 0xDBFF && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        }
        out += Code_FromUnicode(c);
    }
    return out;
}

std::u16string Spell_ToAddOn(HStringView text) {
    return toUtf16(text);
}

// ---- Quick-correct group ----------------------------------------------------------------

int Spell_LoadAutoTextLib() {
    Binding& b = binding();
    if (!b.autoTextLib) b.autoTextLib = L20_LoadAddOn(b.library);
    return b.autoTextLib ? 1 : 0;
}

int Spell_AutoTextUI(void* window) {
    auto fn = autoTextFn<AutoTextUiFn>(kUIAutoText);
    return fn ? fn(window) : 0;
}

bool Spell_HasAutoTextUI() {
    // Asking loads the add-on if it is not loaded yet.
    return autoTextFn<AutoTextUiFn>(kUIAutoText) != nullptr;
}

int Spell_IsOkAutoText(const HChar* text, int length, HString* out, int* offset, int* outLength) {
    auto fn = autoTextFn<AutoTextCheckFn>(kIsOkAutoText);
    if (!fn || !text || length < 0) return 0;
    const std::u16string typed = toUtf16(HStringView(text, static_cast<std::size_t>(length)));
    std::u16string buffer(kAutoTextUnits, u'\0');
    // `offset` and `outLength` are written by the add-on directly. Its offsets fit the caller's
    // text because the conversion kept the length.
    const int answer = fn(typed.c_str(), length, buffer.data(), offset, outLength);
    // Ends the text within the buffer even if the add-on filled it completely.
    buffer.back() = 0;
    // `out` keeps its old content when the add-on has no replacement.
    if (answer && out) *out = Spell_FromAddOn(buffer.c_str());
    return answer;
}

int Spell_IsOkChangeText(const HChar* text, int length, int* count, const HChar* imeBuffer,
                         int imeCount, int* outLength, int imeState, int flag) {
    auto fn = autoTextFn<AutoTextChangeFn>(kIsOkChangeText);
    // Both texts must be given, even if their lengths are 0.
    if (!fn || !text || !imeBuffer || length < 0 || imeCount < 0) return 0;
    const std::u16string typed = toUtf16(HStringView(text, static_cast<std::size_t>(length)));
    const std::u16string ime = toUtf16(HStringView(imeBuffer, static_cast<std::size_t>(imeCount)));
    return fn(typed.c_str(), length, count, ime.c_str(), imeCount, outLength, imeState, flag);
}

int Spell_PrepareAutoText() {
    auto fn = autoTextFn<SpellVoidIntFn>(kPrepareAutoText);
    // A missing export answers -1 here, not 0 as in most of the quick-correct wrappers.
    return fn ? fn() : -1;
}

int Spell_GetAutoTextFlag(int flag) {
    auto fn = autoTextFn<SpellIntFn>(kGetAutoTextFlag);
    return fn ? fn(flag) : 0;
}

void Spell_SetAutoTextFlag(int flag, int state) {
    if (auto fn = autoTextFn<AutoTextSetFlagFn>(kSetAutoTextFlag)) fn(flag, state);
}

int Spell_SetKELang(int* mode, int* alternative) {
    auto fn = autoTextFn<AutoTextLangFn>(kSetKELang);
    return fn ? fn(mode, alternative) : 0;
}

void Spell_UnloadAutoText() {
    Binding& b = binding();
    // Without this return the lookup below would load the library just to close it.
    if (!b.autoTextLib) return;
    if (auto fn = autoTextFn<AutoTextCloseFn>(kCloseAutoText)) fn();
    // The add-on's own close runs first, while its code is still mapped. Afterwards the cached
    // addresses point into an unloaded module, so they are cleared along with the handle.
    Lib_Close(b.autoTextLib);
    b.autoTextLib = nullptr;
    for (Export& x : b.autoText) x.fn = nullptr;
}

// ---- Speller group -------------------------------------------------------------------------

int Spell_LoadLib() {
    Binding& b = binding();
    // Loaded at most once while the handle is kept; after Spell_Close the next call loads it
    // again.
    if (!b.spellLib) b.spellLib = L20_LoadAddOn(b.library);
    return b.spellLib ? 1 : 0;
}

int Spell_Link() {
    Binding& b = binding();
    auto fn = spellFn<SpellLinkFn>(kLinkSpellDLL);
    if (!fn) return 0;
    b.dataDir = L20_GetDir(kDirData);
    b.configDir = L20_GetConfigDir();
    // The record holds bare pointers to the strings just stored in the binding; pointers to
    // temporary strings would dangle once this function returned.
    b.host = {kSpellHostVersion, b.dataDir.c_str(), b.configDir.c_str(), &Spell_HostUi()};
    // A refusal by the add-on answers 0 and leaves the link state as it was.
    if (!fn(&b.host, &b.table)) return 0;
    b.linked = true;
    return 1;
}

bool Spell_IsLinked() {
    return binding().linked;
}

int Spell_SetCallbacks(const SpellCallbackTable& table, int link) {
    // Stored in the binding first, because Spell_Link passes the address of that copy. Without
    // `link` the table just waits for the next link, and the answer is 1.
    binding().table = table;
    return link ? Spell_Link() : 1;
}

void* Spell_CreateDialog() {
    if (!Spell_Link()) return nullptr;
    auto fn = spellFn<SpellCreateDialogFn>(kCreateSpellerDialog);
    // The first document window serves as the window passed on; with no document open it is null.
    void* window = g_docWinList.count > 0 ? g_docWinList.recs[0].docWindow : nullptr;
    return fn ? fn(window) : nullptr;
}

// This and the following wrappers up to Spell_HanBaseStr load on demand, ignore the disabled state
// and pass their arguments unchanged. Their 0 can mean a missing export or the add-on's own 0.
int Spell_DeleteUserEntryInHanja(int entry) {
    auto fn = spellFn<SpellIntFn>(kDeleteUserEntryInHanja);
    return fn ? fn(entry) : 0;
}
int Spell_TwoToThree(int a, int b, int c) {
    auto fn = spellFn<SpellInt3Fn>(kTwoToThree);
    return fn ? fn(a, b, c) : 0;
}
int Spell_ThreeToTwo(int a, int b, int c) {
    auto fn = spellFn<SpellInt3Fn>(kThreeToTwo);
    return fn ? fn(a, b, c) : 0;
}
int Spell_GetMatchCount() {
    auto fn = spellFn<SpellVoidIntFn>(kGetMatchCount);
    return fn ? fn() : 0;
}
int Spell_GetMatchInfo() {
    auto fn = spellFn<SpellVoidIntFn>(kGetMatchInfo);
    return fn ? fn() : 0;
}
int Spell_GetMatchStr() {
    auto fn = spellFn<SpellVoidIntFn>(kGetMatchStr);
    return fn ? fn() : 0;
}
int Spell_PtrSearch(int a, int b, int c) {
    auto fn = spellFn<SpellInt3Fn>(kPtrSearch);
    return fn ? fn(a, b, c) : 0;
}
int Spell_SearchDicWithPosFour(int a, int b, int c, int d) {
    auto fn = spellFn<SpellInt4Fn>(kSearchDicWithPosFour);
    return fn ? fn(a, b, c, d) : 0;
}
int Spell_InitBaseStr() {
    auto fn = spellFn<SpellVoidIntFn>(kInitBaseStr);
    return fn ? fn() : 0;
}
int Spell_CloseBaseStr() {
    auto fn = spellFn<SpellVoidIntFn>(kCloseBaseStr);
    return fn ? fn() : 0;
}
int Spell_HanBaseStr(int a, int b) {
    auto fn = spellFn<SpellInt2Fn>(kHanBaseStr);
    return fn ? fn(a, b) : 0;
}

int Spell_Init() {
    Binding& b = binding();
    // After a failed start the export is already bound, so another call still asks the add-on
    // again. Once Spell_Close has dropped the address, this test answers -1 without loading
    // anything.
    if (!b.spell[kInitSpeller].fn && b.spellDisabled) return -1;
    if (!Spell_LoadLib()) return -1;
    auto fn = spellFn<SpellInitFn>(kInitSpeller);
    if (!fn) return -1;
    // Only -1 is a failure; whatever else the add-on answers becomes 0.
    if (fn() == -1) {
        b.spellDisabled = true;
        return -1;
    }
    return 0;
}

int Spell_CheckRange(Paragraph* para, std::int32_t from, std::int32_t to) {
    auto fn = guardedFn<SpellCheckFn>(kCheckSpell);
    // An empty or reversed range is refused before any text is copied.
    if (!fn || !para || from < 0 || to <= from) return -1;
    const std::u16string copy = Spell_CheckingCopy(para, from, to);
    // The end is computed from the copy, not from `to`: in a paragraph of 12 units, a range of 5
    // to 20 gives a copy of 7 units and the end 12.
    return fn(para, copy.c_str(), from, from, from + static_cast<std::int32_t>(copy.size()), 0);
}

int Spell_GetSuggest(Paragraph* para, std::int32_t from, std::int32_t wordStart,
                     std::int32_t wordLength, HString suggestions[kSpellSuggestSlots], int flag,
                     int* count) {
    // Zeroed before anything can fail, so the early returns leave a valid count.
    if (count) *count = 0;
    auto fn = guardedFn<SpellSuggestFn>(kGetSuggest);
    if (!fn || !para || wordStart < from || wordLength <= 0) return -1;
    // Starts at the context and stops at the word's end, so the add-on sees what precedes the word
    // but not what follows.
    const std::u16string copy = Spell_CheckingCopy(para, from, wordStart + wordLength);
    // The paragraph no longer reaches the word's end. With from 2, wordStart 6 and wordLength 4
    // the copy must hold 8 units.
    if (static_cast<std::int32_t>(copy.size()) < wordStart + wordLength - from) return -1;
    // One block of equal slots: suggestion i begins at i * kSpellSuggestUnits.
    std::u16string buffer(kSpellSuggestSlots * kSpellSuggestUnits, u'\0');
    int n = 0;
    const int answer = fn(para, copy.c_str(), from, wordStart, wordLength, buffer.data(), flag, &n);
    // The reported number bounds the loop over the caller's array, so it is held to the number of
    // slots.
    n = std::clamp(n, 0, kSpellSuggestSlots);
    for (int i = 0; i < n; ++i) {
        char16_t* slot = buffer.data() + i * kSpellSuggestUnits;
        // Ends each slot, so a suggestion that fills its slot does not run on into the next one.
        slot[kSpellSuggestUnits - 1] = 0;
        suggestions[i] = Spell_FromAddOn(slot);
    }
    if (count) *count = n;
    return answer < 0 ? answer : n;
}

void Spell_Close() {
    Binding& b = binding();
    // As in Spell_UnloadAutoText, nothing is loaded merely to be closed.
    if (!b.spellLib) return;
    if (auto fn = spellFn<SpellCloseFn>(kCloseSpeller)) fn();
    // The add-on may still hold threads or callbacks: the module stays
    // mapped, only the handle is forgotten.
    b.spellLib = nullptr;
    // With the addresses gone, the next wrapper call binds afresh. The add-on also has to be
    // linked again, which the idle check does when Spell_IsLinked answers false.
    for (Export& x : b.spell) x.fn = nullptr;
    b.linked = false;
}

// The add-on's answer is passed on; the add-word action takes 0 as success. -1 also stands for a
// missing or disabled speller.
int Spell_AddWord(const HString& word, void* focus) {
    auto fn = guardedFn<SpellAddWordFn>(kAddDic);
    if (!fn) return -1;
    const std::u16string w = toUtf16(word);
    return fn(w.c_str(), focus);
}

int Spell_SkipAll(int n) {
    auto fn = guardedFn<SpellIntFn>(kSkipAll);
    return fn ? fn(n) : -1;
}

int Spell_StartCheck() {
    auto fn = guardedFn<SpellVoidIntFn>(kStartSpellCheck);
    if (!fn) return -1;
    // The add-on's own answer is dropped: 0 says only that the call was made.
    fn();
    return 0;
}

void Spell_UseLibraryForTests(const std::string& fileName) {
    Binding& b = binding();
    Spell_UnloadAutoText();
    Spell_Close();
    if (b.spellLib) Lib_Close(b.spellLib);
    // Taken out before the binding is replaced and put back after, so callbacks set earlier
    // survive the change of library. The disabled and linked states start afresh.
    const SpellCallbackTable table = b.table;
    b = Binding{};
    b.library = fileName;
    b.table = table;
}

int Spell_WaitReady() {
    if (!Spell_LoadLib()) return 0;
    // Looked up on each call and not kept in the export array; an add-on without this symbol gives
    // 0.
    auto fn = reinterpret_cast<SpellVoidIntFn>(Lib_Symbol(binding().spellLib, "JwSpell_WaitReady"));
    return fn ? fn() : 0;
}
