// The quick-find word index: the file's header, blocks and file entries,
// the words of a text, and adding, removing and searching postings.
//
// Every length, block number and file number read from the file is checked
// before use; a chain may not be longer than the blocks in use, so a
// damaged index is refused rather than walked for ever.
#include "tools/quick_find_index.h"

#include <algorithm>
#include <cstring>
#include <ctime>

#include "files/native/info_block.h"
#include "model/control_codes.h"
#include "model/paragraph.h"
#include "model/walker.h"
#include "platform/charcode/convert.h"
#include "platform/errors.h"
#include "platform/files.h"

namespace {

constexpr int kIndexSignature = 11;
// Handed to the progress callback by removeFilePostings, so the caller can show that an old file's
// postings are being taken out.
constexpr int kPhaseRemoving = 4;
// The first byte of a file entry's path field that holds a long path's
// place instead of the path: no full path starts with it.
constexpr std::uint8_t kLongPathMark = 0x01;

// All numbers in the index are stored low byte first and put together byte by byte, so neither the
// machine's byte order nor the alignment of `p` matters: bytes 0x34 0x12 give 0x1234.
std::uint16_t getU16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}
std::uint32_t getU32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
// Keeps the low 16 bits of `v` and drops the rest without notice; putU32 relies on that for its
// lower half. Callers storing a count must have checked its range first, as writeHeader does.
void putU16(std::uint8_t* p, std::uint32_t v) {
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
}
void putU32(std::uint8_t* p, std::uint32_t v) {
    putU16(p, v);
    putU16(p + 2, v >> 16);
}

// Gives 0 so that a check can end with `return damaged();`. The pending error matters: some
// callers treat a 0 without an error as "nothing there" and carry on.
int damaged() {
    L20_SetError(kErrIndexDamaged);
    return 0;
}

// Number 0 is no block, which frees it to mean "end of chain", "empty bucket" and "not allocated".
// Block 1 starts two block lengths into the file; what lies before it belongs to the signature and
// the header.
std::int64_t blockOffset(int number) {
    return static_cast<std::int64_t>(number + 1) * kIndexBlockBytes;
}

// The particle endings, in the code order of the internal code (which
// keeps the order of the Korean alphabet).
constexpr const char* kParticles1 =
    "가 겐 과 께 껜 나 는 도 든 란 랑 로 론 를 만 며 뿐 서 선 씩 아 야 에 엔 엘 엣 여 와 은 을 의 이";
// Each table holds endings of one length and is looked up by binary search, so a new ending must
// go in its sorted place or it, and perhaps its neighbours, will not be found. Repeated endings do
// no harm.
constexpr const char* kParticles2 =
    "같이 게는 게도 과가 과나 과는 과도 과를 과만 과야 과에 과의 관들 까지 께나 께는 께도 께든 께로 "
    "께론 께만 께서 께선 께야 께와 께의 껜들 껠랑 끼리 나가 나를 나마 나에 대로 더러 더런 든지 라고 "
    "라는 라도 란다 로가 로나 로는 로다 로도 로든 로만 로뿐 로서 로선 로써 로야 로와 로의 론들 마다 "
    "마저 만도 만에 만은 만을 만의 만이 만큼 밖에 밖엔 보고 보다 부터 뿐만 뿐이 뿐인 서가 서나 서는 "
    "서도 서든 서만 서야 서와 서의 선들 설랑 시여 에가 에건 에게 에겐 에나 에는 에다 에단 에도 에든 "
    "에로 에론 에를 에만 에뿐 에서 에선 에야 에야 에와 에의 엔들 엘랑 엘랑 와가 와나 와는 와도 와를 "
    "와만 와야 와에 와의 완들 으로 으론 이나 이나 이든 이라 이란 이랑 이며 이야 이야 이여 이요 인들 "
    "일랑 조차 처럼 커녕 하고 하고 하곤 하며 한테 한텐";
constexpr const char* kParticles3 =
    "게까지 게조차 과나마 과라도 과마저 과만이 과조차 과처럼 까지가 까지나 까지는 까지도 까지든 까지로 "
    "까지를 까지만 까지야 까지에 까지엔 까지와 까지의 까진들 까질랑 께나마 께든지 께라도 께로는 께로도 "
    "께로만 께로야 께마저 께만은 께만이 께만큼 께밖에 께밖엔 께보다 께보단 께서가 께서나 께서는 께서도 "
    "께서만 께서야 께서의 께선들 께설랑 께오서 께오선 께옵서 께옵선 께조차 께처럼 껠랑은 끼리가 끼리는 "
    "끼리도 끼리만 끼리와 끼리의 나로써 는커녕 다가는 대로가 대로나 대로는 대로도 대로든 대로만 대로야 "
    "대로와 대로의 대론들 더러가 더러나 더러는 더러도 더러든 더러만 더러야 더러와 더런들 도조차 든지를 "
    "든지에 라고는 로까지 로나마 로다가 로든지 로라도 로마저 로만은 로만이 로밖에 로밖엔 로부터 로부턴 "
    "로서가 로서나 로서는 로서도 로서든 로서만 로서뿐 로서야 로서와 로서의 로선들 로써가 로써나 로써는 "
    "로써도 로써든 로써만 로써뿐 로써야 로써와 로써의 로썬들 로조차 마다가 마다는 마다로 마다를 마다야 "
    "마다에 마다와 마다의 마저는 마저도 마저를 마저야 만보다 만으로 만이나 만이든 만이야 만인들 만처럼 "
    "만치가 만치나 만치는 만치도 만치든 만치로 만치론 만치를 만치만 만치야 만치와 만치의 만친들 만큼과 "
    "만큼도 만큼만 만큼은 만큼을 만큼의 만큼이 밖에는 밖에도 밖에야 밖엔들 보고는 보고도 보고만 보고야 "
    "보다는 보다도 보다만 보다야 보단들 부터가 부터나 부터는 부터다 부터도 부터든 부터로 부터를 부터만 "
    "부터서 부터야 부터와 부터의 부턴들 뿐만의 뿐만이 서나마 서든지 서라도 서마저 서만은 서만큼 서밖에 "
    "서밖엔 서보다 서보단 서부터 서부터 서부턴 서조차 서처럼 설랑은 야말로 에게가 에게고 에게나 에게는 "
    "에게다 에게단 에게도 에게든 에게로 에게론 에게만 에게뿐 에게서 에게선 에게야 에게와 에게의 에겐들 "
    "에겔랑 에까지 에까진 에까질 에나마 에다가 에다는 에다를 에다만 에다야 에다의 에든지 에라도 에로는 "
    "에로도 에로만 에로야 에로의 에마저 에만도 에만은 에만이 에밖에 에밖엔 에부터 에부턴 에서가 에서건 "
    "에서나 에서는 에서도 에서든 에서를 에서만 에서야 에서와 에서의 에선들 에설랑 에조차 에처럼 엘랑은 "
    "와나마 와라도 와마저 와만이 와조차 와처럼 으로가 으로나 으로는 으로다 으로도 으로든 으로만 으로뿐 "
    "으로서 으로선 으로써 으로썬 으로야 으로와 으로의 으론들 은커녕 이나가 이나를 이나마 이나에 이든지 "
    "이라는 이라도 이시여 이여요 일랑은 조차가 조차는 조차도 조차를 조차야 처럼도 처럼만 처럼은 처럼의 "
    "치고는 치고도 치고서 치고야 커니와 하고가 하고나 하고는 하고도 하고든 하고를 하고만 하고서 하고선 "
    "하고야 하고에 하고와 하고의 하곤들 한테가 한테나 한테는 한테다 한테도 한테든 한테로 한테만 한테서 "
    "한테선 한테야 한테와 한테의 한텐들 한텔랑";

