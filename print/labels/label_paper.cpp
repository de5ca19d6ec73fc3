// Label paper records, their value lists, the catalogue and the recent
// papers in the INI files, and label documents.
#include "print/labels/label_paper.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "model/document.h"
#include "model/page_setup.h"
#include "platform/charcode/convert.h"
#include "platform/folders.h"
#include "platform/ini_access.h"
#include "platform/resources/res_module.h"

namespace {

constexpr const char* kCompanyList = "Company List";
constexpr const char* kUserInfo = "User Info";
constexpr const char* kCompanyMark = "$Company=";
constexpr const char* kDocMark = "$Label";
constexpr int kMarkField = 6;  // the summary's seventh text; company and paper follow

// Control characters count as blanks here too. The unsigned cast matters: UTF-8 bytes of 0x80 and
// above would compare as negative where char is signed, and names ending in such a character would
// lose it.
std::string trimRight(std::string_view s) {
    while (!s.empty() && static_cast<unsigned char>(s.back()) <= ' ') s.remove_suffix(1);
    return std::string(s);
}

std::string key(const char* prefix, int i) {
    return prefix + std::to_string(i);
}

// The value after the n-th comma, 0 when missing.
std::int32_t valueAt(std::string_view text, int n) {
    std::size_t at = 0;
    // Each pass steps over one comma, so n = 0 reads from the start. With "10,20,30", n = 2 gives
    // 30 and n = 3 gives 0.
    for (int k = 0; k < n; ++k) {
        at = text.find(',', at);
        if (at == std::string_view::npos) return 0;
        ++at;
    }
    while (at < text.size() && text[at] == ' ') ++at;
    std::int32_t v = 0;
    // No number at this place, or one too large for 32 bits, leaves v at 0. from_chars skips no
    // blanks itself, so the loop above has to, and it stops at the next comma without needing an
    // ending zero.
    std::from_chars(text.data() + at, text.data() + text.size(), v);
    return v;
}

}  // namespace

// An existing file is left alone, so the user's own edits survive. The error_code overloads keep a
// failure from throwing, and callers go on with whatever file is there.
void Label_EnsureCatalogue() {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path own = Ini_ResolvePath(kLabelIni);
    if (fs::exists(own, ec)) return;
    // The catalogue of the interface's language, whose company names the
    // user reads; else one for all (an installation without language
    // folders).
    const fs::path folder = fs::path(L20_GetDir(kDirData)) / "jwdw";
    fs::path shipped = folder / Res_LanguageFolder() / kLabelIni;
    if (!fs::exists(shipped, ec)) shipped = folder / kLabelIni;
    if (!fs::exists(shipped, ec)) return;
    // copy_file creates no folders, so the configuration folder has to exist first.
    fs::create_directories(own.parent_path(), ec);
    fs::copy_file(shipped, own, ec);
}

// --- Records ------------------------------------------------------------------------

void Label_SetText(char (&field)[kLabelNameBytes], std::string_view text) {
    std::string clean;
    for (const char c : text)
        if (static_cast<unsigned char>(c) >= ' ' && c != 0x7F) clean += c;
    // The limit applies after control characters are dropped. If a three-byte character fills
    // bytes 53 to 55, n starts at 54, finds a continuation byte there, steps back to the lead byte
    // at 53 and stops, so the whole character is left out.
    std::size_t n = std::min<std::size_t>(clean.size(), kLabelNameBytes - 1);
    // Never cut a UTF-8 character in two.
    while (n > 0 && n < clean.size() && (static_cast<unsigned char>(clean[n]) & 0xC0) == 0x80) --n;
    // Clearing the whole field supplies the ending zero and leaves nothing of a longer old name.
    // The text was gathered in `clean` before this, so it may even be a view of the same field.
    std::memset(field, 0, sizeof field);
    std::memcpy(field, clean.data(), n);
}

