#include "platform/instance/instance_link.h"

#include <unistd.h>
#include <QByteArray>
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDBusVirtualObject>
#include <QMetaObject>
#include <QThread>

#include <deque>
#include <mutex>
#include <utility>

#include "platform/instance/app_thread.h"

namespace {

constexpr int kCallTimeoutMs = 10000;
const char* const kHandOverMember = "HandOver";

QString qs(std::string_view s) {
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

// Lines accepted but not yet given to the receiver. A call may be handled
// on Qt's D-Bus thread, so delivery always happens on the application's
// thread.
struct Mailbox {
    std::mutex mutex;
    std::deque<std::string> waiting;
    std::function<void(std::string)> receiver;
};

Mailbox& mailbox() {
    static Mailbox box;
    return box;
}

void deliverWaiting() {
    Mailbox& box = mailbox();
    for (;;) {
        std::function<void(std::string)> receiver;
        std::string line;
        {
            std::lock_guard lock(box.mutex);
            if (!box.receiver || box.waiting.empty()) return;
            receiver = box.receiver;
            line = std::move(box.waiting.front());
            box.waiting.pop_front();
        }
        receiver(std::move(line));
    }
}

void scheduleDelivery() {
    Bus_OnApplicationThread(&deliverWaiting);
}

bool isAcceptableLine(const std::string& line) {
    if (line.size() > kInstanceMaxLineBytes) return false;
    for (const char c : line)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return false;
    return true;
}

// The object the first copy serves: one method, HandOver(ay) -> b.
class HandOverObject : public QDBusVirtualObject {
  public:
    QString introspect(const QString&) const override {
        return QStringLiteral(
                   "<interface name=\"%1\"><method name=\"%2\">"
                   "<arg direction=\"in\" type=\"ay\" name=\"line\"/>"
                   "<arg direction=\"out\" type=\"b\" name=\"accepted\"/>"
                   "</method></interface>")
            .arg(qs(kInstanceInterface), QString::fromLatin1(kHandOverMember));
    }

    // Called on Qt's D-Bus thread, where a blocking call to the bus would
    // wait for itself: the answer is worked out on the application's thread.
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        if (message.type() != QDBusMessage::MethodCallMessage ||
            message.member() != QLatin1String(kHandOverMember))
            return false;
        Bus_OnApplicationThread([message, connection] { answer(message, connection); });
        return true;
    }

  private:
    static void answer(const QDBusMessage& message, const QDBusConnection& connection) {
        if (message.signature() != QLatin1String("ay")) {
            connection.send(message.createErrorReply(QDBusError::InvalidArgs,
                                                     QStringLiteral("expected one byte array")));
            return;
        }
        const QDBusReply<uint> uid = connection.interface()->serviceUid(message.service());
        bool accepted = false;
        if (uid.isValid()) {
            const QByteArray bytes = message.arguments().value(0).toByteArray();
            accepted = Instance_AcceptLine(uid.value(), bytes.toStdString());
        }
        connection.send(message.createReply(accepted));
    }
};

// The served object exists only while this process owns the name. It is
// never a static: destroying a registered object after Qt's D-Bus thread
// has ended at exit would wait for that thread forever.
HandOverObject* g_served = nullptr;

void stopServing(QDBusConnection& bus) {
    bus.unregisterObject(qs(kInstancePath));
    delete g_served;
    g_served = nullptr;
}

}  // namespace

InstanceRole Instance_Claim() {
    if (g_served) return InstanceRole::First;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return InstanceRole::Alone;
    // The object first, so that a call arriving as soon as the name is ours
    // finds it.
    g_served = new HandOverObject;
    if (!bus.registerVirtualObject(qs(kInstancePath), g_served)) {
        stopServing(bus);
        return InstanceRole::Alone;
    }
    const QDBusReply<QDBusConnectionInterface::RegisterServiceReply> reply =
        bus.interface()->registerService(qs(kInstanceService),
                                         QDBusConnectionInterface::DontQueueService,
                                         QDBusConnectionInterface::DontAllowReplacement);
    if (reply.isValid() && reply.value() == QDBusConnectionInterface::ServiceRegistered)
        return InstanceRole::First;
    stopServing(bus);
    return reply.isValid() ? InstanceRole::Second : InstanceRole::Alone;
}

void Instance_Release() {
    if (!g_served) return;
    QDBusConnection bus = QDBusConnection::sessionBus();
    bus.interface()->unregisterService(qs(kInstanceService));
    stopServing(bus);
    std::lock_guard lock(mailbox().mutex);
    mailbox().waiting.clear();
}

HandOverResult Instance_HandOver(std::string_view line) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return HandOverResult::NoFirstInstance;
    // Talk to the owner by its unique name, so that the peer whose user was
    // checked is the one that gets the line.
    const QDBusReply<QString> owner = bus.interface()->serviceOwner(qs(kInstanceService));
    if (!owner.isValid()) return HandOverResult::NoFirstInstance;
    const QDBusReply<uint> uid = bus.interface()->serviceUid(owner.value());
    if (!uid.isValid()) return HandOverResult::NoFirstInstance;
    if (uid.value() != geteuid()) return HandOverResult::OtherUser;

    QDBusMessage call = QDBusMessage::createMethodCall(
        owner.value(), qs(kInstancePath), qs(kInstanceInterface), QLatin1String(kHandOverMember));
    call << QByteArray(line.data(), static_cast<qsizetype>(line.size()));
    const QDBusMessage reply = bus.call(call, QDBus::Block, kCallTimeoutMs);
    if (reply.type() == QDBusMessage::ReplyMessage)
        return reply.arguments().value(0).toBool() ? HandOverResult::TakenOver
                                                   : HandOverResult::Failed;
    const QString error = reply.errorName();
    if (error == QLatin1String("org.freedesktop.DBus.Error.ServiceUnknown") ||
        error == QLatin1String("org.freedesktop.DBus.Error.NameHasNoOwner"))
        return HandOverResult::NoFirstInstance;
    return HandOverResult::Failed;
}

void Instance_SetReceiver(std::function<void(std::string line)> receiver) {
    {
        std::lock_guard lock(mailbox().mutex);
        mailbox().receiver = std::move(receiver);
    }
    scheduleDelivery();
}

std::uint32_t Instance_OwnUid() { return geteuid(); }

bool Instance_AcceptLine(std::uint32_t peerUid, std::string line) {
    if (peerUid != geteuid() || !isAcceptableLine(line)) return false;
    {
        std::lock_guard lock(mailbox().mutex);
        mailbox().waiting.push_back(std::move(line));
    }
    scheduleDelivery();
    return true;
}
