/*
 * Resolves a face name to an index in a group's table by trying lookups from the most exact to the
 * loosest and stopping at the first that the table can serve. Two constant lists supply the looks:
 * whole names first, then words found inside a name. Each candidate goes back through
 * L20_FindFont, so a family that is installed but absent from that group's table does not end the
 * search. No state is kept here, so an answer depends on the tables and fontconfig's configuration
 * at the time of the call.
 */
#include "platform/fonts/font_substitution.h"

#include <array>

#include "platform/font_table.h"
#include "platform/fonts/fontconfig_util.h"
#include "platform/utf8_cut.h"

namespace {

struct WellKnownFace {
    std::string_view name;
    FaceStyle style;
    std::string_view englishName;  // empty when the name is already English
};

constexpr FaceStyle kSerif = FaceStyle::Serif;
constexpr FaceStyle kSans = FaceStyle::Sans;
constexpr FaceStyle kMono = FaceStyle::Mono;

// A Korean, Japanese or Chinese spelling needs a row apart from its English one, because names
// compare byte by byte with only ASCII case folded; the full-width letters of "ＭＳ 明朝" do not equal
// "MS". The first matching row wins.
constexpr std::array kWellKnown = {
    // Korean serif faces (myeongjo, batang, gungseo).
    WellKnownFace{"바탕", kSerif, "Batang"},
    WellKnownFace{"바탕체", kSerif, "BatangChe"},
    WellKnownFace{"Batang", kSerif, ""},
    WellKnownFace{"BatangChe", kSerif, ""},
    WellKnownFace{"궁서", kSerif, "Gungsuh"},
    WellKnownFace{"궁서체", kSerif, "GungsuhChe"},
    WellKnownFace{"Gungsuh", kSerif, ""},
    WellKnownFace{"GungsuhChe", kSerif, ""},
    WellKnownFace{"명조", kSerif, "Myeongjo"},
    WellKnownFace{"신명조", kSerif, "Shinmyeongjo"},
    WellKnownFace{"신명조체", kSerif, "Shinmyeongjo"},
    WellKnownFace{"태명조", kSerif, "Taemyeongjo"},
    WellKnownFace{"중명조", kSerif, "Jungmyeongjo"},
    WellKnownFace{"견명조", kSerif, "Gyeonmyeongjo"},
    WellKnownFace{"새바탕", kSerif, "New Batang"},
    WellKnownFace{"한양신명조", kSerif, "HYSinMyeongJo"},
    WellKnownFace{"HY신명조", kSerif, "HYSinMyeongJo"},
    WellKnownFace{"HY견명조", kSerif, "HYGyeonMyeongJo"},
    WellKnownFace{"휴먼명조", kSerif, "Human Myeongjo"},
    WellKnownFace{"함초롬바탕", kSerif, "HCR Batang"},
    WellKnownFace{"HCR Batang", kSerif, ""},
    // Korean sans-serif faces (gothic, gulim, dotum).
    WellKnownFace{"굴림", kSans, "Gulim"},
    WellKnownFace{"굴림체", kSans, "GulimChe"},
    WellKnownFace{"Gulim", kSans, ""},
    WellKnownFace{"GulimChe", kSans, ""},
    WellKnownFace{"돋움", kSans, "Dotum"},
    WellKnownFace{"돋움체", kSans, "DotumChe"},
    WellKnownFace{"Dotum", kSans, ""},
    WellKnownFace{"DotumChe", kSans, ""},
    WellKnownFace{"맑은 고딕", kSans, "Malgun Gothic"},
    WellKnownFace{"Malgun Gothic", kSans, ""},
    WellKnownFace{"고딕", kSans, "Gothic"},
    WellKnownFace{"중고딕", kSans, "Junggothic"},
    WellKnownFace{"견고딕", kSans, "Gyeongothic"},
    WellKnownFace{"태고딕", kSans, "Taegothic"},
    WellKnownFace{"신고딕", kSans, "Shingothic"},
    WellKnownFace{"가는고딕", kSans, "Thin Gothic"},
    WellKnownFace{"새굴림", kSans, "New Gulim"},
    WellKnownFace{"새돋움", kSans, "New Dotum"},
    WellKnownFace{"한양중고딕", kSans, "HYJungGothic"},
    WellKnownFace{"HY중고딕", kSans, "HYJungGothic"},
    WellKnownFace{"HY견고딕", kSans, "HYGyeonGothic"},
    WellKnownFace{"HY헤드라인M", kSans, "HYHeadLine-M"},
    WellKnownFace{"헤드라인", kSans, "Headline"},
    WellKnownFace{"필기", kSerif, "Pilgi"},
    WellKnownFace{"필기체", kSerif, "Pilgi"},
    WellKnownFace{"휴먼고딕", kSans, "Human Gothic"},
    WellKnownFace{"함초롬돋움", kSans, "HCR Dotum"},
    WellKnownFace{"HCR Dotum", kSans, ""},
    // Latin faces.
    WellKnownFace{"Times New Roman", kSerif, ""},
    WellKnownFace{"Times", kSerif, ""},
    WellKnownFace{"Georgia", kSerif, ""},
    WellKnownFace{"Garamond", kSerif, ""},
    WellKnownFace{"Book Antiqua", kSerif, ""},
    WellKnownFace{"Bookman Old Style", kSerif, ""},
    WellKnownFace{"Century", kSerif, ""},
    WellKnownFace{"Century Schoolbook", kSerif, ""},
    WellKnownFace{"Palatino Linotype", kSerif, ""},
    WellKnownFace{"Cambria", kSerif, ""},
    WellKnownFace{"Arial", kSans, ""},
    WellKnownFace{"Arial Narrow", kSans, ""},
    WellKnownFace{"Helvetica", kSans, ""},
    WellKnownFace{"Verdana", kSans, ""},
    WellKnownFace{"Tahoma", kSans, ""},
    WellKnownFace{"Calibri", kSans, ""},
    WellKnownFace{"Segoe UI", kSans, ""},
    WellKnownFace{"Trebuchet MS", kSans, ""},
    WellKnownFace{"MS Sans Serif", kSans, ""},
    WellKnownFace{"Microsoft Sans Serif", kSans, ""},
    WellKnownFace{"Courier New", kMono, ""},
    WellKnownFace{"Courier", kMono, ""},
    WellKnownFace{"Consolas", kMono, ""},
    WellKnownFace{"Lucida Console", kMono, ""},
    WellKnownFace{"Fixedsys", kMono, ""},
    // Japanese faces.
    WellKnownFace{"MS Mincho", kSerif, ""},
    WellKnownFace{"MS PMincho", kSerif, ""},
    WellKnownFace{"ＭＳ 明朝", kSerif, "MS Mincho"},
    WellKnownFace{"ＭＳ Ｐ明朝", kSerif, "MS PMincho"},
    WellKnownFace{"Yu Mincho", kSerif, ""},
    WellKnownFace{"游明朝", kSerif, "Yu Mincho"},
    WellKnownFace{"MS Gothic", kSans, ""},
    WellKnownFace{"MS PGothic", kSans, ""},
    WellKnownFace{"ＭＳ ゴシック", kSans, "MS Gothic"},
    WellKnownFace{"ＭＳ Ｐゴシック", kSans, "MS PGothic"},
    WellKnownFace{"MS UI Gothic", kSans, ""},
    WellKnownFace{"Meiryo", kSans, ""},
    WellKnownFace{"メイリオ", kSans, "Meiryo"},
    WellKnownFace{"Yu Gothic", kSans, ""},
    WellKnownFace{"游ゴシック", kSans, "Yu Gothic"},
    // Chinese faces.
    WellKnownFace{"SimSun", kSerif, ""},
    WellKnownFace{"NSimSun", kSerif, ""},
    WellKnownFace{"宋体", kSerif, "SimSun"},
    WellKnownFace{"新宋体", kSerif, "NSimSun"},
    WellKnownFace{"MingLiU", kSerif, ""},
    WellKnownFace{"PMingLiU", kSerif, ""},
    WellKnownFace{"細明體", kSerif, "MingLiU"},
    WellKnownFace{"新細明體", kSerif, "PMingLiU"},
    WellKnownFace{"SimHei", kSans, ""},
    WellKnownFace{"黑体", kSans, "SimHei"},
    WellKnownFace{"Microsoft YaHei", kSans, ""},
    WellKnownFace{"微软雅黑", kSans, "Microsoft YaHei"},
    WellKnownFace{"Microsoft JhengHei", kSans, ""},
    WellKnownFace{"微軟正黑體", kSans, "Microsoft JhengHei"},
};

const WellKnownFace* wellKnown(std::string_view name) {
    // Only whole names match: "ARIAL" finds Arial, but "Century Gothic" does not find Century and
    // is left to styleOfWords, where "gothic" makes it sans-serif.
    for (const auto& face : kWellKnown)
        if (fc::sameName(face.name, name)) return &face;
    return nullptr;
}

// The words that Korean face names of every maker build on ("신명조",
// "견명조", "중고딕체", "HY헤드라인M", "한양궁서"...), and their romanised
// forms, each with the look it names.
struct FaceWord {
    std::string_view word;  // lower case
    FaceStyle style;
};

// Order decides when a name holds two words: the earlier row wins, wherever the words stand in the
// name.
constexpr std::array kFaceWords = {
    FaceWord{"명조", kSerif},    FaceWord{"바탕", kSerif},     FaceWord{"궁서", kSerif},
    FaceWord{"필기", kSerif},    FaceWord{"myeongjo", kSerif}, FaceWord{"batang", kSerif},
    FaceWord{"gungsuh", kSerif}, FaceWord{"mincho", kSerif},   FaceWord{"고딕", kSans},
    FaceWord{"굴림", kSans},     FaceWord{"돋움", kSans},      FaceWord{"헤드라인", kSans},
    FaceWord{"gothic", kSans},   FaceWord{"gulim", kSans},     FaceWord{"dotum", kSans},
    FaceWord{"headline", kSans},
};

std::optional<FaceStyle> styleOfWords(std::string_view name) {
    // Lowering touches only ASCII letters, so the UTF-8 bytes of Korean words stay as they are and
    // can be searched for as plain substrings.
    const std::string key = fc::lowerAscii(name);
    for (const auto& word : kFaceWords)
        if (key.find(word.word) != std::string::npos) return word.style;
    return std::nullopt;
}

// The name without its trailing typeface suffix "체", when at least two
// characters stand before it; else empty.
std::string_view withoutTypefaceSuffix(std::string_view name) {
    constexpr std::string_view kSuffix = "\xEC\xB2\xB4";  // 체
    if (name.size() <= kSuffix.size() || !name.ends_with(kSuffix)) return {};
    const std::string_view bare = name.substr(0, name.size() - kSuffix.size());
    // Characters are counted by skipping UTF-8 continuation bytes (10xxxxxx). "굴림체" is 9 bytes;
    // the 6 left hold two lead bytes, so "굴림" is returned. "서체" leaves one character and gives an
    // empty view, which Font_Substitute takes as no shorter name to try.
    std::size_t characters = 0;
    for (const char c : bare)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++characters;
    return characters >= 2 ? bare : std::string_view{};
}

const char* langOf(int group) {
    switch (static_cast<FontGroup>(group)) {
        case FontGroup::Eng:
            return "en";
        case FontGroup::Japan:
            return "ja";
        default:
            return "ko";
    }
}

// fontconfig's match for the name, when it is a face of the group and not
// merely what fontconfig answers for a name it does not know.
int fontconfigMatch(int group, std::string_view name) {
    const char* lang = langOf(group);
    // fontconfig tends to answer with some face even for a name it does not know. The second
    // query, equal but for the missing family, shows what that answer is, so the two can be
    // compared.
    fc::Pattern named = fc::match(name, FC_WEIGHT_REGULAR, FC_SLANT_ROMAN, lang);
    fc::Pattern fallback = fc::match("", FC_WEIGHT_REGULAR, FC_SLANT_ROMAN, lang);
    if (!named) return -1;
    std::string family = fc::primaryFamily(named.get());
    // If the fallback were NanumGothic, an unknown name would come back as NanumGothic and be
    // refused, while "nanumgothic" itself would be accepted. Without the second test, the fallback
    // family could not be matched here by its own name.
    if (fallback && fc::sameName(family, fc::primaryFamily(fallback.get())) &&
        !fc::sameName(family, name))
        return -1;
    return L20_FindFont(family, group);
}

}  // namespace

