// The mail merge driver: its sources, the merge fields' values, and the
// output of one filled copy per record.
#include "tools/mail_merge.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "commands/action_table.h"
#include "commands/dispatcher.h"
#include "files/native/body_records.h"
#include "files/native/native_state.h"
#include "files/native/record_writer.h"
#include "layout/edit/caret.h"
#include "layout/text/pagination.h"
#include "layout/text/tools_link.h"
#include "layout/text/view_redraw.h"
#include "model/control_codes.h"
#include "model/controls.h"
#include "model/action_phase.h"
#include "model/doc_windows.h"
#include "model/document.h"
#include "model/objects/small_controls.h"
#include "model/paragraph.h"
#include "model/text_edit.h"
#include "model/tools_link.h"
#include "platform/charcode/code_library.h"
#include "platform/charcode/convert.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/folders.h"
#include "platform/resources/res_module.h"
#include "platform/shared_library.h"
#include "print/fax.h"
#include "print/labels/label_paper.h"
#include "print/labels/label_print.h"
#include "print/preview/preview.h"
#include "print/print_commands.h"
#include "print/print_job.h"
#include "print/print_records.h"
#include "print/print_settings.h"
#include "tools/merge_data_file.h"
#include "tools/sound_theme.h"

namespace {

constexpr int kSourceNone = 0;
constexpr int kSourceDocument = 1;
constexpr int kSourceDataFile = 2;
constexpr int kSourceAddressBook = 3;

// Longest value handed to output and layout, in units. A value from a field document is cut two
// units shorter still, to 158.
constexpr std::size_t kValueUnits = 160;
constexpr std::size_t kDataFileCapacity = 260;
constexpr int kCodeKs = 1;

// The address book's block: a tag, a count and records of 25 columns.
constexpr char kBookTag[11] = "JWDMM V1.1";
// The records follow the 4-byte count at offset 32, so the first begins at 36.
constexpr std::size_t kBookRecords = 36;
constexpr std::size_t kBookRecordBytes = 859;
constexpr int kBookColumns = 25;
struct Column {
    std::size_t offset, width;
};
// The columns lie back to back: each offset is the one before plus its width, and the last, 838 +
// 21, ends at 859, the size of a record. A changed width moves all later offsets and
// kBookRecordBytes with them.
constexpr Column kColumns[kBookColumns] = {
    {0, 21},   {21, 51},  {72, 31},  {103, 31}, {134, 51}, {185, 51}, {236, 31},
    {267, 31}, {298, 11}, {309, 51}, {360, 51}, {411, 41}, {452, 41}, {493, 41},
    {534, 41}, {575, 51}, {626, 31}, {657, 11}, {668, 31}, {699, 11}, {710, 51},
    {761, 51}, {812, 21}, {833, 5},  {838, 21}};
// The columns of a fax address and where they go in its entry.
constexpr int kFaxColumns[3] = {0, 11, 18};
// Laid out like kColumns: each width equals that of its source column, and 62 + 31 gives the 93
// bytes of the entry that Merge_GetAddressFields fills.
constexpr std::size_t kFaxOffsets[3] = {0, 21, 62};
constexpr std::size_t kFaxWidths[3] = {21, 41, 31};

constexpr int kColumnNameText = 21700;   // 25 texts
constexpr int kNoAddressBookText = 21725;

// The block comes from the address-book library and is owned here from then on; releasing it with
// std::free requires that the library allocated it with malloc.
struct FreeBlock {
    void operator()(std::uint8_t* p) const { std::free(p); }
};

// The one state shared by opening, stepping and value lookup. `source` decides where
// Merge_GetFieldValue reads, while `runningKind` keeps the request's own kind for
// Merge_NextRecord. `index` counts records from 0. `fieldFirst` points into another open document
// and is not owned, so that document has to stay open until Merge_CloseSource.
struct MergeState {
    int source = kSourceNone;
    bool open = false;
    int runningKind = -1;  // the request's source kind while a merge runs
    std::int32_t fieldsPerRecord = 0;
    std::int32_t count = 0;
    std::int32_t index = 0;
    Paragraph* fieldFirst = nullptr;
    std::unique_ptr<std::uint8_t, FreeBlock> book;
};
MergeState g_merge;

// The address-book library: loaded on first use, kept until shutdown.
struct AddressBook {
    std::string path;
    void* library = nullptr;
};
AddressBook g_addressBook;

using VAddrSelect = std::uint8_t* (*)(const char*);
using VAddrExit = void (*)();

// --- Field documents -----------------------------------------------------------------------

HString paraText(const Paragraph* p) {
    // The value ends at the first control, so whatever follows a control in a field document's
    // paragraph is not part of the value.
    const HChar* text = Para_Text(p);
    std::int32_t n = 0;
    while (n < p->length && !Ctrl_IsControl(text[n])) ++n;
    return HString(text, static_cast<std::size_t>(n));
}

bool sameIgnoringCase(const std::string& a, const std::string& b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
               return std::tolower(x) == std::tolower(y);
           });
}

