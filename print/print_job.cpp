#include "print/print_job.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>

#include "files/native/file_names.h"
#include "files/native/info_block.h"
#include "files/native/native_state.h"
#include "files/native/passwords.h"
#include "files/open_dispatch.h"
#include "layout/text/column_geometry.h"
#include "layout/text/pagination.h"
#include "layout/text/view_redraw.h"
#include "model/controls.h"
#include "model/doc_windows.h"
#include "model/document.h"
#include "model/marks/click_here.h"
#include "model/page_geometry.h"
#include "model/page_rec.h"
#include "model/page_setup.h"
#include "model/view_link.h"
#include "platform/draw/fax_output.h"
#include "platform/draw/print_output.h"
#include "platform/errors.h"
#include "platform/resources/res_ids.h"
#include "platform/resources/res_module.h"
#include "print/fax.h"
#include "print/linked_chain.h"
#include "print/print_dialogs.h"
#include "print/print_records.h"

namespace {

constexpr std::uint32_t kErrPrintFailed = 0x20000064;

bool g_printBusy = false;
int g_chainRepeats = 1;

std::string jobTitle(const Document& doc) {
    // The document's name without its folder: print servers show it and
    // name output files after it.
    const std::string& title = doc.info.title.empty() ? doc.info.path : doc.info.title;
    return std::filesystem::path(title).filename().string();
}

// The printer request of the settings: their printer, or their file.
PrinterRequest printerRequest(const Document& doc, const PrintSettingsRec& s) {
    PrinterRequest r;
    r.printer = Print_Text(s.printer);
    r.outputFile = Print_Text(s.outputFile);
    r.title = jobTitle(doc);
    r.copies = s.collate || !s.deviceCopies ? 1 : s.copies;
    r.collate = s.collate != 0;
    r.sheetWidth = s.sheetWidth;
    r.sheetHeight = s.sheetHeight;
    r.landscape = static_cast<int>(s.landscape & 1);
    r.scaleAcross = static_cast<int>(s.scaleAcross);
    r.scaleDown = static_cast<int>(s.scaleDown);
    r.recording = Print_Recording() != nullptr;
    return r;
}

ImageRequest imageRequest(const Document& doc, const PrintSettingsRec& s) {
    ImageRequest r;
    const PageSetup& ps = doc.info.pageSetup;
    const bool landscape = (ps[kPsOrientation] & kPsLandscape) != 0;
    r.fileName = Print_Text(s.imageFile);
    r.pageWidth = landscape ? ps[kPsLength] : ps[kPsWidth];
    r.pageHeight = landscape ? ps[kPsWidth] : ps[kPsLength];
    r.resolution = static_cast<int>(s.imageResolutionAcross);
    r.scale = static_cast<int>(s.scaleAcross);
    r.bitsPerPixel = (s.imageOptions & 2) ? 8 : 1;
    return r;
}

bool deviceTakesCopies(const PrintSettingsRec& s) {
    if (const PrintRecording* recording = Print_Recording()) return recording->takesCopies;
    if (s.outputFile[0]) return false;
    return L20_PrinterTakesCopies(Print_Text(s.printer)) != 0;
}

void keepRecording(HDC dc) {
    if (PrintRecording* recording = Print_Recording(); recording && dc)
        recording->passes.push_back(L20_DcLog(dc));
}

// Writes the first page and footnote numbers into a linked document's
// file, where its information block keeps them. Only a native document of
// the current form is written to: any other file is left alone.
bool writeStartNumbers(const std::string& path, std::int32_t page, std::int32_t footnote) {
    std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
    if (!f) return false;
    std::array<std::uint8_t, kSignatureBytes> sig{};
    f.read(reinterpret_cast<char*>(sig.data()), sig.size());
    int index = -1;
    if (!f || !DocFile_IdentifySignature(sig.data(), &index) || index != kSigDoc300) return false;
    f.seekp(kSignatureBytes + 98);
    if (!f) return false;
    const std::uint8_t bytes[4] = {static_cast<std::uint8_t>(page & 0xFF),
                                   static_cast<std::uint8_t>((page >> 8) & 0xFF),
                                   static_cast<std::uint8_t>(footnote & 0xFF),
                                   static_cast<std::uint8_t>((footnote >> 8) & 0xFF)};
    f.write(reinterpret_cast<const char*>(bytes), sizeof bytes);
    return static_cast<bool>(f);
}

// The linked document's path, found as a document link is; empty when it
// names none or cannot be found.
std::string linkedPath(const Document& doc) {
    const std::string name = Info_ContinuationName(doc.info.pageSetup);
    if (name.empty()) return {};
    std::string path;
    if (DocFile_FindFile(name, &path, std::string())) return path;
    // Moved away since the chain was made: the user may say where it is.
    std::string folder;
    if (!Merge_AskChainPath(name, &path, &folder) || !DocFile_FindFile(path, &path, std::string()))
        return {};
    return path;
}

// Paths compared as the files they name ("./a.jwd" and "a.jwd" are one).
std::string sameFileKey(const std::string& path) {
    std::error_code ec;
    const std::filesystem::path p = std::filesystem::weakly_canonical(path, ec);
    return ec ? path : p.string();
}

bool amongFiles(const std::string& path, const std::vector<std::string>& files) {
    const std::string key = sameFileKey(path);
    return std::any_of(files.begin(), files.end(),
                       [&](const std::string& f) { return sameFileKey(f) == key; });
}

// The numbers a document hands on.
struct Carried {
    std::int32_t lastPage = 0;
    std::int32_t firstFootnote = 1;
    std::int32_t footnotes = 0;
};

// `doc` is the current document: its pages are the laid-out ones.
Carried carriedNumbers(const Document& doc) {
    Carried c;
    const std::int32_t pages = Layout_PageCount();
    if (const PageRec* last = pages > 0 ? Page_GetRecord(pages - 1) : nullptr)
        c.lastPage = last->pageNumber;
    c.firstFootnote = doc.info.pageSetup[kPsFootnoteStart];
    c.footnotes = doc.pageState.footnoteCount;
    return c;
}

// Reads the linked document into a document of its own for its turn,
// its numbers going on from the one before it when it says so. Answers
// that document, made current; null when it could not be made (or read:
// the caller pops what was pushed).
Document* openLinkedNext(const std::string& path, const Carried& carried) {
    if (!Doc_PushTemp()) return nullptr;
    Document& next = *Doc_TempTop();
    if (!DocFile_Open(path, "JWD", nullptr, kLoadOpen | kLoadPresetPwd)) return nullptr;
    // The document is that file: its own link is found beside it, and the
    // preview names it.
    next.info.path = path;
    PageSetup& ps = next.info.pageSetup;
    const std::int32_t page = Info_ContinuesPageNumbers(ps) ? carried.lastPage + 1 : 1;
    const std::int32_t note =
        Info_ContinuesFootnoteNumbers(ps) ? carried.firstFootnote + carried.footnotes : 1;
    if (page != ps[kPsPageStart] || note != ps[kPsFootnoteStart]) {
        {
            ErrorScope scope;
            writeStartNumbers(path, page, note);
        }
        ps[kPsPageStart] = page;
        ps[kPsFootnoteStart] = note;
        Doc_Relayout();
    }
    return &next;
}

}  // namespace

