// The plain-text writer: the document walked unit by unit into bytes of a
// text code, one line per paragraph or following the laid-out lines, and
// the dispatcher that picks a writer by format tag.
#include <algorithm>
#include <climits>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "files/html/converters.h"
#include "files/native/file_names.h"
#include "files/native/native_errors.h"
#include "files/rtf/rtf.h"
#include "files/text/code_types.h"
#include "files/text/text_file.h"
#include "layout/text/char_advance.h"
#include "layout/text/control_texts.h"
#include "model/control_codes.h"
#include "model/controls.h"
#include "model/ctrl_data.h"
#include "model/document.h"
#include "model/marks/date_texts.h"
#include "model/marks/fields.h"
#include "model/marks/outline_numbers.h"
#include "model/model_texts.h"
#include "model/text_edit.h"
#include "model/walker.h"
#include "platform/busy.h"
#include "platform/charcode/code_library.h"
#include "platform/charcode/internal_code.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/resources/res_ids.h"

namespace {

constexpr int kTextMissing = RES_TEXT(40301);
// The buffer is tested against this size after it has grown, so one piece of output may carry it
// past the mark; nothing depends on blocks of exactly this length.
constexpr std::size_t kFlushBytes = 65536;
constexpr std::int32_t kColumnUnits = 125;  // one blank of the laid-out writer
// The limit counts every character of a control's text, including those below 32 that are then
// left out.
constexpr std::size_t kMaxControlChars = 260;
constexpr HChar kCr = 13;
constexpr HChar kTab = 9;
constexpr HChar kBlank = 32;
constexpr std::string_view kJisToTwoByte = "\x1B$B";
constexpr std::string_view kJisToOneByte = "\x1B(B";
// Indexed by outline level 0 to 6; outlineText clamps the level to 6, so a change in the number of
// characters here needs the same change there.
constexpr char kBulletChars[] = "=-*+.#^";
constexpr int kOutlineFormatUnit = 2;

// Bytes of one code into a file, with the JIS shift closed before every
// line end and at the end.
class CodeWriter {
  public:
    // The descriptor is borrowed: whoever opened it closes it. There is no destructor that writes,
    // so finish() has to be called or the buffered tail is lost.
    CodeWriter(int fd, int code) : fd_(fd), code_(code) {}

    bool sixteenBit() const { return code_ == kTextInternal || code_ == kTextUnicode; }

    // Has to come before any text. The mark is already Unicode, so it goes straight to unit();
    // character() would convert it as if it were an internal code. It comes out as the bytes FF
    // FE.
    void mark() {
        if (code_ == kTextUnicode) unit(0xFEFF);
    }

    // A character of 32 or more.
    void character(HChar ch) {
        switch (code_) {
            case kTextInternal:
                unit(ch);
                return;
            case kTextUnicode:
                unicode(ch);
                return;
            case kTextSystem:
                utf8(ch);
                return;
            default:
                byteForm(ch);
                return;
        }
    }

    // A tab, a blank or a brace: one byte, or one unit in the 16-bit codes.
    void plain(char c) {
        if (sixteenBit()) {
            unit(static_cast<HChar>(c));
            return;
        }
        shiftTo(false);
        out_.push_back(c);
    }

    // Going through plain() matters twice: JIS is back in its one-byte set before the CR, and the
    // 16-bit codes get whole units, 0D 00 0A 00.
    void lineEnd() {
        plain('\r');
        plain('\n');
    }

    // Called once after the last character. The answer also covers every earlier drain, because a
    // failed write is remembered.
    bool finish() {
        shiftTo(false);
        return drain();
    }

    // The buffer is emptied even when the write failed, so it cannot grow without bound on a full
    // disk. failed_ is not reset, so a later write that succeeds does not hide the gap.
    bool drain() {
        if (!out_.empty() &&
            L20_FileWrite(fd_, out_.data(), static_cast<std::int64_t>(out_.size())) < 0)
            failed_ = true;
        out_.clear();
        return !failed_;
    }

