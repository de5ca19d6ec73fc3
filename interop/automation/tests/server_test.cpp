// The automation server on a recording transport: the order in which a
// command's errors are decided, one reply per conversation, the command
// locks as menus and keys meet them, events and their time-outs, and what
// a disconnect does to the client's documents.
#include <map>

#include "interop/automation/tests/automation_fixture.h"
#include "interop/automation/shell_link.h"
#include "platform/ui/menus/menu.h"

namespace {

using AutomationServerTest = test::AutomationTest;
using test::Bytes;
using test::event;
using test::ints;

TEST_F(AutomationServerTest, DecidesTheErrorsInTheirOrder) {
    const Conversation c = connect();
    struct Row {
        const char* what;
        std::string text;
        Bytes reply;
    };
    const std::vector<Row> rows = {
        {"no data", "", ints({-3, 0})},
        {"lower-case prefix", "cmSetStayMode", ints({-4, 0})},
        {"an eleventh argument", "CMSetStayMode(1,2,3,4,5,6,7,8,9,10,11)", ints({-4, 0})},
        {"between two rows", "CMOpenDocumenx", ints({-2, 0})},
        {"any case reaches the row", "CMsetstaymode(7)", ints({0, 0})},
        {"the handler's answer", "CMSETSTAYMODE", ints({0, 7})},
        {"a kind 0 row that fails answers 0", "CMEnableSession", ints({-7, 0})},
        {"document key 0", "CMIsJwdCommandLocked(0, \"FileSave\")", ints({-8, -1})},
        {"document key -1", "CMIsJwdCommandLocked(-1, \"FileSave\")", ints({-8, -1})},
        {"document as a string", "CMIsJwdCommandLocked(\"1\", \"FileSave\")", ints({-7, -1})},
        {"success clears the error", "CMSetStayMode", ints({0, 7})},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(run(c, row.text), row.reply);
    }
    // A conversation the server does not know, and a busy server.
    EXPECT_EQ(run(999, "CMSetStayMode"), ints({-9, 0}));
    g_automation.inRequest = true;
    EXPECT_EQ(run(c, "CMSetStayMode(1)"), ints({-10, 7}));
    g_automation.inRequest = false;
    EXPECT_EQ(run(c, "CMSetStayMode"), ints({0, 7}));
    EXPECT_EQ(Dde_OnRequest(c, "Other"), std::nullopt);
}

TEST_F(AutomationServerTest, EachConversationReadsItsOwnReply) {
    const Conversation a = connect();
    const Conversation b = connect();
    EXPECT_EQ(*Dde_OnRequest(a, kReplyItem), ints({0, 0}));  // before any command
    Dde_OnExecute(a, Bytes{'C', 'M', 'S', 'e', 't', 'S', 't', 'a', 'y', 'M', 'o', 'd', 'e', '(', '5', ')'});
    Dde_OnExecute(a, Bytes{'C', 'M', 'S', 'e', 't', 'S', 't', 'a', 'y', 'M', 'o', 'd', 'e'});
    Dde_OnExecute(b, Bytes{'C', 'M', 'N', 'o', 'n', 'e'});
    EXPECT_EQ(*Dde_OnRequest(a, kReplyItem), ints({0, 5}));
    EXPECT_EQ(*Dde_OnRequest(b, kReplyItem), ints({-2, 0}));
    // Text replies for a client that asked for them, binary for the other.
    EXPECT_EQ(run(a, "CMSetServiceName(\"svc\", \"topic\", textret)"), Bytes(std::begin("00000000/00000000"), std::end("00000000/00000000")));
    EXPECT_EQ(run(b, "CMSetStayMode"), ints({0, 0}));
}

TEST_F(AutomationServerTest, ALockedFileSaveRefusesTheKeyAndTheActionLookup) {
    const Conversation c = connect();
    ClientRec& client = *Dde_FindClient(c);
    const int key = addDocument(client);
    const WindowHandle window = Dde_FindSlotByKey(client, key);
    std::uint32_t keys[2] = {};
    ASSERT_EQ(Key_FindActionKey(kActFileSave, keys), 1);
    int action = 0;
    ASSERT_EQ(Key_Translate(keys[0], &action), kKeyBound);
    EXPECT_EQ(action, kActFileSave);

    const std::string k = std::to_string(key);
    // A name not in the table is accepted and does nothing.
    EXPECT_EQ(run(c, "CMLockJwdCommand(" + k + ", lock, \"FileSave/NoSuchCommand//\")"), ints({0, 0}));
    EXPECT_TRUE(Api_IsCommandLocked(window, kActFileSave));
    EXPECT_TRUE(Api_IsCommandLocked(kActFileSave));  // the current document's window
    EXPECT_EQ(Key_Translate(keys[0], &action), kKeyNotBound);
    EXPECT_EQ(run(c, "CMIsJwdCommandLocked(" + k + ", \"filesave\")"), ints({0, 1}));
    EXPECT_EQ(run(c, "CMIsJwdCommandLocked(" + k + ", jcf_cmd, 87)"), ints({0, 1}));
    EXPECT_EQ(run(c, "CMIsJwdCommandLocked(" + k + ", \"NoSuchCommand\")"), ints({-7, -1}));
    // Locking by number is the same lock: unlocking by name frees it.
    EXPECT_EQ(run(c, "CMLockJwdCommand(" + k + ", lock, jcf_cmd, \"87/88\")"), ints({0, 0}));
    EXPECT_EQ(run(c, "CMLockJwdCommand(" + k + ", unlock, \"FileSave\")"), ints({0, 0}));
    EXPECT_FALSE(Api_IsCommandLocked(window, kActFileSave));
    EXPECT_TRUE(Api_IsCommandLocked(window, kActFileSaveAs));
    EXPECT_EQ(Key_Translate(keys[0], &action), kKeyBound);
    EXPECT_EQ(run(c, "CMLockJwdCommand(" + k + ", clear)"), ints({0, 0}));
    EXPECT_FALSE(Api_IsCommandLocked(window, kActFileSaveAs));
    EXPECT_EQ(run(c, "CMLockJwdCommand(" + k + ", lock, 87)"), ints({-7, 0}));
}

TEST_F(AutomationServerTest, ClosingAClientDocumentSendsItsEventsInOrder) {
    const Conversation c = connect();
    ClientRec& client = *Dde_FindClient(c);
    const int key = addDocument(client);
    // Without a service the client hears nothing.
    Dde_NotifySaveEvent();
    EXPECT_TRUE(bus_.sent.empty());
    ASSERT_EQ(run(c, "CMSetServiceName(\"client\", \"events\", , 5000)"), ints({0, 0}));

    Dde_NotifySaveEvent();
    Doc_SetCurrent(documentOf(client, key));
    CloseParams close{0, 0};
    Cmd_Execute(kActFileClose, kPhasePerform, &close, 0);
    EXPECT_EQ(Dde_FindSlotByKey(client, key), nullptr);
    EXPECT_TRUE(Dde_EventsQueued());
    Dde_FlushQueuedEvents();
    EXPECT_FALSE(Dde_EventsQueued());
    ASSERT_EQ(bus_.sent.size(), 3u);
    EXPECT_EQ(bus_.sent[0].data, event(10, 0, key));
    EXPECT_EQ(bus_.sent[1].data, event(2, 0, key));
    EXPECT_EQ(bus_.sent[2].data, event(4, 0, key));
    EXPECT_EQ(bus_.sent[2].service, "client");
    EXPECT_EQ(bus_.sent[2].topic, "events");
    EXPECT_EQ(bus_.sent[2].timeoutMs, 5000);
    // Keys are never reused.
    EXPECT_EQ(addDocument(client), key + 1);
}

TEST_F(AutomationServerTest, AClientThatDoesNotAnswerCostsOneTimeOutAndIsShown) {
    const Conversation c = connect();
    ClientRec& client = *Dde_FindClient(c);
    const int key = addDocument(client);
    ASSERT_EQ(run(c, "CMSetServiceName(\"client\", \"events\", text)"), ints({0, 0}));
    bus_.outcome = EventOutcome::TimedOut;
    Dde_NotifySaveEvent();
    ASSERT_EQ(bus_.sent.size(), 1u);
    EXPECT_EQ(bus_.sent[0].timeoutMs, kDefaultEventTimeoutMs);
    const std::string text = "0000000a/00000000/00000000/00000000/0000000" + std::to_string(key);
    EXPECT_EQ(bus_.sent[0].data, Bytes(text.c_str(), text.c_str() + text.size() + 1));
    EXPECT_NE(g_curDoc->edit.statusMessage.find(u"client"), HString::npos);
    // Further events are dropped unsent for a while, then tried briefly.
    for (int i = 0; i < 20; ++i) Dde_NotifySaveEvent();
    EXPECT_EQ(bus_.sent.size(), 1u);
    test::g_now += 6000;
    bus_.outcome = EventOutcome::Delivered;
    Dde_NotifySaveEvent();
    ASSERT_EQ(bus_.sent.size(), 2u);
    EXPECT_LT(bus_.sent[1].timeoutMs, 1000);
    Dde_NotifySaveEvent();
    ASSERT_EQ(bus_.sent.size(), 3u);
    EXPECT_EQ(bus_.sent[2].timeoutMs, kDefaultEventTimeoutMs);
}

// Events are never waited for: a client that does not read them has them
// pile up only to a bound, then the rest are dropped and the user is told;
// once it answers again it hears of what comes next.
TEST_F(AutomationServerTest, AClientThatDoesNotReadHoldsNobody) {
    const Conversation c = connect();
    ClientRec& client = *Dde_FindClient(c);
    const int key = addDocument(client);
    ASSERT_EQ(run(c, "CMSetServiceName(\"client\", \"events\")"), ints({0, 0}));
    bus_.holdAnswers = true;
    for (int i = 0; i < 100; ++i) Dde_NotifySaveEvent();
    const std::size_t sent = bus_.sent.size();
    EXPECT_GT(sent, 1u);
    EXPECT_LT(sent, 100u);
    EXPECT_EQ(bus_.unanswered.size(), sent);
    EXPECT_NE(g_curDoc->edit.statusMessage.find(u"client"), HString::npos);
    // Its commands still run meanwhile.
    EXPECT_EQ(run(c, "CMCheckModified(" + std::to_string(key) + ")"), ints({0, 0}));
    // It reads them all at last: the next event goes out after a while.
    bus_.holdAnswers = false;
    bus_.answerHeld(EventOutcome::Delivered);
    test::g_now += 6000;
    Dde_NotifySaveEvent();
    ASSERT_EQ(bus_.sent.size(), sent + 1);
    Dde_NotifySaveEvent();
    ASSERT_EQ(bus_.sent.size(), sent + 2);
    EXPECT_EQ(bus_.sent.back().timeoutMs, kDefaultEventTimeoutMs);
}

TEST_F(AutomationServerTest, ADisconnectAsksBeforeClosingChangedDocuments) {
    Document* first = g_curDoc;  // the user's own document stays
    const Conversation c = connect();
    ClientRec& client = *Dde_FindClient(c);
    const int kept = addDocument(client, true);
    const int unchanged = addDocument(client);
    const int changed = addDocument(client);
    setBody({"typed by the user"});
    g_docInfo->saved = 0;
    const int readOnly = addDocument(client);
    g_docInfo->saved = 0;
    g_curDoc->edit.flags |= kEditReadOnly;
    Document* keptDoc = documentOf(client, kept);
    ASSERT_EQ(g_docWinList.count, 5);

    Dde_OnDisconnect(c);
    EXPECT_EQ(Dde_FindClient(c), nullptr);
    // Only the changed document asked (answered "Don't save"), as closing
    // any changed document does; the read-only one closed without a word.
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_NE(boxes_[0].find("Save the changes"), std::string::npos);
    ASSERT_EQ(g_docWinList.count, 2);
    EXPECT_NE(Doc_OfWindow(g_docWinList.recs[0].docWindow), nullptr);
    bool keptOpen = false, firstOpen = false;
    for (int i = 0; i < g_docWinList.count; ++i) {
        keptOpen = keptOpen || g_docWinList.recs[i].doc == keptDoc;
        firstOpen = firstOpen || g_docWinList.recs[i].doc == first;
    }
    EXPECT_TRUE(keptOpen);
    EXPECT_TRUE(firstOpen);
    (void)unchanged;
    (void)changed;
    (void)readOnly;
}

TEST_F(AutomationServerTest, AnsweringCancelKeepsTheChangedDocumentOpen) {
    L20_SetMessageBoxHook([](const MessageBoxCall&) { return kMessageBoxFirst + 2; });
    const Conversation c = connect();
    ClientRec& client = *Dde_FindClient(c);
    addDocument(client);
    g_docInfo->saved = 0;
    Document* typed = g_curDoc;
    Dde_OnDisconnect(c);
    bool open = false;
    for (int i = 0; i < g_docWinList.count; ++i) open = open || g_docWinList.recs[i].doc == typed;
    EXPECT_TRUE(open);
    EXPECT_FALSE(Dde_IsClientDocument());
}

TEST_F(AutomationServerTest, BusyCallsNestAndADisconnectFreesAtOnce) {
    const Conversation c = connect();
    EXPECT_EQ(run(c, "CMEnableSession(disable)"), ints({0, 0}));
    EXPECT_EQ(run(c, "CMEnableSession(hourglass)"), ints({0, 0}));
    EXPECT_EQ(g_automation.busyCount, 2);
    EXPECT_TRUE(Dde_IsBusyCursor());
    EXPECT_EQ(run(c, "CMEnableSession(enable)"), ints({0, 0}));
    EXPECT_EQ(g_automation.busyCount, 1);
    Dde_OnDisconnect(c);
    EXPECT_EQ(g_automation.busyCount, 0);
    EXPECT_FALSE(Dde_IsBusyCursor());
}

// The window a client's busy state kept from the user is given back to
// the user, also when another document became current meanwhile (the
// client activated or opened one).
TEST_F(AutomationServerTest, TheWindowKeptBusyIsEnabledAgainWhateverIsCurrent) {
    struct Shell final : AutomationShell {
        void enableDocWindow(WindowHandle window, bool enable) override { enabled[window] = enable; }
        std::map<WindowHandle, bool> enabled;
    } shell;
    AutomationShell* const before = g_automationShell.object();
    g_automationShell.install(&shell);
    const Conversation c = connect();
    ClientRec& client = *Dde_FindClient(c);
    addDocument(client);
    for (const char* end : {"CMEnableSession(enable)", "disconnect"}) {
        SCOPED_TRACE(end);
        const Conversation now = std::string(end) == "disconnect" ? connect() : c;
        if (std::string(end) == "disconnect") addDocument(*Dde_FindClient(now));
        const WindowHandle busy = Dde_CurrentDocWindow();
        EXPECT_EQ(run(now, "CMEnableSession(disable)"), ints({0, 0}));
        EXPECT_FALSE(shell.enabled[busy]);
        addDocument(*Dde_FindClient(now), true);  // another document becomes current
        ASSERT_NE(Dde_CurrentDocWindow(), busy);
        if (std::string(end) == "disconnect")
            Dde_OnDisconnect(now);
        else
            EXPECT_EQ(run(now, end), ints({0, 0}));
        EXPECT_EQ(g_automation.busyCount, 0);
        EXPECT_TRUE(shell.enabled[busy]) << "the window stayed disabled";
    }
    g_automationShell.install(before);
}

TEST_F(AutomationServerTest, ServiceNamesAreCheckedAndBounded) {
    const Conversation c = connect();
    EXPECT_EQ(run(c, "CMSetServiceName(svc, \"t\")"), ints({-7, 0}));
    EXPECT_EQ(run(c, "CMSetServiceName(\"s\", \"t\", \"text\")"), ints({-7, 0}));
    EXPECT_EQ(run(c, "CMSetServiceName(\"s\", \"t\", , word)"), ints({-7, 0}));
    EXPECT_EQ(run(c, "CMSetServiceName(\"" + std::string(40, 'x') + "\", \"t\")"), ints({-7, 0}));
    EXPECT_EQ(run(c, "CMSetServiceName(\"" + std::string(39, 'x') + "\", \"t\", , 999999)"), ints({0, 0}));
    EXPECT_LE(Dde_FindClient(c)->timeoutMs, 60000);
    // Only the server's own name connects.
    EXPECT_FALSE(Dde_OnConnectRequest(77, "JWD/WIN", "OTHER"));
    EXPECT_FALSE(Dde_OnConnectRequest(78, "", ""));
    EXPECT_EQ(Dde_FindClient(77), nullptr);
}

// What the user does to a client's document reaches the client once each:
// a block cut, erased, deleted or pasted; a click-here field inserted or
// renamed; a print, preview or printer set-up the client asked for.
TEST_F(AutomationServerTest, EditsFieldsAndPrintsReachTheClientOnce) {
    Cmd_InstallEditHandlers();
    Cmd_InstallFieldHandlers();
    Print_Install();
    Clip_InstallModelHooks();
    const Conversation c = connect();
    ClientRec& client = *Dde_FindClient(c);
    const int key = addDocument(client);
    ASSERT_EQ(run(c, "CMSetServiceName(\"client\", \"events\")"), ints({0, 0}));
    Paragraph* head = setBody({"abcdefgh"});
    const auto eventsOf = [&](auto&& doIt) {
        bus_.sent.clear();
        doIt();
        std::vector<Bytes> data;
        for (const auto& sent : bus_.sent) data.push_back(sent.data);
        return data;
    };
    struct Row {
        const char* what;
        int action;
        bool block;
        std::int32_t value;
    };
    const Row blockRows[] = {
        {"cut", 97, true, 2}, {"erase", 100, true, 1}, {"delete key", 48, true, 1}, {"paste", 98, false, 0}};
    Cmd_Execute(96, kRunWithoutDialog, nullptr, 0);  // something to paste
    for (const Row& row : blockRows) {
        if (row.block) selectBlock(head, 1, head, 3);
        EXPECT_EQ(eventsOf([&] { Cmd_Execute(row.action, kRunWithoutDialog, nullptr, 0); }),
                  std::vector<Bytes>{event(13, row.value, key)})
            << row.what;
    }
    // Copying changes nothing the client hears of.
    selectBlock(head, 1, head, 3);
    EXPECT_TRUE(eventsOf([&] { Cmd_Execute(96, kRunWithoutDialog, nullptr, 0); }).empty());

    FieldRecord field;
    Cmd_Execute(432, kPhaseDefaults, &field, 0);
    std::ranges::copy(std::u16string_view(u"town"), field.name);
    EXPECT_EQ(eventsOf([&] { Cmd_Execute(432, kPhasePerform, &field, 0); }),
              std::vector<Bytes>{event(12, 0, key)});
    NamedCall rename;
    rename.op = NamedOp::kRename;
    rename.requests.push_back({});
    rename.requests[0].name = u"town";
    rename.requests[0].newName = u"city";
    EXPECT_EQ(eventsOf([&] { Field_NamedOp(g_docInfo->body, rename); }), std::vector<Bytes>{event(12, 2, key)});

    PrintSettingsRec settings{};
    EXPECT_TRUE(eventsOf([&] { Cmd_Execute(kActPrinterSetup, kPhaseDefaults | kPhasePerform, &settings, 0); }).empty());
    EXPECT_EQ(eventsOf([&] { Cmd_Execute(kActPrinterSetup, kPhaseDefaults | kPhasePerform, &settings, 1); }),
              std::vector<Bytes>{event(3, 0, key)});

    // While the client itself works with no-events set, it hears nothing.
    g_automation.noEvents = true;
    selectBlock(head, 1, head, 3);
    EXPECT_TRUE(eventsOf([&] { Cmd_Execute(97, kRunWithoutDialog, nullptr, 0); }).empty());
    g_automation.noEvents = false;
}

// A client that said what closing its last document does is obeyed; the
// default leaves the close command to decide as for any document.
TEST_F(AutomationServerTest, TheLastWindowModeDecidesWhetherClosingQuits) {
    const Conversation c = connect();
    ClientRec& client = *Dde_FindClient(c);
    g_docWinList.recs[0].docWindow = &handles_[handleCount_++];
    int quits = 0;
    wires_.onEndApplication = [&] { ++quits; };
    // Each row asks the opposite of what the setting alone would decide.
    struct Row {
        int mode;
        bool confirmExit;
        bool quits;
    };
    for (const Row row : {Row{1, false, false}, Row{2, true, true}}) {
        // Clearing the window for the next document closed the last one's
        // slot: each row registers the document again.
        Dde_AddClientDocSlot(client, g_curDoc, false, row.mode, -1);
        wires_.confirmExit = row.confirmExit;
        setBody({"filled by the client"});
        g_docInfo->saved = 1;
        Cmd_Execute(kActFileClose, kRunWithDialog, nullptr, 0);
        EXPECT_EQ(quits, row.quits ? 1 : 0) << row.mode;
        if (!row.quits) {
            // Cleared for the next document instead.
            ASSERT_EQ(g_docWinList.count, 1);
            EXPECT_EQ(bodyTexts(), std::vector<std::string>{""});
        }
        if (g_docWinList.count == 0) break;
    }
}

// A client's marked text dropped on its document tells it where; only the
// point counts, and an empty text tells nothing.
TEST_F(AutomationServerTest, ADropOfTheClientsTextTellsItThePoint) {
    const Conversation c = connect();
    ClientRec& client = *Dde_FindClient(c);
    const int key = addDocument(client);
    ASSERT_EQ(run(c, "CMSetServiceName(\"client\", \"events\")"), ints({0, 0}));
    void* window = Dde_FindSlotByKey(client, key);
    Doc_SetCurrent(g_docWinList.recs[g_docWinList.count - 1].doc);  // another document is current
    bus_.sent.clear();
    Drop_HandleText(window, "", POINT{30, 40});
    EXPECT_TRUE(bus_.sent.empty());
    Drop_HandleText(window, "first", POINT{30, 40});
    Drop_HandleText(window, "second", POINT{30, 40});
    ASSERT_EQ(bus_.sent.size(), 2u);
    EXPECT_EQ(bus_.sent[0].data, event(11, 30 * 65536 + 40, key));
    EXPECT_EQ(bus_.sent[1].data, bus_.sent[0].data);
    EXPECT_EQ(bus_.sent[0].timeoutMs, 10);
}

// A client-edited document's File menu closes it with the client's own
// item (20140) in place of Close; choosing it tells a client that asked,
// and closes without a question.
TEST_F(AutomationServerTest, AClientEditedDocumentHasTheClientsCloseItem) {
    const Conversation c = connect();
    ClientRec& client = *Dde_FindClient(c);
    const int key = addDocument(client);
    ASSERT_EQ(run(c, "CMSetServiceName(\"client\", \"events\")"), ints({0, 0}));
    DocSlot& slot = client.slots[0];
    slot.clientEditMode = 2;
    slot.closeItemText = "편지로 돌아가기";
    HMENU bar = CreateMenu();
    HMENU file = CreatePopupMenu();
    AppendMenu(file, MF_STRING, 10010, "&New");
    AppendMenu(file, MF_STRING, 10025, "&Close");
    AppendMenu(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(file), "&File");

    Menu_SwapClientFileItem(bar);
    EXPECT_EQ(GetMenuState(bar, 10025, MF_BYCOMMAND), kMenuNoItem);
    EXPECT_EQ(GetMenuItemID(file, 1), 20140u);
    EXPECT_EQ(Ui_MenuItemText(bar, 20140, MF_BYCOMMAND), "편지로 돌아가기");
    // Another document: the program's own item again.
    Document* clientDoc = g_curDoc;
    Doc_SetCurrent(g_docWinList.recs[g_docWinList.count - 1].doc);
    Menu_SwapClientFileItem(bar);
    EXPECT_EQ(GetMenuItemID(file, 1), 10025u);
    EXPECT_EQ(Ui_MenuItemText(bar, 10025, MF_BYCOMMAND), "&Close");
    DestroyMenu(bar);

    Doc_SetCurrent(clientDoc);
    setBody({"typed"});
    g_docInfo->saved = 0;
    bus_.sent.clear();
    boxes_.clear();
    Dde_CloseClientDocument();
    EXPECT_TRUE(boxes_.empty());
    EXPECT_EQ(Dde_FindSlotByKey(client, key), nullptr);
    ASSERT_FALSE(bus_.sent.empty());
    EXPECT_EQ(bus_.sent[0].data, event(8, 0, key));
}

}  // namespace
