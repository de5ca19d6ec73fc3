// A translator add-on made for the tests: its "translation" is the words
// of the text in reverse order. XTrans_Init works sentence by sentence,
// XTrans_InitFile through the two files of the file mode.
#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/addons/translator_abi.h"

// Unmangled names with default visibility, so that the program can look the entries up by name in
// the loaded library, even when the build hides symbols by default.
#define JW_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

bool usable(const TransExchange* x) {
    return x && x->version == kTransExchangeVersion && x->size >= sizeof(TransExchange);
}

// Words (runs without blanks) in reverse order, joined by single blanks;
// a sentence's closing mark stays at the end.
std::u16string reversed(std::u16string_view text) {
    // The end is peeled off unit by unit. Marks go in at the front of `mark`, which keeps their
    // order, and blanks are dropped: "one two ?!" leaves "one two" and "?!", and becomes "two
    // one?!".
    std::u16string mark;
    while (!text.empty() && (text.back() == u'.' || text.back() == u'!' || text.back() == u'?' ||
                             text.back() == u' ')) {
        if (text.back() != u' ') mark.insert(mark.begin(), text.back());
        text.remove_suffix(1);
    }
    std::vector<std::u16string> words;
    std::u16string word;
    for (const char16_t u : text) {
        if (u == u' ') {
            if (!word.empty()) words.push_back(word);
            word.clear();
        } else {
            word += u;
        }
    }
    if (!word.empty()) words.push_back(word);
    std::u16string out;
    for (auto it = words.rbegin(); it != words.rend(); ++it) {
        if (!out.empty()) out += u' ';
        out += *it;
    }
    return out + mark;
}

}  // namespace

JW_EXPORT int XTrans_Init(TransExchange* x) {
    if (!usable(x)) return 0;
    x->flags = kTransWideText;
    return 1;
}

JW_EXPORT int XTrans_InitFile(TransExchange* x) {
    if (!usable(x)) return 0;
    // The flag set here is what sends XTrans_Data down its file branch, so an init entry has to
    // run on the record first.
    x->flags = kTransWideText | kTransFileMode;
    return 1;
}

JW_EXPORT int XTrans_Uninit(TransExchange* x) {
    return usable(x) ? 1 : 0;
}

JW_EXPORT int XTrans_Data(TransExchange* x) {
    // The result buffer is demanded in file mode too, although that branch writes to the file
    // only.
    if (!usable(x) || !x->result) return 0;
    if (x->flags & kTransFileMode) {
        if (!x->sourcePath || !x->resultPath) return 0;
        std::ifstream in(x->sourcePath, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::u16string text(bytes.size() / 2, u'\0');
        // Copied as bytes, since a byte buffer need not be aligned for char16_t. The units keep
        // the machine's byte order, and an odd last byte is left out.
        std::copy_n(bytes.data(), text.size() * 2, reinterpret_cast<char*>(text.data()));
        std::u16string out;
        std::size_t start = 0;
        for (std::size_t i = 0; i <= text.size(); ++i) {
            // The end of the text counts as a line end, so a last line without a break is
            // translated too. In "a b\r\nc" the breaks at 3 and 4 give one line, because at 4
            // nothing lies between start and i; empty lines therefore vanish.
            if (i == text.size() || text[i] == u'\r' || text[i] == u'\n') {
                if (i > start) out += reversed(std::u16string_view(text).substr(start, i - start)) + u"\r\n";
                start = i + 1;
            }
        }
        std::ofstream res(x->resultPath, std::ios::binary);
        res.write(reinterpret_cast<const char*>(out.data()), static_cast<std::streamsize>(out.size() * 2));
        x->resultKind = 4;
        return res ? 1 : 0;
    }
    // Sentence mode takes only UTF-16 text, read up to its terminating zero.
    if (!x->text || x->textKind != 4) return 0;
    const std::u16string out = reversed(static_cast<const char16_t*>(x->text));
    const std::size_t units = std::min<std::size_t>(out.size(), x->resultCapacity / 2 - 1);
    auto* result = static_cast<char16_t*>(x->result);
    std::copy_n(out.begin(), units, result);
    result[units] = 0;
    x->resultKind = 4;
    x->trailingCode = 0;
    return 1;
}
