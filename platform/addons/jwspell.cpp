// The speller and quick-correct add-on, loaded by the program from its
// add-on folder. Spelling is hunspell's: Korean word units (runs of Hangul)
// go to the Korean dictionary, Latin words to the English one, both in
// UTF-8. Words the user adds are kept in the user's settings folder. The
// quick-correct list maps typed words to their corrections.
#include <sys/resource.h>
#include <unistd.h>
#include <hunspell.hxx>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/addons/speller_abi.h"

#define JW_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

constexpr const char* kDictFolder = "/usr/share/hunspell/";
constexpr const char* kUserWordsFile = "jwspell-user.dic";
constexpr const char* kAutoTextFile = "autotext.txt";
// The niceness of the thread that loads the dictionaries.
constexpr int kLoaderNice = 19;

enum class Script { None, Korean, Latin };

// A script's dictionary, shared by every check once loaded; null when its
// files are missing.
using Dictionary = std::shared_ptr<Hunspell>;

struct AddOn {
    SpellCallbackTable table{};
    SpellHostUi ui{};
    bool hasUi = false;
    bool hasModal = false;  // the host runs the quick-correct list
    bool linked = false;
    std::string dataDir;
    std::string configDir;
    // Korean [0] and English [1], each loaded when a word of its script is
    // first checked.
    std::shared_future<Dictionary> loading[2];
    bool loadingStarted[2] = {false, false};
    // The user's words as written: the Korean dictionary reads words in
    // decomposed form, which a word added to it at run time is not.
    std::set<std::string> userWords;
    bool userWordsRead = false;
    // Quick-correct: typed word (UTF-16) to its correction.
    std::map<std::u16string, std::u16string> autoText;
    bool autoTextLoaded = false;
    int autoTextFlags[3] = {1, 0, 1};
};

AddOn& addOn() {
    static AddOn a;
    return a;
}

Script scriptOf(char16_t u) {
    if ((u >= 0xAC00 && u <= 0xD7A3) || (u >= 0x1100 && u <= 0x11FF) ||
        (u >= 0x3130 && u <= 0x318F))
        return Script::Korean;
    if ((u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= 0xC0 && u <= 0x24F && u != 0xD7 &&
                                                              u != 0xF7))
        return Script::Latin;
    return Script::None;
}

std::string toUtf8(std::u16string_view s) {
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        char32_t c = s[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < s.size() && s[i + 1] >= 0xDC00 &&
            s[i + 1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (s[i + 1] - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            c = 0xFFFD;
        }
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

std::u16string fromUtf8(std::string_view s) {
    std::u16string out;
    for (std::size_t i = 0; i < s.size();) {
        const auto b = static_cast<unsigned char>(s[i]);
        int extra = b < 0x80 ? 0 : (b >> 5) == 6 ? 1 : (b >> 4) == 14 ? 2 : (b >> 3) == 30 ? 3 : -1;
        if (extra < 0 || i + static_cast<std::size_t>(extra) >= s.size()) {
            out += u'\uFFFD';
            ++i;
            continue;
        }
        char32_t c = extra == 0 ? b : b & (0x3F >> extra);
        bool bad = false;
        for (int k = 1; k <= extra; ++k) {
            const auto t = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
            if ((t & 0xC0) != 0x80) bad = true;
            c = (c << 6) | (t & 0x3F);
        }
        i += bad ? 1 : static_cast<std::size_t>(extra) + 1;
        if (bad) c = 0xFFFD;
        if (c >= 0x10000) {
            c -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (c >> 10));
            out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
        } else {
            out += static_cast<char16_t>(c);
        }
    }
    return out;
}

std::unique_ptr<Hunspell> openDictionary(const std::string& name) {
    const std::string base = std::string(kDictFolder) + name;
    if (!std::ifstream(base + ".aff") || !std::ifstream(base + ".dic")) return nullptr;
    return std::make_unique<Hunspell>((base + ".aff").c_str(), (base + ".dic").c_str());
}

std::vector<std::string> readLines(const std::string& path) {
    std::vector<std::string> lines;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty()) lines.push_back(line);
    }
    return lines;
}

