/*
 * Turns a ResBundle into the bytes of one file and back. Bundle_Encode writes header, directory
 * and sections, then patches size and checksum into the header. Reading starts with Bundle_Check,
 * which yields the place of each section; from there Bundle_DecodeLanguage reads a whole language,
 * or Bundle_IndexSection lists a section's entries and Bundle_ReadRecord reads one of them. Both
 * ways end in the same readRecord overloads, each the mirror of a writeRecord. ByteReader
 * remembers a failed read, so damaged input comes back as a status, false or an empty optional.
 */
#include "platform/resources/res_bundle.h"

#include <array>
#include <optional>

#include "platform/utf8_cut.h"

namespace {

// 8 signature bytes, two u16 and two u32 make 20; a directory entry is two u8, a u16 and two u32,
// 12 in all.
constexpr std::size_t kHeaderSize = 20;
constexpr std::size_t kDirectoryEntrySize = 12;
// The checksum starts right after its own field, so storing it does not change what it covers. The
// header fields lie outside it and are compared on their own by Bundle_Check.
constexpr std::size_t kCrcStart = 20;

// Entry n is what n becomes after eight single-bit steps, worked out at compile time, so
// Bundle_Crc32 can take a whole byte per step. The constant is the CRC-32 polynomial with its bits
// reversed, which is why the shifts go right.
constexpr std::array<std::uint32_t, 256> kCrcTable = [] {
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t n = 0; n < 256; ++n) {
        std::uint32_t c = n;
        for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[n] = c;
    }
    return table;
}();

// Appends integers low byte first by shifting, so the result is the same whatever the byte order
// of the machine: u32(0x01020304) gives 04 03 02 01.
class ByteWriter {
  public:
    void u8(std::uint32_t v) { out_ += static_cast<char>(v & 0xFF); }
    void u16(std::uint32_t v) {
        u8(v);
        u8(v >> 8);
    }
    void u32(std::uint32_t v) {
        u16(v);
        u16(v >> 16);
    }
    void i16(std::int16_t v) { u16(static_cast<std::uint16_t>(v)); }
    void i32(std::int32_t v) { u32(static_cast<std::uint32_t>(v)); }
    void str(std::string_view s) {
        u32(static_cast<std::uint32_t>(s.size()));
        out_ += s;
    }
    void raw(std::string_view s) { out_ += s; }

    // The fields of a record, in the order the *FieldsOf lists give them.
    void field(const std::string& s) { str(s); }
    // The member's declared type picks the overload and so the number of bytes. Changing an
    // int16_t member to int32_t changes the file layout.
    void field(std::int16_t v) { i16(v); }
    void field(std::uint16_t v) { u16(v); }
    void field(std::int32_t v) { i32(v); }
    void field(std::uint32_t v) { u32(v); }

    void patchU32(std::size_t at, std::uint32_t v) {
        for (int k = 0; k < 4; ++k) out_[at + k] = static_cast<char>((v >> (8 * k)) & 0xFF);
    }
    std::size_t size() const { return out_.size(); }
    std::string& bytes() { return out_; }

  private:
    std::string out_;
};

// Reads fields from a span of bytes. A read past the end fails and makes
// every later read fail too, so a parser checks once at the end.
class ByteReader {
  public:
    explicit ByteReader(std::string_view bytes) : bytes_(bytes) {}

