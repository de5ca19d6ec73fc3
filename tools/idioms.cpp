/*
 * Keeps the idiom table in memory and reads, writes, extends and expands it. One global state
 * holds the table; callers get it through Idiom_GetTable, which loads it on first use from the
 * table file or, failing that, the glossary. Registering and expanding both move the entry
 * concerned to index 0, so the order of the array is the order of use. Entries flagged as long
 * also own a document on disk whose name comes from their key. Changes reach the table file
 * through Idiom_Save, which Idiom_SaveAndFree calls when the modified flag is set.
 */
#include "tools/idioms.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include "files/actions/file_params.h"
#include "commands/dispatcher.h"
#include "layout/edit/block.h"
#include "layout/edit/caret.h"
#include "model/action_phase.h"
#include "model/control_codes.h"
#include "model/document.h"
#include "model/marks/config_texts.h"
#include "model/paragraph.h"
#include "model/text_edit.h"
#include "platform/byte_buffer.h"
#include "platform/errors.h"
#include "platform/folders.h"
#include "platform/ini_access.h"
#include "tools/writing_tools.h"

namespace {

constexpr const char* kTableFile = "JWD.IDO";
constexpr const char* kGlossaryFile = "JWD.GLS";
constexpr const char* kSection = "Idiom2B";
constexpr const char* kFolder = "IDIOMS";
constexpr int kActFileBlockRead = 192;
// The glossary: a 30-byte signature, then 40 records of a 3-unit key and
// a 50-unit phrase.
constexpr char kGlossarySignature[] = "JWD Glossary File V2.00 \x1A\x01\x02\x03\x04\x05";
// The array above also holds a terminating NUL, a 31st byte that is not compared.
constexpr std::size_t kSignatureBytes = 30;
// 3 key units and 50 phrase units of 2 bytes each: 6 + 100 = 106.
constexpr std::size_t kGlossaryRecordBytes = 106;
constexpr std::size_t kGlossaryPhraseUnits = 50;
// An idiom file's value, key and phrase with their tab.
constexpr int kValueUnits = 256;

// `loaded` is set only once `table` has been allocated and the reading tried, so a true value
// means the pointer can be used.
struct IdiomState {
    std::unique_ptr<IdiomEntry[]> table;
    bool loaded = false;
    bool modified = false;
};
IdiomState g_idioms;

std::string programDir() {
    return L20_GetDir(kDirProgram);
}

// Stops at `max` even without a terminator, so a field filled to its last unit is not read past
// its end.
std::size_t unitsOf(const HChar* s, std::size_t max) {
    std::size_t n = 0;
    while (n < max && s[n] != 0) ++n;
    return n;
}

HStringView keyOf(const IdiomEntry& e) {
    return HStringView(e.key, unitsOf(e.key, kIdiomKeyUnits - 1));
}
HStringView phraseOf(const IdiomEntry& e) {
    return HStringView(e.phrase, unitsOf(e.phrase, kIdiomPhraseUnits - 1));
}

// Zeroes the whole field first, so no units of an earlier, longer text remain, and cuts the text
// to `room` - 1 units to keep the terminator.
void setUnits(HChar* out, std::size_t room, HStringView text) {
    std::fill_n(out, room, HChar{0});
    std::copy_n(text.begin(), std::min(text.size(), room - 1), out);
}

// The first key unit alone decides; an emptied entry may still carry its old phrase.
bool used(const IdiomEntry& e) {
    return e.key[0] != 0;
}

// The glossary's 40 defaults into entries 0-39; false when it cannot be read.
bool readGlossary(IdiomEntry* table) {
    std::ifstream in(programDir() + kGlossaryFile, std::ios::binary);
    if (!in) return false;
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
    ByteReader r(bytes);
    const auto signature = r.view(kSignatureBytes);
    if (!r.ok() || !std::equal(signature.begin(), signature.end(), kGlossarySignature))
        return false;
    // The length is checked for all 40 records (4240 bytes) before the first entry is written, so
    // a file that is too short leaves the table untouched.
    if (r.remaining() < kGlossaryRecordBytes * kIdiomDefaults) return false;
    for (int i = 0; i < kIdiomDefaults; ++i) {
        HChar key[kIdiomKeyUnits] = {};
        HChar phrase[kGlossaryPhraseUnits + 1] = {};
        for (HChar& u : key) u = r.u16();
        for (std::size_t k = 0; k < kGlossaryPhraseUnits; ++k) phrase[k] = r.u16();
        IdiomEntry& e = table[i];
        e = IdiomEntry{};
        // Only the first two of the three key units are taken, the third being the terminator's
        // place.
        setUnits(e.key, kIdiomKeyUnits, HStringView(key, unitsOf(key, 2)));
        setUnits(e.phrase, kIdiomPhraseUnits, HStringView(phrase, unitsOf(phrase, kGlossaryPhraseUnits)));
    }
    return true;
}

// The block's characters as an idiom: the phrase, and whether it must be
// kept as a document (several paragraphs, more than 100 units, a control,
// or more than one character shape).
struct Selection {
    HString phrase;
    bool isLong = false;
};

// The phrase comes from the first paragraph alone, even when the block spans several; an empty
// phrase means there is nothing to register.
Selection selection() {
    Selection out;
    TextPos start, end;
    if (!Doc_BlockRange(&start, &end) || !start.para) return out;
    if (start.para != end.para) out.isLong = true;
    const HChar* text = Para_Text(start.para);
    // In a block that goes on into another paragraph the text runs to the paragraph's last unit,
    // which is left out.
    const std::int32_t stop = start.para == end.para ? end.index : start.para->length - 1;
    if (stop - start.index > kIdiomPhraseUnits - 1) out.isLong = true;
    std::int32_t taken = 0;
    std::int32_t shape = -1;
    for (std::int32_t i = start.index; i < stop && taken < kIdiomPhraseUnits - 1;) {
        const HChar u = text[i];
        const std::int32_t n = Ctrl_UnitLength(u);
        // A control's units count towards the 100 although none of them enters the phrase, so the
        // phrase of a block with controls can be shorter than 100.
        taken += n;
        if (Ctrl_IsControl(u)) {
            out.isLong = true;
        } else {
            const std::int32_t s = Para_CharShapeAt(start.para, i);
            if (shape >= 0 && s != shape) out.isLong = true;
            shape = s;
            out.phrase.push_back(u);
        }
        // Advances by at least one unit, so the loop ends whatever length is reported.
        i += std::max(n, 1);
    }
    return out;
}

// The search ends at the first empty entry, so it relies on the used entries standing together at
// the front.
int findKey(const IdiomEntry* table, HStringView key) {
    for (int i = 0; i < kIdiomCount && used(table[i]); ++i)
        if (keyOf(table[i]) == key) return i;
    return -1;
}

bool samePhrase(const IdiomEntry& e, HStringView phrase) {
    return phraseOf(e).substr(0, 99) == phrase.substr(0, 99);
}

// Saves the block as the long idiom's document; refused in a shared
// installation.
bool saveBlockAs(const std::string& path) {
    if (L20_IsSharedInstall()) return false;
    // The defaults phase is masked out of the run flags because the record is already filled in
    // here.
    FileSaveParams p{};
    std::snprintf(p.fileName, sizeof p.fileName, "%s", path.c_str());
    std::snprintf(p.formatTag, sizeof p.formatTag, "JWD");
    p.overwriteMode = 1;
    // The action's own result: that it ran says nothing of the save.
    return Cmd_Execute(kActFileSaveAs, kRunWithoutDialog & ~kPhaseDefaults, &p, 0) == 1 &&
           Cmd_GetLastResult() == 1;
}

bool insertDocument(const std::string& path) {
    FileOpenParams p{};
    std::snprintf(p.fileName, sizeof p.fileName, "%s", path.c_str());
    const bool done =
        Cmd_Execute(kActFileBlockRead, kRunWithoutDialog & ~kPhaseDefaults, &p, 0) == 1 &&
        Cmd_GetLastResult() == 1;
    if (done) Edit_SetModified();
    return done;
}

// A unit of text at (para, i) counts as one character, a control too.
std::int32_t charsBack(const Paragraph* para, std::int32_t from, int count) {
    const HChar* text = Para_Text(para);
    std::int32_t i = from;
    for (int k = 0; k < count; ++k) {
        if (i <= 0) return -1;
        --i;
        // A control's last unit repeats its code: step to its start.
        if (Ctrl_IsControl(text[i])) {
            // With a control of 8 units whose last is at index 9, the step goes on to 9 - 7 = 2.
            const std::int32_t n = Ctrl_UnitLength(text[i]);
            if (n > 1 && i - (n - 1) >= 0) i -= n - 1;
        }
    }
    return i;
}

}  // namespace