bool Print_IsPrinting() {
    return g_printBusy;
}

int Print_CreateOutput(Document& doc, int mode, PrintSettingsRec* settings) {
    HDC dc = nullptr;
    if (mode == kModePrinter && !settings->outputFile[0] && !Print_Recording() &&
        Print_Text(settings->printer).empty() && L20_DefaultPrinter().empty()) {
        // No printer at all: say so, and where a PDF file is chosen.
        L20_SetErrorText(L20_LoadResString(L20_CurrentResModule(), RES_TEXT(5782)));
        return 0;
    }
    if (mode == kModePrinter) {
        PrinterRequest request = printerRequest(doc, *settings);
        dc = L20_PrintCreate(&request);
        if (dc) L20_DcSetOrigin(dc, -request.offsetAcross, -request.offsetDown);
    } else if (mode == kModeImages) {
        dc = L20_PrintCreateImages(imageRequest(doc, *settings));
    } else if (mode == kModeFax) {
        FaxRequest request;
        request.sheetWidth = settings->sheetWidth;
        request.sheetHeight = settings->sheetHeight;
        dc = L20_PrintCreateFax(request);
        if (dc && !Fax_Send(dc)) {
            L20_PrintDestroy(dc);
            Fax_Finish(true);
            return 0;
        }
    }
    if (!dc) return 0;
    doc.print.device = dc;
    Print_SetOutputMode(doc, mode);
    return 1;
}