bool Label_KindSize(std::int32_t kind, std::int32_t* width, std::int32_t* height,
                    std::int32_t* landscape) {
    struct Size {
        std::int32_t w, h;
    };
    // Indexed by kind - 1, so the order must follow LabelPaperKind. The sizes are upright even for
    // the landscape kinds, which differ only in the flag: 15300 by 19800 is 8.5 by 11 inches at
    // 1800 units to the inch.
    constexpr Size sizes[] = {{15300, 19800}, {15300, 19800}, {14882, 21047}, {14882, 21047},
                              {10488, 14882}, {10488, 14882}, {12898, 18213}};
    // The outputs stay untouched for other kinds, so a caller has to fill them itself.
    if (kind < 1 || kind > 7) return false;
    *width = sizes[kind - 1].w;
    *height = sizes[kind - 1].h;
    *landscape = kind == 2 || kind == 4 || kind == 6 ? 1 : 0;
    return true;
}

void Label_FitUserSize(LabelPaper* p) {
    // Each column counts with one gap, and the left margin counts on both sides. Three columns of
    // 5000 with gaps of 100 and a left margin of 300 need 5100 * 3 + 600 = 15900.
    std::int64_t w = std::int64_t{p->width + p->gapAcross} * p->columns + 2 * std::int64_t{p->left};
    std::int64_t h = std::int64_t{p->height + p->gapDown} * p->rows + 2 * std::int64_t{p->top};
    p->kind = kLabelUserSize;
    // The shorter side is stored as the width and the flag tells that the sheet lies on its side.
    // A grid of 20000 by 15000 is kept as 15000 by 20000 with landscape 1, which Label_SheetExtent
    // turns back into 20000 by 15000.
    if (h < w) {
        std::swap(w, h);
        p->landscape = 1;
    } else {
        p->landscape = 0;
    }
    p->paperWidth = static_cast<std::int32_t>(std::clamp<std::int64_t>(w, 0, kLabelPaperMax));
    p->paperHeight = static_cast<std::int32_t>(std::clamp<std::int64_t>(h, 0, kLabelPaperMax));
}

// A short list still gives a usable record, because missing values read as 0 and are then replaced
// where 0 makes no sense. Blank text leaves the record as it was. The name, company and crop marks
// are not part of the list and are not touched.
int Label_ParseValues(std::string_view text, LabelPaper* p) {
    if (trimRight(text).empty()) return 0;
    p->top = valueAt(text, 0);
    p->left = valueAt(text, 1);
    p->width = valueAt(text, 2);
    p->height = valueAt(text, 3);
    p->gapAcross = valueAt(text, 4);
    p->gapDown = valueAt(text, 5);
    // Together with the two tests for 0 below, this keeps rows and columns within 1 to 100; a
    // negative number also ends as 1. It has to come before the paper is fitted, which multiplies
    // by both.
    p->rows = std::clamp(valueAt(text, 6), 0, kLabelMaxGrid);
    p->columns = std::clamp(valueAt(text, 7), 0, kLabelMaxGrid);
    p->kind = valueAt(text, 8);
    if (p->rows == 0) p->rows = 1;
    if (p->columns == 0) p->columns = 1;
    // For kinds 1 to 7 the table decides, and the list's own orientation and paper size (values 9
    // to 11) are ignored. Any other kind becomes the user's size and takes them from the list.
    if (!Label_KindSize(p->kind, &p->paperWidth, &p->paperHeight, &p->landscape)) {
        p->kind = kLabelUserSize;
        p->landscape = valueAt(text, 9) ? 1 : 0;
        p->paperWidth = valueAt(text, 10);
        p->paperHeight = valueAt(text, 11);
    }
    // The list holds a flag, not a length: any value but 0 means the fixed margin of 142.
    // Label_FormatValues writes it back as 1.
    p->innerMargin = valueAt(text, 12) ? kLabelInnerMargin : 0;
    // One missing side replaces both, giving a square label. This must precede the fitting below,
    // which computes the paper from these sides.
    if (p->width == 0 || p->height == 0) p->width = p->height = kLabelDefaultSide;
    // The table's sizes all pass this test, so only a user size is fitted anew, and its
    // orientation is then set by the grid instead of the list.
    if (p->paperWidth <= 0 || p->paperHeight <= 0 || p->paperWidth > kLabelPaperMax ||
        p->paperHeight > kLabelPaperMax)
        Label_FitUserSize(p);
    p->paperWidth = std::min(p->paperWidth, kLabelPaperMax);
    p->paperHeight = std::min(p->paperHeight, kLabelPaperMax);
    return 1;
}

