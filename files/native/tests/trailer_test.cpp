// Trailing blocks, the stash of unknown blocks and the plain tail.
#include "files/native/tests/native_fixture.h"

#include "files/native/info_block.h"
#include "model/marks/click_here.h"
#include "model/marks/field_names.h"
#include "model/marks/field_pairs.h"
#include "model/marks/fields.h"
#include "platform/byte_buffer.h"
#include "platform/charcode/convert.h"

namespace test {
namespace {

std::string block(std::uint32_t id, const std::string& data) {
    ByteWriter w;
    w.u32(id);
    w.u32(static_cast<std::uint32_t>(data.size()));
    w.put(data.data(), data.size());
    return std::string(w.bytes().begin(), w.bytes().end());
}

std::uint32_t dwordAt(const std::string& s, std::size_t at) {
    ByteReader r(std::span(reinterpret_cast<const std::uint8_t*>(s.data()) + at, 4));
    return r.u32();
}

class TrailerTest : public NativeTest {
  protected:
    std::string save(const std::string& leaf, const char* tag = "JWD") {
        const std::string path = file(leaf);
        EXPECT_EQ(DocFile_SaveByTag(path, tag, Overwrite::kNoQuestion, 0), 1) << L20_GetErrorStr();
        return TestHome::read(path);
    }
};

TEST_F(TrailerTest, TheTailEndsWithItsLengthAndHoldsThePreviews) {
    setBody({"First line", "", "", "", "Fifth{9}tab"});
    FixedFirstPage firstPage({'B', 'M', 1, 2, 3});
    g_pagePictures.install(&firstPage);
    const std::string bytes = save("p.jwd");
    ASSERT_GE(bytes.size(), 12u);
    EXPECT_EQ(dwordAt(bytes, bytes.size() - 12), 0x80000000u);
    EXPECT_EQ(dwordAt(bytes, bytes.size() - 8), 4u);
    const std::uint32_t n = dwordAt(bytes, bytes.size() - 4);
    EXPECT_EQ(dwordAt(bytes, bytes.size() - 12 - n), 0x80000001u);  // the picture comes first
    std::vector<std::uint8_t> picture, text;
    ASSERT_EQ(DocFile_ReadPreview(file("p.jwd"), 0x80000001u, &picture), 1);
    EXPECT_EQ(picture, (std::vector<std::uint8_t>{'B', 'M', 1, 2, 3}));
    ASSERT_EQ(DocFile_ReadPreview(file("p.jwd"), 0x80000002u, &text), 1);
    std::string shown;
    for (std::size_t i = 0; i + 1 < text.size(); i += 2) shown += static_cast<char>(text[i]);
    // Runs of empty paragraphs give one line break; a tab is a blank.
    EXPECT_EQ(shown, std::string("First line\r\n\r\nFifth tab\r\n\0", 26));
}

TEST_F(TrailerTest, APreviewEndThatPointsOutsideTheFileFindsNothing) {
    std::vector<std::uint8_t> out;
    for (const std::uint32_t n : {0x7FFFFFF0u, 40u, 8u}) {
        std::string bytes = std::string(20, 'x') + block(0x80000000u, "");
        bytes.resize(bytes.size() - 8);
        ByteWriter w;
        w.u32(0x80000000u);
        w.u32(4);
        w.u32(n);
        bytes.append(w.bytes().begin(), w.bytes().end());
        home_.write(file("bad-tail.jwd"), bytes);
        EXPECT_EQ(DocFile_ReadPreview(file("bad-tail.jwd"), 0x80000002u, &out), 0) << n;
    }
    EXPECT_EQ(DocFile_ReadPreview(file("missing.jwd"), 0x80000002u, &out), 0);
    drainErrors();
}

TEST_F(TrailerTest, WithoutPreviewsAndNothingKeptThereIsNoTail) {
    setBody({"text"});
    DocFile_SaveOptions().previews = false;
    DocFile_SaveOptions().compress = false;  // the list's end is then the file's
    const std::string bytes = save("np.jwd");
    EXPECT_EQ(bytes.substr(bytes.size() - 8), std::string(8, '\0'));
    std::vector<std::uint8_t> out;
    EXPECT_EQ(DocFile_ReadPreview(file("np.jwd"), 0x80000002u, &out), 0);
}

TEST_F(TrailerTest, UnknownBlocksSurviveALoadAndASave) {
    setBody({"text"});
    DocFile_SaveOptions().previews = false;
    DocFile_SaveOptions().compress = false;
    std::string bytes = save("u.jwd");
    // The list ends 8 bytes from the end; add blocks before its end and a
    // plain tail after it.
    const std::string tail = block(0x80000010u, "TAILKEEP");
    bytes.insert(bytes.size() - 8, block(0x20, "KEEPME") + block(0x120, "DROPME"));
    bytes += tail + block(0x80000000u, std::string("\x10\x00\x00\x00", 4));
    home_.write(file("u.jwd"), bytes);
    freshDocument();
    ASSERT_EQ(DocFile_Open(file("u.jwd"), "JWD", nullptr, kLoadOpen), 1) << L20_GetErrorStr();
    ASSERT_FALSE(g_docInfo->tempFileName.empty());
    const std::string again = save("u2.jwd");
    EXPECT_NE(again.find(block(0x20, "KEEPME")), std::string::npos);
    EXPECT_EQ(again.find("DROPME"), std::string::npos);
    const std::size_t kept = again.find(tail);
    ASSERT_NE(kept, std::string::npos);
    // The kept tail block is in the tail, which the end block measures.
    EXPECT_EQ(again.size() - 12 - dwordAt(again, again.size() - 4), kept);
    // Closing the document deletes its stash.
    const std::string stash = g_docInfo->tempFileName;
    EXPECT_TRUE(std::filesystem::exists(stash));
    Native_DeleteBlockStash();
    EXPECT_FALSE(std::filesystem::exists(stash));
}

TEST_F(TrailerTest, ExtraBlockRecordsOfUnknownIdsSurvive) {
    setBody({"text"});
    const std::string kept =
        std::string("\x00\x00\x02\x00", 4) + "ab" + std::string("\x03\x00\x01\x00", 4) + "c";
    g_docInfo->keptBlock.assign(reinterpret_cast<const std::byte*>(kept.data()),
                                reinterpret_cast<const std::byte*>(kept.data()) + kept.size());
    std::string bytes = save("x.jwd");
    EXPECT_EQ(bytes.substr(kAfterInfoBlock + kSummaryBytes, kept.size()), kept);
    // Bookmark and reference records are rebuilt from the text, not kept.
    const std::string marks = std::string("\x01\x00\x02\x00", 4) + "zz";
    bytes.insert(kAfterInfoBlock + kSummaryBytes, marks);
    bytes[30 + 126] = static_cast<char>(kept.size() + marks.size());
    home_.write(file("x.jwd"), bytes);
    freshDocument();
    ASSERT_EQ(DocFile_Open(file("x.jwd"), "JWD", nullptr, kLoadOpen), 1) << L20_GetErrorStr();
    const std::string got(reinterpret_cast<const char*>(g_docInfo->keptBlock.data()),
                          g_docInfo->keptBlock.size());
    EXPECT_EQ(got, kept);
}

TEST_F(TrailerTest, PageBackgroundTravelsWithItsPicture) {
    setBody({"text"});
    std::byte* rec = g_docExtra->block316;
    rec[0] = std::byte{7};
    const std::string leaf = "bg.bmp";
    std::memcpy(rec + 16, leaf.data(), leaf.size());
    const std::uint32_t kind = 2;
    std::memcpy(rec + 16 + 260, &kind, 4);
    home_.write(L20_GetDir(kDirTemp) + leaf, "PICTUREBYTES");
    save("bg.jwd");
    freshDocument();
    ASSERT_EQ(DocFile_Open(file("bg.jwd"), "JWD", nullptr, kLoadOpen), 1);
    EXPECT_EQ(g_docExtra->block316[0], std::byte{7});
    const std::string name(reinterpret_cast<const char*>(g_docExtra->block316 + 16));
    EXPECT_NE(name, leaf);  // a new file of its own
    EXPECT_EQ(TestHome::read(L20_GetDir(kDirTemp) + name), "PICTUREBYTES");
    // Inserting a file does not bring its background.
    freshDocument();
    ASSERT_EQ(DocFile_Open(file("bg.jwd"), "JWD", nullptr, kLoadInsert), 1);
    EXPECT_EQ(g_docExtra->block316[0], std::byte{0});
}

// ---- Fields and their names ----------------------------------------------------------

constexpr std::int32_t kFieldUnit = 4;  // the units of a field control

// A record of the name block: identifier, length and the name.
std::string nameRecord(std::uint16_t id, const std::string& name) {
    ByteWriter w;
    w.u16(id);
    w.u16(static_cast<std::uint16_t>(name.size()));
    w.put(name.data(), name.size());
    return std::string(w.bytes().begin(), w.bytes().end());
}

// Two named click-here fields and an unnamed one in "a..b".
void namedFields(Paragraph* head) {
    g_modelEditing->setCaret(head, 1);
    for (const char* name : {"city", "", "name"}) {
        ASSERT_EQ(Field_CreateClickHere(units("guide"), units("help")), 1);
        TextPos begin;
        HChar* unit = Field_ClickHereAtCaret(&begin);
        ASSERT_NE(unit, nullptr);
        if (*name) {
            ASSERT_EQ(Field_SetDictName(0, *Field_Object(unit), units(name)), 1);
        }
        TextPos end;
        ASSERT_EQ(Field_FindPairEnd(begin.para, begin.index + kFieldUnit, &end, -1), 1);
        g_modelEditing->setCaret(end.para, end.index + kFieldUnit);
    }
}

std::vector<std::string> fieldNamesOf(Paragraph* head) {
    std::vector<std::string> out;
    const HChar* text = Para_Text(head);
    for (std::int32_t i = 0; i < head->length - 1; i += Ctrl_UnitLength(text[i]))
        if (Field_IsBegin(text + i))
            out.push_back(Code_HStrToUtf8(Field_DictName(0, *Field_Object(text + i))));
    return out;
}

TEST_F(TrailerTest, ClickHereFieldsComeBackWithTheirNamesGuidesAndHelp) {
    Paragraph* head = setBody({"ab"});
    namedFields(head);
    // Names that no field uses any more are not written.
    ASSERT_EQ(Field_DictAdd(0, units("gone")), 3);
    Field_DictRelease(0, 3);
    DocFile_SaveOptions().previews = false;
    DocFile_SaveOptions().compress = false;
    const std::string bytes = save("f.jwd");
    const std::string names = nameRecord(1, "city") + nameRecord(2, "name") + std::string(2, '\0');
    EXPECT_NE(bytes.find(block(kBlockFieldNames, names)), std::string::npos);
    freshDocument();
    ASSERT_EQ(Field_DictAdd(0, units("taken")), 1);  // ids are given anew
    ASSERT_EQ(DocFile_Open(file("f.jwd"), "JWD", nullptr, kLoadInsert), 1) << L20_GetErrorStr();
    Paragraph* loaded = g_docInfo->body;
    EXPECT_EQ(fieldNamesOf(loaded), (std::vector<std::string>{"city", "", "name"}));
    EXPECT_EQ(textOf(loaded), "a{5}guide{5}{5}guide{5}{5}guide{5}b");
    const FieldObj* f = Field_Object(Para_Text(loaded) + 1);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->text, units("guide"));
    EXPECT_EQ(f->subText, units("help"));
    EXPECT_TRUE(ClickHere_ShowsGuide(*f));
}

TEST_F(TrailerTest, WithoutNamedFieldsNoNameBlockIsWritten) {
    Paragraph* head = setBody({"ab"});
    g_modelEditing->setCaret(head, 1);
    ASSERT_EQ(Field_CreateClickHere(units("guide"), {}), 1);
    DocFile_SaveOptions().previews = false;
    DocFile_SaveOptions().compress = false;
    const std::string bytes = save("n.jwd");
    ByteWriter id;
    id.u32(kBlockFieldNames);
    EXPECT_EQ(bytes.find(std::string(id.bytes().begin(), id.bytes().end())), std::string::npos);
}

TEST_F(TrailerTest, ADamagedNameBlockFailsTheLoadAndLeavesTheDocument) {
    setBody({"text"});
    DocFile_SaveOptions().previews = false;
    DocFile_SaveOptions().compress = false;
    std::string bytes = save("d.jwd");
    // A record cut short by the end of its block.
    bytes.insert(bytes.size() - 8, block(kBlockFieldNames, nameRecord(1, "abc").substr(0, 6)));
    home_.write(file("d.jwd"), bytes);
    freshDocument();
    setBody({"kept"});
    EXPECT_EQ(DocFile_Open(file("d.jwd"), "JWD", nullptr, kLoadOpen), 0);
    EXPECT_EQ(textOf(g_docInfo->body), "kept");
    drainErrorCodes();
}

}  // namespace
}  // namespace test
