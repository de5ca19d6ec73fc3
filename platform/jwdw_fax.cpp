// jwdw-fax, the fax helper: it takes the fax program's arguments as an
// argument list
//     jwdw-fax PAGEFILE              one fax (the helper's form)
//     jwdw-fax /SEND PAGEFILE        the same (the fax program's form)
//     jwdw-fax /MERGE ADDRESSFILE    one fax for every entry of a mail
//                                    merge's address file
// and hands each page file to the fax command configured: JWDW_FAX_COMMAND,
// else the first line of $XDG_CONFIG_HOME/jwdw/fax-command (by default
// ~/.config/jwdw/fax-command), for example "sendfax -n -d {number} {file}"
// or "efax -d /dev/ttyS0 -t {number} {file}". The command is split at
// blanks and run without a shell; {file} stands for the page file (put at
// the end when no word names it), {number} and {name} for the merge
// entry's fax number and name (a word that names them is left out for a
// single fax). Exit status: 0 every fax handed on, 1 a command failed, 2
// wrong arguments, an unreadable address file or no command.
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

constexpr std::size_t kHeader = 36;
constexpr std::size_t kEntry = 106;
constexpr char kSignature[] = "QFAXMERGE V1.1";

struct Fax {
    std::string file;
    std::optional<std::string> number;
    std::optional<std::string> name;
};

std::vector<std::string> configuredCommand() {
    std::string line;
    if (const char* env = std::getenv("JWDW_FAX_COMMAND"); env && *env) {
        line = env;
    } else {
        std::string folder;
        if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg)
            folder = xdg;
        else if (const char* home = std::getenv("HOME"); home && *home)
            folder = std::string(home) + "/.config";
        std::ifstream in(folder + "/jwdw/fax-command");
        std::getline(in, line);
    }
    std::istringstream words(line);
    return {std::istream_iterator<std::string>(words), std::istream_iterator<std::string>()};
}

// The bytes of a field up to its zero byte.
std::string field(const char* at, std::size_t width) {
    return std::string(at, strnlen(at, width));
}

bool readAddressFile(const std::string& path, std::vector<Fax>* faxes) {
    std::ifstream in(path, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (bytes.size() < kHeader || std::memcmp(bytes.data(), kSignature, sizeof kSignature) != 0)
        return false;
    std::int32_t count = 0;
    for (int k = 3; k >= 0; --k)
        count = static_cast<std::int32_t>(static_cast<std::uint32_t>(count) << 8 |
                                          static_cast<unsigned char>(bytes[32 + k]));
    const std::size_t slash = path.find_last_of('/');
    const std::string folder = slash == std::string::npos ? "" : path.substr(0, slash + 1);
    // The entries written, even when the count says more.
    const std::size_t entries = (bytes.size() - kHeader) / kEntry;
    for (std::size_t i = 0; i < entries && i < static_cast<std::size_t>(std::max(count, 0)); ++i) {
        const char* e = bytes.data() + kHeader + i * kEntry;
        const std::string page = field(e + 93, 13);
        // A page file of the address file's own folder, nothing else.
        if (page.empty() || page.find('/') != std::string::npos || page[0] == '.') return false;
        faxes->push_back({folder + page, field(e + 21, 41), field(e, 21)});
    }
    return true;
}

std::vector<std::string> commandFor(const std::vector<std::string>& command, const Fax& fax) {
    std::vector<std::string> argv;
    bool named = false;
    for (const std::string& word : command) {
        if (word == "{file}") {
            argv.push_back(fax.file);
            named = true;
        } else if (word == "{number}" || word == "{name}") {
            const auto& value = word == "{number}" ? fax.number : fax.name;
            if (value) argv.push_back(*value);
        } else {
            argv.push_back(word);
        }
    }
    if (!named) argv.push_back(fax.file);
    return argv;
}

bool run(const std::vector<std::string>& argv) {
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ) != 0) {
        std::cerr << "jwdw-fax: cannot start " << argv[0] << ": " << std::strerror(errno) << "\n";
        return false;
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    std::vector<Fax> faxes;
    if (args.size() == 1 && args[0] != "/SEND" && args[0] != "/MERGE") {
        faxes.push_back({args[0], std::nullopt, std::nullopt});
    } else if (args.size() == 2 && args[0] == "/SEND") {
        faxes.push_back({args[1], std::nullopt, std::nullopt});
    } else if (args.size() == 2 && args[0] == "/MERGE") {
        if (!readAddressFile(args[1], &faxes)) {
            std::cerr << "jwdw-fax: " << args[1] << " is no fax address file\n";
            return 2;
        }
    } else {
        std::cerr << "usage: jwdw-fax PAGEFILE | /SEND PAGEFILE | /MERGE ADDRESSFILE\n";
        return 2;
    }
    const std::vector<std::string> command = configuredCommand();
    if (command.empty()) {
        std::cerr << "jwdw-fax: no fax command (JWDW_FAX_COMMAND or ~/.config/jwdw/fax-command)\n";
        return 2;
    }
    bool ok = true;
    for (const Fax& fax : faxes) ok = run(commandFor(command, fax)) && ok;
    return ok ? 0 : 1;
}
