// Contents, lists, index and note export. The body is walked paragraph by
// paragraph after a full pagination; a mark's page is the number shown on
// the page that holds its line (for a mark inside a table cell or a
// caption, the line of the object in the body). The index entries are
// sorted by their first key, their second key and their page, and merged
// into main entries and sub-entries with their page lists.
#include "tools/contents.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>

#include "commands/action_table.h"
#include "commands/dispatcher.h"
#include "files/native/native_state.h"
#include "files/native/record_writer.h"
#include "layout/edit/caret.h"
#include "layout/edit/status_line.h"
#include "layout/text/column_geometry.h"
#include "layout/text/line_positions.h"
#include "layout/text/pagination.h"
#include "model/action_phase.h"
#include "model/attr_pool.h"
#include "model/control_codes.h"
#include "model/controls.h"
#include "model/ctrl_data.h"
#include "model/document.h"
#include "model/marks/outline_numbers.h"
#include "model/objects/float_obj.h"
#include "model/objects/small_controls.h"
#include "model/page_rec.h"
#include "model/paragraph.h"
#include "model/shapes.h"
#include "model/text_edit.h"
#include "platform/charcode/internal_code.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "print/linked_chain.h"

namespace {

// Builds the lists of contents and the index as plain lines and writes them, or the document's
// notes, to files. runGenerator takes a command through its phases and hands the record to
// Toc_Generate or Toc_RunForFile. For contents and index the document is paginated first, because
// page numbers are read from the page records; then the body is walked, the lines are gathered and
// writeDocument puts them into a temporary paragraph ring for the file writer. Index entries pass
// through a sort and then IndexWriter, which merges neighbours and so depends on that order. The
// notes need no pages, and their paragraphs are written directly.
constexpr int kActGenerate = 180;
constexpr int kActSaveNotes = 434;
// Counts the units read from the paragraph, controls included, not those written to the line.
constexpr std::int32_t kContentsScanUnits = 450;
constexpr int kOutlineLevelsShown = 15;
constexpr std::size_t kMostPages = 50;
constexpr std::size_t kPageListBytes = 245;
constexpr std::size_t kIndexLineUnits = 509;
constexpr int kKeyCompareUnits = 120;
constexpr HChar kBlank = 32;
const HString kTabControl = {9, 0, 1, 9};

// At least 1 for any control, so that the scanning loops always move on.
std::int32_t unitLength(HChar c) {
    return Ctrl_IsControl(c) ? std::max(1, Ctrl_UnitLength(c)) : 1;
}

HString decimal(std::int64_t n) {
    HString out;
    for (const char c : std::to_string(n)) out += static_cast<HChar>(c);
    return out;
}

// The cast through unsigned char keeps a byte above 127 from turning into a negative value on its
// way to HChar.
HString ascii(const char* s) {
    HString out;
    while (*s) out += static_cast<HChar>(static_cast<unsigned char>(*s++));
    return out;
}

// --- Where marks stand ------------------------------------------------------------------

void paginate() {
    // Has to run before pageOf is asked, which reads the line positions and page records made
    // here. The whole document is laid out without interruption, so late pages are known too.
    Doc_Relayout();
    Layout_Paginate(-1, Interruptible::kNo);
}

// The number shown on the page holding the line of (para, index).
std::int32_t pageOf(Paragraph* para, std::int32_t index) {
    // A negative line number is taken as the first line. pos.page counts from 0, so a page without
    // a record or a positive number of its own is shown as page + 1.
    PagePos pos{para, std::max(0, Line_OfIndex(para, index)), 0, 0};
    Layout_LocatePos(&pos);
    const PageRec* rec = Page_GetRecord(pos.page);
    return rec && rec->pageNumber > 0 ? rec->pageNumber : pos.page + 1;
}

// The body is a ring, so the end is known by the next paragraph being the head again. `visit`
// answers false to stop early. The body must have at least one paragraph.
template <class Visit>
void forEachBodyParagraph(const Document& doc, Visit visit) {
    Paragraph* head = doc.info.body;
    for (Paragraph* p = head;; p = p->next) {
        if (!visit(p)) return;
        if (p->next == head) return;
    }
}

// As above for a cell's, caption's or note's ring, which may be null. The link is read after the
// visit, so `visit` must not free the paragraph.
template <class Visit>
void forEachParagraph(Paragraph* ring, Visit visit) {
    if (!ring) return;
    for (Paragraph* p = ring;; p = p->next) {
        visit(p);
        if (p->next == ring) return;
    }
}

// The list number of the first contents mark of a paragraph, -1 without one.
int markList(const Paragraph* p) {
    // The bit spares the scan in paragraphs without a mark. The unit after the mark's code is its
    // list: 0 headings, 1 tables, 2 figures.
    if (!(p->ctrlBits & Ctrl_Bit(kCtrlTocMark))) return -1;
    const HChar* text = Para_Text(p);
    for (std::int32_t i = 0; i < p->length - 1; i += unitLength(text[i]))
        if (text[i] == kCtrlTocMark) return text[i + 1];
    return -1;
}

// A contents line: the paragraph's text with its numbers, a tab and the page.
HString contentsText(const Paragraph* p, std::int32_t page) {
    HString out;
    const HChar* text = Para_Text(p);
    const std::int32_t end = std::min(p->length - 1, kContentsScanUnits);
    // Controls leave nothing in the line except the two kinds of number, which are written out as
    // text.
    for (std::int32_t i = 0; i < end; i += unitLength(text[i])) {
        const HChar u = text[i];
        if (!Ctrl_IsControl(u)) {
            out += u;
        } else if (u == kCtrlAutoNum) {
            // The number's value is read from the control's third unit.
            out += decimal(text[i + 2]);
        } else if (u == kCtrlOutline) {
            const int level = Num_Level(text + i);
            // Two blanks per level, put where the number stands: level 2 is set in by four. From
            // level 15 on there is no indent, which bounds the line's growth.
            if (level < kOutlineLevelsShown) out.append(static_cast<std::size_t>(2 * level), kBlank);
            out += Num_OutlineText(text + i);
        }
    }
    out += kTabControl;
    out += decimal(page);
    return out;
}

// The caption paragraphs of an object that hold a mark of `list`.
void captionLines(const FloatObj* obj, int list, std::int32_t page, std::vector<TocLine>* out) {
    // Only the first mark of a caption paragraph decides. The page comes from the caller, as the
    // caption is not placed in the body's lines.
    forEachParagraph(obj->text, [&](Paragraph* p) {
        if (markList(p) == list) out->push_back({contentsText(p, page), true});
    });
}

}  // namespace