Document* findFieldDocument(const std::string& name) {
    // A name from the window list starts with a 4-character window number;
    // paths here start with '/', which is below '9' too, so only a digit
    // marks the number.
    std::string wanted = name;
    // For example "0003/docs/list" becomes "/docs/list".
    if (!wanted.empty() && wanted[0] >= '0' && wanted[0] <= '9')
        wanted = wanted.size() > 4 ? wanted.substr(4) : "";
    for (int i = 0; i < g_docWinList.count; ++i) {
        Document* doc = g_docWinList.recs[i].doc;
        if (!doc) continue;
        const std::string& path = doc->info.path;
        const std::size_t slash = path.find_last_of('/');
        const std::string leaf = slash == std::string::npos ? path : path.substr(slash + 1);
        // Either the full path or the file name alone may match; with two documents of the same
        // name the earlier one in the window list wins.
        if (sameIgnoringCase(path, wanted) || sameIgnoringCase(leaf, wanted)) return doc;
    }
    return nullptr;
}

// Reads leading digits only: "12 fields" gives 12, and a text without a leading digit gives 0. The
// sum is held in 64 bits and capped at INT32_MAX on each step, so a long row of digits cannot
// overflow.
std::int32_t decimalValue(const HString& text) {
    std::int64_t v = 0;
    for (const HChar c : text) {
        if (c < '0' || c > '9') break;
        v = std::min<std::int64_t>(v * 10 + (c - '0'), INT32_MAX);
    }
    return static_cast<std::int32_t>(v);
}

int openFieldDocument(const std::string& name) {
    Document* doc = findFieldDocument(name);
    if (!doc || !doc->info.body) return 0;
    Paragraph* first = doc->info.body;
    // The first paragraph holds the number of fields per record, and each later paragraph is one
    // value. The paragraphs form a ring, so the count stops on coming back to the first. With 3
    // fields and 7 values there are 2 records, and the seventh value is left out.
    const std::int32_t n = decimalValue(paraText(first));
    std::int32_t values = 0;
    for (Paragraph* p = first->next; p != first; p = p->next) ++values;
    if (n <= 0 || values / n == 0) {
        L20_SetError(kErrMergeNoRecords);
        return 0;
    }
    g_merge.fieldFirst = first;
    g_merge.fieldsPerRecord = n;
    g_merge.count = values / n;
    g_merge.index = 0;
    g_merge.source = kSourceDocument;
    return 1;
}

// --- The address book ------------------------------------------------------------------------

std::string addressBookPath() {
    // A path set through Merge_SetAddressBookLibrary goes before the default place.
    if (!g_addressBook.path.empty()) return g_addressBook.path;
    return L20_GetDir(kDirLibrary) + "addons/libvaddr.so";
}

std::string resText(int id) {
    return L20_LoadResString(L20_CurrentResModule(), id);
}

