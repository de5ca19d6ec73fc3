// The document search and the quick-find driver: walking folders by text,
// summary or name, building and refreshing the word index, the result
// list and its file, and actions 247 and 365.
//
// The walk never follows a symbolic link to a folder and never enters a
// folder twice (by device and file number), so a cycle cannot hold it;
// only regular files are looked at, and only the program's own readers
// open them, never above a size cap.
#include "tools/find_documents.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <utility>

#include "commands/action_table.h"
#include "commands/dispatcher.h"
#include "files/actions/file_params.h"
#include "files/native/info_block.h"
#include "files/native/native_state.h"
#include "files/open_dispatch.h"
#include "files/preview/file_summary.h"
#include "files/text/code_guess.h"
#include "files/text/text_file.h"
#include "layout/text/find.h"
#include "model/action_phase.h"
#include "model/control_codes.h"
#include "model/doc_windows.h"
#include "model/document.h"
#include "model/paragraph.h"
#include "model/walker.h"
#include "platform/charcode/convert.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/folders.h"
#include "platform/resources/res_ids.h"
#include "platform/resources/res_module.h"
#include "platform/ui/message_box.h"
#include "platform/ui/window.h"
#include "tools/quick_find_index.h"
#include "tools/quick_find_lists.h"

namespace {

namespace fs = std::filesystem;

// Finds documents either by walking folders or by asking a word index, and keeps the found list in
// a file so that it can be shown again. The two action handlers prepare a QuickFindQuery, run the
// dialogs and pass the record to the search, build or refresh function. Folder searches and index
// builds share walkScope and differ in the step function they give it. They also share
// g_findDocProgress, the one index object and the pending error, which tells a failure from an
// ordinary stop. The index has to be opened and its header read before use, and closed afterwards.
constexpr int kActQuickFindDocument = 365;

// The dialogs share these answers, and their meaning depends on the dialog: in the index dialog
// kAnswerOpen starts a build, while in the result lists it opens the chosen document.
constexpr int kAnswerOpen = 1;
constexpr int kAnswerCancel = 2;
constexpr int kAnswerSearch = 50;
constexpr int kAnswerIndex = 53;
constexpr int kAnswerRefresh = 54;

// Values for g_findDocProgress.phase. The index writes the same field through the phase callback
// set in indexProgress.
constexpr int kPhaseLooking = 1;
constexpr int kPhaseComparing = 2;
constexpr int kPhaseIndexing = 3;

// A search that returns 0 with one of these two errors pending still counts as done in
// searchSucceeded, so its list is saved.
constexpr std::uint32_t kErrCancelledQuietly = 0x20000047;
constexpr std::uint32_t kErrNotFoundQuietly = 0x200000c1;

constexpr int kIndexBuiltCountText = RES_TEXT(21839);
constexpr int kIndexNoDocumentText = RES_TEXT(21840);
constexpr int kIndexNoFileText = RES_TEXT(21841);
constexpr int kIndexRefreshedText = RES_TEXT(21801);
constexpr int kIndexBuildFailedText = RES_TEXT(21802);
constexpr int kIndexRefreshFailedText = RES_TEXT(21803);
constexpr int kMessageTitleText = RES_TEXT(21804);
constexpr int kMessageButtonText = RES_TEXT(21805);

// An entry has 4 leading bytes, the name at 4, the first text at 264 (4 + 260) and the second at
// 320 (264 + 56), which leaves 40 bytes for the last. QuickFind_LoadResults and
// QuickFind_SaveResults both rely on these offsets.
constexpr std::size_t kResultEntryBytes = 360;
// The head holds the count, the whole-word flag and the query at two bytes a unit.
constexpr std::size_t kResultsHead = 4 + 4 + 2 * kFindQueryUnits;

std::string resText(int id) {
    return L20_LoadResString(L20_CurrentResModule(), id);
}

std::string lowered(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Matches the whole of s, byte by byte and with case counting, so QuickFind_NameMatches lowers
// both sides first. A '?' needs exactly one byte and does not match the end.
bool wildcard(const char* p, const char* s) {
    for (; *p; ++p, ++s) {
        if (*p == '*') {
            // The rest of the pattern is tried at each tail of s, the empty one included, so '*'
            // may stand for nothing. For "*.jwd" and "a.jwd" the tail "a.jwd" fails and the tail
            // ".jwd" matches.
            for (const char* t = s;; ++t) {
                if (wildcard(p + 1, t)) return true;
                if (!*t) return false;
            }
        }
        if (!*s || (*p != '?' && *p != *s)) return false;
    }
    return *s == 0;
}

// The query as UTF-8, the form file names are compared in. The array may be full without a closing
// zero, so the count stops at its size too.
std::string queryBytes(const QuickFindQuery& q) {
    std::size_t n = 0;
    while (n < kFindQueryUnits && q.query[n]) ++n;
    return Code_HStrToUtf8(HStringView(q.query, n));
}

HString queryText(const QuickFindQuery& q) {
    std::size_t n = 0;
    while (n < kFindQueryUnits && q.query[n]) ++n;
    return HString(q.query, n);
}

void setQuery(QuickFindQuery& q, HStringView text) {
    // The text must not point into q.query, which is cleared before the copy. One unit fewer than
    // the array holds is copied, so a zero remains at the end.
    std::fill(std::begin(q.query), std::end(q.query), HChar{0});
    std::copy_n(text.begin(), std::min<std::size_t>(text.size(), kFindQueryUnits - 1), q.query);
}

void setField(char* field, std::size_t size, const std::string& text) {
    std::memset(field, 0, size);
    // The field is zeroed first and its last byte is never written, so a cut text still ends in a
    // zero. A size of 0 is not allowed, because size - 1 would wrap round.
    std::memcpy(field, text.data(), std::min(text.size(), size - 1));
}

void showPath(const std::string& path) {
    setField(g_findDocProgress.path, sizeof g_findDocProgress.path, path);
}

// The long loops call this often, since a cancel is noticed only when the dialog's messages are
// handled.
bool pumpCancelled() {
    return DlgFindDocProgress_PumpMessages();
}

// --- Reading documents ---------------------------------------------------------------------

// A native document with a password is never opened by a search: it would
// ask for the password in the middle of the walk.
bool nativeReadable(const std::string& path) {
    const int fd = L20_FileOpen(path.c_str(), kFileRead);
    if (fd < 0) return false;
    std::uint8_t header[kHeaderBytes] = {};
    // A file shorter than the header is refused here, before any of its fields are looked at.
    const bool whole = L20_FileRead(fd, header, kHeaderBytes) == kHeaderBytes;
    L20_FileClose(fd);
    int signature = -1;
    if (!whole || !DocFile_IdentifySignature(header, &signature)) return false;
    DocFileInfoRec info;
    // The info block starts right behind the signature bytes.
    Info_Decode(header + kSignatureBytes, &info);
    return Info_PasswordWord(info.setup) == 0;
}

// A file whose first bytes hold control bytes other than tabs, line ends,
// form feeds and the old end-of-text mark is no text, whatever code it
// might be read in.
bool looksLikeText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    char bytes[4096];
    in.read(bytes, sizeof bytes);
    // Just the first 4096 bytes are judged. An empty file has nothing to object to and passes.
    for (std::streamsize i = 0; i < in.gcount(); ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        if (b < 0x20 && b != '\t' && b != '\n' && b != '\r' && b != '\f' && b != 0x1A) return false;
    }
    return true;
}

// The format a file is read in by a search, or empty when it is not read:
// the native forms always; with all files, also what the program's own
// readers take (text, RTF, markup...), never an outside converter, and
// nothing larger than the cap.
std::string readableTag(const std::string& path, bool allFiles) {
    const FileIdentity id = L20_FileIdentity(path.c_str());
    if (!id.exists || static_cast<std::uint64_t>(id.size) > kFindDocMaxBytes) return {};
    // The probing below may fail for many ordinary files. The error state is set aside around it,
    // because indexFile and the index functions read a pending error as a failure of their own.
    L20_ErrorPush();
    DetectResult found;
    std::string tag;
    if (DocFile_DetectType(path, "", &found)) {
        if (found.kind == FileKind::kDocument || found.kind == FileKind::kTemplate) {
            // A native file that fails this test leaves the tag empty, and the callers then pass
            // over it.
            if (nativeReadable(path)) tag = found.tag;
        } else if (allFiles && found.kind == FileKind::kOther) {
            if (!found.tag.empty() && found.tag != "EXT") {
                tag = found.tag;
            } else if (found.tag.empty()) {
                const int code = TextFile_GuessCode(path);
                // A file taken for kTextUnicode is accepted without the control byte test. Any
                // other code has to be known, must not be kTextInternal and has to pass
                // looksLikeText.
                if (code == kTextUnicode || (code >= 0 && code != kTextInternal && looksLikeText(path)))
                    tag = "ASC/" + TextFile_CodeName(code);
            }
        }
    }
    L20_ErrorPop();
    return tag;
}

// Opens the file into a temporary document and hands its body to `use`.
// 0 when it could not be read (nothing is pending then).
int withDocument(const std::string& path, const std::string& tag,
                 const std::function<void(Paragraph* body)>& use) {
    // The temporary document lives only until Doc_PopTemp below, so `use` must not keep the body
    // or anything inside it. Callers bring their answer out through captured variables.
    if (!Doc_PushTemp()) return 0;
    const Document& doc = *Doc_TempTop();
    L20_ErrorPush();
    const int ok = DocFile_Open(path, tag, nullptr, kLoadOpen | kLoadDropErrors);
    // `use` is not called when the open fails or leaves no body, so what a caller captures must
    // already hold the right value for that case.
    if (ok && doc.info.body) use(doc.info.body);
    L20_ErrorDiscard();
    L20_SetError(0);
    L20_ErrorPop();
    Doc_PopTemp();
    return ok;
}

// Whether the text occurs in the document (its nested texts included),
// Latin letters of either case alike; a whole word has no letter, digit,
// Korean or Hanja on either side.
bool isWordUnit(HChar c) {
    // Digits are tested on top of the character classes, so that a whole-word search for 12 does
    // not stop at 123.
    return QuickFind_CharClass(c) != WordClass::kNone || (c >= '0' && c <= '9');
}

bool textOccurs(Paragraph* body, const HString& query, bool wholeWord) {
    if (query.empty()) return false;
    HString folded = query;
    // Query and paragraph are folded by the same function, unit by unit, so positions and lengths
    // stay comparable.
    for (HChar& c : folded) c = Find_FoldCase(c);
    bool found = false;
    // Each paragraph is searched by itself, so a match cannot run from one into the next.
    Doc_ForEachParagraphDeep(body, [&](Paragraph* p) {
        // Controls read as one blank each.
        HString text;
        const HChar* units = Para_Text(p);
        for (std::int32_t i = 0; i < p->length;) {
            const HChar c = units[i];
            if (Ctrl_IsControl(c)) {
                text.push_back(u' ');
                // A control takes up several units but becomes one blank, so positions in `text`
                // are not positions in the paragraph. The lower bound of 1 keeps the loop moving.
                i += std::max<std::int32_t>(1, Ctrl_UnitLength(c));
            } else {
                text.push_back(Find_FoldCase(c));
                ++i;
            }
        }
        // One hit is not enough for whole words, because it may lie inside a longer one. Looking
        // for "cat" in "concat cat", the hit at 3 fails on the 'n' before it, and the search goes
        // on from 4 and finds the one at 7.
        for (std::size_t at = text.find(folded); at != HString::npos; at = text.find(folded, at + 1)) {
            const std::size_t end = at + folded.size();
            if (!wholeWord || ((at == 0 || !isWordUnit(text[at - 1])) &&
                               (end >= text.size() || !isWordUnit(text[end])))) {
                found = true;
                return 0;
            }
        }
        return 1;
    });
    return found;
}

// The summary texts and the comment, letters of either case alike.
bool summaryMatches(const std::string& path, const HString& query) {
    // Without this an empty query would match every summary, since an empty text is found
    // anywhere.
    if (query.empty()) return false;
    FileSummary summary;
    L20_ErrorPush();
    const int read = DocFile_ReadSummary(path, &summary);
    L20_ErrorPop();
    if (!read) return false;
    HString folded = query;
    for (HChar& c : folded) c = Find_FoldCase(c);
    // The text comes by value because it is folded in place.
    auto holds = [&](HString text) {
        for (HChar& c : text) c = Find_FoldCase(c);
        return text.find(folded) != HString::npos;
    };
    for (const auto& text : summary.texts) {
        std::size_t n = 0;
        while (n < kSummaryUnits && text[n]) ++n;
        if (holds(HString(text, n))) return true;
    }
    // The comment is byte text: a byte of 0x80 or above joins the next.
    HString comment;
    for (std::size_t i = 0; i < kCommentBytes && summary.comment[i]; ++i) {
        const std::uint8_t b = summary.comment[i];
        // The ++i takes the second byte with it, so B0 A1 gives the single unit 0xB0A1. A high
        // byte in the last place of the array has no partner and stands alone.
        if (b >= 0x80 && i + 1 < kCommentBytes) {
            comment.push_back(static_cast<HChar>((b << 8) | summary.comment[++i]));
        } else {
            comment.push_back(b);
        }
    }
    return holds(comment);
}

// --- Results ---------------------------------------------------------------------------------

std::string dateText(std::int64_t modifiedNs) {
    // Nanoseconds become whole seconds, shown in local time as year, month, day: 5 March 2024,
    // 14:07 gives "24/03/05 14:07".
    const std::time_t t = static_cast<std::time_t>(modifiedNs / 1000000000);
    std::tm tm{};
    if (!localtime_r(&t, &tm)) return {};
    char out[40];
    std::snprintf(out, sizeof out, "%02d/%02d/%02d %02d:%02d", tm.tm_year % 100, tm.tm_mon + 1,
                  tm.tm_mday, tm.tm_hour, tm.tm_min);
    return out;
}

// Adds a result; false when the list was already full.
bool addResult(QuickFindQuery& q, const std::string& path, const FileIdentity* id) {
    // A query without a result array counts as full, so nothing is written through a null pointer.
    if (!q.results || q.count >= q.capacity) return false;
    std::string description;
    L20_ErrorPush();
    DocFile_Describe(path, &description);
    L20_ErrorPop();
    // Index searches pass no identity, and their entries have an empty date.
    const std::string date = id ? dateText(id->modifiedNs) : std::string();
    Util_NamedListSet(&q.results[q.count], path.c_str(), description.c_str(), date.c_str());
    ++q.count;
    ++g_findDocProgress.found;
    return true;
}

// The time half is dropped, so the date filter compares whole days.
std::uint16_t dosDateOf(const FileIdentity& id) {
    std::uint16_t date = 0, time = 0;
    QuickFind_DosDateTime(id.modifiedNs / 1000000000, &date, &time);
    return date;
}

// --- The folder walk -------------------------------------------------------------------------

struct Walk {
    explicit Walk(QuickFindQuery& query) : q(query) {}
    QuickFindQuery& q;
    // A counting walk adds up the matching files and never calls `step`, which may then be empty.
    bool counting = false;
    // Checked after each return from a deeper folder, so one stop ends the walk at every level.
    bool stopped = false;   // cancelled, full, or failed
    bool failed = false;    // an error is pending
    // Device and inode of the folders met so far. One set serves all roots of a walk, and a
    // subfolder is entered only when its pair is new.
    std::set<std::pair<std::uint64_t, std::uint64_t>> seen;
    std::uint64_t device = 0;  // the file system a drive walk stays on
    bool oneDevice = false;
    std::function<bool(const std::string& path, const FileIdentity& id)> step;  // false stops
};

// The patterns of one folder's rounds, and the folder a name pattern
// names (its own folder part).
std::vector<std::string> patternsOf(const QuickFindQuery& q, std::string* subfolder) {
    // "docs/rep*.txt" gives the subfolder "docs/" and the pattern "rep*.txt". A missing half is
    // filled in: "report" becomes "report.*", ".jwd" becomes "*.jwd", and an empty query becomes
    // "*.*". The split is at the last dot. Callers that need just the pattern pass null for the
    // subfolder.
    if (q.kind == kFindDocName) {
        std::string name = queryBytes(q);
        const std::size_t slash = name.rfind('/');
        if (subfolder && slash != std::string::npos) *subfolder = name.substr(0, slash + 1);
        if (slash != std::string::npos) name = name.substr(slash + 1);
        const std::size_t dot = name.rfind('.');
        std::string stem = dot == std::string::npos ? name : name.substr(0, dot);
        std::string ext = dot == std::string::npos ? std::string() : name.substr(dot);
        if (stem.empty()) stem = "*";
        if (ext.empty()) ext = ".*";
        return {stem + ext};
    }
    if (q.allFiles) return {"*"};
    // A name can end in only one of these, so the rounds do not visit a file twice.
    return {"*.jwd", "*.jwt", "*.frm"};
}

// Handles the matching files of a folder first and its subfolders afterwards. The folder has to
// end in '/', because names are simply appended to it.
void walkFolder(Walk& w, const std::string& folder, int depth) {
    if (w.stopped) return;
    if (pumpCancelled()) {
        w.stopped = true;
        return;
    }
    std::vector<std::string> names;
    std::error_code ec;
    // All names are read before any is used, so no directory stays open while deeper ones are
    // walked, and the sort makes the order of results steady. A folder that cannot be read gives
    // no names and is passed over.
    for (fs::directory_iterator it(folder, fs::directory_options::skip_permission_denied, ec), end;
         !ec && it != end; it.increment(ec))
        names.push_back(it->path().filename().string());
    std::sort(names.begin(), names.end());

    for (const std::string& pattern : patternsOf(w.q, nullptr)) {
        for (const std::string& name : names) {
            if (w.stopped) return;
            if (!QuickFind_NameMatches(name, pattern)) continue;
            const std::string path = folder + name;
            // Regular files only (a link to one is read as the file).
            if (!L20_IsRegularFile(path.c_str())) continue;
            if (pumpCancelled()) {
                w.stopped = true;
                return;
            }
            // Counting comes before the date filter, so with a filter set the total is an upper
            // bound and not the number of files that will be looked at.
            if (w.counting) {
                ++g_findDocProgress.total;
                continue;
            }
            const FileIdentity id = L20_FileIdentity(path.c_str());
            if (w.q.dateFilter) {
                const std::int32_t date = dosDateOf(id);
                // Both ends of the range belong to it: a file dated exactly `from` or `to` is
                // kept.
                if (date < w.q.from || date > w.q.to) continue;
            }
            showPath(path);
            ++g_findDocProgress.current;
            g_findDocProgress.phase = kPhaseLooking;
            DlgFindDocProgress_Update(&g_findDocProgress);
            // The step decides for the whole walk: false ends it, while a file that merely does
            // not match must answer true.
            if (!w.step(path, id)) {
                w.stopped = true;
                return;
            }
        }
    }
    if (w.q.scope == kFindScopeFolder && depth == 0) return;
    for (const std::string& name : names) {
        if (w.stopped) return;
        // Folders whose names begin with a dot are not entered. Files with such names were already
        // looked at in the loop above.
        if (name.empty() || name[0] == '.') continue;
        const std::string path = folder + name;
        // Never through a link: a link to a folder above would be a cycle.
        const fs::file_status status = fs::symlink_status(path, ec);
        if (ec || status.type() != fs::file_type::directory) continue;
        const FileIdentity id = L20_FileIdentity(path.c_str());
        // Keeps a drive walk from crossing into another file system mounted below its root.
        if (!id.exists || (w.oneDevice && id.device != w.device)) continue;
        if (!w.seen.insert({id.device, id.inode}).second) continue;
        walkFolder(w, path + "/", depth + 1);
    }
}

// Walks every root of the query's scope.
void walkScope(Walk& w) {
    for (std::string root : QuickFind_ScopeRoots(w.q)) {
        if (w.stopped) return;
        if (root.empty() || root.back() != '/') root += '/';
        std::string sub;
        patternsOf(w.q, &sub);
        // A relative folder part is added to the root, so "/home/a/" with "docs/x*" starts at
        // "/home/a/docs/". An absolute one replaces the root.
        if (!sub.empty()) root = sub.front() == '/' ? sub : root + sub;
        const FileIdentity id = L20_FileIdentity(root.c_str());
        if (!id.exists) continue;
        // Single folders and trees may cross onto other devices; the wider scopes stay on the
        // device of each root.
        w.oneDevice = w.q.scope >= kFindScopeDrive;
        w.device = id.device;
        w.seen.insert({id.device, id.inode});
        // Depth 0 makes walkFolder leave before the subfolders when just one folder was asked for.
        walkFolder(w, root, w.q.scope == kFindScopeFolder ? 0 : 1);
    }
}

// The counting pass of the modes that show a total.
void countFiles(QuickFindQuery& q) {
    // A walk of its own, so that its set of seen folders does not make the real walk skip them.
    Walk counter(q);
    counter.counting = true;
    g_findDocProgress.total = 0;
    walkScope(counter);
    DlgFindDocProgress_Finish();
}

void prepareProgress(QuickFindQuery& q, int mode) {
    // Clears all counters, so it has to come before countFiles or any other setting of the total.
    // Each use is paired with DlgFindDocProgress_Destroy.
    g_findDocProgress = {};
    g_findDocProgress.mode = mode;
    std::copy(std::begin(q.query), std::end(q.query), g_findDocProgress.query);
    DlgFindDocProgress_Create(&g_findDocProgress);
}

// --- The index's side of the walk ------------------------------------------------------------

QuickFindProgress indexProgress() {
    // The callbacks capture nothing and work on the global record, so the index may keep them
    // after the caller has returned. The paragraph and bucket callbacks answer false to stop the
    // index work; the phase callback can only report.
    QuickFindProgress p;
    p.paragraph = [](std::int32_t paragraphs) {
        g_findDocProgress.paragraphs = paragraphs;
        DlgFindDocProgress_Update(&g_findDocProgress);
        return !pumpCancelled();
    };
    p.bucket = [](int bucket) {
        g_findDocProgress.current = bucket;
        DlgFindDocProgress_Update(&g_findDocProgress);
        return !pumpCancelled();
    };
    p.phase = [](int phase) {
        g_findDocProgress.phase = phase;
        DlgFindDocProgress_Update(&g_findDocProgress);
    };
    return p;
}

// Indexes one file unless the index holds it as it is. False stops the
// walk (cancel, or an error pending).
bool indexFile(QuickFindQuery& q, const std::string& path, const FileIdentity& id) {
    QuickFindIndex& index = QuickFind_Index();
    g_findDocProgress.phase = kPhaseComparing;
    g_findDocProgress.paragraphs = 0;
    DlgFindDocProgress_Update(&g_findDocProgress);
    index.restartParagraphs();
    std::uint16_t date = 0, time = 0;
    QuickFind_DosDateTime(id.modifiedNs / 1000000000, &date, &time);
    if (index.isFileCurrent(path, date, time)) {
        // A file already held unchanged is counted too, so q.count is the number of documents the
        // index covers and not the number newly read.
        ++q.count;
        return true;
    }
    // A false answer above can mean "not current" or "could not tell"; the pending error separates
    // the two.
    if (L20_GetError() != 0) return false;
    const std::string tag = readableTag(path, q.allFiles != 0);
    // A file no reader takes is passed over and the walk goes on.
    if (tag.empty()) return true;
    g_findDocProgress.phase = kPhaseIndexing;
    DlgFindDocProgress_Update(&g_findDocProgress);
    bool ok = true;
    // The result is not looked at: a file that cannot be opened leaves `ok` true and does not end
    // the walk.
    withDocument(path, tag, [&](Paragraph* body) {
        // A document of one empty paragraph has nothing to index.
        if (body->next == body && body->length <= 1) return;
        ++q.count;
        if (!index.addFile(path, date, time, body)) ok = false;
    });
    return ok && !index.cancelled();
}

// Other errors, kErrIndexOpen among them, leave the file in place.
bool indexFailureDeletes(std::uint32_t error) {
    return error == kErrIndexDamaged || error == kErrIndexWrite;
}

// Closes the index; a damaged or unwritable one is deleted.
void closeIndex(const std::string& path) {
    // Read before the close, which might change it.
    const std::uint32_t error = L20_GetError();
    QuickFind_Index().close();
    if (indexFailureDeletes(error)) {
        // The delete has its own error state, so the caller still finds the error that led here.
        L20_ErrorPush();
        L20_FileDelete(path.c_str());
        L20_ErrorPop();
    }
}

// Opens the index; a file that cannot be opened is "cannot open the
// index", whatever the system said.
bool openIndex(const std::string& path) {
    L20_ErrorPush();
    const int opened = QuickFind_Index().open(path);
    L20_ErrorPop();
    if (!opened) L20_SetError(kErrIndexOpen);
    return opened != 0;
}

}  // namespace

