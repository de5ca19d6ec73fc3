// Web pages turned into the program's markup, which the markup reader then
// reads: paragraphs and headings, bold, italic and underlined runs, lists,
// tables and pictures (files beside the page, linked).
#pragma once

#include <cstdint>
#include <span>
#include <string>

// The markup (in KS, other characters as references) of a page's bytes.
// `folder` is where the page's relative picture names are found (ending
// in "/"). Empty when the bytes hold no page at all.
std::string Html_ToMarkup(std::span<const std::uint8_t> page, const std::string& folder);

// Whether the first bytes of a file look like a web page.
bool Html_LooksLikePage(std::span<const std::uint8_t> head);