std::vector<TocLine> Toc_ContentsLines(const Document& doc, int mode) {
    std::vector<TocLine> out;
    paginate();
    // The modes follow the order of the list numbers, so the difference is the number that a mark
    // carries.
    const int list = mode - kTocHeadings;
    forEachBodyParagraph(doc, [&](Paragraph* p) {
        const HChar* text = Para_Text(p);
        const bool objects = (p->ctrlBits & (Ctrl_Bit(kCtrlBox) | Ctrl_Bit(kCtrlImage))) != 0;
        // Paragraphs with a box or picture are scanned even without a mark, because the mark may
        // be in a cell or caption.
        if (markList(p) < 0 && !objects) return true;
        for (std::int32_t i = 0; i < p->length - 1; i += unitLength(text[i])) {
            const HChar u = text[i];
            if (u == kCtrlTocMark && text[i + 1] == list) {
                // The paragraph is listed once; the rest of it is not scanned.
                out.push_back({contentsText(p, pageOf(p, i)), true});
                // Objects before the mark have given their lines by now, those after it in the
                // same paragraph give none.
                break;
            }
            const FloatObj* obj = u == kCtrlBox || u == kCtrlImage ? Ctrl_Obj(text + i) : nullptr;
            if (!obj) continue;
            // One page for all the lines of the object, even when its cells hold several headings.
            const std::int32_t page = pageOf(p, i);
            if (mode == kTocHeadings && u == kCtrlBox) {
                for (const TableCell& cell : obj->box.cells)
                    if (cell.inUse)
                        forEachParagraph(cell.text, [&](Paragraph* q) {
                            if (markList(q) == 0) out.push_back({contentsText(q, page), true});
                        });
            } else if (mode == kTocTables && u == kCtrlBox) {
                captionLines(obj, 1, page, &out);
            } else if (mode == kTocFigures && u == kCtrlImage) {
                captionLines(obj, 2, page, &out);
            }
        }
        return true;
    });
    return out;
}

// --- The index ---------------------------------------------------------------------------

