// The worksheet reader: records {type, length, data}, the cells of each
// family, and the texts their formats give.
#include "files/worksheet/wks_reader.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "platform/byte_buffer.h"

namespace {

constexpr int kDefaultWidth = 9;
// Numbers this large no fixed-point field shows; they take the exponent form.
constexpr double kFixedLimit = 1e15;

// Maps the reader's record kinds to the type numbers of one family. The tables below are filled by
// position, so a new field must keep its order in both; 0xFFFF stands for a kind the family does
// not have.
struct Types {
    std::uint16_t window, width, integer, number, formula, label, string;
    std::uint16_t small = 0xFFFF, extended = 0xFFFF, extFormula = 0xFFFF;
};
constexpr Types kOldTypes{7, 8, 13, 14, 16, 15, 51};
constexpr Types kRelease3Types{6, 7, 0xFFFF, 0xFFFF, 0xFFFF, 22, 26, 24, 23, 25};

// Little-endian 16-bit read that gives 0 when the two bytes do not fit, so callers can treat 0 as
// absent, as the window record does for its width.
std::uint16_t u16At(std::span<const std::uint8_t> d, std::size_t at) {
    return at + 2 <= d.size() ? static_cast<std::uint16_t>(d[at] | d[at + 1] << 8) : 0;
}

double doubleAt(std::span<const std::uint8_t> d, std::size_t at) {
    if (at + 8 > d.size()) return 0;
    std::uint64_t bits = 0;
    // Assembled from the highest byte down, because the stored order is little-endian; this keeps
    // the result independent of the host's byte order.
    for (int k = 7; k >= 0; --k) bits = bits << 8 | d[at + static_cast<std::size_t>(k)];
    double v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

// Fixed-point with `digits` decimals, or ('g') 15 significant digits.
std::string format(char kind, double v, int digits) {
    char buffer[64];
    if (kind == 'g')
        std::snprintf(buffer, sizeof buffer, "%.*g", digits, v);
    else
        std::snprintf(buffer, sizeof buffer, "%.*f", digits, v);
    return buffer;
}

std::string withoutTrailingZeros(std::string s) {
    // Without a decimal point the zeros are significant ("100" must not become "1"), and in
    // exponent form they may belong to the exponent.
    if (s.find('.') == std::string::npos || s.find('e') != std::string::npos) return s;
    while (!s.empty() && s.back() == '0') s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
    return s;
}

// Groups only the first run of digits, so a sign, decimals or an exponent pass through unchanged:
// "-1234567.50" becomes "-1,234,567.50".
std::string withCommas(const std::string& s) {
    std::size_t begin = s.find_first_of("0123456789");
    if (begin == std::string::npos) return s;
    std::size_t end = s.find_first_not_of("0123456789", begin);
    if (end == std::string::npos) end = s.size();
    std::string digits = s.substr(begin, end - begin);
    std::string grouped;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A comma goes in wherever the digits still to come are a multiple of three: for "1234567"
        // before index 1 (six left) and index 4 (three left).
        if (i > 0 && (digits.size() - i) % 3 == 0) grouped += ',';
        grouped += digits[i];
    }
    return s.substr(0, begin) + grouped + s.substr(end);
}

// Day numbers count from 1900-01-01 as 1, with the 29th of February 1900
// that the sheet programs count (day 60).
std::string dateText(double serial, int subtype) {
    // Out of the calendar (NaN and huge values included) before the
    // conversion, which is undefined past a long's range.
    if (!(serial >= 1 && serial < 2958466))
        return std::fabs(serial) >= kFixedLimit ? format('g', serial, 15) : format('f', serial, 0);
    const long day = static_cast<long>(std::floor(serial));
    int y = 1900, m = 2, d = 29;
    // Day 60 does not exist in the real calendar, so it keeps the preset 1900-02-29 and skips the
    // conversion.
    if (day != 60) {
        // Days from 1970-01-01, then the civil calendar.
        long z = (day < 60 ? day + 1 : day) - 25569 + 719468;
        const long era = (z >= 0 ? z : z - 146096) / 146097;
        const long doe = z - era * 146097;
        const long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
        const long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
        const long mp = (5 * doy + 2) / 153;
        d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
        m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
        // January and February close the March-based year, so they belong to the next civil year.
        // Serial 25569 reaches here with era 4, yoe 369 and m 1, giving 1970.
        y = static_cast<int>(yoe + era * 400 + (m <= 2 ? 1 : 0));
    }
    char buffer[32];
    if (subtype == 3)
        std::snprintf(buffer, sizeof buffer, "%02d-%02d", m, d);
    else if (subtype == 4)
        std::snprintf(buffer, sizeof buffer, "%04d-%02d", y, m);
    else
        std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d", y, m, d);
    return buffer;
}

// Makes one pass over the records and fills the sheet. The opening record fixes the family and
// with it the type table and field layout; every later cell goes through cell(), which tracks the
// extent and decides whether the row is kept.
class Scanner {
  public:
    Scanner(WksSheet* sheet, int keepRows) : sheet_(sheet), keepRows_(keepRows) {}

