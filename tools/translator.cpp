/*
 * Sends a range of the current document to a translation add-on named in an ini file and inserts
 * the answers as new paragraphs. The action handler fills the record, runs the dialog and hands
 * over to Trans_TranslateSelection, which gets the add-on ready, gathers the results sentence by
 * sentence or through two temporary files, and only then edits the text. One static Translator
 * holds the configuration, entry points, exchange record and buffers, so prepare() must succeed
 * before either route runs. The add-on stays loaded between runs, while the buffers lent to it are
 * given up at the end of each.
 */
#include "tools/translator.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "commands/action_table.h"
#include "commands/edit_action_support.h"
#include "commands/edit_actions.h"
#include "dialogs/dialog_conventions.h"
#include "layout/edit/block.h"
#include "layout/edit/caret.h"
#include "layout/edit/status_line.h"
#include "model/attr_pool.h"
#include "model/control_codes.h"
#include "model/doc_windows.h"
#include "model/document.h"
#include "model/shell_link.h"
#include "model/styles.h"
#include "model/text_edit.h"
#include "platform/addon_folder.h"
#include "platform/busy.h"
#include "platform/charcode/code_library.h"
#include "platform/errors.h"
#include "platform/folders.h"
#include "platform/ini_access.h"
#include "platform/resources/res_ids.h"
#include "platform/resources/res_module.h"
#include "platform/shared_library.h"
#include "platform/ui/message_box.h"
#include "tools/add_ons.h"
#include "tools/spell_binding.h"

