/*
 * Reads the Hanja table into entries sorted by reading and derives from them one reading for each
 * Hanja. Questions come in internal codes, are turned into Unicode or UTF-8 for the search, and
 * their answers are turned back. The first question loads the table into a single slot;
 * L20_SetHanjaTablePath empties the slot, and the next question loads again.
 */
#include "platform/input/hanja_table.h"

#include <algorithm>
#include <fstream>
#include <memory>
#include <sstream>
#include <string_view>
#include <unordered_map>

#include "platform/charcode/convert.h"
#include "platform/charcode/internal_code.h"

namespace {

// Where libhangul-data installs the table (libhangul offers no call that
// names it).
constexpr const char* kInstalledTable = "/usr/share/libhangul/hanja/hanja.txt";

struct Entry {
    std::string_view key, value, meaning;
};

// Built in place on the heap and handed on by pointer only. Copying or moving a Table could leave
// the entries' views pointing at the old text.
struct Table {
    std::string text;  // the whole file; the entries point into it
    std::vector<Entry> entries;  // sorted by key, table order kept within a key
    std::unordered_map<char32_t, char32_t> readings;  // Hanja -> syllable
    bool loaded = false;
};

std::string& tablePath() {
    static std::string path;
    return path;
}

std::unique_ptr<Table>& tableSlot() {
    static std::unique_ptr<Table> table;
    return table;
}

// The code points of a UTF-8 text (a malformed one answers none).
std::u32string codePoints(std::string_view utf8) {
    std::u32string out;
    for (std::size_t i = 0; i < utf8.size();) {
        const auto b = static_cast<unsigned char>(utf8[i]);
        const int n = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
        if (n == 0 || i + static_cast<std::size_t>(n) > utf8.size()) return {};
        // The mask keeps the lead byte's own bits. For the bytes E6 A8 82, n is 3 and the mask
        // 0x0F, so c starts as 6, becomes 0x1A8 and then 0x6A02.
        char32_t c = n == 1 ? b : b & (0x7F >> n);
        for (int k = 1; k < n; ++k) c = (c << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        out.push_back(c);
        i += static_cast<std::size_t>(n);
    }
    return out;
}

bool isSyllable(char32_t c) {
    return c >= 0xAC00 && c <= 0xD7A3;
}

// Whether syllable `a` is only the word-initial form of syllable `b`: the
// same vowel and final, and ㄹ become ㄴ or ㅇ, or ㄴ become ㅇ.
bool initialFormOf(char32_t a, char32_t b) {
    if (!isSyllable(a) || !isSyllable(b)) return false;
    constexpr int kNieun = 2, kRieul = 5, kIeung = 11;
    // Each initial consonant covers 588 syllables, 21 vowels by 28 finals, so the quotient is the
    // initial and the remainder the vowel and final. 낙 lies 1177 above 0xAC00, giving 2 and 1; 락
    // lies 2941 above, giving 5 and 1: the same remainder, so 낙 is the initial form of 락.
    const int ia = static_cast<int>(a - 0xAC00) / 588, ib = static_cast<int>(b - 0xAC00) / 588;
    if ((a - 0xAC00) % 588 != (b - 0xAC00) % 588) return false;
    return (ib == kRieul && (ia == kNieun || ia == kIeung)) || (ib == kNieun && ia == kIeung);
}

// Runs on the sorted entries, so the readings of a Hanja are listed in syllable order. Only
// entries of one syllable and one character count, and a repeated reading is listed once.
void buildReadings(Table& t) {
    std::unordered_map<char32_t, std::vector<char32_t>> all;
    for (const Entry& e : t.entries) {
        const std::u32string key = codePoints(e.key), value = codePoints(e.value);
        if (key.size() != 1 || value.size() != 1 || !isSyllable(key[0])) continue;
        auto& list = all[value[0]];
        if (std::ranges::find(list, key[0]) == list.end()) list.push_back(key[0]);
    }
    for (const auto& [hanja, list] : all) {
        char32_t chosen = list.front();
        for (char32_t r : list) {
            // With the readings 낙 and 락, 낙 is derived from 락 and passed over, and 락 is chosen. A
            // reading with ㄹ is never derived and no two derive from each other, so some reading
            // always passes.
            const bool derived =
                std::ranges::any_of(list, [r](char32_t other) { return initialFormOf(r, other); });
            if (!derived) {
                chosen = r;
                break;
            }
        }
        t.readings.emplace(hanja, chosen);
    }
}

std::unique_ptr<Table> load() {
    auto t = std::make_unique<Table>();
    std::ifstream in(tablePath().empty() ? kInstalledTable : tablePath(), std::ios::binary);
    // The empty table is kept like a full one, so a file that cannot be read is not tried again
    // until the path is set anew.
    if (!in) return t;
    std::ostringstream buffer;
    buffer << in.rdbuf();
    t->text = buffer.str();
    std::string_view rest = t->text;
    while (!rest.empty()) {
        const std::size_t end = rest.find('\n');
        std::string_view line = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.empty() || line.front() == '#') continue;
        const std::size_t c1 = line.find(':');
        const std::size_t c2 = c1 == std::string_view::npos ? c1 : line.find(':', c1 + 1);
        // Lines without two colons, or with an empty reading or Hanja, are skipped. An empty
        // meaning is kept, and further colons belong to the meaning.
        if (c2 == std::string_view::npos || c1 == 0 || c2 == c1 + 1) continue;
        t->entries.push_back({line.substr(0, c1), line.substr(c1 + 1, c2 - c1 - 1), line.substr(c2 + 1)});
    }
    // The binary search in L20_HanjaCandidates needs this order. A stable sort keeps the
    // candidates of one reading in the order of the file.
    std::ranges::stable_sort(t->entries, {}, &Entry::key);
    buildReadings(*t);
    t->loaded = true;
    return t;
}

// The reference holds until L20_SetHanjaTablePath discards the table.
const Table& table() {
    auto& slot = tableSlot();
    if (!slot) slot = load();
    return *slot;
}

// A text of internal codes, or nothing when one character has none.
std::optional<HString> internal(const std::u32string& text) {
    HString out;
    for (char32_t c : text) {
        const auto code = Code_TryFromUnicode(c);
        if (!code) return std::nullopt;
        out.push_back(*code);
    }
    return out;
}

}  // namespace

