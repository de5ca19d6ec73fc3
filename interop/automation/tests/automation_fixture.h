// The automation server on a recording transport, with the file actions
// and one document window: the fixture of the automation's tests.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "commands/dialogs_link.h"
#include "commands/dispatcher.h"
#include "commands/edit_action_support.h"
#include "commands/edit_actions.h"
#include "commands/shortcut_keys.h"
#include "files/actions/file_actions.h"
#include "files/actions/file_params.h"
#include "files/actions/tests/scripted_wires.h"
#include "files/clipboard/clipboard.h"
#include "files/native/tests/native_fixture.h"
#include "interop/tests/document_windows.h"
#include "layout/text/view_overlays.h"
#include "interop/automation.h"
#include "interop/automation/api_table.h"
#include "interop/automation/clients.h"
#include "interop/automation/errors.h"
#include "model/doc_windows.h"
#include "model/marks/named_fields.h"
#include "platform/charcode/convert.h"
#include "platform/resources/res_module.h"
#include "platform/ui/message_box.h"
#include "print/print_commands.h"
#include "interop/automation/server.h"
#include "print/print_settings.h"

// Runs the server against an in-memory transport, so a test can send it commands directly and see
// both the replies and the events that come out. SetUp installs the handlers, starts the server
// and opens one document; connect then gives a conversation, and run executes a command text and
// fetches its reply by a separate request. Events take the other way, into RecordingBus, which
// answers each at once or keeps its callback until answerHeld. Server state, clock and message box
// hook are global, so TearDown must put them back before the next test.
void Automation_InstallWires();

namespace test {

using Bytes = std::vector<std::uint8_t>;

// The transport's twin: it records events and answers them as told.
class RecordingBus final : public AutomationBus {
  public:
    // The strings and bytes are copies, since sendEvent is handed views whose storage need not
    // outlive the call.
    struct Sent {
        std::string service;
        std::string topic;
        Bytes data;
        int timeoutMs;
    };
    bool start(AutomationServer*) override { return true; }
    void stop() override {}
    void closeConversation(Conversation conversation) override { closed.push_back(conversation); }
    // The event is recorded before it is answered. Unless answers are held, the callback runs
    // before sendEvent returns, so the sender must cope with its completion arriving inside its
    // own call.
    void sendEvent(std::string_view service, std::string_view topic,
                   std::span<const std::uint8_t> data, int timeoutMs,
                   std::function<void(EventOutcome)> done) override {
        sent.push_back({std::string(service), std::string(topic), Bytes(data.begin(), data.end()), timeoutMs});
        if (holdAnswers)
            unanswered.push_back(std::move(done));
        else
            done(outcome);
    }
    // The client answers the events held so far.
    void answerHeld(EventOutcome how) {
        // A callback may send another event, which would add to the list being walked. Moving the
        // list out first keeps the loop valid, and events held meanwhile wait for the next
        // answerHeld.
        std::vector<std::function<void(EventOutcome)>> held = std::move(unanswered);
        unanswered.clear();
        for (auto& done : held) done(how);
    }

    std::vector<Sent> sent;
    std::vector<Conversation> closed;
    // Applies to events answered at once; held events get the outcome passed to answerHeld.
    EventOutcome outcome = EventOutcome::Delivered;
    // A client that does not read: its answers come only when the test
    // gives them.
    bool holdAnswers = false;
    std::vector<std::function<void(EventOutcome)>> unanswered;
};

// The server's time stands still until a test moves it, so timeouts can be tested without waiting.
inline std::int64_t g_now = 0;
inline std::int64_t testClock() { return g_now; }

// Lays out each value as four bytes, lowest first: 258 becomes 2, 1, 0, 0 and -1 becomes four
// bytes of 255. Many replies are compared as two such values, the error and then the result.
inline Bytes ints(std::initializer_list<std::int32_t> values) {
    Bytes out;
    for (const std::int32_t v : values)
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(v) >> (8 * i)));
    return out;
}

// An event is five values, 20 bytes: its number, one argument, two zeros and the key of the
// document it concerns.
inline Bytes event(std::int32_t number, std::int32_t a, std::int32_t key) { return ints({number, a, 0, 0, key}); }

class AutomationTest : public test::NativeTest {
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
        // Goes through the command dispatcher, so the file handlers must be installed by now. No
        // client registers this document.
        Cmd_Execute(kActNewFromGallery, kRunWithoutDialog, nullptr, 0);
        ASSERT_EQ(g_docWinList.count, 1);
    }

    void TearDown() override {
        Dde_Stop();
        g_automation = AutomationState{};
        Dde_SetClock(nullptr);
        // The hook holds a pointer to this fixture, so it must be gone before the fixture is
        // destroyed.
        L20_SetMessageBoxHook({});
        closeEveryDocumentWindow(doc_);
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
        // The optional is read without a check, so the command must be one that leaves a reply.
        return *Dde_OnRequest(conversation, kReplyItem);
    }

    // A new window whose document the client registers; answers the key.
    // Without a window layer windows have no handle: each gets one here.
    int addDocument(ClientRec& client, bool leave = false) {
        EXPECT_EQ(Doc_NewWindow(nullptr, 0), 1);
        for (int i = 0; i < g_docWinList.count; ++i)
            if (g_docWinList.recs[i].doc == g_curDoc) g_docWinList.recs[i].docWindow = &handles_[handleCount_++];
        return Dde_AddClientDocSlot(client, g_curDoc, leave, 0, -1);
    }

    Document* documentOf(const ClientRec& client, int key) { return Doc_OfWindow(Dde_FindSlotByKey(client, key)); }

    RecordingBus bus_;
    test::ScriptedFileWires wires_;
    std::vector<std::string> boxes_;
    Conversation next_ = 1;
    // Only the addresses count: each byte lends one window a distinct handle that is not null.
    // Bytes are not given back, so a test can call addDocument at most kMaxDocWindows times.
    char handles_[kMaxDocWindows] = {};
    int handleCount_ = 0;
};

}  // namespace test
