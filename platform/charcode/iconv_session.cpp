#include "platform/charcode/iconv_session.h"

#include <algorithm>
#include <cerrno>
#include <deque>
#include <utility>

#include "platform/errors.h"

IconvDescriptor::IconvDescriptor(const char* to, const char* from) : cd_(iconv_open(to, from)) {}

IconvDescriptor::~IconvDescriptor() {
    if (valid()) iconv_close(cd_);
}

IconvDescriptor::IconvDescriptor(IconvDescriptor&& other) noexcept
    : cd_(std::exchange(other.cd_, kInvalid)) {}

IconvDescriptor& IconvDescriptor::operator=(IconvDescriptor&& other) noexcept {
    if (this != &other) {
        if (valid()) iconv_close(cd_);
        cd_ = std::exchange(other.cd_, kInvalid);
    }
    return *this;
}

void IconvDescriptor::reset() {
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
}

int IconvDescriptor::step(const char** in, std::size_t* inLeft, char** out, std::size_t* outLeft) {
    // iconv's prototype takes char** for input that it never writes.
    char** src = const_cast<char**>(in);
    if (iconv(cd_, src, inLeft, out, outLeft) != static_cast<std::size_t>(-1)) return 0;
    return errno;
}

int IconvDescriptor::finish(char** out, std::size_t* outLeft) {
    if (iconv(cd_, nullptr, nullptr, out, outLeft) != static_cast<std::size_t>(-1)) return 0;
    return errno;
}

std::optional<char32_t> IconvDescriptor::decodeOne(std::string_view bytes) {
    reset();
    char32_t result[2] = {};
    const char* in = bytes.data();
    std::size_t inLeft = bytes.size();
    char* out = reinterpret_cast<char*>(result);
    std::size_t outLeft = sizeof result;
    if (step(&in, &inLeft, &out, &outLeft) != 0 || outLeft != sizeof(char32_t)) return std::nullopt;
    return result[0];
}

std::optional<std::string> IconvDescriptor::encodeOne(char32_t unicode) {
    reset();
    char bytes[16];
    const char* in = reinterpret_cast<const char*>(&unicode);
    std::size_t inLeft = sizeof unicode;
    char* out = bytes;
    std::size_t outLeft = sizeof bytes;
    if (step(&in, &inLeft, &out, &outLeft) != 0 || finish(&out, &outLeft) != 0) return std::nullopt;
    return std::string(bytes, out);
}

namespace {

struct CachedDescriptor {
    std::string to;
    std::string from;
    IconvDescriptor descriptor;
};

}  // namespace

IconvDescriptor* Iconv_Cached(const char* to, const char* from) {
    // Descriptors carry shift state, so each thread keeps its own. The list
    // stays short (one entry per code and direction in use); a deque keeps
    // earlier entries in place as it grows. A conversion that glibc lacks
    // stays in the list too, so that its error is raised once.
    thread_local std::deque<CachedDescriptor> cache;
    auto it = std::find_if(cache.begin(), cache.end(), [&](const CachedDescriptor& entry) {
        return entry.to == to && entry.from == from;
    });
    if (it == cache.end()) {
        it = cache.insert(cache.end(), {to, from, IconvDescriptor(to, from)});
        if (!it->descriptor.valid())
            L20_SetErrorText(std::string("The character code converter from ") + from + " to " +
                             to + " is not available.");
    }
    if (!it->descriptor.valid()) return nullptr;
    it->descriptor.reset();
    return &it->descriptor;
}