// The order must match the indexes in Label_ParseValues; gapAcross comes before gapDown, unlike in
// the record. The list "0" parses to a single default label and is written back as
// "0,0,709,709,0,0,1,1,0,0,709,709,0".
std::string Label_FormatValues(const LabelPaper& p) {
    const std::int32_t v[] = {p.top,     p.left,      p.width,      p.height,    p.gapAcross,
                              p.gapDown, p.rows,      p.columns,    p.kind,      p.landscape,
                              p.paperWidth, p.paperHeight, p.innerMargin ? 1 : 0};
    std::string out;
    for (std::size_t k = 0; k < std::size(v); ++k) {
        if (k) out += ',';
        out += std::to_string(v[k]);
    }
    return out;
}

void Label_SheetExtent(const LabelPaper& p, std::int32_t* width, std::int32_t* height) {
    *width = p.landscape ? p.paperHeight : p.paperWidth;
    *height = p.landscape ? p.paperWidth : p.paperHeight;
}

bool Label_SameName(std::string_view a, std::string_view b) {
    return trimRight(a) == trimRight(b);
}

// --- The catalogue -------------------------------------------------------------------

bool Label_CompanyIsValid(std::string_view company) {
    // The name is used as an INI section name, where a bracket or a line break would upset the
    // structure of the file.
    if (trimRight(company).empty()) return false;
    for (const char c : company)
        if (static_cast<unsigned char>(c) < ' ' || c == '[' || c == ']' || c == 0x7F) return false;
    return true;
}

std::vector<std::string> Label_Companies() {
    Label_EnsureCatalogue();
    std::vector<std::string> out;
    const int count = L20_GetIniInt(kCompanyList, "Count", 0, kLabelIni);
    // The bound of 1000 keeps a wrong Count in the file from dragging out the loop.
    for (int i = 0; i < count && i < 1000; ++i) {
        const std::string name = L20_GetIniString(kCompanyList, key("CompanyList", i), "", kLabelIni);
        // The user's own company is left out even if the list names it, so callers must not expect
        // to find it here.
        if (Label_CompanyIsValid(name) && !Label_SameName(name, kLabelUserCompany))
            out.push_back(name);
    }
    return out;
}

int Label_PaperCount(std::string_view company) {
    if (!Label_CompanyIsValid(company)) return 0;
    Label_EnsureCatalogue();
    return std::max(L20_GetIniInt(company, "Count", 0, kLabelIni), 0);
}

int Label_SetPaperCount(std::string_view company, int n) {
    if (!Label_CompanyIsValid(company)) return 0;
    Label_EnsureCatalogue();
    return L20_WriteIniInt(company, "Count", n, kLabelIni);
}

// An invalid company leaves the record untouched, while a blank value list leaves it reset to
// defaults. The catalogue is not set up here; Label_ReadCompanyPapers gets that done through
// Label_PaperCount.
int Label_ReadCompanyPaper(std::string_view company, int i, LabelPaper* paper) {
    if (!Label_CompanyIsValid(company)) return 0;
    *paper = LabelPaper{};
    const std::string values = L20_GetIniString(company, key("VL", i), "", kLabelIni);
    if (!Label_ParseValues(values, paper)) return 0;
    Label_SetText(paper->name, L20_GetIniString(company, key("NL", i), "", kLabelIni));
    Label_SetText(paper->company, company);
    return 1;
}