    void maybeDrain() {
        if (out_.size() >= kFlushBytes) drain();
    }

    std::int32_t missing() const { return missing_; }

  private:
    // Low byte first, whatever the machine's own byte order.
    void unit(HChar u) {
        out_.push_back(static_cast<char>(u & 0xFF));
        out_.push_back(static_cast<char>(u >> 8));
    }

    void unicode(HChar ch) {
        if (ch <= kBlank) {
            unit(ch);
            return;
        }
        // Only the count depends on this test; whatever Code_ToUtf16 gives for the character is
        // still written, as one unit or as a surrogate pair.
        if (!Code_TryToUnicode(ch)) ++missing_;
        char16_t units[2];
        const int n = Code_ToUtf16(ch, units);
        for (int i = 0; i < n; ++i) unit(units[i]);
    }

    // UTF-8. A character without a Unicode value keeps its internal code
    // as the escape "\x..\x..", so that nothing is lost.
    void utf8(HChar ch) {
        std::uint8_t bytes[4];
        bool lacking = false;
        const int n = Util_CharToUtf8(ch, bytes, &lacking);
        if (lacking) {
            ++missing_;
            // Two groups of four characters and the closing zero make nine. The code 0x1F3A, for
            // instance, is written as \x1f\x3a.
            char escape[9];
            std::snprintf(escape, sizeof escape, "\\x%02x\\x%02x", ch >> 8, ch & 0xFF);
            out_ += escape;
            return;
        }
        out_.append(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(n));
    }

    void byteForm(HChar ch) {
        bool lacking = false;
        const std::uint32_t form = Util_CharFromInternal(ch, code_, &lacking);
        if (lacking) ++missing_;
        // The size of the form decides its length: 0x41 is one byte, 0x2422 is the two bytes 24
        // 22, high byte first. The shift has to be written before either of them.
        const bool pair = form > 0xFF;
        shiftTo(pair);
        if (pair) out_.push_back(static_cast<char>(form >> 8));
        out_.push_back(static_cast<char>(form & 0xFF));
    }

    // ISO-2022-JP says each switch between its one- and two-byte sets.
    void shiftTo(bool twoByte) {
        // twoByte_ starts out false because ISO-2022-JP text begins in the one-byte set. Writing
        // an escape only on a change keeps a run of two-byte characters under a single shift.
        if (code_ != kTextJis || twoByte == twoByte_) return;
        out_ += twoByte ? kJisToTwoByte : kJisToOneByte;
        twoByte_ = twoByte;
    }

    int fd_;
    int code_;
    std::string out_;
    bool twoByte_ = false;
    bool failed_ = false;
    std::int32_t missing_ = 0;
};

// Where the laid-out writer stands in one paragraph: the column offset the
// text should be at, what the blanks written so far make, and the line.
struct LineState {
    // target and written are in layout units, not characters. The widths of ordinary letters enter
    // neither of them; only their difference counts, as the blank space still owed to the line.
    Paragraph* para = nullptr;
    std::int32_t line = 0;
    // INT_MAX stands for "no further line", so the test in beforeUnit needs no special case for
    // the last line.
    std::int32_t nextStart = INT_MAX;
    std::int32_t target = 0;
    std::int32_t written = 0;
    bool breakPending = false;
    bool afterNonBlank = false;
};

// Turns the walker's callbacks into CodeWriter calls. Each depth of nested text has its own
// LineState, so a paragraph interrupted by a control's inner text finds its column and line
// unchanged afterwards. The callbacks hold this object's address, so it must outlive the walk.
class PlainWalk {
  public:
    PlainWalk(CodeWriter& out, LaidOut laidOut)
        : out_(out), laidOut_(laidOut == LaidOut::kYes) {}

