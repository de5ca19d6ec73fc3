// Trailing blocks, the stash of unknown blocks and the plain tail.
#include "files/native/tests/native_fixture.h"

#include <cstring>

#include "files/native/info_block.h"
#include "layout/edit/caret.h"
#include "model/marks/click_here.h"
#include "model/marks/field_names.h"
#include "model/marks/field_pairs.h"
#include "model/marks/fields.h"
#include "platform/byte_buffer.h"
#include "platform/charcode/convert.h"

namespace test {
namespace {

// Saves small documents, checks the blocks that follow the text byte by byte, then patches those
// bytes and loads them again. A block is a 32-bit identifier, a 32-bit data length and the data,
// low byte first, and the helper here builds one for searching or inserting. The list of blocks
// closes with an empty block, and a tail that is measured from the end of the file may come after
// it. Most tests turn compression off before saving, since only then can blocks be found and
// edited in place. The later tests cover field names, button links and cell names, which travel in
// blocks of their own.
std::string block(std::uint32_t id, const std::string& data) {
    ByteWriter w;
    w.u32(id);
    w.u32(static_cast<std::uint32_t>(data.size()));
    w.put(data.data(), data.size());
    return std::string(w.bytes().begin(), w.bytes().end());
}

// Reads four bytes in the file's order. The caller must make sure that at + 4 stays within the
// string, which is why the tests check sizes or positions first.
std::uint32_t dwordAt(const std::string& s, std::size_t at) {
    ByteReader r(std::span(reinterpret_cast<const std::uint8_t*>(s.data()) + at, 4));
    return r.u32();
}

class TrailerTest : public NativeTest {
  protected:
    // Returns the raw bytes of the saved file for searching and patching. The file also stays on
    // disk under the same leaf name, so it can be opened or read for its previews afterwards.
    std::string save(const std::string& leaf, const char* tag = "JWD") {
        const std::string path = file(leaf);
        EXPECT_EQ(DocFile_SaveByTag(path, tag, Overwrite::kNoQuestion, 0), 1) << L20_GetErrorStr();
        return TestHome::read(path);
    }
};

TEST_F(TrailerTest, TheTailEndsWithItsLengthAndHoldsThePreviews) {
    setBody({"First line", "", "", "", "Fifth{9}tab"});
    FixedFirstPage firstPage({'B', 'M', 1, 2, 3});
    // The picture source has to be in place before the save, which writes these five bytes into
    // the tail as the preview.
    g_pagePictures.install(&firstPage);
    const std::string bytes = save("p.jwd");
    ASSERT_GE(bytes.size(), 12u);
    // The last twelve bytes are the end block: its identifier, the data length 4, and the count n
    // of tail bytes in front of it. Going back 12 + n bytes from the end of the file therefore
    // reaches the first block of the tail.
    EXPECT_EQ(dwordAt(bytes, bytes.size() - 12), 0x80000000u);
    EXPECT_EQ(dwordAt(bytes, bytes.size() - 8), 4u);
    const std::uint32_t n = dwordAt(bytes, bytes.size() - 4);
    EXPECT_EQ(dwordAt(bytes, bytes.size() - 12 - n), 0x80000001u);  // the picture comes first
    std::vector<std::uint8_t> picture, text;
    ASSERT_EQ(DocFile_ReadPreview(file("p.jwd"), 0x80000001u, &picture), 1);
    EXPECT_EQ(picture, (std::vector<std::uint8_t>{'B', 'M', 1, 2, 3}));
    ASSERT_EQ(DocFile_ReadPreview(file("p.jwd"), 0x80000002u, &text), 1);
    std::string shown;
    // The preview text has two bytes to a character, low byte first. Taking every second byte is
    // enough here because the text is plain ASCII.
    for (std::size_t i = 0; i + 1 < text.size(); i += 2) shown += static_cast<char>(text[i]);
    // Runs of empty paragraphs give one line break; a tab is a blank.
    EXPECT_EQ(shown, std::string("First line\r\n\r\nFifth tab\r\n\0", 26));
}

TEST_F(TrailerTest, APreviewEndThatPointsOutsideTheFileFindsNothing) {
    std::vector<std::uint8_t> out;
    // The file is 32 bytes long, twenty x and an end block at byte 20. The two larger lengths
    // would start the tail before byte 0. A length of 8 starts it at byte 12, among the x bytes,
    // where identifier and length both read 0x78787878 and no block fits.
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
    // An empty end block is eight zero bytes: identifier 0 and length 0. Finding them last shows
    // that no tail was written after the list.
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
    // Inserting ahead of the last eight bytes keeps the end block last in the list; blocks put
    // after it would not belong to the list. Of the two added here, 0x20 must survive the next
    // save and 0x120 must not.
    bytes.insert(bytes.size() - 8, block(0x20, "KEEPME") + block(0x120, "DROPME"));
    // The tail block takes 8 bytes of head and 8 of data, and that is the 16 (0x10) the end block
    // gives as its measure.
    bytes += tail + block(0x80000000u, std::string("\x10\x00\x00\x00", 4));
    home_.write(file("u.jwd"), bytes);
    freshDocument();
    ASSERT_EQ(DocFile_Open(file("u.jwd"), "JWD", nullptr, kLoadOpen), 1) << L20_GetErrorStr();
    // The unknown blocks wait in a temporary file between load and save, and its name in the
    // document shows that something was stashed.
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
    // Two records, with a 16-bit identifier and a 16-bit length before the data: identifier 0 with
    // two bytes and identifier 3 with one. Together they take 6 + 5 = 11 bytes.
    const std::string kept =
        std::string("\x00\x00\x02\x00", 4) + "ab" + std::string("\x03\x00\x01\x00", 4) + "c";
    g_docInfo->keptBlock.assign(reinterpret_cast<const std::byte*>(kept.data()),
                                reinterpret_cast<const std::byte*>(kept.data()) + kept.size());
    std::string bytes = save("x.jwd");
    EXPECT_EQ(bytes.substr(kAfterInfoBlock + kSummaryBytes, kept.size()), kept);
    // Bookmark and reference records are rebuilt from the text, not kept.
    const std::string marks = std::string("\x01\x00\x02\x00", 4) + "zz";
    bytes.insert(kAfterInfoBlock + kSummaryBytes, marks);
    // This byte of the info block gives the length of the extra records. It has to grow from 11 to
    // 17 with the six inserted bytes, or the load would stop short and take the rest for what
    // follows. One byte is enough while the sum is below 256.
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
    // The file name starts at byte 16 of the block and goes in without a closing NUL, so the bytes
    // behind it have to be zero already.
    std::memcpy(rec + 16, leaf.data(), leaf.size());
    const std::uint32_t kind = 2;
    std::memcpy(rec + 16 + 260, &kind, 4);
    // The picture must be in the temporary folder under that name before the save, which takes its
    // contents into the document file.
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
    // Starts between a and b and puts the fields one behind the other. A failed assertion in here
    // leaves just this helper, and the calling test goes on.
    Caret_DoSetPos(head, 1);
    for (const char* name : {"city", "", "name"}) {
        ASSERT_EQ(Field_CreateClickHere(units("guide"), units("help")), 1);
        TextPos begin;
        HChar* unit = Field_ClickHereAtCaret(&begin);
        ASSERT_NE(unit, nullptr);
        // An empty name skips this step, which gives the test a field without a name between two
        // named ones.
        if (*name) {
            ASSERT_EQ(Field_SetDictName(0, *Field_Object(unit), units(name)), 1);
        }
        TextPos end;
        // The search starts behind the begin control, so it looks for the end that belongs to this
        // field. The caret then moves past that end control; otherwise the next field would be
        // created inside this one.
        ASSERT_EQ(Field_FindPairEnd(begin.para, begin.index + kFieldUnit, &end, -1), 1);
        Caret_DoSetPos(end.para, end.index + kFieldUnit);
    }
}

std::vector<std::string> fieldNamesOf(Paragraph* head) {
    std::vector<std::string> out;
    const HChar* text = Para_Text(head);
    // Stepping by the length of a control keeps its inner units from being read as text or as
    // further controls. The last unit of the paragraph is left out. Unnamed fields add an empty
    // string, so the result keeps the order and number of the fields.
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
    // The block holds the two used names, 8 bytes each, and closes with two zero bytes.
    const std::string names = nameRecord(1, "city") + nameRecord(2, "name") + std::string(2, '\0');
    EXPECT_NE(bytes.find(block(kBlockFieldNames, names)), std::string::npos);
    freshDocument();
    // Identifier 1 is now in use, while the file has it for city. The fields come out right only
    // if the load maps the file's identifiers to new ones.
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
    Caret_DoSetPos(head, 1);
    ASSERT_EQ(Field_CreateClickHere(units("guide"), {}), 1);
    DocFile_SaveOptions().previews = false;
    DocFile_SaveOptions().compress = false;
    const std::string bytes = save("n.jwd");
    ByteWriter id;
    id.u32(kBlockFieldNames);
    // The identifier's four bytes must not occur anywhere in the file, which also rules out an
    // empty name block.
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

namespace test {
namespace {

// ---- Links of hypertext buttons and names of cells -----------------------------------------

// A link record as objects keep it: a path or address, a bookmark, the kind.
std::vector<std::byte> linkRecord(const std::string& path, const std::string& mark,
                                  std::uint8_t kind) {
    // The path starts at byte 0, the bookmark at 256 with two bytes to a character, and the kind
    // is at 613. The path must be shorter than 256 bytes to keep its closing NUL and stay clear of
    // the bookmark.
    std::vector<std::byte> rec(617, std::byte{0});
    std::memcpy(rec.data(), path.data(), path.size());
    for (std::size_t i = 0; i < mark.size(); ++i) rec[256 + 2 * i] = std::byte(mark[i]);
    rec[612] = std::byte{1};
    rec[613] = std::byte{kind};
    return rec;
}

// Reads up to the first NUL, so the record must not be empty; the tests check for a missing link
// with empty() instead.
std::string pathOf(const std::vector<std::byte>& rec) {
    return std::string(reinterpret_cast<const char*>(rec.data()));
}

// The objects of the first paragraph, in text order.
std::vector<FloatObj*> objectsOf(Paragraph* p) {
    std::vector<FloatObj*> out;
    const HChar* text = Para_Text(p);
    for (std::int32_t i = 0; i < p->length - 1; i += Ctrl_UnitLength(text[i]))
        if (text[i] == kCtrlBox) out.push_back(Ctrl_Obj(text + i));
    return out;
}

class ButtonsAndCellsTest : public TrailerTest {
  protected:
    void SetUp() override {
        // The base set-up runs first, so that the two options set after it are the ones in force
        // when a test saves.
        TrailerTest::SetUp();
        DocFile_SaveOptions().previews = false;
        DocFile_SaveOptions().compress = false;
    }
    void reopen(const std::string& leaf) {
        freshDocument();
        ASSERT_EQ(DocFile_Open(file(leaf), "JWD", nullptr, kLoadOpen), 1) << L20_GetErrorStr();
    }
    // A table of `n` cells in one row.
    FloatObj* addTable(Paragraph* p, std::int32_t at, int n, std::int32_t id) {
        // Fills in the cells by hand, in steps of 900 so that they lie side by side without
        // overlapping. Each gets an empty paragraph of its own. The position counts units, and a
        // table takes four, so a second one behind a table at 0 goes to 4.
        FloatObj* table = Ctrl_Obj(insertControl(p, at, kCtrlBox));
        table->box.kind = kBoxTable;
        table->box.tableId = id;
        for (int k = 0; k < n; ++k) {
            TableCell c;
            c.text = Para_NewEmpty();
            c.col = static_cast<std::uint8_t>(k);
            c.x = 900 * k;
            c.width = 900;
            c.height = 500;
            table->box.cells.push_back(c);
        }
        return table;
    }
    // Opening `bytes` fails and leaves the document as it was.
    void expectRefused(const std::string& bytes) {
        home_.write(file("bad.jwd"), bytes);
        freshDocument();
        // This text marks the document that was open before, so a load that fails halfway and has
        // already replaced the body is noticed.
        setBody({"kept"});
        EXPECT_EQ(DocFile_Open(file("bad.jwd"), "JWD", nullptr, kLoadOpen), 0);
        EXPECT_EQ(textOf(g_docInfo->body), "kept");
        drainErrorCodes();
    }
};

TEST_F(ButtonsAndCellsTest, HypertextButtonsKeepTheirLinksThroughTheirBlock) {
    setBody({"abc"});
    FloatObj* toDoc = Ctrl_Obj(insertControl(body(), 0, kCtrlBox));
    FloatObj* plain = Ctrl_Obj(insertControl(body(), 4, kCtrlBox));
    FloatObj* toWeb = Ctrl_Obj(insertControl(body(), 8, kCtrlBox));
    toDoc->box.kind = toWeb->box.kind = kBoxHyperText;
    plain->box.kind = kBoxButton;
    toDoc->box.linkRecord = linkRecord(file("sub/next.jwd"), "mark", 0);
    toWeb->box.linkRecord = linkRecord("https://example.org/x", "", 2);
    const std::string bytes = save("links.jwd");
    // Two records, in the order of the buttons; the document's path is
    // stored relative to the folder, the address one byte on.
    const std::size_t at = bytes.find(std::string("\x03\0\0\0\xd2\x04\0\0", 8));
    ASSERT_NE(at, std::string::npos);
    EXPECT_EQ(bytes.substr(at + 8, 13), std::string("sub/next.jwd\0", 13));
    EXPECT_EQ(bytes.substr(at + 8 + 617, 4), std::string("\0htt", 4));
    // The bookmark given for the address was empty, yet the file holds a text there that starts
    // with [H. The load has to turn it back into an empty one, as checked below.
    EXPECT_EQ(bytes.substr(at + 8 + 617 + 256, 4), std::string("[\0H\0", 4));

    reopen("links.jwd");
    const std::vector<FloatObj*> back = objectsOf(body());
    ASSERT_EQ(back.size(), 3u);
    EXPECT_EQ(back[0]->box.kind, kBoxHyperText);
    EXPECT_EQ(pathOf(back[0]->box.linkRecord), file("sub/next.jwd"));
    EXPECT_EQ(back[0]->box.linkRecord[256], std::byte{'m'});
    EXPECT_TRUE(back[0]->flags & kObjHasLinkRecord);
    EXPECT_TRUE(back[1]->box.linkRecord.empty());
    EXPECT_FALSE(back[1]->flags & kObjHasLinkRecord);
    EXPECT_EQ(back[2]->box.kind, kBoxHyperText);
    EXPECT_EQ(pathOf(back[2]->box.linkRecord), "https://example.org/x");
    EXPECT_EQ(back[2]->box.linkRecord[256], std::byte{0});
    EXPECT_EQ(back[2]->box.linkRecord[613], std::byte{2});

    // Saved again, the links are stored as they were.
    const std::string again = save("links2.jwd");
    // Compares the whole block, 8 bytes of head and two records, so a path that became absolute on
    // loading must be made relative again.
    EXPECT_NE(again.find(bytes.substr(at, 8 + 2 * 617)), std::string::npos);
}

TEST_F(ButtonsAndCellsTest, ADamagedLinkBlockRefusesTheDocument) {
    setBody({"abc"});
    FloatObj* button = Ctrl_Obj(insertControl(body(), 0, kCtrlBox));
    button->box.kind = kBoxHyperText;
    button->box.linkRecord = linkRecord("other.jwd", "", 0);
    const std::string bytes = save("l.jwd");
    // The length 0x0269 is 617, a single record.
    const std::size_t at = bytes.find(std::string("\x03\0\0\0\x69\x02\0\0", 8));
    ASSERT_NE(at, std::string::npos);
    const std::string record = bytes.substr(at + 8, 617);
    // More records than buttons.
    std::string more = bytes;
    // The block's own length is right for two records, so the refusal has to come from comparing
    // them with the one button in the text.
    more.replace(at, 8 + 617, block(kBlockHyperlinks, record + record));
    expectRefused(more);
    // A record cut short.
    std::string cut = bytes;
    cut.replace(at, 8 + 617, block(kBlockHyperlinks, record.substr(0, 600)));
    expectRefused(cut);
    // Without its block the button loads with no link.
    std::string none = bytes;
    // Head and record go together, which leaves a well-formed list that merely lacks this block.
    none.erase(at, 8 + 617);
    home_.write(file("none.jwd"), none);
    reopen("none.jwd");
    const std::vector<FloatObj*> back = objectsOf(body());
    ASSERT_EQ(back.size(), 1u);
    EXPECT_TRUE(back[0]->box.linkRecord.empty());
    EXPECT_FALSE(back[0]->flags & kObjHasLinkRecord);
}

TEST_F(ButtonsAndCellsTest, NamedCellsComeBackThroughTheirExtensionBlocks) {
    setBody({"ab"});
    FloatObj* named = addTable(body(), 0, 3, 7);
    addTable(body(), 4, 2, 8);
    ASSERT_EQ(Field_SetCellName(0, named->box.cells[0], units("total")), 1);
    ASSERT_EQ(Field_SetCellName(0, named->box.cells[2], units("sum")), 1);
    const std::string bytes = save("cells.jwd");
    // One block per table, the one without names empty.
    std::string chunk = std::string("\x05\0total\0\0\x03\0sum", 14);
    ByteWriter head;
    // The head holds 3, equal to the number of cells, then the table's identifier 7 and the length
    // of the entries.
    head.u16(3);
    head.u16(7);
    head.u32(static_cast<std::uint32_t>(chunk.size()));
    const std::string first = block(kBlockExtension,
                                    std::string(head.bytes().begin(), head.bytes().end()) + chunk);
    const std::size_t at = bytes.find(first);
    ASSERT_NE(at, std::string::npos);
    EXPECT_EQ(bytes.substr(at + first.size(), 8), block(kBlockExtension, ""));

    freshDocument();
    ASSERT_EQ(Field_DictAdd(0, units("taken")), 1);  // identifiers are given anew
    ASSERT_EQ(DocFile_Open(file("cells.jwd"), "JWD", nullptr, kLoadInsert), 1)
        << L20_GetErrorStr();
    const std::vector<FloatObj*> back = objectsOf(g_docInfo->body);
    ASSERT_EQ(back.size(), 2u);
    ASSERT_EQ(back[0]->box.cells.size(), 3u);
    EXPECT_EQ(Code_HStrToUtf8(Field_CellName(0, back[0]->box.cells[0])), "total");
    EXPECT_EQ(Code_HStrToUtf8(Field_CellName(0, back[0]->box.cells[1])), "");
    EXPECT_EQ(Code_HStrToUtf8(Field_CellName(0, back[0]->box.cells[2])), "sum");
    // Identifier 1 belongs to the name added before the load, so the cell must have been given
    // another.
    EXPECT_NE(back[0]->box.cells[0].nameId, 1);
    for (const TableCell& c : back[1]->box.cells) EXPECT_EQ(c.nameId, 0);

    // A block whose table changed since is passed over.
    std::string changed = bytes;
    // Byte 8 is the first one behind the block's identifier and length. It turns the 3 into a 4,
    // which no longer agrees with the table of three cells, and the file still loads, without cell
    // names.
    changed[at + 8] = 4;
    home_.write(file("changed.jwd"), changed);
    reopen("changed.jwd");
    for (const FloatObj* t : objectsOf(body()))
        for (const TableCell& c : t->box.cells) EXPECT_EQ(c.nameId, 0);

    // A name longer than a name may be, or a record running past its chunk.
    std::string tooLong = bytes;
    // The first name's length is at byte 16, behind 8 bytes of block head and 8 of inner head. The
    // two bytes make it 0x07FF, or 2047.
    tooLong[at + 16] = '\xff';
    tooLong[at + 17] = '\x07';
    expectRefused(tooLong);
    std::string past = bytes;
    // After the length only 12 of the 14 bytes are left, too few for a name of 40.
    past[at + 16] = 40;
    expectRefused(past);
}

TEST_F(ButtonsAndCellsTest, TablesWithoutNamedCellsWriteNoExtensionBlocks) {
    setBody({"ab"});
    addTable(body(), 0, 2, 1);
    const std::string bytes = save("plain.jwd");
    // Without a tail the file ends with the end of the blocks, which would
    // follow the table's empty extension block.
    ASSERT_GE(bytes.size(), 16u);
    EXPECT_EQ(bytes.substr(bytes.size() - 8), block(kBlockEnd, ""));
    EXPECT_NE(bytes.substr(bytes.size() - 16, 8), block(kBlockExtension, ""));
    // Named, the same table has its block there.
    Field_SetCellName(0, Ctrl_Obj(Para_Text(body()))->box.cells[1], units("b"));
    const std::string named = save("named.jwd");
    EXPECT_EQ(named.substr(named.size() - 8), block(kBlockEnd, ""));
    // The block takes 21 bytes: 8 of block head, 8 of inner head, 2 for the unnamed first cell and
    // 3 for b. It stands right before the 8 bytes of the end block.
    EXPECT_EQ(dwordAt(named, named.size() - 8 - 21), kBlockExtension);
}

}  // namespace
}  // namespace test
