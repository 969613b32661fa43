#include "ui/qt/qt_reactor.h"

namespace ronka::ui {

namespace {

// Notifiers are deleted later: one may be the sender of the signal being
// handled right now.
void retire(std::unique_ptr<QSocketNotifier>& n) {
    if (!n) return;
    n->setEnabled(false);
    n.release()->deleteLater();
}

}  // namespace

QtReactor::~QtReactor() {
    for (auto& [fd, w] : watches_) {
        retire(w.read);
        retire(w.write);
    }
}

bool QtReactor::watch(int fd, bool wantRead, bool wantWrite, Callback cb) {
    if (fd < 0) return false;
    unwatch(fd);
    Watch& w = watches_[fd];
    w.cb = std::move(cb);
    w.serial = nextSerial_++;
    const uint64_t serial = w.serial;
    w.read = std::make_unique<QSocketNotifier>(static_cast<qintptr>(fd), QSocketNotifier::Read);
    w.write = std::make_unique<QSocketNotifier>(static_cast<qintptr>(fd), QSocketNotifier::Write);
    QObject::connect(w.read.get(), &QSocketNotifier::activated, this,
                     [this, fd, serial] { fire(fd, serial, true, false); });
    QObject::connect(w.write.get(), &QSocketNotifier::activated, this,
                     [this, fd, serial] { fire(fd, serial, false, true); });
    w.read->setEnabled(wantRead);
    w.write->setEnabled(wantWrite);
    return true;
}

void QtReactor::modify(int fd, bool wantRead, bool wantWrite) {
    auto it = watches_.find(fd);
    if (it == watches_.end()) return;
    it->second.read->setEnabled(wantRead);
    it->second.write->setEnabled(wantWrite);
}

void QtReactor::unwatch(int fd) {
    auto it = watches_.find(fd);
    if (it == watches_.end()) return;
    retire(it->second.read);
    retire(it->second.write);
    watches_.erase(it);
}

void QtReactor::post(std::function<void()> call) {
    // Queued on this object: dropped with it.
    if (call) QMetaObject::invokeMethod(this, std::move(call), Qt::QueuedConnection);
}

void QtReactor::fire(int fd, uint64_t serial, bool readable, bool writable) {
    auto it = watches_.find(fd);
    // A descriptor unwatched (or watched anew) since this was queued is not
    // reported.
    if (it == watches_.end() || it->second.serial != serial) return;
    const Callback cb = it->second.cb;  // the callback may unwatch fd
    telemetry::Readiness r;
    r.readable = readable;
    r.writable = writable;
    cb(fd, r);
}

}  // namespace ronka::ui
