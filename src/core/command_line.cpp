/*
 * Recognises the options that every program answers itself, and writes the replies. A caller first
 * asks commonRequest, then uses answer for Help or Version, and uses usageError, often with
 * unknownOption's text, for an option it rejects.
 */
#include "core/command_line.h"

#include <cstdio>
#include <vector>

namespace ronka::cli {

namespace {

void write(std::FILE* to, std::string_view text) { std::fwrite(text.data(), 1, text.size(), to); }

}  // namespace

Request commonRequest(std::span<const std::string_view> args) {
    for (std::string_view a : args) {
        // Arguments after "--" are never treated as options.
        if (a == "--") break;
        if (a == "--help" || a == "-h") return Request::Help;
        if (a == "--version") return Request::Version;
    }
    return Request::Run;
}

Request commonRequest(int argc, char** argv) {
    // Skips argv[0]: argc 3 gives argv[1] and argv[2], and argc 0 gives an empty list.
    const std::vector<std::string_view> args(argv + (argc > 0 ? 1 : 0), argv + (argc > 0 ? argc : 0));
    return commonRequest(args);
}

// The project's version, given by the build.
std::string_view versionText() { return RONKA_VERSION_TEXT; }

int answer(Request request, std::string_view program, std::string_view usage) {
    if (request == Request::Version) {
        write(stdout, program);
        write(stdout, " ");
        write(stdout, versionText());
        write(stdout, "\n");
    } else {
        write(stdout, usage);
    }
    // Flushed so the reply is out before the caller exits with the returned status.
    std::fflush(stdout);
    return 0;
}

std::string unknownOption(std::string_view arg) {
    std::string text = "unknown option '";
    text.append(arg).append("'");
    return text;
}

int usageError(std::string_view program, std::string_view message, std::string_view usage) {
    write(stderr, program);
    write(stderr, ": ");
    write(stderr, message);
    write(stderr, "\n");
    write(stderr, usage);
    return 2;
}

}  // namespace ronka::cli
