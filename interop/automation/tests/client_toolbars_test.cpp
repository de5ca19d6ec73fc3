// A client's toolbar: buttons cut from its bitmap, sets read from its
// script, enabled and shown per window; the program's own bars shown and
// hidden per window by name.
#include <fstream>
#include <string>
#include <vector>

#include "interop/automation.h"
#include "interop/automation/shell_link.h"
#include "interop/automation/tests/automation_fixture.h"
#include "platform/picture/picture.h"

namespace {

using test::ints;

// The shell's side as the automation drives it, recorded.
class BarShell final : public AutomationShell {
  public:
    // The arguments are references into the caller's data, so copies are kept for the test to look
    // at afterwards. The answer true tells the automation that the bar was made.
    bool setClientBar(WindowHandle window, const std::vector<ToolImage>& newImages,
                      const std::vector<ToolButton>& newButtons, int w, int h) override {
        ++barsSet;
        barWindow = window;
        images = newImages;
        buttons = newButtons;
        width = w;
        height = h;
        return true;
    }
    // Records the command, 22001 plus the button's number, as the shell receives it, not the
    // number the client wrote.
    void enableClientButton(WindowHandle, int command, bool enable) override {
        enabled.emplace_back(command, enable);
    }
    void showClientBar(WindowHandle, bool show) override { shown.push_back(show); }
    // Keeps the calls in the order they arrive, which lets a test check the order of the bars as
    // well as the choice.
    bool setBarShown(WindowHandle, ClientBarKind bar, ClientBarAction action) override {
        ownBars.emplace_back(bar, action);
        return true;
    }
    // One bar answers differently from the rest, so a test can see that the code comes from the
    // bar asked about.
    int barShownCode(WindowHandle, ClientBarKind bar) override { return bar == ClientBarKind::VRuler ? 16 : 33; }
    void layoutDocWindows() override { ++layouts; }

    int barsSet = 0;
    WindowHandle barWindow = nullptr;
    std::vector<ToolImage> images;
    std::vector<ToolButton> buttons;
    int width = 0, height = 0;
    std::vector<std::pair<int, bool>> enabled;
    std::vector<bool> shown;
    std::vector<std::pair<ClientBarKind, ClientBarAction>> ownBars;
    int layouts = 0;
};

// Four buttons of 16 x 15 pixels, each of its own colour.
constexpr std::uint32_t kColours[] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFF00};

class ClientToolbarsTest : public test::AutomationTest {
  protected:
    void SetUp() override {
        AutomationTest::SetUp();
        g_automationShell.install(&shell_);
        c_ = connect();
        key_ = std::to_string(addDocument(*Dde_FindClient(c_)));
        bitmap_ = file("buttons.png");
        PicBitmap b;
        // Four buttons side by side: 64 pixels across make 16 for each.
        b.width = 64;
        b.height = 15;
        // Rows are filled from the top, and x / 16 picks the colour: columns 0 to 15 get the
        // first, 16 to 31 the second. PNG loses nothing, so the colours can be compared exactly
        // after reading.
        for (int y = 0; y < b.height; ++y)
            for (int x = 0; x < b.width; ++x) b.argb.push_back(kColours[x / 16]);
        ASSERT_EQ(L20_PicWriteFile(bitmap_, b, "PNG", 100), 1);
        script_ = file("bar.ini");
        // With four buttons the valid numbers are 0 to 3, and -1 is a separator. The first set is
        // good, the second runs into 5 after two entries, the third starts out of range and the
        // fourth is no number at all.
        std::ofstream(script_) << "[Tooltips]\n"
                                  "tooltip0=Fill in\n"
                                  "tooltip1=Send\n"
                                  "tooltip3=never read: tooltip2 is missing\n"
                                  "[Button Sets]\n"
                                  "Set1=0, 1,-1,3\n"
                                  "Set2=3,-1,5,1\n"
                                  "Set3=4,0\n"
                                  "Set4=x\n";
    }
    void TearDown() override {
        g_automationShell.install(nullptr);
        AutomationTest::TearDown();
    }

    // The count is passed as text, so a test can hand over values the command has to refuse.
    test::Bytes init(const std::string& count) {
        return run(c_, "FXInitToolbar(\"" + bitmap_ + "\", \"" + script_ + "\", " + count + ", \"Letters\")");
    }
    // The document's key goes in as the first argument, so `rest` must bring its own leading comma
    // or be empty.
    test::Bytes call(const std::string& function, const std::string& rest) {
        return run(c_, "CM" + function + "(" + key_ + rest + ")");
    }