    WalkCallbacks callbacks() {
        WalkCallbacks cb;
        cb.onParaBegin = [this](WalkCtx& ctx, Paragraph* p, std::int32_t from, std::int32_t) {
            paraBegin(ctx.depth, p, from);
            return 1;
        };
        cb.onUnit = [this](WalkCtx& ctx, Paragraph*, std::int32_t i, HChar) {
            // The plain layout skips this step, so its line ends come only from the CR units in
            // the text.
            if (laidOut_) beforeUnit(state(ctx.depth), i);
        };
        cb.onChar = [this](WalkCtx& ctx, int code) {
            charUnit(state(ctx.depth), static_cast<HChar>(code));
            out_.maybeDrain();
            return 1;
        };
        cb.onCtrl = [this](WalkCtx& ctx, int code, HChar* unit, Paragraph* p, std::int32_t i) {
            control(state(ctx.depth), code, unit, p, i);
            return 1;
        };
        cb.onEnterCtrl = [this](WalkCtx&, int code, CtrlData*) {
            braces(code, "{{");
            return 1;
        };
        cb.onLeaveCtrl = [this](WalkCtx&, int code) {
            braces(code, "}}");
            return 1;
        };
        return cb;
    }

  private:
    // Growing the vector moves its elements, so a reference from here is good only until the next
    // call; each callback fetches its own.
    LineState& state(std::int32_t depth) {
        if (lines_.size() <= static_cast<std::size_t>(depth)) lines_.resize(depth + 1);
        return lines_[static_cast<std::size_t>(depth)];
    }

    void paraBegin(std::int32_t depth, Paragraph* p, std::int32_t from) {
        LineState& s = state(depth);
        s = LineState{};
        s.para = p;
        // A block may begin in the middle of a paragraph, so the line is looked up from the first
        // index walked; a negative answer counts as the first line.
        s.line = std::max(0, Layout_LineOfIndex(p, from));
        s.nextStart = nextLineStart(p, s.line);
        // Starting with the line's left edge as target and nothing written makes the indent appear
        // as blanks before the first unit.
        s.target = Para_GetLine(p, s.line)->textLeft;
    }

    static std::int32_t nextLineStart(const Paragraph* p, std::int32_t line) {
        return line + 1 < p->lineCount ? Para_GetLine(p, line + 1)->start : INT_MAX;
    }

    // Before each unit of the laid-out writer: the line break the previous
    // unit made, then blanks up to the column the text should be at.
    void beforeUnit(LineState& s, std::int32_t i) {
        // The index may have passed more than one line start since the last call. The loop catches
        // up to the line that holds i, but a single line end is written for all of them.
        while (s.para && i >= s.nextStart) {
            ++s.line;
            s.nextStart = nextLineStart(s.para, s.line);
            s.breakPending = true;
            s.target = Para_GetLine(s.para, s.line)->textLeft;
            s.written = 0;
            s.afterNonBlank = false;
        }
        if (s.breakPending) {
            out_.lineEnd();
            s.breakPending = false;
        }
        if (s.target - s.written >= kColumnUnits) {
            // Rounded to the nearest blank, and the error carried on. With 200 units owed, (200 +
            // 62) / 125 gives 2 blanks and written grows by 250; the 50 too many are set against
            // the next space owed.
            const std::int32_t n = (s.target - s.written + kColumnUnits / 2) / kColumnUnits;
            for (std::int32_t k = 0; k < n; ++k) out_.plain(' ');
            s.written += n * kColumnUnits;
        }
    }

    void charUnit(LineState& s, HChar ch) {
        // The paragraph's own end. Breaks between laid-out lines hold no CR and are written by
        // beforeUnit.
        if (ch == kCr) {
            out_.lineEnd();
            return;
        }
        if (ch < kBlank) return;  // a control of one unit shows nothing
        if (laidOut_ && s.para) {
            // Justification widens only the first blank of a run here. The extra adds up until it
            // is worth a blank: at 50 units a gap, the third gap makes 150, beforeUnit writes one
            // blank before the next unit, and 25 stay owed.
            if (ch == kBlank && s.afterNonBlank)
                s.target += Para_GetLine(s.para, s.line)->extraPerBlank;
            s.afterNonBlank = ch != kBlank;
        }
        out_.character(ch);
    }