// Cuts the converted text at blanks and keeps its order. Empty pieces are dropped, so the blank
// that ends one source line before the next string literal adds no entry.
std::vector<HString> splitTable(const char* utf8) {
    std::vector<HString> out;
    const HString all = Code_Utf8ToHStr(utf8);
    std::size_t start = 0;
    while (start < all.size()) {
        std::size_t end = all.find(u' ', start);
        if (end == HString::npos) end = all.size();
        if (end > start) out.emplace_back(all.substr(start, end - start));
        start = end + 1;
    }
    return out;
}

// Changes ASCII letters alone; Korean and Hanja units pass through unchanged. Indexed words and
// queries both go through it, which is what makes the search ignore case.
HChar upper(HChar c) {
    return c >= 'a' && c <= 'z' ? static_cast<HChar>(c - 'a' + 'A') : c;
}

// The stored record's length unit first: only a record of the same length
// is known to lie whole inside its block.
bool sameWord(const std::uint16_t* units, const std::vector<std::uint16_t>& record) {
    return units[0] == record[0] && std::equal(record.begin(), record.end(), units);
}

}  // namespace

// --- Words ---------------------------------------------------------------------------------

WordClass QuickFind_CharClass(HChar c) {
    // The tests run from the highest range down, so 0x4000 to 0x7FFF is Hanja. Digits, blanks and
    // punctuation fall through to kNone and thereby end a word.
    if (c >= 0x8000) return WordClass::kKorean;
    if (c >= 0x4000) return WordClass::kHanja;
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) return WordClass::kLatin;
    return WordClass::kNone;
}

// The tables are split once, on the first call, and stay for the life of the program, so the
// reference may be kept. A length outside 1 to 3 gets the nearest table instead of an index out of
// range.
const std::vector<HString>& QuickFind_ParticleTable(int length) {
    static const std::vector<HString> tables[3] = {splitTable(kParticles1), splitTable(kParticles2),
                                                   splitTable(kParticles3)};
    return tables[std::clamp(length, 1, 3) - 1];
}

// Cuts at most one ending, the longest that fits. 학교에서는 loses 에서는 and leaves 학교; trying the short
// endings first would cut just 는 and leave 학교에서. Indexing and searching must share this rule, or
// stored stems and queries no longer meet.
int QuickFind_StripParticle(HString& word) {
    for (int length = 3; length >= 1; --length) {
        const auto n = static_cast<std::size_t>(length);
        // At least one character has to remain. For 에서 the two-character ending is skipped for
        // this reason, and 서 is cut instead, leaving 에.
        if (word.size() <= n) continue;
        const HString ending = word.substr(word.size() - n);
        const auto& table = QuickFind_ParticleTable(length);
        if (std::binary_search(table.begin(), table.end(), ending)) {
            word.resize(word.size() - n);
            return 1;
        }
    }
    return 0;
}

// Splits the text into runs of one character class. A change of class ends a word even without a
// blank: "ABC가나" gives ABC and 가나.
std::vector<HString> QuickFind_Words(HStringView text) {
    std::vector<HString> words;
    HString word;
    WordClass cls = WordClass::kNone;
    std::size_t runLength = 0;
    auto finish = [&] {
        // The length of the run decides, not that of the kept word. Runs of one character are
        // dropped: "A4" gives no word, since the digit ends the run after one letter.
        if (runLength >= 2) words.push_back(word);
        word.clear();
        runLength = 0;
        cls = WordClass::kNone;
    };
    for (std::size_t i = 0; i < text.size();) {
        const HChar c = text[i];
        if (Ctrl_IsControl(c)) {
            finish();
            // Steps over the whole control code, so that the units it carries are not read as
            // letters. At least one unit is passed, which keeps the loop moving whatever length is
            // reported.
            i += static_cast<std::size_t>(std::max<std::int32_t>(1, Ctrl_UnitLength(c)));
            continue;
        }
        const WordClass k = QuickFind_CharClass(c);
        if (k != cls) finish();
        if (k != WordClass::kNone) {
            cls = k;
            ++runLength;
            // A word keeps its first 32 characters; the rest of the run is
            // consumed with it.
            if (word.size() < static_cast<std::size_t>(kIndexWordMax)) word.push_back(upper(c));
        }
        ++i;
    }
    // A run that reaches the end of the text has no following character to close it.
    finish();
    return words;
}