int Label_WriteCompanyPaper(std::string_view company, int i, const LabelPaper& paper) {
    if (!Label_CompanyIsValid(company)) return 0;
    Label_EnsureCatalogue();
    LabelPaper clean = paper;
    Label_SetText(clean.name, paper.name);  // no line breaks into the file
    // A paper is spread over two keys with the same number, such as NL3 for its name and VL3 for
    // its values. If the name cannot be written, the values are not tried.
    return L20_WriteIniString(company, key("NL", i).c_str(), clean.name, kLabelIni) &&
           L20_WriteIniString(company, key("VL", i).c_str(), Label_FormatValues(clean).c_str(),
                              kLabelIni);
}

std::vector<LabelPaper> Label_ReadCompanyPapers(std::string_view company) {
    std::vector<LabelPaper> out;
    const int count = std::min(Label_PaperCount(company), 10000);
    for (int i = 0; i < count; ++i) {
        // Entries without values are skipped, so a position in the result need not be the number
        // in the file: with VL1 blank, out[1] comes from VL2.
        LabelPaper p;
        if (Label_ReadCompanyPaper(company, i, &p)) out.push_back(p);
    }
    return out;
}

int Label_WriteCompanyPapers(std::string_view company, const std::vector<LabelPaper>& papers) {
    if (!Label_CompanyIsValid(company)) return 0;
    // The old count has to be read before the new one is written at the end, since it tells how
    // many keys are left over. Going from five papers to three deletes NL3, VL3, NL4 and VL4.
    const int old = Label_PaperCount(company);
    // A failed entry does not stop the rest from being written; it only turns the result to 0.
    int ok = 1;
    for (std::size_t i = 0; i < papers.size(); ++i)
        ok &= Label_WriteCompanyPaper(company, static_cast<int>(i), papers[i]);
    // Keys past the new end would come back if the count grew again.
    for (int i = static_cast<int>(papers.size()); i < old; ++i) {
        L20_DeleteIniKey(company, key("NL", i), kLabelIni);
        L20_DeleteIniKey(company, key("VL", i), kLabelIni);
    }
    return ok & Label_SetPaperCount(company, static_cast<int>(papers.size()));
}

std::string Label_NextUnnamed() {
    Label_EnsureCatalogue();
    const int n = std::max(L20_GetIniInt(kUserInfo, "NoNameCount", 1, kLabelIni), 1);
    // The number is used up as soon as it is handed out, even if the caller drops the name. The
    // first name is "No Name 0001"; numbers above 9999 simply get longer, and still fit the
    // buffer.
    L20_WriteIniInt(kUserInfo, "NoNameCount", n + 1, kLabelIni);
    char text[32];
    std::snprintf(text, sizeof text, "No Name %04d", n);
    return text;
}

// Trailing separators are dropped and one "/" is put back, so a caller can append a file name
// directly: "forms\" gives "forms/", while "a/b" and "c:forms" give an empty string.
std::string Label_FormDir(std::string_view company) {
    if (!Label_CompanyIsValid(company)) return {};
    const std::string dir = trimRight(L20_GetIniString(company, "FormDir", "", kLabelIni));
    // A folder name of the installation, never a path that leads elsewhere.
    std::string_view name = dir;
    while (!name.empty() && (name.back() == '/' || name.back() == '\\')) name.remove_suffix(1);
    if (name.empty() || name == "." || name == ".." ||
        name.find_first_of("/\\:") != std::string_view::npos)
        return {};
    for (const char c : name)
        if (static_cast<unsigned char>(c) < ' ') return {};
    return std::string(name) + "/";
}

// --- Recent papers ---------------------------------------------------------------------

