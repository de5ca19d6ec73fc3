// Format tags and code names, reading a text file into the document, and
// choosing the code of a text file being opened.
#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string_view>
#include <utility>

#include "files/native/native_errors.h"
#include "files/rtf/rtf.h"
#include "files/text/code_cursor.h"
#include "files/text/code_guess.h"
#include "files/text/text_file.h"
#include "files/text/text_links.h"
#include "files/worksheet/worksheet.h"
#include "layout/edit/caret.h"
#include "layout/text/char_advance.h"
#include "layout/text/pagination.h"
#include "layout/text/view_redraw.h"
#include "model/controls.h"
#include "model/document.h"
#include "model/model_texts.h"
#include "model/paragraph.h"
#include "model/styles.h"
#include "model/text_edit.h"
#include "platform/busy.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/memory.h"
#include "platform/resources/res_ids.h"
#include "platform/stream/byte_stream.h"
#include "platform/stream/stream_objects.h"

Wire<TextFileLink> g_textFileLink("TextFileLink");

namespace {

constexpr int kTextNotText = RES_TEXT(40300);
constexpr int kTextUnknownKind = RES_TEXT(40303);
constexpr int kTextCutShort = RES_TEXT(40305);
constexpr int kTextUnheld = RES_TEXT(40306);
constexpr int kTextUnclosed = RES_TEXT(40311);
constexpr int kTextNothingRead = RES_TEXT(40312);
constexpr int kTextNotRtf = RES_TEXT(40313);
constexpr int kTextReadAs = RES_TEXT(40317);
constexpr int kTextAlsoIn = RES_TEXT(40318);
constexpr int kTextRecordCut = RES_TEXT(40319);
constexpr int kTextLinesSplit = RES_TEXT(40325);
constexpr std::uint32_t kErrRtfRead = 0x20000065;
constexpr std::uint32_t kRescanInsert = 35;
constexpr std::uint32_t kRescanOpen = 2;
constexpr int kRescanAll = 255;

struct CodeName {
    const char* name;
    int code;
};
constexpr CodeName kCodeNames[] = {
    {"KSSM", kTextJohab},  {"KS", kTextKs},       {"2B", kTextInternal},   {"ENG", kTextSystem},
    {"UCS", kTextUnicode}, {"JIS", kTextJis},     {"SJIS", kTextShiftJis}, {"GB", kTextGb},
    {"BF", kTextBig5},     {"EUCJP", kTextEucJp},
};

std::string formatText(std::string format, std::string_view path, long long n) {
    if (const auto at = format.find("%s"); at != std::string::npos) format.replace(at, 2, path);
    if (const auto at = format.find("%d"); at != std::string::npos)
        format.replace(at, 2, std::to_string(n));
    return format;
}

// Where a read puts its text: an empty paragraph after `before`, in the
// ring of `head`; `rest` is what followed it.
struct InsertPoint {
    Paragraph* head = nullptr;
    Paragraph* before = nullptr;
    Paragraph* start = nullptr;
    Paragraph* rest = nullptr;
    bool split = false;  // the caret's paragraph was split in two
};

// Step 1: inserting splits at the caret and puts an empty paragraph after
// the caret's one; opening puts it after the body's first paragraph.
bool prepare(int mode, InsertPoint* at) {
    if (mode == 1) {
        at->head = g_edit->textHead ? g_edit->textHead : g_docInfo->body;
        at->before = g_caret->para;
        const std::int32_t index = g_caret->index;
        if (index < at->before->length - 1) {
            if (!Para_SplitAt(at->head, at->before, Layout_LineOfIndex(at->before, index), index))
                return false;
            at->split = true;
        }
    } else {
        at->head = g_docInfo->body;
        at->before = at->head;
    }
    at->rest = at->before->next;
    at->start = Para_InsertNewAfter(at->before, 1, 1, WithShapes::kNo);
    return at->start != nullptr;
}

// A read that failed or was cancelled leaves the document as it was.
void undo(const InsertPoint& at, const TextReadReport& report) {
    ErrorScope quiet;
    // What is to be drawn and laid out again starts before the paragraphs
    // that go.
    View_DoInvalidate(kRedrawFull, at.head, 0);
    LayoutText_MarkDirty(at.before, 0);
    while (at.before->next != at.rest) Para_UnlinkFree(at.head, at.before->next, 0);
    // A refused join leaves the caret's paragraph split in two; no text is lost.
    if (at.split) static_cast<void>(Para_MergeWithNext(at.head, at.before, 0));
    Para_Renumber(at.head, at.head);
    Caret_DoSetPos(at.before, std::min(g_caret->index, at.before->length - 1));
    // Pages laid out while the text came in stood on paragraphs gone now.
    if (report.shownEarly) LayoutText_Reset();
}

// Step 4: the paragraph before the text takes its first line.
void finish(const InsertPoint& at, int mode) {
    LayoutText_MarkDirty(at.before, 0);
    // Refused, the text read starts a paragraph of its own; the refusal
    // stays pending for the user. A join renumbers the ring itself.
    if (!Para_MergeNextMain(at.before, 0)) Para_Renumber(at.head, at.head);
    Ctrl_RescanFrom(at.head, mode == 1 ? kRescanInsert : kRescanOpen, kRescanAll, 0);
    LayoutText_MarkDirty(at.before, 0);
}

// What was no text of the code, said once the text is in.
void reportDropped(const std::string& path, const TextReadReport& r) {
    if (r.cutShort)
        L20_SetErrorText(formatText(Model_Text(kTextCutShort,
                                               "%s ends in the middle of a picture: the file was "
                                               "cut short. What came before it was read; the "
                                               "picture was left out."),
                                    path, 0));
    else if (r.cutRecord)
        L20_SetErrorText(formatText(Model_Text(kTextRecordCut,
                                               "%s ends in the middle of a record: the file was "
                                               "cut short. The records up to the cut were read."),
                                    path, 0));
    else if (r.unclosed)
        L20_SetErrorText(formatText(Model_Text(kTextUnclosed,
                                               "%s ends before its groups are closed: the file "
                                               "was cut short. What it holds up to the cut was "
                                               "read."),
                                    path, 0));
    // Bytes that are no text, and characters this program's code lacks,
    // are told apart: the first may mean the wrong code was chosen.
    const long long bytes = r.dropped + r.replaced - r.unheld;
    if (bytes > 0)
        L20_SetErrorText(formatText(Model_Text(kTextNotText,
                                               "%s holds %d bytes that are no text in the chosen "
                                               "code; they were left out or shown as \xE3\x80\x93."),
                                    path, bytes));
    if (r.unheld > 0)
        L20_SetErrorText(formatText(Model_Text(kTextUnheld,
                                               "%s holds %d characters that this program cannot "
                                               "keep; each is shown as \xE3\x80\x93."),
                                    path, r.unheld));
    if (r.stylesRefused) L20_SetError(kErrTooManyStyles);
    if (r.linesSplit > 0)
        L20_SetErrorText(formatText(Model_Text(kTextLinesSplit,
                                               "%s holds %d lines too long for one paragraph: "
                                               "each was split into paragraphs of at most 8192 "
                                               "characters."),
                                    path, r.linesSplit));
}

int readByKind(const std::string& path, const std::string& tag, const InsertPoint& at, int mode,
               TextReadReport& report) {
    const std::string kind = TextFile_TagKind(tag);
    const std::string codeName = TextFile_TagCode(tag);
    if (kind == "ENG")
        return TextFile_ReadPlain(path, kTextSystem, at.start, TextLayout::kParagraphPerLine,
                                  report);
    if (kind == "ASC" || kind == "TYP")
        return TextFile_ReadPlain(
            path, TextFile_CodeFromName(codeName, kTextSystem), at.start,
            kind == "TYP" ? TextLayout::kRejoinLines : TextLayout::kParagraphPerLine, report);
    if (kind == "RTF")
        return Rtf_ReadFile(path, TextFile_CodeFromName(codeName, kTextKs), at.start, mode == 1,
                            report);
    const int code = codeName.empty() ? -1 : TextFile_CodeFromName(codeName, kTextKs);
    if (kind == "DBF") return Dbf_ImportAsText(path, code, at.start, report);
    if (kind == "WKS") return Wks_ImportAsTable(path, code, at.start);
    L20_SetErrorText(
        formatText(Model_Text(kTextUnknownKind, "%s cannot be read as text."), path, 0));
    return 0;
}

// Fills the "%s" markers of a text in order; what goes in is not searched
// again.
void fillMarkers(std::string& text, std::initializer_list<std::string> args) {
    std::size_t from = 0;
    for (const std::string& arg : args) {
        const std::size_t at = text.find("%s", from);
        if (at == std::string::npos) return;
        text.replace(at, 2, arg);
        from = at + arg.size();
    }
}

std::string tagOfGuess(int code) {
    switch (code) {
        case kTextJohab:
        case kTextKs:
        case kTextSystem:
        case kTextUnicode:
        case kTextShiftJis:
        case kTextGb:
        case kTextBig5:
        case kTextEucJp:
            return "ASC/" + TextFile_CodeName(code);
        default:
            return {};
    }
}

}  // namespace

