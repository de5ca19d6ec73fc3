// The internet bar's pictures: a bullet picture goes in at the caret as
// one more character of the text's size, a dividing line stands in a
// paragraph of its own, and a file that is not there changes nothing.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <fstream>
#include <string>

#include "commands/edit_actions.h"
#include "commands/edit_action_support.h"
#include "interop/tests/interop_fixture.h"
#include "interop/web_pages.h"
#include "layout/edit/caret.h"
#include "model/action_phase.h"
#include "model/controls.h"
#include "model/ctrl_data.h"
#include "model/document.h"
#include "model/paragraph.h"
#include "platform/error_codes.h"
#include "platform/errors.h"

namespace {

// A 1 x 1 GIF picture: far smaller than a character at its own size.
const std::string kGif("GIF89a\x01\x00\x01\x00\x80\x00\x00\xff\xff\xff\x00\x00\x00!\xf9\x04\x01\x00\x00\x00\x00,"
                       "\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02" "D\x01\x00;",
                       43);

// Runs the picture actions on a small GIF file and then reads the paragraphs, the picture object
// and the caret to see where the picture went. Lengths count text units, including the paragraph's
// end, and a picture control takes Ctrl_UnitLength(kCtrlImage) of them.
class WebPicturesTest : public test::InteropTest {
  protected:
    void SetUp() override {
        InteropTest::SetUp();
        Edit_InstallModelHooks();
        Cmd_InstallEditHandlers();
        Cmd_InstallFormatHandlers();
        Inet_InstallActions();
        gif_ = file("bullet.gif");
        // The stream is a temporary that closes at the end of the statement, so the picture is
        // completely written before an action reads it.
        std::ofstream(gif_, std::ios::binary) << kGif;
    }
    // Runs the action as the bar does: defaults first, then the path.
    int insert(int action, const std::string& path) {
        std::array<char, 264> record;
        // Filled with a visible character so that the check below proves that the defaults phase
        // itself cleared the path.
        record.fill('x');
        EXPECT_TRUE(Cmd_Execute(action, kPhaseDefaults, record.data(), 0));
        EXPECT_EQ(record[0], '\0') << "the defaults clear the path";
        // At most 263 bytes are copied, which leaves room for the zero. It must be written here,
        // since the bytes after the path may still be the filler.
        std::memcpy(record.data(), path.data(), std::min(path.size(), record.size() - 1));
        record[std::min(path.size(), record.size() - 1)] = '\0';
        // A refused action answers -1, apart from the result of one that ran. The tests of
        // failures accept either by asking for anything but 1.
        if (!Cmd_Execute(action, kPhasePerform, record.data(), 0)) return -1;
        return Cmd_GetLastResult();
    }
    // The length is checked before the text is read, so an index past the end answers false.
    static bool isPicture(const Paragraph* p, std::int32_t index) {
        return index < p->length && Para_Text(p)[index] == kCtrlImage;
    }
    std::string gif_;
};

TEST_F(WebPicturesTest, ABulletIsACharacterOfTheTextsSizeAndTheCaretStepsPastIt) {
    Paragraph* p = setBody({"ab"});
    Paragraph* const next = p->next;
    // The caret stands between "a" and "b", so the bullet's control must begin at index 1.
    Caret_DoSetPos(p, 1);
    ASSERT_EQ(insert(kActInsertPictureInline, gif_), 1) << L20_GetErrorStr();
    ASSERT_TRUE(isPicture(p, 1));
    const FloatObj* obj = Ctrl_Obj(Para_Text(p) + 1);
    ASSERT_NE(obj, nullptr);
    EXPECT_EQ(obj->anchor, kAnchorChar) << "it stands in the line, not beside the paragraph";
    // The default text is 10 points (250 units) high.
    EXPECT_EQ(obj->geom.innerWidth, 250);
    // Both sides take the text's height, at 25 units a point, so the one-pixel picture is enlarged
    // to a square.
    EXPECT_EQ(obj->geom.innerHeight, 250);
    EXPECT_EQ(obj->geom.outerLeft + obj->geom.outerRight + obj->geom.outerTop + obj->geom.outerBottom, 0);
    EXPECT_TRUE(obj->text == nullptr || obj->text->length <= 1) << "a bullet has no caption";
    EXPECT_EQ(g_caret->para, p);
    EXPECT_EQ(g_caret->index, 1 + Ctrl_UnitLength(kCtrlImage)) << "typing goes on after the bullet";
    EXPECT_EQ(p->next, next) << "no paragraph was added";
    // "a", "b" and the paragraph's end make 3 units, and the control adds its own.
    EXPECT_EQ(p->length, 3 + Ctrl_UnitLength(kCtrlImage));
}

TEST_F(WebPicturesTest, ADividingLineStandsInAParagraphOfItsOwn) {
    Paragraph* p = setBody({"abcd"});
    // The caret is inside the text, so the paragraph must split in two places: "ab" stays in p,
    // the picture gets the next paragraph and "cd" the one after it.
    Caret_DoSetPos(p, 2);
    ASSERT_EQ(insert(kActInsertPictureParagraph, gif_), 1) << L20_GetErrorStr();
    ASSERT_NE(p->next, nullptr);
    Paragraph* line = p->next;
    ASSERT_NE(line->next, nullptr);
    Paragraph* rest = line->next;
    EXPECT_EQ(p->length, 3) << "\"ab\" and its end";
    EXPECT_TRUE(isPicture(line, 0));
    EXPECT_EQ(Ctrl_Obj(Para_Text(line))->anchor, kAnchorChar);
    EXPECT_EQ(line->length, Ctrl_UnitLength(kCtrlImage) + 1) << "the line alone";
    EXPECT_EQ(rest->length, 3) << "\"cd\" and its end";
    // Typing goes on at the start of the text after the line, not beside the picture.
    EXPECT_EQ(g_caret->para, rest);
    EXPECT_EQ(g_caret->index, 0);
}

TEST_F(WebPicturesTest, AtAParagraphsStartTheLineTakesNoEmptyParagraphBeforeIt) {
    Paragraph* p = setBody({"ab"});
    Caret_DoSetPos(p, 0);
    ASSERT_EQ(insert(kActInsertPictureParagraph, gif_), 1) << L20_GetErrorStr();
    // Here p itself becomes the picture's paragraph, and "ab" with its end moves to the next one,
    // 3 units long. Splitting before the picture as well would leave an empty paragraph in front.
    EXPECT_TRUE(isPicture(p, 0));
    ASSERT_NE(p->next, nullptr);
    EXPECT_EQ(p->next->length, 3);
    EXPECT_EQ(g_caret->para, p->next);
}

TEST_F(WebPicturesTest, AMissingFileOrAnEmptyPathChangesNothing) {
    for (int action : {kActInsertPictureInline, kActInsertPictureParagraph}) {
        // Each action gets a new body, so a change made by the first cannot hide in the result of
        // the second.
        Paragraph* p = setBody({"abcd"});
        Paragraph* const next = p->next;
        Caret_DoSetPos(p, 2);
        // The error is cleared first, so that the code read below can come from this insertion
        // alone.
        L20_SetError(0);
        EXPECT_NE(insert(action, file("gone.gif")), 1) << action;
        EXPECT_EQ(L20_GetError(), kErrNoSuchFile) << action;
        L20_SetError(0);
        EXPECT_NE(insert(action, ""), 1) << action;
        // Checked after both attempts: "abcd" and its end are still 5 units, and the paragraph
        // that followed still does, so neither attempt split the text or left a control behind.
        EXPECT_EQ(p->length, 5) << action;
        EXPECT_EQ(p->next, next) << action;
    }
}

}  // namespace
