#include "platform/password_text.h"

#include <string.h>

#include <algorithm>

void L20_WipeSecret(void* data, std::size_t size) {
    // explicit_bzero is never dropped as a dead store, unlike memset
    // before a free.
    if (data != nullptr && size > 0) explicit_bzero(data, size);
}

void PasswordText::assign(HStringView text) {
    // Through a copy, since the text may be this password's own.
    std::array<HChar, kMaxUnits + 1> taken{};
    const std::size_t end = std::min({text.find(HChar{0}), text.size(), kMaxUnits});
    std::copy_n(text.begin(), end, taken.begin());
    clear();
    units_ = taken;
    size_ = end;
    L20_WipeSecret(taken.data(), sizeof taken);
}

void PasswordText::clear() {
    L20_WipeSecret(units_.data(), sizeof units_);
    size_ = 0;
}
