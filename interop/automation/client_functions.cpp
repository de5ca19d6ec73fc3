// The automation functions of the clients themselves: where events go, the
// stay flag, the busy state and the command locks.
#include <algorithm>
#include <charconv>

#include "interop/automation/api_table.h"
#include "interop/automation/errors.h"
#include "interop/automation/handler_support.h"

namespace {

// Handlers that let a client set how the program deals with it: the service and topic its events
// go to, its stay value, the busy state and the commands locked in its documents. The client
// settings are written straight into the caller's ClientRec. The two lock handlers first select
// the document that argument 0 names; locking then edits the list in that document's slot, while
// the query asks by window. Command lists arrive as one string, which splitList and actionsOf turn
// into action numbers before the slot changes.
constexpr int kMinEventTimeoutMs = 1;
// A client cannot make the program wait longer than this for one event.
constexpr int kMaxEventTimeoutMs = 60000;

// The slot holding the current document's window, over all clients (the
// first client with that window wins).
DocSlot* currentDocSlot() {
    // The result points into the client's own record, so the caller edits the lock list in place.
    int index = 0;
    ClientRec* client = Dde_FindClientOfCurrentDoc(&index);
    return client ? &client->slots[index] : nullptr;
}

// Empty pieces are dropped: "12//7/" gives "12" and "7", and an empty text gives no items.
std::vector<std::string> splitList(const std::string& text) {
    std::vector<std::string> items;
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find('/', start), text.size());
        if (end > start) items.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return items;
}

// The usual decimal conversion: leading spaces, a sign, digits; 0 when
// there are none.
int decimal(const std::string& text) {
    std::size_t at = text.find_first_not_of(' ');
    if (at == std::string::npos) return 0;
    // from_chars accepts a minus but not a plus, so the plus is stepped over here.
    if (text[at] == '+') ++at;
    // Stays 0 when no digits follow or the number does not fit an int; text after the digits is
    // ignored, so "12ab" gives 12.
    int value = 0;
    std::from_chars(text.data() + at, text.data() + text.size(), value);
    return value;
}

std::vector<int> actionsOf(const std::vector<std::string>& items, bool byNumber) {
    std::vector<int> actions;
    for (const std::string& item : items) {
        // A name that maps to a negative number is left out, while numbers are kept just as
        // converted.
        const int action = byNumber ? decimal(item) : Dde_LockCommandNumber(item);
        if (action >= 0 || byNumber) actions.push_back(action);
    }
    return actions;
}

// Keeps the list sorted and free of duplicates: locks {3, 9} with actions {9, 5, 5} become {3, 5,
// 9}.
void lockActions(std::vector<int>& locks, const std::vector<int>& actions) {
    bool added = false;
    for (const int action : actions)
        if (std::ranges::find(locks, action) == locks.end()) {
            locks.push_back(action);
            added = true;
        }
    if (added) std::ranges::sort(locks);
}

// Actions that are not locked are ignored, and erasing keeps the remaining order, so no new sort
// is needed.
void unlockActions(std::vector<int>& locks, const std::vector<int>& actions) {
    std::erase_if(locks, [&](int action) { return std::ranges::find(actions, action) != actions.end(); });
}

bool storeEventName(const std::string& name, std::string& field) {
    if (name.size() > kEventNameMaxBytes) return false;
    field = name;
    return true;
}

}  // namespace

