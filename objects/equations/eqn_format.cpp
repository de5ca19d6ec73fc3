// Formatting equations, with a cache per script and shape.
#include "objects/equations/eqn_format.h"

#include <iterator>
#include <list>
#include <map>
#include <string>

#include "model/attr_pool.h"
#include "model/paragraph.h"
#include "platform/errors.h"
#include "platform/resources/res_ids.h"
#include "platform/resources/res_module.h"

namespace {

// The key of a formatted equation: the shape's values, then the script.
using CacheKey = std::u16string;

// Each shape value takes two units, low half first, so 0x00012345 becomes 0x2345 and 0x0001. The
// fixed length of this part keeps shape and script from running into each other.
CacheKey keyOf(HStringView script, const CharShape& base) {
    CacheKey key;
    for (int i = 0; i < kCharShapeValues; ++i) {
        const auto v = static_cast<std::uint32_t>(CharShape_Value(base, i));
        key.push_back(static_cast<char16_t>(v & 0xFFFF));
        key.push_back(static_cast<char16_t>(v >> 16));
    }
    key.append(script);
    return key;
}

// Least recently used at the back.
struct Cache {
    // Owns the results; the index holds iterators into it, so both must change together.
    std::list<std::pair<CacheKey, EqnFormatted>> order;
    std::map<CacheKey, decltype(order)::iterator> index;
};

Cache& cache() {
    static Cache c;
    return c;
}

EqnFormatted format(HStringView script, const CharShape& base) {
    auto pool = std::make_shared<EqnPool>();
    EqnFormatted out;
    out.error = Eqn_ParseScript(pool.get(), script);
    // After an error there is no tree, only the error number.
    if (out.error != 0) return out;
    Eqn_Layout(pool.get(), base, &out.extent);
    out.tree = std::move(pool);
    return out;
}

}  // namespace

EqnFormatted Eqn_FormatScript(HStringView script, const CharShape& base) {
    Cache& c = cache();
    CacheKey key = keyOf(script, base);
    if (auto it = c.index.find(key); it != c.index.end()) {
        // Splicing moves the entry to the front without invalidating the iterator kept in the
        // index.
        c.order.splice(c.order.begin(), c.order, it->second);
        return it->second->second;
    }
    EqnFormatted result = format(script, base);
    // Failed scripts are stored too, so they are not parsed again on each call.
    c.order.emplace_front(key, result);
    c.index.emplace(std::move(key), c.order.begin());
    if (c.order.size() > kEqnCacheSize) {
        // The index entry goes first, because its key is read from the list entry about to be
        // removed.
        c.index.erase(c.order.back().first);
        c.order.pop_back();
    }
    return result;
}

EqnFormatted Eqn_FormatText(const Paragraph* list) {
    HString script;
    // One unit more than a script may hold, so that a longer one is
    // refused rather than cut.
    Eqn_CollectScript(list, &script, 0, -1, kEqnMaxScript + 17, 0);
    // The shape at position 0 sets the whole equation; without a list or a shape the default one
    // is used.
    CharShape base;
    if (const CharShape* first = list != nullptr ? Para_GetCharShape(list, 0) : nullptr)
        base = *first;
    return Eqn_FormatScript(script, base);
}

void Eqn_DrawFormatted(HDC dc, const EqnFormatted& eq, const CharShape& base, std::int32_t x,
                       std::int32_t top) {
    if (eq.error != 0 || !eq.tree) return;
    Eqn_Draw(dc, *eq.tree, base, x, top);
}

void Eqn_RaiseError(int error) {
    // Text 5369 + n for error n.
    static constexpr int kTexts[] = {RES_TEXT(5370), RES_TEXT(5371), RES_TEXT(5372), RES_TEXT(5373),
                                     RES_TEXT(5374), RES_TEXT(5375), RES_TEXT(5376), RES_TEXT(5377),
                                     RES_TEXT(5378), RES_TEXT(5379), RES_TEXT(5380)};
    // Error 1 takes the first text and 11 the last; any other number raises nothing.
    if (error <= 0 || error > static_cast<int>(std::size(kTexts))) return;
    L20_SetErrorStr(kErrEquation, L20_LoadResString(L20_CurrentResModule(), kTexts[error - 1]));
}

std::size_t Eqn_CacheCount() {
    return cache().order.size();
}

void Eqn_ClearCache() {
    // Callers' copies share ownership of their trees, so clearing does not take those away.
    cache().order.clear();
    cache().index.clear();
}
