/*
 * Guards documents against being opened for writing twice by pairing a lock file beside the
 * document with an fcntl write lock on that file. A request goes through take(), which derives the
 * lock file's path, opens it, locks it, checks that the path still leads to the same file and
 * judges the holder named inside. A granted lock keeps its descriptor open in g_locks, and its
 * index there is the handle that the later calls look up through entry(). Lock files are also
 * listed in a journal in the user folder, so FChk_SetUserFolder has to run before the first lock
 * for that lock to be recorded.
 */
#include "platform/lock/file_lock.h"

#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <sstream>
#include <vector>

#include "platform/files.h"

namespace {

constexpr const char* kLockSuffix = ".jwlock";
constexpr const char* kJournalName = "locks.lst";
constexpr std::size_t kMaxLockFileBytes = 2048;  // a holder and a document name of 255 bytes
// Bounds the restarts in take() when the lock file keeps being removed or replaced; after the
// fourth the answer is kLockNone.
constexpr int kLockAttempts = 4;

struct HeldLock {
    std::string path;      // the document
    std::string lockPath;  // its lock file
    int fd = -1;
    pid_t owner = 0;  // a forked child inherits the table but not the locks
};

// The index is the handle callers hold, so a released slot is emptied, not erased: erasing would
// shift the handles behind it.
std::vector<std::optional<HeldLock>> g_locks;
std::string g_userFolder;

// Cuts the text to 79 bytes, so the zero fill always leaves a terminator in the last byte.
void copyField(std::array<char, 80>& field, std::string_view text) {
    field.fill(0);
    const std::size_t n = std::min(text.size(), field.size() - 1);
    std::memcpy(field.data(), text.data(), n);
}

std::string fieldText(const std::array<char, 80>& field) {
    return std::string(field.data(), strnlen(field.data(), field.size()));
}

// The call is given 255 of the 256 bytes, so the name stays terminated even when it is cut.
std::string hostName() {
    char name[256] = {};
    if (gethostname(name, sizeof name - 1) != 0) return "localhost";
    return name;
}

std::string userName() {
    if (const passwd* pw = getpwuid(geteuid()); pw && pw->pw_name) return pw->pw_name;
    if (const char* user = std::getenv("USER"); user && *user) return user;
    return std::to_string(geteuid());
}

std::string holderText(const LockHolder& h, const std::string& document) {
    return "jwlock 1\nuser=" + fieldText(h.user) + "\nmachine=" + fieldText(h.machine) +
           "\npid=" + std::to_string(h.pid) + "\ndocument=" + document + "\n";
}

// The holder a lock file names; noName when it names nobody (empty, cut or
// foreign content).
LockHolder parseHolder(std::string_view text) {
    LockHolder h;
    h.noName = 1;
    std::istringstream in{std::string(text)};
    std::string line;
    // Without the exact first line nothing else is read, and the holder keeps noName = 1.
    if (!std::getline(in, line) || line != "jwlock 1") return h;
    while (std::getline(in, line)) {
        // Splits at the first '=', so a value may itself contain one. Lines without '=' and
        // unknown keys such as "document" are passed over.
        const auto eq = line.find('=');
        if (eq == std::string::npos) continue;
        const std::string key = line.substr(0, eq);
        const std::string value = line.substr(eq + 1);
        if (key == "user") copyField(h.user, value);
        if (key == "machine") copyField(h.machine, value);
        if (key == "pid") h.pid = std::atoi(value.c_str());
    }
    h.noName = h.user[0] == 0 ? 1 : 0;
    return h;
}

// A failed read and an empty file both become empty text, which parseHolder turns into a holder
// without a name.
LockHolder readHolder(int fd) {
    char buffer[kMaxLockFileBytes];
    const ssize_t got = pread(fd, buffer, sizeof buffer, 0);
    return parseHolder(got > 0 ? std::string_view(buffer, static_cast<std::size_t>(got))
                               : std::string_view());
}

bool writeHolder(int fd, const LockHolder& h, const std::string& document) {
    const std::string text = holderText(h, document);
    // Emptying the file first keeps the tail of a longer, earlier record from surviving behind a
    // shorter new one.
    if (ftruncate(fd, 0) != 0) return false;
    return pwrite(fd, text.data(), text.size(), 0) == static_cast<ssize_t>(text.size());
}

// Whether some process holds the fcntl lock of an open lock file.
bool lockedByAnother(int fd) {
    struct flock probe {};
    probe.l_type = F_WRLCK;
    probe.l_whence = SEEK_SET;
    // F_GETLK reports a conflicting lock without taking one, so a read-only descriptor is enough.
    // It does not report locks of the calling process itself. A failed query counts as not locked.
    if (fcntl(fd, F_GETLK, &probe) != 0) return false;
    return probe.l_type != F_UNLCK;
}

bool sameMachine(const LockHolder& h) {
    return fieldText(h.machine) == hostName();
}

// A holder on another machine counts while its lock file is there: its
// process cannot be asked from here. One on this machine counts only while
// its fcntl lock is held, which the caller has found free.
bool remoteHolder(const LockHolder& h) {
    return !h.noName && !sameMachine(h);
}

// Compares device and inode, because a file removed and created again under the same name is a
// different file, and a lock on the old one no longer guards the path.
bool sameFile(int fd, const std::string& path) {
    struct stat a {
    }, b{};
    if (fstat(fd, &a) != 0 || stat(path.c_str(), &b) != 0) return false;
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_nlink > 0;
}

// The seed sets the starting state: lockLeafOf runs the same name through two seeds and joins the
// results into 32 hex digits.
std::uint64_t fnv1a(std::string_view text, std::uint64_t seed) {
    std::uint64_t h = seed;
    for (const unsigned char c : text) {
        h ^= c;
        h *= 0x100000001b3ull;
    }
    return h;
}

// The lock's own name: ".<name>.jwlock", or, when that would be longer than
// the folder allows a name to be, a digest of the document's name (the
// lock file names its document inside).
std::string lockLeafOf(const std::string& folder, const std::string& leaf) {
    std::string plain = "." + leaf + kLockSuffix;
    long limit = pathconf(folder.c_str(), _PC_NAME_MAX);
    if (limit <= 0) limit = 255;
    // The dot and suffix add 8 bytes. With a limit of 255, a name of 247 bytes gives exactly 255
    // and stays plain, while one of 248 gives 256 and gets the 47-byte digest form.
    if (plain.size() <= static_cast<std::size_t>(limit)) return plain;
    char digest[48];
    std::snprintf(digest, sizeof digest, ".jwlock-%016llx%016llx",
                  static_cast<unsigned long long>(fnv1a(leaf, 0xcbf29ce484222325ull)),
                  static_cast<unsigned long long>(fnv1a(leaf, 0x84222325cbf29ce4ull)));
    return digest + std::string(kLockSuffix);
}

// "/docs/letter.jwd" gives "/docs/.letter.jwd.jwlock". A path without a slash, one ending in a
// slash, or one in a missing folder gives nothing, which take() answers with kLockNone.
std::optional<std::string> lockPathOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos || slash + 1 >= path.size()) return std::nullopt;
    const std::string folder = path.substr(0, slash + 1);
    if (!L20_DirExists(folder.c_str())) return std::nullopt;
    return folder + lockLeafOf(folder, path.substr(slash + 1));
}

