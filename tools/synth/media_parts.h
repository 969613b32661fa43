#pragma once
// Shared by the media builders: where the files go, how they are made and
// how they are counted.

#include <filesystem>
#include <functional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "media.h"
#include "wav_writer.h"

namespace ronka::synth {

// Collects the recordings to write, then makes them on all cores. A job
// runs on another thread after the builder has returned, so whatever it
// needs is captured by value.
class MediaSink {
public:
    MediaSink(std::filesystem::path root, bool keepExisting) : root_(std::move(root)), keep_(keepExisting) {}

    // Queues root/rel, made by make() (a Signal, or a std::vector<Signal> of
    // channels). A file that is already there and is to be kept is counted
    // as kept and not made.
    template <class Make>
    void wav(const std::string& rel, Make make) {
        std::error_code ec;
        if (keep_ && std::filesystem::exists(root_ / rel, ec)) {
            ++report_.kept;
            return;
        }
        std::filesystem::create_directories((root_ / rel).parent_path(), ec);
        if constexpr (std::is_same_v<std::invoke_result_t<Make&>, Signal>)
            jobs_.push_back({rel, [make]() mutable { return std::vector<Signal>{make()}; }});
        else
            jobs_.push_back({rel, std::move(make)});
    }

    // Makes and writes every queued recording; returns the counts.
    MediaReport& run();

    const std::filesystem::path& root() const { return root_; }
    MediaReport& report() { return report_; }

private:
    struct Job {
        std::string rel;
        std::function<std::vector<Signal>()> make;
    };
    std::filesystem::path root_;
    bool keep_;
    std::vector<Job> jobs_;
    MediaReport report_;
};

void writeBuiltinSets(MediaSink& sink);      // Sounds/BF1, Sounds/FZR
void writeSharedSounds(MediaSink& sink);     // Sounds/_shift, Sounds/_misc
void writeInterfaceSounds(MediaSink& sink);  // resources/wave
void writeExampleSet(MediaSink& sink);       // User Files/XRT

}  // namespace ronka::synth