int openAddressBook() {
    // A library already loaded is used again; only the block of records is fetched anew for each
    // opening.
    if (!g_addressBook.library) {
        LibraryRefusal why = LibraryRefusal::None;
        g_addressBook.library = Lib_Open(addressBookPath(), &why);
        if (!g_addressBook.library) {
            L20_SetErrorText(resText(kNoAddressBookText));
            return 0;
        }
    }
    auto select = reinterpret_cast<VAddrSelect>(Lib_Symbol(g_addressBook.library, "VAddrSelect"));
    if (!select) return 0;
    // Owned at once, so that every early return below releases it. It moves into g_merge only
    // after the tag and the count have been checked.
    std::unique_ptr<std::uint8_t, FreeBlock> block(select("/JWDMM"));
    if (!block) return 0;
    std::int32_t count = 0;
    std::memcpy(&count, block.get() + 32, sizeof count);
    // All 11 bytes of the tag, its zero included.
    if (std::memcmp(block.get(), kBookTag, sizeof kBookTag) != 0 || count <= 0) return 0;
    g_merge.book = std::move(block);
    g_merge.count = count;
    g_merge.index = 0;
    g_merge.source = kSourceAddressBook;
    return 1;
}

// A column of the current record: its bytes up to their zero, never past
// the column's width.
std::string bookColumn(int column) {
    if (!g_merge.book || g_merge.index < 0 || g_merge.index >= g_merge.count) return {};
    // Record 2, column 11 starts at 36 + 2 * 859 + 411 = 2165.
    const std::uint8_t* at = g_merge.book.get() + kBookRecords +
                             static_cast<std::size_t>(g_merge.index) * kBookRecordBytes +
                             kColumns[column].offset;
    const std::size_t n = strnlen(reinterpret_cast<const char*>(at), kColumns[column].width);
    return std::string(reinterpret_cast<const char*>(at), n);
}

HString ksUnits(const std::string& bytes, std::size_t capacity) {
    std::vector<HChar> out(capacity + 1);
    const int n = Code_MBToHStr(kCodeKs, bytes.data(), out, static_cast<int>(bytes.size()));
    // The clamp turns a negative result of the conversion into an empty string instead of a huge
    // length.
    return HString(out.data(), static_cast<std::size_t>(std::clamp(n, 0, static_cast<int>(capacity))));
}

// --- Values -------------------------------------------------------------------------------

// The field number of a name that starts with a digit (its leading
// digits), else 0.
std::int32_t fieldNumber(const HString& name) {
    // -1 says that the field goes by name; Merge_GetFieldValue tests for it to choose between
    // lookup by number and by name. "3" gives 3, and so does "3rd".
    return name.empty() || name[0] < '0' || name[0] > '9' ? -1 : decimalValue(name);
}

int fieldDocumentValue(std::int32_t number, HString* out, std::size_t capacity) {
    if (number < 1 || number > g_merge.fieldsPerRecord) {
        L20_SetError(kErrMergeNoField);
        return 0;
    }
    // Field numbers start at 1 because paragraph 0 of the ring holds the field count. With 3
    // fields per record, field 2 of record 1 is 2 + 3 * 1 = 5 steps from the first paragraph.
    const std::int64_t at =
        number + std::int64_t{g_merge.fieldsPerRecord} * g_merge.index;
    Paragraph* p = g_merge.fieldFirst;
    for (std::int64_t k = 0; k < at && p; ++k) {
        p = p->next;
        // Back at the start of the ring, the document has no such paragraph; the field then counts
        // as found with an empty value, not as an error.
        if (p == g_merge.fieldFirst) return 1;
    }
    *out = paraText(p);
    if (capacity >= 2 && out->size() > capacity - 2) out->resize(capacity - 2);
    return 1;
}

// Units a paragraph can hold: controls and the paragraph end are blanks.
void cleanValue(HString* value) {
    // A control left in the value would be taken for the start of a control sequence once it
    // stands in paragraph text, and the units after it would be skipped as its body.
    for (HChar& c : *value)
        if (Ctrl_IsControl(c)) c = ' ';
}