    void control(LineState& s, int code, const HChar* unit, Paragraph* p, std::int32_t i) {
        if (code == kTab) {
            if (laidOut_) {
                // One blank is written at once and the rest of the tab is left to beforeUnit. A
                // tab 1000 units wide adds 875 to the target, which becomes 7 more blanks, 8 in
                // all.
                s.target += Layout_CharAdvanceAt(p, i) - kColumnUnits;
                out_.plain(' ');
            } else {
                out_.plain('\t');
            }
            return;
        }
        // The blanks kept with their words are still blanks: dropping them
        // would join the words on either side.
        if (code == kCtrlKeepSpace1 || code == kCtrlKeepSpace2) {
            charUnit(s, kBlank);
            return;
        }
        // This text bypasses charUnit, so its blanks take no justification and the line's column
        // state stays as it was.
        const HString text = controlText(code, unit);
        for (std::size_t k = 0; k < text.size() && k < kMaxControlChars; ++k)
            if (text[k] >= kBlank) out_.character(text[k]);
    }

    static HString controlText(int code, const HChar* unit) {
        switch (code) {
            case kCtrlOutline:
                return outlineText(unit);
            case kCtrlDateCode:
                return Num_DateCodeText(unit);
            case kCtrlAutoNum:
                // A caption's or a note's number ("Picture 1"); a page number
                // has no page here.
                return unit[1] == 0 ? HString() : Ctrl_NumberText(kCtrlAutoNum, unit[2]);
            case kCtrlField: {
                // A value field's value, a ruby field's main text; a paired
                // field's text stands between its units.
                ErrorScope quiet;
                const HString* shown = Field_SearchText(unit);
                return shown ? *shown : HString();
            }
            default:
                return {};
        }
    }

    // A bullet item writes one character of its level; a number its text.
    static HString outlineText(const HChar* unit) {
        // One unit packs both values, the format in the low byte and the level in the high byte.
        // When unit[1] is 1, 0x0281 is format 129 at level 2 and writes "*".
        const int format = unit[kOutlineFormatUnit] & 0xFF;
        const int level = std::min(unit[kOutlineFormatUnit] >> 8, 6);
        if (unit[1] == 1 && format >= 129 && format <= 133)
            return HString(1, static_cast<HChar>(kBulletChars[level]));
        return Num_OutlineText(unit);
    }

    void braces(int code, const char* two) {
        // A field's text runs on within its sentence, so it gets no braces; other controls that
        // are entered have theirs set off by a pair at each end.
        if (code == kCtrlField) return;
        out_.plain(two[0]);
        out_.plain(two[1]);
    }

    CodeWriter& out_;
    bool laidOut_;
    std::vector<LineState> lines_;
};

std::string formatText(std::string format, std::string_view path, long long n) {
    // The number goes in first: a path such as "a%d.txt" put in earlier would have its own "%d"
    // replaced.
    if (const auto at = format.find("%d"); at != std::string::npos)
        format.replace(at, 2, std::to_string(n));
    if (const auto at = format.find("%s"); at != std::string::npos) format.replace(at, 2, path);
    return format;
}

// Without a marked block the range keeps null paragraphs, which TextFile_WritePlain reads as
// starting at the beginning of the body.
WriteRange blockOrWhole() {
    WriteRange range;
    TextPos start, end;
    if (g_block && g_block->mode != kBlockNone && Doc_BlockRange(&start, &end)) {
        range.fromPara = start.para;
        range.fromIndex = start.index;
        range.toPara = end.para;
        range.toIndex = end.index;
    }
    return range;
}

}  // namespace

