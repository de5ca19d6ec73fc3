/*
 * Looks up words and characters in the Hanja table, Unihan and the thesaurus, shows the results in
 * one list dialog and hands the chosen text back through the caller's buffer. Callers take an
 * entry by name from L20_DicEntry; the entries that show something build their lines first and
 * then pass them to runList, whose dialog procedure records the choice. The thesaurus works in two
 * calls that share g_thesaurusChoice: createThesaurus sets it and thesaurusInsertBuf takes it, in
 * that order. The data is read with the first question that needs it and kept for the run.
 */
#include "platform/input/dictionary_module.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <mutex>

#include "platform/charcode/convert.h"
#include "platform/charcode/internal_code.h"
#include "platform/input/dictionary_files_module.h"
#include "platform/input/hanja_table.h"
#include "platform/modules.h"
#include "platform/resources/res_ids.h"
#include "platform/resources/res_module.h"
#include "platform/ui/dialogs/dialog.h"
#include "platform/ui/dialogs/dialog_messages.h"
#include "platform/ui/window.h"

// The link entries store their callbacks here. The address of the one instance is also the handle
// that L20_DicEntry accepts.
struct DicModule {
    int (*initBaseStr)() = nullptr;
    int (*closeBaseStr)() = nullptr;
    int (*hanBaseStr)(int, int) = nullptr;
};

