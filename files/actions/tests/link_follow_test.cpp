// Following hyperlinks between saved documents and coming back, through
// the actions as the Enter key and the menus run them: the target opens in
// the same window, the way back is kept across it.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "commands/action_table.h"
#include "commands/dispatcher.h"
#include "commands/edit_action_support.h"
#include "files/actions/file_actions.h"
#include "files/actions/tests/scripted_wires.h"
#include "files/native/tests/native_fixture.h"
#include "layout/edit/caret.h"
#include "model/ctrl_data.h"
#include "model/doc_windows.h"
#include "model/marks/bookmarks.h"
#include "model/marks/hyperlinks.h"
#include "model/objects/float_obj.h"
#include "platform/error_codes.h"
#include "platform/resources/res_module.h"
#include "platform/ui/desktop_address.h"
#include "platform/ui/message_box.h"

namespace {

namespace fs = std::filesystem;

constexpr int kFollow = 390;
constexpr int kBack = 391;
constexpr int kLinkMode = 392;
constexpr int kOpenAddressSame = 575;
constexpr int kBookmarkUnits = 4;

HString ascii(const std::string& s) {
    HString h;
    for (char c : s) h += static_cast<HChar>(c);
    return h;
}

// A link record as a hypertext box keeps it.
std::vector<std::byte> linkRecord(const std::string& path, const std::string& mark,
                                  std::uint8_t kind) {
    std::vector<std::byte> r(kLinkRecordBytes, std::byte{0});
    std::memcpy(r.data(), path.data(), path.size());
    for (std::size_t i = 0; i < mark.size(); ++i) r[256 + 2 * i] = std::byte(mark[i]);
    r[613] = std::byte{kind};
    return r;
}

class LinkFollowTest : public test::NativeTest {
  protected:
    void SetUp() override {
        NativeTest::SetUp();
        L20_LoadResModule();
        Res_SetLanguage(ResLanguage::English);
        FileCmd_InstallHandlers();
        Cmd_InstallLinkHandlers();
        L20_SetMessageBoxHook([this](const MessageBoxCall& call) {
            boxes_.push_back(call.text);
            if (answers_.empty()) return 0;
            const int a = answers_.front();
            answers_.erase(answers_.begin());
            return a;
        });
        Cmd_Execute(kActNewFromGallery, kRunWithoutDialog, nullptr, 0);
        ASSERT_EQ(g_docWinList.count, 1);
        Mark_SetHyperlinkMode(true);
    }

    void TearDown() override {
        L20_SetMessageBoxHook({});
        Desk_SetOpenHook({});
        Mark_SetHyperlinkMode(true);
        while (g_docWinList.count > 0) {
            Document* d = g_docWinList.recs[0].doc;
            Doc_SetCurrent(d);
            FileCmd_CloseCleanup();
            Doc_Destroy(d);
        }
        Doc_SetCurrent(doc_);
        NativeTest::TearDown();
    }

    // A saved document of these paragraphs; `mark` names a bookmark put
    // at (paragraph, index) when not empty.
    std::string makeTarget(const std::string& name, const std::vector<std::string>& paras,
                           const std::string& mark = "", int para = 0, int index = 0) {
        Document* d = Doc_Create(nullptr, nullptr);
        extraDocs_.push_back(d);
        CurrentDocScope scope(d);
        setBody(paras);
        if (!mark.empty()) {
            Caret_DoSetPos(nth(para), index);
            EXPECT_EQ(Mark_InsertNamed(MarkName(ascii(mark)), false), 1);
        }
        EXPECT_EQ(DocFile_SaveByTag(file(name), "JWD", Overwrite::kNoQuestion, 0), 1);
        return file(name);
    }

    // A saved document whose second paragraph holds a hypertext box at
    // index 2 with this link.
    std::string makeSource(const std::string& name, const std::vector<std::byte>& link) {
        Document* d = Doc_Create(nullptr, nullptr);
        extraDocs_.push_back(d);
        CurrentDocScope scope(d);
        setBody({"intro", "at link here"});
        FloatObj* box = Ctrl_Obj(insertControl(nth(1), 2, kCtrlBox));
        box->box.kind = kBoxHyperText;
        box->box.linkRecord = link;
        EXPECT_EQ(DocFile_SaveByTag(file(name), "JWD", Overwrite::kNoQuestion, 0), 1);
        return file(name);
    }

    int open(const std::string& path) {
        FileOpenParams p;
        Cmd_Execute(kActFileOpen, kPhaseDefaults, &p, 0);
        Params_SetText(p.fileName, path);
        Cmd_Execute(kActFileOpen, kPhasePerform, &p, 0);
        return Cmd_GetLastResult();
    }

