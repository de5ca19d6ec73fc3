// The font table, the colour table, the style sheet and fields.
#include <algorithm>
#include <cctype>
#include <cstring>

#include "files/rtf/rtf_state.h"
#include "model/attr_pool.h"
#include "model/objects/small_controls.h"
#include "platform/charcode/convert.h"
#include "platform/fonts/font_substitution.h"
#include "platform/resources/res_ids.h"
#include "platform/resources/res_module.h"

namespace {

constexpr std::size_t kNameBytes = 40;  // 39 kept
constexpr std::size_t kNameRead = 1024;

bool atGroupEnd(RtfReaderState& rr) {
    return rr.token.isGroup(kRtfEndGroup);
}

// A name of the font or style tables, from the text code of the text to
// UTF-8.
std::string decodeName(const std::string& bytes, int textCode) {
    TextCode code = TextCode::Ks;
    if (textCode >= 0)
        if (const auto found = TextCode_FromNumber(textCode)) code = *found;
    return Code_HStrToUtf8(Code_BytesToHStr(code, bytes));
}

std::string resourceText(int number) {
    return L20_LoadResString(L20_CurrentResModule(), number);
}

// ---- Font table ------------------------------------------------------------------------------

// The attributes and name of one entry; the current token is its \f.
int readFontEntry(RtfReaderState& rr, RtfFont& font) {
    if (!rr.token.isWord(kRtfCharAttr, 9) || rr.token.param == kRtfNoParam) {
        Rtf_SetError(rr, kRtfErrFontNumber);
        return 0;
    }
    font.number = rr.token.param;
    for (;;) {
        const int cls = Rtf_GetToken(rr, 0);
        if (cls == kRtfEof || rr.error) return 0;
        const RtfToken& t = rr.token;
        if (cls == kRtfText) break;
        if (cls == kRtfGroup) {
            // A nested group (\panose, an alternative name): read past it.
            if (t.major == kRtfBeginGroup) {
                Rtf_SkipGroup(rr);
                continue;
            }
            Rtf_UngetToken(rr);
            return 1;  // stored without a name
        }
        if (t.major == kRtfFontFamily && t.minor <= 6) {
            font.family = t.minor;
        } else if (t.major == kRtfFontFamily && t.minor == 7) {
            font.codePage = t.param;
        } else if (t.major == kRtfFontFamily && t.minor == 8) {
            font.charset = t.param;
        } else if (t.major == kRtfFontFamily && t.minor == 9) {
            font.pitch = t.param;
        } else if (cls == kRtfControl && t.major != kRtfFontFamily) {
            // Words of other groups (\fbias, \cpg of an unknown kind...)
            // are passed over.
            continue;
        }
    }
    std::string name;
    Rtf_CollectText(rr, name, kNameRead);
    if (name.empty()) {
        Rtf_SetError(rr, kRtfErrFontName);
        return 0;
    }
    font.name = name.substr(0, kNameBytes - 1);
    return 1;
}

void chooseLanguageFromFonts(RtfReaderState& rr) {
    struct Count {
        std::int32_t charset;
        int n;
    };
    std::vector<Count> counts;
    for (auto it = rr.fonts.rbegin(); it != rr.fonts.rend(); ++it) {
        if (it->charset <= 0) continue;
        auto found = std::find_if(counts.begin(), counts.end(),
                                  [&](const Count& c) { return c.charset == it->charset; });
        if (found == counts.end())
            counts.push_back({it->charset, 1});
        else
            ++found->n;
    }
    const Count* best = nullptr;
    for (const Count& c : counts)
        if (!best || c.n > best->n) best = &c;
    if (!best) return;
    int language = 0;
    switch (best->charset) {
        case 128:
            language = 1041;
            break;
        case 129:
            language = 1042;
            break;
        case 130:
            language = 2066;
            break;
        case 134:
            language = 2052;
            break;
        case 136:
            language = 1028;
            break;
        default:
            return;
    }
    RtfR_ApplyLanguage(rr, language);
    rr.fontsChoseLanguage = true;
}

int fontTextCode(const RtfFont& font) {
    switch (font.charset) {
        case 128:
            return 6;
        case 129:
            return 1;
        case 130:
            return 0;
        case 134:
            return 8;
        case 136:
            return 9;
        case 1:
        case 2:
        case 255:
            return 1;
        default:
            break;
    }
    switch (font.codePage) {
        case 932:
            return 6;
        case 934:
            return 8;
        case 949:
            return 1;
        case 950:
            return 9;
        case 1361:
            return 0;
        default:
            return 1;
    }
}

std::string lookupName(const RtfFont& font) {
    std::string name = decodeName(font.name, font.textCode);
    if (name.size() >= 5 && name.compare(name.size() - 4, 4, " KOR") == 0) {
        name.resize(name.size() - 4);
        char converted[64] = {};
        if (L20_FontNameConvert(name, converted, sizeof converted) > 0) name = converted;
    }
    return name;
}

void findFaces(RtfReaderState& rr, RtfFont& font) {
    static constexpr int kFallbacks[7][2] = {
        {RES_TEXT(9421), RES_TEXT(9421)}, {RES_TEXT(9423), RES_TEXT(9421)},
        {RES_TEXT(9424), RES_TEXT(9422)}, {RES_TEXT(9424), RES_TEXT(9422)},
        {RES_TEXT(9425), RES_TEXT(9421)}, {RES_TEXT(9426), RES_TEXT(9427)},
        {RES_TEXT(9421), RES_TEXT(9421)},
    };
    const std::string name = lookupName(font);
    const int family = std::clamp(font.family, 0, 6);
    for (int group = 0; group < kFontGroups; ++group) {
        int face = rr.hooks->findFace(group, true, name);
        for (int k = 0; k < 2 && face < 0; ++k)
            face = rr.hooks->findFace(group, false, resourceText(kFallbacks[family][k]));
        font.face[group] = face >= 0 ? face : g_defCharShape.face[group];
    }
}

void fontTableComplete(RtfReaderState& rr) {
    chooseLanguageFromFonts(rr);
    for (RtfFont& font : rr.fonts) {
        font.textCode = fontTextCode(font);
        findFaces(rr, font);
    }
    const RtfFont* deff = nullptr;
    for (const RtfFont& font : rr.fonts)
        if (font.number == rr.defaultFont) deff = &font;
    if (!deff && rr.fonts.size() == 1) deff = &rr.fonts.front();
    if (!deff) return;
    std::copy(std::begin(deff->face), std::end(deff->face), Rtf_Base(rr).charShape.face);
    std::copy(std::begin(deff->face), std::end(deff->face), rr.cur->charShape.face);
}

// ---- Styles ----------------------------------------------------------------------------------

bool isNormalName(const std::string& utf8) {
    if (utf8.rfind("Normal", 0) == 0) return true;
    const std::string normal = resourceText(RES_TEXT(9428));
    return !normal.empty() && utf8.rfind(normal, 0) == 0;
}

int readStyleEntry(RtfReaderState& rr) {
    RtfStyle style;
    for (;;) {
        const int cls = Rtf_GetToken(rr, 0);
        if (cls == kRtfEof || rr.error) return 0;
        const RtfToken& t = rr.token;
        if (cls == kRtfText) break;
        if (t.isGroup(kRtfBeginGroup)) {
            Rtf_SkipGroup(rr);
            continue;
        }
        if (t.isGroup(kRtfEndGroup)) break;
        if (t.isWord(kRtfParAttr, 1)) {
            style.number = t.param;
        } else if (t.isWord(kRtfStyleAttr, 0)) {
            style.basedOn = t.param;
        } else if (t.isWord(kRtfStyleAttr, 1)) {
            style.next = t.param;
        } else if (t.cls == kRtfControl && t.major == kRtfCharAttr) {
            RtfR_CharWord(rr);
        } else if (t.cls == kRtfControl && t.major == kRtfParAttr && t.minor != 12 &&
                   t.minor != 16) {
            // \intbl and \pagebb belong to paragraphs of the text: a page
            // break before a style's paragraphs would end one here, before
            // any text (the paragraphs of the style give it again).
            RtfR_ParaWord(rr);
        } else {
            Rtf_Message(rr, " ignore command [%s] in style data\n", t.text);
        }
    }
    if (style.next < 0) style.next = style.number;
    std::string name;
    if (rr.token.cls == kRtfText) Rtf_CollectText(rr, name, kNameRead);
    if (name.empty()) {
        Rtf_SetError(rr, kRtfErrStyleName);
        return 0;
    }
    if (style.number < 0 && isNormalName(decodeName(name, rr.textCode))) style.number = 0;
    style.name = name.substr(0, kNameBytes - 1);
    if (Rtf_GetToken(rr, 0) != kRtfGroup || !atGroupEnd(rr)) {
        Rtf_SetError(rr, kRtfErrStyleClose);
        return 0;
    }
    if (style.number < 0) return 1;
    rr.styles.push_back(style);
    if (rr.setup.styleAdded) rr.setup.styleAdded(rr, rr.styles.back());
    return 1;
}

}  // namespace

