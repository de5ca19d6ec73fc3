// The print settings record: the parameter record of the print, preview,
// printer set-up, manuscript and document-link actions and what the print
// dialogs edit. One program-wide copy holds the defaults: loading starts
// from it, saving overwrites it and writes the saved configuration's keys.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/wiring.h"

struct DocInfo;
struct Document;

inline constexpr int kActPrintPreview = 92;
inline constexpr int kActPrint = 93;
inline constexpr int kActPageSetup = 241;
inline constexpr int kActPrinterSetup = 251;
inline constexpr int kActManuscriptView = 511;
inline constexpr int kActManuscriptPrint = 512;
inline constexpr int kActFax = 604;

// Output modes of the edit state: where Print_Run sends a document.
enum PrintMode : int {
    kModeScreen = 0,
    kModePreview = 1,
    kModePrinter = 2,
    kModeFax = 3,
    kModeImages = 4,
};

// What a document is readied for (Print_Prepare, Print_Finish and the
// chain of linked documents): printed, or only shown, in the preview or a
// slide show. Not an output mode: a print readies with kPrint whatever
// its output.
enum class ChainMode : int {
    kPrint = 0,
    kPreview = 1,
};

// Range kinds.
enum PrintRange : std::int32_t {
    kRangeAll = 0,        // every page, and the linked documents after it
    kRangeToCaret = 1,    // from the first page to the caret's page
    kRangeFromCaret = 2,  // from the caret's page to the end
    kRangeCaretPage = 3,  // the caret's page only
    kRangeNumbers = 4,    // printed page numbers from..to
    kRangeThisDoc = 5,    // every page of this document only
};

// Option bits.
enum PrintOption : std::uint32_t {
    kOptReverse = 0x1,
    kOptMergePages = 0x2,  // several pages on one sheet (also label sheets)
    kOptSplitPage = 0x4,   // one page over several sheets
};

// Object bits: what output draws with its contents.
enum PrintObjects : std::uint32_t {
    kObjPictures = 0x1,
    kObjDrawings = 0x2,
    kObjBackground = 0x4,
};

// Output kinds.
enum PrintOutputKind : std::uint32_t {
    kOutPrinter = 1,
    kOutPreview = 2,
    kOutImages = 3,
    kOutFax = 4,
};

inline constexpr int kPrintText = 80;
inline constexpr int kPrintPath = 260;

// The fields in the order of the stored record; the document pointer is a
// pointer of this platform. `outputFile`, after them, is ours: the PDF file
// the printer output goes to instead of the printer ("print to file").
struct PrintSettingsRec {
    DocInfo* document;
    char printer[kPrintText];       // printer name 1: the queue
    char driver[kPrintText];        // printer name 2
    char port[kPrintText];          // printer name 3
    char deviceText[kPrintText];    // handed to the printer context
    std::uint32_t useNamedPrinter;  // the device word: 1 prints to `printer` as named
    std::uint32_t paperKind;
    std::int32_t sheetWidth;  // units, after orientation
    std::int32_t sheetHeight;
    std::uint32_t deviceCopies;  // 1: the device may make the copies
    std::uint32_t deviceData;
    std::uint32_t landscape;  // bit 0
    std::int32_t rangeKind;
    std::uint32_t rangeFrom;
    std::uint32_t rangeTo;
    std::int32_t copies;
    std::uint32_t collate;
    std::uint32_t scaleAcross;  // percent
    std::uint32_t scaleDown;
    std::uint32_t pageFilter;  // 0 every page, 1 odd numbers, 2 even numbers
    std::uint32_t options;     // PrintOption
    std::uint32_t objectBits;  // PrintObjects
    std::int32_t cropMarks;
    std::uint32_t firstPageNumber;
    std::uint32_t firstFootnoteNumber;
    char imageFile[kPrintText];
    std::uint32_t imageWord;
    std::uint32_t imageResolutionAcross;
    std::uint32_t imageResolutionDown;
    std::uint32_t imageOptions;  // bit 1: 8 bits a pixel, else 1
    char linkedDocument[kPrintText];
    std::uint32_t continuePages;      // bit 0
    std::uint32_t continueFootnotes;  // bit 0
    std::uint32_t outputKind;         // PrintOutputKind
    std::uint32_t autoOrientation;
    std::uint32_t keepFieldMarks;
    std::int32_t pauseEvery;  // sheets; 0 never
    char outputFile[kPrintPath];
};

// Scales below this are refused: the sheet layout divides by them.
inline constexpr std::uint32_t kScaleMin = 1;
inline constexpr std::uint32_t kScaleMax = 1000;
inline constexpr std::int32_t kCopiesMax = 9999;

// The saved configuration's print keys ("Current Config"), kept by the
// shell.
struct PrintConfigKeys {
    bool reversePrint = false;         // EtcReversePrint
    bool cropMark = false;             // EtcCropMark
    bool mergePage = false;            // EtcMergePage
    bool splitPage = false;            // EtcSplitPage
    std::int32_t eachNPaper = 0;       // EtcEachNPaper
    std::int32_t paperWidth = 14882;   // PhyPaperWid
    std::int32_t paperLength = 19772;  // PhyPaperLen
    std::string printQueue;            // EtcPrintQueue: the printer chosen last
};

class PrintConfig {
  public:
    virtual ~PrintConfig() = default;
    virtual PrintConfigKeys read() { return {}; }
    virtual void write(const PrintConfigKeys&) {}
};
extern Wire<PrintConfig> g_printConfig;

// The program-wide default record (Print_SaveSettings overwrites it).
PrintSettingsRec& Print_DefaultSettings();
// The default record's initial contents.
PrintSettingsRec Print_InitialSettings();

// Fills the record from the defaults, the current printer, the page set-up
// and `doc` (null when no document is open; else the current one). The
// scales, copies and pause are brought into their ranges.
void Print_LoadSettings(Document* doc, PrintSettingsRec* rec);
// Stores the record as the defaults and into `doc` when given (linked
// name, continuation bits, first numbers) and writes the configuration's
// keys. A record with values out of range is brought into range first.
void Print_SaveSettings(Document* doc, PrintSettingsRec* rec);
// The printer part of the record: the current printer (the one chosen
// last, kept in the configuration from run to run, while the print server
// still has it; else the default queue). Writing stores the record's.
void Print_ReadSettingsStore(PrintSettingsRec* rec);
void Print_WriteSettingsStore(const PrintSettingsRec* rec);
// Brings scales, copies, range and pause into their ranges; true when the
// record was valid as it stood.
bool Print_ValidateSettings(PrintSettingsRec* rec);

// Whether the program is in manuscript mode (preview and printing mean
// manuscript paper); set by the manuscript actions.
bool& Print_ManuscriptMode();

// Fixed text fields: read up to the first zero; written cut at a
// character boundary and zero-filled.
std::string Print_Text(const char* field, std::size_t size);
template <std::size_t N>
std::string Print_Text(const char (&field)[N]) {
    return Print_Text(field, N);
}
void Print_SetTextN(char* field, std::size_t size, std::string_view text);
template <std::size_t N>
void Print_SetText(char (&field)[N], std::string_view text) {
    Print_SetTextN(field, N, text);
}
