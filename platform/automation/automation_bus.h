// The automation interface's transport: the D-Bus session bus.
//
// The program serves object kAutomationPath, interface kAutomationInterface,
// under the bus name the single-instance check owns (kInstanceService).
// A client opens a conversation with Connect, sends commands with Execute
// or Poke, reads the reply with Request and ends with Disconnect; a client
// that leaves the bus is disconnected as well. Events go the other way: a
// call of method Event on object kAutomationClientPath of the bus name the
// client gave, with the client's time-out, never waited for. docs/AUTOMATION.md has the
// methods and their signatures.
//
// Every peer is checked: a connect, and the target of every event, must
// run as this process's user. A conversation belongs to the bus peer that
// opened it; another peer naming its number is not that client.
//
// Calls reach the server on the application's thread, while the window
// layer pumps Qt's events.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

inline constexpr std::string_view kAutomationPath = "/org/jwdw/Jwdw/Automation";
inline constexpr std::string_view kAutomationInterface = "org.jwdw.Jwdw.Automation";
inline constexpr std::string_view kAutomationClientPath = "/org/jwdw/Jwdw/AutomationClient";
inline constexpr std::string_view kAutomationClientInterface = "org.jwdw.Jwdw.AutomationClient";

using Conversation = std::uint64_t;

// What the bus hands to the program's server.
class AutomationServer {
  public:
    virtual ~AutomationServer() = default;
    // A new conversation of a peer of this user: true to accept it.
    virtual bool connect(Conversation conversation, std::string_view service,
                         std::string_view topic) = 0;
    virtual void execute(Conversation conversation, std::span<const std::uint8_t> data) = 0;
    // false when the item is not one the server takes pokes for.
    virtual bool poke(Conversation conversation, std::string_view item,
                      std::span<const std::uint8_t> data) = 0;
    // The item's data, or nothing.
    virtual std::optional<std::vector<std::uint8_t>> request(Conversation conversation,
                                                             std::string_view item) = 0;
    virtual void disconnect(Conversation conversation) = 0;
};

enum class EventOutcome {
    Delivered,   // the client took the event
    Refused,     // the client answered with an error or false
    TimedOut,    // no answer within the time-out
    Unreachable, // no such name on the bus, or no bus
    OtherUser,   // the name belongs to a process of another user
};

// The transport the server runs on: the session bus in the program, a
// recording twin in tests.
class AutomationBus {
  public:
    virtual ~AutomationBus() = default;
    // Starts serving; false when there is no bus to serve on.
    virtual bool start(AutomationServer* server) = 0;
    virtual void stop() = 0;
    // Ends a conversation from the server's side (the server stopping).
    virtual void closeConversation(Conversation conversation) = 0;
    // Sends an event and returns at once: the program never waits for a
    // client. `done` hears how it went (at once when the client cannot be
    // reached, else when the client answers or the time-out passes), on
    // the application's thread.
    virtual void sendEvent(std::string_view service, std::string_view topic,
                           std::span<const std::uint8_t> data, int timeoutMs,
                           std::function<void(EventOutcome)> done) = 0;
};

// The session-bus transport of the program.
AutomationBus& AutoBus_Session();

// Whether a peer of that user may connect or receive events: only this
// process's own user.
bool AutoBus_PeerAllowed(std::uint32_t peerUid);

// ---- The client side (jwdw-call) ------------------------------------------------

// A client's conversation with the program over the session bus.
class AutomationClientLink {
  public:
    AutomationClientLink();
    ~AutomationClientLink();
    AutomationClientLink(const AutomationClientLink&) = delete;
    AutomationClientLink& operator=(const AutomationClientLink&) = delete;

    // Waits up to waitMs for the program to appear on the bus, checks that
    // it runs as this user, and opens a conversation. An empty answer on
    // success, else what went wrong.
    std::string connect(std::string_view service, std::string_view topic, int waitMs);
    bool execute(std::span<const std::uint8_t> command);
    std::optional<std::vector<std::uint8_t>> request(std::string_view item);
    void disconnect();
    // This client's unique bus name, the service events are sent to.
    std::string busName() const;
    // Serves events from now on: each event's data goes to the receiver
    // (on this thread, while waitForEvents or a call runs).
    void serveEvents(void (*receiver)(std::span<const std::uint8_t> data, void* context),
                     void* context);
    // Lets events arrive for up to ms milliseconds, or until stop answers
    // true.
    void waitForEvents(int ms, bool (*stop)(void* context), void* context);

  private:
    struct State;
    std::unique_ptr<State> state_;
};
