/*
 * Wraps the Linux file calls for the rest of the program, in two styles of reporting. Most L20_
 * functions record an error with the path as its detail and answer -1, while the File_ functions
 * that read, replace or make folders answer an errno value, 0 for success, and record nothing.
 * Both rest on the same helpers, which retry interrupted calls and carry on after short reads and
 * writes. Replacing a file goes through a temporary file and a rename, so the old contents stay
 * until the new ones are complete.
 */
#include "platform/files.h"

#include <fcntl.h>
#include <limits.h>
#include <mntent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

#include "platform/errors.h"

namespace {

// Answers -1 so that a caller can record the error and return in one statement.
int fail(int err, std::string_view detail) {
    L20_SetErrorStr(Err_FromErrno(err), detail);
    return -1;
}

// The path behind a handle, for error details; read and write get only the
// handle, and keeping a table of open files just for messages is not worth it.
std::string pathOfHandle(int handle) {
    // Linux keeps a link for each open descriptor here, naming the file behind it.
    const std::string link = "/proc/self/fd/" + std::to_string(handle);
    char target[PATH_MAX];
    const ssize_t n = readlink(link.c_str(), target, sizeof target);
    // readlink writes no terminating zero, so the length has to come from n. On failure the detail
    // is just empty.
    return n > 0 ? std::string(target, static_cast<std::size_t>(n)) : std::string();
}

// errno arrives as an argument, read before pathOfHandle runs, whose readlink could overwrite it.
int failOnHandle(int err, int handle) {
    return fail(err, pathOfHandle(handle));
}

int openFlags(int mode) {
    switch (mode) {
        case kFileRead:
            return O_RDONLY;
        case kFileWrite:
            return O_WRONLY;
        case kFileReadWrite:
            return O_RDWR;
        default:
            // O_RDONLY is 0, so an unknown mode needs a negative answer to be told apart.
            return -1;
    }
}

// O_CLOEXEC keeps the descriptor from passing to programs started later. mode matters only
// together with O_CREAT.
int openRetrying(const char* path, int flags, mode_t mode = 0) {
    int fd;
    do fd = open(path, flags | O_CLOEXEC, mode);
    while (fd < 0 && errno == EINTR);
    return fd;
}

// A folder opens fine for reading on Linux but is not a file to the callers.
int refuseFolder(int fd) {
    struct stat st;
    if (fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        close(fd);
        // Set after close, which may change errno itself.
        errno = EISDIR;
        return -1;
    }
    return fd;
}

// Only regular files are read or written as documents: a pipe would hold
// the open or the first read until another program writes to it, and a
// device may never end. The open does not wait (O_NONBLOCK), and a handle
// kept is blocking again.
int refuseAllButFiles(int fd) {
    struct stat st;
    if (fstat(fd, &st) != 0) {
        const int err = errno;
        close(fd);
        errno = err;
        return -1;
    }
    if (!S_ISREG(st.st_mode)) {
        close(fd);
        errno = S_ISDIR(st.st_mode) ? EISDIR : ENXIO;
        return -1;
    }
    const int flags = fcntl(fd, F_GETFL);
    if (flags >= 0) fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    return fd;
}

// Reads until n bytes or the end of the file; -1 with errno on failure.
std::int64_t readFully(int fd, char* out, std::int64_t n) {
    std::int64_t done = 0;
    while (done < n) {
        const ssize_t got = read(fd, out + done, static_cast<std::size_t>(n - done));
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return -1;
        if (got == 0) break;
        done += got;
    }
    return done;
}

// Answers n or -1, never a partial count.
std::int64_t writeFully(int fd, const char* data, std::int64_t n) {
    std::int64_t done = 0;
    while (done < n) {
        const ssize_t put = write(fd, data + done, static_cast<std::size_t>(n - done));
        if (put < 0 && errno == EINTR) continue;
        if (put < 0) return -1;
        // A write that makes no progress would repeat forever, so it is turned into an
        // input/output error.
        if (put == 0) {
            errno = EIO;
            return -1;
        }
        done += put;
    }
    return done;
}

// "a.txt" gives ".", "/a" gives "/" and "/x/y" gives "/x".
std::string parentOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Editing through a symbolic link must change the file it names, not turn
// the link into a file of its own.
std::string resolveLink(const std::string& path) {
    struct stat st;
    if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
    char* real = realpath(path.c_str(), nullptr);
    // A link that cannot be followed, such as one to a missing file, is used as it stands.
    if (real == nullptr) return path;
    std::string resolved(real);
    std::free(real);
    return resolved;
}

// A rename changes the folder, not the file, so the folder has to be synced for the new name to
// survive a power failure.
void syncFolder(const std::string& dir) {
    const int fd = openRetrying(dir.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0) return;  // the rename has happened; this only hardens it
    fsync(fd);
    close(fd);
}

// Answers 0 or an errno value and leaves fd open. The sync comes before the caller's rename, so
// that the final name never points at data that has not reached the disk.
int writeTemporary(int fd, std::string_view data, mode_t mode) {
    if (writeFully(fd, data.data(), static_cast<std::int64_t>(data.size())) < 0) return errno;
    if (fchmod(fd, mode) != 0) return errno;
    if (fsync(fd) != 0) return errno;
    return 0;
}

// Existing folders are checked rather than made again, so that a read-only
// parent higher up does not fail the call.
int makeOneDir(const std::string& dir, unsigned mode) {
    struct stat st;
    if (stat(dir.c_str(), &st) == 0) return S_ISDIR(st.st_mode) ? 0 : ENOTDIR;
    // EEXIST counts as success because another process may have made the folder since the stat
    // above.
    if (mkdir(dir.c_str(), mode) == 0 || errno == EEXIST) return 0;
    return errno;
}

}  // namespace

