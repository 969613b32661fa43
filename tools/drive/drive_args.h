#pragma once
// Command lines of the replay and record tools, parsed into options so that
// the rules (defaults, ranges, one file name) are testable on their own.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace ronka::drive {

inline constexpr uint16_t kDefaultOutGaugePort = 35555;

struct ReplayArgs {
    std::string host = "127.0.0.1";
    uint16_t port = kDefaultOutGaugePort;
    bool loop = false;
    double speed = 1.0;
    std::string drive;
};

struct RecordArgs {
    uint16_t port = kDefaultOutGaugePort;
    double seconds = 0;  // 0: until Ctrl-C
    std::string out;
};

// Why a tool does not run: a request for help or the version, or what is
// wrong with the line.
struct NotRun {
    bool help = false;
    bool version = false;
    std::string error;
    bool unknownOption = false;  // the usage follows the error
};

// Either the options, or why the tool does not run.
template <typename Args>
struct ParsedArgs : NotRun {
    std::optional<Args> args;
};

// Prints the usage or the version (status 0), or the error (status 2).
int answerInstead(const NotRun& why, std::string_view program, std::string_view usage);

// The arguments after the program name.
ParsedArgs<ReplayArgs> parseReplayArgs(std::span<const std::string_view> argv);
ParsedArgs<RecordArgs> parseRecordArgs(std::span<const std::string_view> argv);

extern const char* const kReplayUsage;
extern const char* const kRecordUsage;

}  // namespace ronka::drive