// --- Output ------------------------------------------------------------------------------------

void relayOut() {
    // Needed whenever the current record changes: layout asks for the field values through
    // mergeFieldValue, so line and page breaks depend on the record.
    Doc_Relayout();
    Layout_Paginate(-1, Interruptible::kNo);
}

bool isLast(const Paragraph* p) {
    // The paragraphs form a ring, so the one after the last is the first, which has number 0.
    return p->next->number == 0;
}

// Fills a copy of the paragraph: every merge field replaced by its value
// with the field's character shape.
Paragraph* filledCopy(Paragraph* p, Paragraph* holder) {
    // The copy is linked after `holder`, and the caller frees both through the holder. This is why
    // the failure returns below can leave the copy half filled without releasing it.
    Paragraph* copy = Para_CopyRangeAfter(p, holder, 0, p->length, 1);
    if (!copy) return nullptr;
    for (std::int32_t i = 0; i < copy->length - 1;) {
        // Fetched again on each pass, as opening a gap for the previous field may have moved the
        // text.
        HChar* text = Para_Text(copy);
        const HChar u = text[i];
        if (u != kCtrlMailMerge) {
            // Other controls are stepped over whole, so that a unit inside one is not mistaken for
            // a merge field. A zero unit counts as a single one.
            i += Ctrl_IsControl(u) && u != 0 ? Ctrl_UnitLength(u) : 1;
            continue;
        }
        HString value;
        if (!Merge_GetFieldValue(text + i, &value, kValueUnits)) return nullptr;
        cleanValue(&value);
        // Read before the edit, while the field's first unit still carries its shape.
        const std::int32_t shape = Para_CharShapeAt(copy, i);
        const auto d = static_cast<std::int32_t>(value.size());
        // The control is turned into plain blanks first, then its room is fitted to the value. A
        // value of 3 units keeps three blanks and removes the other kMergeUnits - 3; a longer one
        // opens a gap after them; an empty one removes the field entirely.
        std::fill_n(text + i, kMergeUnits, HChar{' '});
        if (d < kMergeUnits && !Para_RemoveUnits(copy, i + d, kMergeUnits - d, AnchorMode::kOff))
            return nullptr;
        if (d > kMergeUnits && !Para_OpenGap(copy, i + kMergeUnits, d - kMergeUnits))
            return nullptr;
        std::copy(value.begin(), value.end(), Para_Text(copy) + i);
        if (Para_Shapes(copy))
            for (std::int32_t k = 0; k < d; ++k) Para_SetCharShapeAt(copy, i + k, shape);
        // Goes on after the value, so inserted text is never scanned for fields.
        i += d;
    }
    // The merge fields are gone from the copy, so its control bits have to be worked out again.
    Para_UpdateCtrlBits(copy);
    return copy;
}

int writeUnchanged(Paragraph* p, std::int32_t ordinal) {
    // The page break makes the next record's copy start on a new page. It is set only for the
    // writing and then taken back, since `p` belongs to the user's document.
    const std::uint32_t kept = p->breakFlags;
    if (isLast(p)) p->breakFlags |= kBreakPage;
    const int ok = Native_WritePara(p, ordinal);
    p->breakFlags = kept;
    return ok;
}

int toNewDocument(const std::string& path) {
    // The step between records is Merge_NextRecord and not Merge_AdvanceRecord: paragraphs are
    // written here, not pages, so no new layout is needed.
    DocFile_WriteRecords(path, kSigDoc300, &Merge_FillParagraph,
                         [] { return Merge_NextRecord(g_merge.runningKind) != 0; });
    return 1;
}

