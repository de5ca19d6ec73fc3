// Style tables, lookup, and carrying style changes to paragraphs.
#include "model/styles.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>

#include "model/attr_pool.h"
#include "model/control_codes.h"
#include "model/controls.h"
#include "model/file_link.h"
#include "model/layout_link.h"
#include "model/model_texts.h"
#include "model/scrap.h"
#include "platform/charcode/convert.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/folders.h"
#include "platform/resources/res_ids.h"
#include "platform/utf8_cut.h"

// Keeps the style tables, finds styles by name or index, and moves paragraphs from one style's
// shapes to another's. A change is first stored in g_change as an old and a new entry; the reapply
// step then moves the values a paragraph shares with the old entry to the new one, so values set
// by hand survive. One paragraph can be handled directly, or the document rescan runs
// Style_FixParagraph, whose index maps must be set beforehand. Table entries hold counted
// references on paragraph shapes. The scrap document has a fixed number of slots, and
// g_styleUseCount tells which are taken.
StyleEntry g_defStyles[kStyleSlots];
std::int32_t g_defStyleCount = 0;
std::int32_t g_styleUseCount[kStyleSlots] = {};

namespace {

constexpr int kDefaultStyleText = RES_TEXT(5991);

// The pending change that the reapply functions read. Its entries are plain copies that take no
// shape references, so the old shape must stay referenced elsewhere until the reapply is done.
struct StyleChange {
    StyleEntry oldEntry;
    StyleEntry newEntry;
    bool paraDiffers = false;
    bool charDiffers = false;
    std::int32_t index = -1;  // -1: any paragraph
};
StyleChange g_change;

// Element k is the table index for a paragraph whose style was loaded as -(k + 1).
std::vector<std::int32_t> g_loadMap;
std::int32_t g_deletedStyle = -1;
std::int32_t g_replacementStyle = 0;
std::int32_t g_rearrangeMap[kStyleSlots];

// Paragraph-shape values a style governs: [0..8] and [12..14].
bool styleGovernsParaValue(int v) {
    return v <= 8 || (v >= 12 && v <= 14);
}

bool sameName(const char* a, const char* b) {
    return std::strncmp(a, b, kStyleNameBytes) == 0;
}

int slotsOf(const Document* doc) {
    return doc == g_scrapDoc ? kStyleSlots : doc->styles.count;
}

// Takes the new reference before dropping the old one: when both entries name the same shape, the
// opposite order could free it in between.
void putEntry(StyleEntry& slot, const StyleEntry& entry) {
    ParaShape_AddRef(entry.paraShape);
    ParaShape_Release(slot.paraShape);
    slot = entry;
}

void setStyleListUpdate(Document* doc) {
    doc->caret.deferred |= kUpdStyleList;
}

// The scrap's table always has 64 slots; unused ones are reused.
void padScrapTable(StyleTable& t) {
    // Each padded slot takes a reference on shape 0, which a later putEntry or Style_ReleaseTable
    // gives back.
    for (int i = t.count; i < kStyleSlots; ++i) {
        t.entries[i] = StyleEntry{};
        ParaShape_AddRef(0);
    }
    t.count = kStyleSlots;
}

// Stores entry in an unused scrap slot and returns its index, or -1 with an error. The use count
// is left alone; Style_CopyBetweenDocs raises it for the paragraph it serves.
std::int32_t claimScrapSlot(const StyleEntry& entry, std::int32_t freeSlot) {
    if (freeSlot < 0) {
        // A search that stopped at a match may not have met a free slot, so look through the whole
        // table, from the top.
        for (int i = kStyleSlots - 1; i >= 0; --i)
            if (g_styleUseCount[i] == 0) {
                freeSlot = i;
                break;
            }
    }
    if (freeSlot < 0) {
        L20_SetError(kErrTooManyStyles);
        return -1;
    }
    putEntry(g_scrapDoc->styles.entries[freeSlot], entry);
    return freeSlot;
}

// Maps one character shape index through the pending change. With an old value of 10 and a new one
// of 12, a 10 becomes 12 while a 14 set by hand stays 14. The cache is keyed by index alone, so it
// is valid for a single change.
std::int32_t mappedCharShape(std::int32_t index,
                             std::unordered_map<std::int32_t, std::int32_t>& cache) {
    if (auto it = cache.find(index); it != cache.end()) return it->second;
    CharShape c = *CharShape_Get(index);
    const CharShape& o = *CharShape_Get(g_change.oldEntry.charShape);
    const CharShape& n = *CharShape_Get(g_change.newEntry.charShape);
    for (int v = 0; v <= 24; ++v)
        if (CharShape_Value(c, v) == CharShape_Value(o, v))
            CharShape_Value(c, v) = CharShape_Value(n, v);
    // Attribute bits the paragraph shares with the old style follow the new
    // style; bits it set by hand stay.
    const std::int32_t same = ~(c.attrs ^ o.attrs);
    // Example in four bits: c 0110, old 0011, new 1000. Bits 3 and 1 agree with the old style and
    // take the new bits, bits 2 and 0 stay, giving 1100.
    c.attrs = (c.attrs & ~same) | (n.attrs & same);
    const std::int32_t result = Pool_Intern(c);
    cache[index] = result;
    return result;
}

// Compares value by value with the old style. Returns 1 also when nothing had to change; 0 means
// the new shape could not be set.
int reapplyParaShape(Paragraph* para) {
    ParaShape s = *Para_GetParaShape(para);
    const ParaShape& o = *ParaShape_Get(g_change.oldEntry.paraShape);
    const ParaShape& n = *ParaShape_Get(g_change.newEntry.paraShape);
    bool changed = false;
    for (int v = 0; v < kParaShapeValues; ++v)
        if (styleGovernsParaValue(v) && ParaShape_Value(s, v) == ParaShape_Value(o, v) &&
            ParaShape_Value(s, v) != ParaShape_Value(n, v)) {
            ParaShape_Value(s, v) = ParaShape_Value(n, v);
            changed = true;
        }
    // An unchanged paragraph skips the new shape and the layout work.
    if (!changed) return 1;
    if (!Para_SetParaShape(para, s)) return 0;
    g_modelLayout->markDirty(para, 0);
    return 1;
}

// A paragraph without a shape array has one shape for all its text; otherwise there is one index
// per text unit. The cache lets repeated indexes be worked out once.
int reapplyCharShapes(Paragraph* para) {
    std::unordered_map<std::int32_t, std::int32_t> cache;
    std::uint16_t* shapes = Para_Shapes(para);
    if (!shapes) {
        const std::int32_t s = mappedCharShape(para->charShape, cache);
        if (s < 0) return 0;
        para->charShape = s;
        return 1;
    }
    const HChar* text = Para_Text(para);
    // A control spans several units, so step by its length: its inner units are not characters to
    // be read as text.
    for (std::int32_t i = 0; i < para->length; i += Ctrl_UnitLength(text[i])) {
        const std::int32_t s = mappedCharShape(shapes[i], cache);
        if (s < 0) return 0;
        // All units of a control get the same shape. The minimum keeps the fill inside the array:
        // 8 units starting at 20 in a paragraph of 24 fill only 4.
        const std::int32_t units = std::min(Ctrl_UnitLength(text[i]), para->length - i);
        std::fill_n(shapes + i, units, static_cast<std::uint16_t>(s));
    }
    return 1;
}

bool fileExists(const std::string& path) {
    ErrorScope scope;
    return L20_FileExists(path.c_str()) == 1;
}

// An index outside the table, negative ones included, reads as the first style; an empty table
// yields a static blank entry, so the reference is valid in every case.
const StyleEntry& entryOrFirst(const StyleTable& t, std::int32_t i) {
    static const StyleEntry kNone{};
    if (i >= 0 && i < t.count) return t.entries[i];
    return t.count > 0 ? t.entries[0] : kNone;
}

}  // namespace