    // Runs an action as a key or menu does; -1 when it was refused.
    int run(int action) {
        if (!Cmd_Execute(action, kRunWithoutDialog, nullptr, 0)) return -1;
        return Cmd_GetLastResult();
    }

    void caretOnLink() { Caret_DoSetPos(nth(1), 2); }

    std::vector<std::string> boxes_;
    std::vector<int> answers_;
    test::ScriptedFileWires wires_;
};

TEST_F(LinkFollowTest, FollowingOpensTheTargetAtItsBookmarkInThisWindowAndBackReturns) {
    const std::string target =
        makeTarget("b.jwd", {"first", "second target", "third"}, "there", 1, 7);
    const std::string source = makeSource("a.jwd", linkRecord(target, "there", 0));
    ASSERT_EQ(open(source), 1);
    Document* window = g_curDoc;
    caretOnLink();
    // A changed document is offered for saving first; "Don't save" goes on.
    g_docInfo->saved = 0;
    answers_ = {kMessageBoxFirst + 1};
    ASSERT_EQ(run(kFollow), 1);
    EXPECT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(g_curDoc, window);
    EXPECT_EQ(g_docWinList.count, 1);
    EXPECT_EQ(g_docInfo->path, target);
    EXPECT_EQ(test::textsOf(g_docInfo->body)[0], "first");
    EXPECT_EQ(g_caret->para, nth(1));
    EXPECT_EQ(g_caret->index, 7 + kBookmarkUnits);
    ASSERT_EQ(g_docExtra->linkHistory.size(), 1u);

    // Back reopens the first document, caret where the link was followed.
    ASSERT_EQ(run(kBack), 1);
    EXPECT_EQ(g_curDoc, window);
    EXPECT_EQ(g_docInfo->path, source);
    EXPECT_EQ(g_caret->para, nth(1));
    EXPECT_EQ(g_caret->index, 2);
    EXPECT_TRUE(g_docExtra->linkHistory.empty());
    // Nothing left to go back to.
    EXPECT_EQ(run(kBack), 0);
    EXPECT_EQ(g_docInfo->path, source);
}

TEST_F(LinkFollowTest, TheWayBackSurvivesTwoDocumentsDeep) {
    const std::string c = makeTarget("c.jwd", {"end"});
    const std::string b = makeSource("b.jwd", linkRecord(c, "", 0));
    const std::string a = makeSource("a.jwd", linkRecord(b, "", 0));
    ASSERT_EQ(open(a), 1);
    caretOnLink();
    ASSERT_EQ(run(kFollow), 1);
    ASSERT_EQ(g_docInfo->path, b);
    // The document opened at its start; its own link leads on.
    EXPECT_EQ(g_caret->para, body());
    caretOnLink();
    ASSERT_EQ(run(kFollow), 1);
    ASSERT_EQ(g_docInfo->path, c);
    EXPECT_EQ(g_docExtra->linkHistory.size(), 2u);
    ASSERT_EQ(run(kBack), 1);
    EXPECT_EQ(g_docInfo->path, b);
    ASSERT_EQ(run(kBack), 1);
    EXPECT_EQ(g_docInfo->path, a);
    EXPECT_EQ(g_caret->para, nth(1));
    EXPECT_TRUE(boxes_.empty());
}

TEST_F(LinkFollowTest, AMissingTargetIsReportedAndAMovedOneIsFoundBesideTheDocument) {
    const std::string source = makeSource("a.jwd", linkRecord(file("gone/none.jwd"), "", 0));
    ASSERT_EQ(open(source), 1);
    caretOnLink();
    L20_SetError(0);
    EXPECT_EQ(run(kFollow), 0);
    EXPECT_EQ(L20_GetError(), kErrNoSuchFile);
    EXPECT_EQ(L20_GetErrorStr(), file("gone/none.jwd"));
    L20_SetError(0);
    EXPECT_EQ(g_docInfo->path, source);
    EXPECT_TRUE(g_docExtra->linkHistory.empty());

    // A target whose folder is gone but whose file lies beside the
    // document (moved together) opens from there.
    const std::string moved = makeTarget("none.jwd", {"found beside"});
    caretOnLink();
    ASSERT_EQ(run(kFollow), 1);
    EXPECT_EQ(g_docInfo->path, moved);
    EXPECT_EQ(test::textsOf(g_docInfo->body)[0], "found beside");
}

TEST_F(LinkFollowTest, CancellingTheSaveQuestionStaysAndBackAsksBeforeLeavingChanges) {
    const std::string target = makeTarget("b.jwd", {"target"});
    const std::string source = makeSource("a.jwd", linkRecord(target, "", 0));
    ASSERT_EQ(open(source), 1);
    caretOnLink();
    g_docInfo->saved = 0;
    answers_ = {kMessageBoxFirst + 2};
    EXPECT_EQ(run(kFollow), 0);
    EXPECT_EQ(g_docInfo->path, source);
    EXPECT_EQ(g_docInfo->saved, 0);
    EXPECT_TRUE(g_docExtra->linkHistory.empty());

    answers_ = {kMessageBoxFirst + 1};
    ASSERT_EQ(run(kFollow), 1);
    ASSERT_EQ(g_docInfo->path, target);
    // The target changed: going back asks too, and a cancel keeps the way
    // back for later.
    g_docInfo->saved = 0;
    boxes_.clear();
    answers_ = {kMessageBoxFirst + 2};
    EXPECT_EQ(run(kBack), 0);
    EXPECT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(g_docInfo->path, target);
    EXPECT_EQ(g_docExtra->linkHistory.size(), 1u);
    answers_ = {kMessageBoxFirst + 1};
    EXPECT_EQ(run(kBack), 1);
    EXPECT_EQ(g_docInfo->path, source);
}

TEST_F(LinkFollowTest, ABookmarkOfThisDocumentIsJumpedToWithoutReopening) {
    const std::string source = makeSource("a.jwd", linkRecord("", "here", 0));
    ASSERT_EQ(open(source), 1);
    Caret_DoSetPos(body(), 5);
    ASSERT_EQ(Mark_InsertNamed(MarkName(ascii("here")), false), 1);
    // Unsaved text: a reopening would lose it and a question would show.
    Paragraph* first = body();
    caretOnLink();
    ASSERT_EQ(run(kFollow), 1);
    EXPECT_EQ(g_caret->para, first);
    EXPECT_EQ(g_caret->index, 5 + kBookmarkUnits);
    ASSERT_EQ(run(kBack), 1);
    EXPECT_EQ(body(), first);
    EXPECT_EQ(g_caret->para, nth(1));
    EXPECT_EQ(g_caret->index, 2);
    EXPECT_TRUE(boxes_.empty());

    // A bookmark that is gone: the history stays as it was.
    const std::string other = makeSource("o.jwd", linkRecord("", "nowhere", 0));
    ASSERT_EQ(open(other), 1);
    caretOnLink();
    L20_SetError(0);
    EXPECT_EQ(run(kFollow), 0);
    EXPECT_EQ(L20_GetError(), kErrNoSuchBookmark);
    L20_SetError(0);
    EXPECT_TRUE(g_docExtra->linkHistory.empty());
    EXPECT_EQ(g_caret->index, 2);
}

TEST_F(LinkFollowTest, LinkModeOffLeavesEnterAloneAndAddressesGoOnlyToTheDesktop) {
    const std::string target = makeTarget("b.jwd", {"target"});
    const std::string source = makeSource("a.jwd", linkRecord(target, "", 0));
    ASSERT_EQ(open(source), 1);
    caretOnLink();
    EXPECT_EQ(run(kLinkMode), 0);
    EXPECT_FALSE(Mark_HyperlinkMode());
    EXPECT_EQ(run(kFollow), -1);
    EXPECT_EQ(g_docInfo->path, source);
    EXPECT_EQ(run(kLinkMode), 1);
    EXPECT_TRUE(Mark_HyperlinkMode());

    std::vector<std::string> opened;
    Desk_SetOpenHook([&opened](const std::string& a) {
        opened.push_back(a);
        return true;
    });
    const struct {
        const char* address;
        int result;
    } cases[] = {{"https://example.org/a b", 0},
                 {"https://example.org/page", 1},
                 {"file:///etc/passwd", 0},
                 {"mailto:someone@example.org", 1}};
    for (const auto& c : cases) {
        const std::string doc = makeSource("web" + std::to_string(&c - cases) + ".jwd", linkRecord(c.address, "", kLinkAddress));
        ASSERT_EQ(open(doc), 1);
        caretOnLink();
        L20_SetError(0);
        EXPECT_EQ(run(kFollow), c.result) << c.address;
        EXPECT_EQ(run(kOpenAddressSame), c.result) << c.address;
        // An address never replaces the document.
        EXPECT_EQ(g_docInfo->path, doc);
        EXPECT_TRUE(g_docExtra->linkHistory.empty());
    }
    L20_SetError(0);
    EXPECT_EQ(opened, (std::vector<std::string>{"https://example.org/page",
                                                "https://example.org/page",
                                                "mailto:someone@example.org",
                                                "mailto:someone@example.org"}));
}

}  // namespace