void RtfR_ReadFontTable(RtfReaderState& rr) {
    bool grouped = false;
    bool first = true;
    while (!rr.error) {
        const int cls = Rtf_GetToken(rr, 0);
        if (cls == kRtfEof) return;
        if (atGroupEnd(rr)) break;
        if (cls == kRtfText) continue;  // between entries
        if (first) {
            if (rr.token.isGroup(kRtfBeginGroup))
                grouped = true;
            else if (!rr.token.isWord(kRtfCharAttr, 9)) {
                Rtf_SetError(rr, kRtfErrFontForm);
                return;
            }
            first = false;
        }
        if (grouped) {
            if (!rr.token.isGroup(kRtfBeginGroup)) {
                if (cls == kRtfControl) continue;
                Rtf_SetError(rr, kRtfErrFontOpen);
                return;
            }
            Rtf_GetToken(rr, 0);
        }
        RtfFont font;
        if (!readFontEntry(rr, font)) return;
        rr.fonts.push_back(font);
        if (grouped) {
            // Whatever follows the name, up to the entry's end.
            int depth = 1;
            while (depth > 0 && !rr.error) {
                if (Rtf_GetToken(rr, 0) == kRtfEof) {
                    Rtf_SetError(rr, kRtfErrFontClose);
                    return;
                }
                if (rr.token.isGroup(kRtfBeginGroup)) ++depth;
                if (atGroupEnd(rr)) --depth;
            }
        }
    }
    if (rr.error) return;
    fontTableComplete(rr);
    Rtf_UngetToken(rr);
}

