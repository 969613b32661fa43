/*
 * Parses the command lines of the replay and record tools into their option structs, and turns a
 * refusal into printed text and an exit status. Each parser builds a table of Options whose apply
 * callbacks hold a reference to a local Args and write into it. It then hands that table to scan,
 * which walks argv once, passes each option's value to its callback and stores the single file
 * name through a pointer to member. The first problem ends the scan. The result then holds either
 * a copy of the filled Args, or the flags and message that answerInstead prints.
 */
#include "drive/drive_args.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <functional>
#include <vector>

#include "core/command_line.h"

namespace ronka::drive {

// Shown by answerInstead for --help and after an unknown option; the defaults named here are those
// of ReplayArgs, and the ranges are those checked in parseReplayArgs.
const char* const kReplayUsage =
    "Usage: ronkavox-replay [--host H] [--port P] [--loop] [--speed X] DRIVE.csv\n"
    "Sends the rows of a drive file as OutGauge datagrams, in real time.\n"
    "\n"
    "  --host H    where to send: a dotted IPv4 address or a host name (default 127.0.0.1)\n"
    "  --port P    UDP port, 1..65535 (default 35555)\n"
    "  --loop      start again after the last row, until stopped; the time stamps\n"
    "              keep increasing from lap to lap\n"
    "  --speed X   play X times as fast, 0.01..1000 (default 1; 0.5 is half speed)\n"
    "  --help      show this text\n"
    "  --version   show the version\n"
    "\n"
    "The drive file format is described in docs/drive-format.md. Ctrl-C stops.\n"
    "Exit status: 0 done, 1 the socket failed or no datagram could be sent,\n"
    "2 bad arguments, a host that cannot be resolved or a malformed drive file.\n";

const char* const kRecordUsage =
    "Usage: ronkavox-record [--port P] [--seconds S] OUT.csv\n"
    "Listens for OutGauge datagrams and writes each one as a row of a drive file.\n"
    "\n"
    "  --port P      UDP port to listen on, on every address, 1..65535 (default 35555)\n"
    "  --seconds S   stop after S seconds (default: until Ctrl-C)\n"
    "  --help        show this text\n"
    "  --version     show the version\n"
    "\n"
    "t_ms counts milliseconds from the first datagram. Every row is written as it\n"
    "arrives; datagrams shorter than 92 bytes are skipped and counted.\n"
    "Exit status: 0 done, 1 the socket or the file failed, 2 bad arguments.\n";

namespace {

// One entry of the table that scan searches by exact name.
struct Option {
    // It is compared with the part of the argument before any '=', so "--port=5" and "--port 5"
    // both find the "--port" entry.
    std::string_view name;  // with the leading "--"
    // When false, an '=' in the argument is an error and apply receives an empty view.
    bool takesValue;
    // Stores the value; an error message when it is not acceptable.
    std::function<std::optional<std::string>(std::string_view value)> apply;
};

// Accepts only plain decimal digits that span the whole text, because from_chars takes no sign for
// unsigned, no spaces, and p must reach the end. For example "35555" is taken, while "0", "65536"
// and "80x" are refused. On any refusal `port` keeps its old value. The 1..65535 check also makes
// the cast below lossless.
std::optional<std::string> parsePort(std::string_view text, uint16_t& port) {
    unsigned value = 0;
    const auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || p != text.data() + text.size() || value < 1 || value > 65535)
        return "port must be a whole number from 1 to 65535, not '" + std::string(text) + "'";
    port = static_cast<uint16_t>(value);
    return std::nullopt;
}

// `what` names the value in the message. For example "0.5" and "1e3" pass for the speed, while
// "+2" and "0" do not.
std::optional<std::string> parseNumber(std::string_view what, std::string_view text, double lo, double hi,
                                       double& out) {
    double value = 0;
    const auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // NaN compares false with both bounds, so without isfinite the text "nan" would get through
    // the range test.
    if (ec != std::errc() || p != text.data() + text.size() || !std::isfinite(value) || value < lo || value > hi) {
        // %g keeps the message short: 0.01 prints as "0.01" and 1e7 as "1e+07".
        char range[64];
        std::snprintf(range, sizeof range, "%g to %g", lo, hi);
        return std::string(what) + " must be a number from " + range + ", not '" + std::string(text) + "'";
    }
    out = value;
    return std::nullopt;
}

// Options anywhere on the line, "--name value" or "--name=value"; "--" ends
// the options; exactly one file name.
template <typename Args>
ParsedArgs<Args> scan(std::span<const std::string_view> argv, Args& args, std::string Args::*file,
                      const std::vector<Option>& options) {
    ParsedArgs<Args> result;
    // A help or version request returns here, before any option is looked at.
    switch (cli::commonRequest(argv)) {
    case cli::Request::Help: result.help = true; return result;
    case cli::Request::Version: result.version = true; return result;
    case cli::Request::Run: break;
    }
    std::vector<std::string_view> files;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < argv.size(); ++i) {
        const std::string_view a = argv[i];
        // A lone "-", anything after "--" and anything not starting with '-' count as file names.
        // A single-dash word such as "-x" goes on to the lookup and fails there as unknown.
        if (optionsEnded || a == "-" || !a.starts_with("-")) {
            files.push_back(a);
            continue;
        }
        if (a == "--") {
            optionsEnded = true;
            continue;
        }
        const std::size_t eq = a.find('=');
        const std::string_view name = a.substr(0, eq);
        const Option* option = nullptr;
        for (const auto& o : options)
            if (o.name == name) option = &o;
        // unknownOption makes answerInstead print the usage after the message.
        if (!option) {
            result.error = cli::unknownOption(name);
            result.unknownOption = true;
            return result;
        }
        std::string_view value;
        if (option->takesValue) {
            if (eq != std::string_view::npos) {
                value = a.substr(eq + 1);
            } else if (i + 1 < argv.size()) {
                value = argv[++i];
            } else {
                result.error = "option " + std::string(name) + " needs a value";
                return result;
            }
        } else if (eq != std::string_view::npos) {
            result.error = "option " + std::string(name) + " takes no value";
            return result;
        }
        // The callback's message gets the option name in front, as in "--port: port must be ...".
        if (auto err = option->apply(value)) {
            result.error = std::string(name) + ": " + *err;
            return result;
        }
    }
    // File names are counted only after every option has been applied, so option errors are
    // reported before these.
    if (files.empty()) {
        result.error = "no file given";
        return result;
    }
    if (files.size() > 1) {
        result.error = "one file only, got '" + std::string(files[0]) + "' and '" + std::string(files[1]) + "'";
        return result;
    }
    // The callbacks have already written into `args`, so this copy carries every applied option as
    // well as the file name.
    args.*file = std::string(files[0]);
    result.args = args;
    return result;
}

}  // namespace

