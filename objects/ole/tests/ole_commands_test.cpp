// The object commands: a double click on an object (its primary verb, or
// the chart dialog for a chart) and the insert commands of the known
// servers. No object server exists on this system: each of those says so
// through its error and changes nothing.
#include <gtest/gtest.h>

#include "commands/action_table.h"
#include "commands/dispatcher.h"
#include "layout/edit/caret.h"
#include "layout/edit/hit_test.h"
#include "layout/edit/mouse.h"
#include "layout/edit/mouse_modes.h"
#include "layout/text/tests/layout_fixture.h"
#include "model/controls.h"
#include "model/ctrl_data.h"
#include "objects/drawing/picture_actions.h"
#include "objects/drawing/picture_dialog_link.h"
#include "objects/layout_link.h"
#include "objects/ole/charts.h"
#include "objects/ole/ole_insert.h"
#include "objects/ole/tests/ole_samples.h"
#include "platform/errors.h"
#include "platform/resources/res_module.h"
#include "platform/tests/test_support.h"
#include "platform/ui/dialogs/dialog_driver.h"

namespace test {
namespace {

class OleCommandsTest : public LayoutTest {
  protected:
    // The resource module is needed because the tests compare error messages with its texts.
    void SetUp() override {
        LayoutTest::SetUp();
        ASSERT_NE(L20_LoadResModule(), nullptr);
        Res_SetLanguage(ResLanguage::English);
    }
};

std::string text(int id) {
    std::string t = L20_LoadResString(L20_CurrentResModule(), id);
    EXPECT_FALSE(t.empty()) << id;
    return t;
}

// The click goes through the mouse code, with the expected outcome taken from the table: an error
// code, and optionally a text that its message must contain. The chart has its own test below, as
// it leads to a dialog instead of an error.
TEST_F(OleCommandsTest, ADoubleClickRunsTheVerbOrTheChartCommandAndReportsWhyNot) {
    Obj_InstallLayoutLink();
    struct Case {
        const char* what;
        ClassId classId;
        const char* type;
        std::uint32_t error;
        int detail;  // a text the error holds, 0 none
    };
    const Case cases[] = {
        {"a spreadsheet object", classIdOf(7), "Sheet", 0x200000DC, 5920},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        setBody({"ab"});
        FloatObj* pic = Ctrl_Obj(insertControl(body(), 1, kCtrlImage));
        ASSERT_NE(pic, nullptr);
        OleObj& r = makeSampleObject(pic, c.classId, c.type, "X.1");
        // Counted before the click, to show afterwards that the failed verb neither added nor
        // removed anything at the top level of the storage.
        const std::size_t streams = r.storage.children.size();
        ErrorScope scope;
        HitInfo hit;
        hit.object = pic;
        MouseEvent doubleClick;
        doubleClick.type = kMouseLeftDown;
        // A left-button press with this count of 1 is what the tests send as the double click.
        doubleClick.clicks = 1;
        Mouse_ObjectClick(hit, &doubleClick);
        EXPECT_EQ(L20_GetError(), c.error);
        if (c.detail) {
            const std::string message = L20_GetErrorStr();
            EXPECT_NE(message.find(text(c.detail)), std::string::npos) << message;
            // The context of the verb names what failed.
            const std::string context = text(5995);
            EXPECT_NE(message.find(context), std::string::npos) << message;
        }
        // Compares addresses: the control must still hold the very same record, not an equal one.
        EXPECT_EQ(Ole_RecordOf(pic), &r);
        EXPECT_EQ(r.storage.children.size(), streams);
    }
}

// A chart opens the chart dialog; cancelled, the chart stays as it was
// and nothing is said.
TEST_F(OleCommandsTest, ADoubleClickOnAChartOpensTheChartDialog) {
    Obj_InstallLayoutLink();
    setBody({"ab"});
    FloatObj* pic = Ctrl_Obj(insertControl(body(), 1, kCtrlImage));
    ASSERT_NE(pic, nullptr);
    OleObj& r = makeSampleObject(pic, kChartClassId, "VCI First Impression Chart", "VCFI.VCFI.1");
    const std::size_t streams = r.storage.children.size();
    int shown = 0;
    // The hook answers the dialog in place of a user. It holds a reference to the local counter,
    // so it has to be removed before the test returns.
    L20_SetDialogHook([&](DialogDriver& d) {
        ++shown;
        EXPECT_EQ(d.templateId(), 731);
        EXPECT_TRUE(d.click(IDCANCEL));
    });
    ErrorScope scope;
    HitInfo hit;
    hit.object = pic;
    MouseEvent doubleClick;
    doubleClick.type = kMouseLeftDown;
    doubleClick.clicks = 1;
    Mouse_ObjectClick(hit, &doubleClick);
    L20_SetDialogHook({});
    // The checks inside the hook run only if a dialog opens; without this count the test would
    // pass when none did.
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(L20_GetError(), 0u);
    EXPECT_EQ(Ole_RecordOf(pic), &r);
    EXPECT_EQ(r.storage.children.size(), streams);
}

// The image control is given no record, and the verb then counts as done: it returns 1 and leaves
// no error.
TEST_F(OleCommandsTest, TheVerbOfAControlWithoutAnObjectDoesNothing) {
    setBody({"ab"});
    FloatObj* pic = Ctrl_Obj(insertControl(body(), 1, kCtrlImage));
    ErrorScope scope;
    EXPECT_EQ(Ole_DoVerb(pic), 1);
    EXPECT_EQ(L20_GetError(), 0u);
}

// Each known server is tried in turn, and its message must contain both the server's own name and
// the reason, text 5920. The spreadsheet's verb fails with the same error code and reason.
TEST_F(OleCommandsTest, KnownServersCannotInsertAndSayWhichAndWhy) {
    setBody({"ab"});
    const std::int32_t length = body()->length;
    for (int i = 0; i < kKnownServers; ++i) {
        SCOPED_TRACE(i);
        ErrorScope scope;
        EXPECT_EQ(Ole_InsertServerObject(i), 0);
        EXPECT_EQ(L20_GetError(), 0x200000DCu);
        const std::string message = L20_GetErrorStr();
        const std::string name = text(Ole_KnownServer(i).nameText);
        // An empty name would be found in any message and make the next check worthless.
        ASSERT_FALSE(name.empty());
        EXPECT_NE(message.find(name), std::string::npos) << message;
        EXPECT_NE(message.find(text(5920)), std::string::npos) << message;
        // Only the first server is offered without a class lookup.
        EXPECT_EQ(Ole_ServerAvailable(i), i == 0 ? 1 : 0);
    }
    // Checked once after the loop, so a control left behind by any of the servers would show here.
    EXPECT_EQ(body()->length, length);
    EXPECT_EQ(Ole_KnownServer(0).action, 272);
    EXPECT_EQ(Ole_KnownServer(3).action, 404);
}

// An object without a file would come from the system's insert-object
// dialog, whose library does not exist here.
TEST_F(OleCommandsTest, AnObjectWithoutAFileSaysTheObjectDialogIsMissing) {
    setBody({"ab"});
    Caret_DoSetPos(body(), 1);
    const std::int32_t length = body()->length;
    ObjDlgData r;
    // The defaults come first, as filling them in afterwards could overwrite the source set on the
    // next line.
    Pic_RecordDefaults(&r);
    r.picture.source = kPicOle;
    ErrorScope scope;
    EXPECT_EQ(Pic_CreateAtCaret(r), nullptr);
    EXPECT_EQ(L20_GetError(), 0x200000CAu);
    // The whole message must equal the text, unlike the verb's message, which is only searched for
    // its parts.
    EXPECT_EQ(L20_GetErrorStr(), text(6260));
    EXPECT_EQ(body()->length, length);
}

// An object that knows no extent gets a frame of 1418 units each way,
// while its extent counts as 5000 HIMETRIC (2767 units).
TEST_F(OleCommandsTest, AnObjectWithoutAnExtentGetsTheDefaultFrame) {
    setBody({"ab"});
    Caret_DoSetPos(body(), 1);
    // The record is made before there is a control for it; the insertion below then attaches this
    // same record, which the address check confirms.
    const std::shared_ptr<OleObj> record = Ole_NewObjectRecord(nullptr);
    // The precondition of the test: with an extent of its own the object would not need the
    // defaults.
    ASSERT_EQ(record->extentCx, 0);
    FloatObj* pic = Ole_InsertPictureControl(record);
    ASSERT_NE(pic, nullptr);
    EXPECT_EQ(Ole_RecordOf(pic), record.get());
    EXPECT_EQ(pic->geom.innerWidth, kOleDefaultFrame);
    EXPECT_EQ(pic->geom.innerHeight, kOleDefaultFrame);
    // The extent is asked for separately because it does not follow the frame: 2767 units each
    // way, against the frame's 1418.
    std::int32_t w = 0, h = 0;
    Ole_ObjectExtent(pic, &w, &h);
    EXPECT_EQ(w, 2767);
    EXPECT_EQ(h, 2767);
}

// The object dialog as the user answers it, through the Insert menu's
// Object command (action 165).
class ObjectFileAnswer final : public PictureDialogs {
  public:
    // Stands in for the dialog: it hands back a fixed path and answer and counts how often it was
    // asked. In the cases below, 1 accepts the path and 2 cancels.
    ObjectFileAnswer(int answer, std::string path) : answer_(answer), path_(std::move(path)) {}
    int insertObjectFile(std::string* path) override {
        ++asked;
        *path = path_;
        return answer_;
    }
    int asked = 0;