std::string QuickFind_IndexPath() {
    return L20_GetDir(kDirProgram) + "JWD.JQF";
}

std::string QuickFind_ResultsPath() {
    return L20_GetDir(kDirProgram) + "FINDDOCW.LST";
}

bool QuickFind_NameMatches(const std::string& name, const std::string& pattern) {
    // Both sides are lowered, so "*.jwd" also takes "A.JWD".
    const std::string n = lowered(name), p = lowered(pattern);
    if (wildcard(p.c_str(), n.c_str())) return true;
    // As the old systems had it: "name.*" takes a name without extension.
    return p.size() >= 2 && p.compare(p.size() - 2, 2, ".*") == 0 &&
           n.find('.') == std::string::npos && wildcard(p.substr(0, p.size() - 2).c_str(), n.c_str());
}

std::vector<std::string> QuickFind_ScopeRoots(const QuickFindQuery& q) {
    // The length is bounded because a folder that fills its field has no closing zero.
    const std::string folder(q.folder, strnlen(q.folder, sizeof q.folder));
    if (q.scope <= kFindScopeTree) return {folder};
    std::vector<std::string> roots;
    const auto mounts = File_MountPoints();
    if (q.scope == kFindScopeDrive) {
        // The mount point that holds the folder: the longest that is a
        // prefix of it.
        std::string best = "/";
        for (const MountPoint& m : mounts) {
            // The closing slash keeps "/mnt/da" from being taken for a prefix of "/mnt/data/x".
            // With "/", "/mnt" and "/mnt/data" mounted, that folder belongs to "/mnt/data/".
            const std::string dir = m.path.back() == '/' ? m.path : m.path + "/";
            if (folder.compare(0, dir.size(), dir) == 0 && dir.size() > best.size()) best = dir;
        }
        return {best};
    }
    for (const MountPoint& m : mounts) {
        if (File_IsPseudoFileSystem(m.type) || m.path.empty()) continue;
        // A path mounted over more than once appears several times in the list but is to be walked
        // once.
        if (std::find(roots.begin(), roots.end(), m.path) == roots.end()) roots.push_back(m.path);
    }
    return roots;
}

