// The links of embedded objects after a document was loaded: links that
// follow their sources would be brought up to date, which cannot be done
// here, so the user is told and may open the links dialog; links updated
// only when asked bring no prompt.
#include "interop/ole/ole_links.h"

#include "interop/ole_container.h"
#include "interop/tests/interop_fixture.h"
#include "model/doc_windows.h"
#include "model/document.h"
#include "objects/ole/tests/ole_samples.h"
#include "platform/resources/res_module.h"

namespace test {
namespace {

// {00000303-0000-0000-C000-000000000046}: a file moniker.
const std::vector<std::uint8_t> kFileMoniker = {0x03, 0x03, 0, 0, 0, 0, 0, 0, 0xC0, 0, 0, 0, 0, 0, 0, 0x46};

// The "\1Ole" stream of a link to `path` with an update option.
std::vector<std::uint8_t> linkStream(const std::string& path, std::uint32_t option) {
    std::vector<std::uint8_t> moniker = kFileMoniker;
    put16(moniker, 0);  // anti count
    const auto text = lengthPrefixed(path);
    moniker.insert(moniker.end(), text.begin(), text.end());
    std::vector<std::uint8_t> b;
    put32(b, 0x02000001);
    put32(b, 1);  // linked
    put32(b, option);
    put32(b, 0);
    put32(b, 0);  // no reserved moniker
    put32(b, 0);  // no relative moniker
    put32(b, static_cast<std::uint32_t>(moniker.size()));
    b.insert(b.end(), moniker.begin(), moniker.end());
    return b;
}

class ObjectLinksTest : public InteropTest {
  protected:
    void SetUp() override {
        InteropTest::SetUp();
        Ole_InstallContainer();
    }
    // A picture control holding a link to `path` at the body's start.
    void addLink(const std::string& path, std::uint32_t option) {
        Paragraph* p = g_curDoc->info.body;
        FloatObj* pic = Ctrl_Obj(insertControl(p, 0, kCtrlImage));
        ASSERT_NE(pic, nullptr);
        OleObj& r = makeSampleObject(pic, classIdOf(3), "Worksheet", "Sheet.1");
        r.storage.put("\x01" "Ole", false).data = linkStream(path, option);
    }
    // The document's objects were loaded: its deferred work runs.
    void afterLoad() {
        g_caret->deferred |= kUpdOleLinks;
        for (int i = 0; i < 32 && (g_caret->deferred & kUpdOleLinks); ++i) Doc_ProcessDeferred();
        EXPECT_EQ(g_caret->deferred & kUpdOleLinks, 0u);
    }
};

TEST_F(ObjectLinksTest, LinksFollowingTheirSourcesBringThePromptAndTheLinksDialog) {
    addLink("C:\\data\\sales.xls", kLinkUpdateOnCall);
    addLink("C:\\data\\plan.xls", kLinkUpdateAlways);
    // The hook answers the first button: "Links...".
    afterLoad();
    ASSERT_EQ(boxes_.size(), 2u);
    EXPECT_EQ(boxes_[0], L20_LoadResString(L20_CurrentResModule(), 6268));
    // The links dialog lists both links and says they cannot be updated.
    EXPECT_NE(boxes_[1].find("C:\\data\\plan.xls"), std::string::npos) << boxes_[1];
    EXPECT_NE(boxes_[1].find("C:\\data\\sales.xls"), std::string::npos) << boxes_[1];
    EXPECT_NE(boxes_[1].find(L20_LoadResString(L20_CurrentResModule(), 6267)), std::string::npos);
}

TEST_F(ObjectLinksTest, ClosingThePromptOpensNothingAndLinksOnCallBringNoPrompt) {
    addLink("C:\\data\\plan.xls", kLinkUpdateAlways);
    L20_SetMessageBoxHook([this](const MessageBoxCall& call) {
        boxes_.push_back(call.text);
        EXPECT_EQ(call.buttons.size(), 2u);
        return kMessageBoxFirst + 1;  // Close
    });
    afterLoad();
    EXPECT_EQ(boxes_.size(), 1u);
    // A document whose only link is updated on request is shown quietly.
    boxes_.clear();
    setBody({"x"});
    addLink("C:\\data\\sales.xls", kLinkUpdateOnCall);
    afterLoad();
    EXPECT_TRUE(boxes_.empty());
    EXPECT_EQ(Ole_UpdateLinksDialog(), 0);
}

// The Edit menu's object item is built afresh for each menu: after the
// interface language changed it reads in the new one.
TEST_F(ObjectLinksTest, TheObjectMenuTitleFollowsTheInterfaceLanguage) {
    std::vector<std::string> titles;
    for (const ResLanguage language : {ResLanguage::English, ResLanguage::Korean}) {
        Res_SetLanguage(language);
        std::string title;
        std::vector<std::string> verbs;
        EXPECT_EQ(Ole_VerbMenuText(&title, &verbs), 0);
        EXPECT_TRUE(verbs.empty());
        EXPECT_EQ(title, L20_LoadResString(L20_CurrentResModule(), 5923));
        titles.push_back(title);
    }
    Res_SetLanguage(ResLanguage::English);
    EXPECT_NE(titles[0], titles[1]);
}

}  // namespace
}  // namespace test