// ---- Tags and code names -------------------------------------------------------------------

int TextFile_CodeFromName(const std::string& name, int defaultCode) {
    for (const CodeName& c : kCodeNames)
        if (name == c.name) return c.code;
    // "SYS", and a default of the system's code: UTF-8 here, whatever the
    // country (the one-byte code a country had is no system's code on Linux).
    if (name == "SYS") return kSystemTextCode;
    return defaultCode == kTextSystem ? kSystemTextCode : defaultCode;
}

std::string TextFile_CodeName(int code) {
    for (const CodeName& c : kCodeNames)
        if (c.code == code) return c.name;
    return {};
}

std::string TextFile_TagKind(const std::string& tag) {
    return tag.substr(0, tag.find('/')).substr(0, 3);
}

std::string TextFile_TagCode(const std::string& tag) {
    const auto slash = tag.find('/');
    return slash == std::string::npos ? std::string() : tag.substr(slash + 1);
}

// ---- Reading into the document ------------------------------------------------------------

int TextFile_InsertByTag(const std::string& path, const std::string& tag, int mode,
                         TextReadReport* reportOut) {
    if (!Doc_RequireCurrent()) return 0;
    InsertPoint at;
    if (!prepare(mode, &at)) return 0;
    View_DoInvalidate(kRedrawPara, at.before, 0);
    // Each read says what it met in a report of its own.
    TextReadReport report;
    L20_BusyBegin(2);
    g_textFileLink->readRuns(true);
    const int ok = readByKind(path, tag, at, mode, report) && L20_GetError() == 0;
    g_textFileLink->readRuns(false);
    if (ok)
        finish(at, mode);
    else
        undo(at, report);
    L20_BusyEnd();
    if (ok) reportDropped(path, report);
    if (reportOut) *reportOut = report;
    return ok ? 1 : 0;
}