// --- FINDDOCW.LST ------------------------------------------------------------------------------

int QuickFind_LoadResults(QuickFindQuery& q) {
    // Cleared first, so that any early return leaves an empty list.
    q.count = 0;
    const std::string path = QuickFind_ResultsPath();
    std::ifstream in(path, std::ios::binary);
    if (!in) return 0;
    std::uint8_t head[kResultsHead] = {};
    in.read(reinterpret_cast<char*>(head), sizeof head);
    std::int32_t count = 0;
    std::uint32_t whole = 0;
    std::memcpy(&count, head, 4);
    std::memcpy(&whole, head + 4, 4);
    // The head is checked as a whole before anything of it reaches the query. A short file, a
    // count the result array cannot hold or a flag other than 0 and 1 gets the file deleted, and
    // the load answers 0 with no error pending.
    if (in.gcount() != static_cast<std::streamsize>(sizeof head) || count < 0 ||
        count > q.capacity || whole > 1) {
        in.close();
        L20_FileDelete(path.c_str());
        L20_SetError(0);
        return 0;
    }
    q.wholeWord = whole;
    for (int i = 0; i < kFindQueryUnits; ++i)
        q.query[i] = static_cast<HChar>(head[8 + 2 * i] | (head[9 + 2 * i] << 8));
    // The stored query may lack a closing zero, so one is forced.
    q.query[kFindQueryUnits - 1] = 0;
    std::int32_t read = 0;
    for (; read < count && q.results; ++read) {
        std::uint8_t entry[kResultEntryBytes];
        in.read(reinterpret_cast<char*>(entry), sizeof entry);
        // A file cut short keeps its complete entries, and q.count becomes the number read rather
        // than the number promised.
        if (in.gcount() != static_cast<std::streamsize>(sizeof entry)) break;
        NamedEntry& e = q.results[read];
        e = NamedEntry{};
        // One byte less than the field is copied, so the zero from the reset above always ends the
        // text.
        std::memcpy(e.name, entry + 4, sizeof e.name - 1);
        std::memcpy(e.text1, entry + 4 + 260, sizeof e.text1 - 1);
        std::memcpy(e.text2, entry + 4 + 260 + 56, sizeof e.text2 - 1);
    }
    q.count = read;
    return 1;
}