std::string leafOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

const HeldLock* heldHere(const std::string& lockPath) {
    for (const auto& l : g_locks)
        if (l && l->owner == getpid() && l->lockPath == lockPath) return &*l;
    return nullptr;
}

// Negative answers such as kLockNone, released handles and entries inherited through a fork all
// give null, so the public calls can be handed any of them. The pointer leads into g_locks and
// must not be kept across registerLock, which can move the table.
HeldLock* entry(int handle) {
    if (handle < 0 || static_cast<std::size_t>(handle) >= g_locks.size()) return nullptr;
    auto& l = g_locks[static_cast<std::size_t>(handle)];
    return l && l->owner == getpid() ? &*l : nullptr;
}

// ---- The journal of this user's lock files ---------------------------------------------

std::string journalPath() {
    if (g_userFolder.empty()) return {};
    return g_userFolder + (g_userFolder.back() == '/' ? "" : "/") + kJournalName;
}

std::vector<std::string> readJournal() {
    std::vector<std::string> lines;
    std::string text;
    const std::string path = journalPath();
    if (path.empty() || !L20_FileExists(path.c_str())) return lines;
    if (File_ReadAll(path, text) != 0) return lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) lines.push_back(line);
    return lines;
}

void writeJournal(const std::vector<std::string>& lines) {
    const std::string path = journalPath();
    if (path.empty()) return;
    std::string text;
    for (const std::string& l : lines) text += l + "\n";
    // The journal only helps to tidy up; failing to keep it is no error.
    File_ReplaceContents(path, text, 0600);
}

