// Embedded objects in RTF: an \object with its \objdata comes in as the
// object (its storage, its class, its picture), not only as its result
// picture, and goes out again as an \object the next reader takes whole.
#include <cstdint>
#include <string>
#include <vector>

#include "files/rtf/rtf.h"
#include "files/rtf/rtf_writer.h"
#include "files/text/tests/text_fixture.h"
#include "model/control_codes.h"
#include "model/controls.h"
#include "model/ctrl_data.h"
#include "objects/drawing/picture_tail.h"
#include "objects/ole/ole1_stream.h"
#include "objects/ole/ole_link_stream.h"
#include "objects/ole/ole_presentation.h"
#include "objects/ole/tests/ole_samples.h"
#include "platform/charcode/code_library.h"
#include "platform/errors.h"
#include "platform/stream/compound_file.h"

namespace test {
namespace {

std::string hex(const std::vector<std::uint8_t>& bytes) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        out += kHex[bytes[i] >> 4];
        out += kHex[bytes[i] & 15];
        if (i % 64 == 63) out += '\n';
    }
    return out;
}

// An OLE1 stream: the head, the native data and a metafile picture.
std::vector<std::uint8_t> ole1Stream(const std::string& className,
                                     const std::vector<std::uint8_t>& native,
                                     std::int32_t width = 2540, std::int32_t height = -1270) {
    std::vector<std::uint8_t> b;
    put32(b, 0x0501);
    put32(b, 2);
    const auto text = [&](const std::string& s) {
        const auto t = lengthPrefixed(s);
        b.insert(b.end(), t.begin(), t.end());
    };
    text(className);
    text("");
    text("");
    put32(b, static_cast<std::uint32_t>(native.size()));
    b.insert(b.end(), native.begin(), native.end());
    const std::vector<std::uint8_t> wmf = sampleMetafile();
    put32(b, 0x0501);
    put32(b, 5);
    text("METAFILEPICT");
    put32(b, static_cast<std::uint32_t>(width));
    put32(b, static_cast<std::uint32_t>(height));
    put32(b, static_cast<std::uint32_t>(wmf.size() + 8));
    for (int k = 0; k < 8; ++k) b.push_back(0);
    b.insert(b.end(), wmf.begin(), wmf.end());
    return b;
}

class RtfObjectsTest : public TextTest {
  protected:
    int importMemory(const std::string& rtf) {
        CodeCursor c;
        CodeCursor_Open(&c, kCursorNoRenumber, body(), body());
        const int ok = Rtf_Import(&c, kRtfFromMemory, rtf.data(), rtf.size(), 0);
        CodeCursor_Close(&c);
        return ok;
    }

    std::vector<FloatObj*> pictures() {
        std::vector<FloatObj*> found;
        Paragraph* head = body();
        for (Paragraph* p = head;;) {
            const HChar* text = Para_Text(p);
            for (std::int32_t i = 0; i < p->length; i += std::max(1, Ctrl_UnitLength(text[i])))
                if (text[i] == kCtrlImage && Ctrl_Obj(text + i)) found.push_back(Ctrl_Obj(text + i));
            p = p->next;
            if (p == head) return found;
        }
    }

    static std::string objectRtf(const std::string& className, const std::vector<std::uint8_t>& stream,
                                 bool withResult) {
        std::string rtf = "{\\rtf1\\ansi before {\\object\\objemb{\\*\\objclass " + className +
                          "}\\objw1440\\objh720{\\*\\objdata\n" + hex(stream) + "}";
        if (withResult)
            rtf += "{\\result{\\pict\\wmetafile8\\picwgoal1440\\pichgoal720\n" + hex(sampleMetafile()) + "}}";
        return rtf + "} after\\par}";
    }
};