int L20_FileOpen(const char* path, int mode) {
    if (path == nullptr || openFlags(mode) < 0) return fail(EINVAL, path ? path : "");
    const int fd = openRetrying(path, openFlags(mode) | O_NONBLOCK);
    // The second check runs only on a valid descriptor and closes it when it refuses, so nothing
    // is left open here.
    if (fd < 0 || refuseAllButFiles(fd) < 0) return fail(errno, path);
    return fd;
}

int L20_FileCreate(const char* path) {
    if (path == nullptr) return fail(EINVAL, "");
    // An existing file is emptied. The process's umask is taken off the 0666 of a new one.
    const int fd = openRetrying(path, O_RDWR | O_CREAT | O_TRUNC, 0666);
    if (fd < 0) return fail(errno, path);
    return fd;
}

std::int64_t L20_FileRead(int handle, void* buffer, std::int64_t n) {
    // A null buffer is accepted when n is 0, as nothing is then touched.
    if (n < 0 || (buffer == nullptr && n > 0)) return failOnHandle(EINVAL, handle);
    const std::int64_t got = readFully(handle, static_cast<char*>(buffer), n);
    if (got < 0) return failOnHandle(errno, handle);
    return got;
}

std::int64_t L20_FileWrite(int handle, const void* buffer, std::int64_t n) {
    if (n < 0 || (buffer == nullptr && n > 0)) return failOnHandle(EINVAL, handle);
    if (writeFully(handle, static_cast<const char*>(buffer), n) < 0)
        return failOnHandle(errno, handle);
    return n;
}

std::int64_t L20_FileSeek(int handle, std::int64_t offset, int origin) {
    int whence;
    switch (origin) {
        case kSeekSet:
            whence = SEEK_SET;
            break;
        case kSeekCur:
            whence = SEEK_CUR;
            break;
        case kSeekEnd:
            whence = SEEK_END;
            break;
        default:
            return failOnHandle(EINVAL, handle);
    }
    const off_t pos = lseek(handle, static_cast<off_t>(offset), whence);
    if (pos < 0) return failOnHandle(errno, handle);
    return pos;
}

std::int64_t L20_FileLength(int handle) {
    struct stat st;
    // Takes the size from the file's status, so the read position does not move.
    if (fstat(handle, &st) != 0) return failOnHandle(errno, handle);
    return st.st_size;
}

int L20_FileClose(int handle) {
    // Read before closing, because the link under /proc disappears with the descriptor.
    const std::string path = pathOfHandle(handle);
    // Linux releases the descriptor even when close is interrupted, so a
    // retry could close a descriptor another thread has just been given.
    if (close(handle) != 0 && errno != EINTR) return fail(errno, path);
    return 0;
}

int L20_FileSync(int handle) {
    if (fsync(handle) != 0) return failOnHandle(errno, handle);
    return 0;
}

int L20_FileRename(const char* from, const char* to) {
    if (from == nullptr || to == nullptr) return fail(EINVAL, "");
    if (rename(from, to) != 0) return fail(errno, to);
    // Only the destination's folder is synced; errors there do not fail the call.
    syncFolder(parentOf(to));
    return 0;
}

