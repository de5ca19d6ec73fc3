// The plain-text reader: bytes from the file into a line buffer, line
// ends and wrapped lines sorted out, and each line inserted through the
// text cursor.
#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "files/text/code_cursor.h"
#include "files/text/cursor_internal.h"
#include "files/text/text_file.h"
#include "layout/text/pagination.h"
#include "model/document.h"
#include "model/paragraph.h"
#include "platform/busy.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/memory.h"

namespace {

constexpr std::size_t kLineBufferBytes = 1024;
constexpr std::size_t kReadBlockBytes = 49152;
// A line break after more characters than this, in a line with letters
// and no final period, was made by wrapping (when rejoining lines).
constexpr int kWrappedLineChars = 50;
constexpr std::uint8_t kCr = 13;
constexpr std::uint8_t kLf = 10;
constexpr std::uint8_t kTab = 9;
constexpr std::uint8_t kFormFeed = 12;
constexpr std::uint8_t kEndOfFile = 26;
constexpr std::uint8_t kEsc = 27;
constexpr std::int32_t kUnitsPerByteAtMost = 4;  // a tab becomes four
constexpr HChar kLineSeparators[] = {13, 10, 0};

// One import: the cursor, the line buffer and the state of the line rules.
class TextImport {
  public:
    TextImport(int code, Paragraph* head, Paragraph* start, TextLayout layout,
               TextReadReport& report)
        : report_(report), code_(code), layout_(layout), start_(start) {
        CodeCursor_Open(&cursor_, kCursorNoRenumber, head, start);
        CodeCursor_SetMode(&cursor_, TextCode_ToCursorCode(code), kConvForInsert, 0);
        CodeCursor_SetSeparators(&cursor_, kLineSeparators);
        buffer_.resize(kLineBufferBytes);
    }

    ~TextImport() {
        if (fd_ >= 0) L20_FileClose(fd_);
        CodeCursor_Close(&cursor_);
    }

    TextImport(const TextImport&) = delete;
    TextImport& operator=(const TextImport&) = delete;

    bool open(const std::string& path) {
        fd_ = L20_FileOpen(path.c_str(), kFileRead);
        return fd_ >= 0;
    }

    // Reads the whole file; false as soon as an insertion fails (the
    // error is pending).
    bool pump() {
        std::vector<std::uint8_t> block(kReadBlockBytes);
        const std::int64_t total = L20_FileLength(fd_);
        std::int64_t done = 0;
        for (;;) {
            const std::int64_t got = L20_FileRead(fd_, block.data(), kReadBlockBytes);
            if (got < 0) return false;
            if (got == 0) break;
            std::span<const std::uint8_t> bytes(block.data(), static_cast<std::size_t>(got));
            if (done == 0) bytes = skipMark(bytes);
            if (!(sixteenBit() ? feedUnits(bytes) : feedBytes(bytes))) return false;
            // A long file shows its first page while the rest is read.
            if (done == 0 && got < total) showFirstPage();
            done += got;
            L20_BusyProgress(done, total);
        }
        if (pendingByte_ >= 0) {
            report_.oddLength = true;
            ++report_.dropped;
        }
        return flush(Flush::kFinal);
    }

    std::int64_t bytes() const { return L20_FileLength(fd_); }
    std::int64_t replaced() const { return cursor_.replaced; }
    std::int64_t unheld() const { return cursor_.unheld; }

  private:
    // The paragraphs made so far are whole; the one the cursor fills is
    // laid out as far as it goes.
    // Only text that ends its ring is shown early: paragraphs after it
    // would be numbered as the new ones until the read ends.
    void showFirstPage() {
        if (cursor_.para->next != cursor_.head) return;
        Para_Renumber(cursor_.head, start_->prev);
        LayoutText_MarkDirty(start_->prev, 0);
        report_.shownEarly = true;
        L20_BusyShowWork();
    }

    enum class Flush { kLine, kFull, kFinal };

    bool sixteenBit() const { return code_ == kTextInternal || code_ == kTextUnicode; }

    // The byte-order mark of a 16-bit file says its order; UTF-8 may
    // carry one too. Either is no text.
    std::span<const std::uint8_t> skipMark(std::span<const std::uint8_t> b) {
        if (code_ == kTextUnicode && b.size() >= 2) {
            if (b[0] == 0xFF && b[1] == 0xFE) return b.subspan(2);
            if (b[0] == 0xFE && b[1] == 0xFF) {
                swap_ = true;
                return b.subspan(2);
            }
            swap_ = looksBigEndian(b);
        }
        if (code_ == kTextSystem && b.size() >= 3 && b[0] == 0xEF && b[1] == 0xBB && b[2] == 0xBF)
            return b.subspan(3);
        return b;
    }