// English takes the user's words into its own dictionary too, for its
// suggestions.
Dictionary loadDictionary(std::string name, std::string userWords) {
    // The load is background work: the thread yields to the window's.
    setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), kLoaderNice);
    Dictionary d = openDictionary(name);
    if (d && !userWords.empty())
        for (const std::string& word : readLines(userWords)) d->add(word);
    return d;
}

// Loading the Korean dictionary takes about a second of processor time
// and 50 MB, the English one a tenth of that: each runs in a thread of its
// own, started by the first check of a word of its script (which the host
// makes once the document is on the screen), so a text of one script
// never loads the other's. Checks mark nothing until it is there. One
// load serves every document.
int slotOf(Script s) {
    return s == Script::Korean ? 0 : 1;
}

void startLoading(Script s) {
    AddOn& a = addOn();
    const int slot = slotOf(s);
    if (a.loadingStarted[slot]) return;
    a.loadingStarted[slot] = true;
    a.loading[slot] =
        s == Script::Korean
            ? std::async(std::launch::async, loadDictionary, "ko_KR", std::string())
            : std::async(std::launch::async, loadDictionary, "en_US", a.configDir + kUserWordsFile);
}

// A script's dictionary once loaded (null when it has none); nothing while
// it is still loading.
std::optional<Hunspell*> readyDictionary(Script s) {
    if (s == Script::None) return nullptr;
    startLoading(s);
    const auto& f = addOn().loading[slotOf(s)];
    if (f.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return std::nullopt;
    return f.get().get();
}

// A script's dictionary, waited for.
Hunspell* dictionary(Script s) {
    if (s == Script::None) return nullptr;
    startLoading(s);
    return addOn().loading[slotOf(s)].get().get();
}

std::set<std::string>& userWords() {
    AddOn& a = addOn();
    if (!a.userWordsRead) {
        a.userWordsRead = true;
        for (std::string& word : readLines(a.configDir + kUserWordsFile))
            a.userWords.insert(std::move(word));
    }
    return a.userWords;
}

// Words the user chose to skip everywhere, for this run.
std::set<std::u16string>& skippedWords() {
    static std::set<std::u16string> words;
    return words;
}

bool isCorrect(Hunspell* h, std::u16string_view word) {
    if (!h || skippedWords().count(std::u16string(word))) return true;
    const std::string utf8 = toUtf8(word);
    return userWords().count(utf8) || h->spell(utf8);
}

// The words of a text: runs of one script; an apostrophe between Latin
// letters stays in the word.
struct Word {
    std::size_t start, end;
    Script script;
};

std::vector<Word> wordsOf(std::u16string_view text) {
    std::vector<Word> words;
    for (std::size_t i = 0; i < text.size();) {
        const Script s = scriptOf(text[i]);
        if (s == Script::None) {
            ++i;
            continue;
        }
        std::size_t e = i + 1;
        while (e < text.size()) {
            if (scriptOf(text[e]) == s) {
                ++e;
            } else if (s == Script::Latin && (text[e] == u'\'' || text[e] == u'\u2019') &&
                       e + 1 < text.size() && scriptOf(text[e + 1]) == s) {
                e += 2;
            } else {
                break;
            }
        }
        words.push_back({i, e, s});
        i = e;
    }
    return words;
}

void loadAutoText() {
    AddOn& a = addOn();
    if (a.autoTextLoaded) return;
    a.autoTextLoaded = true;
    std::vector<std::string> lines = readLines(a.configDir + kAutoTextFile);
    if (lines.empty()) lines = readLines(a.dataDir + "jwdw/" + kAutoTextFile);
    for (const std::string& line : lines) {
        if (line.front() == '#') continue;
        const auto tab = line.find('\t');
        if (tab == std::string::npos || tab == 0 || tab + 1 >= line.size()) continue;
        a.autoText[fromUtf8(line.substr(0, tab))] = fromUtf8(line.substr(tab + 1));
    }
}

// The list as the user's own file: written whole beside, then put in
// place, so that a failure leaves the old list.
bool saveAutoText() {
    AddOn& a = addOn();
    if (a.configDir.empty()) return false;
    const std::string path = a.configDir + kAutoTextFile;
    const std::string temporary = path + ".new";
    std::error_code made;
    std::filesystem::create_directories(a.configDir, made);
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << "# The quick-correct list: a typed word, a tab, what it becomes.\n";
        for (const auto& [typed, becomes] : a.autoText)
            out << toUtf8(typed) << '\t' << toUtf8(becomes) << '\n';
        if (!out.flush()) return false;
    }
    std::error_code ec;
    std::filesystem::rename(temporary, path, ec);
    return !ec;
}

