/*
 * Carries the automation conversations over the D-Bus session bus. An incoming call is handed to
 * the application's thread, matched by name and signature, tied to the peer that opened the
 * conversation, and passed to the AutomationServer, whose answer becomes the reply. The map from
 * conversation number to peer is the shared state: connecting fills it, and a disconnect, a peer
 * leaving the bus or the server closing a conversation empties it. Events travel the other way as
 * asynchronous calls whose outcome comes back through a callback. Nothing is served before start,
 * and stop takes the object off the bus again.
 */
#include "platform/automation/automation_bus.h"

#include <unistd.h>
#include <QByteArray>
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusReply>
#include <QDBusServiceWatcher>
#include <QDBusVirtualObject>
#include <QMetaObject>
#include <QPointer>
#include <QThread>

#include <map>

#include "platform/instance/app_thread.h"
#include "platform/instance/instance_link.h"

namespace {

const QString kRefusedError = QStringLiteral("org.jwdw.Jwdw.Automation.Error.Refused");

// The length is passed along because a string_view need not end in a zero.
QString qs(std::string_view s) {
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

// A view, not a copy: the byte array has to outlive the span. In the calls below a temporary array
// lives until the server's method returns, so a server that wants the data later has to copy it.
std::span<const std::uint8_t> spanOf(const QByteArray& bytes) {
    return {reinterpret_cast<const std::uint8_t*>(bytes.constData()),
            static_cast<std::size_t>(bytes.size())};
}

// This direction makes a copy, so the message does not depend on the caller's buffer.
QByteArray bytesOf(std::span<const std::uint8_t> data) {
    return QByteArray(reinterpret_cast<const char*>(data.data()), static_cast<qsizetype>(data.size()));
}

// The served object: Connect, Execute, Poke, Request, Disconnect. The
// conversations it opened, each with the unique bus name of its peer.
class ServedObject : public QDBusVirtualObject {
  public:
    explicit ServedObject(AutomationServer* server) : server_(server) {}

    QString introspect(const QString&) const override {
        return QStringLiteral(
                   "<interface name=\"%1\">"
                   "<method name=\"Connect\"><arg direction=\"in\" type=\"s\" name=\"service\"/>"
                   "<arg direction=\"in\" type=\"s\" name=\"topic\"/>"
                   "<arg direction=\"out\" type=\"t\" name=\"conversation\"/></method>"
                   "<method name=\"Execute\"><arg direction=\"in\" type=\"t\" name=\"conversation\"/>"
                   "<arg direction=\"in\" type=\"ay\" name=\"command\"/>"
                   "<arg direction=\"out\" type=\"b\" name=\"acknowledged\"/></method>"
                   "<method name=\"Poke\"><arg direction=\"in\" type=\"t\" name=\"conversation\"/>"
                   "<arg direction=\"in\" type=\"s\" name=\"item\"/>"
                   "<arg direction=\"in\" type=\"ay\" name=\"command\"/>"
                   "<arg direction=\"out\" type=\"b\" name=\"acknowledged\"/></method>"
                   "<method name=\"Request\"><arg direction=\"in\" type=\"t\" name=\"conversation\"/>"
                   "<arg direction=\"in\" type=\"s\" name=\"item\"/>"
                   "<arg direction=\"out\" type=\"b\" name=\"hasData\"/>"
                   "<arg direction=\"out\" type=\"ay\" name=\"data\"/></method>"
                   "<method name=\"Disconnect\"><arg direction=\"in\" type=\"t\" name=\"conversation\"/>"
                   "</method></interface>")
            .arg(qs(kAutomationInterface));
    }

    // Called on Qt's D-Bus thread: the answer is worked out on the
    // application's thread, where the program runs.
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        // False tells Qt that the message was not handled here. True claims it, although the reply
        // may be sent only later, by answer; message and connection are therefore captured by
        // value.
        if (message.type() != QDBusMessage::MethodCallMessage) return false;
        Bus_OnApplicationThread([this, message, connection] { answer(message, connection); });
        return true;
    }

    // The peer left the bus: its conversations end as a disconnect would.
    void peerLeft(const QString& peer) {
        for (auto it = peers_.begin(); it != peers_.end();) {
            if (it->second != peer) {
                ++it;
                continue;
            }
            // The number is copied out before the erase destroys its entry. The entry goes before
            // the server is told, so a closeConversation for the same number finds nothing left to
            // remove.
            const Conversation conversation = it->first;
            it = peers_.erase(it);
            server_->disconnect(conversation);
        }
    }

    // Only drops the entry and does not call the server. A number that is already gone is no
    // error.
    void forget(Conversation conversation) { peers_.erase(conversation); }
    std::map<Conversation, QString> conversations() const { return peers_; }

    // Not owned: SessionBus creates it, sets it here after registering the object, and deletes it
    // in stop. Until it is set it is null, which onConnect allows for.
    QDBusServiceWatcher* watcher = nullptr;

  private:
    // A method is chosen by name and signature together, and that check is what makes the indexing
    // of args valid: "tsay" guarantees a number, a string and a byte array. A known name with
    // other argument types ends in the unknown-method error.
    void answer(const QDBusMessage& message, const QDBusConnection& connection) {
        const QString member = message.member();
        const QString signature = message.signature();
        const QList<QVariant> args = message.arguments();
        QDBusMessage reply;
        if (member == QLatin1String("Connect") && signature == QLatin1String("ss")) {
            reply = onConnect(message, connection, args);
        } else if (member == QLatin1String("Execute") && signature == QLatin1String("tay")) {
            // The server's execute returns nothing, so the reply is true whatever came of the
            // command. A caller that does not own the conversation reaches the server with number
            // 0.
            server_->execute(ownConversation(message, args), spanOf(args[1].toByteArray()));
            reply = message.createReply(true);
        } else if (member == QLatin1String("Poke") && signature == QLatin1String("tsay")) {
            // Held in a named variable because the string_view handed to the server only points
            // into it.
            const QByteArray item = args[1].toString().toUtf8();
            const bool taken = server_->poke(ownConversation(message, args),
                                             std::string_view(item.constData(), item.size()),
                                             spanOf(args[2].toByteArray()));
            reply = message.createReply(taken);
        } else if (member == QLatin1String("Request") && signature == QLatin1String("ts")) {
            const QByteArray item = args[1].toString().toUtf8();
            const auto data =
                server_->request(ownConversation(message, args), std::string_view(item.constData(), item.size()));
            // Two values go out, hasData and the bytes, so an item with empty data (true, no
            // bytes) differs from an item without data (false, no bytes).
            reply = message.createReply(QVariantList{data.has_value(), data ? bytesOf(*data) : QByteArray()});
        } else if (member == QLatin1String("Disconnect") && signature == QLatin1String("t")) {
            // Answered first: closing the client's documents may ask the
            // user, and the client need not wait for that.
            const Conversation conversation = ownConversation(message, args);
            connection.send(message.createReply());
            // 0 means the caller does not own that number. It still got its empty reply, but
            // nobody's conversation is ended.
            if (conversation != 0) {
                peers_.erase(conversation);
                server_->disconnect(conversation);
            }
            return;
        } else {
            reply = message.createErrorReply(QDBusError::UnknownMethod, QStringLiteral("no such method"));
        }
        connection.send(reply);
    }

    QDBusMessage onConnect(const QDBusMessage& message, const QDBusConnection& connection,
                           const QList<QVariant>& args) {
        // The user id is asked of the bus for the message's sender, not for the service name in
        // the arguments, which the client could choose freely. An id that cannot be found out is
        // refused like a foreign one.
        const QDBusReply<uint> uid = connection.interface()->serviceUid(message.service());
        if (!uid.isValid() || !AutoBus_PeerAllowed(uid.value()))
            return message.createErrorReply(kRefusedError, QStringLiteral("another user"));
        const Conversation conversation = next_++;
        // Entered before the server is asked and taken out again if it refuses. The number is used
        // up either way: if 1 is refused, the next connect gets 2.
        peers_[conversation] = message.service();
        const QByteArray service = args[0].toString().toUtf8();
        const QByteArray topic = args[1].toString().toUtf8();
        if (!server_->connect(conversation, std::string_view(service.constData(), service.size()),
                              std::string_view(topic.constData(), topic.size()))) {
            peers_.erase(conversation);
            return message.createErrorReply(kRefusedError, QStringLiteral("refused"));
        }
        // Watching starts only for an accepted peer. This is what later brings
        // serviceUnregistered, and with it peerLeft, for a client that goes without a Disconnect.
        if (watcher) watcher->addWatchedService(message.service());
        return message.createReply(static_cast<qulonglong>(conversation));
    }

    // The conversation named by the first argument when the caller opened
    // it; 0 (no conversation) for another caller's number.
    Conversation ownConversation(const QDBusMessage& message, const QList<QVariant>& args) const {
        const Conversation conversation = args[0].toULongLong();
        // If peer :1.5 opened conversation 3, then 3 sent by :1.5 yields 3, while 3 sent by :1.9
        // yields 0, as does a number that was never given out.
        const auto it = peers_.find(conversation);
        return it != peers_.end() && it->second == message.service() ? conversation : 0;
    }

    AutomationServer* server_;
    std::map<Conversation, QString> peers_;
    // Counts from 1 because 0 stands for no conversation.
    Conversation next_ = 1;
};

// A reply without arguments counts as Refused, since value(0) then gives an invalid variant that
// reads as false. Errors other than the time-out and missing-name ones, such as an unknown method
// at the client, are Refused too.
EventOutcome outcomeOf(const QDBusMessage& reply) {
    if (reply.type() == QDBusMessage::ReplyMessage)
        return reply.arguments().value(0).toBool() ? EventOutcome::Delivered
                                                   : EventOutcome::Refused;
    const QString error = reply.errorName();
    if (error == QLatin1String("org.freedesktop.DBus.Error.NoReply") ||
        error == QLatin1String("org.freedesktop.DBus.Error.Timeout"))
        return EventOutcome::TimedOut;
    if (error == QLatin1String("org.freedesktop.DBus.Error.ServiceUnknown") ||
        error == QLatin1String("org.freedesktop.DBus.Error.NameHasNoOwner"))
        return EventOutcome::Unreachable;
    return EventOutcome::Refused;
}

class SessionBus final : public AutomationBus {
  public:
    bool start(AutomationServer* server) override {
        // A repeated start succeeds without change: the server given first stays in use until
        // stop.
        if (served_) return true;
        QDBusConnection bus = QDBusConnection::sessionBus();
        if (!bus.isConnected()) return false;
        served_ = new ServedObject(server);
        if (!bus.registerVirtualObject(qs(kAutomationPath), served_)) {
            delete served_;
            served_ = nullptr;
            return false;
        }
        // Begins with no name to watch; onConnect adds the peers one by one.
        watcher_ = new QDBusServiceWatcher(QString(), bus, QDBusServiceWatcher::WatchForUnregistration);
        served_->watcher = watcher_;
        // Through the application thread's hand-over, as the calls: a peer
        // that leaves while the program only looks for input is let go later.
        const QPointer<ServedObject> served = served_;
        QObject::connect(watcher_, &QDBusServiceWatcher::serviceUnregistered, [served](const QString& peer) {
            Bus_OnApplicationThread([served, peer] {
                // The pointer is tested when the task runs, not when it is queued: a stop in
                // between deletes the object, which turns the QPointer null, and the task does
                // nothing.
                if (served) served->peerLeft(peer);
            });
        });
        return true;
    }

