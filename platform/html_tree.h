// Web pages parsed as browsers parse them (libxml2's tolerant HTML parser):
// a tree of elements and texts in UTF-8, whatever code the page was in.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <utility>
#include <vector>

struct HtmlNode {
    bool element = false;
    std::string name;  // lower-case element name
    std::string text;  // a text node's UTF-8 text
    std::vector<std::pair<std::string, std::string>> attributes;
    std::vector<HtmlNode> children;

    // An attribute's value, empty when absent.
    std::string attribute(std::string_view key) const;
};

// Parses a page. `encoding` names its code (an iconv name) or is empty: the
// page's own declaration then holds, else UTF-8 when its bytes are UTF-8,
// else `fallback`. False only when nothing could be parsed.
bool Html_Parse(std::span<const std::uint8_t> bytes, const std::string& encoding,
                const std::string& fallback, HtmlNode* root);
// The code a page declares in its first bytes (a meta charset), or empty.
std::string Html_DeclaredEncoding(std::span<const std::uint8_t> bytes);
