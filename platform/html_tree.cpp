#include "platform/html_tree.h"

#include <libxml/HTMLparser.h>
#include <libxml/tree.h>

#include <algorithm>
#include <cctype>
#include <memory>

namespace {

std::string lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

bool validUtf8(std::span<const std::uint8_t> b) {
    for (std::size_t i = 0; i < b.size();) {
        const std::uint8_t c = b[i];
        std::size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        if (n == 0 || i + n > b.size()) return false;
        for (std::size_t k = 1; k < n; ++k)
            if ((b[i + k] & 0xC0) != 0x80) return false;
        i += n;
    }
    return true;
}

// libxml2's tree into ours, with an explicit stack: no page nests deep
// enough to exhaust ours.
void copyTree(xmlNode* first, HtmlNode* into) {
    struct Step {
        xmlNode* node;
        HtmlNode* parent;
    };
    std::vector<Step> stack;
    for (xmlNode* n = first; n; n = n->next) stack.push_back({n, into});
    into->children.reserve(into->children.size() + stack.size());
    std::reverse(stack.begin(), stack.end());
    // Children are appended in order: a parent's vector must not move while
    // pointers into it wait, so each parent's children are reserved first.
    while (!stack.empty()) {
        const Step s = stack.back();
        stack.pop_back();
        HtmlNode node;
        if (s.node->type == XML_ELEMENT_NODE) {
            node.element = true;
            node.name = lower(reinterpret_cast<const char*>(s.node->name));
            for (xmlAttr* a = s.node->properties; a; a = a->next) {
                xmlChar* v = xmlNodeGetContent(reinterpret_cast<xmlNode*>(a));
                node.attributes.emplace_back(lower(reinterpret_cast<const char*>(a->name)),
                                             v ? reinterpret_cast<const char*>(v) : "");
                xmlFree(v);
            }
        } else if (s.node->type == XML_TEXT_NODE || s.node->type == XML_CDATA_SECTION_NODE) {
            node.text = s.node->content ? reinterpret_cast<const char*>(s.node->content) : "";
        } else {
            continue;
        }
        std::size_t childCount = 0;
        for (xmlNode* c = s.node->children; c; c = c->next) ++childCount;
        node.children.reserve(childCount);
        s.parent->children.push_back(std::move(node));
        HtmlNode* made = &s.parent->children.back();
        std::vector<Step> kids;
        for (xmlNode* c = s.node->children; c; c = c->next) kids.push_back({c, made});
        stack.insert(stack.end(), kids.rbegin(), kids.rend());
    }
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
    const std::string head =
        lower(std::string(reinterpret_cast<const char*>(bytes.data()), std::min<std::size_t>(bytes.size(), 4096)));
    std::size_t at = head.find("charset=");
    if (at == std::string::npos) return {};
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
            bytes = bytes.subspan(marked == "UTF-8" ? 3 : 2);
        }
    }
    if (code.empty()) code = Html_DeclaredEncoding(bytes);
    if (code.empty()) code = validUtf8(bytes) ? "UTF-8" : fallback;
    if (bytes.size() > static_cast<std::size_t>(INT32_MAX)) return false;
    const int options = HTML_PARSE_RECOVER | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING |
                        HTML_PARSE_NONET | HTML_PARSE_NOBLANKS;
    std::unique_ptr<xmlDoc, decltype(&xmlFreeDoc)> doc(
        htmlReadMemory(reinterpret_cast<const char*>(bytes.data()), static_cast<int>(bytes.size()),
                       nullptr, code.empty() ? nullptr : code.c_str(), options),
        &xmlFreeDoc);
    // A code iconv does not know: the page's bytes as UTF-8 then.
    if (!doc && !code.empty())
        doc.reset(htmlReadMemory(reinterpret_cast<const char*>(bytes.data()),
                                 static_cast<int>(bytes.size()), nullptr, "UTF-8", options));
    if (!doc) return false;
    copyTree(xmlDocGetRootElement(doc.get()), root);
    return true;
}