// --- Lookup ------------------------------------------------------------------------

const StyleEntry* Style_Get(std::int32_t i) {
    if (!g_curDoc || i < 0 || i >= g_styles->count) return nullptr;
    return &g_styles->entries[i];
}

std::int32_t Style_Count() {
    return g_curDoc ? g_styles->count : 0;
}

// Measures the name in its stored form but cuts the text before conversion, so no character is
// split. Ten Hangul syllables need 20 bytes in Johab, so nine, 18 bytes, remain.
std::string Style_CutName(std::string_view name) {
    while (!name.empty() && (name.front() == ' ' || name.front() == '\t')) name.remove_prefix(1);
    while (!name.empty() && (name.back() == ' ' || name.back() == '\t')) name.remove_suffix(1);
    const HString text = Code_Utf8ToHStr(name);
    std::size_t taken = 0;
    Code_HStrToBytesBounded(TextCode::Johab, text, kStoredStyleNameBytes - 1, &taken);
    std::string cut = Code_HStrToUtf8(HStringView(text).substr(0, taken));
    // What a stored name holds always fits; this only guards the buffer.
    cut.resize(Utf8_CutLength(cut, kStyleNameBytes - 1));
    return cut;
}

std::string Style_StoredName(std::string_view name) {
    return Code_HStrToBytesBounded(TextCode::Johab, Code_Utf8ToHStr(name), kStoredStyleNameBytes - 1);
}

