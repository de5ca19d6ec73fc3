/*
 * Builds the text of a date from a format string whose units are tokens or literal characters. A
 * date code is a record holding both the date and its format; formatting it fills in a missing
 * format, renews the date when the format asks for that, then hands both to DateWriter, which
 * walks the format once and appends to its output. Default formats come from the user's last style
 * in the configuration file, else from the country code. The replaceable clock behind
 * Num_LocalTime is the one state shared between calls.
 */
#include "model/marks/date_texts.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <string>

#include "model/controls.h"
#include "model/document.h"
#include "model/marks/config_texts.h"
#include "model/model_texts.h"
#include "platform/country.h"

namespace {

// A static inside a function is built on first use, so the clock can be set before this file's own
// globals would be ready. An empty function means the system clock.
std::function<DateParts()>& clockOverride() {
    static std::function<DateParts()> clock;
    return clock;
}

// Indexed by month - 1, so the month must be 1 to 12 by the time it gets here; storedDate sees to
// that for records.
constexpr std::array<const char*, 12> kMonthNames = {
    "January", "February", "March",     "April",   "May",      "June",
    "July",    "August",   "September", "October", "November", "December"};
constexpr std::array<const char*, 7> kDayNames = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                                  "Thursday", "Friday", "Saturday"};
// The day of the week as one Korean character and as one Hanja, from Sunday.
constexpr std::array<HChar, 7> kKoreanDays = {0xB7A9, 0xB6A9, 0xD1C1, 0xAE81,
                                              0xA1A2, 0x8B71, 0xC9A1};
constexpr std::array<HChar, 7> kHanjaDays = {0x4CC8, 0x4BE4, 0x525A, 0x48D8,
                                             0x45AB, 0x4270, 0x50B4};
// Morning and afternoon: the Korean words, and the Hanja ones.
constexpr HChar kKoreanNoonFirst = 0xB5A1;
constexpr HChar kKoreanMorning = 0xB8E5;
constexpr HChar kKoreanAfternoon = 0xD281;
constexpr HChar kHanjaNoon = 0x4AF2;
constexpr HChar kHanjaMorning = 0x4D88;
constexpr HChar kHanjaAfternoon = 0x52C6;
// Hanja year, month and day.
constexpr HChar kHanjaYear = 0x4303;
constexpr HChar kHanjaMonth = 0x4BE4;
constexpr HChar kHanjaDay = 0x4CC8;

// The finished text has the same limit in units as the format field.
constexpr std::size_t kDateTextMax = kDateFormatUnits;

int clampInt(int v, int lo, int hi) {
    return std::min(std::max(v, lo), hi);
}

// Month and weekday index the name tables, so values out of range are brought in: month 0 of a
// blank record becomes 1, weekday 9 becomes 2, and hour 25 becomes 1. Year, day and minute are
// only printed and pass unchanged.
DateParts storedDate(const HChar* record) {
    DateParts d;
    d.year = record[kDateYear];
    d.month = clampInt(record[kDateMonth], 1, 12);
    d.weekday = record[kDateWeekday] % 7;
    d.day = record[kDateDay];
    d.hour = record[kDateHour] % 24;
    d.minute = record[kDateMinute];
    return d;
}

void appendAscii(HString& out, std::string_view text) {
    for (char c : text) out.push_back(static_cast<HChar>(static_cast<unsigned char>(c)));
}

// Two digits is a minimum, not a cut: 5 gives 05, but 123 stays 123.
std::string number(int value, bool twoDigits) {
    char buf[16];
    std::snprintf(buf, sizeof buf, twoDigits ? "%02d" : "%d", value);
    return buf;
}

// English ordinals: 1st, 2nd, 3rd, but 11th, 12th and 13th.
const char* ordinalSuffix(int day) {
    const int lastTwo = day % 100;
    if (lastTwo >= 11 && lastTwo <= 13) return "th";
    switch (day % 10) {
        case 1:
            return "st";
        case 2:
            return "nd";
        case 3:
            return "rd";
        default:
            return "th";
    }
}

