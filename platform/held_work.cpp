/*
 * Counts open HeldWorkScope objects, so work stays held until the last nested one ends.
 */
#include "platform/held_work.h"

namespace {

int& holdDepth() {
    static int depth = 0;
    return depth;
}

}  // namespace

HeldWorkScope::HeldWorkScope() {
    ++holdDepth();
}

HeldWorkScope::~HeldWorkScope() {
    --holdDepth();
}

bool Platform_IsWorkHeld() {
    return holdDepth() > 0;
}