int Idiom_Load() {
    if (g_idioms.loaded) return 1;
    g_idioms.table.reset(new (std::nothrow) IdiomEntry[kIdiomCount]);
    if (!g_idioms.table) return 0;
    int read = 0;
    // The glossary is tried only when the table file is not there as a regular file; one that
    // exists but holds no idioms gives an empty table.
    if (!Idiom_ReadFile(g_idioms.table.get(), kIdiomCount, programDir() + kTableFile, &read))
        readGlossary(g_idioms.table.get());
    g_idioms.loaded = true;
    g_idioms.modified = false;
    if (!L20_IsSharedInstall()) {
        std::error_code ec;
        // The error code keeps a failure from throwing; loading succeeds without the folder.
        std::filesystem::create_directories(Idiom_MakeFilePath(nullptr), ec);
    }
    return 1;
}

IdiomEntry* Idiom_GetTable() {
    return Idiom_Load() ? g_idioms.table.get() : nullptr;
}

void Idiom_Save() {
    if (g_idioms.loaded) Idiom_WriteFile(g_idioms.table.get(), kIdiomCount, programDir() + kTableFile);
}

void Idiom_SetModified() {
    g_idioms.modified = true;
}

bool Idiom_Modified() {
    return g_idioms.modified;
}

// Index 3 turns A B C D into D A B C. Pointers and indexes held from before then name other
// entries. The modified flag is left to the caller.
void Idiom_MoveToFront(int index) {
    if (!g_idioms.table || index <= 0 || index >= kIdiomCount) return;
    IdiomEntry* t = g_idioms.table.get();
    std::rotate(t, t + index, t + index + 1);
}