// Reduces a query to its first run of one class, in capitals and cut to the same length as indexed
// words: "12 hello world" becomes HELLO. Unlike QuickFind_Words it keeps a run of one character,
// which can still match a stem: 집에 is indexed as 집.
HString QuickFind_NormaliseQuery(HStringView query) {
    std::size_t i = 0;
    while (i < query.size() && QuickFind_CharClass(query[i]) == WordClass::kNone) ++i;
    HString out;
    // A query without any letter gives an empty text, which both searches answer with success and
    // no hits.
    if (i == query.size()) return out;
    const WordClass cls = QuickFind_CharClass(query[i]);
    for (; i < query.size() && QuickFind_CharClass(query[i]) == cls; ++i)
        if (out.size() < static_cast<std::size_t>(kIndexWordMax)) out.push_back(upper(query[i]));
    return out;
}

// The sum ignores the order of characters, so AB and BA (both 131 before the remainder) share a
// bucket and the words themselves must still be compared. The bucket decides where a word is
// stored in the file: with another formula, words in existing indexes would be looked for in the
// wrong chain.
int QuickFind_Hash(HStringView word) {
    std::uint32_t sum = 0;
    for (const HChar c : word) sum += c;
    return static_cast<int>(sum % kIndexBuckets);
}

// Packs local time into the two 16-bit DOS values. 2024-03-15 14:30:20 gives date (44 << 9) | (3
// << 5) | 15 = 22639 and time (14 << 11) | (30 << 5) | 10 = 29642. Seconds are halved, so two
// times within the same two-second step look alike. Both values stay 0 when the time cannot be
// expressed.
void QuickFind_DosDateTime(std::int64_t seconds, std::uint16_t* date, std::uint16_t* time) {
    *date = 0;
    *time = 0;
    const std::time_t t = static_cast<std::time_t>(seconds);
    std::tm tm{};
    if (!localtime_r(&t, &tm)) return;
    const int year = tm.tm_year + 1900;
    // The year has seven bits, 0 to 127 counted from 1980, hence 2107 as the last one.
    if (year < 1980 || year > 2107) return;
    *date = static_cast<std::uint16_t>(((year - 1980) << 9) | ((tm.tm_mon + 1) << 5) | tm.tm_mday);
    *time = static_cast<std::uint16_t>((tm.tm_hour << 11) | (tm.tm_min << 5) | (tm.tm_sec / 2));
}

// --- Opening and the header ------------------------------------------------------------------

QuickFindIndex::~QuickFindIndex() {
    close();
}

// Just opens the file. The counts, bucket heads and entry block numbers are not read here, so
// readHeader has to succeed before anything that relies on them.
int QuickFindIndex::open(const std::string& path) {
    close();
    handle_ = L20_FileOpen(path.c_str(), kFileReadWrite);
    if (handle_ < 0) return 0;
    path_ = path;
    return 1;
}

// Starts an index with no blocks: the signature, zeros up to the header, then the header itself.
// Blocks are added at the end as files are indexed.
int QuickFindIndex::create(const std::string& path) {
    close();
    handle_ = L20_FileCreate(path.c_str());
    if (handle_ < 0) return 0;
    path_ = path;
    blocks_ = 0;
    statistic_ = 0;
    fileCount_ = 0;
    heads_.fill(0);
    entryBlocks_.fill(0);
    std::uint8_t head[kIndexHeaderOffset] = {};
    std::memcpy(head, DocFile_Signature(kIndexSignature), kSignatureBytes);
    if (L20_FileWrite(handle_, head, sizeof head) != sizeof head) {
        L20_SetError(kErrIndexWrite);
        return 0;
    }
    return writeHeader();
}

// Writes nothing. Counts, bucket heads and entry block numbers live in memory until writeHeader,
// so that must be called before closing if they changed. The entry cache and path map are dropped
// because they describe the file being closed.
void QuickFindIndex::close() {
    if (handle_ >= 0) L20_FileClose(handle_);
    handle_ = -1;
    entryCacheK_ = -1;
    byPath_.clear();
    byPathLoaded_ = false;
}

int QuickFindIndex::readHeader() {
    std::uint8_t bytes[kIndexHeaderOffset + kIndexHeaderBytes];
    if (handle_ < 0 || L20_FileSeek(handle_, 0, kSeekSet) != 0 ||
        L20_FileRead(handle_, bytes, sizeof bytes) != static_cast<std::int64_t>(sizeof bytes))
        return damaged();
    if (!DocFile_SignatureMatches(bytes, kIndexSignature)) return damaged();
    const std::uint8_t* h = bytes + kIndexHeaderOffset;
    // Header layout: block count at 0, statistic at 2 (four bytes), file count at 6, bucket heads
    // from 8, entry block numbers from 1006. The gap from 8 to 1006 holds 499 two-byte heads;
    // writeHeader must use the same offsets.
    blocks_ = getU16(h);
    statistic_ = getU32(h + 2);
    fileCount_ = getU16(h + 6);
    for (int b = 0; b < kIndexBuckets; ++b) heads_[static_cast<std::size_t>(b)] = getU16(h + 8 + 2 * b);
    for (int k = 0; k < kIndexEntryBlocks; ++k)
        entryBlocks_[static_cast<std::size_t>(k)] = getU16(h + 1006 + 2 * k);
    // What was cached may no longer match the file just read, so entries and paths are loaded
    // afresh when next needed.
    entryCacheK_ = -1;
    byPath_.clear();
    byPathLoaded_ = false;
    // Tested after the members are filled, so after a refusal they hold the bad values and must
    // not be used. Bucket heads and entry block numbers are not tested here; readRaw checks each
    // when it is followed.
    if (blocks_ > kIndexMaxBlocks || statistic_ > kIndexMaxStatistic || fileCount_ > kIndexMaxFiles)
        return damaged();
    return 1;
}

