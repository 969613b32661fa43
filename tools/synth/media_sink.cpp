/*
 * Makes the queued recordings on a thread pool, the calling thread included; workers claim indices
 * from one atomic counter, so each job runs once and writes only its own ok entry.
 */
#include <algorithm>
#include <atomic>
#include <thread>

#include "media_parts.h"

namespace ronka::synth {

MediaReport& MediaSink::run() {
    std::vector<char> ok(jobs_.size(), 0);
    std::atomic<std::size_t> next{0};
    auto worker = [&] {
        for (std::size_t i = next++; i < jobs_.size(); i = next++) ok[i] = writeWav(root_ / jobs_[i].rel, jobs_[i].make());
    };
    // hardware_concurrency may report 0, so clamping keeps at least one thread and never more
    // threads than jobs.
    const std::size_t threads =
        std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, std::max<std::size_t>(jobs_.size(), 1));
    std::vector<std::thread> pool;
    for (std::size_t t = 1; t < threads; ++t) pool.emplace_back(worker);
    worker();
    for (std::thread& t : pool) t.join();

    for (std::size_t i = 0; i < jobs_.size(); ++i) {
        if (ok[i])
            ++report_.written;
        else
            report_.failed.push_back(jobs_[i].rel);
    }
    jobs_.clear();
    return report_;
}

}  // namespace ronka::synth
