// An embedded object on the desktop clipboard: what a copy offers, as
// another program lists it, and the object travelling whole through the
// clipboard to a program that is not the one that copied it (xclip holds
// the bytes, as a second instance of ours would read them) and pasted
// back from there; and a second running instance of the program copying
// an object that this one pastes, plainly and through paste special.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "commands/dispatcher.h"
#include "dialogs/file_dialog_library.h"
#include "dialogs/object_dialogs.h"
#include "files/clipboard/clipboard.h"
#include "files/native/writer.h"
#include "interop/ole_container.h"
#include "layout/edit/block.h"
#include "layout/edit/caret.h"
#include "model/action_phase.h"
#include "model/control_codes.h"
#include "model/controls.h"
#include "model/ctrl_data.h"
#include "model/object_selection.h"
#include "objects/drawing/picture_install.h"
#include "objects/ole/ole_presentation.h"
#include "objects/ole/tests/ole_samples.h"
#include "platform/country.h"
#include "platform/ini_access.h"
#include "platform/stream/compound_file.h"
#include "platform/ui/clipboard.h"
#include "platform/ui/dialogs/dialog_driver.h"
#include "platform/ui/tests/desktop.h"
#include "shell/config.h"
#include "shell/tests/frame_fixture.h"

namespace {

class DesktopObjectsTest : public FrameTest {
  protected:
    // The clipboard's other side is xclip, a program that is not this one;
    // without it, or without a desktop, the tests are skipped.
    void SetUp() override {
        FrameTest::SetUp();
        if (HasFatalFailure()) return;
        JW_REQUIRE_DESKTOP();
        if (system("command -v xclip > /dev/null 2>&1") != 0) GTEST_SKIP() << "xclip is missing";
        App_InstallCommandHandlers();
        Clip_RegisterFormats();
        Ole_InstallContainer();
    }
    void TearDown() override {
        boxes_.reset();
        FrameTest::TearDown();
    }
    // A document window shown on the desktop; message boxes are recorded
    // (and answered) from then on.
    void openShown() {
        HWND window = open();
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(desktop::waitShown(window));
        boxes_.emplace();
    }
    // An object of a made-up class as the document's first unit.
    void insertSampleAtStart(std::uint8_t classByte, const std::string& userType,
                             const std::string& progId, FloatObj** object) {
        Paragraph* head = g_docInfo->body;
        Caret_DoSetPos(head, 0);
        ASSERT_EQ(Ctrl_InsertAtCaret(kCtrlImage), 1);
        *object = Ctrl_Obj(Para_Text(head));
        ASSERT_NE(*object, nullptr);
        test::makeSampleObject(*object, test::classIdOf(classByte), userType, progId);
    }
    // Pastes at the end of the document: the second object there holds
    // the storage the source's object had when copied, under a storage
    // name of its own.
    void pasteCopyAtEnd(const FloatObj* source, const StorageNode& original,
                        const OleObj** pasted) {
        Paragraph* head = g_docInfo->body;
        Caret_DoSetPos(head, head->length - 1);
        ASSERT_EQ(Cmd_Execute(98, kRunWithoutDialog, nullptr, 0), 1);
        EXPECT_EQ(Cmd_GetLastResult(), 1);
        const std::vector<FloatObj*> now = objects();
        ASSERT_EQ(now.size(), 2u);
        *pasted = Ole_RecordOf(now[1]);
        ASSERT_NE(*pasted, nullptr);
        EXPECT_NE((*pasted)->storageName, Ole_RecordOf(source)->storageName);
        EXPECT_EQ((*pasted)->storage.classId, original.classId);
        ASSERT_NE((*pasted)->storage.child("CONTENTS"), nullptr);
        EXPECT_EQ((*pasted)->storage.child("CONTENTS")->data, original.child("CONTENTS")->data);
    }
    std::vector<FloatObj*> objects() const {
        std::vector<FloatObj*> found;
        Paragraph* head = g_docInfo->body;
        for (Paragraph* p = head;;) {
            const HChar* text = Para_Text(p);
            for (std::int32_t i = 0; i < p->length; i += std::max(1, Ctrl_UnitLength(text[i])))
                if (text[i] == kCtrlImage && Ole_RecordOf(Ctrl_Obj(text + i)))
                    found.push_back(Ctrl_Obj(text + i));
            p = p->next;
            if (p == head) return found;
        }
    }

