// A picture put in by a client, at the caret or placed on a page, and the
// pointing mode whose click reaches the client as event 7.
#include <cstdio>
#include <string>
#include <vector>

#include "interop/automation/tests/automation_fixture.h"
#include "layout/edit/caret.h"
#include "layout/edit/mouse.h"
#include "layout/edit/pointing_mode.h"
#include "model/controls.h"
#include "model/objects/float_obj.h"
#include "objects/drawing/picture_actions.h"
#include "platform/folders.h"
#include "platform/picture/picture.h"

namespace {

using test::Bytes;
using test::ints;

// Gives each test a connected client that owns one open document, and a picture file on disk for
// its commands to name. Tests send commands through fx or errorOf, then look at the body or at the
// events recorded in bus_.
class PicturePointingTest : public test::AutomationTest {
  protected:
    void SetUp() override {
        AutomationTest::SetUp();
        Pic_InstallActions();
        c_ = connect();
        // The client's record exists only after connect. The key is kept as text because fx
        // splices it into each command.
        key_ = std::to_string(addDocument(*Dde_FindClient(c_)));
        picture_ = ::testing::TempDir() + "client_picture.png";
        PicBitmap b{8, 4, std::vector<std::uint32_t>(32, 0xFF2040C0u)};
        ASSERT_EQ(L20_PicWriteFile(picture_, b, "PNG", -1), 1);
    }
    // Leaves the pointing mode first: a test that stopped half way may still be in it, and
    // Mouse_EndMode does not end a protected one.
    void TearDown() override {
        Mouse_LeavePointingMode();
        std::remove(picture_.c_str());
        AutomationTest::TearDown();
    }

    // With key 1, InsertPicture and args "5" go out as FXInsertPicture(1, 5); empty args leave no
    // trailing comma.
    Bytes fx(const std::string& function, const std::string& args) {
        return run(c_, "FX" + function + "(" + key_ + (args.empty() ? "" : ", " + args) + ")");
    }
    Bytes errorOf(const std::string& function, const std::string& args) {
        const Bytes reply = fx(function, args);
        return Bytes(reply.begin(), reply.begin() + 4);
    }
    std::string quoted(const std::string& s) const { return "\"" + s + "\""; }

    // The pictures of the body, in text order.
    static std::vector<FloatObj*> pictures() {
        std::vector<FloatObj*> out;
        // The paragraphs form a ring, so the walk ends on coming back to head; testing at the
        // bottom lets a body of one paragraph be read once.
        Paragraph* head = g_docInfo->body;
        Paragraph* p = head;
        do {
            // Steps over a control as a whole, so that a unit inside one is not taken for an image
            // code.
            for (std::int32_t i = 0; i < p->length - 1; i += Ctrl_UnitLength(Para_Text(p)[i]))
                if (Para_Text(p)[i] == kCtrlImage) out.push_back(Ctrl_Obj(Para_Text(p) + i));
            p = p->next;
        } while (p != head);
        return out;
    }

