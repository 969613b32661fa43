#pragma once
// Socket readiness through Qt's event loop: one read and one write notifier
// per watched descriptor, so socket events arrive on the UI thread between
// timer ticks and window events, one at a time.

#include <QObject>
#include <QSocketNotifier>
#include <map>
#include <memory>

#include "telemetry/reactor.h"

namespace ronka::ui {

class QtReactor final : public QObject, public telemetry::Reactor {
public:
    explicit QtReactor(QObject* parent = nullptr) : QObject(parent) {}
    ~QtReactor() override;

    bool watch(int fd, bool wantRead, bool wantWrite, Callback cb) override;
    void modify(int fd, bool wantRead, bool wantWrite) override;
    void unwatch(int fd) override;
    void post(std::function<void()> call) override;

private:
    struct Watch {
        std::unique_ptr<QSocketNotifier> read, write;
        Callback cb;
        uint64_t serial = 0;
    };
    void fire(int fd, uint64_t serial, bool readable, bool writable);

    std::map<int, Watch> watches_;
    uint64_t nextSerial_ = 1;
};

}  // namespace ronka::ui