void Print_ReleaseOutput(Document& doc, bool failed) {
    HDC dc = static_cast<HDC>(doc.print.device);
    const bool fax = doc.edit.outputTarget == kModeFax;
    Print_SetOutputMode(doc, kModeScreen);
    keepRecording(dc);
    if (dc) L20_PrintDestroy(dc);
    doc.print.device = nullptr;
    if (fax) Fax_Finish(failed);
}

int Print_ShouldRotateFor(const Document& doc, const PrintSettingsRec& s) {
    const PageSetup& ps = doc.info.pageSetup;
    const bool landscape = (ps[kPsOrientation] & kPsLandscape) != 0;
    PrintJobState j;
    j.pageWidth = landscape ? ps[kPsLength] : ps[kPsWidth];
    j.pageHeight = landscape ? ps[kPsWidth] : ps[kPsLength];
    j.scaleAcross = static_cast<std::int32_t>(s.scaleAcross);
    j.scaleDown = static_cast<std::int32_t>(s.scaleDown);
    j.scaledWidth = static_cast<std::int32_t>(std::int64_t{j.pageWidth} * j.scaleAcross / 100);
    j.scaledHeight = static_cast<std::int32_t>(std::int64_t{j.pageHeight} * j.scaleDown / 100);
    j.sheetWidth = s.sheetWidth;
    j.sheetHeight = s.sheetHeight;
    return Print_ShouldRotate(j, s.options, static_cast<std::int32_t>(s.paperKind),
                              ps[kPsPaperKind]);
}

int Print_ToDevice(Document& doc, int mode, PrintSettingsRec* settings) {
    if (!settings) return 0;
    Print_ValidateSettings(settings);
    int passes = 1;
    std::int32_t copiesPerPage = 1;
    // A file is one output: its collated copies are the whole document
    // printed again within the one job.
    const bool toFile = mode == kModePrinter && settings->outputFile[0] && !Print_Recording();
    g_chainRepeats = 1;
    if (toFile && settings->collate) {
        g_chainRepeats = settings->copies;
    } else if (mode == kModePrinter && settings->collate) {
        passes = settings->copies;
    } else if (mode == kModePrinter && !(deviceTakesCopies(*settings) && settings->deviceCopies)) {
        copiesPerPage = settings->copies;
    }
    // The device makes the copies only when it takes them and they are
    // not made as passes or page by page here.
    PrintSettingsRec passSettings = *settings;
    if (copiesPerPage > 1 || settings->collate) passSettings.deviceCopies = 0;
    Print_StateCopiesPerPage() = copiesPerPage;
    if ((settings->options & (kOptMergePages | kOptSplitPage)) && settings->autoOrientation) {
        const PageSetup& ps = doc.info.pageSetup;
        passSettings.landscape = static_cast<std::uint32_t>(ps[kPsOrientation] & kPsLandscape);
        if (Print_ShouldRotateFor(doc, passSettings)) {
            passSettings.landscape ^= 1;
            std::swap(passSettings.sheetWidth, passSettings.sheetHeight);
        }
    }
    PrintSettingsRec* saved = Print_StateSettings();
    Print_SetStateSettings(&passSettings);
    // The page loop steps a merge's records; every copy made as a whole
    // goes through them again from the first.
    const PrintRecords* records = Print_Records();
    std::int32_t recordCount = 0, firstRecord = 0;
    if (records && !records->range(&recordCount, &firstRecord)) records = nullptr;
    const auto fromFirstRecord = [&](int copy) {
        if (records && copy > 0) records->set(firstRecord);
    };
    g_printBusy = true;
    int ok = 1;
    for (int pass = 0; pass < passes; ++pass) {
        if (!Print_CreateOutput(doc, mode, &passSettings)) {
            ok = 0;
            break;
        }
        HDC dc = Print_OutputContext(doc);
        bool failed = !L20_PrintStartDoc(dc);
        for (int copy = 0; copy < g_chainRepeats && !failed; ++copy) {
            fromFirstRecord(pass + copy);
            failed = !Print_RunChain(doc, ChainMode::kPrint);
        }
        if (!failed && !L20_PrintFinishDoc(dc)) failed = true;
        if (failed) {
            const bool cancelled = Dlg20_PrintCancelled() != 0;
            L20_PrintAbort(dc);
            const std::string name = L20_PrintGetName(dc);
            // Cancelling is the user's choice, not a failure to report.
            if (!cancelled) L20_SetErrorStr(kErrPrintFailed, name);
        }
        Print_ReleaseOutput(doc, failed);
        if (failed) {
            ok = 0;
            break;
        }
    }
    g_printBusy = false;
    Print_SetStateSettings(saved);
    // The window was drawn with the device's measures meanwhile.
    View_DoInvalidate(kRedrawFull, doc.view.shownText, 0);
    return ok;
}

