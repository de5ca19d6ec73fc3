// The web-page parser's module: libxml2's HTML parser, loaded on first
// use (platform/modules/html_module.h).
#include "platform/modules/html_module.h"

#include <libxml/HTMLparser.h>
#include <libxml/tree.h>

#include <algorithm>
#include <cctype>
#include <memory>
#include <vector>

#include "platform/modules/module_entry.h"

namespace {

std::string lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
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

bool parse(std::span<const std::uint8_t> bytes, const std::string& code, HtmlNode* root) {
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

constexpr HtmlModule kTable{parse};

}  // namespace

JW_MODULE_ENTRY(unsigned version) {
    return version == HtmlModule::kVersion ? &kTable : nullptr;
}