int Rtf_ReadFile(const std::string& path, int code, Paragraph* start, int inserting,
                 TextReadReport& report) {
    report = TextReadReport{};
    const std::unique_ptr<ByteInput> stream = ByteInput::openFile(path, kStreamDocumentBuffer);
    if (!stream) return 0;
    // The paragraphs of an RTF file take about as many bytes as the file
    // (its markup leaves, its text doubles): the heap is readied for them
    // at once rather than a page fault at a time.
    const HeapReserve room(
        static_cast<std::size_t>(std::max<std::int64_t>(L20_FileIdentity(path.c_str()).size, 0)));
    Paragraph* const after = start->next;
    CodeCursor cursor;
    CodeCursor_Open(&cursor, kCursorNoRenumber, g_docInfo->body, start);
    CodeCursor_SetMode(&cursor, TextCode_ToCursorCode(code), kConvForInsert, 0);
    RtfImportReport read;
    const int ok = Rtf_Import(&cursor, *stream, inserting ? 1 : 0, &read);
    report.cutShort = read.cutShort;
    report.unclosed = read.unclosed;
    report.unheld = read.unheld;
    report.replaced = report.unheld;
    // Styles the document had no room for cost their paragraphs' style,
    // not the text: the error is told once the text is in.
    if (ok && read.stylesRefused && L20_GetError() == kErrTooManyStyles) {
        L20_SetError(0);
        report.stylesRefused = true;
    }
    CodeCursor_Close(&cursor);
    // A file cut before its text, whether the reader stopped at the cut
    // or found nothing before it, is no document: an empty one would look
    // like what the file holds.
    const bool nothing = start->length <= 1 && start->next == after;
    const bool readerFailed = !ok && L20_GetError() == kErrRtfRead;
    if ((readerFailed && read.ended) || (ok && (report.unclosed || report.cutShort) && nothing)) {
        L20_SetError(0);
        L20_SetErrorText(formatText(Model_Text(kTextNothingRead,
                                               "%s was cut short before any of its text: nothing "
                                               "could be read."),
                                    path, 0));
        return 0;
    }
    // The reader's reason alone does not say which file it was.
    if (readerFailed) {
        const std::string reason = L20_GetErrorStr();
        L20_SetError(0);
        std::string text = Model_Text(kTextNotRtf, "%s cannot be read as RTF: %s");
        // The second marker first, so that neither text is searched again.
        const auto first = text.find("%s");
        const auto second = first == std::string::npos ? first : text.find("%s", first + 2);
        if (second != std::string::npos) text.replace(second, 2, reason);
        if (first != std::string::npos) text.replace(first, 2, path);
        L20_SetErrorText(text);
    }
    return ok && L20_GetError() == 0 ? 1 : 0;
}

