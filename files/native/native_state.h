// The state of one native file being read or written: its bytes, the
// information block, the form, the password state, the font and style
// maps. Each load and each save makes one and passes it to every reader
// and writer of the format; it lives from the start of the load or save to
// its end, and nothing of it is left for the next.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "files/native/byte_io.h"
#include "model/marks/field_names.h"
#include "model/page_setup.h"
#include "model/shapes.h"
#include "platform/hstring.h"
#include "platform/password_text.h"

struct FloatObj;
struct Paragraph;

// The save and load forms, by the signature they carry.
enum class Form { k300, k210, k200 };

// Signature indexes that the loader accepts and the writer writes.
inline constexpr int kSigDoc300 = 0;
inline constexpr int kSigDoc210 = 1;
inline constexpr int kSigDoc200 = 2;
inline constexpr int kSigStyle300 = 6;
inline constexpr int kSigStyle210 = 7;
inline constexpr int kSigStyle200 = 8;

Form Form_OfSignature(int sig);
bool Sig_IsStyleFile(int sig);

// Load kinds (low byte of the load flags) and load flags.
inline constexpr int kLoadOpen = 0;     // a new document
inline constexpr int kLoadInsert = 1;   // at the caret
inline constexpr int kLoadStyles = 2;   // only the style table
inline constexpr int kLoadControl = 4;  // a control kept as a memory stream
inline constexpr std::int32_t kLoadReadOnly = 0x100;
inline constexpr std::int32_t kLoadDropErrors = 0x200;
inline constexpr std::int32_t kLoadTemplate = 0x800;
inline constexpr std::int32_t kLoadPreview = 0x1000;  // stop after 400 lines, no trailing blocks
inline constexpr std::int32_t kLoadPresetPwd = 0x2000;
inline constexpr std::int32_t kLoadJwt = 0x4000;

// Password states of the file being read or written.
enum PwdState : int {
    kPwdNone = 0,
    kPwdScrambled = 1,  // 2.x forms: hash in the header, units scrambled
    kPwdEncoded = 2,    // 3.00: the body is encrypted with the current encoding
    kPwdEarlier = 3,    // 3.00: the earlier encoding
};

inline constexpr int kPasswordUnits = 43;

// The information block in memory. Its page set-up part is the document's
// page set-up: values 0-10 are paper and margins, values 11-39 hold, packed
// as the block's memory form has them, the format word, two option bytes,
// the continuation name, the comment and the password word; values 40-54
// the numbering, footnote and page-numbering values and the two flags.
struct DocFileInfoRec {
    std::int32_t caretPara = 0;
    std::int32_t caretIndex = 0;
    PageSetup setup;
    std::int32_t compressed = 0;
    std::int32_t revision = 0;
    std::int32_t extraLength = 0;
};

// Accessors of the values packed into page set-up values 11-39.
std::uint16_t Info_FormatWord(const PageSetup& ps);
void Info_SetFormatWord(PageSetup& ps, std::uint16_t w);
std::uint8_t Info_Option(const PageSetup& ps, int which);
void Info_SetOption(PageSetup& ps, int which, std::uint8_t v);
// The 40 bytes of the continuation field (name, NUL, page count at 38).
void Info_ContinuationField(const PageSetup& ps, std::uint8_t out[40]);
void Info_SetContinuationField(PageSetup& ps, const std::uint8_t in[40]);
std::string Info_ContinuationName(const PageSetup& ps);
void Info_SetContinuationName(PageSetup& ps, const std::string& name);
void Info_Comment(const PageSetup& ps, std::uint8_t out[24]);
void Info_SetComment(PageSetup& ps, const std::uint8_t in[24]);
// The comment from a title: its first 24 bytes in the Korean 8-bit code,
// never half a two-byte character, zeros after.
void Info_CommentOfTitle(HStringView title, std::uint8_t out[24]);
void Info_SetCommentFromTitle(PageSetup& ps, HStringView title);
std::uint16_t Info_PasswordWord(const PageSetup& ps);
void Info_SetPasswordWord(PageSetup& ps, std::uint16_t w);
// Bit 0 of the two option bytes: when a chain of linked documents reaches
// this one, its page numbers, and its footnote numbers, go on from the
// document before it. The setter keeps the bytes' other bits.
bool Info_ContinuesPageNumbers(const PageSetup& ps);
bool Info_ContinuesFootnoteNumbers(const PageSetup& ps);
void Info_SetContinues(PageSetup& ps, bool pages, bool footnotes);

// One face name read from a file.
struct FileFont {
    std::int32_t face = 0;  // index in the program's table of the group
    bool missing = false;
    bool used = false;
    // Named by the file itself, so kept when missing; the 2.00 form's last
    // two groups take a fixed name instead.
    bool fromFile = true;
    std::string name;
};

// A point of the writer where a test may stop the process.
using WriteHook = std::function<void(const char* point)>;

struct NativeFile {
    std::string path;
    // The file's bytes, each over a stream of its own.
    NativeInput in;
    NativeOutput out;
    // Reading.
    std::int32_t loadFlags = 0;
    int sig = 0;
    DocFileInfoRec info;
    Form form = Form::k300;
    int trailer = 0;  // the format revision when the file has trailing blocks, else 0
    bool relayout = false;
    bool silent = false;  // the load's option (LoadOptions), for this load only
    bool shapesRepaired = false;  // a paragraph shape's columns were out of range
    int pwdState = kPwdNone;
    std::uint16_t pwdWord = 0;
    std::uint16_t scrambleKey = 0;  // 2.x forms: the units' key, from the password
    PasswordText password;  // wiped when the load ends
    std::array<std::vector<FileFont>, kFontGroups> fonts;
    std::array<std::int32_t, 64> styleMap{};
    std::int32_t linesRead = 0;
    std::int32_t objectsMet = 0;
    bool partial = false;
    bool cancelled = false;  // the user cancelled the password question
    std::uint32_t pictureWaiting = 0;
    // Writing.
    int groups = kFontGroups;
    std::int32_t styleLimit = 64;
    std::int32_t faceLimit = 255;
    bool dropExtended = false;
    std::array<std::vector<std::int32_t>, kFontGroups> fontMap;  // face -> position, -1 unused
    bool hasFontMap = false;
    bool stylesAsZero = false;  // a control written on its own keeps no styles
    // The paragraphs a block save writes (a whole document: the body's).
    Paragraph* blockFirst = nullptr;
    Paragraph* blockLast = nullptr;
    // The named click-here fields read or written, for the name block.
    FieldNameList fieldNames;
    // Hypertext buttons with a link, in the order written or read: their
    // links travel in a block of their own after the body.
    std::vector<FloatObj*> linkButtons;
    // Tables written or read, in order: each has an extension block (its
    // cells' names) after the body; the cursor is the next table a block
    // read belongs to.
    std::vector<FloatObj*> tables;
    std::size_t tableCursor = 0;
};

int Kind_OfFlags(std::int32_t flags);

// Writer points for tests; the hook runs at each and may end the process.
void DocFile_SetWriteHook(WriteHook hook);
void DocFile_WritePoint(const char* point);