// ---- The quick-correct list's window --------------------------------------------------------

struct QuickCorrectEdit {
    std::map<std::u16string, std::u16string> list;
    bool on = true;
};

QuickCorrectEdit& quickEdit() {
    static QuickCorrectEdit e;
    return e;
}

std::string pairText(const std::u16string& typed, const std::u16string& becomes) {
    return toUtf8(typed) + "  \u2192  " + toUtf8(becomes);
}

void fillQuickList(void* d) {
    const SpellHostUi& ui = addOn().ui;
    ui.listReset(d, kQuickItemList);
    for (const auto& [typed, becomes] : quickEdit().list)
        ui.listAdd(d, kQuickItemList, pairText(typed, becomes).c_str());
}

std::u16string fieldText(void* d, std::int32_t id) {
    std::string text(256, '\0');
    const std::int32_t n =
        addOn().ui.getText(d, id, text.data(), static_cast<std::int32_t>(text.size()));
    text.resize(static_cast<std::size_t>(std::max(0, n)));
    // Blanks around a word are no part of it.
    const auto first = text.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    text = text.substr(first, text.find_last_not_of(' ') - first + 1);
    return fromUtf8(text);
}

void quickCorrectProc(void* d, std::int32_t event, std::int32_t a, std::int32_t b) {
    const SpellHostUi& ui = addOn().ui;
    QuickCorrectEdit& e = quickEdit();
    if (event == kSpellDlgInit) {
        fillQuickList(d);
        ui.check(d, kQuickItemOn, e.on ? 1 : 0);
        return;
    }
    if (event == kSpellDlgClose) {
        ui.endDialog(d, 0);
        return;
    }
    if (event != kSpellDlgCommand) return;
    switch (a) {
        case kQuickItemList: {
            // Choosing a pair shows it in the fields, to change or delete.
            const std::int32_t at = ui.listSelection(d, kQuickItemList);
            if (b != 1 || at < 0 || static_cast<std::size_t>(at) >= e.list.size()) return;
            const auto it = std::next(e.list.begin(), at);
            ui.setText(d, kQuickItemTyped, toUtf8(it->first).c_str());
            ui.setText(d, kQuickItemBecomes, toUtf8(it->second).c_str());
            return;
        }
        case kQuickItemAdd: {
            const std::u16string typed = fieldText(d, kQuickItemTyped);
            const std::u16string becomes = fieldText(d, kQuickItemBecomes);
            // A pair needs both words, and a word that changes.
            if (typed.empty() || becomes.empty() || typed == becomes ||
                typed.find(u'\t') != std::u16string::npos ||
                becomes.find(u'\t') != std::u16string::npos)
                return;
            e.list[typed] = becomes;
            fillQuickList(d);
            ui.listSelect(
                d, kQuickItemList,
                static_cast<std::int32_t>(std::distance(e.list.begin(), e.list.find(typed))));
            ui.setText(d, kQuickItemTyped, "");
            ui.setText(d, kQuickItemBecomes, "");
            ui.focus(d, kQuickItemTyped);
            return;
        }
        case kQuickItemDelete: {
            const std::int32_t at = ui.listSelection(d, kQuickItemList);
            if (at < 0 || static_cast<std::size_t>(at) >= e.list.size()) return;
            e.list.erase(std::next(e.list.begin(), at));
            ui.listDelete(d, kQuickItemList, at);
            if (!e.list.empty())
                ui.listSelect(
                    d, kQuickItemList,
                    std::min<std::int32_t>(at, static_cast<std::int32_t>(e.list.size()) - 1));
            return;
        }
        case kQuickItemOk:
            e.on = ui.checked(d, kQuickItemOn) != 0;
            ui.endDialog(d, 1);
            return;
        case kQuickItemCancel:
            ui.endDialog(d, 0);
            return;
        default:
            return;
    }
}

}  // namespace