int QuickFindIndex::writeHeader() {
    // Refuses exactly the counts readHeader would refuse, so that a file is not given a header it
    // can no longer be opened with.
    if (blocks_ > kIndexMaxBlocks || statistic_ > kIndexMaxStatistic || fileCount_ > kIndexMaxFiles)
        return damaged();
    std::uint8_t h[kIndexHeaderBytes] = {};
    putU16(h, static_cast<std::uint32_t>(blocks_));
    putU32(h + 2, statistic_);
    putU16(h + 6, static_cast<std::uint32_t>(fileCount_));
    for (int b = 0; b < kIndexBuckets; ++b) putU16(h + 8 + 2 * b, heads_[static_cast<std::size_t>(b)]);
    for (int k = 0; k < kIndexEntryBlocks; ++k)
        putU16(h + 1006 + 2 * k, entryBlocks_[static_cast<std::size_t>(k)]);
    if (handle_ < 0 || L20_FileSeek(handle_, kIndexHeaderOffset, kSeekSet) != kIndexHeaderOffset ||
        L20_FileWrite(handle_, h, sizeof h) != static_cast<std::int64_t>(sizeof h)) {
        L20_SetError(kErrIndexWrite);
        return 0;
    }
    return 1;
}

// --- Blocks --------------------------------------------------------------------------------

int QuickFindIndex::readRaw(int number, std::uint8_t* out) {
    // The one gate for block numbers taken from the file, whether links, heads or entry blocks. A
    // short read counts as damage too, since the header claims the block exists.
    if (number < 1 || number > blocks_) return damaged();
    if (L20_FileSeek(handle_, blockOffset(number), kSeekSet) != blockOffset(number) ||
        L20_FileRead(handle_, out, kIndexBlockBytes) != kIndexBlockBytes)
        return damaged();
    return 1;
}

// The number is not checked here: callers pass a block they have read or just allocated. The
// change flag is set before the write, so even a failed attempt counts as a change.
int QuickFindIndex::writeRaw(int number, const std::uint8_t* bytes) {
    changed_ = true;
    if (L20_FileSeek(handle_, blockOffset(number), kSeekSet) != blockOffset(number) ||
        L20_FileWrite(handle_, bytes, kIndexBlockBytes) != kIndexBlockBytes) {
        L20_SetError(kErrIndexWrite);
        return 0;
    }
    return 1;
}

// Every posting block is read through here, so code walking the result can trust its list and word
// lengths without testing them again. File entry blocks have another layout and go through
// readRaw.
int QuickFindIndex::readBlock(int number, Block& out) {
    std::uint8_t bytes[kIndexBlockBytes];
    if (!readRaw(number, bytes)) return 0;
    for (std::size_t i = 0; i < out.size(); ++i) out[i] = getU16(bytes + 2 * i);
    return checkBlock(out);
}

int QuickFindIndex::writeBlock(int number, const Block& block) {
    std::uint8_t bytes[kIndexBlockBytes];
    for (std::size_t i = 0; i < block.size(); ++i) putU16(bytes + 2 * i, block[i]);
    return writeRaw(number, bytes);
}

// A posting block's entries must lie inside its used units, each list and
// word record at least one unit long (a length of 0 would never move on),
// words at most 32 characters and file numbers inside the index.
int QuickFindIndex::checkBlock(const Block& block) {
    // Unit 0 links to the next block, unit 1 counts the used units, entries start at unit 2. An
    // entry is a list length, file numbers, a word length and the characters, each length counting
    // itself. The word AB in file 7 is 2, 7, 3, 'A', 'B': the list starts at 2, the word record at
    // 4, the next entry at 7.
    const int used = block[1];
    if (block[0] > blocks_ || used > kIndexBlockUnits) return damaged();
    const int end = 2 + used;
    for (int pos = 2; pos < end;) {
        const int lists = block[static_cast<std::size_t>(pos)];
        // The list must end before the used part does, because at least the word's length unit has
        // to follow it; otherwise the next line would read past the entries.
        if (lists < 1 || pos + lists >= end) return damaged();
        const int words = block[static_cast<std::size_t>(pos + lists)];
        if (words < 1 || words - 1 > kIndexWordMax || pos + lists + words > end) return damaged();
        for (int i = 1; i < lists; ++i)
            if (block[static_cast<std::size_t>(pos + i)] > kIndexMaxFiles) return damaged();
        pos += lists + words;
    }
    return 1;
}

// A new block at the end of the file, written empty so that it can be
// read at once. The bound is kept here: a header with more blocks would
// no longer be valid.
int QuickFindIndex::newBlock() {
    if (blocks_ >= kIndexMaxBlocks) {
        L20_SetError(kErrIndexFull);
        return 0;
    }
    // The count goes up in memory first, and the new count is also the new block's number. It
    // reaches the file with the next writeHeader.
    ++blocks_;
    const std::uint8_t zeros[kIndexBlockBytes] = {};
    if (!writeRaw(blocks_, zeros)) return 0;
    return blocks_;
}

// --- File entries ----------------------------------------------------------------------------

int QuickFindIndex::loadEntryBlock(int k) {
    // One entry block is kept as raw bytes. Neighbouring file numbers share a block, so walking
    // all files in order reads each block once.
    if (entryCacheK_ == k) return 1;
    const int number = entryBlocks_[static_cast<std::size_t>(k)];
    if (!readRaw(number, entryCache_.data())) return 0;
    entryCacheK_ = k;
    return 1;
}