std::optional<FaceStyle> Font_WellKnownStyle(std::string_view name) {
    // The word list has no monospaced entries, so Mono can come only from a whole-name match such
    // as "Consolas".
    if (const WellKnownFace* face = wellKnown(name)) return face->style;
    return styleOfWords(name);
}

// The rule returned tells the caller how far the search had to go; Font_KeepMissingFace relies on
// OtherName meaning that the installed family itself was found, not a look-alike. An invalid group
// gives face 0 with GroupDefault.
FontSubstitute Font_Substitute(int group, std::string_view name) {
    if (!Font_IsValidGroup(group)) return {};
    if (int face = L20_FindFont(name, group); face >= 0) return {face, SubstituteRule::InTable};
    if (std::string family = Font_FamilyOfName(name); !family.empty())
        if (int face = L20_FindFont(family, group); face >= 0)
            return {face, SubstituteRule::OtherName};
    // A Korean face named with the typeface suffix "체" is the face without
    // it, when the machine has that one.
    if (const std::string_view bare = withoutTypefaceSuffix(name); !bare.empty()) {
        // This must come before the step that goes by look: "은바탕체" also contains 바탕, which would
        // settle for the group's serif pinned face even where the table has 은바탕.
        if (int face = L20_FindFont(bare, group); face >= 0)
            return {face, SubstituteRule::OtherName};
        if (std::string family = Font_FamilyOfName(bare); !family.empty())
            if (int face = L20_FindFont(family, group); face >= 0)
                return {face, SubstituteRule::OtherName};
    }
    // The look picks a pinned face by position, clamped to the group's last one. "Courier New" is
    // Mono, index 2: Eng gives DejaVu Sans Mono, while Kor has two pinned faces and so gives index
    // 1, NanumGothic. If the pinned face is not in the table, the search goes on.
    if (const auto style = Font_WellKnownStyle(name))
        if (int face = L20_FindFont(Font_PinnedFaceFor(group, *style), group); face >= 0)
            return {face, SubstituteRule::WellKnown};
    if (!name.empty())
        if (int face = fontconfigMatch(group, name); face >= 0)
            return {face, SubstituteRule::Fontconfig};
    return {0, SubstituteRule::GroupDefault};
}

int L20_StandInFace(int group, std::string_view name) {
    return Font_Substitute(group, name).face;
}

int L20_FontNameConvert(std::string_view name, char* out, std::size_t size) {
    std::string english;
    // The well-known names are asked first, so a listed Korean name converts even where the face
    // is not installed: "굴림체" becomes "GulimChe". Rows without an English name, such as "Arial",
    // go on to the installed families, where an answer equal to the name counts as no conversion.
    if (const WellKnownFace* known = wellKnown(name); known && !known->englishName.empty())
        english = known->englishName;
    else if (std::string family = Font_FamilyOfName(name); !family.empty() && family != name)
        english = family;
    Utf8_CopyCut(english.empty() ? name : std::string_view(english), out, size);
    return english.empty() ? 0 : 1;
}