// A newer object wrapped for RTF: its compound file is its storage.
TEST_F(RtfObjectsTest, AnObjectWithItsStreamComesInAsTheObject) {
    StorageNode storage;
    storage.isStorage = true;
    storage.classId = classIdOf(0x21);
    storage.put("\x01" "CompObj", false).data = compObjStream("Sample Sheet", "Sample.Sheet.8");
    storage.put("Workbook", false).data = std::vector<std::uint8_t>(9000, 0x33);
    std::vector<std::uint8_t> compound;
    ASSERT_EQ(Cfb_Write(storage, &compound), 1);
    ASSERT_EQ(importMemory(objectRtf("Sample.Sheet.8", ole1Stream("Sample.Sheet.8", compound), true)), 1)
        << L20_GetErrorStr();
    const std::vector<FloatObj*> found = pictures();
    ASSERT_EQ(found.size(), 1u);
    FloatObj* pic = found[0];
    ASSERT_EQ(pic->pic.source, kPicOle);
    const OleObj* r = Ole_RecordOf(pic);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->storage.classId, classIdOf(0x21));
    ASSERT_NE(r->storage.child("Workbook"), nullptr);
    EXPECT_EQ(r->storage.child("Workbook")->data, std::vector<std::uint8_t>(9000, 0x33));
    // The result picture is its cached picture; it keeps the object's size.
    EXPECT_FALSE(Ole_PicturePath(pic).empty());
    EXPECT_EQ(pic->geom.innerWidth, 1800);
    EXPECT_EQ(pic->geom.innerHeight, 900);
    char progId[40];
    ASSERT_EQ(Ole_GetProgIdText(pic, progId), 1);
    EXPECT_STREQ(progId, "Sample.Sheet.8");

    // Written and read again, the storage is the same.
    std::string rtf;
    ASSERT_EQ(RtfW_Render(WriteRange{}, kTextKs, &rtf), 1);
    EXPECT_NE(rtf.find("{\\object\\objemb{\\*\\objclass Sample.Sheet.8}"), std::string::npos);
    EXPECT_NE(rtf.find("{\\result {\\pict\\wmetafile8"), std::string::npos);
    const StorageNode written = r->storage;
    setBody({""});
    ASSERT_EQ(importMemory(rtf), 1) << L20_GetErrorStr();
    const std::vector<FloatObj*> again = pictures();
    ASSERT_EQ(again.size(), 1u);
    const OleObj* back = Ole_RecordOf(again[0]);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->storage.classId, written.classId);
    ASSERT_NE(back->storage.child("Workbook"), nullptr);
    EXPECT_EQ(back->storage.child("Workbook")->data, written.child("Workbook")->data);
}

// An object of the older kind keeps its native data as such, and writes it
// back byte for byte; its own picture is drawn when it has no result.
TEST_F(RtfObjectsTest, AnOlderObjectKeepsItsNativeData) {
    const std::vector<std::uint8_t> native = {'P', 'B', 'r', 'u', 's', 'h', 0, 1, 2, 3};
    const std::vector<std::uint8_t> stream = ole1Stream("PBrush", native);
    StorageNode direct;
    std::string className;
    ASSERT_EQ(Ole_StorageFromOle1(stream, &direct, &className), 1);
    EXPECT_EQ(className, "PBrush");
    ASSERT_EQ(importMemory(objectRtf("PBrush", stream, false)), 1) << L20_GetErrorStr();
    const std::vector<FloatObj*> found = pictures();
    ASSERT_EQ(found.size(), 1u);
    const OleObj* r = Ole_RecordOf(found[0]);
    ASSERT_NE(r, nullptr);
    const StorageNode* ole10 = r->storage.child("\x01Ole10Native");
    ASSERT_NE(ole10, nullptr);
    EXPECT_EQ(std::vector<std::uint8_t>(ole10->data.begin() + 4, ole10->data.end()), native);
    EXPECT_FALSE(Ole_PicturePath(found[0]).empty());
    std::vector<std::uint8_t> out;
    ASSERT_EQ(Ole_Ole1FromStorage(*r, &out), 1);
    // Head and native data as they came (the picture follows): 33 bytes
    // of head for the class "PBrush".
    const std::size_t head = 33 + native.size();
    ASSERT_GE(out.size(), head);
    EXPECT_EQ(std::vector<std::uint8_t>(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(head)),
              std::vector<std::uint8_t>(stream.begin(), stream.begin() + static_cast<std::ptrdiff_t>(head)));
}