    std::optional<shelltest::MessageBoxRecorder> boxes_;
};

TEST_F(DesktopObjectsTest, ACopiedObjectTravelsWholeThroughTheDesktopClipboard) {
    ASSERT_NO_FATAL_FAILURE(openShown());
    FloatObj* source = nullptr;
    ASSERT_NO_FATAL_FAILURE(
        insertSampleAtStart(0x60, "Sample Drawing", "Sample.Drawing.1", &source));
    Paragraph* head = g_docInfo->body;
    const StorageNode original = Ole_RecordOf(source)->storage;

    Block_Begin(kBlockLinear, head, 0, kBlockKeepCaret);
    Block_Extend(head, Ctrl_UnitLength(kCtrlImage), kBlockKeepCaret);
    ASSERT_EQ(Cmd_Execute(96, kRunWithoutDialog, nullptr, 0), 1);
    ASSERT_EQ(Cmd_GetLastResult(), 1);
    Block_End(0);

    // The offered table, as another program lists it.
    std::string out;
    ASSERT_TRUE(desktop::runProgram({"xclip", "-selection", "clipboard", "-o", "-t", "TARGETS"}, "", &out));
    for (const char* target : {"application/x-embedded-object", "application/x-object-descriptor",
                               "image/x-wmf", "application/x-jwd-markup-language",
                               "application/x-zam-jwd30-internal"})
        EXPECT_NE(out.find(target), std::string::npos) << target << " in " << out;
    // A single object offers no text.
    EXPECT_EQ(out.find("application/x-zam-2byte"), std::string::npos) << out;

    // The object as another instance reads it: its whole storage.
    std::string bytes;
    ASSERT_TRUE(desktop::runProgram(
        {"xclip", "-selection", "clipboard", "-o", "-t", "application/x-embedded-object"}, "", &bytes));
    StorageNode read;
    ASSERT_EQ(Cfb_Read(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), &read), 1);
    EXPECT_EQ(read.classId, original.classId);
    ASSERT_NE(read.child("CONTENTS"), nullptr);
    EXPECT_EQ(read.child("CONTENTS")->data, original.child("CONTENTS")->data);
    std::string wmf;
    ASSERT_TRUE(desktop::runProgram({"xclip", "-selection", "clipboard", "-o", "-t", "image/x-wmf"}, "", &wmf));
    EXPECT_EQ(wmf.substr(0, 4), std::string("\x01\x00\x09\x00", 4));

    // Put there by that other program, it pastes as the object.
    ASSERT_TRUE(desktop::runProgram(
        {"xclip", "-selection", "clipboard", "-t", "application/x-embedded-object", "-i"}, bytes, &out));
    ASSERT_TRUE(desktop::runUntil([] { return !Clipboard_HoldsOwnOffer(); }, 5000));
    const OleObj* pasted = nullptr;
    ASSERT_NO_FATAL_FAILURE(pasteCopyAtEnd(source, original, &pasted));
    EXPECT_EQ(Ole_UserTypeOf(*pasted), "Sample Drawing");
}

// The program started as a user starts it, with a document, on this
// test's display; ended at the end of its scope.
class OtherInstance {
  public:
    explicit OtherInstance(const std::string& document) {
        std::string out;
        if (desktop::runProgram({"sh", "-c", "\"$0\" \"$1\" > /dev/null 2>&1 & echo $!", JW_PROGRAM_PATH, document},
                                "", &out))
            pid_ = out.substr(0, out.find('\n'));
    }
    ~OtherInstance() {
        std::string out;
        if (!pid_.empty()) desktop::runProgram({"kill", pid_}, "", &out);
    }
    OtherInstance(const OtherInstance&) = delete;
    OtherInstance& operator=(const OtherInstance&) = delete;
    bool started() const { return !pid_.empty(); }
    // Its visible windows as xdotool finds them, one id a line.
    std::string windows() const {
        std::string out;
        desktop::runProgram({"xdotool", "search", "--onlyvisible", "--pid", pid_}, "", &out);
        return out;
    }

  private:
    std::string pid_;
};

bool clipboardOffers(const std::string& type) {
    std::string out;
    return desktop::runProgram({"xclip", "-selection", "clipboard", "-o", "-t", "TARGETS"}, "", &out) &&
           out.find(type) != std::string::npos;
}

