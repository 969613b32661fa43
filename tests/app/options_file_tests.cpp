// ronkavox.conf: key = value lines read with every problem named by file and
// line, written with its comments when missing, and never a reason for the
// program not to start.

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "app/options_file.h"
#include "temp_dir.h"

#ifndef _WIN32
#include "read_only_folder.h"
#endif

namespace ronka::app {
namespace {

namespace fs = std::filesystem;

// Table-driven test. Each case gives the file text, the Options expected (output device, then the
// receivers in order) and the exact problems, in file order.
TEST(OptionsFile, ReadsKeyValueLinesAndNamesEveryBadLine) {
    struct Case {
        const char* name;
        std::string text;
        Options options;
        std::vector<std::string> problems;
    } cases[] = {
        {"empty", "", {}, {}},
        {"comments and blank lines", "# a comment\n\n   \n\t# indented comment\n", {}, {}},
        {"a device, spaces and tabs around", " output_device \t=\t Speakers #2 (USB) \n", {"Speakers #2 (USB)", {}}, {}},
        {"the last device wins", "output_device = A\noutput_device = B\n", {"B", {}}, {}},
        {"an empty device is the default", "output_device =\n", {}, {}},
        {"receivers in order, an empty one left out",
         "forward = 127.0.0.1:30000\nforward =\nforward=dash.local:4444\n",
         {"", {"127.0.0.1:30000", "dash.local:4444"}},
         {}},
        {"Windows line ends, a byte-order mark, no last line end",
         "\xEF\xBB\xBFoutput_device = X\r\nforward = 10.0.0.2:1\r\n# c\r\nforward = 10.0.0.3:2",
         {"X", {"10.0.0.2:1", "10.0.0.3:2"}},
         {}},
        {"bad lines are named and skipped, good ones kept",
         "forward = 10.0.0.1:5\nvolume = 3\njust words\n= value\nOutput_Device = Y\n\x1b[31m\n",
         {"", {"10.0.0.1:5"}},
         {"f.conf:2: unknown key 'volume'", "f.conf:3: not key = value: just words", "f.conf:4: unknown key ''",
          "f.conf:5: unknown key 'Output_Device'", "f.conf:6: not key = value: ?[31m"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // "f.conf" only names the file in problem texts; nothing is read from disk.
        const ParsedOptions parsed = parseOptions(c.text, "f.conf");
        EXPECT_EQ(parsed.options, c.options);
        EXPECT_EQ(parsed.problems, c.problems);
    }
}

// A missing file is created with the default text, and the defaults are returned without a single
// line on the error stream.
TEST(OptionsFile, AMissingFileIsWrittenWithItsCommentsAndReadsAsTheDefaults) {
    test::TempDir dir;
    const std::string path = (dir / kOptionsFileName).string();
    std::ostringstream errors;
    EXPECT_EQ(loadOrCreateOptions(path, errors), Options{});
    EXPECT_EQ(errors.str(), "");
    const std::string written = dir.read(kOptionsFileName);
    EXPECT_EQ(written, defaultOptionsText());
    // Every key is explained, and the file as written reads without a problem.
    EXPECT_NE(written.find("\noutput_device ="), std::string::npos);
    // forward appears only behind '#', so the file as written sends to no receivers.
    EXPECT_NE(written.find("\n#forward = "), std::string::npos);
    EXPECT_TRUE(parseOptions(written, path).problems.empty());

    // An edited file is read as it stands, and never written over.
    const std::string edited = "output_device = Headset\nforward = 127.0.0.1:30001\nspeed = 2\n";
    dir.write(kOptionsFileName, edited);
    EXPECT_EQ(loadOrCreateOptions(path, errors), (Options{"Headset", {"127.0.0.1:30001"}}));
    // On this stream problems carry the "ronkavox: " prefix and an "(ignored)" suffix, unlike
    // parseOptions' problem list. The good lines in the same file still take effect.
    EXPECT_EQ(errors.str(), "ronkavox: " + path + ":3: unknown key 'speed' (ignored)\n");
    EXPECT_EQ(dir.read(kOptionsFileName), edited);
}

// A directory in the file's place cannot be read, and neither can a file of 2 << 20 = 2,097,152
// bytes. Either way the defaults are returned.
TEST(OptionsFile, AFileThatCannotBeReadGivesTheDefaultsAndOneLine) {
    struct Case {
        const char* name;
        void (*make)(const test::TempDir& dir);
    } cases[] = {
        {"a folder in its place", [](const test::TempDir& d) { fs::create_directory(d / kOptionsFileName); }},
        {"far too big", [](const test::TempDir& d) { d.write(kOptionsFileName, std::string(2 << 20, '#')); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        c.make(dir);
        const std::string path = (dir / kOptionsFileName).string();
        std::ostringstream errors;
        EXPECT_EQ(loadOrCreateOptions(path, errors), Options{});
        const std::string said = errors.str();
        // rfind from position 0 checks only that the message starts with the program name and the
        // path.
        EXPECT_EQ(said.rfind("ronkavox: " + path + ": ", 0), 0u) << said;
        EXPECT_NE(said.find("; using the default options\n"), std::string::npos) << said;
        // Exactly one newline means exactly one line, whatever the reason the file could not be
        // read.
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    }
}

#ifndef _WIN32
// With the file missing and the folder read-only, creating the file fails. The defaults are still
// returned, nothing is said, and the folder is left empty.
TEST(OptionsFile, AFolderThatCannotBeWrittenGivesTheDefaultsQuietly) {
    test::TempDir dir;
    const std::string path = (dir / kOptionsFileName).string();
    std::ostringstream errors;
    {
        // The block limits the ReadOnlyFolder's lifetime, so the checks after it run once that
        // object is gone.
        test::ReadOnlyFolder readOnly(dir.path());
        EXPECT_EQ(loadOrCreateOptions(path, errors), Options{});
    }
    EXPECT_EQ(errors.str(), "");
    EXPECT_TRUE(fs::is_empty(dir.path()));
}
#endif

}  // namespace
}  // namespace ronka::app
