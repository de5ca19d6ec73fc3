// The interface between the program and a library an automation client
// loads into it (LoadLibrary, InvokeFunction). A library exports functions
// of this form with C linkage:
//
//     extern "C" int MyFunction(const JwdwCallRecord* record);
//
// and answers an int, which InvokeFunction hands back to the client.
#pragma once

#include <cstdint>

// What the library's function is given. `size` lets later fields be added.
struct JwdwCallRecord {
    std::uint32_t size;  // sizeof(JwdwCallRecord)
    std::int32_t key;    // the current document's key in the client's slots, or -1
    std::int32_t value1; // the client's two values
    std::int32_t value2;
    std::uint64_t window;  // names the current document's window; nothing more
    // The program's callback: 0 lets a window of the library take the
    // keyboard from the document windows, 1 gives it back. Answers 0.
    int (*callback)(int what, int, int, int);
};