std::string Style_NameOfStored(std::string_view stored) {
    // Stops at the first zero byte. Without one, find gives npos and the minimum falls back to the
    // full size.
    stored = stored.substr(0, std::min(stored.find('\0'), stored.size()));
    return Style_CutName(Code_HStrToUtf8(Code_BytesToHStr(TextCode::Johab, stored)));
}

// Gives an empty string, not null, for a bad index. Otherwise the pointer leads into the table
// itself and follows later changes to that slot.
const char* Style_Name(std::int32_t i) {
    const StyleEntry* e = Style_Get(i);
    return e ? e->name : "";
}

std::int32_t Style_FindByName(const char* name) {
    return g_curDoc ? Style_FindIn(g_curDoc, name, 0, nullptr) : -1;
}

std::int32_t Style_FindIn(const Document* doc, const char* name, std::int32_t from,
                          std::int32_t* freeSlot) {
    if (freeSlot) *freeSlot = -1;
    if (!doc || !name) return -1;
    const bool scrap = doc == g_scrapDoc;
    for (std::int32_t i = std::max(from, 0); i < slotsOf(doc); ++i) {
        if (scrap && g_styleUseCount[i] == 0) {
            // Slots are noted only until a match ends the search. With 3 and 7 free and a match at
            // 5, the caller gets 3; with no match it gets 7.
            if (freeSlot) *freeSlot = i;
            continue;
        }
        if (sameName(doc->styles.entries[i].name, name)) return i;
    }
    return -1;
}

int Style_CharShapeOf(CharShape* out, std::int32_t i) {
    const StyleEntry* e = Style_Get(i);
    if (!e) return 0;
    *out = *CharShape_Get(e->charShape);
    return 1;
}

int Style_ParaShapeOf(ParaShape* out, std::int32_t i) {
    const StyleEntry* e = Style_Get(i);
    if (!e) return 0;
    *out = *ParaShape_Get(e->paraShape);
    return 1;
}

// --- Tables ---------------------------------------------------------------------------

void Style_ResetBuiltInDefaults() {
    // Release first: the fill below wipes the shape indexes needed for it.
    for (int i = 0; i < g_defStyleCount; ++i) ParaShape_Release(g_defStyles[i].paraShape);
    std::fill(std::begin(g_defStyles), std::end(g_defStyles), StyleEntry{});
    Utf8_CopyCut(Model_Text(kDefaultStyleText, "Normal"), g_defStyles[0].name, kStyleNameBytes);
    // The built-in entry rests on shape 0 and needs its own reference, since resetting or freeing
    // the defaults releases one.
    ParaShape_AddRef(0);
    g_defStyleCount = 1;
}

void Style_FreeDefaults() {
    for (int i = 0; i < g_defStyleCount; ++i) ParaShape_Release(g_defStyles[i].paraShape);
    std::fill(std::begin(g_defStyles), std::end(g_defStyles), StyleEntry{});
    // A zero count makes Style_CopyDefaults build the built-in style again.
    g_defStyleCount = 0;
}

void Style_ReleaseTable(StyleTable* table) {
    for (int i = 0; i < table->count; ++i) ParaShape_Release(table->entries[i].paraShape);
    std::fill(std::begin(table->entries), std::end(table->entries), StyleEntry{});
    table->count = 0;
}

void Style_CopyDefaults() {
    if (!g_curDoc) return;
    if (g_defStyleCount == 0) Style_ResetBuiltInDefaults();
    Style_ReleaseTable(g_styles);
    for (int i = 0; i < g_defStyleCount; ++i) {
        g_styles->entries[i] = g_defStyles[i];
        // Document and default table each hold a reference, so either can be released alone.
        ParaShape_AddRef(g_defStyles[i].paraShape);
    }
    g_styles->count = g_defStyleCount;
    if (g_curDoc == g_scrapDoc) {
        padScrapTable(*g_styles);
        // All scrap slots now count as free, so lookups skip even the copied defaults until a slot
        // is claimed and counted.
        std::fill(std::begin(g_styleUseCount), std::end(g_styleUseCount), 0);
    }
}

