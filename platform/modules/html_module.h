// The web-page parser's module (libjwhtml.so, over libxml2's tolerant HTML
// parser): what platform/html_tree.cpp needs of the library, loaded with
// the first web page read, not at every start.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "platform/html_tree.h"

struct HtmlModule {
    static constexpr const char* kModule = "jwhtml";
    static constexpr unsigned kVersion = 1;
    // The page's tree under `root`, read in the code `code` (an iconv
    // name), or as UTF-8 when the library does not know that code; false
    // when nothing could be parsed.
    bool (*parse)(std::span<const std::uint8_t> bytes, const std::string& code, HtmlNode* root);
};