namespace {

constexpr int kListTemplate = RES_DIALOG(696);
constexpr int kHeadline = 1000, kList = 1001;
constexpr int kDictionaryCaption = RES_TEXT(9502);
constexpr int kCharCaption = RES_TEXT(9503);
constexpr int kThesaurusCaption = RES_TEXT(9504);
constexpr int kNoEntries = RES_TEXT(9505);
constexpr const char* kUnihanReadings = "/usr/share/unicode/Unihan_Readings.txt.bz2";
constexpr const char* kThesaurusIndex = "/usr/share/mythes/th_en_US_v2.idx";
constexpr const char* kThesaurusData = "/usr/share/mythes/th_en_US_v2.dat";

DicModule g_module;
// The synonym chosen in the last thesaurus dialog, held until thesaurusInsertBuf takes it; empty
// when nothing was chosen.
HString g_thesaurusChoice;

// Unihan's meaning (kDefinition) and Korean readings (kHangul) of each
// character, read once from the compressed file.
struct CharInfo {
    std::string definition;
    std::string hangul;
};

// bzip2 and MyThes come with the first look-up, not at every start; a
// module that cannot be loaded is traced by the loader.
const DictionaryFilesModule* dictionaryFiles() {
    return L20_Module<DictionaryFilesModule>(nullptr);
}

// Keyed by Unicode code point, not by internal code. If the module or the file cannot be read, the
// table stays empty for the rest of the run, as the single load is not repeated.
const std::map<char32_t, CharInfo>& unihan() {
    static std::map<char32_t, CharInfo> table;
    static std::once_flag once;
    std::call_once(once, [] {
        const DictionaryFilesModule* files = dictionaryFiles();
        if (!files) return;
        const std::string text = files->readCompressed(kUnihanReadings);
        std::size_t at = 0;
        while (at < text.size()) {
            // A last line without a newline makes find answer npos, which min cuts to the text's
            // size; the step past the end then finishes the loop.
            const std::size_t end = std::min(text.find('\n', at), text.size());
            const std::string_view line(text.data() + at, end - at);
            at = end + 1;
            if (!line.starts_with("U+")) continue;
            const auto tab1 = line.find('\t');
            // Without a first tab, tab1 + 1 wraps to 0 and this search finds nothing either; the
            // test below drops the line.
            const auto tab2 = line.find('\t', tab1 + 1);
            if (tab1 == std::string_view::npos || tab2 == std::string_view::npos) continue;
            const std::string_view field = line.substr(tab1 + 1, tab2 - tab1 - 1);
            if (field != "kDefinition" && field != "kHangul") continue;
            // For "U+4E00", tab, "kDefinition", tab, "one", tab1 is 6 and the four characters from
            // 2 are "4E00", read in base 16 as 0x4E00. The copy into a string gives strtoul the
            // ending zero that a view lacks.
            const auto code = static_cast<char32_t>(
                std::strtoul(std::string(line.substr(2, tab1 - 2)).c_str(), nullptr, 16));
            const std::string value(line.substr(tab2 + 1));
            if (field == "kDefinition")
                table[code].definition = value;
            else
                table[code].hangul = value;
        }
    });
    return table;
}

// The thesaurus is there when its index can be read: found without
// loading the library that reads it.
bool thesaurusPresent() {
    FILE* f = std::fopen(kThesaurusIndex, "rb");
    if (f) std::fclose(f);
    return f != nullptr;
}

std::vector<ThesaurusMeaning> thesaurusMeanings(const std::string& word) {
    const DictionaryFilesModule* files = dictionaryFiles();
    if (!files || word.empty()) return {};
    return files->lookUp(kThesaurusIndex, kThesaurusData, word);
}

// The range is one of internal codes. A Unicode value must not be tested with it; L20_DicCharEntry
// shows the conversion.
bool isHanja(HChar u) {
    return u >= 0x4000 && u <= 0x7FFF;
}

// Stops at the first of three ends: count, 80 units or a zero unit. A null text or a count of zero
// or less gives an empty string.
HString textOf(const HChar* text, int count) {
    HString out;
    for (int i = 0; text && i < std::min(count, kDicTextUnits - 1) && text[i]; ++i) out += text[i];
    return out;
}

// Cuts the text to 80 units and always ends it with a zero, so the buffer needs room for the text
// and one unit more, 81 at the most.
void putText(HChar* buffer, HStringView text) {
    const std::size_t n = std::min<std::size_t>(text.size(), kDicTextUnits - 1);
    std::copy_n(text.begin(), n, buffer);
    buffer[n] = 0;
}

// The list dialog every entry shows: a headline and the lines; the line
// chosen with OK (-1 for Cancel).
struct ListDialog {
    std::string caption, headline;
    std::vector<std::string> lines;
    int chosen = -1;
};

// The window keeps a bare pointer to the caller's ListDialog, which must outlive the dialog;
// runList's callers hold it on their stack while the dialog runs. Messages that come before
// WM_INITDIALOG find no pointer and are left unhandled.
LRESULT listProc(HWND d, UINT m, WPARAM w, LPARAM l) {
    auto* s = reinterpret_cast<ListDialog*>(GetWindowLongPtr(d, GWLP_USERDATA));
    if (m == WM_INITDIALOG) {
        s = reinterpret_cast<ListDialog*>(l);
        SetWindowLongPtr(d, GWLP_USERDATA, l);
        SetWindowText(d, s->caption.c_str());
        SetDlgItemText(d, kHeadline, s->headline.c_str());
        for (const std::string& line : s->lines)
            SendDlgItemMessage(d, kList, kListAddText, 0, reinterpret_cast<LPARAM>(line.c_str()));
        if (!s->lines.empty()) SendDlgItemMessage(d, kList, kListSetSel, 0, 0);
        return 1;
    }
    if (m != WM_COMMAND || !s) return 0;
    const int id = LOWORD(w);
    if (id == IDOK || (id == kList && HIWORD(w) == LBN_DBLCLK)) {
        // The selection is read while the list still exists, before the dialog is ended.
        s->chosen = static_cast<int>(SendDlgItemMessage(d, kList, kListGetSel, 0, 0));
        L20_EndDialog(d, 1);
    } else if (id == IDCANCEL) {
        L20_EndDialog(d, 0);
    }
    return 1;
}

int runList(HWND owner, ListDialog& dialog) {
    const ResModule* res = L20_CurrentResModule();
    if (dialog.lines.empty()) dialog.lines.push_back(L20_LoadResString(res, kNoEntries));
    return L20_DialogBoxParam(res, kListTemplate, owner, &listProc, reinterpret_cast<LPARAM>(&dialog));
}

// The search string back into units: a byte with its high bit set starts
// a pair.
HString unitsOfBytes(const char* text) {
    HString out;
    for (std::size_t i = 0; text && text[i];) {
        const auto b = static_cast<unsigned char>(text[i]);
        // A high byte right before the ending zero becomes a unit by itself; pairing it would step
        // over the end of the text. The bytes 0x88 0x61 give the unit 0x8861, and 0x41 gives
        // 0x0041.
        if (b >= 0x80 && text[i + 1]) {
            out += static_cast<HChar>((b << 8) | static_cast<unsigned char>(text[i + 1]));
            i += 2;
        } else {
            out += static_cast<HChar>(b);
            ++i;
        }
    }
    return out;
}

// Only shows the entries: the line chosen is not used, and the answer is 1 after Cancel too. A
// null text is looked up as an empty word.
int searchDic(const char* text, int /*mode*/) {
    const HString word = unitsOfBytes(text);
    ListDialog dialog;
    dialog.caption = L20_LoadResString(L20_CurrentResModule(), kDictionaryCaption);
    dialog.headline = Code_HStrToUtf8(word);
    dialog.lines = L20_DicWordEntries(word);
    runList(nullptr, dialog);
    return 1;
}

// The buffer is both question and answer. The result is -1 for a null text with nothing shown, 1
// for OK and 0 for Cancel; the buffer comes back empty unless a Hanja was chosen, so OK on a text
// without Hanja answers 1 with an empty text.
int jajunDic(HWND owner, HChar* text, int count, int /*flags*/) {
    if (!text) return -1;
    HString hanja;
    for (const HChar u : textOf(text, count))
        if (isHanja(u)) hanja += u;
    ListDialog dialog;
    dialog.caption = L20_LoadResString(L20_CurrentResModule(), kCharCaption);
    dialog.headline = Code_HStrToUtf8(hanja);
    // One line for each Hanja in the same order, so the chosen line's number is also the index
    // into hanja.
    for (const HChar u : hanja) dialog.lines.push_back(L20_DicCharEntry(u));
    const bool any = !hanja.empty();
    const int answer = runList(owner, dialog);
    if (answer == 1 && any && dialog.chosen >= 0 && dialog.chosen < static_cast<int>(hanja.size()))
        putText(text, HStringView(&hanja[static_cast<std::size_t>(dialog.chosen)], 1));
    else
        text[0] = 0;
    return answer == 1 ? 1 : 0;
}

// Answers 1 for Cancel as well as OK. Whether a synonym was chosen shows only in the answer of
// thesaurusInsertBuf.
int createThesaurus(HWND owner, int, int, HChar* text) {
    // Cleared before anything can return, so a cancelled or failed call cannot leave an earlier
    // choice to be inserted.
    g_thesaurusChoice.clear();
    if (!text) return 0;
    const HString word = textOf(text, kDicTextUnits - 1);
    ListDialog dialog;
    dialog.caption = L20_LoadResString(L20_CurrentResModule(), kThesaurusCaption);
    dialog.headline = Code_HStrToUtf8(word);
    const std::vector<std::string> synonyms = L20_DicSynonyms(word);
    dialog.lines = synonyms;
    if (runList(owner, dialog) == 1 && dialog.chosen >= 0 &&
        dialog.chosen < static_cast<int>(synonyms.size()))
        g_thesaurusChoice = Code_Utf8ToHStr(synonyms[static_cast<std::size_t>(dialog.chosen)]);
    return 1;
}

int thesaurusInsertBuf(HChar* text) {
    if (!text || g_thesaurusChoice.empty()) return 0;
    putText(text, g_thesaurusChoice);
    // A choice is given out once; a second call answers 0 and leaves its buffer untouched.
    g_thesaurusChoice.clear();
    return 1;
}

int linkInit(int (*fn)()) {
    g_module.initBaseStr = fn;
    return 1;
}
int linkClose(int (*fn)()) {
    g_module.closeBaseStr = fn;
    return 1;
}
int linkHan(int (*fn)(int, int)) {
    g_module.hanBaseStr = fn;
    return 1;
}

}  // namespace

