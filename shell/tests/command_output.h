// The standard output of a command the tests run (the PDF tools, the
// print server's tools).
#pragma once

#include <array>
#include <cstdio>
#include <memory>
#include <string>

namespace test {

// Standard output of a command; empty when it fails.
inline std::string commandOutput(const std::string& command) {
    std::string out;
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    if (!pipe) return out;
    std::array<char, 4096> buffer{};
    std::size_t n = 0;
    while ((n = std::fread(buffer.data(), 1, buffer.size(), pipe.get())) > 0)
        out.append(buffer.data(), n);
    return out;
}

}  // namespace test