int QuickFindIndex::readLongPath(const std::uint8_t* field, std::string* out) {
    const int first = getU16(field + 1);
    const std::size_t length = getU16(field + 3);
    // Rounded up: a path of exactly one block length takes one block, a byte more takes two.
    const int count = static_cast<int>((length + kIndexBlockBytes - 1) / kIndexBlockBytes);
    // Number, length and last block are all checked before any memory is taken for the path, so a
    // damaged length cannot ask for a huge buffer.
    if (first < 1 || length == 0 || length > kIndexLongPathMax || first + count - 1 > blocks_)
        return damaged();
    std::string path(length, '\0');
    std::uint8_t bytes[kIndexBlockBytes];
    for (int i = 0; i < count; ++i) {
        if (!readRaw(first + i, bytes)) return 0;
        const std::size_t at = static_cast<std::size_t>(i) * kIndexBlockBytes;
        std::memcpy(path.data() + at, bytes, std::min<std::size_t>(kIndexBlockBytes, length - at));
    }
    if (path.find('\0') != std::string::npos) return damaged();
    *out = std::move(path);
    return 1;
}

// A path too long for the entry goes to new blocks of its own, one after
// another; the entry holds the mark, the first block and the length.
int QuickFindIndex::storeLongPath(const std::string& path, std::uint8_t* field) {
    if (path.size() > kIndexLongPathMax) {
        L20_SetError(kErrIndexFull);
        return 0;
    }
    const int count = static_cast<int>((path.size() + kIndexBlockBytes - 1) / kIndexBlockBytes);
    // Room for the whole path is settled before the first block is written. The blocks must be
    // consecutive, since the entry records just the first, so nothing else may allocate a block
    // inside the loop below.
    if (blocks_ + count > kIndexMaxBlocks) {
        L20_SetError(kErrIndexFull);
        return 0;
    }
    const int first = blocks_ + 1;
    for (int i = 0; i < count; ++i) {
        std::uint8_t bytes[kIndexBlockBytes] = {};
        const std::size_t at = static_cast<std::size_t>(i) * kIndexBlockBytes;
        std::memcpy(bytes, path.data() + at, std::min<std::size_t>(kIndexBlockBytes, path.size() - at));
        ++blocks_;
        if (!writeRaw(blocks_, bytes)) return 0;
    }
    field[0] = kLongPathMark;
    putU16(field + 1, static_cast<std::uint32_t>(first));
    putU16(field + 3, static_cast<std::uint32_t>(path.size()));
    return 1;
}

// Three outcomes: 1 with the entry, whose path is empty for a deleted file; 0 with a pending
// error; and 0 without one when the entry's block was never allocated. Callers tell the last two
// apart by L20_GetError.
int QuickFindIndex::readFileEntry(int file, QuickFindFile* out) {
    *out = {};
    if (file < 1 || file > kIndexMaxFiles) return damaged();
    // File numbers start at 1, so the last file of a full block is a multiple of the entries per
    // block; without the subtraction it would land in the next block.
    const int k = (file - 1) / kIndexEntriesPerBlock;
    if (entryBlocks_[static_cast<std::size_t>(k)] == 0) return 0;
    if (!loadEntryBlock(k)) return 0;
    const std::uint8_t* e =
        entryCache_.data() + static_cast<std::size_t>((file - 1) % kIndexEntriesPerBlock) * kIndexEntryBytes;
    out->date = getU16(e + kIndexPathBytes);
    out->time = getU16(e + kIndexPathBytes + 2);
    if (e[0] == kLongPathMark) return readLongPath(e, &out->path);
    // The length is bounded because a damaged entry may lack its closing zero.
    out->path.assign(reinterpret_cast<const char*>(e), strnlen(reinterpret_cast<const char*>(e), kIndexPathBytes - 1));
    return 1;
}

int QuickFindIndex::writeFileEntry(int file, const QuickFindFile& entry) {
    if (file < 1 || file > kIndexMaxFiles) return damaged();
    const int k = (file - 1) / kIndexEntriesPerBlock;
    // The entry is built in a zeroed buffer, so a short path gets its closing zero and nothing of
    // a former, longer path survives in the slot.
    std::uint8_t field[kIndexEntryBytes] = {};
    if (entry.path.size() < static_cast<std::size_t>(kIndexPathBytes) &&
        entry.path.find('\0') == std::string::npos) {
        std::memcpy(field, entry.path.data(), entry.path.size());
    } else if (!storeLongPath(entry.path, field)) {
        return 0;
    }
    putU16(field + kIndexPathBytes, entry.date);
    putU16(field + kIndexPathBytes + 2, entry.time);
    if (entryBlocks_[static_cast<std::size_t>(k)] == 0) {
        const int number = newBlock();
        if (!number) return 0;
        entryBlocks_[static_cast<std::size_t>(k)] = static_cast<std::uint16_t>(number);
        // newBlock has just written zeros to the file, so the cache can be cleared to match
        // without reading the block back. The new entry block number itself is saved by a later
        // writeHeader.
        entryCache_.fill(0);
        entryCacheK_ = k;
    } else if (!loadEntryBlock(k)) {
        return 0;
    }
    std::memcpy(entryCache_.data() + static_cast<std::size_t>((file - 1) % kIndexEntriesPerBlock) * kIndexEntryBytes,
                field, sizeof field);
    if (!writeRaw(entryBlocks_[static_cast<std::size_t>(k)], entryCache_.data())) return 0;
    if (byPathLoaded_) byPath_[entry.path] = file;
    return 1;
}

int QuickFindIndex::deleteFileEntry(int file) {
    QuickFindFile old;
    if (!readFileEntry(file, &old)) return 0;
    const int k = (file - 1) / kIndexEntriesPerBlock;
    // An empty path marks the slot as free, so clearing one byte is enough. readFileEntry above
    // has left the right block in the cache. Clear the file's postings first: addFile hands the
    // number out again, and leftover postings would then point to the wrong file.
    entryCache_[static_cast<std::size_t>((file - 1) % kIndexEntriesPerBlock) * kIndexEntryBytes] = 0;
    if (!writeRaw(entryBlocks_[static_cast<std::size_t>(k)], entryCache_.data())) return 0;
    if (byPathLoaded_) {
        const auto it = byPath_.find(old.path);
        // Another number may have taken over this path in the map; its entry must stay.
        if (it != byPath_.end() && it->second == file) byPath_.erase(it);
    }
    // The count is really the highest number in use. Deleting from the middle leaves a gap that
    // addFile fills later; deleting file 5 of 5 lowers it to 4.
    if (file == fileCount_) --fileCount_;
    return 1;
}