int Style_LoadDefaults(const std::string& fileName) {
    if (!g_curDoc) return Doc_RequireCurrent();
    std::string path = fileName;
    // Tries the name as given, then the program folder, then the data folder. If none has the
    // file, the data folder path is the one opened.
    for (int dir : {kDirProgram, kDirData})
        if (!fileExists(path)) path = L20_GetDir(dir) + fileName;
    int loaded = 0;
    // No name: the built-in styles, without reading a folder as a file.
    if (!fileName.empty()) {
        ErrorScope scope;
        loaded = g_modelFiles->open(path, "STY", 0, 2);
        // A missing style file is no error: the built-in styles serve.
        const std::uint32_t error = L20_GetError();
        if (!loaded && error != kErrNoSuchFile && error != kErrFileNotFound) scope.keep();
    }
    if (loaded && g_styles->count > 0) {
        // The file's styles arrive in the current document's table. They become the defaults with
        // references of their own, because Style_CopyDefaults then releases that table before
        // refilling it.
        for (int i = 0; i < g_defStyleCount; ++i) ParaShape_Release(g_defStyles[i].paraShape);
        g_defStyleCount = std::min<std::int32_t>(g_styles->count, kStyleSlots);
        for (int i = 0; i < g_defStyleCount; ++i) {
            g_defStyles[i] = g_styles->entries[i];
            ParaShape_AddRef(g_defStyles[i].paraShape);
        }
    } else {
        Style_ResetBuiltInDefaults();
    }
    Style_CopyDefaults();
    return 1;
}

void Style_ReleaseUse(std::int32_t style) {
    // At zero the slot is reusable, but its entry and shape reference stay until putEntry replaces
    // them.
    if (style >= 0 && style < kStyleSlots && g_styleUseCount[style] > 0) --g_styleUseCount[style];
}

// --- Changing paragraphs -----------------------------------------------------------------

void Style_SetChange(const StyleEntry& oldEntry, const StyleEntry& newEntry, std::int32_t index) {
    g_change.oldEntry = oldEntry;
    g_change.newEntry = newEntry;
    g_change.paraDiffers = oldEntry.paraShape != newEntry.paraShape;
    g_change.charDiffers = oldEntry.charShape != newEntry.charShape;
    g_change.index = index;
}

int Style_ReapplyToPara(Paragraph* para) {
    // The result 0 covers both a paragraph of another style and a failed change.
    if (g_change.index != -1 && para->style != g_change.index) return 0;
    if (g_change.paraDiffers && !reapplyParaShape(para)) return 0;
    if (g_change.charDiffers && !reapplyCharShapes(para)) return 0;
    return 1;
}

int Style_Change(Paragraph* para, const StyleEntry& oldEntry, const StyleEntry& newEntry,
                 std::int32_t index) {
    Style_SetChange(oldEntry, newEntry, index);
    if (!g_change.paraDiffers && !g_change.charDiffers) return 2;
    if (para) return Style_ReapplyToPara(para);
    if (!g_curDoc) return Doc_RequireCurrent();
    // The change stays in g_change for the rescan, where its index limits the work to paragraphs
    // of that style.
    return Ctrl_RescanFrom(g_docInfo->body, kRescanDeep | kStyleFixReapply, kRescanKindReflow, 0);
}

int Para_SetStyle(Paragraph* para, std::int32_t i) {
    if (!g_curDoc || para->style == i || i < 0 || i >= g_styles->count) return 0;
    const StyleEntry oldEntry = entryOrFirst(*g_styles, para->style);
    // Saved and restored so that setting one style does not disturb a change already pending, such
    // as one a rescan is working through.
    const StyleChange saved = g_change;
    // Index -1, because the paragraph still carries its old style number and a test against i
    // would reject it.
    Style_SetChange(oldEntry, g_styles->entries[i], -1);
    Style_ReapplyToPara(para);
    g_change = saved;
    para->style = i;
    return 1;
}

void Style_SetLoadMap(const std::int32_t* map, std::int32_t count) {
    g_loadMap.assign(map, map + count);
}

void Style_SetDeleteMap(std::int32_t deleted, std::int32_t replacement) {
    g_deletedStyle = deleted;
    g_replacementStyle = replacement;
}

void Style_SetRearrangeMap(const std::int32_t* map) {
    // Reads kStyleSlots elements whatever the number of styles, so the caller's array must be that
    // long.
    std::copy(map, map + kStyleSlots, g_rearrangeMap);
}

