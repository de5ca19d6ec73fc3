// Network file locks: marks documents as in use so that a second instance
// of the program, on this machine or on another one sharing the folder,
// sees who holds a document and opens it read-only.
//
// A lock is a small file beside the document (".<name>.jwlock", or a digest
// of a name too long for that) naming the
// user, the machine and the process that holds it, kept under an fcntl
// write lock for as long as the document is open. A lock file whose
// process is gone (on this machine: its fcntl lock is free) is stale and
// is taken over. Reading a document takes no lock; only a writer holds one.
#pragma once

#include <array>
#include <cstdint>
#include <string>

// Answers of FChk_Lock and FChk_LockReadOnly.
inline constexpr int kLockNone = -1;    // the file cannot be locked: it opens normally
inline constexpr int kLockInUse = -2;   // another user holds it: see the holder record
inline constexpr int kLockProbed = -3;  // a probe found the file free; nothing is held

// Who holds a lock.
struct LockHolder {
    std::int32_t noName = 0;  // non-zero when the lock names nobody
    std::array<char, 80> user{};
    std::array<char, 80> machine{};
    std::int32_t pid = 0;
};

// Where the library keeps its own record of the locks this user made, so
// that the lock files a killed session left behind are removed at the next
// start. Called once at start-up with the user's data folder.
void FChk_SetUserFolder(const std::string& folder);

// Locks the file at `path` (a full path). For writing: a handle (0 or
// more), kLockInUse with the holder filled in, or kLockNone when no lock
// can be made there (no folder, a folder that cannot be written). For
// reading: kLockNone, since readers hold nothing.
int FChk_Lock(const std::string& path, int forWriting, LockHolder* holder);
// The same question without taking anything: kLockInUse with the holder
// when the lock would be refused, else kLockProbed (or kLockNone when no
// lock can be made there, and for reading).
int FChk_LockReadOnly(const std::string& path, int forWriting, LockHolder* holder);

// Non-zero while the lock is still held (its lock file is still there and
// still ours).
int FChk_Refresh(int handle);
// After a save: the handle that now holds the lock; the same handle when
// it held on, a new lock taken again when it had been lost, or kLockNone
// or kLockInUse when it could not be taken again (the old handle is then
// released).
int FChk_Relock(int handle);
// Releases the lock and removes its lock file.
void FChk_Unlock(int handle);
// Non-zero with the locked path and its holder (this process).
int FChk_GetInfo(int handle, std::string* path, LockHolder* holder);

// The lock file of a document path.
std::string FChk_LockFileName(const std::string& path);
// The name this process writes as its user and machine.
LockHolder FChk_Self();