int QuickFind_SaveResults(const QuickFindQuery& q) {
    std::string bytes(kResultsHead, '\0');
    const std::int32_t count = std::clamp(q.count, 0, q.capacity);
    std::memcpy(bytes.data(), &count, 4);
    std::memcpy(bytes.data() + 4, &q.wholeWord, 4);
    for (int i = 0; i < kFindQueryUnits; ++i) {
        bytes[static_cast<std::size_t>(8 + 2 * i)] = static_cast<char>(q.query[i] & 0xFF);
        bytes[static_cast<std::size_t>(9 + 2 * i)] = static_cast<char>(q.query[i] >> 8);
    }
    // Entries up to the capacity are written, the unused ones as zeros, so the file's size does
    // not depend on the number of results.
    for (std::int32_t i = 0; i < q.capacity; ++i) {
        std::string entry(kResultEntryBytes, '\0');
        if (q.results && i < count) {
            const NamedEntry& e = q.results[i];
            std::memcpy(entry.data() + 4, e.name, strnlen(e.name, sizeof e.name));
            std::memcpy(entry.data() + 4 + 260, e.text1, strnlen(e.text1, sizeof e.text1));
            std::memcpy(entry.data() + 4 + 260 + 56, e.text2, strnlen(e.text2, sizeof e.text2));
        }
        bytes += entry;
    }
    // Mode 0600 lets only the file's owner read the list, which holds paths and the searched text.
    return File_ReplaceContents(QuickFind_ResultsPath(), bytes, 0600) == 0 ? 1 : 0;
}