int L20_FileCreateUnique(const std::string& prefix, std::string* made) {
    // mkostemp replaces the six X characters in place, so name then holds the path of the new
    // file. The caller owns both the file and the open handle.
    std::string name = prefix + "XXXXXX";
    const int fd = mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0) return fail(errno, prefix);
    if (made) *made = name;
    return fd;
}

// Follows symbolic links. When the file cannot be examined, the default identity comes back and no
// error is recorded.
FileIdentity L20_FileIdentity(const char* path) {
    FileIdentity id;
    struct stat st;
    if (path == nullptr || stat(path, &st) != 0) return id;
    id.exists = true;
    id.size = static_cast<std::int64_t>(st.st_size);
    // Seconds and nanoseconds become one number: 5 s and 20 ns give 5000000020.
    id.modifiedNs = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    id.device = static_cast<std::uint64_t>(st.st_dev);
    id.inode = static_cast<std::uint64_t>(st.st_ino);
    return id;
}

int L20_FileLink(const char* from, const char* to) {
    if (from == nullptr || to == nullptr) return fail(EINVAL, "");
    // Unlike rename, link does not replace an existing destination but fails with EEXIST.
    if (link(from, to) != 0) return fail(errno, to);
    return 0;
}

int L20_FileModeLike(const char* path, const char* like, unsigned fallback) {
    if (path == nullptr) return fail(EINVAL, "");
    struct stat st;
    mode_t mode;
    if (like != nullptr && stat(like, &st) == 0) {
        mode = st.st_mode & 07777;
    } else {
        // The umask can be read only by setting it, so it is set to 0 and put back at once.
        const mode_t mask = umask(0);
        umask(mask);
        // A fallback of 0666 under a umask of 022 gives 0644, as for a newly created file.
        mode = static_cast<mode_t>(fallback) & ~mask;
    }
    if (chmod(path, mode) != 0) return fail(errno, path);
    return 0;
}

int L20_FileDelete(const char* path) {
    if (path == nullptr) return fail(EINVAL, "");
    if (unlink(path) != 0) return fail(errno, path);
    return 0;
}

int L20_FileExists(const char* path) {
    if (path == nullptr) return fail(EINVAL, "");
    struct stat st;
    if (stat(path, &st) == 0) return 1;
    // A missing file and a path that runs through something other than a folder both mean "not
    // there"; other failures, such as a folder that may not be searched, answer -1.
    if (errno == ENOENT || errno == ENOTDIR) return 0;
    return fail(errno, path);
}

int L20_DirExists(const char* path) {
    struct stat st;
    return path != nullptr && stat(path, &st) == 0 && S_ISDIR(st.st_mode) ? 1 : 0;
}

int L20_IsRegularFile(const char* path) {
    struct stat st;
    return path != nullptr && stat(path, &st) == 0 && S_ISREG(st.st_mode) ? 1 : 0;
}

// True only when resolving the path meets too many symbolic links, as with two links that name
// each other.
int L20_IsLinkLoop(const char* path) {
    struct stat st;
    return path != nullptr && stat(path, &st) != 0 && errno == ELOOP ? 1 : 0;
}

// Answers 0 or an errno value and changes out only on success.
int File_ReadAll(const std::string& path, std::string& out) {
    int fd = openRetrying(path.c_str(), O_RDONLY);
    if (fd < 0 || refuseFolder(fd) < 0) return errno;
    std::string data;
    char chunk[16384];
    for (;;) {
        const std::int64_t got = readFully(fd, chunk, sizeof chunk);
        if (got < 0) {
            const int err = errno;
            close(fd);
            return err;
        }
        data.append(chunk, static_cast<std::size_t>(got));
        // readFully fills the chunk unless the file ends, so a short chunk is the last. A file of
        // exactly 16384 bytes takes a second pass that reads 0.
        if (got < static_cast<std::int64_t>(sizeof chunk)) break;
    }
    close(fd);
    out = std::move(data);
    return 0;
}