// ---- Speller group ------------------------------------------------------------------------

JW_EXPORT int LinkSpellDLL(const SpellHost* host, const SpellCallbackTable* table) {
    if (!table) return 0;
    AddOn& a = addOn();
    a.table = *table;
    if (host && host->version >= 1) {
        if (host->dataDir) a.dataDir = host->dataDir;
        if (host->configDir) a.configDir = host->configDir;
    }
    a.hasUi = host && host->version >= 2 && host->ui && host->ui->createDialog;
    if (a.hasUi) a.ui = *host->ui;
    a.hasModal = a.hasUi && host->version >= 3 && a.ui.runDialog && a.ui.endDialog;
    a.linked = true;
    return 1;
}

// The dictionaries load at the first check, beside the program: until
// they are there a check marks nothing and asks for the paragraph again.
JW_EXPORT int ZAMTAInitSpeller() {
    const std::string dir = kDictFolder;
    if (!std::ifstream(dir + "ko_KR.dic") && !std::ifstream(dir + "en_US.dic")) return -1;
    return 0;
}

// Ours, for tests and measurements: waits until the dictionaries are
// loaded.
JW_EXPORT int JwSpell_WaitReady() {
    dictionary(Script::Korean);
    dictionary(Script::Latin);
    return 1;
}

JW_EXPORT int ZAMTACheckSpell(void* para, const char16_t* copy, int from, int /*from2*/, int to,
                              int /*flag*/) {
    AddOn& a = addOn();
    if (!a.linked || !a.table.setMarkRange || !copy || to <= from) return -1;
    const std::u16string_view text(copy, static_cast<std::size_t>(to - from));
    const std::vector<Word> words = wordsOf(text);
    // Every dictionary the words need starts loading; until all are there
    // the paragraph waits for a later pass.
    bool waiting = false;
    for (const Word& w : words) waiting = !readyDictionary(w.script) || waiting;
    if (waiting) {
        if (a.table.paraState) a.table.paraState(para, 1);
        return -1;
    }
    std::size_t at = 0;
    for (const Word& w : words) {
        if (w.start > at)
            a.table.setMarkRange(para, from + static_cast<int>(at), from + static_cast<int>(w.start),
                                 0, 0);
        const bool wrong =
            !isCorrect(*readyDictionary(w.script), text.substr(w.start, w.end - w.start));
        a.table.setMarkRange(para, from + static_cast<int>(w.start), from + static_cast<int>(w.end),
                             wrong ? 1 : 0, 0);
        at = w.end;
    }
    if (at < text.size())
        a.table.setMarkRange(para, from + static_cast<int>(at), to, 0, 0);
    return 0;
}

JW_EXPORT int ZAMTAGetSuggest(void* /*para*/, const char16_t* copy, int from, int wordStart,
                              int wordLength, char16_t* buffer, int /*flag*/, int* count) {
    if (count) *count = 0;
    if (!copy || !buffer || wordLength <= 0 || wordStart < from) return -1;
    const std::u16string_view word(copy + (wordStart - from), static_cast<std::size_t>(wordLength));
    Hunspell* h = dictionary(scriptOf(word.front()));
    if (!h) return 0;
    const std::vector<std::string> found = h->suggest(toUtf8(word));
    int n = 0;
    for (const std::string& s : found) {
        if (n == kSpellSuggestSlots) break;
        const std::u16string u = fromUtf8(s);
        char16_t* slot = buffer + n * kSpellSuggestUnits;
        const std::size_t len = std::min<std::size_t>(u.size(), kSpellSuggestUnits - 1);
        std::copy_n(u.begin(), len, slot);
        slot[len] = 0;
        ++n;
    }
    if (count) *count = n;
    return n;
}