// --- Searching -------------------------------------------------------------------------------

int QuickFind_RunSearch(QuickFindQuery& q) {
    // Answers 1 when the search ran to its end or filled the list. Finding nothing is also 1, but
    // leaves an error pending that says so. 0 means cancelled or failed.
    q.count = 0;
    if (q.results)
        for (int i = 0; i < q.capacity; ++i) q.results[i] = NamedEntry{};
    const bool indexSearch = q.kind == kFindDocIndexWord || q.kind == kFindDocIndexPart;
    int ok = 1;
    bool cancelled = false;
    if (indexSearch) {
        // The temporary path lives until the end of this statement, long enough for the string to
        // copy it.
        const std::string indexPath(q.indexPath[0] ? q.indexPath : QuickFind_IndexPath().c_str());
        // The progress window is made just for the part search, with one step for each index
        // bucket.
        if (q.kind == kFindDocIndexPart) {
            prepareProgress(q, kProgressIndexSearch);
            g_findDocProgress.total = kIndexBuckets;
            showPath(indexPath);
            DlgFindDocProgress_Finish();
        }
        QuickFindIndex& index = QuickFind_Index();
        if (!openIndex(indexPath)) {
            ok = 0;
        } else if (!index.readHeader()) {
            ok = 0;
        } else {
            index.setProgress(indexProgress());
            QuickFindSearch search;
            search.query = queryText(q);
            search.dateFilter = q.dateFilter != 0;
            search.from = q.from;
            search.to = q.to;
            // addResult answers false once the list is full, which is how the index search is told
            // to stop.
            search.add = [&](int, const QuickFindFile& f) { return addResult(q, f.path, nullptr); };
            const int searched =
                q.kind == kFindDocIndexWord ? index.searchExact(search) : index.searchPart(search);
            // The search may change its query, so the form it really used goes back into the
            // record, where openChosen later takes the text to look for.
            setQuery(q, search.query);
            cancelled = index.cancelled();
            // A full list ends the search, and is no failure.
            ok = searched || (L20_GetError() == 0 && !cancelled);
        }
        closeIndex(indexPath);
    } else {
        prepareProgress(q, q.kind == kFindDocName ? kProgressNameSearch : kProgressFolderSearch);
        // A search by name opens no files, and goes without the counting walk.
        if (q.kind != kFindDocName) countFiles(q);
        const HString text = queryText(q);
        Walk w(q);
        w.step = [&](const std::string& path, const FileIdentity& id) {
            // Tested before the file is opened, so a full list costs no further reading. It also
            // stops the walk, which the test after walkScope has to allow for.
            if (q.count >= q.capacity) return false;
            bool match = false;
            if (q.kind == kFindDocName) {
                match = true;
            } else if (q.kind == kFindDocSummary) {
                match = summaryMatches(path, text);
            } else {
                const std::string tag = readableTag(path, q.allFiles != 0);
                // A file that cannot be read leaves `match` false and the walk goes on.
                if (!tag.empty())
                    withDocument(path, tag, [&](Paragraph* body) {
                        match = textOccurs(body, text, q.wholeWord != 0);
                    });
            }
            if (match) addResult(q, path, &id);
            return true;
        };
        walkScope(w);
        // A walk stops for a full list or for a cancel. Stopped with room left in the list means
        // cancelled.
        cancelled = w.stopped && q.count < q.capacity;
        ok = cancelled ? 0 : 1;
    }
    DlgFindDocProgress_Destroy();
    if (!ok) return 0;
    if (q.count == 0) {
        const std::uint32_t nothing[] = {kErrNoDocumentHasText, kErrIndexNothingFound,
                                         kErrIndexNothingFound, kErrNoSummaryMatches, kErrNoNameMatches};
        // The query's kind is the index, so the table follows the order of the kinds; a kind above
        // 4 takes the last entry.
        L20_SetError(nothing[std::min<std::uint32_t>(q.kind, 4)]);
    }
    return 1;
}