void RtfR_ReadColorTable(RtfReaderState& rr) {
    std::vector<RtfColor> table;
    RtfColor entry;
    while (!rr.error) {
        const int cls = Rtf_GetToken(rr, 0);
        if (cls == kRtfEof) return;
        const RtfToken& t = rr.token;
        if (atGroupEnd(rr)) break;
        if (cls == kRtfControl && t.major == kRtfColorName) {
            const std::int32_t v = std::clamp(t.param == kRtfNoParam ? 0 : t.param, 0, 255);
            (t.minor == 0 ? entry.red : t.minor == 1 ? entry.green : entry.blue) = v;
            continue;
        }
        if (cls == kRtfText && t.major == ';') {
            if (table.size() < 255)
                table.push_back(entry);
            else
                Rtf_Message(rr, " Too many colors. ignore color");
            entry = RtfColor{};
            continue;
        }
        if (cls == kRtfControl) continue;  // \ctint, \cshade and their kin
        Rtf_SetError(rr, kRtfErrColorEntry);
        return;
    }
    if (rr.error) return;
    static constexpr std::int32_t kPalette[16][3] = {
        {0, 0, 0},     {0, 0, 255},   {0, 255, 255},   {0, 255, 0},
        {255, 0, 255}, {255, 0, 0},   {255, 255, 0},   {255, 255, 255},
        {0, 0, 127},   {0, 127, 127}, {0, 127, 0},     {127, 0, 127},
        {127, 0, 0},   {127, 127, 0}, {127, 127, 127}, {192, 192, 192}};
    // The nearest of the sixteen colours, and that colour's index among
    // the program's text colours (black, blue, green, cyan, red, magenta,
    // yellow, white): the dark ones take their bright kin, the greys black.
    static constexpr std::int32_t kTextColourOf[16] = {0, 1, 3, 2, 5, 4, 6, 7,
                                                       1, 3, 2, 5, 4, 6, 0, 0};
    for (RtfColor& c : table) {
        std::int64_t best = -1;
        for (int k = 0; k < 16; ++k) {
            const std::int64_t dr = c.red - kPalette[k][0], dg = c.green - kPalette[k][1],
                               db = c.blue - kPalette[k][2];
            const std::int64_t d = dr * dr + dg * dg + db * db;
            if (best < 0 || d < best) {
                best = d;
                c.palette = k;
            }
            if (d == 0) break;
        }
        c.textColour = kTextColourOf[c.palette];
    }
    if (!table.empty()) rr.colors = std::move(table);
    Rtf_UngetToken(rr);
}