int toPrinter(Document& doc, int outputKind, PrintSettingsRec* settings) {
    // Lives on the stack and is lent to printing by pointer, so Print_UseRecords(nullptr) must
    // come before the return.
    PrintRecords records;
    records.advance = &Merge_AdvanceRecord;
    records.range = &Merge_GetRecordRange;
    records.set = [](std::int32_t index) {
        const int ok = Merge_SetRecord(index);
        relayOut();
        return ok;
    };
    records.addressFields = [](char (&out)[93]) { Merge_GetAddressFields(out); };
    PrintSettingsRec rec;
    if (settings) {
        rec = *settings;
    } else {
        // Without settings from the caller, the print action is run in its defaults phase to fill
        // them in.
        rec = Print_InitialSettings();
        Cmd_Execute(kActPrint, kPhaseDefaults, &rec, 0);
    }
    // A label document takes one label per record.
    LabelPrintParams& labels = Label_PrintParams();
    // The label parameters are shared with ordinary label printing, so the count set for this
    // merge is undone after the run.
    const LabelPrintParams keptLabels = labels;
    std::int32_t count = 0, index = 0;
    if (Merge_GetRecordRange(&count, &index)) labels.count = std::clamp(count, 1, kLabelMaxCount);
    Print_UseRecords(&records);
    // Lays the document out with the first record's values before printing starts.
    relayOut();
    const int done = Print_Run(doc, outputKind == kMergeToFax ? kModeFax : kModePrinter, &rec);
    Print_UseRecords(nullptr);
    labels = keptLabels;
    return done;
}

// What a merge keeps of the document to give back when it ends.
struct KeptState {
    std::int32_t saved = 0;
    Paragraph* caretPara = nullptr;
    std::int32_t caretIndex = 0;
};

void finish(Document& doc, const KeptState& kept) {
    // Cleared before the layout: from here on the fields get no value and the document is laid out
    // without the last record's text.
    g_merge.source = kSourceNone;
    g_merge.runningKind = -1;
    Doc_Relayout();
    Layout_Paginate(-1, Interruptible::kNo);
    View_DoInvalidate(kRedrawFull, doc.edit.textHead, 0);
    // The caret is placed after the layout, and the saved flag is put back last, so nothing done
    // on the way leaves the document marked differently than before the merge.
    if (kept.caretPara) Caret_DoSetPos(kept.caretPara, kept.caretIndex);
    doc.info.saved = kept.saved;
}

// --- The wires ---------------------------------------------------------------------------------

// The model's questions go to the tools' object installed before (the
// speller's), the merge answering its own: the merge installs after the
// other tools.
class MergeForModel final : public ModelTools {
  public:
    void wrap(ModelTools* inner) {
        // On a second installation the installed object may be this one; taking it as its own
        // inner object would make every forwarded call recurse without end.
        if (inner != this) inner_ = inner;
    }
    int mergeActive() override { return Merge_ActiveSource() != kSourceNone ? 1 : 0; }
    int mergeAdvance() override { return Merge_AdvanceRecord(); }
    int mergeFillParagraph(Paragraph* p) override {
        return inner_ ? inner_->mergeFillParagraph(p) : 0;
    }
    int autoText(const HString& text, HString* replacement, std::int32_t* replaced) override {
        return inner_ ? inner_->autoText(text, replacement, replaced) : 0;
    }
    int autoChange(HStringView before, AutoChange* change) override {
        return inner_ ? inner_->autoChange(before, change) : 0;
    }
    int spellMarkShapes() override { return inner_ ? inner_->spellMarkShapes() : 0; }
    std::int32_t shapeWithoutSpellMark(std::int32_t shape) override {
        // With no inner object the shape passes through unchanged, where the other questions
        // answer 0.
        return inner_ ? inner_->shapeWithoutSpellMark(shape) : shape;
    }

  private:
    ModelTools* inner_ = nullptr;
};

// What layout asks of the tools: a merge field's value and the sound of a
// status key.
class ToolsForLayout final : public LayoutTools {
  public:
    void playSound(const char* key) override {
        if (key) Sound_PlayWaveKey(key);
    }
    // Uses the same limit and the same blanking of controls as filledCopy, so the text laid out
    // matches the text written.
    HString mergeFieldValue(const HChar* unit) override {
        HString value;
        // A field without a value shows nothing; the merge reports it
        // where it writes.
        ErrorScope quiet;
        if (!Merge_GetFieldValue(unit, &value, kValueUnits)) return {};
        cleanValue(&value);
        return value;
    }
};

