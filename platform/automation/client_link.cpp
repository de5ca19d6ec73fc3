// The client side of the automation bus, for jwdw-call and the tests.
#include <unistd.h>
#include <QByteArray>
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusError>
#include <QDBusReply>
#include <QDBusVirtualObject>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QThread>

#include <deque>
#include <mutex>

#include "platform/automation/automation_bus.h"
#include "platform/instance/instance_link.h"

namespace {

constexpr int kCallTimeoutMs = 120000;

// A string_view need not end in a zero, so the length is passed along with the pointer.
QString qs(std::string_view s) {
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

// Events as they arrive, answered at once on Qt's D-Bus thread and handed
// to the receiver on the client's own thread.
class EventObject : public QDBusVirtualObject {
  public:
    QString introspect(const QString&) const override {
        return QStringLiteral(
                   "<interface name=\"%1\"><method name=\"Event\">"
                   "<arg direction=\"in\" type=\"s\" name=\"topic\"/>"
                   "<arg direction=\"in\" type=\"ay\" name=\"event\"/>"
                   "<arg direction=\"out\" type=\"b\" name=\"taken\"/></method></interface>")
            .arg(qs(kAutomationClientInterface));
    }

    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        // Returning false leaves the message unhandled, and Qt then answers the caller with an
        // error. The signature check ensures that argument 1 below is a byte array.
        if (message.type() != QDBusMessage::MethodCallMessage ||
            message.member() != QLatin1String("Event") || message.signature() != QLatin1String("say"))
            return false;
        {
            // The lock covers only the push, because Qt's D-Bus thread fills this queue while
            // deliverEvents empties it on the client's thread.
            std::lock_guard lock(mutex);
            waiting.push_back(message.arguments().value(1).toByteArray());
        }
        // The answer tells the sender that the event was queued, not that the receiver has seen
        // it, so a slow receiver doesn't hold the sender up.
        connection.send(message.createReply(true));
        return true;
    }

    std::mutex mutex;
    std::deque<QByteArray> waiting;
};

}  // namespace

struct AutomationClientLink::State {
    QDBusConnection bus = QDBusConnection::sessionBus();
    QString server;  // the program's unique bus name
    // Zero means no conversation is open; disconnect relies on this.
    qulonglong conversation = 0;
    // Owned here: made by serveEvents, deleted in the link's destructor, null while no events are
    // served.
    EventObject* events = nullptr;
    void (*receiver)(std::span<const std::uint8_t>, void*) = nullptr;
    void* context = nullptr;

    // Empties the queue in order of arrival, one event per turn. Each is taken out under the lock
    // and handed over after it is released, so new events can be queued while the receiver runs.
    // With no receiver set, events are dropped.
    void deliverEvents() {
        if (!events) return;
        for (;;) {
            QByteArray data;
            {
                std::lock_guard lock(events->mutex);
                if (events->waiting.empty()) return;
                data = events->waiting.front();
                events->waiting.pop_front();
            }
            if (receiver)
                receiver({reinterpret_cast<const std::uint8_t*>(data.constData()),
                          static_cast<std::size_t>(data.size())},
                         context);
        }
    }

    QDBusMessage call(const QString& member, const QVariantList& args) {
        QDBusMessage message = QDBusMessage::createMethodCall(server, qs(kAutomationPath),
                                                              qs(kAutomationInterface), member);
        message.setArguments(args);
        // The reply is waited for by polling with a deadline of our own: a
        // blocking call that waits on this thread's event loop was seen to
        // miss its reply now and then and wait for ever, past its timeout.
        // Events are taken on Qt's D-Bus thread meanwhile and handed on here.
        QDBusPendingCall pending = bus.asyncCall(message, kCallTimeoutMs);
        // One second longer than Qt's own timeout: Qt normally ends the call with its error at
        // 120000 ms, and this deadline stops the loop at 121000 ms if it doesn't.
        const QDeadlineTimer deadline(kCallTimeoutMs + 1000);
        while (!pending.isFinished() && !deadline.hasExpired()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            deliverEvents();
            // processEvents returns at once when nothing is pending, so this pause keeps the loop
            // from spinning.
            if (!pending.isFinished()) QThread::msleep(2);
        }
        // Events queued during the last pass reach the receiver before the caller gets the reply.
        deliverEvents();
        if (!pending.isFinished())
            return message.createErrorReply(QDBusError::Timeout, QStringLiteral("no reply from the program"));
        return pending.reply();
    }
};