    std::uint32_t u8() { return take(1) ? byte(pos_ - 1) : 0; }
    std::uint32_t u16() {
        if (!take(2)) return 0;
        return byte(pos_ - 2) | byte(pos_ - 1) << 8;
    }
    std::uint32_t u32() {
        if (!take(4)) return 0;
        return byte(pos_ - 4) | byte(pos_ - 3) << 8 | byte(pos_ - 2) << 16 | byte(pos_ - 1) << 24;
    }
    std::int16_t i16() { return static_cast<std::int16_t>(u16()); }
    std::int32_t i32() { return static_cast<std::int32_t>(u32()); }
    // A length larger than what is left fails in view() before anything is copied, so a bad length
    // costs no memory.
    std::string str() { return std::string(view(u32())); }
    // The next n bytes, or nothing when fewer are left.
    std::string_view view(std::size_t n) {
        if (!take(n)) return {};
        return bytes_.substr(pos_ - n, n);
    }
    // After a failure remaining() is 0 and the answer is empty; the failure itself stays recorded.
    std::string rest() {
        const std::size_t n = remaining();
        pos_ = bytes_.size();
        return std::string(bytes_.substr(bytes_.size() - n));
    }
    void field(std::string& s) { s = str(); }
    void field(std::int16_t& v) { v = i16(); }
    void field(std::uint16_t& v) { v = static_cast<std::uint16_t>(u16()); }
    void field(std::int32_t& v) { v = i32(); }
    void field(std::uint32_t& v) { v = u32(); }

    std::size_t remaining() const { return failed_ ? 0 : bytes_.size() - pos_; }
    bool ok() const { return !failed_; }
    bool atEnd() const { return !failed_ && pos_ == bytes_.size(); }
    void fail() { failed_ = true; }

  private:
    bool take(std::size_t n) {
        // Compares n with what is left instead of adding it to pos_, a sum that could wrap around
        // for a large n. pos_ never passes the end, so the subtraction cannot go below zero.
        if (failed_ || n > bytes_.size() - pos_) {
            failed_ = true;
            return false;
        }
        pos_ += n;
        return true;
    }
    // Where char is signed, a byte such as 0xFF would widen to 0xFFFFFFFF and spoil the bits
    // joined to it; the cast gives 255.
    std::uint32_t byte(std::size_t at) const { return static_cast<unsigned char>(bytes_[at]); }

    std::string_view bytes_;
    std::size_t pos_ = 0;
    bool failed_ = false;
};

// --- Records ---------------------------------------------------------------

void writeMenuItems(ByteWriter& w, const std::vector<MenuItem>& items) {
    w.u16(static_cast<std::uint32_t>(items.size()));
    for (const MenuItem& item : items) {
        w.u8(static_cast<std::uint32_t>(item.kind));
        w.u16(item.id);
        w.u32(item.flags);
        w.str(item.text);
        // Only a popup is followed by a nested list; the reader decides by the kind alone, so both
        // sides must keep the same test.
        if (item.kind == MenuItem::Kind::Popup) writeMenuItems(w, item.children);
    }
}

bool readMenuItems(ByteReader& r, std::vector<MenuItem>& items, int depth) {
    // The menu's own list is depth 1, so a list at depth 9 is refused. The limit also bounds the
    // recursion, which the input would otherwise control.
    if (depth > kMaxMenuDepth) return false;
    const std::uint32_t count = r.u16();
    for (std::uint32_t k = 0; k < count && r.ok(); ++k) {
        MenuItem item;
        const std::uint32_t kind = r.u8();
        if (kind > static_cast<std::uint32_t>(MenuItem::Kind::Popup)) return false;
        item.kind = static_cast<MenuItem::Kind>(kind);
        item.id = static_cast<std::uint16_t>(r.u16());
        item.flags = r.u32();
        item.text = r.str();
        if (!Utf8_IsValid(item.text)) return false;
        if (item.kind == MenuItem::Kind::Popup && !readMenuItems(r, item.children, depth + 1))
            return false;
        items.push_back(std::move(item));
    }
    return r.ok();
}

void writeRecord(ByteWriter& w, const std::string& text) {
    w.raw(text);
}
bool readRecord(ByteReader& r, std::string& text) {
    text = r.rest();
    return Utf8_IsValid(text);
}

void writeRecord(ByteWriter& w, const MenuRes& menu) {
    writeMenuItems(w, menu.items);
}
bool readRecord(ByteReader& r, MenuRes& menu) {
    return readMenuItems(r, menu.items, 1);
}