int QuickFindIndex::loadPathMap() {
    if (byPathLoaded_) return 1;
    byPath_.clear();
    for (int file = 1; file <= fileCount_; ++file) {
        QuickFindFile entry;
        if (!readFileEntry(file, &entry)) {
            // A gap without an allocated block is no failure. An error still pending from earlier
            // work would look like one here, so none should be waiting.
            if (L20_GetError() != 0) return 0;
            continue;
        }
        if (!entry.path.empty()) byPath_.emplace(entry.path, file);
    }
    byPathLoaded_ = true;
    return 1;
}

// More than a question: a file whose stamp differs is taken out of the index at once, so that
// addFile can add it anew. Any difference counts, an older date too. 0 can mean unknown, changed
// or failed.
int QuickFindIndex::isFileCurrent(const std::string& path, std::uint16_t date, std::uint16_t time) {
    if (!loadPathMap()) return 0;
    const auto it = byPath_.find(path);
    if (it == byPath_.end()) return 0;
    const int file = it->second;
    QuickFindFile entry;
    if (!readFileEntry(file, &entry)) return 0;
    if (entry.date == date && entry.time == time) return 1;
    // Postings go before the entry. If clearing them fails, the entry stays and its number is not
    // handed to another file.
    if (removeFilePostings(file)) deleteFileEntry(file);
    return 0;
}

int QuickFindIndex::addFile(const std::string& path, std::uint16_t date, std::uint16_t time,
                            Paragraph* head) {
    int file = 0;
    // Takes the lowest free number, so gaps left by deleted files are used before the count grows.
    for (int i = 1; i <= fileCount_ && file == 0; ++i) {
        QuickFindFile entry;
        if (!readFileEntry(i, &entry)) {
            if (L20_GetError() != 0) return 0;
            file = i;  // its block is not allocated yet
        } else if (entry.path.empty()) {
            file = i;
        }
    }
    if (file == 0) {
        if (fileCount_ >= kIndexMaxFiles) {
            L20_SetError(kErrIndexFull);
            return 0;
        }
        file = fileCount_ + 1;
    }
    // The entry is written before the words, as postings refer to it by number; the failure path
    // below relies on it to take the file out again.
    if (!writeFileEntry(file, {path, date, time})) return 0;
    fileCount_ = std::max(fileCount_, file);
    cancelled_ = false;
    const int indexed = indexParaList(head, file);
    // A cancelled or full index takes the file out again, so that it is
    // never taken for indexed whole; a damaged or unwritable one is left to
    // the caller, which deletes it.
    const std::uint32_t error = L20_GetError();
    if (!indexed && (cancelled_ || error == kErrIndexFull)) {
        // Taking the file out does file work of its own; the reason for stopping is set aside so
        // that the caller still sees it.
        L20_ErrorPush();
        if (removeFilePostings(file)) deleteFileEntry(file);
        writeHeader();
        L20_ErrorPop();
        return 0;
    }
    // The header is written even when indexing failed, because blocks and heads may have changed
    // by then; the result is still 0 in that case.
    return writeHeader() && indexed;
}

// --- Postings ------------------------------------------------------------------------------

int QuickFindIndex::indexText(HStringView text, int file) {
    for (const HString& word : QuickFind_Words(text))
        if (!addPosting(word, file)) return 0;
    return 1;
}

int QuickFindIndex::indexParaList(Paragraph* head, int file) {
    int ok = 1;
    Doc_ForEachParagraphDeep(head, [&](Paragraph* p) {
        ++paragraphs_;
        // The callback is asked at every tenth paragraph; false from it cancels. The counter is
        // not reset here, so it runs on from one file to the next.
        if (paragraphs_ % 10 == 0 && progress_.paragraph && !progress_.paragraph(paragraphs_)) {
            cancelled_ = true;
            ok = 0;
            return 0;
        }
        const HStringView text(Para_Text(p), static_cast<std::size_t>(std::max(0, p->length)));
        if (!indexText(text, file)) {
            ok = 0;
            return 0;
        }
        return 1;
    });
    return ok;
}

