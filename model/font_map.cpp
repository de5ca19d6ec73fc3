/*
 * Numbers the font faces and styles a run of paragraphs uses and answers lookups in both
 * directions. Doc_FontMapBuild lays the faces of all groups end to end in one vector, marks used
 * ones with 0 during the walk, adds the faces of the chosen styles, and only then turns the marks
 * into numbers. Doc_FontMapGet goes from face to number and Doc_FontMapFaces from number back to
 * face, both on the finished map.
 */
#include "model/font_map.h"

#include <algorithm>

#include "model/attr_pool.h"
#include "model/document.h"
#include "model/walker.h"
#include "platform/errors.h"
#include "platform/font_table.h"

namespace {

// Marks and numbers directly in the caller's map. number() must follow the last mark: a face
// marked after it would hold 0 and share the first number of its group.
class FontUse {
  public:
    // Group starts are running sums of the font table sizes: with 3 faces in group 0, group 1
    // starts at 3 and its face 2 is entry 5.
    explicit FontUse(FontMap& map, int styleCount) : map_(map) {
        std::int32_t start = 0;
        for (int g = 0; g < kFontGroups; ++g) {
            map_.groupStart[static_cast<std::size_t>(g)] = start;
            start += static_cast<std::int32_t>(L20_FontTable(g).size());
        }
        map_.faces.assign(static_cast<std::size_t>(start), -1);
        map_.styles.assign(static_cast<std::size_t>(std::max(styleCount, 0)), -1);
    }

    void shape(std::int32_t index) {
        // A run of units with one shape costs a single lookup.
        if (index == last_) return;
        last_ = index;
        const CharShape* cs = CharShape_Get(index);
        if (!cs) return;
        for (int g = 0; g < kFontGroups; ++g) {
            const std::int32_t face = cs->face[g];
            // A face beyond its group's count would mark an entry of the next group or run off the
            // vector.
            if (face < 0 || face >= count(g)) continue;
            map_.faces[static_cast<std::size_t>(map_.groupStart[static_cast<std::size_t>(g)] +
                                                face)] = 0;
        }
    }

    void para(Paragraph* p) {
        if (p->style >= 0 && p->style < static_cast<std::int32_t>(map_.styles.size()))
            map_.styles[static_cast<std::size_t>(p->style)] = 0;
        // The uniform shape, or each unit's when the paragraph has its own.
        if (const std::uint16_t* shapes = Para_Shapes(p))
            for (std::int32_t i = 0; i < p->length; ++i) shape(shapes[i]);
        else
            shape(p->charShape);
    }

    // Numbers the used faces of each group in face order.
    void number() {
        // Marks of -1, 0, -1, 0 in a group become -1, 0, -1, 1, and groupUsed becomes 2.
        for (int g = 0; g < kFontGroups; ++g) {
            std::int32_t next = 0;
            const std::int32_t start = map_.groupStart[static_cast<std::size_t>(g)];
            for (std::int32_t f = 0; f < count(g); ++f) {
                std::int32_t& entry = map_.faces[static_cast<std::size_t>(start + f)];
                if (entry >= 0) entry = next++;
            }
            map_.groupUsed[static_cast<std::size_t>(g)] = next;
        }
    }

  private:
    std::int32_t count(int g) const {
        const std::size_t next =
            g + 1 < kFontGroups ? static_cast<std::size_t>(map_.groupStart[static_cast<std::size_t>(g) + 1])
                                : map_.faces.size();
        return static_cast<std::int32_t>(next) - map_.groupStart[static_cast<std::size_t>(g)];
    }

    FontMap& map_;
    std::int32_t last_ = -1;
};

}  // namespace

FontMap Doc_FontMapBuild(Paragraph* first, Paragraph* last, int styleCount,
                         const StyleEntry* styles, bool allStyles) {
    FontMap map;
    // A null style table leaves map.styles empty, so the style loop below never reads through it.
    FontUse use(map, styles ? styleCount : 0);
    if (first) {
        // Every paragraph of the range and of the texts inside its controls:
        // cells, boxes, captions, notes, headers, comments. An error pending
        // from before must not cut the walk short.
        const ErrorScope own;
        WalkCtx ctx;
        ctx.cb.onParaBegin = [&use](WalkCtx&, Paragraph* p, std::int32_t, std::int32_t) {
            use.para(p);
            return 1;
        };
        // Paragraphs form a ring, so with no last given, the one before a head is the end of its
        // text.
        Doc_WalkParaRange(ctx, first, 0, last ? last : first->prev, 0);
    }
    // Must come before number(), since a style's shape can bring in faces that no text uses.
    std::int32_t nextStyle = 0;
    for (std::size_t s = 0; s < map.styles.size(); ++s) {
        if (!allStyles && map.styles[s] < 0) continue;
        use.shape(styles[s].charShape);
        map.styles[s] = nextStyle++;
    }
    use.number();
    return map;
}

std::int32_t Doc_FontMapGet(const FontMap& map, int group, std::int32_t face) {
    if (group < 0 || group >= kFontGroups || face < 0) return -1;
    const auto g = static_cast<std::size_t>(group);
    const std::int32_t end = group + 1 < kFontGroups ? map.groupStart[g + 1]
                                                     : static_cast<std::int32_t>(map.faces.size());
    const std::int32_t at = map.groupStart[g] + face;
    // Without this check a face too large for its group would read the next group's entry.
    if (at >= end) return -1;
    return map.faces[static_cast<std::size_t>(at)];
}

// Inverts the numbering by position: entries -1, 0, -1, 1 give {1, 3}.
std::vector<std::int32_t> Doc_FontMapFaces(const FontMap& map, int group) {
    std::vector<std::int32_t> out;
    if (group < 0 || group >= kFontGroups) return out;
    const auto g = static_cast<std::size_t>(group);
    out.resize(static_cast<std::size_t>(map.groupUsed[g]));
    const std::int32_t end = group + 1 < kFontGroups ? map.groupStart[g + 1]
                                                     : static_cast<std::int32_t>(map.faces.size());
    for (std::int32_t at = map.groupStart[g]; at < end; ++at) {
        const std::int32_t n = map.faces[static_cast<std::size_t>(at)];
        if (n >= 0 && n < map.groupUsed[g]) out[static_cast<std::size_t>(n)] = at - map.groupStart[g];
    }
    return out;
}
