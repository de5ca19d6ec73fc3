// Helpers for the platform tests: a private home folder per test, and
// draining the pending error.
#pragma once

#include <stdlib.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/errors.h"

namespace test {

// A path the build hands the tests when they run, through the environment
// (ctest sets it: see jw_tests in cmake/jw.cmake), so that no object file
// holds where the checkout or the build tree lies and the compiler cache
// serves every checkout alike. Ends the program when it is missing.
inline std::string pathFromEnv(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr || *value == '\0') {
        std::fprintf(stderr, "%s is not set: run the tests through ctest, or set it by hand\n",
                     name);
        std::exit(2);
    }
    return value;
}

// A file or folder of the source tree, named from its top.
inline std::string sourcePath(std::string_view relative) {
    return pathFromEnv("JW_SOURCE_DIR") + "/" + std::string(relative);
}

using Error = std::pair<std::uint32_t, std::string>;

// Everything waiting, pending first, and clears it all.
inline std::vector<Error> drainErrors() {
    std::vector<Error> out;
    if (L20_GetError() != 0) out.emplace_back(L20_GetError(), L20_GetErrorStr());
    std::uint32_t code;
    std::string detail;
    while (L20_ErrorNext(&code, &detail, true)) out.emplace_back(code, detail);
    L20_SetError(0);
    return out;
}

// A fresh folder that stands in for the user's home: HOME points into it,
// the XDG variables are unset so that their defaults apply, and TMPDIR is a
// folder of its own. Everything is restored and removed at the end, so tests
// never touch the real home and parallel test processes never meet.
class TestHome {
  public:
    TestHome() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "jwdw-test-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
        root_ = pattern;
        std::filesystem::create_directories(path("home"));
        std::filesystem::create_directories(path("tmp"));
        setEnv("HOME", path("home"));
        setEnv("TMPDIR", path("tmp"));
        setEnv("XDG_CONFIG_HOME", std::nullopt);
        setEnv("XDG_DATA_HOME", std::nullopt);
        setEnv("XDG_STATE_HOME", std::nullopt);
        setEnv("JWDW_DATA_DIR", getenvOpt("JWDW_DATA_DIR"));
        drainErrors();
    }

    ~TestHome() {
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) applyEnv(it->first, it->second);
        // Tests make folders read-only; give them back before removing.
        std::error_code ec;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(root_, ec))
            if (entry.is_directory(ec)) chmod(entry.path().c_str(), 0700);
        chmod(root_.c_str(), 0700);
        std::filesystem::remove_all(root_, ec);
        drainErrors();
    }

    TestHome(const TestHome&) = delete;
    TestHome& operator=(const TestHome&) = delete;

    std::string path(std::string_view relative) const {
        return root_ + "/" + std::string(relative);
    }
    std::string home(std::string_view relative = "") const {
        return path("home/") + std::string(relative);
    }

    // Sets (or, with nullopt, unsets) a variable until the end of the test.
    void setEnv(const std::string& name, std::optional<std::string> value) {
        saved_.emplace_back(name, getenvOpt(name.c_str()));
        applyEnv(name, value);
    }

    void write(const std::string& file, std::string_view contents) const {
        std::filesystem::create_directories(std::filesystem::path(file).parent_path());
        std::ofstream(file, std::ios::binary) << contents;
    }

    static std::string read(const std::string& file) {
        std::ifstream in(file, std::ios::binary);
        std::ostringstream out;
        out << in.rdbuf();
        return out.str();
    }

  private:
    static std::optional<std::string> getenvOpt(const char* name) {
        const char* value = std::getenv(name);
        return value ? std::optional<std::string>(value) : std::nullopt;
    }

    static void applyEnv(const std::string& name, const std::optional<std::string>& value) {
        if (value)
            setenv(name.c_str(), value->c_str(), 1);
        else
            unsetenv(name.c_str());
    }

    std::string root_;
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

inline unsigned permissionsOf(const std::string& path) {
    struct stat st {};
    stat(path.c_str(), &st);
    return st.st_mode & 07777;
}

// Counts the files that take the place of another (a safe save renames its
// temporary file over the old one) in a folder, from creation to count().
// The kernel queues the events, so nothing waits.
class FolderReplacements {
  public:
    explicit FolderReplacements(const std::string& dir)
        : fd_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
        std::filesystem::create_directories(dir);
        if (fd_ < 0 || inotify_add_watch(fd_, dir.c_str(), IN_MOVED_TO) < 0)
            throw std::runtime_error("cannot watch " + dir);
    }
    ~FolderReplacements() { close(fd_); }
    FolderReplacements(const FolderReplacements&) = delete;
    FolderReplacements& operator=(const FolderReplacements&) = delete;

    // The replacements of the file named `name` seen so far.
    int count(std::string_view name) {
        alignas(inotify_event) char buffer[65536];
        for (;;) {
            const ssize_t got = read(fd_, buffer, sizeof buffer);
            if (got <= 0) break;
            for (ssize_t at = 0; at < got;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                if (event->len > 0) ++seen_[event->name];
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        }
        const auto it = seen_.find(std::string(name));
        return it == seen_.end() ? 0 : it->second;
    }

  private:
    int fd_;
    std::map<std::string, int> seen_;
};

}  // namespace test
