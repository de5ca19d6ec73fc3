// One running copy of the program per user session, and the hand-over of a
// second start's command line to it, over the D-Bus session bus.
//
// The first copy owns a well-known name on the bus. A second start finds the
// name taken, checks that its owner runs as the same user, and calls the
// owner's hand-over method with the joined command line as a plain text
// argument. The owner accepts a call only from a peer of its own user (the
// bus tells the caller's uid) and only a bounded text without control
// characters; the text is data and never reaches a shell.
//
// The owner hears of calls while the window layer pumps Qt's events; the
// receiver it installs runs from there and must only post to the program's
// own queue.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

// The name, object path and interface that the first copy serves.
inline constexpr std::string_view kInstanceService = "org.jwdw.Jwdw";
inline constexpr std::string_view kInstancePath = "/org/jwdw/Jwdw";
inline constexpr std::string_view kInstanceInterface = "org.jwdw.Jwdw.Instance";

// The longest text the owner accepts, in bytes.
inline constexpr std::size_t kInstanceMaxLineBytes = 1024;

enum class InstanceRole {
    First,   // this process owns the name and serves hand-overs
    Second,  // another process owns it
    Alone,   // no session bus: this process runs on its own
};

// Tries to become the one copy of the program. Claiming twice answers First
// again without a second registration.
InstanceRole Instance_Claim();
// Gives the name up (at shutdown); lines not yet delivered are dropped.
void Instance_Release();

enum class HandOverResult {
    TakenOver,        // the first copy accepted the line
    NoFirstInstance,  // nobody owns the name (any more)
    OtherUser,        // the owner runs as another user: nothing was sent
    Failed,           // the call failed or the owner refused the line
};
// Hands a line to the owner of the name and waits for its answer.
HandOverResult Instance_HandOver(std::string_view line);

// Installs what receives accepted lines. Lines accepted before a receiver
// exists wait and are delivered when it is installed; an empty function
// removes it.
void Instance_SetReceiver(std::function<void(std::string line)> receiver);

// The owner's check of one call: a peer of another user, a line longer
// than kInstanceMaxLineBytes or one holding a control character is refused
// (false) and delivers nothing; otherwise the line goes to the receiver.
bool Instance_AcceptLine(std::uint32_t peerUid, std::string line);
// The user this process runs as, as the bus reports peers.
std::uint32_t Instance_OwnUid();