namespace {

struct IndexEntry {
    HString key1;
    HString key2;
    std::int32_t page = 0;
};

// Compares by code value, with 0 for units past the end, so "ab" comes before "abc". Keys that
// agree in their first 120 units count as equal and are merged.
int compareKeys(const HString& a, const HString& b) {
    const std::size_t n = std::min<std::size_t>(kKeyCompareUnits, std::max(a.size(), b.size()));
    for (std::size_t i = 0; i < n; ++i) {
        const HChar x = i < a.size() ? a[i] : 0;
        const HChar y = i < b.size() ? b[i] : 0;
        if (x != y) return x < y ? -1 : 1;
    }
    return 0;
}

// An empty second key sorts first, so a main entry's own line precedes its sub-entries. Pages come
// last, which puts equal pages side by side.
bool entryBefore(const IndexEntry& a, const IndexEntry& b) {
    if (const int c = compareKeys(a.key1, b.key1)) return c < 0;
    if (const int c = compareKeys(a.key2, b.key2)) return c < 0;
    return a.page < b.page;
}

std::vector<IndexEntry> collectIndex(const Document& doc) {
    std::vector<IndexEntry> entries;
    paginate();
    forEachBodyParagraph(doc, [&](Paragraph* p) {
        if (!(p->ctrlBits & Ctrl_Bit(kCtrlIndex))) return true;
        const HChar* text = Para_Text(p);
        for (std::int32_t i = 0; i < p->length - 1; i += unitLength(text[i])) {
            if (text[i] != kCtrlIndex) continue;
            entries.push_back({Ctrl_IndexMarkKey(text + i, 0), Ctrl_IndexMarkKey(text + i, 1),
                               pageOf(p, i)});
        }
        return true;
    });
    // IndexWriter compares an entry only with the one before it; unsorted entries would give the
    // same key several lines.
    std::stable_sort(entries.begin(), entries.end(), entryBefore);
    return entries;
}

// Control codes inside a key would be read as controls in the new document, so they become blanks.
HString blanked(HString key) {
    for (HChar& c : key)
        if (c < kBlank) c = kBlank;
    return key;
}

// Two blanks and the pages joined by ", ", the list under 245 bytes.
HString pageList(const std::vector<std::int32_t>& pages) {
    std::string list;
    for (const std::int32_t page : pages) {
        const std::string item = (list.empty() ? "" : ", ") + std::to_string(page);
        // Stops at the first page that does not fit and drops the rest, so the list ends in a
        // whole number. Pages 3 and 7 give "  3, 7".
        if (list.size() + item.size() >= kPageListBytes) break;
        list += item;
    }
    return ascii("  ") + ascii(list.c_str());
}

// Holds one entry back while its pages are collected and writes it when a different key arrives.
// After the last add the caller must call flush, or the last entry is lost.
class IndexWriter {
  public:
    explicit IndexWriter(std::vector<TocLine>* out) : out_(out) {}

    void add(const IndexEntry& e) {
        if (!pending_ || compareKeys(e.key1, pending_->key1) != 0 ||
            compareKeys(e.key2, pending_->key2) != 0) {
            flush();
            pending_ = e;
            pages_.clear();
        }
        // Comparing with the last page is enough to drop repeats because the pages arrive in
        // order. Pages beyond the fiftieth are left out.
        if (pages_.size() < kMostPages && (pages_.empty() || pages_.back() != e.page))
            pages_.push_back(e.page);
    }

    void flush() {
        if (!pending_) return;
        // A reference into pending_, so the reset has to stay at the very end of this method.
        const IndexEntry& e = *pending_;
        const bool newMain = !lastMain_ || compareKeys(e.key1, *lastMain_) != 0;
        if (newMain) {
            const HChar letter = e.key1.empty() ? kBlank : Toc_GroupLetter(e.key1.front());
            // A new letter gets its heading between two empty lines. With apple on page 3 and
            // apple/red on 5 the output is an empty line, "(a)", an empty line, "apple  3" and "
            // red  5".
            if (letter != group_) {
                group_ = letter;
                out_->push_back({});
                out_->push_back({HString{u'(', letter, u')'}});
                out_->push_back({});
            }
            lastMain_ = e.key1;
        }
        HString line;
        if (!e.key2.empty()) {
            // A main key that occurs only with second keys still gets a line of its own, without
            // pages, above its first sub-entry.
            if (newMain) out_->push_back({blanked(e.key1)});
            line = ascii("  ") + blanked(e.key2);
        } else {
            line = blanked(e.key1);
        }
        line += pageList(pages_);
        // The cut is made at the end of the line, so long keys cost page numbers first.
        if (line.size() > kIndexLineUnits) line.resize(kIndexLineUnits);
        out_->push_back({line});
        pending_.reset();
    }

  private:
    std::vector<TocLine>* out_;
    std::optional<IndexEntry> pending_;
    std::optional<HString> lastMain_;
    std::vector<std::int32_t> pages_;
    HChar group_ = 0;
};

}  // namespace

