// Files by path and handle. A handle is a POSIX file descriptor. Every
// operation answers -1 on failure and records the pending error from errno
// with the file's path as detail; paths are UTF-8.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Open modes of L20_FileOpen.
inline constexpr int kFileRead = 0;
inline constexpr int kFileWrite = 1;
inline constexpr int kFileReadWrite = 2;

// Seek origins of L20_FileSeek.
inline constexpr int kSeekSet = 0;
inline constexpr int kSeekCur = 1;
inline constexpr int kSeekEnd = 2;

// Opens an existing regular file; answers the handle. Anything else (a
// folder, a pipe, a device, a socket) is refused at once, never waited on:
// EISDIR for a folder, ENXIO for the others.
int L20_FileOpen(const char* path, int mode);
// Creates a file, or empties an existing one, open for reading and writing.
int L20_FileCreate(const char* path);

// Reads up to n bytes; fewer only at the end of the file. Answers the count.
std::int64_t L20_FileRead(int handle, void* buffer, std::int64_t n);
// Writes all n bytes; answers n.
std::int64_t L20_FileWrite(int handle, const void* buffer, std::int64_t n);
// Moves the position (kSeekSet, kSeekCur, kSeekEnd); answers the new one.
std::int64_t L20_FileSeek(int handle, std::int64_t offset, int origin);
// The size of an open file.
std::int64_t L20_FileLength(int handle);
// Answers 0 when closed.
int L20_FileClose(int handle);

// Flushes what was written to the disk; answers 0.
int L20_FileSync(int handle);
// Renames over an existing target in one step and syncs the target's
// folder, so that the new name survives a power cut; answers 0.
int L20_FileRename(const char* from, const char* to);
// Creates a new file of a unique name beginning with `prefix` (a path
// whose last part is the start of the name), open for reading and writing
// and readable only by the user; answers the handle and sets *made.
int L20_FileCreateUnique(const std::string& prefix, std::string* made);

// A second name for an existing file (a hard link); answers 0.
int L20_FileLink(const char* from, const char* to);
// Gives `path` the permissions of `like`, or `fallback` less the process's
// umask when `like` does not exist; answers 0.
int L20_FileModeLike(const char* path, const char* like, unsigned fallback);

// Answers 0 when the file is gone.
int L20_FileDelete(const char* path);
// 1 when something exists at path, 0 when nothing does; -1 (with the error
// recorded) when it cannot be told, e.g. a folder on the way is unreadable.
int L20_FileExists(const char* path);
// 1 when path is a folder, else 0; nothing is recorded.
int L20_DirExists(const char* path);
// 1 when path is a regular file (through symbolic links), else 0; nothing
// is recorded.
int L20_IsRegularFile(const char* path);
// 1 when the path cannot be followed because its links lead round in a
// loop.
int L20_IsLinkLoop(const char* path);

// What tells one state of a file on disk from another: a file that another
// program wrote since has a new size, time or file number. Records nothing.
struct FileIdentity {
    bool exists = false;
    std::int64_t size = 0;
    std::int64_t modifiedNs = 0;
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    bool operator==(const FileIdentity&) const = default;
};
FileIdentity L20_FileIdentity(const char* path);

// Helpers for the other services; they record nothing themselves.

// Reads a whole file into out. Answers 0, or the errno of the failure.
int File_ReadAll(const std::string& path, std::string& out);
// Reads a whole file of at most maxBytes into out, without reading further
// into a larger one. Answers 0, the errno of the failure, or EFBIG (out
// left as it was) when the file is larger.
int File_ReadBytes(const std::string& path, std::uint64_t maxBytes,
                   std::vector<std::uint8_t>& out);

// Replaces the file at path with data so that readers see either the old or
// the new contents, never a mix: the data go to a temporary file in the same
// folder, are synced, and the temporary file is renamed over the old one.
// A symbolic link is followed so that the link survives. The new file takes
// the old one's permissions, or `newMode` when there was none. Answers 0, or
// the errno of the failure, with the old file untouched.
int File_ReplaceContents(const std::string& path, std::string_view data, unsigned newMode);

// An absolute `path` written relative to the absolute `folder` ("sub/a.jwd",
// "../b/a.jwd"); any other path as it is.
std::string File_PathRelative(const std::string& path, const std::string& folder);
// A relative `path` joined to the absolute `folder` and made plain (no "."
// or ".." steps); any other path as it is.
std::string File_PathAbsolute(const std::string& path, const std::string& folder);

// Creates the folder and any missing parents with the given mode. Answers 0,
// or the errno of the failure.
int File_MakeDirs(const std::string& path, unsigned mode);

// The file systems mounted on this machine, in the order the system lists
// them: each one's mount point and type ("ext4", "proc", "tmpfs"...).
// Empty when the list cannot be read.
struct MountPoint {
    std::string path;
    std::string type;
};
std::vector<MountPoint> File_MountPoints();
// Whether a file system type holds no user files: the kernel's own
// (proc, sysfs, cgroup...), memory ones (tmpfs) and container overlays.
bool File_IsPseudoFileSystem(const std::string& type);