int Print_RunChain(Document& first, ChainMode chainMode) {
    PrintSettingsRec* settings = Print_StateSettings();
    DocFile_SetPresetPassword(first.info.password.view());
    bool failed = false;
    int depth = 0;  // linked documents read in
    std::vector<std::string> printed{first.info.path};
    // The document of this turn: the first, then each linked one read in.
    Document* doc = &first;
    for (;;) {
        Print_Prepare(*doc, chainMode, settings);
        if (chainMode == ChainMode::kPrint && !Print_Document(*doc)) failed = true;
        Print_Finish(*doc, chainMode, settings);
        // A merge prints the document for its records, not its chain.
        if (failed || Print_Records() ||
            (chainMode == ChainMode::kPrint && settings->rangeKind != kRangeAll))
            break;
        const std::string next = linkedPath(*doc);
        if (next.empty()) break;
        if (Print_PollAbort(*doc)) {
            failed = true;
            break;
        }
        // A chain that comes back to a document it printed stops there.
        if (depth >= 9 || amongFiles(next, printed)) break;
        printed.push_back(next);
        const Carried carried = carriedNumbers(*doc);
        void* device = doc->print.device;
        const std::int32_t mode = doc->edit.outputTarget;
        ++depth;
        doc = openLinkedNext(next, carried);
        if (!doc) {
            failed = true;
            break;
        }
        // The linked document draws on the job's output as well.
        doc->print.device = device;
        Print_SetOutputMode(*doc, mode);
        Layout_Paginate(-1, Interruptible::kNo);
    }
    // The linked documents go, newest first, each without the job's output.
    for (; depth > 0; --depth) {
        if (Document* linked = Doc_TempTop()) linked->print.device = nullptr;
        Doc_PopTemp();
    }
    DocFile_SetPresetPassword({});
    return failed || L20_GetError() != 0 ? 0 : 1;
}

Document* Print_OpenLinkedNext(const Document& doc, const std::vector<std::string>& shownBefore) {
    const std::string next = linkedPath(doc);
    // A link back to the document itself, or to one shown before it,
    // opens nothing: the chain ends there.
    if (next.empty() || amongFiles(next, shownBefore) || amongFiles(next, {doc.info.path}))
        return nullptr;
    const Carried carried = carriedNumbers(doc);
    const int depth = Doc_TempDepth();
    Document* opened = openLinkedNext(next, carried);
    if (!opened) {
        if (Doc_TempDepth() > depth) Doc_PopTemp();
        return nullptr;
    }
    Layout_Paginate(-1, Interruptible::kNo);
    return opened;
}

// Both modes take the fields' being-edited marks away for the output and
// give them back after it; the passes of a merge or an index, which keep
// them, are no chain modes here.
void Print_Prepare(Document& doc, ChainMode, PrintSettingsRec* rec) {
    if (!rec) rec = &Print_DefaultSettings();
    if (!rec->keepFieldMarks) Field_ClearEditFlags();
    if (doc.pageState.repaginate || doc.pageState.resumeValid)
        Layout_Paginate(-1, Interruptible::kNo);
    // Pages must exist to the end before they are counted.
    Layout_Paginate(-1, Interruptible::kNo);
}

void Print_Finish(Document& doc, ChainMode, PrintSettingsRec* rec) {
    if (!rec) rec = &Print_DefaultSettings();
    if (!rec->keepFieldMarks) {
        const std::int32_t saved = doc.info.saved;
        Field_RestoreGuides();
        doc.info.saved = saved;
    }
}

int Print_PollAbort(Document& doc) {
    switch (doc.edit.outputTarget) {
        case kModePreview:
            return Print_RenderInterrupted();
        case kModePrinter:
            return L20_PrintIsAborted(Print_OutputContext(doc)) || Dlg20_PrintCheckCancel(doc) ? 1
                                                                                               : 0;
        case kModeFax:
        case kModeImages:
            return Dlg20_PrintCheckCancel(doc);
        default:
            return 0;
    }
}
