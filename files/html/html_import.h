// Web pages turned into the program's markup, which the markup reader then
// reads: paragraphs, headings and lists (in the web styles), bold, italic
// and underlined runs, links (hyperlink boxes), tables and pictures (files
// beside the page, linked; their words as a lone picture's caption).
#pragma once

#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <vector>

// Pictures fetched for a page: its picture reference as written ("src")
// to the local file that holds it.
using HtmlPictureMap = std::map<std::string, std::string>;

// How a page is read: its code (an iconv name: `encoding` whatever the
// page says, else the page's declaration, else UTF-8 when its bytes are,
// else `fallback`), and whether its tables become tables or text.
struct HtmlReadOptions {
    std::string encoding;
    std::string fallback = "CP949";
    bool tables = true;
};

// The markup (in KS, other characters as references) of a page's bytes.
// `folder` is where the page's relative picture names are found (ending
// in "/"); a reference in `fetched` takes the file given there. Empty when
// the bytes hold no page at all. `unheld`, when given, gets the number of
// characters the internal code lacks (each is 〓 in the markup).
std::string Html_ToMarkup(std::span<const std::uint8_t> page, const std::string& folder,
                          const HtmlPictureMap* fetched = nullptr, std::size_t* unheld = nullptr,
                          const HtmlReadOptions& options = {});
// The picture references of a page ("src" of its pictures), in order, each
// once.
std::vector<std::string> Html_PictureReferences(std::span<const std::uint8_t> page);

// Whether the first bytes of a file look like a web page.
bool Html_LooksLikePage(std::span<const std::uint8_t> head);