    bool run(std::span<const std::uint8_t> bytes, std::string* message) {
        ByteReader in(bytes);
        bool first = true;
        // Fewer than four bytes cannot hold a record header, so a short tail ends the scan
        // quietly, and a stream that lacks the end record is still accepted.
        while (in.remaining() >= 4) {
            const std::uint16_t type = in.u16();
            const std::uint16_t length = in.u16();
            if (length > kWksMaxRecord) return fail(message);
            const auto data = in.view(length);
            if (!in.ok()) return fail(message);
            if (first) {
                sheet_->family = Wks_FamilyOf(type, data);
                // The first record must identify a known family, since nothing after it can be
                // interpreted without one.
                if (sheet_->family < 0) return fail(message);
                types_ = sheet_->family == 2 ? kRelease3Types : kOldTypes;
                first = false;
                continue;
            }
            if (type == 1 && length == 0) break;  // the end record
            record(type, data);
        }
        // Still set only when the input was too short for even one record.
        if (first) return fail(message);
        if (!anyCell_) {
            *message = "empty Data";
            return false;
        }
        sheet_->widths.resize(kWksMaxColumns);
        // Defaults are filled in after the scan because a window record may change the default
        // width after some columns were set. Until then 0 means that no width was given.
        for (int& w : sheet_->widths)
            if (w <= 0) w = defaultWidth_;
        sheet_->columns = highestColumn_ + 1;
        // Rows count from the first cell's row, while columns count from column 0. Both include
        // cells beyond the kept rows, so rows can exceed what the cell table holds.
        sheet_->rows = highestRow_ - sheet_->firstRow + 1;
        // The cells were kept from the first row on; later rows may have
        // been kept before it was known.
        std::erase_if(sheet_->cells, [&](const auto& c) {
            return c.first.first < sheet_->firstRow || c.first.first >= sheet_->firstRow + keepRows_;
        });
        return true;
    }

  private:
    bool fail(std::string* message) {
        *message = "not WKS file";
        return false;
    }

