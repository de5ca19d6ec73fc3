/*
 * Builds and reads a parsed markup tree whose nodes link by plain pointers. Nodes, names and
 * attributes sit in stores owned by the tree: an element refers to its name by id and to its
 * attributes by a start and a count, while text and declaration nodes are byte ranges in the
 * stored input, so setInput has to run before their text is read. The searches turn a name into an
 * id first and then compare integers along one shared walk in document order. Text is converted
 * between code sets when it is asked for, not when it is stored.
 */
#include "files/markup/sgml_tree.h"

#include <algorithm>
#include <cctype>

#include "files/markup/sgml_parser.h"
#include "platform/charcode/code_library.h"

SgmlTree::SgmlTree() {
    // Id 0 goes to the empty name, so a nameId left at its default still indexes names_ and reads
    // as an empty string.
    names_.emplace_back();
    nameIds_.emplace(std::string(), 0);
    // A deque does not move its elements when one is added at the end, so root_ and the links
    // between nodes stay valid as the tree grows; a vector would break them.
    root_ = &nodes_.emplace_back();
}

std::int32_t SgmlTree::internName(std::string_view upperName) {
    const auto found = nameIds_.find(std::string(upperName));
    if (found != nameIds_.end()) return found->second;
    const auto id = static_cast<std::int32_t>(names_.size());
    names_.emplace_back(upperName);
    nameIds_.emplace(names_.back(), id);
    return id;
}

std::string_view SgmlTree::name(const SgmlNode* node) const {
    if (!node || node->kind != SgmlKind::kElement) return {};
    return names_[static_cast<std::size_t>(node->nameId)];
}

std::int32_t SgmlTree::findName(std::string_view upperName) const {
    const auto found = nameIds_.find(std::string(upperName));
    return found == nameIds_.end() ? -1 : found->second;
}

SgmlNode* SgmlTree::append(SgmlNode* parent, SgmlKind kind) {
    SgmlNode& node = nodes_.emplace_back();
    node.kind = kind;
    node.parent = parent;
    // The parent must not be null. The root is at level -1, so its children are at 0 and theirs at
    // 1.
    node.level = parent->level + 1;
    if (parent->lastChild)
        parent->lastChild->next = &node;
    else
        parent->firstChild = &node;
    parent->lastChild = &node;
    return &node;
}

void SgmlTree::addAttribute(SgmlNode* element, std::string name, std::string value) {
    // One element's attributes must be added in an unbroken run: with 5 stored and 2 added here,
    // the range is 5 to 6, and an attribute added to another element in between would fall inside
    // it.
    if (element->attrCount == 0) element->attrBegin = static_cast<std::uint32_t>(attrs_.size());
    attrs_.push_back({std::move(name), std::move(value)});
    ++element->attrCount;
}

const SgmlAttr* SgmlTree::attributes(const SgmlNode* node) const {
    // Points into a vector, so a later addAttribute can leave it dangling.
    return node->attrCount ? &attrs_[node->attrBegin] : nullptr;
}

std::string_view SgmlTree::rawText(const SgmlNode* node) const {
    if (!node || (node->kind != SgmlKind::kText && node->kind != SgmlKind::kDeclaration)) return {};
    return std::string_view(input_).substr(node->textBegin, node->textLength);
}

// --- Search ---------------------------------------------------------------------------

SgmlNode* Sgml_NextInOrder(SgmlNode* node, const SgmlNode* scope) {
    // The child is taken before scope is tested, so a walk started at scope itself still enters
    // its subtree; climbing back up to scope ends it.
    if (node->firstChild) return node->firstChild;
    while (node && node != scope) {
        if (node->next) return node->next;
        node = node->parent;
    }
    return nullptr;
}

namespace {

// The next node after `node`'s own subtree, within scope.
SgmlNode* nextAfterSubtree(SgmlNode* node, const SgmlNode* scope) {
    while (node && node != scope) {
        if (node->next) return node->next;
        node = node->parent;
    }
    return nullptr;
}

SgmlNode* firstCandidate(SgmlNode* start, SgmlFrom mode, const SgmlNode* scope) {
    if (mode == SgmlFrom::kStart) return start;
    if (start->firstChild) return start->firstChild;
    return nextAfterSubtree(start, scope);
}

template <class Match>
SgmlNode* walk(SgmlNode* start, SgmlFrom mode, SgmlNode* scope, Match&& match) {
    for (SgmlNode* n = firstCandidate(start, mode, scope); n; n = Sgml_NextInOrder(n, scope))
        if (match(n)) return n;
    return nullptr;
}

}  // namespace

