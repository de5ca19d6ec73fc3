// The print-server module's table (libjwcups.so, over the CUPS client
// library): what platform/draw/print_output.cpp needs of the server.
#pragma once

#include <string>
#include <utility>
#include <vector>

struct PrintServerModule {
    static constexpr const char* kModule = "jwcups";
    static constexpr unsigned kVersion = 1;
    // The queues' names (instances left out), in the server's order.
    std::vector<std::string> (*queues)();
    // The server's default queue; empty when it has none.
    std::string (*defaultQueue)();
    bool (*queueExists)(const std::string& name);
    // The PWG media name of a sheet (hundredths of a millimetre, short side
    // first): a standard size when one is near, else a custom one.
    std::string (*mediaName)(int width, int height);
    // Hands the file to the queue as a job; its id, or 0 with the server's
    // message in *error.
    int (*printFile)(const std::string& queue, const std::string& path, const std::string& title,
                     const std::vector<std::pair<std::string, std::string>>& options, std::string* error);
};