// The era years the desktop's calendars count: Japan's current eras and the
// Republic of China's.
HString japaneseEraYear(const DateParts& d) {
    struct Era {
        int firstYear, firstMonth, firstDay;
        const char* name;
    };
    static constexpr std::array<Era, 4> kEras = {{{2019, 5, 1, "令和"},
                                                  {1989, 1, 8, "平成"},
                                                  {1926, 12, 25, "昭和"},
                                                  {1912, 7, 30, "大正"}}};
    // The eras run from newest to oldest and the first one already begun wins, so their order
    // matters. 30 April 2019 fails the 2019 entry and falls to 1989, giving year 31; the next day
    // gives year 1. Dates before the oldest entry print the plain year.
    for (const Era& e : kEras) {
        const bool after =
            d.year > e.firstYear ||
            (d.year == e.firstYear &&
             (d.month > e.firstMonth || (d.month == e.firstMonth && d.day >= e.firstDay)));
        if (after) {
            HString text = Model_ToH(e.name);
            appendAscii(text, std::to_string(d.year - e.firstYear + 1));
            return text;
        }
    }
    HString text;
    appendAscii(text, std::to_string(d.year));
    return text;
}

HString republicYear(const DateParts& d) {
    HString text = Model_ToH("民國");
    // 1912 counts as year 1, so 2024 gives 113.
    appendAscii(text, std::to_string(d.year - 1911));
    return text;
}

// Serves one format: the output and the pending two-digit flag are members that run does not
// reset, so a second run would append to the first one's text.
class DateWriter {
  public:
    DateWriter(const DateParts& date, std::size_t limit) : date_(date), limit_(limit) {}

    HString run(HStringView format) {
        for (std::size_t i = 0; i < format.size() && format[i] != 0; ++i) {
            // Room is tested between tokens only, so one token, such as a long folder, may
            // overshoot the limit; the resize after the loop cuts it back.
            if (full()) break;
            const HChar unit = format[i];
            if (unit == '\\') {
                // The unit after a backslash is copied without being read as a token, so a
                // backslash and 1 print the digit 1. A backslash at the end of the format prints
                // nothing.
                if (++i >= format.size() || format[i] == 0) break;
                put(format[i]);
            } else if (unit == '~' && i + 1 < format.size() && isTildeToken(format[i + 1])) {
                tilde(format[++i]);
            } else {
                token(unit);
            }
        }
        if (out_.size() > limit_) out_.resize(limit_);
        return out_;
    }

  private:
    // A tilde before any other unit is not a prefix; it is printed as it stands and the next unit
    // is read on its own.
    static bool isTildeToken(HChar c) { return c == '6' || c == '!' || c == '1' || c == '7'; }

    bool full() const { return out_.size() >= limit_; }
    // Output may already be past the limit, and the unsigned subtraction would then wrap to a huge
    // number.
    std::size_t room() const { return limit_ > out_.size() ? limit_ - out_.size() : 0; }
    void put(HChar c) { out_.push_back(c); }
    // The flag lasts for one number. It survives literals in between, so with month 3 the format
    // 0-2 gives -03.
    void putNumber(int value) {
        appendAscii(out_, number(value, twoDigits_));
        twoDigits_ = false;
    }

    void tilde(HChar c) {
        switch (c) {
            case '6':
                put(kHanjaDays[static_cast<std::size_t>(date_.weekday)]);
                break;
            case '!':
                out_ += japaneseEraYear(date_);
                break;
            case '1':
                out_ += republicYear(date_);
                break;
            case '7':
                // The pair is written whole or left out: with fewer than four units of room
                // nothing is added.
                if (room() >= 4) {
                    put(kHanjaNoon);
                    put(date_.hour >= 12 ? kHanjaAfternoon : kHanjaMorning);
                }
                break;
            default:
                break;
        }
    }

