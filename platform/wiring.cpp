/*
 * Keeps two process-wide lists, one of wires with a pointer to each one's installed flag and one
 * of stub names, both meant to be filled during static initialisation. The flags are read when the
 * default wires are asked for, so the answer follows later installs.
 */
#include "platform/wiring.h"

#include <algorithm>
#include <string_view>
#include <utility>

#include "platform/errors.h"
#include "platform/trace.h"

namespace {

struct WireEntry {
    const char* name;
    const bool* installed;
};

// Function-local, so that wires and stubs of any file may register during
// static initialisation.
std::vector<WireEntry>& wires() {
    static std::vector<WireEntry> list;
    return list;
}
std::vector<const char*>& stubs() {
    static std::vector<const char*> list;
    return list;
}

}  // namespace

namespace wiring {

void registerWire(const char* name, const bool* installed) {
    wires().push_back({name, installed});
}

StubName::StubName(const char* name) {
    stubs().push_back(name);
}

void notBuilt(const char* name) {
    notBuiltQuietly(name);
    L20_SetErrorStr(kErrFeatureUnavailable, name);
}

void notBuiltQuietly(const char* name) {
    L20_DebugTrace(std::string("not built yet: ") + name);
}

}  // namespace wiring

std::vector<std::string> Wiring_DefaultWires() {
    std::vector<std::string> out;
    for (const WireEntry& w : wires())
        if (!*w.installed) out.emplace_back(w.name);
    // Registration order across source files is unspecified, so sorting keeps the list comparable
    // between builds.
    std::ranges::sort(out);
    return out;
}

std::vector<std::string> Wiring_LinkedStubs() {
    std::vector<std::string> out(stubs().begin(), stubs().end());
    std::ranges::sort(out);
    return out;
}
