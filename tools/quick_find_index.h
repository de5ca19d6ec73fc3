// The quick-find word index JWD.JQF: a file of 1024-byte blocks holding a
// hash table of words (Korean, Hanja and Latin, a trailing Korean particle
// cut off), each word with the numbers of the documents that contain it,
// and a table of those documents' paths and last-write times.
//
// One index is open at a time, through QuickFind_Index(). Every operation
// answers 1 on success and 0 on failure with a pending error.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/hstring.h"

struct Paragraph;

inline constexpr std::uint32_t kErrIndexDamaged = 0x200000e9;
inline constexpr std::uint32_t kErrIndexFull = 0x200000ea;
inline constexpr std::uint32_t kErrIndexWrite = 0x200000eb;

inline constexpr int kIndexBlockBytes = 1024;
inline constexpr int kIndexHeaderOffset = 32;
inline constexpr int kIndexHeaderBytes = 2016;
inline constexpr int kIndexBuckets = 499;
inline constexpr int kIndexMaxBlocks = 10000;
inline constexpr std::uint32_t kIndexMaxStatistic = 1000000;
inline constexpr int kIndexMaxFiles = 6060;
inline constexpr int kIndexEntryBlocks = 505;
inline constexpr int kIndexEntriesPerBlock = 12;
inline constexpr int kIndexEntryBytes = 84;
inline constexpr int kIndexPathBytes = 80;
inline constexpr int kIndexBlockUnits = 510;  // entry units of a posting block
inline constexpr int kIndexWordMax = 32;
// A path longer than the entry's field lives in blocks of its own.
inline constexpr std::size_t kIndexLongPathMax = 4096;

// --- Words ---------------------------------------------------------------------------------

// Character classes of the word extraction: 0 none (ends a word).
enum class WordClass { kNone, kKorean, kHanja, kLatin };
WordClass QuickFind_CharClass(HChar c);

// Cuts a trailing Korean particle (3, 2, then 1 characters, only from a
// longer word): 1 when one was cut.
int QuickFind_StripParticle(HString& word);
// The particle tables of 1, 2 and 3 characters, in code order.
const std::vector<HString>& QuickFind_ParticleTable(int length);

// The words of a text as they are indexed: runs of one class, their first
// 32 characters, Latin upper-cased, runs shorter than 2 left out.
std::vector<HString> QuickFind_Words(HStringView text);
// A query as it is looked up: its first run of one class (anything before
// it skipped), upper-cased, at most 32 characters.
HString QuickFind_NormaliseQuery(HStringView query);

// The index's bucket of a word.
int QuickFind_Hash(HStringView word);

// --- The index -----------------------------------------------------------------------------

// A document of the index: its path and the DOS date and time of its last
// write.
struct QuickFindFile {
    std::string path;
    std::uint16_t date = 0;
    std::uint16_t time = 0;
};

// The DOS date and time of a last-write time (seconds since the epoch), in
// local time; 0 and 0 when the time cannot be converted.
void QuickFind_DosDateTime(std::int64_t seconds, std::uint16_t* date, std::uint16_t* time);

// What an index search hands on: the path of a matching document; false
// when the result list is full (the search then ends with 0, no error).
using QuickFindAdd = std::function<bool(int file, const QuickFindFile& entry)>;

struct QuickFindSearch {
    HString query;           // normalised in place
    bool dateFilter = false;  // only documents whose DOS date is in [from, to]
    std::int32_t from = 0;
    std::int32_t to = 0;
    QuickFindAdd add;
};

// Progress of long operations: `paragraph` every tenth paragraph indexed
// (with the count so far), `bucket` every tenth bucket of a part search,
// `phase` when removing postings starts. A false answer cancels.
struct QuickFindProgress {
    std::function<bool(std::int32_t paragraphs)> paragraph;
    std::function<bool(int bucket)> bucket;
    std::function<void(int phase)> phase;
};

class QuickFindIndex {
  public:
    QuickFindIndex() = default;
    ~QuickFindIndex();
    QuickFindIndex(const QuickFindIndex&) = delete;
    QuickFindIndex& operator=(const QuickFindIndex&) = delete;

    int open(const std::string& path);
    int create(const std::string& path);
    int readHeader();
    int writeHeader();
    void close();
    bool isOpen() const { return handle_ >= 0; }

    int readFileEntry(int file, QuickFindFile* out);
    int writeFileEntry(int file, const QuickFindFile& entry);
    int deleteFileEntry(int file);

    // 1 when the index holds the path with this time; an entry of another
    // time loses its postings and is deleted (0); 0 when not held.
    int isFileCurrent(const std::string& path, std::uint16_t date, std::uint16_t time);
    // Indexes the ring at `head` under a new file entry. A cancel (or a full
    // index) takes the file out again.
    int addFile(const std::string& path, std::uint16_t date, std::uint16_t time, Paragraph* head);
    int indexParaList(Paragraph* head, int file);
    int indexText(HStringView text, int file);
    int addPosting(HStringView word, int file);
    int removeFilePostings(int file);

    int searchExact(QuickFindSearch& search);
    int searchPart(QuickFindSearch& search);

    std::int32_t blocks() const { return blocks_; }
    std::uint32_t statistic() const { return statistic_; }
    std::int32_t fileCount() const { return fileCount_; }
    bool changed() const { return changed_; }
    void clearChanged() { changed_ = false; }
    bool cancelled() const { return cancelled_; }
    void restartParagraphs() { paragraphs_ = 0; }
    std::int32_t paragraphs() const { return paragraphs_; }
    void setProgress(QuickFindProgress progress) { progress_ = std::move(progress); }

  private:
    using Block = std::array<std::uint16_t, kIndexBlockBytes / 2>;
    struct EntryAt {
        int block = 0;
        int pos = 0;  // unit of the block where the posting list starts
    };

    int readBlock(int number, Block& out);
    int writeBlock(int number, const Block& block);
    int readRaw(int number, std::uint8_t* out);
    int writeRaw(int number, const std::uint8_t* bytes);
    int newBlock();
    int checkBlock(const Block& block);
    int loadEntryBlock(int k);
    int readLongPath(const std::uint8_t* field, std::string* out);
    int storeLongPath(const std::string& path, std::uint8_t* field);
    int loadPathMap();
    int appendNew(int bucket, int last, const std::vector<std::uint16_t>& entry);
    int growEntry(int from, int pos, int file);
    int searchBucket(int bucket, const std::function<bool(HStringView word)>& match,
                     QuickFindSearch& search, std::vector<bool>& reported, bool* full);

    int handle_ = -1;
    std::string path_;
    std::int32_t blocks_ = 0;
    std::uint32_t statistic_ = 0;
    std::int32_t fileCount_ = 0;
    std::array<std::uint16_t, kIndexBuckets> heads_{};
    std::array<std::uint16_t, kIndexEntryBlocks> entryBlocks_{};
    // The file-entry block in memory and its number (0: none).
    std::array<std::uint8_t, kIndexBlockBytes> entryCache_{};
    int entryCacheK_ = -1;
    bool changed_ = false;
    bool cancelled_ = false;
    std::int32_t paragraphs_ = 0;
    QuickFindProgress progress_;
    // Paths to file numbers, made on the first lookup.
    std::unordered_map<std::string, int> byPath_;
    bool byPathLoaded_ = false;
};

// The index the program works with.
QuickFindIndex& QuickFind_Index();