// --- Building and refreshing the index -----------------------------------------------------

std::string QuickFind_IndexMadeText(std::int32_t documents, std::int32_t files) {
    std::string text;
    if (documents > 0)
        text = resText(kIndexBuiltCountText);
    else if (files > 0)
        text = resText(kIndexNoDocumentText);
    else
        text = resText(kIndexNoFileText);
    // The number is put in by hand, so the resource text never serves as a format string. With 12
    // documents from 40 files it is 12; with no documents it is the 40 files looked at.
    if (const std::size_t at = text.find("%d"); at != std::string::npos)
        text.replace(at, 2, std::to_string(documents > 0 ? documents : files));
    return text;
}

// Adds to an existing index instead of starting over: indexFile passes over the files already held
// with the same date and time. q.count ends as the number of documents covered.
int QuickFind_BuildIndex(QuickFindQuery& q) {
    QuickFindIndex& index = QuickFind_Index();
    const std::string path(q.indexPath[0] ? q.indexPath : QuickFind_IndexPath().c_str());
    q.count = 0;
    prepareProgress(q, kProgressIndexBuild);
    countFiles(q);
    // Noted before the open or create, since the error handling below needs to know whether the
    // file was there beforehand.
    const bool exists = L20_FileExists(path.c_str()) == 1;
    int ok = exists ? index.open(path) : index.create(path);
    if (ok) ok = index.readHeader();
    if (ok) {
        // From here on changed() speaks only of this run, so an index that gained nothing is not
        // rewritten.
        index.clearChanged();
        index.setProgress(indexProgress());
        q.indexMode = 1;
        Walk w(q);
        w.step = [&](const std::string& file, const FileIdentity& id) { return indexFile(q, file, id); };
        walkScope(w);
        q.indexMode = 0;
        // Stopped: cancelled, or an error is pending.
        ok = !w.stopped && L20_GetError() == 0;
        // Written even after a cancel, so that the header agrees with the files already added.
        if (index.changed() && !index.writeHeader()) ok = 0;
    } else if (!exists) {
        // A new index that could not be set up counts as unwritable, which makes closeIndex delete
        // what was left of it. An existing one keeps its own error.
        L20_SetError(kErrIndexWrite);
    }
    closeIndex(path);
    DlgFindDocProgress_Destroy();
    return ok;
}