// The fixed fields of the bitmap, dialog and control records, listed once
// for writing (Io = ByteWriter, const records) and reading (ByteReader).
template <typename Io, typename Bitmap>
void bitmapFieldsOf(Io& io, Bitmap& b) {
    io.field(b.width);
    io.field(b.height);
}

template <typename Io, typename Dialog>
void dialogFieldsOf(Io& io, Dialog& d) {
    io.field(d.caption);
    io.field(d.width);
    io.field(d.height);
    io.field(d.fontPoints);
    io.field(d.fontFace);
    io.field(d.style);
}

// The order of these calls is the order of bytes in the file. Moving one shifts writer and reader
// together, so a round trip still succeeds while bundles already built are misread.
template <typename Io, typename Control>
void controlFieldsOf(Io& io, Control& c) {
    io.field(c.className);
    io.field(c.id);
    io.field(c.text);
    io.field(c.x);
    io.field(c.y);
    io.field(c.width);
    io.field(c.height);
    io.field(c.style);
    io.field(c.exStyle);
}

void writeRecord(ByteWriter& w, const BitmapRes& bitmap) {
    bitmapFieldsOf(w, bitmap);
    w.raw(bitmap.png);
}
bool readRecord(ByteReader& r, BitmapRes& bitmap) {
    bitmapFieldsOf(r, bitmap);
    bitmap.png = r.rest();
    return r.ok();
}

void writeRecord(ByteWriter& w, const DialogTemplate& dialog) {
    dialogFieldsOf(w, dialog);
    w.u16(static_cast<std::uint32_t>(dialog.controls.size()));
    for (const DialogControl& c : dialog.controls) controlFieldsOf(w, c);
}
bool readRecord(ByteReader& r, DialogTemplate& dialog) {
    dialogFieldsOf(r, dialog);
    const std::uint32_t count = r.u16();
    // A control cut short may still be pushed with zeros in it; the ok() after the loop then
    // refuses the dialog.
    for (std::uint32_t k = 0; k < count && r.ok(); ++k) {
        DialogControl c;
        controlFieldsOf(r, c);
        if (!Utf8_IsValid(c.className) || !Utf8_IsValid(c.text)) return false;
        dialog.controls.push_back(std::move(c));
    }
    return r.ok() && Utf8_IsValid(dialog.caption) && Utf8_IsValid(dialog.fontFace);
}

// --- Sections --------------------------------------------------------------

template <typename Record>
std::string encodeSection(const std::map<int, Record>& records) {
    ByteWriter w;
    w.u32(static_cast<std::uint32_t>(records.size()));
    for (const auto& [number, record] : records) {
        ByteWriter body;
        writeRecord(body, record);
        w.u16(static_cast<std::uint32_t>(number));
        w.str(body.bytes());
    }
    return std::move(w.bytes());
}

// Answers the fault, or nothing when the section is good.
template <typename Record>
std::optional<std::string> decodeSection(std::string_view bytes, std::map<int, Record>& out) {
    ByteReader r(bytes);
    const std::uint32_t count = r.u32();
    int previous = -1;
    for (std::uint32_t k = 0; k < count; ++k) {
        const int number = static_cast<int>(r.u16());
        const std::string_view recordBytes = r.view(r.u32());
        // Comes before the order test, since a failed read gives number 0, which could be reported
        // as out of order. It also ends the loop when the count is too large.
        if (!r.ok()) return "an entry runs past its section";
        if (number <= previous) return "entries out of order";
        previous = number;
        ByteReader body(recordBytes);
        Record record;
        // Bytes left over are as bad as bytes missing: a record must use up exactly the size its
        // entry states.
        if (!readRecord(body, record) || !body.atEnd())
            return "record " + std::to_string(number) + " is malformed";
        out.emplace(number, std::move(record));
    }
    if (!r.atEnd()) return "a section does not end where its directory says";
    return std::nullopt;
}

std::string encodeKind(const ResTable& table, ResKind kind) {
    switch (kind) {
        case ResKind::Text:
            return encodeSection(table.texts);
        case ResKind::Menu:
            return encodeSection(table.menus);
        case ResKind::Bitmap:
            return encodeSection(table.bitmaps);
        case ResKind::Dialog:
            return encodeSection(table.dialogs);
    }
    return {};
}