void RtfR_ReadStyleSheet(RtfReaderState& rr) {
    while (!rr.error) {
        const int cls = Rtf_GetToken(rr, 0);
        if (cls == kRtfEof) return;
        if (atGroupEnd(rr)) break;
        if (cls == kRtfText) continue;
        if (!rr.token.isGroup(kRtfBeginGroup)) {
            Rtf_SetError(rr, kRtfErrStyleOpen);
            return;
        }
        if (!readStyleEntry(rr)) return;
    }
    if (!rr.error) Rtf_UngetToken(rr);
}

void RtfR_StyleAdded(RtfReaderState& rr, RtfStyle& style) {
    const std::string name = decodeName(style.name, rr.textCode);
    const bool normal = isNormalName(name);
    const std::string programName = normal ? resourceText(RES_TEXT(9428)) : name;
    RtfGroupState& s = *rr.cur;
    style.index =
        rr.hooks->findStyle(programName.empty() ? name : programName, s.charShape, s.paraShape);
    // \s n names the style by its number, which need not be its place in
    // the sheet (a sheet may leave numbers out).
    if (style.number >= 0 && style.number < kRtfStyleMap) {
        rr.styleMap[static_cast<std::size_t>(style.number)] = style.index;
        rr.styleCount = std::max(rr.styleCount, style.number + 1);
    }
    if (style.number == 0 && normal) {
        Rtf_Base(rr).charShape = s.charShape;
        Rtf_Base(rr).paraShape = s.paraShape;
    } else {
        s.charShape = Rtf_Base(rr).charShape;
        s.paraShape = Rtf_Base(rr).paraShape;
    }
}

namespace {

// An instruction longer than this is no merge field's.
constexpr std::size_t kInstructionUnits = 256;

// The characters of a field's instruction (\fldinst), its inner groups'
// too; ignorable groups inside it are passed over.
void readInstruction(RtfReaderState& rr, HString* out) {
    int depth = 1;
    int unicodeSkip = rr.cur->unicodeSkip;
    int skipLeft = 0;
    while (depth > 0 && !rr.error) {
        if (Rtf_GetToken(rr, 0) == kRtfEof) return;
        const RtfToken& t = rr.token;
        if (t.isGroup(kRtfBeginGroup) || t.inPlaceOfBrace) {
            ++depth;
        } else if (atGroupEnd(rr)) {
            --depth;
        } else if (t.cls == kRtfText) {
            if (skipLeft > 0) {
                --skipLeft;
                continue;
            }
            if (out->size() < kInstructionUnits)
                out->push_back(RtfR_MapByte(rr, static_cast<unsigned>(t.major) & 0xFF));
        } else if (t.isWord(kRtfUnicode, rtf_minor::kUnicodeSkip)) {
            unicodeSkip = std::clamp(t.param == kRtfNoParam ? 1 : t.param, 0, 16);
        } else if (t.isWord(kRtfUnicode, rtf_minor::kUnicodeChar) && t.param != kRtfNoParam) {
            const std::int32_t code = t.param < 0 ? t.param + 65536 : t.param;
            if (out->size() < kInstructionUnits)
                out->push_back(Code_FromUnicode(static_cast<char32_t>(code)));
            skipLeft = unicodeSkip;
        }
    }
}

bool isBlank(HChar c) {
    return c == u' ' || c == u'\t';
}

// The field's name when the instruction is MERGEFIELD (in any case): the
// word after it, or the words in quotes; empty for other instructions
// and for a name no merge field may have.
HString mergeFieldName(HStringView instruction) {
    std::size_t at = 0;
    const auto skipBlanks = [&] {
        while (at < instruction.size() && isBlank(instruction[at])) ++at;
    };
    skipBlanks();
    static constexpr std::string_view kWord = "MERGEFIELD";
    for (const char c : kWord) {
        if (at >= instruction.size() || instruction[at] > 0x7F ||
            std::toupper(static_cast<unsigned char>(instruction[at])) != c)
            return {};
        ++at;
    }
    if (at < instruction.size() && !isBlank(instruction[at])) return {};
    skipBlanks();
    HString name;
    if (at < instruction.size() && instruction[at] == '"') {
        for (++at; at < instruction.size() && instruction[at] != '"'; ++at)
            name.push_back(instruction[at]);
    } else {
        for (; at < instruction.size() && !isBlank(instruction[at]) && instruction[at] != '\\';
             ++at)
            name.push_back(instruction[at]);
    }
    return Ctrl_MergeNameValid(name) ? name : HString();
}

}  // namespace