// The picture's extent comes from outside: heights are stored negative,
// and the one value with no positive counterpart is taken as unknown.
TEST_F(RtfObjectsTest, AnExtentOfAnyValueReadsAsASize) {
    struct Case {
        std::int32_t width, height, wantWidth, wantHeight;
    };
    const Case cases[] = {
        {2540, -1270, 2540, 1270},
        {-2540, 1270, 2540, 1270},
        {INT32_MIN, INT32_MIN, 0, 0},
        {INT32_MAX, -INT32_MAX, INT32_MAX, INT32_MAX},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        StorageNode storage;
        std::string className;
        ASSERT_EQ(Ole_StorageFromOle1(ole1Stream("PBrush", {1, 2}, c.width, c.height), &storage,
                                      &className),
                  1);
        OleObj r;
        r.storage = storage;
        OlePresentation pres;
        ASSERT_EQ(Ole_FindPresentation(r, &pres), 1);
        EXPECT_EQ(pres.width, c.wantWidth);
        EXPECT_EQ(pres.height, c.wantHeight);
    }
}

// A link in the older form names its source's file and an item in it: it
// comes in as a link the links dialog lists, and goes out as a link with
// the same source, not as an embedded copy of nothing.
TEST_F(RtfObjectsTest, ALinkKeepsItsSourceBothWays) {
    std::vector<std::uint8_t> link;
    put32(link, 0x0501);
    put32(link, 1);  // linked
    for (const std::string& text : {std::string("Sheet.8"), std::string("C:\\data\\sales.xls"),
                                    std::string("R1C1:R4C2"), std::string("")}) {
        const auto t = lengthPrefixed(text);
        link.insert(link.end(), t.begin(), t.end());
    }
    put32(link, 0);
    put32(link, 1);  // updated with its source
    put32(link, 0x0501);
    put32(link, 0);  // no picture
    std::string rtf =
        "{\\rtf1\\ansi {\\object\\objlink{\\*\\objclass "
        "Sheet.8}\\objw1440\\objh720{\\*\\objdata\n" +
        hex(link) + "}{\\result{\\pict\\wmetafile8\\picwgoal1440\\pichgoal720\n" +
        hex(sampleMetafile()) + "}}} after\\par}";
    ASSERT_EQ(importMemory(rtf), 1) << L20_GetErrorStr();
    std::vector<FloatObj*> found = pictures();
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(Ole_IsLinkedObject(found[0]), 1);
    std::string source;
    std::uint32_t option = 0;
    ASSERT_EQ(Ole_ReadLinkSource(Ole_RecordOf(found[0])->storage, &source, &option), 1);
    EXPECT_EQ(source, "C:\\data\\sales.xls!R1C1:R4C2");
    EXPECT_EQ(option, kLinkUpdateAlways);

    std::string written;
    ASSERT_EQ(RtfW_Render(WriteRange{}, kTextKs, &written), 1);
    EXPECT_NE(written.find("{\\object\\objlink{\\*\\objclass Sheet.8}"), std::string::npos)
        << written;
    setBody({""});
    ASSERT_EQ(importMemory(written), 1) << L20_GetErrorStr();
    found = pictures();
    ASSERT_EQ(found.size(), 1u);
    ASSERT_EQ(Ole_ReadLinkSource(Ole_RecordOf(found[0])->storage, &source, &option), 1);
    EXPECT_EQ(source, "C:\\data\\sales.xls!R1C1:R4C2");
    EXPECT_EQ(option, kLinkUpdateAlways);
}

// A stream that does not read leaves the result picture, as before.
TEST_F(RtfObjectsTest, AStreamThatDoesNotReadLeavesThePicture) {
    ASSERT_EQ(importMemory(objectRtf("X", {1, 2, 3, 4, 5}, true)), 1) << L20_GetErrorStr();
    const std::vector<FloatObj*> found = pictures();
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0]->pic.source, kPicEmbedded);
}

}  // namespace
}  // namespace test