    // Dispatches one record by type. Release 3 cells start with row (2 bytes), sheet (1) and
    // column (1); the older ones start with format (1), column (2) and row (2). Records too short
    // for their fields are dropped and the scan goes on.
    void record(std::uint16_t type, std::span<const std::uint8_t> d) {
        const bool r3 = sheet_->family == 2;
        if (type == types_.window) {
            if (r3) {
                defaultWidth_ = std::max<int>(1, u16At(d, 4));
            } else {
                if (d.size() > 4) defaultFormat_ = d[4];
                if (u16At(d, 6) > 0) defaultWidth_ = u16At(d, 6);
            }
            return;
        }
        if (type == types_.width) {
            if (r3) {
                // From byte 4 on come pairs of column and width; an odd last byte is ignored.
                for (std::size_t at = 4; at + 1 < d.size(); at += 2) setWidth(d[at], d[at + 1]);
            } else if (d.size() >= 3) {
                setWidth(u16At(d, 0), d[2]);
            }
            return;
        }
        if (r3) {
            if (d.size() < 4) return;
            const int row = u16At(d, 0);
            const int col = d[3];
            if (d[2] != 0) return;  // other sheets of a release 3 file
            if (type == types_.label || type == types_.string)
                label(row, col, d.subspan(4), type == types_.label);
            else if (type == types_.small && d.size() >= 6)
                number(row, col, smallNumber(static_cast<std::int16_t>(u16At(d, 4))), -1, false);
            else if ((type == types_.extended || type == types_.extFormula) && d.size() >= 14)
                number(row, col, Wks_Extended(d.subspan(4).first<10>()), -1, false);
            return;
        }
        if (d.size() < 5) return;
        const int fmt = d[0];
        const int col = u16At(d, 1);
        const int row = u16At(d, 3);
        if (type == types_.label || type == types_.string) {
            auto text = d.subspan(5);
            // The Korean variant keeps a prefix and a length byte.
            if (sheet_->family == 1 && type == types_.label && text.size() >= 2) {
                // The stored length is capped to the bytes present. The text is then rebuilt as
                // prefix, characters and a closing zero, the layout label() expects.
                const std::size_t n = std::min<std::size_t>(text[1], text.size() - 2);
                std::vector<std::uint8_t> copy{text[0]};
                copy.insert(copy.end(), text.begin() + 2, text.begin() + 2 + static_cast<long>(n));
                copy.push_back(0);
                label(row, col, copy, true);
                return;
            }
            label(row, col, text, type == types_.label);
        } else if (type == types_.integer && d.size() >= 7) {
            number(row, col, static_cast<std::int16_t>(u16At(d, 5)), fmt, true);
        } else if ((type == types_.number || type == types_.formula) && d.size() >= 13) {
            // A formula cell shows the result stored in its record; the formula itself is not
            // evaluated. Five header bytes and an eight-byte double make the minimum of 13.
            number(row, col, doubleAt(d, 5), fmt, false);
        }
    }

    void setWidth(int col, int width) {
        if (col < 0 || col >= kWksMaxColumns) return;
        sheet_->widths.resize(kWksMaxColumns);
        // A stored width of 0 becomes 1, since 0 is kept to mean unset.
        sheet_->widths[static_cast<std::size_t>(col)] = std::max(1, width);
    }

    // Unpacks a 16-bit number. With the low bit clear the value is the rest: 10 gives 5. With it
    // set, the next three bits pick a scale and the upper twelve hold the count: 405 is 25 * 16 +
    // 5, index 2, so 25 * 0.05 = 1.25.
    static double smallNumber(std::int16_t v) {
        static constexpr double kScale[8] = {5000, 500, 0.05, 0.005, 0.0005, 0.00005, 0.0625,
                                             0.015625};
        if ((v & 1) == 0) return v / 2;
        return (v / 16) * kScale[(v >> 1) & 7];
    }

    // Bookkeeping of every cell: the highest row and column, the first row.
    WksCell* cell(int row, int col) {
        if (col < 0 || col >= kWksMaxColumns) return nullptr;
        if (!anyCell_) {
            sheet_->firstRow = row;
            anyCell_ = true;
        }
        highestRow_ = std::max(highestRow_, row);
        highestColumn_ = std::max(highestColumn_, col);
        // Checked after the extent is updated, so rows outside the window still count towards the
        // sheet's size. Callers must accept a null result.
        if (row < sheet_->firstRow || row >= sheet_->firstRow + keepRows_) return nullptr;
        return &sheet_->cells[{row, col}];
    }