JW_EXPORT void ZAMTACloseSpeller() {
    AddOn& a = addOn();
    for (int slot = 0; slot < 2; ++slot)
        if (a.loadingStarted[slot]) a.loading[slot].wait();
}

JW_EXPORT int ZAMTAAddDic(const char16_t* word, void* /*window*/) {
    if (!word || !*word) return -1;
    const std::string utf8 = toUtf8(std::u16string_view(word));
    if (utf8.find('\n') != std::string::npos) return -1;
    userWords().insert(utf8);
    if (Hunspell* english = dictionary(Script::Latin)) english->add(utf8);
    const std::string& dir = addOn().configDir;
    if (dir.empty()) return -1;
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    std::ofstream out(dir + kUserWordsFile, std::ios::app);
    out << utf8 << '\n';
    return out ? 0 : -1;
}

JW_EXPORT int ZAMTASKIPALL(int) { return 0; }

// ---- The speller's dialog -------------------------------------------------------------
//
// It walks the current text from the caret through the program's services:
// the run up to the next control (slot 12), the word checked, a misspelt
// one marked as a block (slot 1) and shown with its suggestions; past the
// run the walk steps over the controls (slot 13), into a table's cells and
// out again, and on to the next paragraph, until the end of the text.

namespace {

constexpr int kRunUnits = 8192;

struct SpellDialog {
    void* window = nullptr;
    std::u16string word;  // the word shown; empty when none
    std::map<std::u16string, std::u16string> replaceAll;
};

SpellDialog& dialog() {
    static SpellDialog d;
    return d;
}

std::u16string itemText(std::int32_t id) {
    AddOn& a = addOn();
    std::string text(1024, '\0');
    const std::int32_t n = a.ui.getText(dialog().window, id, text.data(), static_cast<std::int32_t>(text.size()));
    text.resize(static_cast<std::size_t>(std::clamp<std::int32_t>(n, 0, 1023)));
    return fromUtf8(text);
}

void setItem(std::int32_t id, std::u16string_view text) {
    addOn().ui.setText(dialog().window, id, toUtf8(text).c_str());
}

void showHostText(std::int32_t number) {
    AddOn& a = addOn();
    a.ui.setText(dialog().window, kSpellItemStatus, a.ui.text(number));
}

void enableWalk(bool on) {
    AddOn& a = addOn();
    for (std::int32_t id : {kSpellItemReplace, kSpellItemReplaceAll, kSpellItemSkip,
                            kSpellItemSkipAll, kSpellItemAdd, kSpellItemChange, kSpellItemList})
        a.ui.enable(dialog().window, id, on ? 1 : 0);
}

std::vector<std::u16string> suggestionsFor(std::u16string_view word, Script s) {
    std::vector<std::u16string> out;
    Hunspell* h = dictionary(s);
    if (!h) return out;
    for (const std::string& found : h->suggest(toUtf8(word))) {
        if (static_cast<int>(out.size()) == kSpellSuggestSlots) break;
        out.push_back(fromUtf8(found));
    }
    return out;
}

void showWord(std::u16string_view word, Script s) {
    AddOn& a = addOn();
    SpellDialog& d = dialog();
    d.word = std::u16string(word);
    enableWalk(true);
    setItem(kSpellItemWord, word);
    a.ui.listReset(d.window, kSpellItemList);
    const std::vector<std::u16string> found = suggestionsFor(word, s);
    for (const std::u16string& f : found) a.ui.listAdd(d.window, kSpellItemList, toUtf8(f).c_str());
    if (!found.empty()) a.ui.listSelect(d.window, kSpellItemList, 0);
    setItem(kSpellItemChange, found.empty() ? std::u16string(word) : found.front());
    a.ui.setText(d.window, kSpellItemStatus, "");
}

void showDone() {
    AddOn& a = addOn();
    SpellDialog& d = dialog();
    d.word.clear();
    setItem(kSpellItemWord, u"");
    setItem(kSpellItemChange, u"");
    a.ui.listReset(d.window, kSpellItemList);
    enableWalk(false);
    showHostText(kSpellTextDone);
    a.ui.focus(d.window, kSpellItemClose);
}

// From the caret to the next misspelt word, which is left marked; false
// at the end of the text. Words to be replaced everywhere are replaced on
// the way.
bool findNext() {
    AddOn& a = addOn();
    const SpellCallbackTable& t = a.table;
    std::u16string run(kRunUnits, u'\0');
    // Each turn either finds a word, replaces one, or moves the caret on;
    // a text has fewer units than this.
    for (long turn = 0; turn < 50'000'000; ++turn) {
        const int para = t.caretParaId();
        const int from = t.caretOffset();
        t.textFromCaret(run.data(), kRunUnits, 0);
        const std::u16string_view text(run.data(), std::char_traits<char16_t>::length(run.data()));
        const std::vector<Word> words = wordsOf(text);
        // A run cut by the buffer goes on from its last word.
        if (static_cast<int>(text.size()) >= kRunUnits - 17 && words.size() > 1 &&
            words.back().end == text.size()) {
            const std::size_t last = words.back().start;
            bool found = false;
            for (const Word& w : words) {
                if (w.start >= last) break;
                if (!isCorrect(dictionary(w.script), text.substr(w.start, w.end - w.start)))
                    found = true;
            }
            if (!found) {
                t.moveCaret(para, from + static_cast<int>(last));
                continue;
            }
        }
        bool replaced = false;
        for (const Word& w : words) {
            const std::u16string_view word = text.substr(w.start, w.end - w.start);
            if (isCorrect(dictionary(w.script), word)) continue;
            const int start = from + static_cast<int>(w.start);
            const int end = from + static_cast<int>(w.end);
            t.selectRange(para, start, para, end);
            const auto all = dialog().replaceAll.find(std::u16string(word));
            if (all != dialog().replaceAll.end()) {
                t.replaceWord(all->second.c_str());
                replaced = true;
                break;
            }
            t.updateView();
            showWord(word, w.script);
            return true;
        }
        if (replaced) continue;
        char16_t code = 0;
        if (t.skipControls(1, &code) == 0) break;
    }
    t.clearBlock();
    t.updateView();
    return false;
}

void walkOn() {
    showHostText(kSpellTextChecking);
    if (!findNext()) showDone();
}

// Whether the shown word still stands marked: the user may have clicked
// into the text meanwhile.
bool wordMarked() {
    SpellBlockQuery q{};
    q.request = 1;
    return !dialog().word.empty() && addOn().table.blockQuery(&q) != 0;
}

void replaceShown(bool everywhere) {
    const std::u16string change = itemText(kSpellItemChange);
    if (wordMarked() && !change.empty()) {
        if (everywhere) dialog().replaceAll[dialog().word] = change;
        addOn().table.replaceWord(change.c_str());
    } else {
        addOn().table.clearBlock();
    }
    walkOn();
}

void closeDialog() {
    AddOn& a = addOn();
    SpellDialog& d = dialog();
    void* window = d.window;
    d = SpellDialog{};
    a.table.clearBlock();
    a.table.setDialogWnd(nullptr);
    if (window) a.ui.destroyDialog(window);
}

void onCommand(std::int32_t id, std::int32_t notification) {
    AddOn& a = addOn();
    SpellDialog& d = dialog();
    switch (id) {
        case kSpellItemReplace:
            replaceShown(false);
            break;
        case kSpellItemReplaceAll:
            replaceShown(true);
            break;
        case kSpellItemSkip:
            a.table.clearBlock();
            walkOn();
            break;
        case kSpellItemSkipAll:
            if (!d.word.empty()) {
                skippedWords().insert(d.word);
                // Its marks elsewhere go at the next checks.
                a.table.paraState(nullptr, 0);
            }
            a.table.clearBlock();
            walkOn();
            break;
        case kSpellItemAdd:
            if (!d.word.empty() && ZAMTAAddDic(d.word.c_str(), nullptr) != 0) {
                showHostText(kSpellTextAddFailed);
                break;
            }
            a.table.paraState(nullptr, 0);
            a.table.clearBlock();
            walkOn();
            break;
        case kSpellItemList: {
            const std::int32_t n = a.ui.listSelection(d.window, kSpellItemList);
            if (n < 0) break;
            const std::vector<std::u16string> found =
                suggestionsFor(d.word, d.word.empty() ? Script::None : scriptOf(d.word.front()));
            if (static_cast<std::size_t>(n) < found.size()) setItem(kSpellItemChange, found[n]);
            if (notification == 2) replaceShown(false);  // a double click takes it
            break;
        }
        case kSpellItemClose:
            closeDialog();
            break;
        default:
            break;
    }
}

void dialogProc(void* window, std::int32_t event, std::int32_t a, std::int32_t b) {
    SpellDialog& d = dialog();
    switch (event) {
        case kSpellDlgInit:
            d.window = window;
            break;
        case kSpellDlgCommand:
            if (window == d.window) onCommand(a, b);
            break;
        case kSpellDlgClose:
            if (window == d.window) closeDialog();
            break;
        case kSpellDlgGone:
            if (window == d.window) {
                d = SpellDialog{};
                addOn().table.setDialogWnd(nullptr);
            }
            break;
        default:
            break;
    }
}

// The walk begins at the block's start, else at the start of the word the
// caret stands in.
void startWalk() {
    const SpellCallbackTable& t = addOn().table;
    SpellBlockQuery q{};
    q.request = 0;
    if (t.blockQuery(&q)) t.clearBlock();
    else t.wordStart();
    walkOn();
}

}  // namespace