// Works on an existing index only, in two passes: files that are gone are taken out, then the
// documents on the saved list are indexed. The second pass runs only if the first went through.
int QuickFind_RefreshIndex(QuickFindQuery& q) {
    QuickFindIndex& index = QuickFind_Index();
    const std::string path(q.indexPath[0] ? q.indexPath : QuickFind_IndexPath().c_str());
    q.count = 0;
    prepareProgress(q, kProgressIndexRefresh);
    if (!openIndex(path)) {
        DlgFindDocProgress_Destroy();
        return 0;
    }
    int ok = index.readHeader();
    if (ok) {
        index.clearChanged();
        index.setProgress(indexProgress());
        g_findDocProgress.total = index.fileCount();
        DlgFindDocProgress_Finish();
        // Documents that are gone leave the index.
        for (int file = 1; ok && file <= index.fileCount(); ++file) {
            QuickFindFile entry;
            if (!index.readFileEntry(file, &entry)) {
                // An entry that cannot be read ends the pass only when an error is pending;
                // otherwise its number is skipped.
                if (L20_GetError() != 0) ok = 0;
                continue;
            }
            if (entry.path.empty()) continue;
            showPath(entry.path);
            g_findDocProgress.phase = kPhaseLooking;
            g_findDocProgress.current = file;
            DlgFindDocProgress_Update(&g_findDocProgress);
            if (pumpCancelled()) {
                ok = 0;
                break;
            }
            if (!L20_IsRegularFile(entry.path.c_str()))
                ok = index.removeFilePostings(file) && index.deleteFileEntry(file);
        }
        // Then the documents saved since the last refresh.
        const std::string list = QuickFind_ListPath(kQuickFindListName);
        if (ok) {
            for (const std::string& saved : QuickFind_ReadList(list)) {
                if (!L20_IsRegularFile(saved.c_str())) continue;
                showPath(saved);
                ++g_findDocProgress.current;
                if (pumpCancelled() || !indexFile(q, saved, L20_FileIdentity(saved.c_str()))) {
                    ok = 0;
                    break;
                }
            }
        }
        // The list of saved documents is deleted only after all of them were handled. After a
        // cancel or an error it stays, and the next refresh goes through it again.
        if (ok) {
            L20_FileDelete(list.c_str());
            // The list may not exist, and failing to delete it must not look like a failed
            // refresh.
            L20_SetError(0);
        }
        if (index.changed() && !index.writeHeader()) ok = 0;
    }
    closeIndex(path);
    DlgFindDocProgress_Destroy();
    return ok;
}

// --- The actions -----------------------------------------------------------------------------