// The result of a field is read as text like any other (its characters
// beyond ASCII, its look, its pictures), however long; anything else in
// the field is passed over. A MERGEFIELD instruction makes the field a
// mail-merge field of its name where the import takes one, in place of
// its result. The result's own group is read inside the field's, whose
// state its words change.
void RtfR_ReadField(RtfReaderState& rr) {
    const RtfHandler group = Rtf_ClassHandler(rr, kRtfGroup);
    HString instruction;
    bool placed = false;
    // The merge field of the instruction, once, where the result stood.
    const auto placeMergeField = [&] {
        if (placed) return true;
        const HString name = mergeFieldName(instruction);
        placed = !name.empty() && rr.hooks->insertMergeField(name);
        return placed;
    };
    int depth = 1;
    while (depth > 0 && !rr.error) {
        // The group's opening brace as it stands: an ignorable group may
        // be the instruction.
        if (Rtf_GetToken(rr, 1) == kRtfEof) return;
        if (atGroupEnd(rr)) {
            --depth;
            continue;
        }
        if (!rr.token.isGroup(kRtfBeginGroup)) continue;
        if (Rtf_GetToken(rr, 0) == kRtfEof) return;
        const bool ignorable = rr.token.isWord(kRtfDestination, rtf_minor::kIgnorable);
        if (ignorable && Rtf_GetToken(rr, 1) == kRtfEof) return;
        if (rr.token.isWord(kRtfDestination, rtf_minor::kFldInst)) {
            readInstruction(rr, &instruction);
            continue;
        }
        if (rr.token.isWord(kRtfDestination, rtf_minor::kFldRslt) && placeMergeField()) {
            Rtf_SkipGroup(rr);
            continue;
        }
        if (ignorable || !rr.token.isWord(kRtfDestination, rtf_minor::kFldRslt)) {
            // Another group: past its end.
            if (atGroupEnd(rr)) continue;
            if (rr.token.isGroup(kRtfBeginGroup)) Rtf_SkipGroup(rr);
            Rtf_SkipGroup(rr);
            continue;
        }
        int inner = 1;
        while (inner > 0 && !rr.error) {
            if (Rtf_GetToken(rr, 0) == kRtfEof) return;
            if (rr.token.isGroup(kRtfBeginGroup)) {
                ++inner;
                if (group) group(rr);
            } else if (atGroupEnd(rr)) {
                if (--inner > 0 && group) group(rr);
            } else if (!Rtf_Dispatch(rr)) {
                return;
            }
        }
    }
    // A field without a result.
    if (!rr.error) placeMergeField();
    if (atGroupEnd(rr)) Rtf_UngetToken(rr);
}