JW_EXPORT void* CreateSpellerDialog(void* owner) {
    AddOn& a = addOn();
    if (!a.linked || !a.hasUi) return nullptr;
    SpellDialog& d = dialog();
    if (d.window) return d.window;
    void* window = a.ui.createDialog(owner, &dialogProc);
    if (!window) return nullptr;
    d.window = window;
    startWalk();
    // The first word may have ended the walk already and closed nothing:
    // the window stays for the user to read.
    return d.window;
}

// Starts the walk again from the caret in the open dialog.
JW_EXPORT int ZAMTAStartSpellCheck() {
    if (!dialog().window) return -1;
    if (dialog().word.empty()) startWalk();
    return 0;
}

// ---- Quick-correct group ----------------------------------------------------------------

JW_EXPORT int IsOkAutoText(const char16_t* text, int length, char16_t* out, int* offset,
                           int* outLength) {
    // Flag 0 is the user's "use quick correct" switch.
    if (!text || length <= 0 || !out || !addOn().autoTextFlags[0]) return 0;
    loadAutoText();
    const std::u16string_view typed(text, static_cast<std::size_t>(length));
    const std::vector<Word> words = wordsOf(typed);
    if (words.empty()) return 0;
    const Word& last = words.back();
    // Only a word that was just finished: blanks or marks may follow it.
    for (std::size_t i = last.end; i < typed.size(); ++i)
        if (scriptOf(typed[i]) != Script::None) return 0;
    const auto it = addOn().autoText.find(std::u16string(typed.substr(last.start, last.end - last.start)));
    if (it == addOn().autoText.end()) return 0;
    const std::u16string replacement = it->second + std::u16string(typed.substr(last.end));
    if (replacement.size() >= static_cast<std::size_t>(kAutoTextUnits)) return 0;
    std::copy(replacement.begin(), replacement.end(), out);
    out[replacement.size()] = 0;
    if (offset) *offset = static_cast<int>(last.start);
    if (outLength) *outLength = length - static_cast<int>(last.start);
    return 1;
}

