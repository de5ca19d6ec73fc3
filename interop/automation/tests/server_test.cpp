// The automation server on a recording transport: the order in which a
// command's errors are decided, one reply per conversation, the command
// locks as menus and keys meet them, events and their time-outs, and what
// a disconnect does to the client's documents.
#include "interop/automation/server.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "commands/dispatcher.h"
#include "commands/shortcut_keys.h"
#include "files/actions/file_actions.h"
#include "files/actions/file_params.h"
#include "files/actions/tests/scripted_wires.h"
#include "files/native/tests/native_fixture.h"
#include "interop/automation.h"
#include "interop/automation/api_table.h"
#include "interop/automation/clients.h"
#include "interop/automation/errors.h"
#include "model/doc_windows.h"
#include "platform/resources/res_module.h"
#include "platform/ui/message_box.h"

void Automation_InstallWires();

namespace {

using Bytes = std::vector<std::uint8_t>;

// The transport's twin: it records events and answers them as told.
class RecordingBus final : public AutomationBus {
  public:
    struct Sent {
        std::string service;
        std::string topic;
        Bytes data;
        int timeoutMs;
    };
    bool start(AutomationServer*) override { return true; }
    void stop() override {}
    void closeConversation(Conversation conversation) override { closed.push_back(conversation); }
    EventOutcome sendEvent(std::string_view service, std::string_view topic, std::span<const std::uint8_t> data,
                           int timeoutMs) override {
        sent.push_back({std::string(service), std::string(topic), Bytes(data.begin(), data.end()), timeoutMs});
        return outcome;
    }

    std::vector<Sent> sent;
    std::vector<Conversation> closed;
    EventOutcome outcome = EventOutcome::Delivered;
};

std::int64_t g_now = 0;
std::int64_t testClock() { return g_now; }

Bytes ints(std::initializer_list<std::int32_t> values) {
    Bytes out;
    for (const std::int32_t v : values)
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(v) >> (8 * i)));
    return out;
}

Bytes event(std::int32_t number, std::int32_t a, std::int32_t key) { return ints({number, a, 0, 0, key}); }

class AutomationServerTest : public test::NativeTest {
  protected:
    void SetUp() override {
        NativeTest::SetUp();
        L20_LoadResModule();
        Res_SetLanguage(ResLanguage::English);
        FileCmd_InstallHandlers();
        Automation_InstallWires();
        L20_SetMessageBoxHook([this](const MessageBoxCall& call) {
            boxes_.push_back(call.text);
            return kMessageBoxFirst + 1;  // "Don't save"
        });
        g_now = 0;
        Dde_SetClock(&testClock);
        ASSERT_TRUE(Dde_StartOn(bus_));
        Cmd_Execute(kActNewFromGallery, kRunWithoutDialog, nullptr, 0);
        ASSERT_EQ(g_docWinList.count, 1);
    }

    void TearDown() override {
        Dde_Stop();
        g_automation = AutomationState{};
        Dde_SetClock(nullptr);
        L20_SetMessageBoxHook({});
        while (g_docWinList.count > 0) {
            Document* d = g_docWinList.recs[0].doc;
            Doc_SetCurrent(d);
            FileCmd_CloseCleanup();
            Doc_Destroy(d);
        }
        Doc_SetCurrent(doc_);
        NativeTest::TearDown();
    }

    Conversation connect() {
        const Conversation conversation = next_++;
        EXPECT_TRUE(Dde_OnConnectRequest(conversation, kServerName, kServerName));
        return conversation;
    }

    // Executes a command text and answers the binary reply.
    Bytes run(Conversation conversation, std::string_view text) {
        Dde_OnExecute(conversation, Bytes(text.begin(), text.end()));
        return *Dde_OnRequest(conversation, kReplyItem);
    }

    // A new window whose document the client registers; answers the key.
    // Without a window layer windows have no handle: each gets one here.
    int addDocument(ClientRec& client, bool leave = false) {
        EXPECT_EQ(Doc_NewWindow(nullptr, 0), 1);
        for (int i = 0; i < g_docWinList.count; ++i)
            if (g_docWinList.recs[i].doc == g_curDoc) g_docWinList.recs[i].docWindow = &handles_[handleCount_++];
        return Dde_AddClientDocSlot(client, leave, 0, -1);
    }

    Document* documentOf(const ClientRec& client, int key) { return Doc_OfWindow(Dde_FindSlotByKey(client, key)); }

    RecordingBus bus_;
    test::ScriptedFileWires wires_;
    std::vector<std::string> boxes_;
    Conversation next_ = 1;
    char handles_[kMaxDocWindows] = {};
    int handleCount_ = 0;
};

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
        {"a row not in this build", "CMGetVersion", ints({-2, -1})},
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
    g_now += 6000;
    bus_.outcome = EventOutcome::Delivered;
    Dde_NotifySaveEvent();
    ASSERT_EQ(bus_.sent.size(), 2u);
    EXPECT_LT(bus_.sent[1].timeoutMs, 1000);
    Dde_NotifySaveEvent();
    ASSERT_EQ(bus_.sent.size(), 3u);
    EXPECT_EQ(bus_.sent[2].timeoutMs, kDefaultEventTimeoutMs);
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

}  // namespace