const DicModule* L20_GetDicModule() {
    // The order matters for cost: unihan() unpacks and parses its whole file, and is reached only
    // when neither the Hanja table nor the thesaurus index is there.
    const bool any = L20_HanjaTableLoaded() || thesaurusPresent() || !unihan().empty();
    return any ? &g_module : nullptr;
}

// The pointer has lost its type: the caller must cast it back to the signature that belongs to the
// name. A null module answers null like a foreign one.
void* L20_DicEntry(const DicModule* module, std::string_view name) {
    if (module != &g_module) return nullptr;
    if (name == "SearchDic") return reinterpret_cast<void*>(&searchDic);
    if (name == "UIJajunDic") return reinterpret_cast<void*>(&jajunDic);
    if (name == "LinkInitBaseStr") return reinterpret_cast<void*>(&linkInit);
    if (name == "LinkCloseBaseStr") return reinterpret_cast<void*>(&linkClose);
    if (name == "LinkHanBaseStr") return reinterpret_cast<void*>(&linkHan);
    if (name == "CreateHanThesaurusDlg") return reinterpret_cast<void*>(&createThesaurus);
    if (name == "GetHanThesaurusInsertBuf") return reinterpret_cast<void*>(&thesaurusInsertBuf);
    return nullptr;
}

std::vector<std::string> L20_DicWordEntries(HStringView word) {
    std::vector<std::string> lines;
    for (const HanjaCandidate& c : L20_HanjaCandidates(word))
        lines.push_back(Code_HStrToUtf8(c.text) + "  " + c.meaning);
    // The thesaurus is asked only when the Hanja table has no line for the word, so the two
    // sources never mix in one list.
    if (lines.empty()) {
        for (const ThesaurusMeaning& m : thesaurusMeanings(Code_HStrToUtf8(word))) {
            std::string line = m.definition;
            // At most four synonyms are shown: a meaning "x" with the synonyms a to e becomes "x:
            // a, b, c, d".
            for (std::size_t k = 0; k < m.synonyms.size() && k < 4; ++k)
                line += std::string(k ? ", " : ": ") + m.synonyms[k];
            lines.push_back(line);
        }
    }
    return lines;
}