// The list's window: the pairs, add and delete, and the switch (flag 0).
// OK keeps the changes and writes the list to the user's settings.
JW_EXPORT int UIAutoText(void* window) {
    AddOn& a = addOn();
    if (!a.hasModal) return 0;
    loadAutoText();
    quickEdit() = {a.autoText, a.autoTextFlags[0] != 0};
    if (a.ui.runDialog(window, kSpellTemplateQuickCorrect, &quickCorrectProc) != 1) return 0;
    a.autoText = quickEdit().list;
    a.autoTextFlags[0] = quickEdit().on ? 1 : 0;
    saveAutoText();
    return 1;
}

// ---- The automatic Korean/English switch ------------------------------------------------

namespace {

bool allOf(std::u16string_view text, bool (*test)(char16_t)) {
    return !text.empty() && std::all_of(text.begin(), text.end(), test);
}

bool isLatinLetter(char16_t u) {
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z');
}

bool isSyllable(char16_t u) {
    return u >= 0xAC00 && u <= 0xD7A3;
}

bool isKoreanLetter(char16_t u) {
    return scriptOf(u) == Script::Korean;
}

// Whether a dictionary that is there knows the word; a dictionary still
// loading or missing knows nothing, so typing never waits for one.
bool known(Script s, std::u16string_view word) {
    const std::optional<Hunspell*> h = readyDictionary(s);
    if (!h || !*h) return false;
    const std::string utf8 = toUtf8(word);
    return userWords().count(utf8) || (*h)->spell(utf8);
}

}  // namespace