MergeForModel g_forModel;
ToolsForLayout g_forLayout;

}  // namespace

int Merge_ActiveSource() {
    return g_merge.source;
}

void Merge_SetAddressBookLibrary(const std::string& path) {
    // Has an effect only while the library is not loaded; openAddressBook keeps using the loaded
    // one until Merge_AddressBookExit.
    g_addressBook.path = path;
}

HString Merge_AddressColumnName(int column) {
    // Valid columns are 0 to 24, which take the texts 21700 to 21724; the next number already
    // belongs to the error text.
    if (column < 0 || column >= kBookColumns) return {};
    return Code_Utf8ToHStr(resText(kColumnNameText + column));
}

int Merge_OpenSource(int sourceKind, const std::string& fieldDocument, const std::string& dataFile,
                     int codeConversion) {
    // Whatever was open is closed first, so opening again always restarts at record 0. On any
    // failure `source` ends as kSourceNone, which makes Merge_ActiveSource report no merge.
    Merge_CloseSource(g_merge.runningKind);
    int ok = 0;
    switch (sourceKind) {
        case kMergeFromDocument:
            ok = openFieldDocument(fieldDocument);
            break;
        case kMergeFromDataFile:
            g_merge.source = kSourceDataFile;
            if (L20_FileExists(dataFile.c_str()) != 1) {
                L20_SetErrorStr(kErrNoSuchFile, dataFile);
                g_merge.source = kSourceNone;
                return 0;
            }
            if (!Merge_DataFileOpen(2, dataFile, codeConversion)) {
                g_merge.source = kSourceNone;
                return 0;
            }
            g_merge.count = Merge_DataFileRecordCount();
            g_merge.index = 0;
            ok = 1;
            break;
        case kMergeFromAddressBook:
            ok = openAddressBook();
            break;
        default:
            break;
    }
    if (!ok) {
        g_merge.source = kSourceNone;
        return 0;
    }
    g_merge.open = true;
    return 1;
}

// Lets go of the data file, the address block and the paragraph pointer, but leaves `source` as it
// is; finish() or a failed opening resets that. Calling it with nothing open does no harm.
void Merge_CloseSource(int /*sourceKind*/) {
    if (Merge_DataFileIsOpen()) Merge_DataFileClose();
    g_merge.book.reset();
    g_merge.fieldFirst = nullptr;
    g_merge.open = false;
}

// Empties `out` first, so a failed lookup returns 0 with no old text in it. The control's name is
// read either as a number or as a column name, depending on its first character.
int Merge_GetFieldValue(const HChar* control, HString* out, std::size_t capacity) {
    out->clear();
    const HString name = Ctrl_MergeName(control);
    const std::int32_t number = fieldNumber(name);
    switch (g_merge.source) {
        case kSourceDocument:
            return fieldDocumentValue(number, out, capacity);
        case kSourceDataFile: {
            const std::size_t limited = std::min(capacity, kDataFileCapacity);
            // Fields are numbered from 1 in the document and from 0 in the reader, so field "3"
            // asks for number 2.
            return number >= 0 ? Merge_DataFileFieldByNumber(number - 1, out, limited)
                               : Merge_DataFileFieldByName(name, out, limited);
        }
        case kSourceAddressBook:
            // Address fields are matched against the column names in the resources. Changing one
            // of those texts means that documents using the old name no longer find the column.
            for (int c = 0; c < kBookColumns; ++c)
                if (Merge_AddressColumnName(c) == name) {
                    *out = ksUnits(bookColumn(c), capacity);
                    return 1;
                }
            L20_SetError(kErrMergeNoField);
            return 0;
        default:
            return 0;
    }
}