namespace {

void showText(const std::string& text) {
    MessageBoxRequest request;
    request.buttonCount = 1;
    const std::string ok = resText(kMessageButtonText);
    std::strncpy(request.buttons[0], ok.c_str(), sizeof request.buttons[0] - 1);
    request.helpFile = "JWDW97.ZHP";
    L20_MessageBox(GetActiveWindow(), text.c_str(), resText(kMessageTitleText).c_str(), 0,
                   &request);
}

void showMessage(int text) {
    showText(resText(text));
}

// The list after the index changed: its results were found in the old
// index, and the next search fills it from the new one. Answers the count.
std::int32_t emptiedList(QuickFindQuery& q) {
    q.count = 0;
    QuickFind_SaveResults(q);
    return 0;
}

// Each action keeps its record, and its result list, between runs.
struct Kept {
    QuickFindQuery record;
    std::vector<NamedEntry> results;
};

// The records are made on first use and last as long as the program. They differ at first only in
// the kind of search.
Kept& keptFor(int action) {
    static Kept findDocs = [] {
        Kept k;
        k.record.kind = kFindDocText;
        return k;
    }();
    static Kept quickFind = [] {
        Kept k;
        k.record.kind = kFindDocIndexWord;
        return k;
    }();
    return action == kActQuickFindDocument ? quickFind : findDocs;
}

// Readies the action's record and lends it the caller's result array. The vector must outlive the
// use of the record, and finish has to be called before it goes. Null when the action has no
// record.
QuickFindQuery* prepare(int action, std::vector<NamedEntry>& results) {
    auto* rec = static_cast<QuickFindQuery*>(Cmd_GetParam());
    if (!rec) return nullptr;
    results.assign(kFindResultCapacity, NamedEntry{});
    if (Cmd_GetFlags() & kPhaseDefaults) {
        *rec = keptFor(action).record;
        // Array and capacity have to be set before the load, which checks the stored count against
        // the capacity and writes into the array. The load also replaces the kept query and
        // whole-word flag with those in the file.
        rec->results = results.data();
        rec->capacity = kFindResultCapacity;
        QuickFind_LoadResults(*rec);
    }
    // Set again for the case without the defaults phase, where the record comes from the caller
    // with whatever pointer it had.
    rec->results = results.data();
    rec->capacity = kFindResultCapacity;
    setField(rec->indexPath, sizeof rec->indexPath, QuickFind_IndexPath());
    return rec;
}

void finish(int action, QuickFindQuery* rec) {
    // The array belongs to the handler and is about to go, so the pointer must not get into the
    // kept record. The count is zeroed for the same reason; the results come back from the file.
    rec->results = nullptr;
    keptFor(action).record = *rec;
    keptFor(action).record.count = 0;
}

bool searchSucceeded(int ran) {
    const std::uint32_t error = L20_GetError();
    return ran || error == kErrCancelledQuietly || error == kErrNotFoundQuietly;
}

// Opens the chosen result and looks for the query in it.
void openChosen(QuickFindQuery& q, bool particleRetry) {
    if (q.chosen < 0 || q.chosen >= q.count) return;
    FileOpenParams open{};
    // The first call lets the open action fill in its own defaults. Only the file name is then
    // replaced before the second call performs it.
    Cmd_Execute(kActFileOpen, kPhaseDefaults, &open, 0);
    Params_SetText(open.fileName, q.results[q.chosen].name);
    Cmd_Execute(kActFileOpen, kPhasePerform, &open, 0);
    // The text is looked for only after a successful open; otherwise the search would run in the
    // document that was current before.
    if (Cmd_GetLastResult() != 1) return;
    HString text = queryText(q);
    if (text.empty()) return;
    if (Find_StartText(text, true) || !particleRetry) return;
    // The second try uses the shortened word, and only if something could be stripped.
    if (QuickFind_StripParticle(text)) Find_StartText(text, true);
}

void actQuickFind() {
    std::vector<NamedEntry> results;
    QuickFindQuery* rec = prepare(kActQuickFindDocument, results);
    if (!rec) {
        Cmd_SetResult(0);
        return;
    }
    if (Cmd_GetFlags() & kPhasePerform) {
        for (;;) {
            const int answer = DlgQuickFindDoc_Run(rec);
            if (answer == kAnswerOpen) {
                openChosen(*rec, true);
                break;
            }
            if (answer == kAnswerSearch) {
                // A failed search is not saved, so the file keeps the last good list. Either way
                // the dialog comes up again.
                if (searchSucceeded(QuickFind_RunSearch(*rec))) QuickFind_SaveResults(*rec);
                continue;
            }
            if (answer != kAnswerIndex) break;
            // `next` steers both loops: 0 shows the index dialog again, 1 goes back to the
            // quick-find dialog and 2 leaves the action.
            int next = 0;
            while (next == 0) {
                const int index = DlgQuickFindDocument_Run(rec);
                rec->indexMode = 0;
                // The build counts its files in the record; the list keeps
                // the results of the last search.
                const std::int32_t listed = rec->count;
                if (index == kAnswerOpen) {
                    const int built = QuickFind_BuildIndex(*rec);
                    // Taken before emptiedList sets the count to zero, because the message below
                    // still needs it.
                    const std::int32_t documents = rec->count;
                    rec->count = built ? emptiedList(*rec) : listed;
                    // With an error pending no message is shown and the index dialog comes up
                    // again.
                    if (built && L20_GetError() != 0) continue;
                    if (built)
                        showText(QuickFind_IndexMadeText(documents, g_findDocProgress.total));
                    else
                        showMessage(kIndexBuildFailedText);
                } else if (index == kAnswerRefresh) {
                    const int refreshed = QuickFind_RefreshIndex(*rec);
                    rec->count = refreshed ? emptiedList(*rec) : listed;
                    if (refreshed && L20_GetError() != 0) continue;
                    showMessage(refreshed ? kIndexRefreshedText : kIndexRefreshFailedText);
                } else if (index == kAnswerCancel) {
                    next = 1;  // back to the quick-find dialog
                } else {
                    next = 2;
                }
            }
            if (next == 2) break;
        }
    }
    finish(kActQuickFindDocument, rec);
    Cmd_SetResult(1);
}

void actFindDocuments() {
    std::vector<NamedEntry> results;
    QuickFindQuery* rec = prepare(kActFindDocuments, results);
    if (!rec) {
        Cmd_SetResult(0);
        return;
    }
    const int flags = Cmd_GetFlags();
    bool search = true;
    // With results loaded from the last run, the first round skips the search and goes straight to
    // the list.
    if ((flags & kPhaseDefaults) && rec->count > 0) search = false;  // the last results first
    for (;;) {
        if (search) {
            // Without the dialog phase the search runs on the record as it stands.
            if ((flags & kPhaseDialog) && DlgFindDoc_Run(rec) != kAnswerOpen) break;
            if (!(flags & kPhasePerform)) break;
            if (!searchSucceeded(QuickFind_RunSearch(*rec))) break;
            QuickFind_SaveResults(*rec);
        }
        // Skipping the search holds for the first round only; a later round comes from asking for
        // a new search in the result list.
        search = true;
        if (rec->count <= 0 || !(flags & kPhaseDialog)) break;
        const int answer = DlgFindWord_Run(rec);
        if (answer == kAnswerOpen) {
            openChosen(*rec, false);
            break;
        }
        if (answer != kAnswerSearch) break;
    }
    finish(kActFindDocuments, rec);
    Cmd_SetResult(1);
}

}  // namespace

void Tools_InstallFindDocuments() {
    // Both handlers take the same record type; the action number passed to prepare and finish
    // keeps their stored records apart.
    Cmd_InstallHandler(kActFindDocuments, &actFindDocuments, sizeof(QuickFindQuery));
    Cmd_InstallHandler(kActQuickFindDocument, &actQuickFind, sizeof(QuickFindQuery));
}