    // UTF-16 without a mark: Latin text in big-endian order has its zero
    // bytes first.
    static bool looksBigEndian(std::span<const std::uint8_t> b) {
        std::size_t zeroFirst = 0, zeroSecond = 0;
        for (std::size_t i = 0; i + 1 < std::min<std::size_t>(b.size(), 512); i += 2) {
            zeroFirst += b[i] == 0 && b[i + 1] != 0;
            zeroSecond += b[i + 1] == 0 && b[i] != 0;
        }
        return zeroFirst > zeroSecond;
    }

    // ---- 16-bit codes -------------------------------------------------------------------

    bool feedUnits(std::span<const std::uint8_t> b) {
        std::size_t i = 0;
        if (pendingByte_ >= 0 && !b.empty()) {
            if (!putUnit(static_cast<std::uint8_t>(pendingByte_), b[0])) return false;
            pendingByte_ = -1;
            i = 1;
        }
        for (; i + 1 < b.size(); i += 2)
            if (!putUnit(b[i], b[i + 1])) return false;
        if (i < b.size()) pendingByte_ = b[i];
        return true;
    }

    bool putUnit(std::uint8_t first, std::uint8_t second) {
        if (swap_) std::swap(first, second);
        const HChar unit = static_cast<HChar>(first | second << 8);
        // A line ends at CR, CR LF or LF, so that files of every system
        // give one paragraph per line.
        if (unit == kLf) {
            const bool afterCr = prevUnit_ == kCr;
            prevUnit_ = kLf;
            return afterCr ? true : appendUnit(kCr);
        }
        prevUnit_ = unit;
        if (unit < 32 && unit != kCr && unit != kTab) {
            if (unit != kFormFeed && unit != kEndOfFile) ++report_.dropped;
            return true;
        }
        return appendUnit(unit);
    }

    bool appendUnit(HChar unit) {
        buffer_[length_++] = static_cast<std::uint8_t>(unit & 0xFF);
        buffer_[length_++] = static_cast<std::uint8_t>(unit >> 8);
        if (unit == kCr) return flush(Flush::kLine);
        if (length_ + 2 >= buffer_.size()) return flush(Flush::kFull);
        return true;
    }

    // ---- Byte codes ---------------------------------------------------------------------

    bool feedBytes(std::span<const std::uint8_t> b) {
        const bool runs = layout_ == TextLayout::kParagraphPerLine;
        for (std::size_t i = 0; i < b.size();) {
            const std::size_t n = runs ? storeRun(b.subspan(i)) : 0;
            if (n == 0 && !putByte(b[i++])) return false;
            i += n;
            if (n != 0 && length_ + 1 >= buffer_.size() && !flush(Flush::kFull)) return false;
        }
        return true;
    }

    // The text bytes at the start of b, stored at once as far as the
    // buffer takes them: one paragraph per line needs none of the marks
    // that rejoining wrapped lines keeps. Answers how many were stored.
    std::size_t storeRun(std::span<const std::uint8_t> b) {
        const std::size_t room = buffer_.size() - 1 - length_;
        std::size_t n = 0;
        while (n < b.size() && n < room && b[n] >= 32) ++n;
        if (n == 0) return 0;
        std::memcpy(buffer_.data() + length_, b.data(), n);
        length_ += n;
        prevByte_ = lastStored_ = b[n - 1];
        charsInLine_ += static_cast<int>(n);
        return n;
    }

    bool putByte(std::uint8_t byte) {
        const std::uint8_t prev = prevByte_;
        prevByte_ = byte;
        if (byte == kLf) return prev == kCr ? true : lineEnd();
        if (byte == kCr) return lineEnd();
        if (byte < 32 && byte != kTab && byte != kEsc) {
            if (byte != kFormFeed && byte != kEndOfFile) ++report_.dropped;
            return true;
        }
        return store(byte, Count::kYes);
    }

    enum class Count { kNo, kYes };

    bool store(std::uint8_t byte, Count count) {
        if (joinBlank_) {
            // The break stood between two words: they stay apart.
            joinBlank_ = false;
            if (lastStored_ != ' ' && byte != ' ' && !store(' ', Count::kNo)) return false;
        }
        buffer_[length_++] = byte;
        lastStored_ = byte;
        if (count == Count::kYes) {
            ++charsInLine_;
            if (byte != ' ') {
                periodEnds_ = byte == '.';
                commaEnds_ = byte == ',';
            }
            if (byte >= 0x41) letterSeen_ = true;
        }
        if (length_ + 1 >= buffer_.size()) return flush(Flush::kFull);
        return true;
    }

