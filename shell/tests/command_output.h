// The standard output of a command the tests run (the PDF tools, the
// print server's tools).
#pragma once

#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "platform/tests/test_support.h"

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

// The print server's queue that writes PDF files ("JwdwTestPDF"), made
// when missing; the folder it writes into, empty without a print server.
inline std::filesystem::path testPrinterFolder() {
    const std::string out = commandOutput(
        "'" + test::sourcePath("scripts/ensure-test-printer.sh") + "' 2>/dev/null");
    if (out.empty()) return {};
    return std::filesystem::path(out.substr(0, out.find('\n')));
}

// The PDF a queue job of this title wrote, once the job is done; waits for
// it (the server works on its own time), empty after three minutes.
inline std::filesystem::path waitForQueuePdf(const std::filesystem::path& folder,
                                             const std::string& title) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::minutes(3);
    while (std::chrono::steady_clock::now() < until) {
        const bool queued = !commandOutput("lpstat -o JwdwTestPDF 2>/dev/null").empty();
        if (!queued)
            for (const auto& entry : std::filesystem::directory_iterator(folder))
                if (entry.path().filename().string().find(title) != std::string::npos &&
                    std::filesystem::file_size(entry.path()) > 0)
                    return entry.path();
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return {};
}

}  // namespace test
