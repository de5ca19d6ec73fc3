// The tree the SGML parser builds: elements with upper-cased names and
// attributes, text runs and markup declarations, under one root. Nodes live
// in the tree's own store and link to each other by plain pointers, so that
// freeing a tree of any depth or width is one loop, never a recursion, and
// every walk here is iterative.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

enum class SgmlKind : std::uint8_t { kRoot = 0, kElement = 1, kDeclaration = 2, kText = 3 };

struct SgmlAttr {
    std::string name;  // upper-cased
    std::string value;
};

struct SgmlNode {
    SgmlKind kind = SgmlKind::kRoot;
    bool empty = false;           // an element that has no end tag and no children
    std::int32_t level = -1;      // -1 for the root, else the parent's level + 1
    std::int32_t nameId = 0;      // elements: into the tree's names; 0 is the empty name
    std::uint32_t textBegin = 0;  // text and declarations: bytes of the tree's input
    std::uint32_t textLength = 0;
    std::uint32_t attrBegin = 0;  // into the tree's attributes
    std::uint32_t attrCount = 0;
    SgmlNode* parent = nullptr;
    SgmlNode* next = nullptr;
    SgmlNode* firstChild = nullptr;
    SgmlNode* lastChild = nullptr;
};

class SgmlTree {
  public:
    SgmlTree();
    SgmlTree(const SgmlTree&) = delete;
    SgmlTree& operator=(const SgmlTree&) = delete;

    SgmlNode* root() { return root_; }

    // The bytes the parse read, which text nodes refer to.
    void setInput(std::string bytes) { input_ = std::move(bytes); }
    const std::string& input() const { return input_; }

    std::int32_t internName(std::string_view upperName);
    std::string_view name(const SgmlNode* node) const;
    std::size_t nameCount() const { return names_.size(); }
    // The id of a name, or -1 when no element or end tag carried it.
    std::int32_t findName(std::string_view upperName) const;

    // A new node, last child of parent.
    SgmlNode* append(SgmlNode* parent, SgmlKind kind);
    void addAttribute(SgmlNode* element, std::string name, std::string value);
    const SgmlAttr* attributes(const SgmlNode* node) const;

    // The raw bytes of a text or declaration node.
    std::string_view rawText(const SgmlNode* node) const;

    std::size_t nodeCount() const { return nodes_.size(); }

    // The code set of the bytes in the tree and the one callers take
    // strings in (text-code numbers; only 0 and 1 convert).
    int docCode = 1;
    int targetCode = 0;

    // The code and the line of the error that ended the parse; 0 when none.
    int errorCode = 0;
    int errorLine = 0;

  private:
    std::deque<SgmlNode> nodes_;
    std::vector<SgmlAttr> attrs_;
    std::vector<std::string> names_;
    std::unordered_map<std::string, std::int32_t> nameIds_;
    std::string input_;
    SgmlNode* root_ = nullptr;
};

// --- Search ---------------------------------------------------------------------------

// The walk starts at the start node (mode 0) or after it (mode 1: its first
// child, else the next node in document order), and goes in document order
// up to the end of the scope node's subtree (with no scope, to the end of
// the tree).
enum class SgmlFrom { kStart = 0, kAfterStart = 1 };

// The first element named name (upper case, compared exactly); 1 with *out
// set or null when there is none, 0 after an error (no start node).
int findTagInSGML(SgmlTree& tree, SgmlNode* start, SgmlNode** out, std::string_view name,
                  SgmlFrom mode, SgmlNode* scope);
// As findTagInSGML, but only matches at the given level count.
int Sgml_FindTagAtLevel(SgmlTree& tree, SgmlNode* start, SgmlNode** out, std::string_view name,
                        std::int32_t level, SgmlFrom mode, SgmlNode* scope);
// The first node of a kind.
int findElementInSGML(SgmlNode* start, SgmlNode** out, SgmlKind kind, SgmlFrom mode,
                      SgmlNode* scope);

// The next node in document order, not leaving scope's subtree; null at the end.
SgmlNode* Sgml_NextInOrder(SgmlNode* node, const SgmlNode* scope);
// The child elements of node named name, in order.
std::vector<SgmlNode*> Sgml_Children(SgmlTree& tree, SgmlNode* node, std::string_view name);
// The first child element named name, or null.
SgmlNode* Sgml_FirstChild(SgmlTree& tree, SgmlNode* node, std::string_view name);

// --- Attributes and strings -----------------------------------------------------------

// The value of an attribute (name compared without case); empty when the
// node is no element or lacks it. *present tells a present empty value
// from an absent one.
std::string Sgml_GetAttribute(const SgmlTree& tree, const SgmlNode* node, std::string_view name,
                              bool* present = nullptr);
// The text of a text or declaration node, converted from the tree's code
// set to the target set (KS to Johab or back; other pairs are copied), cut
// to at most maxBytes.
std::string SgmlString_Get(const SgmlTree& tree, const SgmlNode* node, std::size_t maxBytes);
