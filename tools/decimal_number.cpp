// Decimal numbers digit by digit. The arithmetic works on the 80 digits as
// one whole number scaled by 10^40, in a few digits more of room, so that
// long division can shift its divisor and the remainder grow by a digit.
#include "tools/decimal_number.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "model/control_codes.h"

namespace {

constexpr int kAll = 2 * kDecimalDigits;
constexpr int kRoom = 4;  // digits above the integer part, for division
constexpr int kWide = kAll + kRoom;
constexpr int kMaxFractionPlaces = 4;  // of an average

// Most significant first; digit kRoom is the first integer digit.
using Digits = std::array<int, kWide>;

Digits magnitude(const DecimalNumber& n) {
    Digits d{};
    for (int i = 0; i < kDecimalDigits; ++i) {
        d[kRoom + i] = n.integer[i] - '0';
        d[kRoom + kDecimalDigits + i] = n.fraction[i] - '0';
    }
    return d;
}

// Writes the digits back; false when a digit stands above the 40 integer
// digits.
bool store(const Digits& d, DecimalNumber& n) {
    for (int i = 0; i < kDecimalDigits; ++i) {
        n.integer[i] = static_cast<char>('0' + d[kRoom + i]);
        n.fraction[i] = static_cast<char>('0' + d[kRoom + kDecimalDigits + i]);
    }
    return std::all_of(d.begin(), d.begin() + kRoom, [](int x) { return x == 0; });
}

int compare(const Digits& a, const Digits& b) {
    for (int i = 0; i < kWide; ++i)
        if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
    return 0;
}

void addInto(Digits& a, const Digits& b) {
    int carry = 0;
    for (int i = kWide - 1; i >= 0; --i) {
        const int s = a[i] + b[i] + carry;
        a[i] = s % 10;
        carry = s / 10;
    }
}

// a -= b, for a >= b.
void subtractInto(Digits& a, const Digits& b) {
    int borrow = 0;
    for (int i = kWide - 1; i >= 0; --i) {
        int s = a[i] - b[i] - borrow;
        borrow = s < 0 ? 1 : 0;
        a[i] = s + 10 * borrow;
    }
}

// d times 10^places (the top digits must be free).
Digits shiftUp(const Digits& d, int places) {
    Digits out{};
    for (int i = 0; i + places < kWide; ++i) out[i] = d[i + places];
    return out;
}

bool isZero(const Digits& d) {
    return std::all_of(d.begin(), d.end(), [](int x) { return x == 0; });
}

bool isDigit(HChar c) {
    return c >= '0' && c <= '9';
}

}  // namespace

DecimalNumber::DecimalNumber() {
    std::memset(integer, '0', sizeof integer);
    std::memset(fraction, '0', sizeof fraction);
}

bool DecimalNumber::isZero() const {
    return std::all_of(std::begin(integer), std::end(integer), [](char c) { return c == '0'; }) &&
           std::all_of(std::begin(fraction), std::end(fraction), [](char c) { return c == '0'; });
}

DecimalNumber Dec_FromInt(std::uint32_t value) {
    DecimalNumber n;
    for (int i = kDecimalDigits - 1; i >= 0 && value > 0; --i, value /= 10)
        n.integer[i] = static_cast<char>('0' + value % 10);
    return n;
}

int Dec_Read(const HChar* text, std::int32_t end, std::int32_t* pos, std::int32_t maxUnits,
             DecimalNumber* out) {
    *out = DecimalNumber{};
    std::int32_t i = *pos;
    std::int32_t left = maxUnits;
    auto step = [&](std::int32_t n) {
        i += n;
        left -= n;
    };
    while (i < end && left > 0 && text[i] <= ' ' && text[i] != kCtrlParaEnd)
        step(Ctrl_IsControl(text[i]) ? std::max(1, Ctrl_UnitLength(text[i])) : 1);
    std::string whole, part;
    bool inFraction = false;
    bool first = true;
    while (i < end && left > 0) {
        const HChar c = text[i];
        if (first && (c == '+' || c == '-')) {
            out->sign = static_cast<char>(c);
        } else if (isDigit(c)) {
            std::string& digits = inFraction ? part : whole;
            if (digits.size() < static_cast<std::size_t>(kDecimalReadDigits))
                digits += static_cast<char>(c);
        } else if (c == '.' && !inFraction) {
            inFraction = true;
        } else if (c != ',') {
            // The unit that ends the number is stepped over, the paragraph
            // end excepted.
            if (c != kCtrlParaEnd) step(Ctrl_IsControl(c) ? std::max(1, Ctrl_UnitLength(c)) : 1);
            break;
        }
        first = false;
        step(1);
    }
    *pos = std::min(i, end);
    std::copy(whole.begin(), whole.end(), out->integer + kDecimalDigits - whole.size());
    std::copy(part.begin(), part.end(), out->fraction);
    out->fractionCount = static_cast<std::uint8_t>(part.size());
    return static_cast<int>(whole.size() + part.size());
}

bool Dec_Add(DecimalNumber& a, const DecimalNumber& b) {
    const std::uint8_t places = std::max(a.fractionCount, b.fractionCount);
    Digits x = magnitude(a);
    const Digits y = magnitude(b);
    bool fits = true;
    if (a.negative() == b.negative()) {
        addInto(x, y);
        fits = store(x, a);
    } else if (compare(x, y) >= 0) {
        subtractInto(x, y);
        store(x, a);
        if (isZero(x)) a.sign = '+';
    } else {
        Digits z = y;
        subtractInto(z, x);
        store(z, a);
        a.sign = b.negative() ? '-' : '+';
    }
    a.fractionCount = places;
    return fits;
}

void Dec_DivideByCount(DecimalNumber& a, const DecimalNumber& count) {
    const Digits divisor = magnitude(count);
    if (isZero(divisor)) return;
    Digits rest = magnitude(a);
    Digits quotient{};
    // The divisor shifted up by whole digits while it stays below the
    // dividend; then each place from the highest down to the units takes
    // as many subtractions as fit.
    int shift = 0;
    while (shift < kDecimalDigits - 1 && shiftUp(divisor, shift + 1)[0] == 0 &&
           compare(shiftUp(divisor, shift + 1), rest) <= 0)
        ++shift;
    for (int place = shift; place >= 0; --place) {
        const Digits d = shiftUp(divisor, place);
        while (compare(d, rest) <= 0) {
            subtractInto(rest, d);
            ++quotient[kRoom + kDecimalDigits - 1 - place];
        }
    }
    // Up to four fraction places, truncated; an exact remainder ends early.
    int places = 0;
    while (places < kMaxFractionPlaces && !isZero(rest)) {
        rest = shiftUp(rest, 1);
        while (compare(divisor, rest) <= 0) {
            subtractInto(rest, divisor);
            ++quotient[kRoom + kDecimalDigits + places];
        }
        ++places;
    }
    store(quotient, a);
    a.fractionCount = static_cast<std::uint8_t>(places);
    if (isZero(quotient)) a.sign = '+';
}

std::string Dec_Format(const DecimalNumber& n) {
    std::string out;
    if (n.negative() && !n.isZero()) out += '-';
    int first = 0;
    while (first < kDecimalDigits - 1 && n.integer[first] == '0') ++first;
    out.append(n.integer + first, n.integer + kDecimalDigits);
    const int places = std::min<int>(n.fractionCount, kDecimalDigits);
    if (places > 0) {
        out += '.';
        out.append(n.fraction, n.fraction + places);
    }
    return out;
}
