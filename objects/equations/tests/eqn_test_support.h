// Reading a parsed equation back as a short text, for tables of cases.
#pragma once

#include <string>

#include "objects/equations/eqn_script.h"
#include "platform/charcode/convert.h"

namespace eqn_test {

inline HString h(std::string_view utf8) {
    return Code_Utf8ToHStr(utf8);
}

// Text and groups give an empty name because dumpNode marks them by their letters or braces
// instead. An unlisted type becomes a question mark and its number, so a new node kind shows up in
// a failed comparison.
inline std::string typeName(std::int32_t type) {
    switch (type) {
        case kNodeText:
            return "";
        case kNodeBigOp:
            return "op";
        case kNodeAccent:
            return "accent";
        case kNodeOver:
            return "over";
        case kNodeAtop:
            return "atop";
        case kNodeBinom:
            return "binom";
        case kNodeRm:
            return "rm";
        case kNodeIt:
            return "it";
        case kNodeMit:
            return "mit";
        case kNodeMatrix:
            return "matrix";
        case kNodePhantom:
            return "phantom";
        case kNodePile:
            return "pile";
        case kNodeLPile:
            return "lpile";
        case kNodeRPile:
            return "rpile";
        case kNodeRel:
            return "rel";
        case kNodeBuildRel:
            return "buildrel";
        case kNodeScale:
            return "scale";
        case kNodeCases:
            return "cases";
        case kNodeEqAlign:
            return "eqalign";
        case kNodeNot:
            return "not";
        case kNodeColumnMark:
            return "&";
        case kNodeLeft:
            return "left";
        case kNodeRight:
            return "right";
        case kNodeBigg:
            return "bigg";
        case kNodeIntegral:
            return "int";
        case kNodeRoot:
            return "sqrt";
        case kNodeGroup:
            return "";
        default:
            return "?" + std::to_string(type);
    }
}

// Text units: letters as they are, the roman mark as "R:", its end as
// "|", anything else beyond ASCII as its code in hex.
inline std::string glyphText(const EqnNode& n) {
    std::string out;
    // The first unit holds the count and the letters start at 1. The second bound ends the loop
    // after kEqnTextUnits even when the count is larger.
    for (int i = 1; i <= n.glyph[0] && i <= kEqnTextUnits; ++i) {
        HChar u = n.glyph[static_cast<std::size_t>(i)];
        if (u == kTextRomanMark)
            out += "R:";
        else if (u == kTextRomanEnd)
            out += "|";
        else if (u >= 0x20 && u < 0x7F)
            out += static_cast<char>(u);
        else {
            // Sixteen bytes are enough for a 32-bit value: two brackets, eight hex digits and the
            // closing null take eleven.
            char buf[16];
            std::snprintf(buf, sizeof buf, "<%X>", static_cast<unsigned>(u));
            out += buf;
        }
    }
    return out;
}

// Declared ahead since dumpNode and dumpList call each other.
std::string dumpList(const EqnPool& pool, std::uint16_t first, int pct);

// Writes the name, glyph details, size, children, upper script and lower script in that fixed
// order, which expected strings have to follow. A text x at 100 percent whose upper node is a 2 at
// 60 percent comes out as x^2@60.
inline std::string dumpNode(const EqnPool& pool, std::uint16_t n, int parentPct) {
    const EqnNode& node = pool[n];
    std::string out = typeName(node.type);
    if (node.type == kNodeText) {
        // kGlyphLiteral in the first unit is a marker and no count, so it is tested before
        // glyphText would take it for a length.
        out += node.glyph[0] == kGlyphLiteral ? "\"lit\"" : glyphText(node);
    } else if (node.type == kNodeBigOp || node.type == kNodeIntegral || node.type == kNodeAccent ||
               node.type == kNodeScale || node.type == kNodeLeft || node.type == kNodeRight ||
               node.type == kNodeBigg || node.type == kNodeNot || node.type == kNodeRel ||
               node.type == kNodeBuildRel) {
        out += "(" + std::to_string(node.glyph[0]) + ")";
    } else if (node.type == kNodeMatrix && node.glyph[0] != 0) {
        // For a matrix the first two units are characters, printed as a pair; a zero first unit
        // prints nothing.
        out += std::string("(") + static_cast<char>(node.glyph[0]) +
               static_cast<char>(node.glyph[1]) + ")";
    }
    // The size appears only where it differs from the parent's.
    if (node.sizePct != parentPct) out += "@" + std::to_string(node.sizePct);
    if (node.child != 0) {
        if (node.type == kNodeGroup)
            out += "{" + dumpList(pool, node.child, node.sizePct) + "}";
        else
            out += "[" + dumpList(pool, node.child, node.sizePct) + "]";
    }
    if (node.upper != 0) out += "^" + dumpNode(pool, node.upper, node.sizePct);
    if (node.lower != 0) out += "_" + dumpNode(pool, node.lower, node.sizePct);
    return out;
}

inline std::string dumpList(const EqnPool& pool, std::uint16_t first, int pct) {
    std::string out;
    // Index 0 ends a chain, so an empty list gives an empty string.
    for (std::uint16_t n = first; n != 0; n = pool[n].next) {
        if (!out.empty()) out += " ";
        out += dumpNode(pool, n, pct);
    }
    return out;
}

// The rows of the top-level EQALIGN, joined by " # ".
inline std::string dumpScript(const EqnPool& pool) {
    std::string out;
    for (std::uint16_t row = pool[pool.root].child; row != 0; row = pool[row].next) {
        if (!out.empty()) out += " # ";
        // The row's own name and size are not printed. Its children are compared with 100 percent,
        // so those at another size carry the mark themselves.
        out += dumpList(pool, pool[row].child, 100);
    }
    return out;
}

}  // namespace eqn_test