// Records that the word, without its particle, occurs in the file. Order of choice: nothing if the
// file is already listed, else a freed slot, else a longer list, else a new entry.
int QuickFindIndex::addPosting(HStringView wordIn, int file) {
    HString word(wordIn);
    QuickFind_StripParticle(word);
    if (word.size() > static_cast<std::size_t>(kIndexWordMax) || file < 1 || file > kIndexMaxFiles)
        return damaged();
    const int bucket = QuickFind_Hash(word);
    std::vector<std::uint16_t> record;
    record.push_back(static_cast<std::uint16_t>(word.size() + 1));
    record.insert(record.end(), word.begin(), word.end());
    // A complete new entry: a list of length 2, holding itself and one file number, followed by
    // the word record.
    const std::vector<std::uint16_t> fresh = [&] {
        std::vector<std::uint16_t> e{2, static_cast<std::uint16_t>(file)};
        e.insert(e.end(), record.begin(), record.end());
        return e;
    }();

    // The entries of this word along the chain (one, unless an earlier list
    // filled a whole block), and the chain's last block.
    EntryAt freeSlot, growable;
    int freeIndex = 0;
    int last = 0;
    Block block;
    int steps = 0;
    for (int number = heads_[static_cast<std::size_t>(bucket)]; number != 0; number = block[0]) {
        // A sound chain cannot have more blocks than the file has, so a longer walk means the
        // links form a loop.
        if (++steps > blocks_) return damaged();
        if (!readBlock(number, block)) return 0;
        last = number;
        for (int pos = 2; pos < 2 + block[1];) {
            const int lists = block[static_cast<std::size_t>(pos)];
            const int words = block[static_cast<std::size_t>(pos + lists)];
            if (sameWord(block.data() + pos + lists, record)) {
                for (int i = 1; i < lists; ++i) {
                    const int slot = block[static_cast<std::size_t>(pos + i)];
                    if (slot == file) return 1;
                    // The slot is noted but not used yet: the file may be listed further along the
                    // chain, and filling the slot now would list it twice.
                    if (slot == 0 && freeSlot.block == 0) {
                        freeSlot = {number, pos};
                        freeIndex = pos + i;
                    }
                }
                // An entry that already fills a whole block could not gain a unit anywhere. It is
                // passed over, and the word gets a second entry through appendNew.
                if (growable.block == 0 && lists + words < kIndexBlockUnits) growable = {number, pos};
            }
            pos += lists + words;
        }
    }

    if (freeSlot.block != 0) {
        if (statistic_ >= kIndexMaxStatistic) {
            L20_SetError(kErrIndexFull);
            return 0;
        }
        // The walk above went on to later blocks, so `block` has to be read again before it is
        // changed.
        if (!readBlock(freeSlot.block, block)) return 0;
        block[static_cast<std::size_t>(freeIndex)] = static_cast<std::uint16_t>(file);
        ++statistic_;
        return writeBlock(freeSlot.block, block);
    }
    if (growable.block != 0) return growEntry(growable.block, growable.pos, file);
    if (statistic_ >= kIndexMaxStatistic) {
        L20_SetError(kErrIndexFull);
        return 0;
    }
    return appendNew(bucket, last, fresh);
}

// A new word's entry: the chain's last block when it has room, else a new
// block linked behind it (or made the chain's head).
int QuickFindIndex::appendNew(int bucket, int last, const std::vector<std::uint16_t>& entry) {
    const int size = static_cast<int>(entry.size());
    Block block{};
    if (last != 0) {
        if (!readBlock(last, block)) return 0;
        if (kIndexBlockUnits - block[1] >= size) {
            std::copy(entry.begin(), entry.end(), block.begin() + 2 + block[1]);
            block[1] = static_cast<std::uint16_t>(block[1] + size);
            ++statistic_;
            return writeBlock(last, block);
        }
    }
    const int number = newBlock();
    if (!number) return 0;
    Block fresh{};
    std::copy(entry.begin(), entry.end(), fresh.begin() + 2);
    fresh[1] = static_cast<std::uint16_t>(size);
    ++statistic_;
    // The new block is filled before anything links to it, so a failed write here leaves the chain
    // as it was.
    if (!writeBlock(number, fresh)) return 0;
    if (last == 0) {
        heads_[static_cast<std::size_t>(bucket)] = static_cast<std::uint16_t>(number);
        return 1;
    }
    // `block` still holds the chain's last block from the read above, and its link is the one
    // thing that changes.
    block[0] = static_cast<std::uint16_t>(number);
    return writeBlock(last, block);
}

// The entry at `pos` of block `from` gets the file at the end of its list:
// the grown entry leaves its place (the rest of the block moves down) and
// goes to the first block from there on along the chain with room, else to
// a new block linked at the chain's end. Where it goes is settled before
// anything is changed, so that a full index loses nothing.
int QuickFindIndex::growEntry(int from, int pos, int file) {
    Block block;
    if (!readBlock(from, block)) return 0;
    const int lists = block[static_cast<std::size_t>(pos)];
    const int oldSize = lists + block[static_cast<std::size_t>(pos + lists)];
    std::vector<std::uint16_t> grown(block.begin() + pos, block.begin() + pos + oldSize);
    grown[0] = static_cast<std::uint16_t>(lists + 1);
    // The number goes between the list and the word record: 2, 7, 3, 'A', 'B' with file 9 becomes
    // 3, 7, 9, 3, 'A', 'B'.
    grown.insert(grown.begin() + lists, static_cast<std::uint16_t>(file));
    const int size = oldSize + 1;

    int target = 0;
    int lastBlock = from;
    // The old entry's own space counts as free, so this holds whenever the block has at least one
    // unused unit.
    if (kIndexBlockUnits - (block[1] - oldSize) >= size) {
        target = from;
    } else {
        Block other;
        int steps = 0;
        for (int number = block[0]; number != 0 && target == 0; number = other[0]) {
            if (++steps > blocks_) return damaged();
            if (!readBlock(number, other)) return 0;
            lastBlock = number;
            if (kIndexBlockUnits - other[1] >= size) target = number;
        }
    }
    const bool linkNew = target == 0;
    if (linkNew && !(target = newBlock())) return 0;

    // Closes the gap by copying downwards, which is sound for overlapping ranges as the
    // destination lies before the source. An entry at the very end simply copies nothing.
    std::copy(block.begin() + pos + oldSize, block.begin() + 2 + block[1], block.begin() + pos);
    block[1] = static_cast<std::uint16_t>(block[1] - oldSize);
    std::fill(block.begin() + 2 + block[1], block.end(), 0);
    if (target == from) {
        std::copy(grown.begin(), grown.end(), block.begin() + 2 + block[1]);
        block[1] = static_cast<std::uint16_t>(block[1] + size);
        return writeBlock(from, block);
    }
    // When `from` was itself the last block, the link to the new block goes out with the same
    // write that removes the entry.
    if (linkNew && lastBlock == from) block[0] = static_cast<std::uint16_t>(target);
    if (!writeBlock(from, block)) return 0;
    Block dest{};
    // A new block is empty, so the zeroed `dest` already matches it.
    if (!linkNew && !readBlock(target, dest)) return 0;
    std::copy(grown.begin(), grown.end(), dest.begin() + 2 + dest[1]);
    dest[1] = static_cast<std::uint16_t>(dest[1] + size);
    if (!writeBlock(target, dest)) return 0;
    // The last block is another one here, so it is read and linked separately, once the new block
    // holds the entry.
    if (linkNew && lastBlock != from) {
        Block tail;
        if (!readBlock(lastBlock, tail)) return 0;
        tail[0] = static_cast<std::uint16_t>(target);
        return writeBlock(lastBlock, tail);
    }
    return 1;
}