    void token(HChar unit) {
        switch (unit) {
            case '!':
                // The year's last two digits are padded without a preceding 0 token: 2005 gives
                // 05.
                twoDigits_ = true;
                putNumber(date_.year % 100);
                break;
            case '#':
                putNumber(date_.day);
                appendAscii(out_, ordinalSuffix(date_.day));
                break;
            case '$':
                putNumber(date_.hour);
                break;
            case '%':
            case '5':
                putNumber(date_.minute);
                break;
            case '&':
                appendAscii(out_, date_.hour >= 12 ? "p.m." : "a.m.");
                break;
            case '*':
                appendAscii(out_, kMonthNames[static_cast<std::size_t>(date_.month - 1)]);
                break;
            case '+':
                appendAscii(out_, date_.hour >= 12 ? "P.M." : "A.M.");
                break;
            case '0':
                twoDigits_ = true;
                break;
            case '1': {
                char buf[16];
                std::snprintf(buf, sizeof buf, "%04d", date_.year);
                appendAscii(out_, buf);
                // The four-digit year uses up a pending 0 without needing it, so the flag does not
                // leak into the next number.
                twoDigits_ = false;
                break;
            }
            case '2':
                putNumber(date_.month);
                break;
            case '3':
                putNumber(date_.day);
                break;
            case '4':
                // Only hours above 12 are reduced: 13 gives 1, noon stays 12, and midnight prints
                // as 0.
                putNumber(date_.hour > 12 ? date_.hour - 12 : date_.hour);
                break;
            case '6':
                put(kKoreanDays[static_cast<std::size_t>(date_.weekday)]);
                break;
            case '7':
                if (room() >= 4) {
                    put(kKoreanNoonFirst);
                    put(date_.hour >= 12 ? kKoreanAfternoon : kKoreanMorning);
                }
                break;
            case '8':
            case '9':
                out_ += Num_DocPathPart(unit);
                break;
            case '@':
                appendAscii(out_,
                            std::string_view(kMonthNames[static_cast<std::size_t>(date_.month - 1)])
                                .substr(0, 3));
                put('.');
                break;
            case '^':
                appendAscii(out_,
                            std::string_view(kDayNames[static_cast<std::size_t>(date_.weekday)])
                                .substr(0, 3));
                put('.');
                break;
            case '_':
                appendAscii(out_, kDayNames[static_cast<std::size_t>(date_.weekday)]);
                break;
            default:
                // Units that are not tokens, such as spaces, commas and the country formats'
                // Hangul and Hanja, are copied through.
                put(unit);
                break;
        }
    }

    DateParts date_;
    std::size_t limit_;
    HString out_;
    bool twoDigits_ = false;
};

HString formatOf(const HChar* record) {
    const HChar* f = record + kDateFormat;
    std::size_t n = 0;
    while (n < kDateFormatUnits - 1 && f[n] != 0) ++n;
    return HString(f, n);
}

void writeFormat(HChar* record, HStringView format) {
    const std::size_t n = std::min<std::size_t>(format.size(), kDateFormatUnits - 1);
    // Clearing the whole field first removes the tail of a longer old format and leaves a closing
    // zero after the copy.
    std::fill_n(record + kDateFormat, kDateFormatUnits, HChar{0});
    std::copy_n(format.begin(), n, record + kDateFormat);
}

HString countryDateFormat(int country) {
    HString f;
    switch (country) {
        case 1:
            // For 5 March 2024 this gives March 5, 2024.
            appendAscii(f, "* 3, 1");
            return f;
        case 81:
            f = {'~', '!', kHanjaYear, ' ', '2', kHanjaMonth, ' ', '3', kHanjaDay};
            return f;
        case 86:
            f = {'1', kHanjaYear, ' ', '2', kHanjaMonth, ' ', '3', kHanjaDay};
            return f;
        case 886:
            f = {'~', '1', kHanjaYear, ' ', '2', kHanjaMonth, ' ', '3', kHanjaDay};
            return f;
        default:
            f = {'1', 0x9165, ' ', '2', 0xB6A9, ' ', '3', 0xB7A9};
            return f;
    }
}

}  // namespace