HChar Toc_GroupLetter(HChar first) {
    if (!Code_IsSyllable(first)) return first;
    // The initial consonant lies in bits 10 to 14 of a syllable. Anything that is not a syllable
    // forms a group under itself, with upper and lower case apart.
    int initial = (first >> 10) & 0x1F;
    // The double consonants go with their single ones.
    switch (initial) {
        case 3:   // ㄲ
        case 6:   // ㄸ
        case 10:  // ㅃ
        case 12:  // ㅆ
        case 15:  // ㅉ
            --initial;
            break;
        default:
            break;
    }
    // Keeps the initial alone, with fixed values for vowel and final, so all syllables of a group
    // give the same code: initial 3 becomes 2 and yields 0x8841.
    return static_cast<HChar>(0x8000 | initial << 10 | 2 << 5 | 1);
}

std::vector<TocLine> Toc_IndexLines(const Document& doc) {
    std::vector<TocLine> out;
    IndexWriter writer(&out);
    for (const IndexEntry& e : collectIndex(doc)) writer.add(e);
    writer.flush();
    return out;
}

// --- Writing the documents -------------------------------------------------------------------

namespace {

// In the order of the flag bits and of the modes from kTocHeadings on; writeContents uses one
// index for all three.
const char16_t* const kHeadings[3] = {u"<제목차례>", u"<표차례>", u"<그림차례>"};

// Each 16-bit unit is converted alone, so the text may not contain surrogate pairs.
HString internal(const char16_t* text) {
    HString out;
    for (; *text; ++text) out += Code_FromUnicode(*text);
    return out;
}

// The shape of a contents line: the default paragraph with one right stop
// (dotted leader) at the text width.
std::int32_t tabbedShape(const Document& doc) {
    TabSet tabs;
    tabs.stops[0].kind = kTabRight;
    tabs.stops[0].leader = 1;
    // One unit inside the source document's column, and never below 1 however narrow the column
    // is.
    tabs.stops[0].pos = std::max<std::int32_t>(1, doc.pageGeom.columnWidth - 1);
    ParaShape shape;
    shape.tabSet = Pool_Intern(tabs);
    // Only the pool index is handed back; writeDocument takes a negative one as failure.
    return shape.tabSet;
}

// Writes the lines as a new document at `path`; the file goes again when
// anything failed.
int writeDocument(const Document& doc, const std::string& path, const std::vector<TocLine>& lines) {
    Paragraph* ring = Para_NewEmpty();
    if (!ring) return 0;
    const std::int32_t tabSet = tabbedShape(doc);
    bool ok = tabSet >= 0;
    Paragraph* last = nullptr;
    for (const TocLine& line : lines) {
        if (!ok) break;
        // The ring's own first paragraph takes the first line, later ones are added behind it.
        // Without lines the document is one empty paragraph.
        Paragraph* p = last ? Para_InsertNewAfter(last, 1, 1, WithShapes::kNo) : ring;
        if (!p) {
            ok = false;
            break;
        }
        if (!line.text.empty())
            ok = Para_InsertUnits(p, 0, line.text.data(), static_cast<std::int32_t>(line.text.size())) != 0;
        if (ok && line.tabbed) {
            // A copy of the paragraph's shape with only the tab set exchanged, so its other
            // properties stay.
            ParaShape shape = *Para_GetParaShape(p);
            shape.tabSet = tabSet;
            ok = Para_SetParaShape(p, shape) != 0;
        }
        last = p;
    }
    Para_Renumber(ring, ring);
    std::vector<Paragraph*> paras;
    forEachParagraph(ring, [&](Paragraph* p) { paras.push_back(p); });
    // `paras` points into the ring, so the ring may be freed only after this call.
    if (ok) ok = DocFile_WriteParagraphList(path, paras) != 0;
    Para_FreeList(ring, 0);
    if (!ok) {
        ErrorScope quiet;
        L20_FileDelete(path.c_str());
    }
    return ok ? 1 : 0;
}

std::string fieldText(const char (&field)[kGenPathBytes]) {
    // The length is bounded because a path that fills the field has no terminating zero.
    return std::string(field, strnlen(field, kGenPathBytes));
}

int writeContents(Document& doc, const IndexGenRecord& record) {
    // Put back after the walk, so that the layout done for the page numbers leaves this value as
    // it was.
    const std::int32_t modified = doc.info.saved;
    std::vector<TocLine> lines;
    for (int k = 0; k < 3; ++k) {
        // Bit k selects list k. Once an error is pending the remaining lists are skipped, and
        // nothing is written below.
        if (!(record.flags & (1 << k)) || L20_GetError() != 0) continue;
        // The heading is written even when its list turns out empty.
        lines.push_back({internal(kHeadings[k])});
        const std::vector<TocLine> list = Toc_ContentsLines(doc, kTocHeadings + k);
        lines.insert(lines.end(), list.begin(), list.end());
        lines.push_back({});
    }
    doc.info.saved = modified;
    if (L20_GetError() != 0) return 0;
    return writeDocument(doc, fieldText(record.contentsPath), lines);
}

int writeIndex(const Document& doc, const IndexGenRecord& record) {
    // That counts as success, so a document without marks does not make the whole command fail.
    const std::vector<TocLine> lines = Toc_IndexLines(doc);
    // Without index marks there is no index to write.
    if (lines.empty()) return 1;
    return writeDocument(doc, fieldText(record.indexPath), lines);
}

}  // namespace