// Checks run in order, so help wins over version, which wins over errors. For any other error it
// prints "<program>: <error>" and a hint, using %.*s because a string_view need not end in a null
// byte.
int answerInstead(const NotRun& why, std::string_view program, std::string_view usage) {
    if (why.help) return cli::answer(cli::Request::Help, program, usage);
    if (why.version) return cli::answer(cli::Request::Version, program, usage);
    if (why.unknownOption) return cli::usageError(program, why.error, usage);
    std::fprintf(stderr, "%.*s: %s\nTry '%.*s --help'.\n", static_cast<int>(program.size()), program.data(),
                 why.error.c_str(), static_cast<int>(program.size()), program.data());
    return 2;
}

// The lambdas capture `a` by reference, and scan receives the same `a`, so each option lands in
// the object that is finally copied out.
ParsedArgs<ReplayArgs> parseReplayArgs(std::span<const std::string_view> argv) {
    ReplayArgs a;
    const std::vector<Option> options{
        {"--host", true,
         [&](std::string_view v) -> std::optional<std::string> {
             // Catches "--host=" and an empty next argument.
             if (v.empty()) return std::string("the host is empty");
             a.host = std::string(v);
             return std::nullopt;
         }},
        {"--port", true, [&](std::string_view v) { return parsePort(v, a.port); }},
        {"--loop", false,
         [&](std::string_view) -> std::optional<std::string> {
             a.loop = true;
             return std::nullopt;
         }},
        {"--speed", true, [&](std::string_view v) { return parseNumber("the speed", v, 0.01, 1000, a.speed); }},
    };
    return scan(argv, a, &ReplayArgs::drive, options);
}

// --seconds accepts 0.001 to 1e7 only, so the default 0 (record until stopped) comes only from
// leaving the option out.
ParsedArgs<RecordArgs> parseRecordArgs(std::span<const std::string_view> argv) {
    RecordArgs a;
    const std::vector<Option> options{
        {"--port", true, [&](std::string_view v) { return parsePort(v, a.port); }},
        {"--seconds", true,
         [&](std::string_view v) { return parseNumber("the duration", v, 0.001, 1e7, a.seconds); }},
    };
    return scan(argv, a, &RecordArgs::out, options);
}

}  // namespace ronka::drive