// The word typed (text) and the same keys read on the other side of the
// pair (ime). The word is changed when its own dictionary does not know it
// and the other reading is a word of the other dictionary: Korean letters
// whose keys spell an English word, or Latin letters whose keys make
// Korean syllables of a Korean word. Both dictionaries are needed (flag:
// the language state "SetKELang" reports is 31).
JW_EXPORT int IsOkChangeText(const char16_t* text, int length, int* count, const char16_t* ime,
                             int imeCount, int* outLength, int /*imeState*/, int flag) {
    if (!text || !ime || length < 2 || imeCount < 2 || !flag) return 0;
    const std::u16string_view typed(text, static_cast<std::size_t>(length));
    const std::u16string_view other(ime, static_cast<std::size_t>(imeCount));
    bool change = false;
    if (allOf(typed, isKoreanLetter) && allOf(other, isLatinLetter))
        change = !known(Script::Korean, typed) && known(Script::Latin, other);
    else if (allOf(typed, isLatinLetter) && allOf(other, isSyllable))
        change = !known(Script::Latin, typed) && known(Script::Korean, other);
    if (!change) return 0;
    if (count) *count = length;
    if (outLength) *outLength = imeCount;
    return 1;
}

// The add-on judges words both ways (31) when it has both dictionaries;
// asked as the switch is turned on, it starts loading both, so that the
// first word typed is judged too.
JW_EXPORT int SetKELang(int* mode, int* alternative) {
    const std::string dir = kDictFolder;
    const bool both = std::ifstream(dir + "ko_KR.dic") && std::ifstream(dir + "en_US.dic");
    if (both) {
        startLoading(Script::Korean);
        startLoading(Script::Latin);
    }
    if (mode) *mode = both ? 31 : 0;
    if (alternative) *alternative = 0;
    return 1;
}

JW_EXPORT int PrepareAutoText() {
    loadAutoText();
    return static_cast<int>(addOn().autoText.size());
}

JW_EXPORT int GetAutoTextFlag(int flag) {
    return flag >= 0 && flag < 3 ? addOn().autoTextFlags[flag] : 0;
}

JW_EXPORT void SetAutoTextFlag(int flag, int state) {
    if (flag >= 0 && flag < 3) addOn().autoTextFlags[flag] = state ? 1 : 0;
}

JW_EXPORT void CloseAutoText() {
    AddOn& a = addOn();
    a.autoText.clear();
    a.autoTextLoaded = false;
}