std::optional<std::string> decodeKind(std::string_view bytes, ResTable& table, ResKind kind) {
    switch (kind) {
        case ResKind::Text:
            return decodeSection(bytes, table.texts);
        case ResKind::Menu:
            return decodeSection(bytes, table.menus);
        case ResKind::Bitmap:
            return decodeSection(bytes, table.bitmaps);
        case ResKind::Dialog:
            return decodeSection(bytes, table.dialogs);
    }
    return "unknown kind";
}

BundleStatus damaged(std::string detail) {
    return {BundleFault::Damaged, std::move(detail)};
}

}  // namespace

// Starting from all ones makes leading zero bytes count, and the final inversion belongs to the
// standard. Empty input gives 0; the digits 123456789 give 0xCBF43926.
std::uint32_t Bundle_Crc32(std::string_view bytes) {
    std::uint32_t c = 0xFFFFFFFFu;
    for (const char ch : bytes)
        c = kCrcTable[(c ^ static_cast<unsigned char>(ch)) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

std::string Bundle_Encode(const ResBundle& bundle) {
    constexpr std::size_t kSections = kResLanguageCount * kResKindCount;
    ByteWriter w;
    w.raw(kBundleSignature);
    w.u16(kBundleVersion);
    w.u16(kResLanguageCount);
    w.u32(0);  // file size, patched below
    w.u32(0);  // CRC, patched below
    std::string sections;
    // With 2 languages and 4 kinds the directory takes 8 * 12 = 96 bytes, so the first section
    // starts at 116. Sections are gathered apart because the directory, written in the same loop,
    // must come before them.
    std::size_t offset = kHeaderSize + kSections * kDirectoryEntrySize;
    for (int lang = 0; lang < kResLanguageCount; ++lang) {
        for (int kind = 0; kind < kResKindCount; ++kind) {
            const std::string section = encodeKind(bundle.languages[lang], ResKind(kind));
            w.u8(static_cast<std::uint32_t>(lang));
            w.u8(static_cast<std::uint32_t>(kind));
            w.u16(0);
            w.u32(static_cast<std::uint32_t>(offset));
            w.u32(static_cast<std::uint32_t>(section.size()));
            offset += section.size();
            sections += section;
        }
    }
    w.raw(sections);
    // Offsets 12 and 16 are the two zeros written above. The size is known only now, and both
    // fields lie before kCrcStart, so patching leaves the checksum true.
    w.patchU32(12, static_cast<std::uint32_t>(w.size()));
    w.patchU32(16, Bundle_Crc32(std::string_view(w.bytes()).substr(kCrcStart)));
    return std::move(w.bytes());
}

BundleStatus Bundle_Check(std::string_view bytes, BundleSections* sections) {
    // The order of the tests decides the message: a foreign file is named as such, and a bundle of
    // another version is not called damaged because its size or layout differs.
    if (!bytes.starts_with(kBundleSignature))
        return {BundleFault::NotABundle, "no bundle signature"};
    ByteReader header(bytes.substr(kBundleSignature.size()));
    const std::uint32_t version = header.u16();
    const std::uint32_t languages = header.u16();
    const std::uint32_t size = header.u32();
    const std::uint32_t crc = header.u32();
    if (!header.ok()) return damaged("the header is cut short");
    if (version != kBundleVersion)
        return {BundleFault::WrongVersion, "format version " + std::to_string(version) +
                                               ", this program reads version " +
                                               std::to_string(kBundleVersion)};
    if (size != bytes.size())
        return damaged("the file holds " + std::to_string(bytes.size()) +
                       " bytes, its header says " + std::to_string(size));
    if (Bundle_Crc32(bytes.substr(kCrcStart)) != crc) return damaged("the checksum does not match");
    if (languages != kResLanguageCount)
        return damaged("it holds " + std::to_string(languages) + " languages instead of 2");
    ByteReader directory(bytes.substr(kHeaderSize));
    for (int lang = 0; lang < kResLanguageCount; ++lang) {
        for (int kind = 0; kind < kResKindCount; ++kind) {
            const std::uint32_t entryLang = directory.u8();
            const std::uint32_t entryKind = directory.u8();
            directory.u16();
            const std::uint32_t offset = directory.u32();
            const std::uint32_t length = directory.u32();
            if (!directory.ok()) return damaged("the directory is cut short");
            if (entryLang != static_cast<std::uint32_t>(lang) ||
                entryKind != static_cast<std::uint32_t>(kind))
                return damaged("the directory is out of order");
            // The first test keeps the subtraction from wrapping. In a file of 200 bytes, offset
            // 190 with length 20 fails, as only 10 bytes remain.
            if (offset > bytes.size() || length > bytes.size() - offset)
                return damaged("a section lies outside the file");
            (*sections)[static_cast<std::size_t>(lang)][static_cast<std::size_t>(kind)] = {offset,
                                                                                           length};
        }
    }
    return {};
}

BundleStatus Bundle_DecodeLanguage(std::string_view bytes, const BundleSections& sections,
                                   ResLanguage language, ResTable& out) {
    const auto& kinds = sections[static_cast<std::size_t>(language)];
    // Records join those already in out; a number already there keeps its old record, since
    // decodeSection uses emplace.
    for (int kind = 0; kind < kResKindCount; ++kind) {
        const BundleSection& at = kinds[static_cast<std::size_t>(kind)];
        if (at.offset > bytes.size() || at.length > bytes.size() - at.offset)
            return damaged("a section lies outside the file");
        if (auto fault = decodeKind(bytes.substr(at.offset, at.length), out, ResKind(kind)))
            return damaged(*fault);
    }
    return {};
}

// The records are views into bytes, so the caller must keep those bytes alive and unmoved. The
// numbers rise strictly, which makes the result fit for a binary search.
std::optional<std::vector<BundleEntry>> Bundle_IndexSection(std::string_view bytes,
                                                            const BundleSection& section) {
    if (section.offset > bytes.size() || section.length > bytes.size() - section.offset)
        return std::nullopt;
    ByteReader r(bytes.substr(section.offset, section.length));
    const std::uint32_t count = r.u32();
    if (count > section.length / 6) return std::nullopt;  // each entry takes six bytes at least
    std::vector<BundleEntry> entries;
    // The test above bounds this: a section of 16 bytes allows 2 entries at most, so a false count
    // cannot ask for a huge allocation.
    entries.reserve(count);
    for (std::uint32_t k = 0; k < count; ++k) {
        const int number = static_cast<int>(r.u16());
        const std::string_view record = r.view(r.u32());
        if (!r.ok() || (!entries.empty() && number <= entries.back().number)) return std::nullopt;
        entries.push_back({number, record});
    }
    if (!r.atEnd()) return std::nullopt;
    return entries;
}

template <typename Record>
bool Bundle_ReadRecord(std::string_view bytes, Record& out) {
    ByteReader body(bytes);
    return readRecord(body, out) && body.atEnd();
}
// The template's body is only in this source file, so a record type without a line here fails at
// link time.
template bool Bundle_ReadRecord(std::string_view, std::string&);
template bool Bundle_ReadRecord(std::string_view, MenuRes&);
template bool Bundle_ReadRecord(std::string_view, BitmapRes&);
template bool Bundle_ReadRecord(std::string_view, DialogTemplate&);

BundleStatus Bundle_Decode(std::string_view bytes, ResBundle& out) {
    BundleSections sections{};
    if (BundleStatus status = Bundle_Check(bytes, &sections); !status) return status;
    for (int lang = 0; lang < kResLanguageCount; ++lang) {
        const auto language = static_cast<ResLanguage>(lang);
        if (BundleStatus status = Bundle_DecodeLanguage(bytes, sections, language, out[language]);
            !status)
            return status;
    }
    return {};
}
