// Plain text in every code: the reader and the writers, chosen by format
// tag. A tag is a three-letter kind, optionally "/" and a code name:
// "ASC/KS", "TYP/UCS", "ENG", "RTF". "ASC" reads one paragraph per line
// and writes the laid-out lines; "TYP" rebuilds paragraphs from wrapped
// lines on reading and writes one line per paragraph.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

struct Paragraph;

// Text-code numbers.
enum TextCodeNumber : int {
    kTextJohab = 0,     // "KSSM"
    kTextKs = 1,        // "KS" (CP949)
    kTextInternal = 2,  // "2B"
    kTextSystem = 3,    // "ENG": the system's code, UTF-8 here
    kTextUnicode = 4,   // "UCS": UTF-16
    kTextJis = 5,       // "JIS": ISO-2022-JP
    kTextShiftJis = 6,  // "SJIS"
    kTextGb = 8,        // "GB"
    kTextBig5 = 9,      // "BF"
    kTextEucJp = 10,    // "EUCJP": Japanese as Unix systems write it
};

// The system's text code: UTF-8, whatever the country.
inline constexpr int kSystemTextCode = kTextSystem;

// The number of a code name ("KSSM", "KS", "2B", "ENG", "UCS", "JIS",
// "SJIS", "GB", "BF", "EUCJP", "SYS" the system's code), matched exactly; any other
// name gives the default, and a default of 3 stands for the system's code.
int TextFile_CodeFromName(const std::string& name, int defaultCode);
// The code name of a number ("KSSM"...); empty for numbers without one.
std::string TextFile_CodeName(int code);
// The kind ("ASC") and the code name ("KS") of a tag.
std::string TextFile_TagKind(const std::string& tag);
std::string TextFile_TagCode(const std::string& tag);

// Writes the current document, or its block when one is marked, in the
// tagged form. Kinds "ASC" and "TYP" are written here; "RTF", "HTM/" and
// "JML/" go to their writers. 1 on success. Characters the code cannot
// hold are written as the code's replacement, and a warning that says how
// many stays pending after the success.
int TextFile_SaveByTag(const std::string& path, const std::string& tag);

// The range a writer walks: null paragraphs mean the whole body.
struct WriteRange {
    Paragraph* fromPara = nullptr;
    std::int32_t fromIndex = 0;
    Paragraph* toPara = nullptr;
    std::int32_t toIndex = -1;
};
enum class LaidOut { kNo, kYes };
// The text writer. 1 when no error is pending at the end. The characters
// it could not write in its code are counted into *missing when given.
int TextFile_WritePlain(const WriteRange& range, const std::string& path, int code, LaidOut laidOut,
                        std::int32_t* missing = nullptr);
// Writes a file whole or not at all: `write` fills a new file beside the
// target, which then takes the target's name. 1 on success.
int TextFile_WriteReplacing(const std::string& path, const std::function<bool(int fd)>& write);

// The QWP export of the current document's body, as laid out: -1 when the
// file could not be written (the error pending), else the number of lines
// cut at the form's 160 bytes (a warning pending when there are any).
int Qwp_Export(const std::string& path);

// Reads a file into the current document: mode 1 inserts at the caret,
// any other mode reads into the document being opened. Kinds: "ENG" (code
// 3 as "ASC"), "ASC" and "TYP" (the tag's code, default the system's),
// "RTF", "DBF" and "WKS". 1 on success. A failed or cancelled read leaves
// the document as it was. What the read met is told to the user, and goes
// to *report when given.
struct TextReadReport;
int TextFile_InsertByTag(const std::string& path, const std::string& tag, int mode,
                         TextReadReport* report = nullptr);

enum class TextLayout { kParagraphPerLine, kRejoinLines };
// The most text a paragraph takes from one line of a file; a longer line
// goes on in new paragraphs.
inline constexpr std::int32_t kTextLongLineUnits = 8192;
// The text reader: the file's text in the code, after `start` (an empty
// paragraph that receives it). 1 when no error is pending.
// What the read met goes to report, each read's to its own.
int TextFile_ReadPlain(const std::string& path, int code, Paragraph* start, TextLayout layout,
                       TextReadReport& report);

// What a read of text met that is no text of its code: bytes dropped (NUL
// and other control bytes) and characters replaced. Each read fills the
// report its caller gives it.
struct TextReadReport {
    std::int64_t dropped = 0;     // control bytes left out
    std::int64_t replaced = 0;    // values shown as the replacement mark
    std::int64_t unheld = 0;      // of those, characters the internal code lacks
    std::int64_t linesSplit = 0;  // lines too long for one paragraph, each split into several
    bool oddLength = false;       // a 16-bit code with a byte left over
    bool shownEarly = false;      // pages were laid out before the read ended
    bool cutShort = false;        // an RTF file ended inside a picture
    bool unclosed = false;        // an RTF file ended with groups still open
    bool cutRecord = false;       // a table's last record was cut short
    bool stylesRefused = false;   // styles beyond the document's room took the normal style
};

// The name of a text code as the user knows it ("Korean (KS)").
std::string TextFile_CodeDisplayName(int code);

// The tag a text file being opened without one is read with: the fixed
// code, the guess, or the text-code dialog's answer, as "Current Config"
// says (g_textFileLink). 0 when the dialog is refused or the file cannot
// be read.
int TextFile_ChooseOpenTag(const std::string& path, std::string* tag);
// The tag a text file is opened with when nobody is there to be asked (a
// script opening it): the fixed code of the settings, else the code the
// file's bytes show, else the system's code.
std::string TextFile_OpenTagWithoutAsking(const std::string& path);

// The RTF reader on a file, through the text cursor.
int Rtf_ReadFile(const std::string& path, int code, Paragraph* start, int inserting,
                 TextReadReport& report);