int Merge_NextRecord(int sourceKind) {
    if (sourceKind == kMergeFromDataFile) {
        // The reader answers 0 when it has moved on, the reverse of this function's own result.
        // The index follows only after a successful step.
        if (Merge_DataFileNextRecord() != 0) return 0;
        ++g_merge.index;
        return 1;
    }
    // The index moves even past the last record and then equals the count; bookColumn answers such
    // an index with an empty string.
    ++g_merge.index;
    return g_merge.index < g_merge.count ? 1 : 0;
}

int Merge_AdvanceRecord() {
    const int next = Merge_NextRecord(g_merge.runningKind);
    // After the last record the layout is left alone.
    if (next) relayOut();
    return next;
}

int Merge_SetRecord(std::int32_t index) {
    // An index outside 0 to count - 1 is refused and the current record stays.
    if (index >= g_merge.count || index < 0) return 0;
    g_merge.index = index;
    // The table reader keeps its own place: it goes to the record too.
    if (g_merge.source == kSourceDataFile) Merge_DataFileSetRecord(index);
    return 1;
}

int Merge_GetRecordRange(std::int32_t* count, std::int32_t* index) {
    // Without an open source or any record, the two outputs are left untouched.
    if (!g_merge.open || g_merge.count == 0) return 0;
    *count = g_merge.count;
    *index = g_merge.index;
    return 1;
}

int Merge_FillParagraph(Paragraph* para, std::int32_t ordinal) {
    // Most of the work is avoided for paragraphs without a merge field: they are written directly,
    // without a copy.
    if (!(para->ctrlBits & (1u << kCtrlMailMerge))) return writeUnchanged(para, ordinal);
    // A scratch paragraph to hang the copy on, so the filled text never enters the document.
    // Freeing its list at the end releases the copy too, whether or not the filling succeeded.
    Paragraph* holder = Para_NewEmpty();
    if (!holder) return 0;
    Paragraph* copy = filledCopy(para, holder);
    int ok = 0;
    if (copy) {
        if (isLast(para)) copy->breakFlags |= kBreakPage;
        ok = Native_WritePara(copy, ordinal);
    }
    Para_FreeList(holder, 1);
    return ok;
}

void Merge_GetAddressFields(char (&out)[93]) {
    // For any other source `out` is not touched, not even cleared.
    if (g_merge.source != kSourceAddressBook || !g_merge.book) return;
    std::memset(out, 0, sizeof out);
    for (int k = 0; k < 3; ++k) {
        const std::string v = bookColumn(kFaxColumns[k]);
        // At most width - 1 bytes are copied, so each part keeps a closing zero from the memset.
        std::memcpy(out + kFaxOffsets[k], v.data(), std::min(v.size(), kFaxWidths[k] - 1));
    }
}

int Merge_AddressBookExit() {
    if (!g_addressBook.library) return 0;
    // The library's own exit function, if it has one, must run before the library is closed, as
    // its code is gone afterwards.
    if (auto exitFn = reinterpret_cast<VAddrExit>(Lib_Symbol(g_addressBook.library, "VAddrExit")))
        exitFn();
    Lib_Close(g_addressBook.library);
    g_addressBook.library = nullptr;
    return 1;
}