int Style_FixParagraph(Paragraph* para, std::uint32_t flags) {
    if (flags & kStyleFixFindUse) return para->style == g_deletedStyle ? 1 : 0;
    if (flags & kStyleFixLoaded) {
        if (para->style >= 0) return 0;
        // Style -1 gives k = 0 and -4 gives k = 3. A k beyond the map falls back to style 0.
        const std::int32_t k = -para->style - 1;
        para->style = k < static_cast<std::int32_t>(g_loadMap.size()) ? g_loadMap[k] : 0;
        Style_ReapplyToPara(para);
        return 1;
    }
    if (flags & kStyleFixDelete) {
        if (para->style == g_deletedStyle) {
            // Reapply while the paragraph still has the deleted index; a change limited to that
            // index would no longer match afterwards.
            Style_ReapplyToPara(para);
            // Stored without the shift below, so the replacement must already be numbered as in
            // the table after the removal.
            para->style = g_replacementStyle;
            return 1;
        }
        // Closes the gap: with style 3 deleted, 5 becomes 4 and 2 stays.
        if (para->style > g_deletedStyle) --para->style;
        return 0;
    }
    if (flags & kStyleFixRearrange) {
        if (para->style >= 0 && para->style < kStyleSlots)
            para->style = g_rearrangeMap[para->style];
        return 0;
    }
    return Style_ReapplyToPara(para);
}

std::int32_t Style_AddOrReplace(Document* doc, const StyleEntry& entry, StyleAddMode mode) {
    if (!doc) return Doc_RequireCurrent() - 1;
    // An entry without a name adds nothing and yields index 0.
    if (entry.name[0] == 0) return 0;
    std::int32_t freeSlot = -1;
    const std::int32_t found = Style_FindIn(doc, entry.name, 0, &freeSlot);
    if (found < 0) {
        std::int32_t slot;
        if (doc == g_scrapDoc) {
            slot = claimScrapSlot(entry, freeSlot);
        } else if (doc->styles.count >= kStyleSlots) {
            L20_SetError(kErrTooManyStyles);
            slot = -1;
        } else {
            slot = doc->styles.count++;
            // A plain assignment is enough here, as slots beyond the count hold no reference to
            // release.
            doc->styles.entries[slot] = entry;
            ParaShape_AddRef(entry.paraShape);
        }
        if (slot >= 0) setStyleListUpdate(doc);
        return slot;
    }
    if (mode == StyleAddMode::kKeepExisting) return found;
    if (mode == StyleAddMode::kCarryChange) {
        // The rescan works on the current document, so doc is made current for it. It must run
        // before putEntry, while the old entry and its shape reference are still in the table.
        CurrentDocScope scope(doc);
        Style_Change(nullptr, doc->styles.entries[found], entry, found);
    }
    putEntry(doc->styles.entries[found], entry);
    return found;
}

int Style_CopyBetweenDocs(const Paragraph* src, Paragraph* dst, StyleCarry op) {
    if (op == StyleCarry::kIndexOnly) {
        dst->style = src->style;
        return 1;
    }
    if (!g_curDoc || !g_scrapDoc) return Doc_RequireCurrent();
    Document* from = op == StyleCarry::kIntoScrap ? g_curDoc : g_scrapDoc;
    Document* to = op == StyleCarry::kIntoScrap ? g_scrapDoc : g_curDoc;
    // A copy, so later writes to either table cannot alter it.
    const StyleEntry source = entryOrFirst(from->styles, src->style);
    if (to == g_scrapDoc) {
        std::int32_t freeSlot = -1;
        std::int32_t i = Style_FindIn(to, source.name, 0, &freeSlot);
        std::int32_t lastFree = freeSlot;
        // A slot of the same name serves only when its shapes are the same.
        while (i >= 0 && (to->styles.entries[i].paraShape != source.paraShape ||
                          to->styles.entries[i].charShape != source.charShape)) {
            i = Style_FindIn(to, source.name, i + 1, &freeSlot);
            // Each search resets freeSlot, so the last hit is kept apart. If slot 2 is free and
            // the name at 5 has other shapes, the search from 6 may report -1, yet 2 is still
            // usable.
            if (freeSlot >= 0) lastFree = freeSlot;
        }
        if (i < 0) i = claimScrapSlot(source, lastFree);
        if (i < 0) return 0;
        // One count per paragraph, given back through Style_ReleaseUse.
        ++g_styleUseCount[i];
        dst->style = i;
        return 1;
    }
    // In the current document the name alone decides: its own style wins, and dst moves from the
    // source's shapes to that style's.
    const std::int32_t found = Style_FindIn(to, source.name, 0, nullptr);
    if (found >= 0) {
        const StyleChange saved = g_change;
        Style_SetChange(source, to->styles.entries[found], -1);
        Style_ReapplyToPara(dst);
        g_change = saved;
        dst->style = found;
        return 1;
    }
    // The name is new here, so the source entry is added as it is and dst needs no reapply.
    const std::int32_t added = Style_AddOrReplace(to, source, StyleAddMode::kKeepExisting);
    if (added < 0) return 0;
    dst->style = added;
    return 1;
}