  private:
    int answer_;
    std::string path_;
};

// Runs the whole command from the dispatcher to the stored bytes for three outcomes: a file
// packaged, a cancelled dialog and a path that no longer exists. Only the first may change the
// paragraph, and only the last may leave an error.
TEST_F(OleCommandsTest, InsertObjectPackagesTheChosenFileOrChangesNothing) {
    Pic_InstallActions();
    TestHome home;
    const std::string file = home.path("notes.txt");
    home.write(file, "hello object");
    struct Case {
        const char* what;
        int answer;
        std::string path;
        bool inserted;
        bool error;
    };
    const Case cases[] = {
        {"a chosen file", 1, file, true, false},
        {"cancelled", 2, "", false, false},
        {"a file gone meanwhile", 1, home.path("gone.txt"), false, true},
    };
    PictureDialogs* before = g_pictureDialogs.object();
    // No document window here: both actions run as if one were shown.
    const std::uint32_t objectBits = Cmd_SetEnableBits(kActInsertObject, kEnWithoutWindow);
    const std::uint32_t pictureBits = Cmd_SetEnableBits(kActInsertPicture, kEnWithoutWindow);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        setBody({"ab"});
        Caret_DoSetPos(body(), 1);
        const std::int32_t length = body()->length;
        ObjectFileAnswer answer(c.answer, c.path);
        g_pictureDialogs.install(&answer);
        ErrorScope scope;
        // Running the command returns 1 in all three cases, even when nothing is inserted. Whether
        // an object came of it is told by the last result checked below.
        ASSERT_EQ(Cmd_Execute(kActInsertObject, kPhasePerform, nullptr, 0), 1);
        // The answer object lives for one pass of the loop only, so the former dialogs are put
        // back before it goes.
        g_pictureDialogs.install(before);
        EXPECT_EQ(answer.asked, 1);
        EXPECT_EQ(Cmd_GetLastResult(), c.inserted ? 1 : 0);
        // Cancelling and a missing file both give the result 0; the error alone tells them apart.
        if (c.error) {
            EXPECT_NE(L20_GetError(), 0u);
        } else {
            EXPECT_EQ(L20_GetError(), 0u) << L20_GetErrorStr();
        }
        if (!c.inserted) {
            EXPECT_EQ(body()->length, length);
            continue;
        }
        // The caret stood at 1, between "a" and "b", so the new control must be the unit at index
        // 1. This is asserted before that unit is read as a control.
        ASSERT_EQ(Para_Text(body())[1], kCtrlImage);
        FloatObj* pic = Ctrl_Obj(Para_Text(body()) + 1);
        const OleObj* r = Ole_RecordOf(pic);
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(pic->pic.source, kPicOle);
        EXPECT_EQ(Ole_UserTypeOf(*r), "Package");
        // The hex escape ends before the "O", which is not a hex digit, so the name starts with
        // the single byte 1.
        const StorageNode* native = r->storage.child("\x01Ole10Native");
        ASSERT_NE(native, nullptr);
        const std::string stream(native->data.begin(), native->data.end());
        // "hello object" is 12 characters long and must be the end of the stream; whatever
        // precedes the file's contents is not checked.
        EXPECT_EQ(stream.substr(stream.size() - 12), "hello object");
        EXPECT_GT(pic->geom.innerWidth, 0);
    }
    Cmd_SetEnableBits(kActInsertObject, objectBits);
    Cmd_SetEnableBits(kActInsertPicture, pictureBits);
}

}  // namespace
}  // namespace test
