#include "ui/qt/realtime_kit.h"

#include <sys/resource.h>

#include <QDBusConnection>
#include <QDBusMessage>

namespace ronka::ui {

namespace {

constexpr int kTimeoutMs = 1000;
// RealtimeKit serves only processes that bound how long one of their
// real-time threads may run without sleeping; 200 ms is its default
// ceiling. The output's threads sleep every few milliseconds.
constexpr rlim_t kRealtimeLimitUs = 200000;

}  // namespace

audio::RealtimeBroker realtimeKitBroker() {
    return [](audio::ThreadId thread, std::string* error) {
        QDBusConnection bus = QDBusConnection::systemBus();
        if (!bus.isConnected()) {
            if (error) *error = "no system bus to reach RealtimeKit";
            return false;
        }
        rlimit limit{};
        if (getrlimit(RLIMIT_RTTIME, &limit) != 0 || limit.rlim_max == RLIM_INFINITY ||
            limit.rlim_max > kRealtimeLimitUs) {
            limit.rlim_cur = limit.rlim_max = kRealtimeLimitUs;
            setrlimit(RLIMIT_RTTIME, &limit);
        }
        QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.RealtimeKit1"),
                                                           QStringLiteral("/org/freedesktop/RealtimeKit1"),
                                                           QStringLiteral("org.freedesktop.RealtimeKit1"),
                                                           QStringLiteral("MakeThreadRealtime"));
        call << static_cast<quint64>(thread) << static_cast<quint32>(1);
        const QDBusMessage reply = bus.call(call, QDBus::Block, kTimeoutMs);
        if (reply.type() == QDBusMessage::ReplyMessage) return true;
        if (error) *error = "RealtimeKit: " + reply.errorMessage().toStdString();
        return false;
    };
}

}  // namespace ronka::ui