namespace {

constexpr int kActTranslate = 526;
constexpr int kActBreakPara = 46;
constexpr int kActInsertRun = 525;
constexpr int kNoTranslatorText = RES_TEXT(9500);
constexpr int kTranslateCaption = RES_TEXT(9501);
constexpr int kOkText = RES_TEXT(5943);
constexpr const char* kSourceFile = "$TRANSRC.TMP";
constexpr const char* kResultFile = "$TRANRES.TMP";

// The translator of this run: its configuration, the loaded add-on and
// the exchange record shared with it.
struct Translator {
    TranslatorConfig config;
    void* module = nullptr;
    // Callers test each pointer before the call, since load() leaves one null when its name is
    // empty.
    TransEntryFn init = nullptr, uninit = nullptr, data = nullptr;
    bool loaded = false;
    // Reset only in load(), so the flags and capacity that init writes here stay in force for
    // later runs with the same add-on.
    TransExchange exchange{};
    // exchange.result points into this buffer; resizing it between prepare() and the last data
    // call would leave the add-on a dangling pointer.
    std::vector<char> result;
    // Members rather than locals because the exchange record keeps their c_str() pointers during
    // the data call.
    std::string sourcePath, resultPath;
    std::vector<std::string> statusKeys;
};

Translator& translator() {
    static Translator t;
    return t;
}

// Each status key is played as a sound by its name and shown in the
// status bar as its text.
void status(const char* key) {
    // Recorded before the lookup below; the list covers the current run and is emptied when the
    // next one starts.
    translator().statusKeys.emplace_back(key);
    Sound_PlayWaveKey(key);
    static constexpr std::pair<std::string_view, int> kTexts[] = {
        {"UT_Translate_Start", RES_TEXT(9521)},     {"UT_Translate_Inited", RES_TEXT(9521)},
        {"UT_Translate_Converting", RES_TEXT(9522)}, {"UT_Translate_ResultInsert", RES_TEXT(9523)},
        {"UT_Translate_Cancel", RES_TEXT(9524)},     {"UT_Translate_End", RES_TEXT(9525)},
        {"UT_Translate_Uninit", RES_TEXT(9526)},
    };
    // Shown only while a document is current (the status line is its).
    // A stopped translation says so when it ends.
    const auto& keys = translator().statusKeys;
    // Only the text shown changes: after Start, Inited, Cancel, End the bar reads text 9524
    // instead of 9525, while the sound and the recorded key remain those of End.
    if (std::string_view(key) == "UT_Translate_End" &&
        std::find(keys.begin(), keys.end(), "UT_Translate_Cancel") != keys.end())
        key = "UT_Translate_Cancel";
    for (const auto& [name, text] : kTexts) {
        // Shown when the bar is next brought up to date: the text is in
        // flux meanwhile, and the busy panel shows the progress.
        if (name == key)
            View_SetStatusMessage(L20_LoadResString(L20_CurrentResModule(), text).c_str(), 0);
    }
}

std::string iniString(std::string_view section, std::string_view key) {
    return L20_GetIniString(section, key, "", kTransIniFile);
}

std::string trimmed(std::string s) {
    // A field of blanks alone becomes empty, which lets Trans_ReadConfig fall back to its default
    // name.
    const auto first = s.find_first_not_of(" \t");
    if (first == std::string::npos) return {};
    const auto last = s.find_last_not_of(" \t");
    return s.substr(first, last - first + 1);
}

void resetExchange(TransExchange& x) {
    // The assignment wipes the whole record, pointers included, so version and size must be filled
    // in after it.
    x = TransExchange{};
    x.version = kTransExchangeVersion;
    x.size = sizeof(TransExchange);
}

void unload() {
    Translator& t = translator();
    // uninit has to run before the library is closed, because its code lives there. It is called
    // only after a load that succeeded.
    if (t.loaded && t.uninit) t.uninit(&t.exchange);
    if (t.module) Lib_Close(t.module);
    t.module = nullptr;
    t.init = t.uninit = t.data = nullptr;
    t.loaded = false;
    t.config.options = 0;
}

int load() {
    Translator& t = translator();
    // Uses t.config, so prepare() must have stored the configuration first.
    if (t.loaded) return 1;
    t.module = L20_LoadAddOn(t.config.library);
    if (!t.module) return 0;
    auto bind = [&](const std::string& name) {
        return name.empty() ? nullptr : reinterpret_cast<TransEntryFn>(Lib_Symbol(t.module, name));
    };
    t.init = bind(t.config.initName);
    t.uninit = bind(t.config.uninitName);
    t.data = bind(t.config.dataName);
    // Must precede init, whose settings in the record would otherwise be lost.
    resetExchange(t.exchange);
    // An add-on without an init function is accepted; one whose init answers anything but 1 is
    // closed again without its uninit being called.
    if (t.init && t.init(&t.exchange) != 1) {
        std::fputs("Can't initialize Lexor's Server\n", stdout);
        Lib_Close(t.module);
        t.module = nullptr;
        t.init = t.uninit = t.data = nullptr;
        return 0;
    }
    // prepare() sizes the result buffer by this value, so a capacity left at zero gets the
    // default.
    if (t.exchange.capacity == 0) t.exchange.capacity = kTransDefaultCapacity;
    t.loaded = true;
    return 1;
}

// Takes the configuration read now; a different translator unloads the
// one loaded before.
int prepare() {
    Translator& t = translator();
    TranslatorConfig fresh;
    if (!Trans_ReadConfig(&fresh)) return 0;
    // Only the library and the three entry names decide about a reload; a changed menu text or
    // option word is taken over without one.
    const bool same = fresh.library == t.config.library && fresh.initName == t.config.initName &&
                      fresh.uninitName == t.config.uninitName && fresh.dataName == t.config.dataName;
    // This comes before the new configuration is stored, because unload() zeroes config.options.
    if (t.loaded && !same) {
        status("UT_Translate_Uninit");
        unload();
    }
    t.config = fresh;
    if (!t.loaded) {
        status("UT_Translate_Inited");
        if (!load()) return 0;
    }
    // Room for a closing zero of 16-bit units after the capacity.
    t.result.assign(t.exchange.capacity + 2, '\0');
    // Set on each run, as Trans_Shutdown frees the buffer and the assignment above may move it.
    // The capacity told to the add-on leaves out the two spare bytes.
    t.exchange.result = t.result.data();
    t.exchange.resultCapacity = t.exchange.capacity;
    return 1;
}

int textKind(std::uint32_t flags) {
    // The wide flag wins over the code set flag. The kinds returned are 4 for 16-bit units, 1 for
    // code set 0 and 2 for code set 1, as sourceText converts them.
    if (flags & kTransWideText) return 4;
    return (flags & kTransCodeSet0) ? 1 : 2;
}

// The units of [from, to) without controls, in the form the add-on reads.
std::string sourceText(const Paragraph* para, std::int32_t from, std::int32_t to, int kind,
                       std::int32_t* units) {
    HString plain;
    const HChar* text = Para_Text(para);
    for (std::int32_t i = from; i < to;) {
        if (Ctrl_IsControl(text[i])) {
            // A control is skipped with all its units; the minimum of 1 keeps the loop moving even
            // if a length of 0 were reported.
            i += std::max(1, Ctrl_UnitLength(text[i]));
            continue;
        }
        plain += text[i++];
    }
    *units = static_cast<std::int32_t>(plain.size());
    // Two bytes per unit, in the byte order of the machine.
    if (kind == 4) {
        const std::u16string wide = Spell_ToAddOn(plain);
        return std::string(reinterpret_cast<const char*>(wide.data()), wide.size() * 2);
    }
    // Room for two bytes per unit and 16 more, so 5 units get 26 bytes; the string is then cut to
    // the count returned, and a negative count gives an empty one.
    std::string bytes(plain.size() * 2 + 16, '\0');
    const int n = Code_HStrToMB(kind == 1 ? 0 : 1, plain.data(), bytes, static_cast<int>(plain.size()));
    bytes.resize(static_cast<std::size_t>(std::max(0, n)));
    return bytes;
}

HString resultText(const char* bytes, std::size_t size, std::uint32_t kind) {
    if (kind == 4) {
        // An odd last byte is dropped. The copy supplies a closing zero unit, so the pointer
        // passed on is terminated even when the add-on filled the whole buffer.
        std::u16string wide(size / 2, u'\0');
        std::copy_n(bytes, wide.size() * 2, reinterpret_cast<char*>(wide.data()));
        return Spell_FromAddOn(wide.c_str());
    }
    // The text ends at the first zero byte, or at the full size when there is none.
    const std::string_view text(bytes, std::find(bytes, bytes + size, '\0') - bytes);
    HString out(text.size() + 1, 0);
    const int n = Code_MBToHStrN(text, out, kind == 1 ? 0 : 1);
    out.resize(static_cast<std::size_t>(std::max(0, n)));
    return out;
}

Paragraph* paraOf(const Document& doc, std::int32_t number) {
    return Para_Nth(doc.edit.textHead, std::max(0, number));
}

// Visits the record's range paragraph by paragraph: fn(para, from, to)
// answers false to stop.
template <class Fn>
void walkRange(const Document& doc, const TranslateRecord& r, Fn fn) {
    Paragraph* first = paraOf(doc, r.startPara);
    Paragraph* last = paraOf(doc, r.endPara);
    // The paragraphs form a ring. Stopping before the head comes round again ends the walk even
    // when the last paragraph lies before the first.
    for (Paragraph* p = first;; p = p->next) {
        // The last unit of a paragraph stays out of the range. With a length of 10, a start index
        // of 12 becomes 9, which leaves an empty stretch.
        const std::int32_t from = p == first ? std::clamp(r.startIndex, 0, p->length - 1) : 0;
        // Using from as the lower bound keeps the stretch from turning negative when start and end
        // share a paragraph.
        const std::int32_t to = p == last ? std::clamp(r.endIndex, from, p->length - 1) : p->length - 1;
        if (!fn(p, from, to)) return;
        if (p == last || p->next == doc.edit.textHead) return;
    }
}

bool bySentences(const Document& doc, const TranslateRecord& r, std::vector<TransResult>& results) {
    Translator& t = translator();
    const int kind = textKind(t.exchange.flags);
    bool cancelled = false;
    // The progress counts the range's units, sentence by sentence.
    long long total = 0, done = 0;
    // A first pass only adds up the units, so that the progress has its total before any sentence
    // is sent.
    walkRange(doc, r, [&](Paragraph*, std::int32_t from, std::int32_t to) {
        total += to - from;
        return true;
    });
    walkRange(doc, r, [&](Paragraph* p, std::int32_t from, std::int32_t to) {
        // Checked once per paragraph, while the busy step below can stop the work before each
        // sentence. Results gathered up to then stay in the vector.
        if (g_modelShell->isInputPending()) {
            status("UT_Translate_Cancel");
            cancelled = true;
            return false;
        }
        for (const auto& [a, b] : Trans_Sentences(p, from, to)) {
            L20_BusyProgress(done + (b - from), total);
            // A stop the user asked for is no error to report.
            L20_ErrorPush();
            const bool goOn = L20_BusyStep(1) != 0;
            L20_ErrorPop();
            if (!goOn) {
                status("UT_Translate_Cancel");
                cancelled = true;
                return false;
            }
            std::int32_t units = 0;
            std::string text = sourceText(p, a, b, kind, &units);
            // Two zero bytes end the text for both byte strings and 16-bit units.
            text.append(2, '\0');
            // The source paragraph travels with the result, so that insertResults can put the
            // sentences of one paragraph together.
            TransResult result{{}, p};
            if (units > 1) {
                // A sentence the add-on gives no translation for leaves no
                // node; one of a single unit leaves an empty one.
                if (!t.data) continue;
                t.exchange.text = text.data();
                t.exchange.textKind = static_cast<std::uint32_t>(kind);
                // Clearing the buffer keeps the tail of a longer earlier answer from showing up
                // behind a shorter one.
                std::fill(t.result.begin(), t.result.end(), '\0');
                const int answer = t.data(&t.exchange);
                // The text belongs to this pass of the loop, so the record must not keep its
                // address.
                t.exchange.text = nullptr;
                if (answer != 1) continue;
                // The form of the answer is read from resultKind and may differ from the form in
                // which the text was sent.
                result.text = resultText(t.result.data(), t.exchange.resultCapacity,
                                         t.exchange.resultKind);
                // A trailing control code the add-on reports is not inserted.
                if (t.exchange.trailingCode && !result.text.empty() &&
                    result.text.back() == t.exchange.trailingCode)
                    result.text.pop_back();
            }
            results.push_back(std::move(result));
        }
        // Counts the whole stretch, including the blanks between sentences that were never sent,
        // so done reaches total at the end.
        done += to - from;
        return true;
    });
    return !cancelled;
}

bool throughFiles(const Document& doc, const TranslateRecord& r,
                  std::vector<TransResult>& results) {
    Translator& t = translator();
    const std::string dir = L20_GetDir(kDirTemp);
    if (dir.empty()) return false;
    t.sourcePath = dir + kSourceFile;
    t.resultPath = dir + kResultFile;
    const int kind = textKind(t.exchange.flags);
    {
        // The enclosing block closes the stream before the add-on is called, so the text is
        // written out by then. Binary mode keeps the line ends and 16-bit units as given.
        std::ofstream out(t.sourcePath, std::ios::binary | std::ios::trunc);
        if (!out) return false;
        walkRange(doc, r, [&](Paragraph* p, std::int32_t from, std::int32_t to) {
            std::int32_t units = 0;
            out << sourceText(p, from, to, kind, &units);
            // The length 4 is needed because the literal holds zero bytes; without it the string
            // would stop after the first character.
            out << (kind == 4 ? std::string("\r\0\n\0", 4) : std::string("\r\n"));
            return true;
        });
    }
    t.exchange.sourcePath = t.sourcePath.c_str();
    t.exchange.resultPath = t.resultPath.c_str();
    const int answer = t.data ? t.data(&t.exchange) : 1;
    std::error_code ec;
    // Only 0 counts as a refusal here, whereas sentence mode drops every answer other than 1.
    if (answer == 0) {
        std::filesystem::remove(t.sourcePath, ec);
        return false;
    }
    std::ifstream in(t.resultPath, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Results come without a source paragraph, which makes insertResults place them after the
    // range, one paragraph each.
    const bool wide = t.exchange.resultKind == 4;
    for (HString& piece : Trans_ResultPieces(bytes, wide, t.exchange.resultKind == 1 ? 0 : 1))
        results.push_back({std::move(piece), nullptr});
    // The error code argument keeps a failed removal from throwing; the outcome is ignored.
    std::filesystem::remove(t.sourcePath, ec);
    std::filesystem::remove(t.resultPath, ec);
    return true;
}

void breakParagraph(Document& doc) {
    // The typing mode is the document's own setting, so it is put back after the split.
    const std::int32_t mode = doc.edit.typingMode;
    doc.edit.typingMode = 1;  // insert: the paragraph splits at the caret
    Cmd_Execute(kActBreakPara, kRunWithoutDialog, nullptr, 0);
    doc.edit.typingMode = mode;
}

void insertText(const Document& doc, const HString& text, std::int32_t shape) {
    if (text.empty()) return;
    // Caret paragraph and index are read before the command runs, and the new position is worked
    // out from them: a run of 5 units at index 3 leaves the caret at 8, or at the paragraph's last
    // unit if that comes first.
    Paragraph* para = doc.caret.para;
    const std::int32_t at = doc.caret.index;
    InsertTextRunParams run;
    run.text = text.data();
    run.length = static_cast<std::int32_t>(text.size());
    run.shape = shape;
    Cmd_Execute(kActInsertRun, kPhasePerform, &run, 0);
    Caret_DoSetPos(para, std::min(at + run.length, para->length - 1));
}

void moveParaEnd(const Document& doc) {
    Caret_DoSetPos(doc.caret.para, doc.caret.para->length - 1);
}

// The results go in at the caret of `doc`, the current document, which
// the insert actions edit.
void insertResults(Document& doc, const TranslateRecord& r,
                   const std::vector<TransResult>& results) {
    // Bit 0 is set by actTranslate when a marking is chosen; without it the shape is passed as -1.
    const std::int32_t shape = (r.options & 1) ? r.shape : -1;
    // File mode knows no source paragraphs: its results follow the range.
    const bool afterRange = r.mode == 2 || (!results.empty() && !results.front().source);
    if (afterRange) {
        Paragraph* end = paraOf(doc, r.endPara);
        const std::int32_t index = std::clamp(r.endIndex, 0, end->length - 1);
        Caret_DoSetPos(end, index);
        // A range that ends inside its paragraph is split there; at the
        // paragraph's end the first result's own break makes its paragraph.
        if (index < end->length - 1) breakParagraph(doc);
    }
    const Paragraph* last = nullptr;
    for (const TransResult& result : results) {
        // A new paragraph starts when the source changes or is unknown. Results A1, A2, B1 make
        // two paragraphs, A1 with A2 and then B1. Outside afterRange, each goes directly behind
        // its source paragraph.
        if (!result.source || result.source != last) {
            if (afterRange)
                moveParaEnd(doc);
            else
                Caret_DoSetPos(result.source, result.source->length - 1);
            breakParagraph(doc);
        } else {
            // Relies on the caret still being in the paragraph made for the previous sentence.
            moveParaEnd(doc);
        }
        last = result.source;
        insertText(doc, result.text, shape);
    }
}

std::int32_t markingShape(const TranslateRecord& r) {
    // A local copy, so that the colour change does not touch the shape in the pool; Pool_Intern
    // then supplies the index for the changed one.
    CharShape s = *CharShape_Get(Caret_CommitCharShape());
    // A style number outside the list falls through to the colour, which is held to 0 to 7, so 9
    // counts as 7.
    if (r.marking == 1 && r.style >= 0 && r.style < Style_Count()) {
        return Style_Get(r.style)->charShape;
    }
    s.color = std::clamp(r.colour, 0, 7);
    return Pool_Intern(s);
}

void showNoTranslator() {
    const ResModule* res = L20_CurrentResModule();
    MessageBoxRequest request = Dlg_BoxRequest(std::span<const int>(&kOkText, 1));
    L20_MessageBox(nullptr, L20_LoadResString(res, kNoTranslatorText).c_str(),
                   L20_LoadResString(res, kTranslateCaption).c_str(), MB_ICONWARNING, &request);
}

void actTranslate() {
    if (!g_curDoc) return;
    Document& doc = *g_curDoc;
    auto* record = static_cast<TranslateRecord*>(Cmd_GetParam());
    if (!record) return;
    // One call may carry several phases; they run in the order defaults, dialog, perform on the
    // same record, and a refused dialog ends the call before anything is translated.
    const int flags = Cmd_GetFlags();
    if (flags & kPhaseDefaults) {
        *record = TranslateRecord{};
        TextPos start, end;
        if (Doc_BlockRange(&start, &end)) {
            record->blockMode = 1;
        } else {
            start = {doc.edit.textHead, 0};
            // Without a block the range is the whole text: in the ring the paragraph before the
            // head is the last one, and a missing link back means the head stands alone.
            end.para = doc.edit.textHead->prev ? doc.edit.textHead->prev : doc.edit.textHead;
            end.index = end.para->length - 1;
        }
        // Turns a paragraph into its distance from the head, the number paraOf turns back. The
        // count stops at the last paragraph, so it ends even for one not in the ring.
        auto numberOf = [&doc](const Paragraph* p) {
            std::int32_t n = 0;
            const Paragraph* head = doc.edit.textHead;
            for (const Paragraph* q = head; q != p && q->next != head; q = q->next) ++n;
            return n;
        };
        record->startPara = numberOf(start.para);
        record->startIndex = start.index;
        record->endPara = numberOf(end.para);
        record->endIndex = end.index;
        record->mode = 1;
    }
    if (flags & kPhaseDialog) {
        TranslatorConfig config;
        // The dialog also opens without a usable translator as long as the ini file has a list
        // entry; the perform phase then checks again.
        if (L20_GetIniString(kTransIniSection, "LXTranslators", "", kTransIniFile).empty() &&
            !Trans_ReadConfig(&config)) {
            showNoTranslator();
            return;
        }
        if (!DlgTranslator_Run(record)) return;
    }
    if (flags & kPhasePerform) {
        TranslatorConfig config;
        if (!Trans_ReadConfig(&config)) {
            showNoTranslator();
            return;
        }
        // The shape is worked out before the translation starts, from the caret's character shape
        // at that moment.
        if (record->marking != 0) {
            record->options |= 1;
            record->shape = markingShape(*record);
        }
        Cmd_SetResult(Trans_TranslateSelection(doc, record));
    }
}

}  // namespace

// Answers 1 when a translator with an acceptable library name is configured. On 0 the caller's
// config is left untouched, and a null pointer just asks the question.
int Trans_ReadConfig(TranslatorConfig* config) {
    const std::string section = iniString(kTransIniSection, "LXTranslator");
    if (section.empty()) return 0;
    TranslatorConfig c;
    c.menuText = iniString(section, "MenuString");
    if (c.menuText.empty()) c.menuText = section;
    c.options = static_cast<std::uint32_t>(L20_GetIniInt(section, "OptionFlag", 0, kTransIniFile));
    std::vector<std::string> parts;
    std::string dll = iniString(section, "DllName");
    // Cuts the value at commas: "a.so, ,Bye" gives the library a.so, the default init name, Bye as
    // uninit and the default data name.
    for (std::size_t at = 0;;) {
        const auto comma = dll.find(',', at);
        parts.push_back(trimmed(dll.substr(at, comma == std::string::npos ? std::string::npos : comma - at)));
        if (comma == std::string::npos) break;
        at = comma + 1;
    }
    // Makes sure all four fields exist: absent ones become empty and surplus ones are dropped.
    parts.resize(4);
    c.library = parts[0];
    // Only a file of the add-on folder, by its plain name.
    if (c.library.empty() || c.library.find('/') != std::string::npos) return 0;
    c.initName = parts[1].empty() ? "XTrans_Init" : parts[1];
    c.uninitName = parts[2].empty() ? "XTrans_Uninit" : parts[2];
    c.dataName = parts[3].empty() ? "XTrans_Data" : parts[3];
    if (config) *config = c;
    return 1;
}

std::vector<std::pair<std::int32_t, std::int32_t>> Trans_Sentences(const Paragraph* para,
                                                                   std::int32_t from,
                                                                   std::int32_t to) {
    std::vector<std::pair<std::int32_t, std::int32_t>> sentences;
    const HChar* text = Para_Text(para);
    // Keeps the paragraph's last unit out, whatever the caller passes.
    to = std::min(to, para->length - 1);
    auto isMark = [](HChar u) { return u == '.' || u == '!' || u == '?'; };
    std::int32_t a = from;
    while (a < to) {
        // For "Hi. Ok?! x" the pairs are (0,3), (4,7) and (9,10). A sentence keeps its first mark;
        // further marks and the blanks behind it belong to no sentence.
        std::int32_t b = a;
        while (b < to) {
            const HChar u = text[b];
            b += Ctrl_IsControl(u) ? std::max(1, Ctrl_UnitLength(u)) : 1;
            if (isMark(u)) break;
        }
        // A control that reaches beyond the range would carry b past it, hence the minimum.
        sentences.emplace_back(a, std::min(b, to));
        while (b < to && (isMark(text[b]) || text[b] == ' ')) ++b;
        a = b;
    }
    return sentences;
}

std::vector<HString> Trans_ResultPieces(const std::string& bytes, bool wide, int codeSet) {
    std::vector<HString> pieces;
    const std::size_t unit = wide ? 2 : 1;
    // Puts a 16-bit unit together low byte first, whatever the byte order of the machine.
    auto at = [&](std::size_t i) -> unsigned {
        if (!wide) return static_cast<unsigned char>(bytes[i]);
        return static_cast<unsigned char>(bytes[i]) | (static_cast<unsigned char>(bytes[i + 1]) << 8);
    };
    std::size_t start = 0, i = 0;
    auto take = [&](std::size_t end) {
        std::string piece = bytes.substr(start, end - start);
        if (wide) {
            std::u16string w(piece.size() / 2, u'\0');
            std::copy_n(piece.data(), w.size() * 2, reinterpret_cast<char*>(w.data()));
            pieces.push_back(Spell_FromAddOn(w.c_str()));
        } else {
            HString out(piece.size() + 1, 0);
            const int n = Code_MBToHStrN(piece, out, codeSet);
            out.resize(static_cast<std::size_t>(std::max(0, n)));
            pieces.push_back(out);
        }
    };
    // Leaves out an odd last byte in wide text, so that at() never reads past the end.
    const std::size_t limit = bytes.size() - bytes.size() % unit;
    while (i < limit) {
        const unsigned u = at(i);
        // A zero, 0x1A or 13 ends a piece, and a 10 right after a 13 goes with it. Two line ends
        // in a row therefore give an empty piece, while a 10 on its own stays in the text.
        if (u == 0 || u == 0x1A || u == 13) {
            take(i);
            i += unit;
            if (u == 13 && i < limit && at(i) == 10) i += unit;
            start = i;
            continue;
        }
        i += unit;
    }
    // Text without a closing line end still makes a piece; text that ends with one adds no empty
    // piece.
    if (start < limit) take(limit);
    return pieces;
}

int Trans_TranslateSelection(Document& doc, TranslateRecord* record) {
    Translator& t = translator();
    t.statusKeys.clear();
    // The default is written back to the record; insertResults treats only mode 2 as a wish to
    // place everything after the range.
    if (record->mode == 0) record->mode = 1;
    status("UT_Translate_Start");
    // The status bar's busy panel shows how far the work has come.
    L20_BusyBegin(2);
    // Nothing is edited until the results are complete, so the paragraphs they point to stay as
    // they were while the range is walked.
    std::vector<TransResult> results;
    // When this fails no text changes, yet the clean-up and the End status below still run and the
    // answer is 1. A stopped run inserts the sentences it had finished.
    if (prepare()) {
        status("UT_Translate_Converting");
        if (t.exchange.flags & kTransFileMode)
            throughFiles(doc, *record, results);
        else
            bySentences(doc, *record, results);
        status("UT_Translate_ResultInsert");
        // The block can go now: the record holds the range as numbers and the text has been read.
        Block_ClearAll(0);
        insertResults(doc, *record, results);
    }
    // Gives up the buffers but keeps the add-on loaded for the next run.
    Trans_Shutdown(0);
    L20_BusyEnd();
    status("UT_Translate_End");
    return 1;
}

void Trans_Shutdown(int unloadToo) {
    Translator& t = translator();
    t.result.clear();
    t.result.shrink_to_fit();
    // These addresses would point to freed or outdated memory, so they go together with the
    // buffer.
    t.exchange.result = nullptr;
    t.exchange.sourcePath = t.exchange.resultPath = nullptr;
    if (unloadToo && t.loaded) {
        status("UT_Translate_Uninit");
        unload();
    }
}

const std::vector<std::string>& Trans_StatusKeysForTests() {
    // A reference to the live list, which the next run empties.
    return translator().statusKeys;
}

void Tools_InstallTranslator() {
    // The size must be that of the record type actTranslate casts its parameter to.
    Cmd_InstallHandler(kActTranslate, &actTranslate, sizeof(TranslateRecord));
}
