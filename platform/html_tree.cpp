/*
 * Works out which character code a page is in, then hands the bytes and that code to the HTML
 * parser module, which fills the caller's tree. The first source that answers wins: the caller, a
 * byte-order mark, the page's own charset, then a check of the bytes themselves.
 */
#include "platform/html_tree.h"

#include <algorithm>
#include <cctype>

#include "platform/modules.h"
#include "platform/modules/html_module.h"

namespace {

// The lambda takes unsigned char because std::tolower is undefined for negative values, which
// bytes above 0x7F would be where char is signed.
std::string lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

bool validUtf8(std::span<const std::uint8_t> b) {
    for (std::size_t i = 0; i < b.size();) {
        const std::uint8_t c = b[i];
        // The high bits of the lead byte give the length: 0xC3 >> 5 is 6, so two bytes. A stray
        // continuation byte such as 0x80 fits no case, gives 0 and fails below.
        std::size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        if (n == 0 || i + n > b.size()) return false;
        for (std::size_t k = 1; k < n; ++k)
            if ((b[i + k] & 0xC0) != 0x80) return false;
        i += n;
    }
    return true;
}

// The code a byte-order mark names, or empty.
std::string markedEncoding(std::span<const std::uint8_t> b) {
    if (b.size() >= 3 && b[0] == 0xEF && b[1] == 0xBB && b[2] == 0xBF) return "UTF-8";
    if (b.size() >= 2 && b[0] == 0xFF && b[1] == 0xFE) return "UTF-16LE";
    if (b.size() >= 2 && b[0] == 0xFE && b[1] == 0xFF) return "UTF-16BE";
    return {};
}

}  // namespace

std::string HtmlNode::attribute(std::string_view key) const {
    for (const auto& [k, v] : attributes)
        if (k == key) return v;
    return {};
}

std::string Html_DeclaredEncoding(std::span<const std::uint8_t> bytes) {
    // Lower-casing lets "CHARSET=" match too, and it means the name comes back in lower case.
    const std::string head =
        lower(std::string(reinterpret_cast<const char*>(bytes.data()), std::min<std::size_t>(bytes.size(), 4096)));
    std::size_t at = head.find("charset=");
    if (at == std::string::npos) return {};
    // Steps over the 8 characters of "charset=", then over an opening quote, so charset="utf-8"
    // gives utf-8.
    at += 8;
    while (at < head.size() && (head[at] == '"' || head[at] == '\'' || head[at] == ' ')) ++at;
    std::string name;
    while (at < head.size() && (std::isalnum(static_cast<unsigned char>(head[at])) || head[at] == '-' || head[at] == '_'))
        name += head[at++];
    return name;
}

bool Html_Parse(std::span<const std::uint8_t> bytes, const std::string& encoding,
                const std::string& fallback, HtmlNode* root) {
    *root = HtmlNode{};
    root->element = true;
    root->name = "#document";
    std::string code = encoding;
    // A byte-order mark says the code whatever the page declares.
    if (code.empty()) {
        if (const std::string marked = markedEncoding(bytes); !marked.empty()) {
            code = marked;
            // Drops the mark so that it does not reach the parser as page text: 3 bytes for UTF-8,
            // 2 for either UTF-16 order.
            bytes = bytes.subspan(marked == "UTF-8" ? 3 : 2);
        }
    }
    if (code.empty()) code = Html_DeclaredEncoding(bytes);
    // Pure ASCII and empty input pass the check, so they count as UTF-8 and not as fallback.
    if (code.empty()) code = validUtf8(bytes) ? "UTF-8" : fallback;
    if (bytes.size() > static_cast<std::size_t>(INT32_MAX)) return false;
    // libxml2 comes with the first page read, not at every start; a
    // module that cannot be loaded is traced by the loader.
    const HtmlModule* parser = L20_Module<HtmlModule>(nullptr);
    return parser && parser->parse(bytes, code, root);
}