int Label_ReadRecentPaper(int i, LabelPaper* paper) {
    *paper = LabelPaper{};
    const std::string name =
        L20_GetIniString(kLabelRecentSection, key("NameList", i), "", kLabelRecentIni);
    const std::string values =
        L20_GetIniString(kLabelRecentSection, key("ValueList", i), "", kLabelRecentIni);
    if (!Label_ParseValues(values, paper)) return 0;
    // One entry holds both texts: "Round 40 $Company=User Define" splits into "Round 40" and "User
    // Define". Without the mark the whole text is the paper's name and the company stays empty.
    // The trimming below removes the blank that the writer puts before the mark.
    const std::size_t mark = name.find(kCompanyMark);
    const std::string paperName = mark == std::string::npos ? name : name.substr(0, mark);
    Label_SetText(paper->name, trimRight(paperName));
    if (mark != std::string::npos)
        Label_SetText(paper->company, name.substr(mark + std::strlen(kCompanyMark)));
    return 1;
}

int Label_WriteRecentPaper(int i, const LabelPaper& paper) {
    if (i < 0 || i >= kLabelRecentPapers) return 0;
    LabelPaper clean = paper;
    Label_SetText(clean.name, paper.name);
    Label_SetText(clean.company, paper.company);
    const std::string name = std::string(clean.name) + " " + kCompanyMark + clean.company;
    return L20_WriteIniString(kLabelRecentSection, key("NameList", i).c_str(), name.c_str(),
                              kLabelRecentIni) &&
           L20_WriteIniString(kLabelRecentSection, key("ValueList", i).c_str(),
                              Label_FormatValues(clean).c_str(), kLabelRecentIni);
}

std::vector<LabelPaper> Label_ReadRecentPapers() {
    std::vector<LabelPaper> out;
    for (int i = 0; i < kLabelRecentPapers; ++i) {
        LabelPaper p;
        if (Label_ReadRecentPaper(i, &p)) out.push_back(p);
    }
    return out;
}

void Label_MakeRecent(const LabelPaper& paper) {
    std::vector<LabelPaper> list = {paper};
    // The old entries are all read before any is written, since writing entry 0 would overwrite
    // the first of them. Only names are compared, so a paper of the same name from another company
    // gives way too. With the new paper first, at most seven old ones remain.
    for (const LabelPaper& old : Label_ReadRecentPapers())
        if (!Label_SameName(old.name, paper.name) && list.size() < kLabelRecentPapers)
            list.push_back(old);
    for (std::size_t i = 0; i < list.size(); ++i) Label_WriteRecentPaper(static_cast<int>(i), list[i]);
}

std::string Label_CurrentCompany() {
    return L20_GetIniString(kLabelRecentSection, "Current Company", "", kLabelRecentIni);
}

void Label_SetCurrentCompany(std::string_view company) {
    // The scratch record puts the name through the same cut and cleaning as a paper's company
    // field, so the two can be compared.
    LabelPaper scratch;
    Label_SetText(scratch.company, company);
    L20_WriteIniString(kLabelRecentSection, "Current Company", scratch.company, kLabelRecentIni);
}

// --- Label documents ---------------------------------------------------------------------

bool Label_DocumentPaper(const Document* doc, std::string* company, std::string* name) {
    if (!doc) return false;
    // A summary text may fill its whole slot with no ending zero, so the length is searched only
    // within kSummaryUnits.
    const auto field = [doc](int n) {
        const HChar* f = doc->info.summary[n];
        std::size_t len = 0;
        while (len < kSummaryUnits && f[len]) ++len;
        return trimRight(Code_HStrToUtf8(HStringView(f, len)));
    };
    // Without the mark both outputs stay as they were. Either may be null when the caller needs
    // only the other, or just the answer.
    if (field(kMarkField) != kDocMark) return false;
    if (company) *company = field(kMarkField + 1);
    if (name) *name = field(kMarkField + 2);
    return true;
}