    void label(int row, int col, std::span<const std::uint8_t> data, bool prefixed) {
        WksCell* c = cell(row, col);
        if (!c) return;
        c->label = true;
        std::size_t at = 0;
        int prefix = '\'';
        if (prefixed && !data.empty()) prefix = data[at++];
        std::string text;
        // Text ends at a zero byte, at the end of the record or at kWksMaxLabel, whichever comes
        // first.
        while (at < data.size() && data[at] != 0 && text.size() < kWksMaxLabel)
            text.push_back(static_cast<char>(data[at++]));
        c->align = prefix == '"' ? kWksRight : prefix == '^' ? kWksCentre : kWksLeft;
        // A backslash prefix fills the column by repetition. At width 9, "-" gives nine dashes,
        // while "ab" gives four whole copies, eight characters, as a copy is never cut.
        if (prefix == '\\') {
            const int width = widthOf(col);
            std::string repeated;
            if (text.size() == 1)
                repeated.assign(static_cast<std::size_t>(width), text[0]);
            else if (!text.empty())
                while (repeated.size() + text.size() <= static_cast<std::size_t>(width))
                    repeated += text;
            text = repeated;
        }
        // Leading spaces would shift text that is placed by its indent. For text of spaces alone
        // the search gives npos, and the erase empties it.
        if (c->align != kWksLeft) text.erase(0, text.find_first_not_of(' '));
        c->text = text;
    }

    int widthOf(int col) const {
        const auto& w = sheet_->widths;
        const std::size_t i = static_cast<std::size_t>(col);
        // Needed during the scan, when the width table still holds zeros for unset columns.
        return i < w.size() && w[i] > 0 ? w[i] : defaultWidth_;
    }

    void number(int row, int col, double value, int fmt, bool whole) {
        WksCell* c = cell(row, col);
        if (!c) return;
        if (sheet_->family == 2) fmt = defaultFormat_;
        c->text = Wks_NumberText(value, fmt, sheet_->family, whole, &c->decimals, &c->align);
    }

    WksSheet* sheet_;
    int keepRows_;
    Types types_ = kOldTypes;
    int defaultWidth_ = kDefaultWidth;
    int defaultFormat_ = 0xFF;
    int highestRow_ = 0;
    int highestColumn_ = 0;
    bool anyCell_ = false;
};

}  // namespace

// Recognises the opening record, type 0, by its body length and version word. Returns 0, 1 or 2
// for the family, or -1 for anything else; the family number later selects layouts and formatting.
int Wks_FamilyOf(std::uint16_t type, std::span<const std::uint8_t> data) {
    if (type != 0) return -1;
    const std::uint16_t version = u16At(data, 0);
    if (data.size() == 2) {
        if ((version >= 0x0404 && version <= 0x0407) || version == 0x0601 || version == 0x2207)
            return 0;
        if (version == 0x0A0B || version == 0x5120) return 1;
    }
    if (data.size() == 26 && version == 0x1002) return 2;
    return -1;
}

bool Wks_Read(std::span<const std::uint8_t> bytes, WksSheet* sheet, std::string* message,
              int keepRows) {
    *sheet = WksSheet{};
    sheet->widths.assign(kWksMaxColumns, 0);
    // At least one row is kept, even if the caller asks for zero or fewer.
    Scanner scanner(sheet, std::max(1, keepRows));
    return scanner.run(bytes, message);
}

// Converts an 80-bit extended number: a little-endian 64-bit mantissa with an explicit integer
// bit, then a 15-bit exponent and the sign. Precision beyond a double's is rounded away.
double Wks_Extended(std::span<const std::uint8_t, 10> b) {
    std::uint64_t mantissa = 0;
    for (int k = 7; k >= 0; --k) mantissa = mantissa << 8 | b[static_cast<std::size_t>(k)];
    const int exponent = (b[8] | (b[9] & 0x7F) << 8);
    const bool negative = (b[9] & 0x80) != 0;
    if (exponent == 0x7FFF)
        return (mantissa << 1) == 0 ? (negative ? -HUGE_VAL : HUGE_VAL) : std::nan("");
    if (mantissa == 0) return negative ? -0.0 : 0.0;
    // The mantissa is taken as a whole number, so 63 is subtracted besides the bias. For 1.0 it is
    // 2^63 with exponent 16383, which gives 2^63 * 2^-63.
    const double v = std::ldexp(static_cast<double>(mantissa), exponent - 16383 - 63);
    return negative ? -v : v;
}