int File_ReadBytes(const std::string& path, std::uint64_t maxBytes,
                   std::vector<std::uint8_t>& out) {
    int fd = openRetrying(path.c_str(), O_RDONLY);
    if (fd < 0 || refuseFolder(fd) < 0) return errno;
    std::vector<std::uint8_t> data;
    char chunk[16384];
    for (;;) {
        const std::int64_t got = readFully(fd, chunk, sizeof chunk);
        // Checked before the chunk is added, so data never exceeds the limit. With a limit of
        // 20000, a file of 20000 bytes passes and one of 20001 answers EFBIG.
        if (got < 0 || data.size() + static_cast<std::uint64_t>(got) > maxBytes) {
            const int err = got < 0 ? errno : EFBIG;
            close(fd);
            return err;
        }
        data.insert(data.end(), reinterpret_cast<const std::uint8_t*>(chunk),
                    reinterpret_cast<const std::uint8_t*>(chunk) + got);
        if (got < static_cast<std::int64_t>(sizeof chunk)) break;
    }
    close(fd);
    out = std::move(data);
    return 0;
}

int File_ReplaceContents(const std::string& path, std::string_view data, unsigned newMode) {
    const std::string target = resolveLink(path);
    struct stat st;
    // An existing file keeps its permissions. newMode applies to a new one exactly as given, since
    // fchmod ignores the umask.
    const mode_t mode = stat(target.c_str(), &st) == 0 ? (st.st_mode & 07777) : newMode;

    // Made next to the target, because rename works only within one file system.
    std::string temp = target + ".XXXXXX";
    const int fd = mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) return errno;
    int err = writeTemporary(fd, data, mode);
    // The descriptor is closed even after a failed write, and the first error is the one reported.
    if (close(fd) != 0 && err == 0) err = errno;
    if (err == 0 && rename(temp.c_str(), target.c_str()) != 0) err = errno;
    if (err != 0) {
        // The target has not been touched at this point, so removing the temporary file restores
        // the earlier state.
        unlink(temp.c_str());
        return err;
    }
    syncFolder(parentOf(target));
    return 0;
}

int File_MakeDirs(const std::string& path, unsigned mode) {
    if (path.empty()) return ENOENT;
    // Starts at 1 to skip a leading slash. "/a/b" checks "/a" and then "/a/b"; the last turn has
    // no further slash, and substr takes the whole path.
    for (std::size_t end = path.find('/', 1);; end = path.find('/', end + 1)) {
        if (const int err = makeOneDir(path.substr(0, end), mode)) return err;
        if (end == std::string::npos) return 0;
    }
}

std::string File_PathRelative(const std::string& path, const std::string& folder) {
    namespace fs = std::filesystem;
    const fs::path target(path), base(folder);
    if (!target.is_absolute() || !base.is_absolute()) return path;
    // Works on the text alone, without looking at the disk or following links: "/a/b/c.txt" seen
    // from "/a/d" becomes "../b/c.txt".
    const fs::path relative = target.lexically_normal().lexically_relative(base.lexically_normal());
    return relative.empty() ? path : relative.string();
}

std::string File_PathAbsolute(const std::string& path, const std::string& folder) {
    namespace fs = std::filesystem;
    const fs::path target(path), base(folder);
    if (path.empty() || target.is_absolute() || !base.is_absolute()) return path;
    // Undoes File_PathRelative: "../b/c.txt" under "/a/d" becomes "/a/b/c.txt".
    return (base / target).lexically_normal().string();
}

std::vector<MountPoint> File_MountPoints() {
    std::vector<MountPoint> out;
    FILE* table = setmntent("/proc/self/mounts", "r");
    if (!table) return out;
    mntent entry{};
    char buffer[4096];
    // The entry's strings lie in buffer, which the next call overwrites, so they are copied into
    // the list right away.
    while (getmntent_r(table, &entry, buffer, sizeof buffer))
        out.push_back({entry.mnt_dir ? entry.mnt_dir : "", entry.mnt_type ? entry.mnt_type : ""});
    endmntent(table);
    return out;
}

bool File_IsPseudoFileSystem(const std::string& type) {
    // Built once, on the first call. Names must match exactly, so only the listed fuse types
    // count.
    static const std::set<std::string> pseudo = {
        "proc",      "sysfs",      "tmpfs",    "devtmpfs",  "devpts",   "cgroup",
        "cgroup2",   "overlay",    "securityfs", "pstore",  "debugfs",  "tracefs",
        "mqueue",    "hugetlbfs",  "fusectl",  "configfs",  "bpf",      "autofs",
        "binfmt_misc", "nsfs",     "ramfs",    "rpc_pipefs", "efivarfs", "selinuxfs",
        "squashfs",  "fuse.gvfsd-fuse", "fuse.portal", "nfsd"};
    return pseudo.contains(type);
}