    BarShell shell_;
    Conversation c_ = 0;
    std::string key_;
    std::string bitmap_;
    std::string script_;
};

TEST_F(ClientToolbarsTest, TheBitmapIsCutIntoButtonsAndASetBecomesTheWindowsBar) {
    // This reads the bitmap and the script; the window gets a bar only from ModifyToolbar, which
    // picks one of the sets.
    ASSERT_EQ(init("4"), ints({0, 0}));
    ASSERT_EQ(call("ModifyToolbar", ", 1"), ints({0, 0}));
    EXPECT_EQ(shell_.barWindow, Dde_CurrentDocWindow());
    EXPECT_EQ(shell_.width, 16);
    EXPECT_EQ(shell_.height, 15);
    ASSERT_EQ(shell_.images.size(), 4u);
    // The first and last pixel of each image must have that button's colour. A cut that is off by
    // one column would let a neighbour's colour in at one end.
    for (std::size_t v = 0; v < 4; ++v) {
        ASSERT_EQ(shell_.images[v].argb.size(), 16u * 15u);
        EXPECT_EQ(shell_.images[v].argb.front(), kColours[v]) << v;
        EXPECT_EQ(shell_.images[v].argb.back(), kColours[v]) << v;
    }
    ASSERT_EQ(shell_.buttons.size(), 4u);
    // The command is 22001 plus the button's number, and the image index is that number itself,
    // not the place in the bar: button 3 stands fourth here, after the separator, with 22004 and
    // image 3.
    EXPECT_EQ(shell_.buttons[0].id, 22001);
    EXPECT_EQ(shell_.buttons[1].id, 22002);
    EXPECT_EQ(shell_.buttons[1].image, 1);
    EXPECT_EQ(shell_.buttons[2].style, kToolSeparator);
    EXPECT_EQ(shell_.buttons[3].id, 22004);
    EXPECT_EQ(shell_.buttons[3].image, 3);
    EXPECT_TRUE(Api_ToolSetHasButtons());

    // Tooltips are read up to the first missing key.
    EXPECT_EQ(Api_ClientButtonText(22001), "Fill in");
    EXPECT_EQ(Api_ClientButtonText(22002), "Send");
    EXPECT_EQ(Api_ClientButtonText(22004), "");
    // A command from the range of the menu items has no button text.
    EXPECT_EQ(Api_ClientButtonText(21001), "");

    // The first value out of range ends a set; when it is the first, the
    // set is refused and the window keeps the one it has.
    ASSERT_EQ(call("ModifyToolbar", ", 2"), ints({0, 0}));
    // The set is 3, -1, 5, 1: the 5 is past the four buttons and ends it, so button 1 is not
    // reached and two entries remain.
    ASSERT_EQ(shell_.buttons.size(), 2u);
    EXPECT_EQ(shell_.buttons[0].id, 22004);
    EXPECT_EQ(shell_.buttons[1].style, kToolSeparator);
    // The third set starts with 4, one past the last button, the fourth with a letter, and there
    // is no ninth. The bar of two entries must survive each refusal.
    for (const char* set : {", 3", ", 4", ", 9"}) {
        EXPECT_EQ(call("ModifyToolbar", set), ints({kApiFailed, 0})) << set;
        EXPECT_EQ(shell_.buttons.size(), 2u) << set;
    }
    EXPECT_EQ(call("ModifyToolbar", ", one"), ints({kApiBadArgument, 0}));

    // A button chosen, as the frame routes it, tells the client (event 5).
    ASSERT_EQ(run(c_, "CMSetServiceName(\"client\", \"events\")"), ints({0, 0}));
    bus_.sent.clear();
    // Takes the button's number, not its command 22004; the event carries 3 and the document's
    // key.
    Dde_NotifyClientButton(3);
    ASSERT_EQ(bus_.sent.size(), 1u);
    EXPECT_EQ(bus_.sent[0].data, test::event(5, 3, std::stoi(key_)));
}