void journalAdd(const std::string& lockPath) {
    std::vector<std::string> lines = readJournal();
    if (std::find(lines.begin(), lines.end(), lockPath) == lines.end()) lines.push_back(lockPath);
    writeJournal(lines);
}

void journalRemove(const std::string& lockPath) {
    std::vector<std::string> lines = readJournal();
    const auto end = std::remove(lines.begin(), lines.end(), lockPath);
    // Nothing matched, so the journal is not rewritten.
    if (end == lines.end()) return;
    lines.erase(end, lines.end());
    writeJournal(lines);
}

// A lock file of ours whose process is gone: its fcntl lock is free and it
// names this user on this machine.
bool leftBehind(const std::string& lockPath) {
    const int fd = open(lockPath.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return false;
    const LockHolder h = readHolder(fd);
    // Since F_GETLK is silent about this process's own locks, the pid comparison keeps a file
    // naming this very process from counting as stale.
    const bool stale = !lockedByAnother(fd) && !h.noName && sameMachine(h) &&
                       fieldText(h.user) == userName() && h.pid != getpid();
    close(fd);
    return stale;
}

// ---- Taking a lock -----------------------------------------------------------------------

enum class Take { kHold, kProbe };

int refuse(LockHolder* out, const LockHolder& holder) {
    if (out) *out = holder;
    return kLockInUse;
}

// Takes over the descriptor, which must stay open because closing it drops the fcntl lock. The
// first empty slot is reused: with handles 0 to 2 given out and 1 released, the next lock is 1
// again.
int registerLock(const std::string& path, const std::string& lockPath, int fd) {
    auto free = std::find_if(g_locks.begin(), g_locks.end(), [](const auto& l) { return !l; });
    if (free == g_locks.end()) free = g_locks.insert(g_locks.end(), std::nullopt);
    *free = HeldLock{path, lockPath, fd, getpid()};
    journalAdd(lockPath);
    return static_cast<int>(free - g_locks.begin());
}

// A lock file that this user may not write: read who it names.
int inspectForeign(const std::string& lockPath, LockHolder* out, bool* retry) {
    const int fd = open(lockPath.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    // Also reached when the folder refuses to let a new lock file be created: there is then no
    // file to read, and the document counts as not lockable.
    if (fd < 0) return kLockNone;
    const LockHolder h = readHolder(fd);
    const bool held = lockedByAnother(fd) || remoteHolder(h);
    close(fd);
    if (held) return refuse(out, h);
    // Stale: it goes when the folder lets us remove it.
    *retry = unlink(lockPath.c_str()) == 0;
    return kLockNone;
}

// Both modes pass the same checks. kHold creates the file, writes its record and keeps the
// descriptor; kProbe neither creates nor writes, and closes what it opened.
int take(const std::string& path, LockHolder* out, Take how) {
    const auto lockPath = lockPathOf(path);
    if (!lockPath) return kLockNone;
    // Must come before the open. fcntl locks do not conflict within one process, so F_SETLK would
    // succeed here, and closing that second descriptor would drop the lock already held.
    if (heldHere(*lockPath)) return refuse(out, FChk_Self());
    for (int attempt = 0; attempt < kLockAttempts; ++attempt) {
        const int flags = O_RDWR | O_CLOEXEC | O_NOFOLLOW | (how == Take::kHold ? O_CREAT : 0);
        const int fd = open(lockPath->c_str(), flags, 0644);
        if (fd < 0) {
            // A probe opens without O_CREAT, so a missing lock file means that nobody holds the
            // document.
            if (errno == ENOENT && how == Take::kProbe) return kLockProbed;
            if (errno != EACCES && errno != EPERM) return kLockNone;
            bool retry = false;
            const int answer = inspectForeign(*lockPath, out, &retry);
            if (retry) continue;
            return answer;
        }
        struct flock lk {};
        lk.l_type = F_WRLCK;
        lk.l_whence = SEEK_SET;
        if (fcntl(fd, F_SETLK, &lk) != 0) {
            // Saved at once, since readHolder and close may change errno before it is tested.
            const int err = errno;
            // The holder may have its fcntl lock but not have written its record yet; the refusal
            // then carries noName = 1.
            const LockHolder h = readHolder(fd);
            close(fd);
            if (err == EAGAIN || err == EACCES) return refuse(out, h);
            return kLockNone;
        }
        // Between the open and F_SETLK the holder can unlink the file and let go. The lock just
        // won would sit on a file no path leads to, while another process locks a new one under
        // the same name.
        if (!sameFile(fd, *lockPath)) {  // removed by its holder meanwhile: start again
            close(fd);
            continue;
        }
        const LockHolder found = readHolder(fd);
        // The fcntl lock is ours by now, so a holder named on this machine is gone, and its
        // record, like an empty or damaged one, is simply overwritten.
        if (remoteHolder(found)) {
            close(fd);
            return refuse(out, found);
        }
        if (how == Take::kProbe) {
            close(fd);
            return kLockProbed;
        }
        if (!writeHolder(fd, FChk_Self(), leafOf(path))) {
            close(fd);
            return kLockNone;
        }
        return registerLock(path, *lockPath, fd);
    }
    return kLockNone;
}

void release(int handle, bool removeFile) {
    HeldLock* l = entry(handle);
    if (!l) return;
    // Unlinks while the fcntl lock is still held; after the close another process could lock the
    // file and then lose it to this unlink. sameFile spares a file that someone else has since put
    // at the path.
    if (removeFile && sameFile(l->fd, l->lockPath)) unlink(l->lockPath.c_str());
    close(l->fd);
    // Has to precede the reset, which destroys the entry that l points to.
    journalRemove(l->lockPath);
    g_locks[static_cast<std::size_t>(handle)].reset();
}

}  // namespace

// Built afresh at each call, so a forked child reports its own pid.
LockHolder FChk_Self() {
    LockHolder h;
    copyField(h.user, userName());
    copyField(h.machine, hostName());
    h.pid = static_cast<std::int32_t>(getpid());
    return h;
}

std::string FChk_LockFileName(const std::string& path) {
    return lockPathOf(path).value_or(std::string());
}

void FChk_SetUserFolder(const std::string& folder) {
    // Set first, because readJournal and writeJournal derive their path from it.
    g_userFolder = folder;
    std::vector<std::string> kept;
    for (const std::string& lockPath : readJournal()) {
        // Asked before leftBehind, which opens and closes the file and would thereby drop this
        // process's own fcntl lock on it.
        if (heldHere(lockPath)) {
            kept.push_back(lockPath);
            continue;
        }
        if (leftBehind(lockPath)) {
            unlink(lockPath.c_str());
            continue;
        }
        // Files still in use or not provably ours stay listed for a later start; entries whose
        // file has vanished drop out.
        if (L20_FileExists(lockPath.c_str())) kept.push_back(lockPath);
    }
    writeJournal(kept);
}

int FChk_Lock(const std::string& path, int forWriting, LockHolder* holder) {
    if (!forWriting) return kLockNone;
    return take(path, holder, Take::kHold);
}

int FChk_LockReadOnly(const std::string& path, int forWriting, LockHolder* holder) {
    if (!forWriting) return kLockNone;
    return take(path, holder, Take::kProbe);
}

// Looks at the file, not at the fcntl lock: the lock counts as lost once the path is gone or leads
// to another file.
int FChk_Refresh(int handle) {
    const HeldLock* l = entry(handle);
    return l && sameFile(l->fd, l->lockPath) ? 1 : 0;
}

int FChk_Relock(int handle) {
    const HeldLock* l = entry(handle);
    if (!l) return kLockNone;
    if (FChk_Refresh(handle)) return handle;
    // Copied because release() empties the entry that l points to. The file is not removed, as the
    // path no longer leads to ours. The new lock takes the first empty slot, so it may get the
    // same number again.
    const std::string path = l->path;
    release(handle, false);
    return FChk_Lock(path, 1, nullptr);
}

void FChk_Unlock(int handle) {
    release(handle, true);
}

// Either output may be null. The holder comes from FChk_Self, not from the lock file.
int FChk_GetInfo(int handle, std::string* path, LockHolder* holder) {
    const HeldLock* l = entry(handle);
    if (!l) return 0;
    if (path) *path = l->path;
    if (holder) *holder = FChk_Self();
    return 1;
}