    void stop() override {
        if (!served_) return;
        // Unregistered before it is deleted, so that Qt does not pass messages to a dead object.
        // The watcher goes before the object that holds a pointer to it.
        QDBusConnection::sessionBus().unregisterObject(qs(kAutomationPath));
        delete watcher_;
        watcher_ = nullptr;
        delete served_;
        served_ = nullptr;
    }

    void closeConversation(Conversation conversation) override {
        if (served_) served_->forget(conversation);
    }

    void sendEvent(std::string_view service, std::string_view topic,
                   std::span<const std::uint8_t> data, int timeoutMs,
                   std::function<void(EventOutcome)> done) override {
        QDBusConnection bus = QDBusConnection::sessionBus();
        // The early exits call `done` on the caller's own stack, before sendEvent returns, so a
        // caller must be ready for its callback at once.
        if (!bus.isConnected()) return done(EventOutcome::Unreachable);
        // The call goes to the owner whose user was checked.
        const QDBusReply<QString> owner = bus.interface()->serviceOwner(qs(service));
        if (!owner.isValid()) return done(EventOutcome::Unreachable);
        // The user is looked up for the unique name just found, and the call goes to that same
        // name. If the service name changes hands in between, the event cannot land at a process
        // that was not checked.
        const QDBusReply<uint> uid = bus.interface()->serviceUid(owner.value());
        if (!uid.isValid()) return done(EventOutcome::Unreachable);
        if (!AutoBus_PeerAllowed(uid.value())) return done(EventOutcome::OtherUser);
        QDBusMessage call = QDBusMessage::createMethodCall(owner.value(), qs(kAutomationClientPath),
                                                           qs(kAutomationClientInterface),
                                                           QStringLiteral("Event"));
        call << qs(topic) << bytesOf(data);
        // Not waited for: a client that reads late, or never, holds nobody.
        auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, timeoutMs),
                                                    QCoreApplication::instance());
        // The watcher reports once, for an answer, an error or the time-out alike. It is released
        // with deleteLater because it is still emitting this signal; the outcome is worked out
        // first and `done` is handed on by copy.
        QObject::connect(watcher, &QDBusPendingCallWatcher::finished,
                         [done](QDBusPendingCallWatcher* finished) {
                             const QDBusMessage reply = finished->reply();
                             finished->deleteLater();
                             const EventOutcome outcome = outcomeOf(reply);
                             Bus_OnApplicationThread([done, outcome] { done(outcome); });
                         });
    }

  private:
    // Never statics: a registered object destroyed after Qt's D-Bus thread
    // has ended would wait for it forever.
    ServedObject* served_ = nullptr;
    QDBusServiceWatcher* watcher_ = nullptr;
};

}  // namespace

// Made on the first call and shared by all callers. Its destruction does not release the served
// object or the watcher; only stop does, so stop belongs before Qt's shutdown.
AutomationBus& AutoBus_Session() {
    static SessionBus bus;
    return bus;
}

// Compares with the effective user id. With 1000 here, a peer of user 1000 passes and one of user
// 0 does not: root gets no exception.
bool AutoBus_PeerAllowed(std::uint32_t peerUid) { return peerUid == geteuid(); }