TEST_F(ClientToolbarsTest, InitToolbarRefusesBadCountsAndMissingFiles) {
    EXPECT_EQ(init("0"), ints({kApiBadArgument, -1}));
    EXPECT_EQ(init("101"), ints({kApiBadArgument, -1}));
    EXPECT_EQ(run(c_, "FXInitToolbar()"), ints({kApiBadArgument, -1}));
    // Nothing has been read yet, so there is no earlier bitmap to fall back on and the missing
    // file is an error. The same name is accepted further down, once a bitmap is remembered.
    EXPECT_EQ(run(c_, "FXInitToolbar(\"" + file("none.png") + "\", \"" + script_ + "\", 4)"),
              ints({kApiBadArgument, -1}));
    // Without a bitmap no set can be applied.
    EXPECT_EQ(call("ModifyToolbar", ", 1"), ints({kApiFailed, 0}));
    // The failed ModifyToolbar must not have reached the shell at all.
    EXPECT_EQ(shell_.barsSet, 0);

    ASSERT_EQ(init("4"), ints({0, 0}));
    // The remembered files and count serve a call that names none.
    EXPECT_EQ(run(c_, "FXInitToolbar(\"" + file("none.png") + "\", \"" + file("none.ini") + "\")"), ints({0, 0}));
    // A new count cuts the remembered bitmap anew.
    ASSERT_EQ(run(c_, "FXInitToolbar(\"" + file("none.png") + "\", \"\", 2)"), ints({0, 0}));
    ASSERT_EQ(call("ModifyToolbar", ", 1"), ints({0, 0}));
    // The remembered bitmap of 64 pixels is now cut in two, 32 for each button.
    EXPECT_EQ(shell_.width, 32);
    EXPECT_EQ(shell_.buttons.size(), 3u);  // 0, 1 and the separator: button 3 is past the count

    // A bitmap that is there but does not read, or has fewer pixels across
    // than buttons, fails in the error as well as in the value.
    const std::string broken = file("broken.png");
    std::ofstream(broken) << "not a picture";
    EXPECT_EQ(run(c_, "FXInitToolbar(\"" + broken + "\", \"" + script_ + "\", 4)"),
              ints({kApiFailed, -1}));
    // A count of 65 is not refused as an argument, but 64 pixels cannot give 65 buttons a column
    // each, so cutting fails.
    EXPECT_EQ(run(c_, "FXInitToolbar(\"" + bitmap_ + "\", \"" + script_ + "\", 65)"),
              ints({kApiFailed, -1}));
    // The failed calls leave no usable bitmap behind, so even the good set is refused until a
    // toolbar is read successfully again.
    EXPECT_EQ(call("ModifyToolbar", ", 1"), ints({kApiFailed, 0}));
    ASSERT_EQ(init("4"), ints({0, 0}));
}

TEST_F(ClientToolbarsTest, ButtonsAreEnabledByNumberWithinTheWindowsSet) {
    ASSERT_EQ(init("4"), ints({0, 0}));
    // No set yet: nothing to enable.
    EXPECT_EQ(call("IsToolbarEnabled", ", 1"), ints({kApiFailed, -1}));
    ASSERT_EQ(call("ModifyToolbar", ", 1"), ints({0, 0}));
    EXPECT_EQ(call("IsToolbarEnabled", ", 1"), ints({0, 1}));
    EXPECT_EQ(call("EnableToolbar", ", 1, disable"), ints({0, 0}));
    EXPECT_EQ(call("IsToolbarEnabled", ", 1"), ints({0, 0}));
    // Greying button 1 must leave its neighbour in the set enabled.
    EXPECT_EQ(call("IsToolbarEnabled", ", 0"), ints({0, 1}));
    EXPECT_EQ(call("EnableToolbar", ", 1"), ints({0, 0}));
    EXPECT_EQ(call("IsToolbarEnabled", ", 1"), ints({0, 1}));
    // The shell hears of the two changes, both for button 1 as command 22002; the queries in
    // between are answered without enabling or greying anything.
    EXPECT_EQ(shell_.enabled, (std::vector<std::pair<int, bool>>{{22002, false}, {22002, true}}));
    struct Row {
        const char* args;
        test::Bytes reply;
        const char* why;
    };
    // The set is 0, 1, -1, 3. Number 2 exists in the bitmap but not in the set, and -1 stands in
    // the set but marks a separator, so neither can be enabled or asked about.
    for (const Row& row : {Row{", 2", ints({kApiFailed, -1}), "not in the set"},
                           Row{", 4", ints({kApiFailed, -1}), "past the bitmap's count"},
                           Row{", -1", ints({kApiFailed, -1}), "a separator is no button"},
                           Row{", x", ints({kApiBadArgument, -1}), "not a number"}}) {
        EXPECT_EQ(call("EnableToolbar", row.args), row.reply) << row.why;
        EXPECT_EQ(call("IsToolbarEnabled", row.args), row.reply) << row.why;
    }
}

