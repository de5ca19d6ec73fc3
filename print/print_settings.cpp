/*
 * Carries print settings between the program-wide default record, the printer queue, the open
 * document and the saved configuration. Loading starts from a copy of the defaults and lays the
 * other sources over it; saving spreads the record back out to them. Both directions go through
 * the same validation. The configuration is written as a whole set of keys, so each write here
 * starts from a fresh read.
 */
#include "print/print_settings.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <utility>
#include <vector>

#include "files/native/native_state.h"
#include "model/controls.h"
#include "model/document.h"
#include "model/page_setup.h"
#include "platform/draw/print_output.h"

Wire<PrintConfig> g_printConfig("PrintConfig");

namespace {

bool equalIgnoringCase(std::string_view a, std::string_view b) {
    // The sizes are compared first because std::equal reads as many characters from b as a has.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               // std::tolower needs an unsigned char value, and a byte above 127 may be negative
               // as a plain char.
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// A linked name of 40 characters or more keeps only its file name.
std::string shortenedLinkName(const std::string& name) {
    if (name.size() < 40) return name;
    return std::filesystem::path(name).filename().string();
}

}  // namespace

void Print_SetTextN(char* field, std::size_t size, std::string_view text) {
    if (size == 0) return;
    // One byte stays free for the ending zero. When the cut falls inside a UTF-8 character, the
    // loop backs up to its first byte: in an 80-byte field, a three-byte character starting at 78
    // is dropped whole and 78 bytes are kept.
    std::size_t n = std::min(text.size(), size - 1);
    while (n > 0 && n < text.size() && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
    std::memcpy(field, text.data(), n);
    std::memset(field + n, 0, size - n);
}

std::string Print_Text(const char* field, std::size_t size) {
    // strnlen stops at the field's end, so a field without a zero yields its full size.
    return std::string(field, strnlen(field, size));
}

PrintSettingsRec Print_InitialSettings() {
    PrintSettingsRec rec;
    // Fields not set below start at zero, which means all pages, no options, no pause and empty
    // texts.
    std::memset(&rec, 0, sizeof rec);
    rec.deviceCopies = 1;
    rec.rangeFrom = 1;
    rec.rangeTo = 10000;
    rec.copies = 1;
    rec.scaleAcross = rec.scaleDown = 100;
    rec.objectBits = kObjPictures | kObjDrawings | kObjBackground;
    Print_SetText(rec.imageFile, "IMAGE001.BMP");
    rec.imageResolutionAcross = rec.imageResolutionDown = 200;
    rec.outputKind = kOutPrinter;
    rec.autoOrientation = 1;
    return rec;
}

PrintSettingsRec& Print_DefaultSettings() {
    static PrintSettingsRec rec = Print_InitialSettings();
    return rec;
}

bool& Print_ManuscriptMode() {
    static bool mode = false;
    return mode;
}

bool Print_ValidateSettings(PrintSettingsRec* rec) {
    const PrintSettingsRec before = *rec;
    rec->scaleAcross = std::clamp(rec->scaleAcross, kScaleMin, kScaleMax);
    rec->scaleDown = std::clamp(rec->scaleDown, kScaleMin, kScaleMax);
    rec->copies = std::clamp(rec->copies, 1, kCopiesMax);
    // A kind is a code and not an amount, so an unknown one falls back to a default instead of the
    // nearest end.
    if (rec->rangeKind < kRangeAll || rec->rangeKind > kRangeThisDoc) rec->rangeKind = kRangeAll;
    rec->rangeFrom = std::max<std::uint32_t>(rec->rangeFrom, 1);
    rec->rangeTo = std::max<std::uint32_t>(rec->rangeTo, 1);
    // Pages typed last to first name the same pages.
    if (rec->rangeTo < rec->rangeFrom) std::swap(rec->rangeFrom, rec->rangeTo);
    if (rec->pageFilter > 2) rec->pageFilter = 0;
    rec->pauseEvery = std::max(rec->pauseEvery, 0);
    if (rec->outputKind < kOutPrinter || rec->outputKind > kOutFax) rec->outputKind = kOutPrinter;
    rec->imageResolutionAcross = std::clamp<std::uint32_t>(rec->imageResolutionAcross, 16, 1200);
    rec->imageResolutionDown = std::clamp<std::uint32_t>(rec->imageResolutionDown, 16, 1200);
    return std::memcmp(&before, rec, sizeof before) == 0;
}

void Print_ReadSettingsStore(PrintSettingsRec* rec) {
    // A printer named on the command line stays as it was given.
    if (rec->useNamedPrinter && rec->printer[0]) return;
    // The printer chosen last (in an earlier run too), while the print
    // server has it; else the default queue.
    std::string name = g_printConfig->read().printQueue;
    if (!name.empty()) {
        const std::vector<std::string> queues = L20_PrinterNames();
        if (std::find(queues.begin(), queues.end(), name) == queues.end()) name.clear();
    }
    if (name.empty()) name = L20_DefaultPrinter();
    Print_SetText(rec->printer, name);
}

void Print_WriteSettingsStore(const PrintSettingsRec* rec) {
    PrintConfigKeys keys = g_printConfig->read();
    const std::string name = Print_Text(rec->printer);
    if (keys.printQueue == name) return;
    keys.printQueue = name;
    g_printConfig->write(keys);
}

void Print_LoadSettings(Document* doc, PrintSettingsRec* rec) {
    *rec = Print_DefaultSettings();
    // Settles the printer before its paper is asked for below. A name held in the defaults with
    // useNamedPrinter set came over with the copy above and is kept.
    Print_ReadSettingsStore(rec);
    const PrintConfigKeys keys = g_printConfig->read();
    std::int32_t fallbackW = keys.paperWidth, fallbackH = keys.paperLength;
    std::int32_t landscape = 0;
    if (doc) {
        const PageSetup& ps = doc->info.pageSetup;
        landscape = ps[kPsOrientation] & kPsLandscape;
        rec->document = &doc->info;
        // Taken as the document has them, so that saving the settings back
        // changes nothing in a document that numbers from 0.
        rec->firstPageNumber = static_cast<std::uint32_t>(ps[kPsPageStart]);
        rec->firstFootnoteNumber = static_cast<std::uint32_t>(ps[kPsFootnoteStart]);
        Print_SetText(rec->linkedDocument, Info_ContinuationName(ps));
        rec->continuePages = Info_ContinuesPageNumbers(ps) ? 1 : 0;
        rec->continueFootnotes = Info_ContinuesFootnoteNumbers(ps) ? 1 : 0;
        // A file has no printer paper: it gets the document's own.
        fallbackW = ps[kPsWidth] > 0 ? ps[kPsWidth] : fallbackW;
        fallbackH = ps[kPsLength] > 0 ? ps[kPsLength] : fallbackH;
    }
    rec->landscape = static_cast<std::uint32_t>(landscape);
    rec->paperKind = 0;
    std::int32_t w = 0, h = 0;
    const bool toFile = rec->outputFile[0] != 0;
    // Output to a file does not ask the printer. Otherwise -1 means no paper size was given, and
    // the fallback applies too.
    if (toFile || L20_PrinterPaper(Print_Text(rec->printer), &w, &h) == -1) {
        w = fallbackW;
        h = fallbackH;
    }
    // The sizes are taken as upright, so landscape swaps them: 14882 by 19772 becomes 19772 by
    // 14882.
    if (landscape) std::swap(w, h);
    rec->sheetWidth = w;
    rec->sheetHeight = h;
    // The option bits come from the configuration alone; those copied from the defaults are
    // replaced.
    std::uint32_t options = 0;
    if (keys.reversePrint) options |= kOptReverse;
    if (keys.mergePage) options |= kOptMergePages;
    if (keys.splitPage) options |= kOptSplitPage;
    rec->options = options;
    rec->pauseEvery = keys.eachNPaper;
    if (keys.cropMark) rec->cropMarks = 1;
    // Runs last because the pause comes straight from the configuration and may be negative.
    Print_ValidateSettings(rec);
}

void Print_SaveSettings(Document* doc, PrintSettingsRec* rec) {
    // A record with values out of range never becomes the defaults.
    Print_ValidateSettings(rec);
    Print_DefaultSettings() = *rec;
    Print_WriteSettingsStore(rec);
    bool changed = false, relayout = false;
    if (doc) {
        PageSetup& ps = doc->info.pageSetup;
        Info_SetContinues(ps, rec->continuePages & 1, rec->continueFootnotes & 1);
        const std::string linked = shortenedLinkName(Print_Text(rec->linkedDocument));
        // A name differing only in case counts as the same, so it neither replaces the stored one
        // nor marks the document modified.
        if (!equalIgnoringCase(linked, Info_ContinuationName(ps))) {
            Info_SetContinuationName(ps, linked);
            changed = true;
        }
        const auto page = static_cast<std::int32_t>(rec->firstPageNumber);
        const auto note = static_cast<std::int32_t>(rec->firstFootnoteNumber);
        if (page != ps[kPsPageStart] || note != ps[kPsFootnoteStart]) {
            ps[kPsPageStart] = page;
            ps[kPsFootnoteStart] = note;
            changed = relayout = true;
        }
    }
    // Read only after Print_WriteSettingsStore has run: an earlier copy would put the old printer
    // name back when written.
    PrintConfigKeys keys = g_printConfig->read();
    keys.reversePrint = (rec->options & kOptReverse) != 0;
    keys.mergePage = (rec->options & kOptMergePages) != 0;
    keys.splitPage = (rec->options & kOptSplitPage) != 0;
    keys.eachNPaper = rec->pauseEvery;
    keys.cropMark = (rec->cropMarks & 0xFF) != 0;
    g_printConfig->write(keys);
    // Both calls wait until the document holds the new values, so the layout runs with the new
    // first numbers.
    if (changed) Edit_SetModified();
    if (relayout) Doc_Relayout();
}
