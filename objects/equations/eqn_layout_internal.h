// What the layout passes and the drawing share: the run's state (size
// scale, style, bold) and the measures of glyphs and figures.
#pragma once

#include <cstdint>
#include <vector>

#include "objects/equations/eqn_layout.h"

namespace eqn {

// Percentages of the size that the layout rules name.
constexpr int pct(int size, int percent) {
    return size * percent / 100;
}

class Run {
  public:
    Run(const EqnPool& pool, const CharShape& base) : pool_(pool), base_(base) {}

    const EqnPool& pool() const { return pool_; }
    const CharShape& base() const { return base_; }
    std::int32_t baseSize() const { return base_.size; }

    // Effective size of a node in percent of the base size, and in units.
    int effective(const EqnNode& n) const { return n.sizePct * scale_ / 100; }
    std::int32_t sizeUnits(const EqnNode& n) const {
        return static_cast<std::int32_t>(static_cast<std::int64_t>(base_.size) * effective(n) /
                                         100);
    }
    std::int32_t toUnits(std::int32_t percent) const {
        return static_cast<std::int32_t>(static_cast<std::int64_t>(base_.size) * percent / 100);
    }

    // Style switches take effect for what follows, in the order both
    // passes and the drawing visit the tree.
    void apply(const EqnNode& n);
    void restart() {
        scale_ = 100;
        roman_ = false;
        bold_ = 0;
    }
    bool roman() const { return roman_; }
    int bold() const { return bold_; }
    void setBold(int level) { bold_ = level; }

    CharShape shapeAt(std::int32_t size, bool italic) const;
    std::int32_t glyphWidth(HChar internal, std::int32_t size, bool italic) const;
    std::int32_t blank(std::int32_t size) const { return glyphWidth(' ', size, false); }
    std::int32_t textWidth(const EqnNode& n, std::int32_t size) const;
    std::int32_t textGlyphs(const EqnNode& n, std::int32_t size,
                            std::vector<EqnPlacedGlyph>* out) const;
    // Width of a big operator's glyph (drawn at 125 %) or of "lim".
    std::int32_t bigOperatorWidth(const EqnNode& n, std::int32_t size) const;
    // Width of a delimiter drawn to any height.
    std::int32_t delimiterWidth(HChar code, std::int32_t size) const;
    // Width of the integral sign.
    static std::int32_t integralWidth(std::int32_t size) { return size * 45 / 100; }

  private:
    const EqnPool& pool_;
    CharShape base_;
    int scale_ = 100;
    bool roman_ = false;
    int bold_ = 0;
};

}  // namespace eqn