int Toc_Generate(Document& doc, const IndexGenRecord& record) {
    // A broken chain of linked documents is named before anything is
    // written.
    if (!Merge_CheckDocFileName(doc, Info_ContinuationName(doc.info.pageSetup), false)) return 0;
    int ok = 1;
    if (record.flags & (kGenHeadings | kGenTables | kGenFigures)) ok = writeContents(doc, record);
    // The index is tried only when the contents succeeded or were not asked for. With no flag set
    // nothing is written and the answer is 1.
    if (ok && (record.flags & kGenIndex)) ok = writeIndex(doc, record);
    return ok;
}

int Toc_RunForFile(Document& doc, const GenOutputRecord& record) {
    // Holds pointers to the notes' own paragraphs, not copies: they must stay unchanged until the
    // file is written and are not freed here.
    std::vector<Paragraph*> paras;
    forEachBodyParagraph(doc, [&](Paragraph* p) {
        if (!(p->ctrlBits & Ctrl_Bit(kCtrlFootnote))) return true;
        const HChar* text = Para_Text(p);
        for (std::int32_t i = 0; i < p->length - 1; i += unitLength(text[i])) {
            if (text[i] != kCtrlFootnote) continue;
            // Notes come in the order of their marks in the body text; footnotes and endnotes are
            // mixed when both are asked for.
            const auto* note = Ctrl_DataAs<NoteBlock>(text + i);
            if (!note) continue;
            const std::int32_t flag = note->kind == kNoteEndnote ? kGenEndnotes : kGenFootnotes;
            if (record.flags & flag)
                forEachParagraph(note->text, [&](Paragraph* q) { paras.push_back(q); });
        }
        return true;
    });
    const std::string path = fieldText(record.path);
    const int ok = DocFile_WriteParagraphList(path, paras);
    if (!ok) {
        ErrorScope quiet;
        L20_FileDelete(path.c_str());
    }
    return ok;
}

// --- The actions -------------------------------------------------------------------------------

namespace {

// The settings of the last run, offered again as defaults the next time.
IndexGenRecord g_lastGeneration;
GenOutputRecord g_lastNotes;

// A single call may carry several phases, handled in the order defaults, dialog, perform. Without
// a parameter a local copy of the last settings serves, which does not outlive the call: a
// dialog's answers then reach the perform phase only within the same call.
template <class Record>
void runGenerator(Record& last, int (*dialog)(Record*), int (*perform)(Document&, const Record&)) {
    Record local = last;
    auto* rec = static_cast<Record*>(Cmd_GetParam());
    if (!rec) rec = &local;
    const int flags = Cmd_GetFlags();
    if (flags & kPhaseDefaults) *rec = last;
    if ((flags & kPhaseDialog) && dialog(rec) != 1) {
        Cmd_SetResult(0);
        return;
    }
    if (flags & kPhasePerform) {
        // Stored before the error check, so even settings that are refused are offered again.
        last = *rec;
        // A name the dialog refused stops here, with its message.
        if (L20_GetError() != 0) {
            Cmd_SetResult(0);
            return;
        }
        // The document the action works on, as the dialog left it.
        Document* const doc = g_curDoc;
        Cmd_SetResult(doc ? perform(*doc, *rec) : 0);
        return;
    }
    Cmd_SetResult(1);
}

void actGenerate() {
    runGenerator<IndexGenRecord>(g_lastGeneration, &DlgIndexGen_Run, &Toc_Generate);
}

void actSaveNotes() {
    runGenerator<GenOutputRecord>(g_lastNotes, &DlgGenOutputFile_Run, &Toc_RunForFile);
}

}  // namespace

void Tools_InstallContentsActions() {
    // The size is that of the record which runGenerator expects behind Cmd_GetParam for this
    // action.
    Cmd_InstallHandler(kActGenerate, &actGenerate, sizeof(IndexGenRecord));
    Cmd_InstallHandler(kActSaveNotes, &actSaveNotes, sizeof(GenOutputRecord));
}