namespace {

// The document stores only names, so its measures are read from the catalogue on each call and
// follow any edit made there. The first paper with the name wins.
bool findDocumentPaper(const Document* doc, LabelPaper* found) {
    std::string company, name;
    if (!Label_DocumentPaper(doc, &company, &name)) return false;
    for (const LabelPaper& p : Label_ReadCompanyPapers(company)) {
        if (Label_SameName(p.name, name)) {
            *found = p;
            return true;
        }
    }
    return false;
}

void setSummaryField(Document& doc, int n, std::string_view utf8) {
    HChar* f = doc.info.summary[n];
    // Clearing the slot first removes the rest of a longer old text and, with at most
    // kSummaryUnits - 1 units copied, leaves an ending zero.
    std::fill(f, f + kSummaryUnits, HChar{0});
    const HString u = Code_Utf8ToHStr(utf8);
    std::copy_n(u.data(), std::min<std::size_t>(u.size(), kSummaryUnits - 1), f);
}

// Makes the current document's page one label of the paper, as the page
// set-up applies it: the lines are broken again for the label's width, and
// the document counts as changed.
void applyLabelPage(const LabelPaper& p) {
    // The record starts from the current set-up, so whatever is not assigned below keeps its
    // value; in the orientation only the landscape bit changes.
    PageSetupRec rec;
    Doc_GetPageSetup(&rec);
    rec.kind = 0;
    rec.orientation = (rec.orientation & ~kPsLandscape) | (p.landscape ? kPsLandscape : 0);
    // The page is one label as it lies.
    rec.width = p.landscape ? p.height : p.width;
    // The record holds upright sides, which the landscape bit exchanges. A label 5000 across and
    // 3000 down on landscape paper is stored as width 3000 and length 5000, the form
    // Label_PageIsLabel undoes.
    rec.length = p.landscape ? p.width : p.height;
    for (int m = 0; m < 4; ++m) rec.margins[m] = p.innerMargin;  // top, bottom, left, right
    rec.margins[4] = rec.margins[5] = 0;                         // header, footer
    std::fill(std::begin(rec.given), std::end(rec.given), std::uint8_t{1});
    Doc_ApplyPageSetup(rec);
}

}  // namespace

int Label_GetCurrentLayout(Document* doc, LabelDocLayout* layout) {
    LabelPaper p;
    if (!findDocumentPaper(doc, &p)) return 0;
    if (layout) {
        layout->top = p.top;
        layout->left = p.left;
        layout->gapDown = p.gapDown;
        layout->gapAcross = p.gapAcross;
        layout->rows = p.rows;
        layout->columns = p.columns;
        layout->landscape = p.landscape;
        layout->paperWidth = p.paperWidth;
        layout->paperHeight = p.paperHeight;
        layout->labelWidth = p.width;
        layout->labelHeight = p.height;
    }
    // A page that is no longer one label (its paper edited in the
    // catalogue, or the page set up by hand) would not fit the labels it
    // prints on: it becomes one label again.
    if (!Label_PageIsLabel(doc, p)) applyLabelPage(p);
    return 1;
}

bool Label_PageIsLabel(const Document* doc, const LabelPaper& p) {
    if (!doc) return false;
    const PageSetup& ps = doc->info.pageSetup;
    // The stored sides are turned the way the page lies before they are compared with the label.
    // Margins are not compared, so a page with changed margins still counts as one label.
    const bool landscape = (ps[kPsOrientation] & kPsLandscape) != 0;
    const std::int32_t across = landscape ? ps[kPsLength] : ps[kPsWidth];
    const std::int32_t down = landscape ? ps[kPsWidth] : ps[kPsLength];
    return across == p.width && down == p.height;
}

int Label_MakeDocument(Document* doc, const LabelPaper& p) {
    if (!doc) return 0;
    applyLabelPage(p);
    // These three slots are what Label_DocumentPaper reads back. Nothing here checks that the
    // catalogue has the paper; if it does not, Label_GetCurrentLayout will answer 0 for this
    // document.
    setSummaryField(*doc, kMarkField, kDocMark);
    setSummaryField(*doc, kMarkField + 1, p.company);
    setSummaryField(*doc, kMarkField + 2, p.name);
    return 1;
}