HChar L20_HanjaReading(HChar hanja) {
    const auto unicode = Code_TryToUnicode(hanja);
    if (!unicode) return 0;
    const Table& t = table();
    const auto it = t.readings.find(*unicode);
    if (it == t.readings.end()) return 0;
    // The syllable may have no internal code even though the Hanja has one; that too answers 0.
    return Code_TryFromUnicode(it->second).value_or(HChar{0});
}

std::vector<HanjaCandidate> L20_HanjaCandidates(HStringView word) {
    std::vector<HanjaCandidate> out;
    if (word.empty()) return out;
    const std::string key = Code_HStrToUtf8(word);
    const Table& t = table();
    // The classic form: clang's ranges reject libstdc++ 12's subrange here.
    struct ByKey {
        bool operator()(const Entry& e, std::string_view k) const { return e.key < k; }
        bool operator()(std::string_view k, const Entry& e) const { return k < e.key; }
    };
    const auto [first, last] = std::equal_range(t.entries.begin(), t.entries.end(), std::string_view(key), ByKey{});
    for (auto it = first; it != last; ++it) {
        const std::u32string value = codePoints(it->value);
        // Keeps each candidate as long as the word it replaces. It also drops a malformed value,
        // which decodes to no characters, while the word has at least one.
        if (value.size() != word.size()) continue;
        if (auto text = internal(value)) out.push_back({std::move(*text), std::string(it->meaning)});
    }
    return out;
}

// Asking this loads the table if no question has done so yet.
bool L20_HanjaTableLoaded() {
    return table().loaded;
}

void L20_SetHanjaTablePath(const std::string& path) {
    tablePath() = path;
    // Dropping the table is what makes the new path count; the file itself is opened with the next
    // question.
    tableSlot().reset();
}