    // A press of the left button at a point of the document's edit window.
    static void click(int x, int y) {
        Mouse_OnMessage(nullptr, WM_LBUTTONDOWN, 0, MAKELPARAM(x, y));
        Mouse_OnMessage(nullptr, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
    }

    Conversation c_ = 0;
    std::string key_;
    std::string picture_;
};

TEST_F(PicturePointingTest, APictureGoesInAtTheCaretWithTheSizeAndOptionsGiven) {
    EXPECT_EQ(fx("InsertPicture", quoted(picture_)), ints({0, 0}));
    ASSERT_EQ(pictures().size(), 1u);
    EXPECT_EQ(pictures()[0]->anchor, kAnchorChar);
    EXPECT_EQ(fx("InsertPicture", quoted(picture_) + ", \"embed\", 20, 10"), ints({0, 0}));
    ASSERT_EQ(pictures().size(), 2u);
    const FloatObj* sized = pictures()[1];
    // Sizes are given in millimetres and stored at 71 units each: 20 becomes 1420 and 10 becomes
    // 710.
    EXPECT_EQ(sized->geom.innerWidth, 20 * 71);
    EXPECT_EQ(sized->geom.innerHeight, 10 * 71);
    EXPECT_EQ(sized->pic.source, kPicEmbedded);

    // Width and height come together; a missing file is the client's error.
    EXPECT_EQ(errorOf("InsertPicture", quoted(picture_) + ", , 20"), ints({kApiBadArgument}));
    EXPECT_EQ(errorOf("InsertPicture", quoted(picture_) + ", 5"), ints({kApiBadArgument}));
    EXPECT_EQ(errorOf("InsertPicture", "5"), ints({kApiBadArgument}));
    EXPECT_EQ(errorOf("InsertPicture", quoted(picture_ + ".none")), ints({kApiBadArgument}));
    // Here the placement word is a quoted string and the call is refused; the next test gives it
    // bare and is accepted.
    EXPECT_EQ(errorOf("InsertPicture", quoted(picture_) + ", , , , 65536, \"pageoffset\""), ints({kApiBadArgument}));
    EXPECT_EQ(pictures().size(), 2u);
}

TEST_F(PicturePointingTest, APlacedPictureIsAnchoredToThePageOrThePaper) {
    setBody({"one", "two"});
    // 10 mm in from the right and 0 from the top of the text body.
    EXPECT_EQ(fx("InsertPicture", quoted(picture_) + ", , 20, 10, " + std::to_string(710 * 65536) +
                                      ", pageoffset, 0, righttop"),
              ints({0, 0}));
    ASSERT_EQ(pictures().size(), 1u);
    EXPECT_EQ(pictures()[0]->anchor, kAnchorPage);
    EXPECT_EQ(fx("InsertPicture", quoted(picture_) + ", , 20, 10, 0, paperoffset, 0, center"), ints({0, 0}));
    ASSERT_EQ(pictures().size(), 2u);
    // Either index will do, because the list is in text order and the second picture may stand
    // before the first.
    EXPECT_EQ(pictures()[1]->anchor == kAnchorPaper || pictures()[0]->anchor == kAnchorPaper, true);
}

TEST_F(PicturePointingTest, TheClickOfThePointingModeReachesTheClient) {
    ASSERT_EQ(run(c_, "CMSetServiceName(\"client\", \"events\")"), ints({0, 0}));
    const int key = std::stoi(key_);
    EXPECT_EQ(fx("EnterUserPointingMode", quoted(picture_)), ints({0, 0}));
    ASSERT_TRUE(Mouse_InPointingMode());
    // Without "protect" the program may end the mode: nothing is sent.
    Mouse_EndMode();
    EXPECT_FALSE(Mouse_InPointingMode());
    EXPECT_TRUE(bus_.sent.empty());

    EXPECT_EQ(fx("EnterUserPointingMode", quoted(picture_) + ", protect"), ints({0, 0}));
    // With "protect" the same call that ended the mode above must leave it on, so that only the
    // click ends it.
    Mouse_EndMode();
    ASSERT_TRUE(Mouse_InPointingMode());
    bus_.sent.clear();
    click(30, 40);
    EXPECT_FALSE(Mouse_InPointingMode());
    ASSERT_EQ(bus_.sent.size(), 1u);
    // The event holds x in the high half and y in the low, the reverse of the mouse message: 30 *
    // 65536 + 40 = 1966120.
    EXPECT_EQ(bus_.sent[0].data, test::event(7, 30 * 65536 + 40, key));
    EXPECT_FALSE(Dde_FindClient(c_)->pointingProtect);

    // A missing file is a name mismatch here, where InsertPicture calls it a bad argument.
    EXPECT_EQ(errorOf("EnterUserPointingMode", quoted(picture_ + ".none")), ints({kApiNameMismatch}));
    EXPECT_EQ(errorOf("EnterUserPointingMode", "5"), ints({kApiBadArgument}));
    // Sent through run, since fx always fills in the key that this call leaves empty.
    EXPECT_EQ(run(c_, "FXEnterUserPointingMode(, " + quoted(picture_) + ")"), ints({kApiBadArgument, 0}));
    EXPECT_FALSE(Mouse_InPointingMode());
}

}  // namespace
