// An embedded object on the desktop clipboard: what a copy offers, as
// another program lists it, and the object travelling whole through the
// clipboard to a program that is not the one that copied it (xclip holds
// the bytes, as a second instance of ours would read them) and pasted
// back from there.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "commands/dispatcher.h"
#include "files/clipboard/clipboard.h"
#include "interop/ole_container.h"
#include "layout/edit/block.h"
#include "layout/edit/caret.h"
#include "model/action_phase.h"
#include "model/control_codes.h"
#include "model/controls.h"
#include "model/ctrl_data.h"
#include "objects/ole/tests/ole_samples.h"
#include "platform/stream/compound_file.h"
#include "platform/ui/clipboard.h"
#include "platform/ui/tests/desktop.h"
#include "shell/tests/frame_fixture.h"

namespace {

class DesktopObjectsTest : public FrameTest {
  protected:
    std::vector<FloatObj*> objects() {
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
};

TEST_F(DesktopObjectsTest, ACopiedObjectTravelsWholeThroughTheDesktopClipboard) {
    JW_REQUIRE_DESKTOP();
    if (system("command -v xclip > /dev/null 2>&1") != 0) GTEST_SKIP() << "xclip is missing";
    App_InstallCommandHandlers();
    Clip_RegisterFormats();
    Ole_InstallContainer();
    HWND window = open();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(desktop::waitShown(window));
    shelltest::MessageBoxRecorder boxes;
    Paragraph* head = g_docInfo->body;
    Caret_DoSetPos(head, 0);
    ASSERT_EQ(Ctrl_InsertAtCaret(kCtrlImage), 1);
    FloatObj* source = Ctrl_Obj(Para_Text(head));
    test::makeSampleObject(source, test::classIdOf(0x60), "Sample Drawing", "Sample.Drawing.1");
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
    Caret_DoSetPos(head, head->length - 1);
    ASSERT_EQ(Cmd_Execute(98, kRunWithoutDialog, nullptr, 0), 1);
    EXPECT_EQ(Cmd_GetLastResult(), 1);
    const std::vector<FloatObj*> now = objects();
    ASSERT_EQ(now.size(), 2u);
    const OleObj* pasted = Ole_RecordOf(now[1]);
    ASSERT_NE(pasted, nullptr);
    EXPECT_NE(pasted->storageName, Ole_RecordOf(source)->storageName);
    EXPECT_EQ(pasted->storage.classId, original.classId);
    EXPECT_EQ(pasted->storage.child("CONTENTS")->data, original.child("CONTENTS")->data);
    EXPECT_EQ(Ole_UserTypeOf(*pasted), "Sample Drawing");
}

}  // namespace
