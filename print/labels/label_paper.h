// Label papers: a sheet of equal labels in a grid. The catalogue by
// company lives in "label.ini", the eight papers used last in "jwdw.ini";
// a label document carries "$Label", the company and the paper's name in
// its summary, and prints label by label on that paper.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/hstring.h"

struct Document;

inline constexpr int kLabelNameBytes = 55;  // with the ending zero
inline constexpr std::int32_t kLabelInnerMargin = 142;
inline constexpr std::int32_t kLabelDefaultSide = 709;
inline constexpr std::int32_t kLabelPaperMax = 31905;
inline constexpr int kLabelMaxGrid = 100;
inline constexpr int kLabelRecentPapers = 8;

inline constexpr const char* kLabelIni = "label.ini";
inline constexpr const char* kLabelRecentIni = "jwdw.ini";
inline constexpr const char* kLabelRecentSection = "Label Paper List";
inline constexpr const char* kLabelUserCompany = "User Define";

// Paper kinds of a label paper.
enum LabelPaperKind : std::int32_t {
    kLabelUserSize = 0,
    kLabelLetter = 1,
    kLabelLetterLandscape = 2,
    kLabelA4 = 3,
    kLabelA4Landscape = 4,
    kLabelA5 = 5,
    kLabelA5Landscape = 6,
    kLabelB5 = 7,
};

// Lengths in 1/1800 inch.
struct LabelPaper {
    char name[kLabelNameBytes] = {};
    char company[kLabelNameBytes] = {};
    std::int32_t top = 0;     // paper edge to the first row
    std::int32_t left = 0;    // paper edge to the first column
    std::int32_t width = 0;   // of a label
    std::int32_t height = 0;  // of a label
    std::int32_t gapDown = 0;    // between rows
    std::int32_t gapAcross = 0;  // between columns
    std::int32_t rows = 1;
    std::int32_t columns = 1;
    std::int32_t kind = kLabelUserSize;
    std::int32_t landscape = 0;
    std::int32_t paperWidth = 0;
    std::int32_t paperHeight = 0;
    std::int32_t innerMargin = 0;  // 0 or 142
    std::int32_t cropMarks = 0;

    std::string nameText() const { return name; }
    std::string companyText() const { return company; }
};

// What printing needs of a label document.
struct LabelDocLayout {
    std::int32_t top = 0, left = 0, gapDown = 0, gapAcross = 0, rows = 0, columns = 0;
    std::int32_t landscape = 0, paperWidth = 0, paperHeight = 0;
    // The label itself, for the page it prints.
    std::int32_t labelWidth = 0, labelHeight = 0;
};

// --- Records and value lists ------------------------------------------------------

// Copies a text into a name field: cut at 54 bytes (on a character
// boundary), control characters dropped.
void Label_SetText(char (&field)[kLabelNameBytes], std::string_view text);
// The paper size of a kind 1..7 (0 for others).
bool Label_KindSize(std::int32_t kind, std::int32_t* width, std::int32_t* height,
                    std::int32_t* landscape);
// Fills the record from a value list; 0 when the text is empty.
int Label_ParseValues(std::string_view text, LabelPaper* paper);
std::string Label_FormatValues(const LabelPaper& paper);
// The paper of the user's own size that just holds the grid.
void Label_FitUserSize(LabelPaper* paper);
// The paper as it lies: width and height exchanged when landscape.
void Label_SheetExtent(const LabelPaper& paper, std::int32_t* width, std::int32_t* height);
// Names compare with trailing blanks ignored, case-sensitively.
bool Label_SameName(std::string_view a, std::string_view b);

// --- The catalogue ------------------------------------------------------------------

// Puts the shipped catalogue in the configuration folder when the user has
// none yet.
void Label_EnsureCatalogue();
// A company name that can stand as a section name: not empty, no "[", "]"
// or control characters. Others are never read or written.
bool Label_CompanyIsValid(std::string_view company);
// The companies of "Company List" (the invalid ones left out).
std::vector<std::string> Label_Companies();
int Label_PaperCount(std::string_view company);
int Label_SetPaperCount(std::string_view company, int n);
int Label_ReadCompanyPaper(std::string_view company, int i, LabelPaper* paper);
int Label_WriteCompanyPaper(std::string_view company, int i, const LabelPaper& paper);
// The papers of a company that read correctly.
std::vector<LabelPaper> Label_ReadCompanyPapers(std::string_view company);
// Rewrites the company's papers 0..n-1 and its count.
int Label_WriteCompanyPapers(std::string_view company, const std::vector<LabelPaper>& papers);
// The next "No Name %04d" name (counting up the stored number).
std::string Label_NextUnnamed();
// The form folder of a company ("FormDir"); empty when it has none or when
// the value is not a plain folder name (a separator, "." or "..").
std::string Label_FormDir(std::string_view company);

// --- Recent papers -------------------------------------------------------------------

int Label_ReadRecentPaper(int i, LabelPaper* paper);
int Label_WriteRecentPaper(int i, const LabelPaper& paper);
std::vector<LabelPaper> Label_ReadRecentPapers();
// The paper becomes recent entry 0; the old entries of other names follow.
void Label_MakeRecent(const LabelPaper& paper);
std::string Label_CurrentCompany();
void Label_SetCurrentCompany(std::string_view company);

// --- Label documents ---------------------------------------------------------------------

// The functions below take the document they ask about or change; null
// (no document open) answers 0 or false.

// The document as a label document: 1 and its layout (may be null) when
// its summary names a paper of the catalogue, else 0. A label document
// whose page is no longer one label of its paper gets the label's page
// set-up again: `doc` is the current document, which the page set-up
// changes (every caller asks about the document it prints or shows).
int Label_GetCurrentLayout(Document* doc, LabelDocLayout* layout);
// The document's company and paper from its summary.
bool Label_DocumentPaper(const Document* doc, std::string* company, std::string* name);
// Makes the document's page one label of the paper and marks it as a
// label document of that paper (the page set-up applied is the current
// document's, which `doc` is).
int Label_MakeDocument(Document* doc, const LabelPaper& paper);
// Whether the document's page is one label of the paper.
bool Label_PageIsLabel(const Document* doc, const LabelPaper& paper);
