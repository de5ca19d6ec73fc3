// A client's library for the tests: its functions show what the program
// hands them.
#include "interop/automation/client_library.h"

extern "C" {

// The two values, and the key of the document in thousands.
int Sum(const JwdwCallRecord* record) {
    if (record->size != sizeof(JwdwCallRecord)) return -100;
    return record->value1 + record->value2 + 1000 * record->key;
}

// Takes the keyboard from the document windows and gives it back.
int Routing(const JwdwCallRecord* record) {
    return record->callback(0, 0, 0, 0) + record->callback(1, 0, 0, 0) + 7;
}
}
