// The command-text fuzz target: every input is the data of an execute. It
// is parsed or refused, never read past its end; what is parsed holds at
// most ten arguments, identifiers of at most 24 bytes and strings that fit
// the work area, and converts without fault.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "interop/automation/command_text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ParsedCommand command;
    if (Dde_ParseCommand(std::span(data, size), command) != 0) return 0;
    if (command.count > kMaxArguments || command.name.size() > kIdentifierMaxBytes) std::abort();
    for (DdeArg& arg : command.args) {
        if (arg.identifier.size() > kIdentifierMaxBytes) std::abort();
        if (arg.bytes.size() > kStringMaxBytes) std::abort();
        (void)Dde_ArgToWide(arg);
        (void)Dde_ArgToSystem(arg);
        if (Dde_ArgToText(arg).size() > kStringMaxBytes) std::abort();
    }
    return 0;
}