// Turns a value and its format byte into text, and reports the decimals and alignment that
// Wks_RowFields uses for the indent. Bits 4 to 6 are the type and the low four bits the subtype or
// decimal count; the top bit is ignored. For example, 0x42 shows 1234.5 as "1,234.50" in families
// 0 and 1.
std::string Wks_NumberText(double value, int fmt, int family, bool whole, int* decimals,
                           int* align) {
    *decimals = 0;
    *align = kWksRight;
    // The sheet shows what it cannot compute as an error.
    if (!std::isfinite(value)) return "ERR";
    // Both -1, passed for cells without a format of their own, and 0xFF select type 7, subtype 1:
    // up to nine decimals with trailing zeros removed.
    if (fmt < 0 || fmt == 0xFF) fmt = 0x71;  // general
    const int type = (fmt >> 4) & 7;
    const int sub = fmt & 15;
    const bool special = type == 7;
    if (type == 3)
        return (std::fabs(value * 100) >= kFixedLimit ? format('g', value * 100, 15)
                                                      : format('f', value * 100, 0)) +
               "%";
    if ((type == 7 && (sub == 2 || sub == 9 || sub == 10)) || (type == 5 && sub == 5)) {
        *align = kWksDecimal;
        return dateText(value, 2);
    }
    if (type == 7 && (sub == 3 || sub == 4)) {
        *align = kWksDecimal;
        return dateText(value, sub);
    }
    bool trim = false;
    int wanted = 0;
    if (type == 7) {
        trim = sub <= 1;
        wanted = trim ? 0 : 2;
    } else {
        wanted = sub;
        trim = sub == 0;
    }
    std::string text;
    // Tested before the other forms, so that huge values never reach fixed-point output.
    if (std::fabs(value) >= kFixedLimit) {
        text = format('g', value, 15);
    } else if (whole) {
        text = format('f', value, 0);
        if (wanted > 0) text += "." + std::string(static_cast<std::size_t>(wanted), '0');
    } else if (trim) {
        text = withoutTrailingZeros(format('f', value, 9));
    } else {
        text = format('f', value, wanted);
    }
    // Negative zero, or a tiny negative rounded to nothing, would otherwise show its sign.
    if (text == "-0") text = "0";
    if (type == 4 && family != 2) text = withCommas(text);
    const bool hasDecimals = text.find('.') != std::string::npos;
    *decimals = hasDecimals ? static_cast<int>(text.size() - text.find('.') - 1) : 0;
    if (hasDecimals || special) *align = kWksDecimal;
    return text;
}

// Lays out one row, counted from the sheet's first row. Columns without a cell keep a default
// field, so the result has one entry per requested column; a negative count gives none.
std::vector<WksField> Wks_RowFields(const WksSheet& sheet, int row, int columns) {
    std::vector<WksField> fields(static_cast<std::size_t>(std::max(0, columns)));
    for (int col = 0; col < columns; ++col) {
        const auto found = sheet.cells.find({sheet.firstRow + row, col});
        if (found == sheet.cells.end()) continue;
        const WksCell& c = found->second;
        WksField& f = fields[static_cast<std::size_t>(col)];
        f.text = c.text;
        f.align = c.align;
        const int width = sheet.widths[static_cast<std::size_t>(col)];
        switch (c.align) {
            case kWksRight:
                // Indents count 125 per character of column width. At width 9, right alignment
                // gives 8 * 125 = 1000, centring 4 * 125 = 500, and a number with two decimals 5 *
                // 125 + 62 = 687.
                f.indent = (width - 1) * 125;
                break;
            case kWksCentre:
                f.indent = width / 2 * 125;
                break;
            case kWksDecimal:
                f.indent = (width - c.decimals - 2) * 125 + 62;
                break;
            default:
                break;
        }
        // Narrow columns or many decimals can push the result below zero: width 9 with nine
        // decimals gives -188.
        f.indent = std::max(0, f.indent);
        if (c.label) {
            int covered = width;
            // A label wider than its column extends over the following ones until it fits or the
            // columns run out. Twenty characters over columns of width 9 cover 9, 18, then 27,
            // adding two to the span.
            for (int next = col + 1;
                 covered < static_cast<int>(c.text.size()) && next < kWksMaxColumns; ++next) {
                covered += sheet.widths[static_cast<std::size_t>(next)];
                ++f.span;
            }
        }
    }
    return fields;
}