// The name is the two key units in hexadecimal: key "ab" gives 00610062.JWD, and "a" alone gives
// 00610000.JWD. Entries with the same key therefore share one path.
std::string Idiom_MakeFilePath(const IdiomEntry* entry) {
    std::string path = programDir() + kFolder;
    if (!entry) return path;
    char name[16];
    std::snprintf(name, sizeof name, "/%04x%04x.JWD", static_cast<unsigned>(entry->key[0]),
                  static_cast<unsigned>(entry->key[1]));
    return path + name;
}

void Idiom_ClearEntry(IdiomEntry& entry) {
    if (entry.flags != 0) {
        entry.flags &= ~kIdiomLong;
        std::error_code ec;
        std::filesystem::remove(Idiom_MakeFilePath(&entry), ec);
    }
    // Emptied last, since the path of the document to remove is built from the key.
    entry.key[0] = 0;
}

int Idiom_ReadFile(IdiomEntry* table, int count, const std::string& path, int* read) {
    if (read) *read = 0;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return 0;
    // The entries are emptied without deleting documents: a long idiom of
    // the new table may still need its document.
    for (int i = 0; i < count; ++i) table[i] = IdiomEntry{};
    int filled = 0;
    // `i` numbers the lines of the file and `filled` the entries. If idiom1 has no tab, idiom2
    // goes into entry 1, still with the flag of iflag02, and the table stays packed.
    for (int i = 0; filled < count; ++i) {
        char key[16], flagKey[16];
        std::snprintf(key, sizeof key, "idiom%d", i);
        std::snprintf(flagKey, sizeof flagKey, "iflag%02d", i);
        HChar value[kValueUnits + 1] = {};
        const int n = Util_IniReadHStr(kSection, key, HStringView(), value, kValueUnits + 1, path);
        // The first missing or empty value ends the reading, even if higher numbers follow.
        if (n <= 0) break;
        const HStringView v(value, static_cast<std::size_t>(n));
        const std::size_t tab = v.find(HChar{9});
        if (tab == HStringView::npos) continue;
        const HStringView k = v.substr(0, std::min<std::size_t>(tab, 2));
        const HStringView phrase = v.substr(tab + 1, kIdiomPhraseUnits - 1);
        if (k.empty() || phrase.empty()) continue;
        IdiomEntry& e = table[filled++];
        setUnits(e.key, kIdiomKeyUnits, k);
        setUnits(e.phrase, kIdiomPhraseUnits, phrase);
        const int flags = L20_GetIniInt(kSection, flagKey, 0, path);
        if (flags != 0) e.flags = flags;
    }
    if (read) *read = filled;
    return 1;
}

int Idiom_WriteFile(const IdiomEntry* table, int count, const std::string& path) {
    int ok = 1;
    // All `count` numbers are written, unused ones with an empty value, so lines of an earlier,
    // fuller table do not survive. A failed write lowers the result but does not stop the rest.
    for (int i = 0; i < count; ++i) {
        char key[16], flagKey[16];
        std::snprintf(key, sizeof key, "idiom%d", i);
        std::snprintf(flagKey, sizeof flagKey, "iflag%02d", i);
        HString value;
        if (used(table[i])) {
            value = HString(keyOf(table[i]));
            value.push_back(9);
            value += phraseOf(table[i]);
        }
        ok &= Util_IniWriteHStr(kSection, key, value, path) ? 1 : 0;
        ok &= L20_WriteIniInt(kSection, flagKey, table[i].flags, path) ? 1 : 0;
    }
    return ok;
}