    // A line break of the file: a paragraph end, or in the rejoining
    // layout a wrap that joins the next line to this paragraph.
    bool lineEnd() {
        const bool wrapped =
            (charsInLine_ > kWrappedLineChars && !periodEnds_ && letterSeen_) || commaEnds_;
        if (layout_ == TextLayout::kRejoinLines && wrapped) {
            charsInLine_ = 0;
            joinBlank_ = true;
            return true;
        }
        joinBlank_ = false;
        charsInLine_ = 0;
        periodEnds_ = commaEnds_ = letterSeen_ = false;
        lastStored_ = kCr;
        buffer_[length_++] = kCr;
        return flush(Flush::kLine);
    }

    // ---- Into the document --------------------------------------------------------------

    bool flush(Flush why) {
        std::size_t n = length_;
        if (why == Flush::kFull) {
            const std::span<const std::uint8_t> held(buffer_.data(), length_);
            n = Cursor_CompleteLength(cursor_.code, held, cursor_.shift);
        }
        // A final line end adds no empty paragraph.
        if (n == 0) return true;
        if (afterLineEnd_ && fitsNewParagraph(n)) {
            // The usual case: a line of the file, whose paragraph is made
            // at its size.
            if (CodeCursor_InsertInNewParagraph(&cursor_, buffer_.data(),
                                                static_cast<std::int32_t>(n)) < 0)
                return false;
        } else {
            if (afterLineEnd_ && !CodeCursor_NewParagraph(&cursor_)) return false;
            if (!makeRoomFor(n)) return false;
            if (CodeCursor_Insert(&cursor_, buffer_.data(), static_cast<std::int32_t>(n),
                                  kPosCursor, kPosCursor) < 0)
                return false;
        }
        afterLineEnd_ = why == Flush::kLine;
        if (afterLineEnd_) lineSplit_ = false;
        std::memmove(buffer_.data(), buffer_.data() + n, length_ - n);
        length_ -= n;
        return true;
    }

    static bool fitsNewParagraph(std::size_t bytes) {
        return static_cast<std::int64_t>(bytes) * kUnitsPerByteAtMost < kTextLongLineUnits - 1;
    }

    // A line longer than a paragraph can well hold goes on in a new
    // paragraph: the paragraph's block also keeps a record for each of
    // its laid-out lines, and those grow with a narrow column.
    bool makeRoomFor(std::size_t bytes) {
        const std::int32_t room = kTextLongLineUnits - cursor_.para->length;
        if (static_cast<std::int64_t>(bytes) * kUnitsPerByteAtMost < room) return true;
        const std::int32_t units =
            Cursor_CountUnits(&cursor_, buffer_.data(), static_cast<std::int32_t>(bytes));
        if (units < room) return true;
        // Counted once a line, however many paragraphs it fills.
        if (!lineSplit_) ++report_.linesSplit;
        lineSplit_ = true;
        return CodeCursor_NewParagraph(&cursor_) != 0;
    }

    CodeCursor cursor_;
    TextReadReport& report_;
    int code_;
    TextLayout layout_;
    Paragraph* start_;
    int fd_ = -1;
    std::vector<std::uint8_t> buffer_;
    std::size_t length_ = 0;
    bool afterLineEnd_ = false;
    bool lineSplit_ = false;  // the line being read went on in a new paragraph
    bool swap_ = false;
    int pendingByte_ = -1;
    HChar prevUnit_ = 0;
    std::uint8_t prevByte_ = 0;
    std::uint8_t lastStored_ = kCr;
    int charsInLine_ = 0;
    bool periodEnds_ = false;
    bool commaEnds_ = false;
    bool letterSeen_ = false;
    bool joinBlank_ = false;  // a joined line end waits to become a blank
};

Paragraph* ringHeadOf(Paragraph* p) {
    if (g_edit && g_edit->textHead) return g_edit->textHead;
    return g_docInfo ? g_docInfo->body : p;
}

}  // namespace

int TextFile_ReadPlain(const std::string& path, int code, Paragraph* start, TextLayout layout,
                       TextReadReport& report) {
    report = TextReadReport{};
    TextImport import(code, ringHeadOf(start), start, layout, report);
    if (!import.open(path)) return 0;
    // The paragraphs of a file take about twice its bytes.
    const HeapReserve room(static_cast<std::size_t>(std::max<std::int64_t>(import.bytes(), 0)) * 2);
    const bool ok = import.pump();
    report.replaced = import.replaced();
    report.unheld = import.unheld();
    return ok && L20_GetError() == 0 ? 1 : 0;
}