AutomationClientLink::AutomationClientLink() : state_(std::make_unique<State>()) {}

AutomationClientLink::~AutomationClientLink() {
    // Must come first: the Disconnect call still delivers events through the object removed below.
    disconnect();
    if (state_->events) {
        state_->bus.unregisterObject(qs(kAutomationClientPath));
        delete state_->events;
    }
}

// Answers an empty string on success, else the reason. waitMs bounds only the wait for the name,
// which is looked up at least once even at 0; the Connect call after it has its own timeout.
std::string AutomationClientLink::connect(std::string_view service, std::string_view topic, int waitMs) {
    if (!state_->bus.isConnected()) return "no session bus";
    const QString name = qs(kInstanceService);
    QDeadlineTimer deadline(waitMs);
    while (!state_->bus.interface()->isServiceRegistered(name).value()) {
        if (deadline.hasExpired()) return "the program is not running";
        QThread::msleep(50);
    }
    const QDBusReply<QString> owner = state_->bus.interface()->serviceOwner(name);
    if (!owner.isValid()) return "the program is not running";
    const QDBusReply<uint> uid = state_->bus.interface()->serviceUid(owner.value());
    if (!uid.isValid() || !AutoBus_PeerAllowed(uid.value())) return "the program runs as another user";
    // Calls go to the unique name whose user was just checked, so they don't move to another
    // process if the service name changes hands.
    state_->server = owner.value();
    const QDBusMessage reply = state_->call(QStringLiteral("Connect"), {qs(service), qs(topic)});
    if (reply.type() != QDBusMessage::ReplyMessage) return reply.errorMessage().toStdString();
    state_->conversation = reply.arguments().value(0).toULongLong();
    return {};
}

bool AutomationClientLink::execute(std::span<const std::uint8_t> command) {
    const QByteArray bytes(reinterpret_cast<const char*>(command.data()),
                           static_cast<qsizetype>(command.size()));
    const QDBusMessage reply = state_->call(QStringLiteral("Execute"), {state_->conversation, bytes});
    // An error reply and a false answer both come out as false; a reply without arguments does
    // too, since value(0) is then an invalid variant.
    return reply.type() == QDBusMessage::ReplyMessage && reply.arguments().value(0).toBool();
}

// The reply holds a flag and then the bytes. A false flag or an error gives nullopt, while a true
// flag with no bytes gives an empty vector.
std::optional<std::vector<std::uint8_t>> AutomationClientLink::request(std::string_view item) {
    const QDBusMessage reply = state_->call(QStringLiteral("Request"), {state_->conversation, qs(item)});
    if (reply.type() != QDBusMessage::ReplyMessage || !reply.arguments().value(0).toBool())
        return std::nullopt;
    const QByteArray data = reply.arguments().value(1).toByteArray();
    return std::vector<std::uint8_t>(data.begin(), data.end());
}

// The number is cleared even when the call fails, so a second disconnect, such as the
// destructor's, sends nothing.
void AutomationClientLink::disconnect() {
    if (state_->conversation == 0) return;
    state_->call(QStringLiteral("Disconnect"), {state_->conversation});
    state_->conversation = 0;
}

std::string AutomationClientLink::busName() const {
    return state_->bus.baseService().toStdString();
}

void AutomationClientLink::serveEvents(void (*receiver)(std::span<const std::uint8_t>, void*),
                                       void* context) {
    state_->receiver = receiver;
    state_->context = context;
    // A later call only swaps the receiver and context; the registered object and its queue stay.
    if (state_->events) return;
    state_->events = new EventObject;
    if (!state_->bus.registerVirtualObject(qs(kAutomationClientPath), state_->events)) {
        delete state_->events;
        // Back to null, so deliverEvents does nothing and the next serveEvents tries to register
        // again.
        state_->events = nullptr;
    }
}

// Runs at least one pass, so ms 0 delivers what is already waiting. A negative ms never expires,
// leaving stop as the only way out. stop is asked after delivery, so events queued by then are
// handed over first.
void AutomationClientLink::waitForEvents(int ms, bool (*stop)(void*), void* context) {
    QDeadlineTimer deadline(ms);
    for (;;) {
        // Calls may be handed to this thread's event loop: let them in.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        state_->deliverEvents();
        if ((stop && stop(context)) || deadline.hasExpired()) return;
        QThread::msleep(20);
    }
}
