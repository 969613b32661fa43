// Every program answers --help and --version at once and refuses an option
// it does not know with its usage and status 2: without a display, in an
// empty folder that stays empty, with a home of its own that stays empty.

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "temp_dir.h"

namespace {

namespace fs = std::filesystem;

struct Outcome {
    int status = -1;  // exit status; -1 when it did not end by itself
    std::string out, err;
};

// Runs exe with one argument in `cwd`, with HOME and XDG_RUNTIME_DIR in
// `home` and no display; its output goes to files in `logs`.
Outcome run(const std::string& exe, const std::vector<std::string>& args, const fs::path& cwd, const fs::path& home,
            const ronka::test::TempDir& logs) {
    const std::string out = (logs / "out").string(), err = (logs / "err").string();
    const std::string homeVar = "HOME=" + home.string(), runtimeVar = "XDG_RUNTIME_DIR=" + home.string();
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (::chdir(cwd.c_str()) != 0 || !std::freopen(out.c_str(), "w", stdout) ||
            !std::freopen(err.c_str(), "w", stderr))
            ::_exit(126);
        std::vector<char*> env{const_cast<char*>("PATH=/usr/bin:/bin"), const_cast<char*>(homeVar.c_str()),
                               const_cast<char*>(runtimeVar.c_str()), nullptr};
        std::vector<char*> argv{const_cast<char*>(exe.c_str())};
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        ::execve(exe.c_str(), argv.data(), env.data());
        ::_exit(127);
    }
    Outcome o;
    int wstatus = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (::waitpid(pid, &wstatus, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &wstatus, 0);
            return o;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (WIFEXITED(wstatus)) o.status = WEXITSTATUS(wstatus);
    else if (WIFSIGNALED(wstatus)) o.status = 128 + WTERMSIG(wstatus);
    o.out = logs.read("out");
    o.err = logs.read("err");
    return o;
}

bool isEmpty(const fs::path& dir) { return fs::is_empty(dir); }

struct Program {
    const char* name;
    const char* exe;
};

const Program kPrograms[] = {
    {"ronkavox", RONKAVOX_EXE},
    {"ronkavox-render", RONKA_RENDER_EXE},
    {"ronkavox-replay", RONKA_REPLAY_EXE},
    {"ronkavox-record", RONKA_RECORD_EXE},
    {"ronkavox-listen", RONKA_LISTEN_EXE},
    {"ronkavox-make-drives", RONKA_MAKE_DRIVES_EXE},
    {"ronkavox-synth", RONKA_SYNTH_EXE},
    {"ronkavox-sheet", RONKA_SHEET_EXE},
    {"ronkavox-icons", RONKA_ICONS_EXE},
};

TEST(CommandLine, EveryProgramAnswersHelpAndVersionAndRefusesUnknownOptions) {
    struct Case {
        const char* arg;
        int status;
        bool onStdout;        // where the answer goes
        std::string (*want)(const std::string& program);  // part of the answer
    } cases[] = {
        {"--help", 0, true, [](const std::string& p) { return "Usage: " + p + " "; }},
        {"--version", 0, true, [](const std::string& p) { return p + " " + RONKA_VERSION_TEXT + "\n"; }},
        {"--no-such-option", 2, false,
         [](const std::string& p) { return p + ": unknown option '--no-such-option'\nUsage: " + p + " "; }},
    };
    for (const Program& program : kPrograms) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(program.name) + " " + c.arg);
            ronka::test::TempDir cwd, home, logs;
            const Outcome o = run(program.exe, {c.arg}, cwd.path(), home.path(), logs);
            EXPECT_EQ(o.status, c.status) << o.err;
            const std::string& answer = c.onStdout ? o.out : o.err;
            const std::string want = c.want(program.name);
            EXPECT_EQ(answer.rfind(want, 0), 0u) << "got:\n" << answer << "want it to start with:\n" << want;
            EXPECT_TRUE((c.onStdout ? o.err : o.out).empty()) << (c.onStdout ? o.err : o.out);
            EXPECT_TRUE(isEmpty(cwd.path())) << "a file was written in the working folder";
            EXPECT_TRUE(isEmpty(home.path())) << "a file was written in the home folder";
        }
    }
}

// The program's options that take a value refuse to go without one.
TEST(CommandLine, TheProgramsOptionsWithAValueNeedIt) {
    for (const char* option : {"--root", "--device", "--forward"}) {
        SCOPED_TRACE(option);
        ronka::test::TempDir cwd, home, logs;
        const Outcome o = run(RONKAVOX_EXE, {"--log", option}, cwd.path(), home.path(), logs);
        EXPECT_EQ(o.status, 2);
        const std::string want = std::string("ronkavox: ") + option + " needs a value\nUsage: ronkavox ";
        EXPECT_EQ(o.err.rfind(want, 0), 0u) << o.err;
        EXPECT_TRUE(isEmpty(home.path()));
    }
}

}  // namespace