// ---- The code of a file being opened -------------------------------------------------------

std::string TextFile_OpenTagWithoutAsking(const std::string& path) {
    TextFileLink& link = *g_textFileLink;
    if (link.loadMode() == 2) {
        const std::string fixed =
            "ASC/" + TextFile_CodeName(TextFile_CodeFromName("", link.loadCode()));
        if (fixed.size() > 4) return fixed;
    }
    const int guess = TextFile_GuessCode(path);
    const std::string guessed = guess < 0 ? std::string() : tagOfGuess(guess);
    return guessed.empty() ? "ASC/" + TextFile_CodeName(kSystemTextCode) : guessed;
}

int TextFile_ChooseOpenTag(const std::string& path, std::string* tag) {
    TextFileLink& link = *g_textFileLink;
    const int mode = link.loadMode();
    if (mode == 2) {
        *tag = "ASC/" + TextFile_CodeName(TextFile_CodeFromName("", link.loadCode()));
        if (tag->size() > 4) return 1;
    }
    const TextCodeGuess guess = TextFile_GuessCodes(path);
    if (guess.code < 0) return 0;
    std::string guessed = tagOfGuess(guess.code);
    // Where another code fits as well, the user hears of it: in the
    // dialog, or once the file is read in the code guessed.
    if (mode == 1 && !guessed.empty()) {
        *tag = guessed;
        if (guess.other >= 0) {
            std::string text = Model_Text(kTextReadAs,
                                          "%s was read as %s; its text may also be in %s. "
                                          "If it looks wrong, open it again in that code.");
            fillMarkers(text, {path, TextFile_CodeDisplayName(guess.code),
                               TextFile_CodeDisplayName(guess.other)});
            L20_SetErrorText(text);
        }
        return 1;
    }
    std::string note;
    if (guess.other >= 0) {
        note = Model_Text(kTextAlsoIn, "The file may also be in %s.");
        fillMarkers(note, {TextFile_CodeDisplayName(guess.other)});
    }
    if (!link.askOpenCode(path, &guessed, note)) return 0;
    *tag = guessed;
    return 1;
}

std::string TextFile_CodeDisplayName(int code) {
    static constexpr std::pair<int, int> kNames[] = {
        {kTextJohab, RES_TEXT(9570)},    {kTextKs, RES_TEXT(9571)},
        {kTextInternal, RES_TEXT(9572)}, {kTextShiftJis, RES_TEXT(9573)},
        {kTextGb, RES_TEXT(9574)},       {kTextBig5, RES_TEXT(9575)},
        {kTextSystem, RES_TEXT(9576)},   {kTextUnicode, RES_TEXT(9577)}};
    for (const auto& [number, text] : kNames)
        if (number == code) return Model_Text(text, TextFile_CodeName(code).c_str());
    return TextFile_CodeName(code);
}