// Builds the line from what is known: the character, then its reading, then its meaning, with
// missing parts left out. A character without a Unicode value stands alone, as the meanings are
// keyed by Unicode.
std::string L20_DicCharEntry(HChar hanja) {
    const auto code = Code_TryToUnicode(hanja);
    std::string line = Code_HStrToUtf8(HStringView(&hanja, 1));
    if (!code) return line;
    if (const HChar reading = L20_HanjaReading(hanja))
        line += "  " + Code_HStrToUtf8(HStringView(&reading, 1));
    const auto& table = unihan();
    if (const auto it = table.find(*code); it != table.end() && !it->second.definition.empty())
        line += "  " + it->second.definition;
    return line;
}

std::vector<std::string> L20_DicSynonyms(HStringView word) {
    std::vector<std::string> out;
    std::string lower = Code_HStrToUtf8(word);
    // The lambda takes an unsigned char because std::tolower is undefined for the negative values
    // that UTF-8 bytes can have as plain char.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    for (const ThesaurusMeaning& m : thesaurusMeanings(lower))
        for (std::string s : m.synonyms) {
            // "city (generic term)": the word without the thesaurus' note.
            if (const auto paren = s.find(" ("); paren != std::string::npos) s.resize(paren);
            // Compared after the note is cut off: for the word "city", "city (generic term)" has
            // become "city" and is dropped. The rest keep the order in which they first appear.
            if (s != lower && std::find(out.begin(), out.end(), s) == out.end()) out.push_back(s);
        }
    return out;
}
