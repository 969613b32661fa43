#pragma once
// What every program of Ronkavox does with its command line before anything
// else: --help (-h) and --version answer at once, without a display and
// without touching a file; an option a program does not know gives its usage
// and exit status 2.

#include <span>
#include <string>
#include <string_view>

namespace ronka::cli {

enum class Request { Run, Help, Version };

// --help, -h or --version anywhere before "--" (the first one counts).
Request commonRequest(std::span<const std::string_view> args);
Request commonRequest(int argc, char** argv);

// The version of this build ("0.1.0").
std::string_view versionText();

// Prints the answer to a Help or Version request on standard output
// (the usage, or "<program> <version>") and returns exit status 0.
int answer(Request request, std::string_view program, std::string_view usage);

// "unknown option '<arg>'"
std::string unknownOption(std::string_view arg);

// Prints "<program>: <message>" and the usage on standard error and returns
// exit status 2.
int usageError(std::string_view program, std::string_view message, std::string_view usage);

}  // namespace ronka::cli