TEST_F(ClientToolbarsTest, ShowToolbarSwitchesTheClientBarAndTheProgramsBars) {
    // Without a client bar, hiding it fails.
    EXPECT_EQ(call("ShowToolbar", ", hide, \"external\""), ints({kApiFailed, -1}));
    // With no bar named, the command means the client's own bar, so it fails just as the call
    // above does.
    EXPECT_EQ(call("ShowToolbar", ", hide"), ints({kApiFailed, -1}));
    EXPECT_EQ(call("IsToolbarShown", ", external"), ints({kApiFailed, -1}));
    // An unknown name is a bad argument, unlike a known bar that cannot be hidden.
    EXPECT_EQ(call("ShowToolbar", ", hide, \"nothing\""), ints({kApiBadArgument, -1}));

    ASSERT_EQ(init("4"), ints({0, 0}));
    ASSERT_EQ(call("ModifyToolbar", ", 1"), ints({0, 0}));
    EXPECT_EQ(call("IsToolbarShown", ", external"), ints({0, 1}));
    EXPECT_EQ(call("ShowToolbar", ", hide"), ints({0, 0}));
    EXPECT_EQ(call("IsToolbarShown", ", external"), ints({0, 0}));
    // The query without a name is about the client's bar too.
    EXPECT_EQ(call("IsToolbarShown", ""), ints({0, 0}));
    // Already hidden.
    EXPECT_EQ(call("ShowToolbar", ", hide, \"external\""), ints({kApiFailed, -1}));
    EXPECT_EQ(call("ShowToolbar", ", show, \"external\""), ints({0, 0}));
    // Two entries: hiding the bar a second time failed before it reached the shell, and making the
    // bar did not go through showClientBar.
    EXPECT_EQ(shell_.shown, (std::vector<bool>{false, true}));

    // The program's bars, named as words, in their order; a failing
    // client bar among them does not fail the call.
    shell_.ownBars.clear();
    EXPECT_EQ(call("ShowToolbar", ", destroy, \"vruler, standard; external,menu\""), ints({0, 0}));
    using K = ClientBarKind;
    // The client wrote vruler, standard, menu; the calls come in the order of ClientBarKind
    // instead. The client's own bar is not among them, as it has no ClientBarKind.
    EXPECT_EQ(shell_.ownBars, (std::vector<std::pair<K, ClientBarAction>>{{K::Menu, ClientBarAction::Destroy},
                                                                          {K::Standard, ClientBarAction::Destroy},
                                                                          {K::VRuler, ClientBarAction::Destroy}}));
    EXPECT_EQ(call("IsToolbarShown", ", external"), ints({0, 0}));
    shell_.ownBars.clear();
    EXPECT_EQ(call("ShowToolbar", ", restore, \"allbutexternal\""), ints({0, 0}));
    // Eight is one call for each value of ClientBarKind.
    EXPECT_EQ(shell_.ownBars.size(), 8u);
    // Still hidden from the destroy above, since "allbutexternal" leaves the client's bar alone.
    EXPECT_EQ(call("IsToolbarShown", ", external"), ints({0, 0}));
    // "all" takes in the client's bar, and showing brings it back even after a destroy.
    EXPECT_EQ(call("ShowToolbar", ", show, \"all\""), ints({0, 0}));
    EXPECT_EQ(call("IsToolbarShown", ", external"), ints({0, 1}));
    EXPECT_GT(shell_.layouts, 0);

    // For the program's bars the shell's code is passed on as it is, 33 and 16 here, where the
    // client's bar gives plain 1 or 0.
    EXPECT_EQ(call("IsToolbarShown", ", standard"), ints({0, 33}));
    EXPECT_EQ(call("IsToolbarShown", ", vruler"), ints({0, 16}));
}

}  // namespace
