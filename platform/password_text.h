// A document password in memory. The text lives in a fixed buffer that is
// zeroed when the password is cleared, replaced or goes, so that no copy
// is left behind in freed memory (a growing std::u16string would leave
// its old bytes there). Everything that holds a password the user typed
// holds it in one of these, or wipes its own buffer with L20_WipeSecret.
#pragma once

#include <array>
#include <cstddef>

#include "platform/hstring.h"

// Zeroes memory that held a secret, in a way the compiler keeps.
void L20_WipeSecret(void* data, std::size_t size);

class PasswordText {
  public:
    // Passwords are at most 43 units (an 88-byte buffer with its ending zero).
    static constexpr std::size_t kMaxUnits = 43;

    PasswordText() = default;
    explicit PasswordText(HStringView text) { assign(text); }
    PasswordText(const PasswordText& other) { assign(other.view()); }
    PasswordText& operator=(const PasswordText& other) {
        if (this != &other) assign(other.view());
        return *this;
    }
    ~PasswordText() { clear(); }

    // Takes the text up to its first zero, at most kMaxUnits units.
    void assign(HStringView text);
    // Wipes the text.
    void clear();

    HStringView view() const { return {units_.data(), size_}; }
    // The text with its ending zero.
    const HChar* c_str() const { return units_.data(); }
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }

    friend bool operator==(const PasswordText& a, const PasswordText& b) {
        return a.view() == b.view();
    }

  private:
    std::array<HChar, kMaxUnits + 1> units_{};
    std::size_t size_ = 0;
};
