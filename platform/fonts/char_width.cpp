#include "platform/fonts/char_width.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include "platform/font_table.h"
#include "platform/fonts/face_cache.h"
#include "platform/fonts/font_groups.h"

namespace {

MetricsSource g_source = MetricsSource::Fonts;

// The answers of the faces' path, by request: a long text asks the same
// few thousand characters in the same few shapes over and over, and each
// answer costs a group, a face slot, a glyph entry and a division. A table
// for each of the last few shapes (face, attributes, size, ratio), its
// widths by code in pages of 256 made when first asked; all emptied when
// the face tables or the faces change.
class WidthMemo {
  public:
    // The answer kept for `code` and `request`, or -1.
    int find(HChar code, const WidthRequest& r) {
        if (tables_.empty()) return -1;
        if (generation_ != L20_FontTableGeneration()) {
            clear();
            return -1;
        }
        Table* t = tableOf(r);
        if (!t) return -1;
        const Page* page = t->pages[code >> 8].get();
        return page ? (*page)[code & 0xFF] : -1;
    }
    void keep(HChar code, const WidthRequest& r, int width) {
        if (tables_.empty()) generation_ = L20_FontTableGeneration();
        Table* t = tableOf(r);
        if (!t) {
            if (tables_.size() == kTables) tables_.pop_back();
            tables_.insert(tables_.begin(), std::make_unique<Table>());
            t = tables_.front().get();
            t->face = r.face;
            t->attrs = r.attrs;
            t->size = r.size;
            t->ratio = r.ratio;
        }
        std::unique_ptr<Page>& page = t->pages[code >> 8];
        if (!page) {
            page = std::make_unique<Page>();
            page->fill(-1);
        }
        (*page)[code & 0xFF] = width;
    }
    void clear() { tables_.clear(); }

  private:
    static constexpr std::size_t kTables = 8;
    using Page = std::array<std::int32_t, 256>;
    struct Table {
        int face = 0, attrs = 0, size = 0, ratio = 0;
        std::array<std::unique_ptr<Page>, 256> pages;
    };

    // The table of the request's shape, moved to the front; null when none.
    Table* tableOf(const WidthRequest& r) {
        const auto same = [&r](const std::unique_ptr<Table>& t) {
            return t->face == r.face && t->attrs == r.attrs && t->size == r.size &&
                   t->ratio == r.ratio;
        };
        if (tables_.empty()) return nullptr;
        if (same(tables_.front())) return tables_.front().get();
        const auto it = std::find_if(tables_.begin() + 1, tables_.end(), same);
        if (it == tables_.end()) return nullptr;
        std::rotate(tables_.begin(), it, it + 1);
        return tables_.front().get();
    }

    std::vector<std::unique_ptr<Table>> tables_;
    std::uint64_t generation_ = 0;
};

WidthMemo& widthMemo() {
    static WidthMemo memo;
    return memo;
}

// Ratios and sizes far beyond any real shape are clamped, so that the
// products below stay inside 64 bits.
constexpr int kMaxRatio = 10000;
constexpr std::int64_t kMaxSize = 1 << 24;

std::int64_t effectiveRatio(int ratio) {
    return ratio > 0 ? std::min(ratio, kMaxRatio) : 100;
}

// numerator / denominator rounded to the nearest integer, halves up; both
// positive. Answers beyond int are clamped.
int roundedQuotient(std::int64_t numerator, std::int64_t denominator) {
    std::int64_t q = (numerator + denominator / 2) / denominator;
    return static_cast<int>(std::min<std::int64_t>(q, std::numeric_limits<int>::max()));
}

}  // namespace

void Font_SetMetricsSource(MetricsSource source) {
    g_source = source;
    widthMemo().clear();
}

void Font_ForgetWidths() {
    widthMemo().clear();
}

MetricsSource Font_GetMetricsSource() {
    return g_source;
}

int Font_SyntheticWidth(HChar code, const WidthRequest& request) {
    std::int64_t size =
        std::min<std::int64_t>(Font_GlyphSize(request.size, request.attrs), kMaxSize);
    if (size <= 0) return 0;
    std::int64_t em = Font_IsFullWidth(code) ? size : size / 2;
    return roundedQuotient(em * effectiveRatio(request.ratio), 100);
}

namespace {

int fontWidth(HChar code, const WidthRequest& request) {
    const GlyphAdvance glyph = Font_ResolveAdvance(code, request.face, request.attrs);
    // A code without a character keeps the width it always had; only its
    // stand-in sign is drawn.
    if (glyph.face == nullptr || glyph.standIn) return Font_SyntheticWidth(code, request);
    std::int64_t size =
        std::min<std::int64_t>(Font_GlyphSize(request.size, request.attrs), kMaxSize);
    if (size <= 0) return 0;
    return roundedQuotient(glyph.designAdvance * size * effectiveRatio(request.ratio),
                           std::int64_t{glyph.face->unitsPerEm} * 100);
}

}  // namespace

int L20_GetCharWidth(HChar code, const WidthRequest& request) {
    if (request.size <= 0) return 0;
    if (g_source == MetricsSource::Synthetic) return Font_SyntheticWidth(code, request);
    WidthMemo& memo = widthMemo();
    if (const int kept = memo.find(code, request); kept >= 0) return kept;
    const int width = fontWidth(code, request);
    memo.keep(code, request, width);
    return width;
}