// The target never holds half a file: the text goes to a new file in its
// folder that then takes the target's name.
int TextFile_WriteReplacing(const std::string& path, const std::function<bool(int fd)>& write) {
    std::string temp;
    // The new file is in the target's own folder because a rename can replace a file in one step
    // only within one file system.
    const int fd = L20_FileCreateUnique(Path_Folder(path) + "." + Path_Leaf(path) + ".$$$", &temp);
    if (fd < 0) return 0;
    // The data is synced before the rename, so that after a crash the target's name does not stand
    // on contents that never reached the disk.
    bool ok = write(fd) && L20_FileSync(fd) == 0;
    // The close comes first in the expression so that it runs even after a failed write; its own
    // failure still fails the save.
    ok = L20_FileClose(fd) == 0 && ok;
    // The rename is last: until it succeeds the old target is untouched, and any error still
    // pending stops it.
    ok = ok && L20_GetError() == 0 && L20_FileModeLike(temp.c_str(), path.c_str(), 0666) == 0 &&
         L20_FileRename(temp.c_str(), path.c_str()) == 0;
    if (!ok) {
        ErrorScope dropped;
        L20_FileDelete(temp.c_str());
    }
    return ok ? 1 : 0;
}

int TextFile_WritePlain(const WriteRange& range, const std::string& path, int code, LaidOut laidOut,
                        std::int32_t* missing) {
    // Set before the first return, so a caller that passes a pointer reads 0 even when nothing was
    // written.
    if (missing) *missing = 0;
    if (!Doc_RequireCurrent()) return 0;
    return TextFile_WriteReplacing(path, [&](int fd) {
        CodeWriter out(fd, code);
        out.mark();
        PlainWalk walk(out, laidOut);
        WalkCtx ctx;
        // An index means something only together with its paragraph, so it is ignored when the
        // paragraph is null.
        ctx.fromPara = range.fromPara ? range.fromPara : g_docInfo->body;
        ctx.fromIndex = range.fromPara ? range.fromIndex : 0;
        ctx.toPara = range.toPara;
        ctx.toIndex = range.toPara ? range.toIndex : 0;
        ctx.cb = walk.callbacks();
        Doc_WalkRun(ctx);
        const bool ok = out.finish();
        if (missing) *missing = out.missing();
        // The walk's own result is not looked at; an error it leaves pending is what fails the
        // save here.
        return ok && L20_GetError() == 0;
    });
}

int TextFile_SaveByTag(const std::string& path, const std::string& tag) {
    const std::string kind = TextFile_TagKind(tag);
    const std::string codeName = TextFile_TagCode(tag);
    // Only the plain and RTF writers below are handed this range; the converter and QWP calls take
    // none.
    const WriteRange range = blockOrWhole();
    std::int32_t missing = 0;
    L20_BusyBeginWait(1);
    int ok = 0;
    if (kind == "ASC" || kind == "TYP") {
        // "ASC" follows the laid-out lines and "TYP" gives one line per paragraph. A tag without a
        // code name is written in the internal code here, while the branches below fall back to
        // KS.
        const int code = TextFile_CodeFromName(codeName, kTextInternal);
        ok = TextFile_WritePlain(range, path, code, kind == "ASC" ? LaidOut::kYes : LaidOut::kNo,
                                 &missing);
    } else if (kind == "HTM" || kind == "JML") {
        ok = TextFile_ExportByConverter(path, TextFile_CodeFromName(codeName, kTextKs),
                                        kind == "HTM" ? 1 : 0);
    } else if (kind == "QWP") {
        // Zero counts as success for this call, unlike the other writers, whose zero means
        // failure.
        ok = Qwp_Export(path) >= 0;
    } else if (kind == "RTF" || kind == "DOC") {
        ok = RtfW_WriteFile(range, path, TextFile_CodeFromName(codeName, kTextKs));
    } else {
        L20_SetErrorStr(kErrBadDocFile, tag);
    }
    L20_BusyEnd();
    // Characters without a form do not fail the save: the file is in place by now and the message
    // only tells of the loss. Only the plain writer fills in the count.
    if (ok && missing > 0)
        L20_SetErrorText(
            formatText(Model_Text(kTextMissing,
                                  "%d characters have no form in the code %s was saved "
                                  "in; they were written as \"?\" (in UTF-8 as \\x "
                                  "escapes of their 16-bit code)."),
                       path, missing));
    return ok;
}