TEST_F(DesktopObjectsTest, AnObjectCopiedInAnotherRunningInstancePastesWholeHere) {
    ASSERT_NO_FATAL_FAILURE(openShown());
    // The document the other instance opens: one object, saved by us.
    FloatObj* source = nullptr;
    ASSERT_NO_FATAL_FAILURE(insertSampleAtStart(0x70, "Sample Sheet", "Sample.Sheet.1", &source));
    Paragraph* head = g_docInfo->body;
    const StorageNode original = Ole_RecordOf(source)->storage;
    const std::string document = home_.path("object.jwd");
    ASSERT_EQ(DocFile_SaveByTag(document, "JWD", Overwrite::kNoQuestion, 0), 1) << L20_GetErrorStr();
    // A user who has started the program before: no first-start notice.
    L20_WriteIniInt("User Information String 97", "FirstStart", 1, kConfigFile);

    OtherInstance other(document);
    ASSERT_TRUE(other.started());
    ASSERT_TRUE(desktop::runUntil([&] { return !other.windows().empty(); }, 60000)) << "no window";
    std::string ids = other.windows();
    // Its document window has the keyboard: the object is the first unit.
    std::string top = ids.substr(0, ids.find('\n'));
    ASSERT_TRUE(desktop::xdotool({"windowactivate", "--sync", top}));
    desktop::settle(500);
    ASSERT_TRUE(desktop::xdotool({"key", "--clearmodifiers", "ctrl+Home", "shift+Right", "ctrl+c"}));
    ASSERT_TRUE(desktop::runUntil([] { return clipboardOffers("application/x-embedded-object"); }, 30000))
        << "the other instance offers no object";
    EXPECT_FALSE(Clipboard_HoldsOwnOffer());

    // Pasted here it is the same object under a name of our own.
    const OleObj* pasted = nullptr;
    ASSERT_NO_FATAL_FAILURE(pasteCopyAtEnd(source, original, &pasted));
    EXPECT_EQ(pasted->aspect, kAspectContent);
    EXPECT_EQ(pasted->extentCx, Ole_RecordOf(source)->extentCx);

    // Paste special lists the object first; as an icon it pastes so.
    std::vector<std::string> listed;
    L20_SetDialogHook([&](DialogDriver& d) {
        for (int i = 0; i < d.itemCount(1004); ++i) listed.push_back(d.itemText(1004, i));
        d.select(1004, 0);
        d.setCheck(1005, 1);
        d.click(IDOK);
    });
    Caret_DoSetPos(head, head->length - 1);
    ASSERT_EQ(Cmd_Execute(99, kRunWithDialog, nullptr, 0), 1);
    L20_SetDialogHook({});
    ASSERT_FALSE(listed.empty());
    EXPECT_EQ(listed[0], L20_LoadResString(L20_CurrentResModule(), L20_GetCountryCode() == 82 ? 6220 : 6240));
    const std::vector<FloatObj*> now = objects();
    ASSERT_EQ(now.size(), 3u);
    const OleObj* icon = Ole_RecordOf(now[2]);
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->aspect, kAspectIcon);
    EXPECT_EQ(icon->storage.child("CONTENTS")->data, original.child("CONTENTS")->data);
}

// The walk of a user with a file: Insert > Object (Ctrl+N, Ctrl+O) asks for
// it, the package shows its name; the object clicked alone and copied can
// be pasted (the scrap holds no text, only the object); the object menu
// names no verb, and a double click says why.
TEST_F(DesktopObjectsTest, AFileInsertedAsAnObjectIsCopiedAndPastedAlone) {
    // The picture actions (Insert Object among them) and the file
    // question, as the program's start installs them.
    Pic_Install();
    Dlg_InstallObjectDialogs();
    ASSERT_NO_FATAL_FAILURE(openShown());
    const std::string file = home_.path("minutes.txt");
    home_.write(file, "the minutes of the meeting");
    int asked = 0;
    L20_SetDialogHook([&](DialogDriver& d) {
        ++asked;
        EXPECT_EQ(d.templateId(), kFdTemplate);
        EXPECT_FALSE(d.visible(11001));  // no Find... of the open command
        EXPECT_TRUE(d.type(kFdFileName, file));
        EXPECT_TRUE(d.click(IDOK));
    });
    ASSERT_TRUE(desktop::type({"ctrl+n", "ctrl+o"}));
    ASSERT_TRUE(desktop::runUntil([&] { return objects().size() == 1; }, 10000)) << "no object";
    L20_SetDialogHook({});
    EXPECT_EQ(asked, 1);
    FloatObj* inserted = objects()[0];
    const OleObj* record = Ole_RecordOf(inserted);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(Ole_UserTypeOf(*record), "Package");
    EXPECT_FALSE(Ole_PicturePath(inserted).empty());

    // Chosen alone, as a click chooses it, and copied: the clipboard has
    // the object, and Paste is offered although no text was copied.
    Block_ObjSelect(inserted);
    ASSERT_TRUE(desktop::type({"ctrl+c"}));
    ASSERT_TRUE(
        desktop::runUntil([] { return clipboardOffers("application/x-embedded-object"); }, 10000));
    Block_ObjDeselectAll();
    Caret_DoSetPos(g_docInfo->body, g_docInfo->body->length - 1);
    EXPECT_EQ(Cmd_IsEnabled(98), 1);
    EXPECT_EQ(Cmd_IsEnabled(99), 1);
    ASSERT_TRUE(desktop::type({"ctrl+v"}));
    ASSERT_TRUE(desktop::runUntil([&] { return objects().size() == 2; }, 10000))
        << "nothing pasted";
    const OleObj* pasted = Ole_RecordOf(objects()[1]);
    ASSERT_NE(pasted, nullptr);
    EXPECT_NE(pasted->storageName, record->storageName);
    EXPECT_EQ(pasted->storage.child("\x01Ole10Native")->data,
              record->storage.child("\x01Ole10Native")->data);

    // No verb can run here: the object item has none, and a double click
    // on the object says the object's program is missing.
    std::string menuTitle;
    std::vector<std::string> verbs;
    Block_ObjSelect(inserted);
    EXPECT_EQ(Ole_VerbMenuText(&menuTitle, &verbs), 0);
    Block_ObjDeselectAll();
    EXPECT_EQ(Ole_DoVerb(inserted), 0);
    EXPECT_NE(L20_GetErrorStr().find(L20_LoadResString(L20_CurrentResModule(), 5920)),
              std::string::npos)
        << L20_GetErrorStr();
}

}  // namespace