int findTagInSGML(SgmlTree& tree, SgmlNode* start, SgmlNode** out, std::string_view name,
                  SgmlFrom mode, SgmlNode* scope) {
    *out = nullptr;
    if (!start) return Sgml_ReportError(4, 1, "in findTagInSGML()", "", 0);
    const std::int32_t id = tree.findName(name);
    // A name the tree has not seen cannot match, so the walk is skipped; that counts as a
    // successful search with *out null.
    if (id < 0 || name.empty()) return 1;
    *out = walk(start, mode, scope, [id](const SgmlNode* n) {
        return n->kind == SgmlKind::kElement && n->nameId == id;
    });
    return 1;
}

int Sgml_FindTagAtLevel(SgmlTree& tree, SgmlNode* start, SgmlNode** out, std::string_view name,
                        std::int32_t level, SgmlFrom mode, SgmlNode* scope) {
    *out = nullptr;
    if (!start) return Sgml_ReportError(4, 1, "in findTagInSGML()", "", 0);
    const std::int32_t id = tree.findName(name);
    if (id < 0 || name.empty()) return 1;
    *out = walk(start, mode, scope, [id, level](const SgmlNode* n) {
        return n->kind == SgmlKind::kElement && n->nameId == id && n->level == level;
    });
    return 1;
}

int findElementInSGML(SgmlNode* start, SgmlNode** out, SgmlKind kind, SgmlFrom mode,
                      SgmlNode* scope) {
    *out = nullptr;
    if (!start) return Sgml_ReportError(4, 1, "in findElementInSGML()", "", 0);
    *out = walk(start, mode, scope, [kind](const SgmlNode* n) { return n->kind == kind; });
    return 1;
}

std::vector<SgmlNode*> Sgml_Children(SgmlTree& tree, SgmlNode* node, std::string_view name) {
    std::vector<SgmlNode*> out;
    const std::int32_t id = tree.findName(name);
    if (!node || id < 0) return out;
    for (SgmlNode* c = node->firstChild; c; c = c->next)
        if (c->kind == SgmlKind::kElement && c->nameId == id) out.push_back(c);
    return out;
}

SgmlNode* Sgml_FirstChild(SgmlTree& tree, SgmlNode* node, std::string_view name) {
    const std::int32_t id = tree.findName(name);
    if (!node || id < 0) return nullptr;
    for (SgmlNode* c = node->firstChild; c; c = c->next)
        if (c->kind == SgmlKind::kElement && c->nameId == id) return c;
    return nullptr;
}

// --- Attributes and strings -----------------------------------------------------------

namespace {

bool equalsNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::toupper(static_cast<unsigned char>(x)) ==
                      std::toupper(static_cast<unsigned char>(y));
           });
}

}  // namespace

std::string Sgml_GetAttribute(const SgmlTree& tree, const SgmlNode* node, std::string_view name,
                              bool* present) {
    // Cleared first, so both the early return and a search without a match report the attribute as
    // absent.
    if (present) *present = false;
    if (!node || node->kind != SgmlKind::kElement || node->attrCount == 0) return {};
    const SgmlAttr* attrs = tree.attributes(node);
    for (std::uint32_t i = 0; i < node->attrCount; ++i) {
        // The first match wins when a name occurs twice.
        if (!equalsNoCase(attrs[i].name, name)) continue;
        if (present) *present = true;
        return attrs[i].value;
    }
    return {};
}

std::string SgmlString_Get(const SgmlTree& tree, const SgmlNode* node, std::size_t maxBytes) {
    std::string text(tree.rawText(node).substr(0, maxBytes));
    const bool convert =
        (tree.docCode == 1 && tree.targetCode == 0) || (tree.docCode == 0 && tree.targetCode == 1);
    if (!convert || text.empty()) return text;
    // Both sets use two bytes for every two-byte character, so the result
    // fits in the same room.
    std::string out(text.size() + 2, '\0');
    const int n = Code_ConvertMB(text.c_str(), std::span<char>(out.data(), out.size()),
                                 tree.docCode, tree.targetCode);
    // A negative result from the conversion is clamped to zero and gives an empty string.
    out.resize(static_cast<std::size_t>(std::max(0, n)));
    return out;
}