// Nothing records which words a file contains, so every chain is walked. Numbers are set to 0 in
// place and no entry changes its size; addPosting fills such slots again.
int QuickFindIndex::removeFilePostings(int file) {
    if (progress_.phase) progress_.phase(kPhaseRemoving);
    Block block;
    for (int bucket = 0; bucket < kIndexBuckets; ++bucket) {
        int steps = 0;
        for (int number = heads_[static_cast<std::size_t>(bucket)]; number != 0; number = block[0]) {
            if (++steps > blocks_) return damaged();
            if (!readBlock(number, block)) return 0;
            bool touched = false;
            for (int pos = 2; pos < 2 + block[1];) {
                const int lists = block[static_cast<std::size_t>(pos)];
                for (int i = 1; i < lists; ++i) {
                    auto& slot = block[static_cast<std::size_t>(pos + i)];
                    if (slot == file) {
                        slot = 0;
                        touched = true;
                    }
                }
                pos += lists + block[static_cast<std::size_t>(pos + lists)];
            }
            // Blocks without the file are not written back, which spares most of the writing when
            // a file's words touch few chains.
            if (touched && !writeBlock(number, block)) return 0;
        }
    }
    return 1;
}

// --- Searching -------------------------------------------------------------------------------

int QuickFindIndex::searchBucket(int bucket,
                                 const std::function<bool(HStringView word)>& match,
                                 QuickFindSearch& search, std::vector<bool>& reported, bool* full) {
    Block block;
    int steps = 0;
    for (int number = heads_[static_cast<std::size_t>(bucket)]; number != 0; number = block[0]) {
        if (++steps > blocks_) return damaged();
        if (!readBlock(number, block)) return 0;
        for (int pos = 2; pos < 2 + block[1];) {
            const int lists = block[static_cast<std::size_t>(pos)];
            const int words = block[static_cast<std::size_t>(pos + lists)];
            // The first unit of the word record is its length, so the characters start one unit
            // after it.
            const HString word(block.begin() + pos + lists + 1, block.begin() + pos + lists + words);
            if (match(word)) {
                for (int i = 1; i < lists; ++i) {
                    const int file = block[static_cast<std::size_t>(pos + i)];
                    // 0 is a freed slot, and numbers above the count belong to no current file.
                    // `reported` keeps a file from being given twice when several of its words
                    // match.
                    if (file == 0 || file > fileCount_ || reported[static_cast<std::size_t>(file)])
                        continue;
                    QuickFindFile entry;
                    if (!readFileEntry(file, &entry)) {
                        if (L20_GetError() != 0) return 0;
                        continue;
                    }
                    if (entry.path.empty()) continue;
                    // Both ends are included. DOS dates compare correctly as plain numbers because
                    // the year takes the highest bits, then month, then day.
                    if (search.dateFilter && (entry.date < search.from || entry.date > search.to))
                        continue;
                    reported[static_cast<std::size_t>(file)] = true;
                    // A refusal means the receiver wants no more. The 0 returned stops the callers
                    // just as an error would, though no error is set here.
                    if (!search.add(file, entry)) {
                        *full = true;
                        return 0;
                    }
                }
            }
            pos += lists + words;
        }
    }
    return 1;
}

// Looks for the query as typed, then without its particle. For 국가 both are needed: 국가는 in a text
// is stored as 국가, while 국가 alone loses 가 and is stored as 국. The normalised query is left in
// `search`.
int QuickFindIndex::searchExact(QuickFindSearch& search) {
    search.query = QuickFind_NormaliseQuery(search.query);
    if (search.query.empty()) return 1;
    std::vector<bool> reported(kIndexMaxFiles + 1, false);
    HString word = search.query;
    for (int round = 0; round < 2; ++round) {
        // Taken anew in each round, since removing the particle changes the text the view points
        // to.
        const HStringView wanted(word);
        bool full = false;
        const auto equal = [&](HStringView w) { return w == wanted; };
        if (!searchBucket(QuickFind_Hash(word), equal, search, reported, &full)) return 0;
        if (round == 0 && !QuickFind_StripParticle(word)) break;
    }
    return 1;
}

// Finds the query inside longer words. The hash of a part says nothing about the whole word's
// bucket, so every bucket is searched, and the particle is removed first because stored words have
// lost theirs.
int QuickFindIndex::searchPart(QuickFindSearch& search) {
    search.query = QuickFind_NormaliseQuery(search.query);
    HString word = search.query;
    QuickFind_StripParticle(word);
    if (word.empty()) return 1;
    std::vector<bool> reported(kIndexMaxFiles + 1, false);
    const HStringView wanted(word);
    const auto contains = [&](HStringView w) { return w.find(wanted) != HStringView::npos; };
    cancelled_ = false;
    for (int bucket = 0; bucket < kIndexBuckets; ++bucket) {
        // Asked at every tenth bucket, starting with the first; false ends the search, and
        // `cancelled_` then tells this apart from an error.
        if (bucket % 10 == 0 && progress_.bucket && !progress_.bucket(bucket)) {
            cancelled_ = true;
            return 0;
        }
        bool full = false;
        if (!searchBucket(bucket, contains, search, reported, &full)) return 0;
    }
    return 1;
}

// One index shared by the whole program, created on first use. Opening another file through it
// closes the one open before.
QuickFindIndex& QuickFind_Index() {
    static QuickFindIndex index;
    return index;
}