int Merge_Run(Document& doc, const MergeRequest& request, PrintSettingsRec* settings) {
    // Taken before anything is opened or laid out; every way out passes through finish(), which
    // gives it back.
    const KeptState kept{doc.info.saved, doc.caret.para, doc.caret.index};
    g_merge.runningKind = request.sourceKind;
    // The length is bounded by the field's size, so a path that fills it without a closing zero is
    // still read within bounds.
    const std::string fieldDocument(request.fieldDocument,
                                    strnlen(request.fieldDocument, kMergePath));
    const std::string dataFile(request.dataFile, strnlen(request.dataFile, kMergePath));
    auto open = [&] {
        return Merge_OpenSource(request.sourceKind, fieldDocument, dataFile, request.codeConversion);
    };
    int outputKind = request.outputKind;
    if (outputKind == kMergePreviewFirst) {
        // Preview and printing each open the source for themselves: the preview may have moved
        // through the records, and the second opening starts again at the first. Leaving the
        // preview without printing counts as success and returns 1.
        if (!open()) {
            finish(doc, kept);
            return 0;
        }
        relayOut();
        const int answer = Preview_Run(doc);
        Merge_CloseSource(request.sourceKind);
        if (answer != kPreviewPrint) {
            finish(doc, kept);
            return 1;
        }
        outputKind = kMergeToPrinter;
    }
    if (!open()) {
        finish(doc, kept);
        return 0;
    }
    if (outputKind == kMergeToFile)
        toNewDocument(std::string(request.outputPath, strnlen(request.outputPath, kMergePath)));
    else
        toPrinter(doc, outputKind, settings);
    Merge_CloseSource(request.sourceKind);
    finish(doc, kept);
    return 1;
}

// --- The merge action (184) ----------------------------------------------------------------------

namespace {

constexpr int kActMailMerge = 184;
constexpr int kActLeaveInnerText = 78;
constexpr int kMaxOfferedDocuments = 9;

// The last performed request is where the next run starts.
MergeRequest g_lastRequest = [] {
    MergeRequest r;
    r.sourceKind = kMergeFromAddressBook;
    return r;
}();

void actMailMerge() {
    Document* doc = g_curDoc;
    MergeRequest local;
    auto* rec = static_cast<MergeRequest*>(Cmd_GetParam());
    // Called without a parameter, the action works on a local request that lasts only for this
    // call.
    if (!rec) rec = &local;
    const int flags = Cmd_GetFlags();
    // The merge works on the body: a note, header or box text being edited
    // is left before anything is asked.
    if ((flags & (kPhaseDialog | kPhasePerform)) && doc && doc->edit.textKind != kTextBody)
        Cmd_Execute(kActLeaveInnerText, kRunWithDialog, nullptr, 0);
    if (flags & kPhaseDefaults) *rec = g_lastRequest;
    // The dialog offers the open documents other than this one.
    char names[kMaxOfferedDocuments][kMergePath] = {};
    rec->windowCount = 0;
    for (int i = 0; i < g_docWinList.count && rec->windowCount < kMaxOfferedDocuments; ++i) {
        const Document* other = g_docWinList.recs[i].doc;
        if (!other || other == doc) continue;
        // The array starts zeroed and at most kMergePath - 1 bytes are copied, so a path that is
        // too long is cut but still ends in a zero.
        std::strncpy(names[rec->windowCount++], other->info.path.c_str(), kMergePath - 1);
    }
    rec->windowNames = names;
    if ((flags & kPhaseDialog) && DlgMergeGen_Run(rec, Fax_ProgramMissing() == 0) != 1) {
        // `names` lives on this stack frame, so the pointer is cleared on both ways out of the
        // dialog. This also has to happen before the request is kept in g_lastRequest.
        rec->windowNames = nullptr;
        Cmd_SetResult(0);
        return;
    }
    rec->windowNames = nullptr;
    rec->windowCount = 0;
    // Without the perform phase the request is only filled in for the caller; the last request is
    // not replaced.
    if (!(flags & kPhasePerform)) {
        Cmd_SetResult(1);
        return;
    }
    g_lastRequest = *rec;
    Cmd_SetResult(Doc_RequireCurrent() ? Merge_Run(*doc, *rec) : 0);
}

}  // namespace

void Tools_InstallMailMerge() {
    Tools_InstallMergeDataFiles();
    // The object installed so far must be taken before the next line replaces it, or its answers
    // would be lost to the model.
    g_forModel.wrap(g_modelTools.object());
    g_modelTools.install(&g_forModel);
    g_layoutTools.install(&g_forLayout);
    Cmd_InstallHandler(kActMailMerge, &actMailMerge, sizeof(MergeRequest));
}