int Idiom_AddSelection(const Document* doc) {
    IdiomEntry* t = Idiom_GetTable();
    if (!t || !doc) return 0;
    const Selection sel = selection();
    if (sel.phrase.empty()) return 0;
    IdiomEntry fresh;
    setUnits(fresh.phrase, kIdiomPhraseUnits, sel.phrase);
    fresh.flags = sel.isLong ? kIdiomLong : 0;
    // The key is tried with one unit, then with two. "hello" gets "h", or "he" if "h" belongs to
    // another phrase; if "he" does too, that entry is replaced. A phrase of one unit has no second
    // key to try and replaces the holder of the first.
    setUnits(fresh.key, kIdiomKeyUnits, HStringView(sel.phrase).substr(0, 1));
    int at = findKey(t, keyOf(fresh));
    if (at >= 0 && samePhrase(t[at], sel.phrase)) {
        Idiom_MoveToFront(at);
        Idiom_SetModified();
        return 1;
    }
    if (at >= 0) {
        setUnits(fresh.key, kIdiomKeyUnits, HStringView(sel.phrase).substr(0, 2));
        at = findKey(t, keyOf(fresh));
        if (at >= 0 && samePhrase(t[at], sel.phrase)) {
            Idiom_MoveToFront(at);
            Idiom_SetModified();
            return 1;
        }
    }
    // Replaced: the entry of the same key, else the least recently used.
    Idiom_MoveToFront(at >= 0 ? at : kIdiomCount - 1);
    // Must come before the new document is saved: an entry replaced for its key has the same path,
    // and clearing it later would delete the new file.
    Idiom_ClearEntry(t[0]);
    if (fresh.flags & kIdiomLong) {
        // When the document cannot be saved, the idiom is kept as a plain phrase, so no entry
        // points to a file that was not written.
        if (!saveBlockAs(Idiom_MakeFilePath(&fresh))) fresh.flags = 0;
    }
    t[0] = fresh;
    // Entries stay packed: an empty one moved to the front left a gap.
    std::stable_partition(t + 1, t + kIdiomCount, [](const IdiomEntry& e) { return used(e); });
    Idiom_SetModified();
    return 1;
}

bool Idiom_FindKeyBeforeCaret(const Paragraph* para, std::int32_t caret, int* entry, int* keyLength,
                              std::int32_t* keyStart) {
    const IdiomEntry* t = Idiom_GetTable();
    if (!t || !para) return false;
    const HChar* text = Para_Text(para);
    // Pass 0 wants the key to end at the caret, pass 1 allows one character between. With the
    // caret at 5 and a key of 2 units, pass 1 compares units 3 - 1 = 2 and 3 and skips 4. Any
    // match of pass 0 wins over pass 1; within a pass the most recently used key wins, not the
    // longest.
    for (int pass = 0; pass < 2; ++pass) {
        for (int i = 0; i < kIdiomCount && used(t[i]); ++i) {
            const HStringView key = keyOf(t[i]);
            const int k = static_cast<int>(key.size());
            const std::int32_t at = charsBack(para, caret, k + pass);
            // Skips keys that would start before the paragraph or reach into its last unit.
            if (at < 0 || at + k > para->length - 1) continue;
            if (HStringView(text + at, static_cast<std::size_t>(k)) != key) continue;
            if (entry) *entry = i;
            if (keyLength) *keyLength = k;
            if (keyStart) *keyStart = at;
            return true;
        }
    }
    return false;
}

int Idiom_Expand(Document& doc, int n) {
    IdiomEntry* t = Idiom_GetTable();
    if (!t) return 0;
    Paragraph* para = doc.caret.para;
    int index = n;
    int keyLength = 0;
    std::int32_t start = doc.caret.index;
    // An idiom chosen by number is inserted at the caret with nothing to delete, so `keyLength`
    // stays 0.
    if (n < 0 || n >= kIdiomDefaults) {
        if (!Idiom_FindKeyBeforeCaret(para, doc.caret.index, &index, &keyLength, &start)) return 0;
    }
    if (!used(t[index])) return 0;
    Idiom_MoveToFront(index);
    Idiom_SetModified();
    // Copied, so phrase and path hold whatever the commands below do to the table.
    const IdiomEntry e = t[0];
    Caret_DoSetPos(para, start);
    if (e.flags & kIdiomLong) {
        // The key goes before the document comes in, which is why the fallback below passes 0 as
        // the length to replace.
        if (keyLength > 0) Text_DeleteAtCaret(keyLength, 0, Reflow::kYes, AnchorMode::kOff);
        if (insertDocument(Idiom_MakeFilePath(&e))) return 1;
        // Not inserted: the phrase stands in for it.
        L20_SetError(0);
        return Text_InsertString(phraseOf(e), 0);
    }
    return Text_InsertString(phraseOf(e), keyLength);
}

void Idiom_SaveAndFree() {
    if (!g_idioms.loaded) return;
    // Saving has to precede forgetting, which drops the table and resets `loaded`.
    if (g_idioms.modified) Idiom_Save();
    Idiom_Forget();
}

void Idiom_Forget() {
    // Frees the table, so pointers from Idiom_GetTable become invalid; the next call loads it from
    // disk again.
    g_idioms = IdiomState{};
}
