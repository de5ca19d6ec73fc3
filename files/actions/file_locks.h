// The file locks of the file actions: the pending lock of an open or save
// in progress, the document's own lock, and the checks made before a file
// is opened.
#pragma once

#include <cstdint>
#include <string>

#include "files/native/file_names.h"
#include "platform/lock/file_lock.h"

struct Document;

// The lock of the open or save in progress; kLockNone at the start of each
// check. kLockInUse during a save means that the document's own lock is
// kept.
int& FileLock_Pending();
// A held handle (0 or more).
inline bool FileLock_IsHeld(int handle) {
    return handle >= 0;
}
// Relocks the pending lock; the result replaces it. 1 unless it is -1.
int FileLock_RelockPending();
// Refreshes the pending lock when it is held.
void FileLock_RefreshPending();
// Releases a lock and sets it to -1.
void FileLock_Release(int& handle);
// Moves the pending lock into the current document, releasing its old lock.
void FileLock_MovePendingIntoDocument();

// A file whose summary is rewritten in place: its lock for writing. -1 and
// -3 are answered as they are; -2 raises the in-use error and answers -1;
// a handle is refreshed and answered.
int FileLock_Probe(const std::string& fullPath);
void FileLock_ReleaseProbe(int handle);

// A native file that keeps its lock while open: tag "JWD...", not opened
// unbound, and not a form, autosave copy or backup.
bool FileLock_IsLockable(const std::string& path, const std::string& tag);

// The in-use error with its text: named holder or not.
void FileLock_RaiseInUse(const std::string& path, const LockHolder& holder);

// Before an open, in the question pass (asking, probing) or the lock pass
// (locking): 1 to go on, 0 to stop (a missing file raises 0x20000041, an
// answer "no" stops quietly). `readOnly` may become set.
enum class CheckPass { kQuestions, kLock };
struct OpenCheck {
    std::string path;  // full path
    std::string tag;
    std::int32_t options = 0;
    std::int32_t openWord = 0;
    bool reuseCurrentForOwnFile = false;
    bool readOnly = false;
};
int FileLock_CheckBeforeOpen(CheckPass pass, OpenCheck& check);