int Api_SetServiceName(ApiCall& call) {
    DdeArg& service = call.arg(0);
    DdeArg& topic = call.arg(1);
    const DdeArg& mode = call.arg(2);
    const DdeArg& timeout = call.arg(3);
    if (service.kind != ArgKind::String || topic.kind != ArgKind::String ||
        mode.kind == ArgKind::Number || mode.kind == ArgKind::String ||
        (timeout.kind != ArgKind::Number && timeout.kind != ArgKind::Absent)) {
        call.error = kApiBadArgument;
        return -1;
    }
    // A name that does not fit is refused, not cut: a cut name would send
    // the events to someone else.
    const std::string serviceName = Dde_ArgToText(service);
    const std::string topicName = Dde_ArgToText(topic);
    // Both lengths are checked before either name is stored, so a refused call leaves the client's
    // old address whole.
    if (serviceName.size() > kEventNameMaxBytes || topicName.size() > kEventNameMaxBytes) {
        call.error = kApiBadArgument;
        return -1;
    }
    ClientRec& client = call.client;
    storeEventName(serviceName, client.eventService);
    storeEventName(topicName, client.eventTopic);
    // The flags describe dealings with the previous address, so they start afresh with the new
    // one.
    client.eventConversationOpen = false;
    client.notAnswering = false;
    // Any other word, or none, leaves the text mode as it was.
    if (Dde_IsWord(mode, "textret")) client.textMode = ClientTextMode::TextReplies;
    else if (Dde_IsWord(mode, "text")) client.textMode = ClientTextMode::Text;
    // An absent timeout keeps the earlier one; 0 becomes 1 and 90000 becomes 60000.
    if (timeout.kind == ArgKind::Number)
        client.timeoutMs = std::clamp(timeout.number, kMinEventTimeoutMs, kMaxEventTimeoutMs);
    return 0;
}

int Api_SetStayMode(ApiCall& call) {
    // Saved before the change because the old value is the reply; a call without a number just
    // reads it.
    const int previous = call.client.stay;
    if (call.arg(0).kind == ArgKind::Number) call.client.stay = call.arg(0).number;
    return previous;
}

int Api_EnableSession(ApiCall& call) {
    const DdeArg& word = call.arg(0);
    if (word.kind != ArgKind::Identifier) {
        call.error = kApiBadArgument;
        return -1;
    }
    // An identifier other than these two words ends the busy state.
    if (Dde_IsWord(word, "hourglass")) Dde_SetBusy(2, 1);
    else if (Dde_IsWord(word, "disable")) Dde_SetBusy(1, 1);
    else Dde_SetBusy(0, 1);
    return 0;
}

int Api_LockJwdCommand(ApiCall& call) {
    RestoreCurrent restore;
    if (!Dde_SelectDocArg(call, false, nullptr)) return -1;
    DocSlot* slot = currentDocSlot();
    if (!slot) {
        // Only a client's document has a lock list.
        call.error = kApiFailed;
        return -1;
    }
    const DdeArg& mode = call.arg(1);
    // Handled before the list is looked at, so clearing needs no list argument.
    if (Dde_IsWord(mode, "clear")) {
        slot->locks.clear();
        return 0;
    }
    // The word "jcf_cmd" takes argument 2, which moves the list to argument 3.
    const bool byNumber = Dde_IsWord(call.arg(2), "jcf_cmd");
    DdeArg& list = call.arg(byNumber ? 3 : 2);
    if (list.kind != ArgKind::String) {
        call.error = kApiBadArgument;
        return -1;
    }
    const std::vector<int> actions = actionsOf(splitList(Dde_ArgToText(list)), byNumber);
    // Every mode but "unlock" and "clear" locks, an absent one included.
    if (Dde_IsWord(mode, "unlock")) unlockActions(slot->locks, actions);
    else lockActions(slot->locks, actions);
    return 0;
}

int Api_IsJwdCommandLocked(ApiCall& call) {
    RestoreCurrent restore;
    if (!Dde_SelectDocArg(call, false, nullptr)) return -1;
    // Stays -1 when the arguments have neither form, so that case and a name without a number
    // share the error below.
    int action = -1;
    if (Dde_IsWord(call.arg(1), "jcf_cmd") && call.arg(2).kind == ArgKind::Number) {
        action = call.arg(2).number;
    } else if (call.arg(1).kind == ArgKind::String) {
        action = Dde_LockCommandNumber(Dde_ArgToText(call.arg(1)));
    }
    if (action < 0) {
        call.error = kApiBadArgument;
        return -1;
    }
    return Api_IsCommandLocked(Dde_CurrentDocWindow(), action) ? 1 : 0;
}