DateParts Num_LocalTime() {
    if (clockOverride()) return clockOverride()();
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    // The C library counts years from 1900 and months from 0, hence the additions below; its
    // weekday already starts at 0 for Sunday, as the day tables do.
    localtime_r(&now, &local);
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_wday,
            local.tm_mday,        local.tm_hour,    local.tm_min};
}

// Passing an empty function brings the system clock back.
void Num_SetClock(std::function<DateParts()> clock) {
    clockOverride() = std::move(clock);
}

// Writes the six date units and leaves the record's format alone.
void Num_StoreDate(HChar* record, const DateParts& d) {
    record[kDateYear] = static_cast<HChar>(d.year);
    record[kDateMonth] = static_cast<HChar>(d.month);
    record[kDateWeekday] = static_cast<HChar>(d.weekday);
    record[kDateDay] = static_cast<HChar>(d.day);
    record[kDateHour] = static_cast<HChar>(d.hour);
    record[kDateMinute] = static_cast<HChar>(d.minute);
}

HString Num_FormatDate(HStringView format, const DateParts& date) {
    return DateWriter(date, kDateTextMax).run(format);
}

HString Num_FormatDateCode(HChar* record) {
    if (!record) return {};
    // The last format unit is forced to zero, so whatever the record held there, the format ends
    // inside its field.
    record[kDateFormat + kDateFormatUnits - 1] = 0;
    HString format = formatOf(record);
    if (format.empty()) {
        format = Num_DefaultDateFormat();
        writeFormat(record, format);
        // Read back because writeFormat may have shortened the default; the text then matches what
        // the record keeps.
        format = formatOf(record);
    }
    HStringView tokens = format;
    if (tokens.size() >= 2 && tokens[0] == '~' && tokens[1] == '~') {
        // A leading double tilde asks for the current date at each formatting. The prefix is
        // dropped from the local view only, so the record keeps it and is renewed again next time.
        Num_StoreDate(record, Num_LocalTime());
        tokens.remove_prefix(2);
    }
    return Num_FormatDate(tokens, storedDate(record));
}

HString Num_DateCodeText(const HChar* record) {
    if (!record) return {};
    // Formatting may write a default format or a new date into its record, so it works on a copy
    // and the caller's record stays as it was.
    HChar copy[kDateCodeUnits];
    std::copy_n(record, kDateCodeUnits, copy);
    return Num_FormatDateCode(copy);
}

int Num_FormatDateCode(HChar* record, HChar* out, int max) {
    if (!out || max <= 0) return 0;
    const HString text = Num_FormatDateCode(record);
    // Text that does not fit is cut to max - 1 units, and the length answered leaves out the zero.
    const std::size_t n = std::min(text.size(), static_cast<std::size_t>(max - 1));
    std::copy_n(text.begin(), n, out);
    out[n] = 0;
    return static_cast<int>(n);
}

HString Num_DefaultDateFormat() {
    HChar last[kDateFormatUnits + 1] = {};
    // A missing, empty or zero-led style gives length 0 and falls through to the country's format.
    if (Util_IniReadHStr("User Date Style", "LastDateForm", u"", last, kDateFormatUnits + 1,
                         "JWDW.INI") > 0)
        return HString(last);
    return countryDateFormat(L20_GetCountryCode());
}

HString Num_DocPathPart(HChar token) {
    namespace fs = std::filesystem;
    const bool hasFile = g_docInfo && g_docInfo->hasFile && !g_docInfo->path.empty();
    // Only 9 asks for the file name; other tokens get the folder. A document without a file has an
    // empty name, while its folder is the current directory.
    if (token == '9')
        return hasFile ? Model_ToH(fs::path(g_docInfo->path).filename().string()) : HString{};
    // With an error code the current-directory lookup reports failure as an empty path instead of
    // throwing, and an empty folder gets no slash.
    std::error_code ec;
    std::string folder =
        hasFile ? fs::path(g_docInfo->path).parent_path().string() : fs::current_path(ec).string();
    if (!folder.empty() && folder.back() != '/') folder.push_back('/');
    return Model_ToH(folder);
}
