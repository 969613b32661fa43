// The drive tools' rules in this process: command lines, and replay and
// record against each other over loopback through the tools' UDP sockets.

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "drive/drive_args.h"
#include "drive/record.h"
#include "drive/replay.h"
#include "drive/udp_socket.h"
#include "telemetry/drive_file.h"
#include "drive_samples.h"
#include "temp_dir.h"

using namespace ronka;
using namespace ronka::drive;
using telemetry::DriveRow;
using test::shortDriveText;

namespace {

// Views of string literals, which live for the whole program, so the returned views never dangle.
std::vector<std::string_view> words(std::initializer_list<const char*> list) {
    return {list.begin(), list.end()};
}

}  // namespace

TEST(DriveArgs, ReplayDefaultsAndOptions) {
    auto r = parseReplayArgs(words({"drive.csv"}));
    ASSERT_TRUE(r.args) << r.error;
    EXPECT_EQ(r.args->host, "127.0.0.1");
    EXPECT_EQ(r.args->port, 35555);
    EXPECT_FALSE(r.args->loop);
    EXPECT_EQ(r.args->speed, 1.0);
    EXPECT_EQ(r.args->drive, "drive.csv");

    // Values can be given as a separate word or after '='. "--" ends the options, so "-odd.csv" is
    // taken as the file name.
    r = parseReplayArgs(words({"--loop", "--host", "sim.local", "--port=30000", "--speed", "2.5", "--", "-odd.csv"}));
    ASSERT_TRUE(r.args) << r.error;
    EXPECT_TRUE(r.args->loop);
    EXPECT_EQ(r.args->host, "sim.local");
    EXPECT_EQ(r.args->port, 30000);
    EXPECT_EQ(r.args->speed, 2.5);
    EXPECT_EQ(r.args->drive, "-odd.csv");

    // Help is seen even after the file name, and version even when an unknown option comes before
    // it.
    EXPECT_TRUE(parseReplayArgs(words({"--help"})).help);
    EXPECT_TRUE(parseRecordArgs(words({"x.csv", "-h"})).help);
    EXPECT_TRUE(parseReplayArgs(words({"--bogus", "--version"})).version);
    const auto afterDashes = parseRecordArgs(words({"--", "--help"}));
    ASSERT_TRUE(afterDashes.args) << afterDashes.error;
    EXPECT_EQ(afterDashes.args->out, "--help");
    // `unknownOption` is set only for an option name the parser does not know; a bad value for a
    // known option such as --port 0 leaves it false.
    EXPECT_TRUE(parseRecordArgs(words({"--bogus", "x.csv"})).unknownOption);
    EXPECT_FALSE(parseRecordArgs(words({"--port", "0", "x.csv"})).unknownOption);

    // Options may follow the file name.
    const auto rec = parseRecordArgs(words({"--seconds", "1.5", "out.csv", "--port", "1"}));
    ASSERT_TRUE(rec.args) << rec.error;
    EXPECT_EQ(rec.args->seconds, 1.5);
    EXPECT_EQ(rec.args->port, 1);
    EXPECT_EQ(rec.args->out, "out.csv");
    // Without --seconds the duration is 0.
    EXPECT_EQ(parseRecordArgs(words({"out.csv"})).args->seconds, 0.0);
}

TEST(DriveArgs, BadCommandLinesSayWhatIsWrong) {
    struct Case {
        bool replay;
        std::vector<std::string_view> argv;
        const char* error;
    } cases[] = {
        {true, words({}), "no file given"},
        {true, words({"a.csv", "b.csv"}), "one file only"},
        {true, words({"--port", "0", "a.csv"}), "--port: port must be a whole number from 1 to 65535"},
        {true, words({"--port", "65536", "a.csv"}), "from 1 to 65535"},
        {true, words({"--port", "12x", "a.csv"}), "not '12x'"},
        {true, words({"a.csv", "--port"}), "option --port needs a value"},
        {true, words({"--speed", "0", "a.csv"}), "--speed: the speed must be a number from 0.01 to 1000"},
        {true, words({"--speed", "fast", "a.csv"}), "not 'fast'"},
        {true, words({"--speed", "nan", "a.csv"}), "the speed must be"},
        {true, words({"--loop=yes", "a.csv"}), "option --loop takes no value"},
        {true, words({"--host=", "a.csv"}), "the host is empty"},
        {true, words({"--verbose", "a.csv"}), "unknown option '--verbose'"},
        {false, words({"--host", "x", "out.csv"}), "unknown option '--host'"},
        {false, words({"--seconds", "-1", "out.csv"}), "--seconds: the duration must be a number"},
        {false, words({"--seconds", "0", "out.csv"}), "the duration must be"},
        {false, words({}), "no file given"},
    };
    for (const auto& c : cases) {
        // Each case picks its parser and checks only that the expected text appears in the error.
        const std::string error = c.replay ? parseReplayArgs(c.argv).error : parseRecordArgs(c.argv).error;
        EXPECT_NE(error.find(c.error), std::string::npos) << "got: " << error << "\nwant: " << c.error;
    }
}

TEST(DriveTools, ReplayedDriveIsRecordedFieldForField) {
    const auto drive = telemetry::parseDriveText(shortDriveText(50));
    ASSERT_TRUE(drive.ok()) << drive.error->message;
    const auto& rows = drive.drive.rows;

    std::string error;
    UdpSocket listener = UdpSocket::openReceiver(0, &error);  // any free port
    ASSERT_TRUE(listener.valid()) << error;
    UdpSocket sender = UdpSocket::openSender("127.0.0.1", listener.localPort(), &error);
    ASSERT_TRUE(sender.valid()) << error;

    // A datagram too short to be the simulator's is counted, not recorded.
    std::array<uint8_t, 60> runt{};
    ASSERT_TRUE(sender.send(runt, &error)) << error;

    std::ostringstream recorded;
    std::atomic<bool> neverStop{false};
    RecordStats stats;
    // The time limit only keeps a broken test from hanging.
    std::thread recorder([&] { stats = recordDrive(listener, recorded, {30.0, rows.size()}, neverStop); });
    // Replays at speed 10 without looping, on the test thread, while the recorder runs on its own
    // thread.
    const ReplayStats sent = replayDrive(rows, sender, {10.0, false}, neverStop);
    recorder.join();

    EXPECT_EQ(sent.sent, rows.size());
    EXPECT_EQ(sent.failed, 0u);
    EXPECT_EQ(stats.recorded, rows.size());
    EXPECT_EQ(stats.tooShort, 1u);

    const auto back = telemetry::parseDriveText(recorded.str());
    ASSERT_TRUE(back.ok()) << telemetry::describeDriveError("recorded", *back.error);
    ASSERT_EQ(back.drive.rows.size(), rows.size());
    // The recording starts its time stamps at 0, whatever time its first datagram arrived.
    EXPECT_EQ(back.drive.rows.front().tMs, 0u);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const auto& a = rows[i].frame;
        const auto& b = back.drive.rows[i].frame;
        EXPECT_EQ(telemetry::encodeOutGauge(b), telemetry::encodeOutGauge(a)) << "row " << i;
        EXPECT_EQ(b.time, a.time);
        EXPECT_EQ(b.display1, a.display1);
        // Every fifth sample row has an empty id cell. Those rows must come back without an id,
        // which shows that 92-byte datagrams are recorded with an empty id cell.
        EXPECT_EQ(b.hasId, a.hasId) << "row " << i;
    }
}

TEST(DriveTools, LoopingKeepsTheTimeStampsIncreasing) {
    // Rows at 0, 10 and 20 ms give a lap length of 30 ms, so the second lap's times start at 30.
    const auto drive = telemetry::parseDriveText("t_ms,rpm\n0,1000\n10,2000\n20,3000\n");
    ASSERT_TRUE(drive.ok());
    const auto& rows = drive.drive.rows;
    EXPECT_EQ(lapLengthMs(rows), 30u);

    std::string error;
    UdpSocket listener = UdpSocket::openReceiver(0, &error);
    ASSERT_TRUE(listener.valid()) << error;
    UdpSocket sender = UdpSocket::openSender("localhost", listener.localPort(), &error);
    ASSERT_TRUE(sender.valid()) << error;

    std::atomic<bool> stop{false};
    ReplayStats stats;
    // Loops at speed 20 until `stop` is set.
    std::thread replay([&] { stats = replayDrive(rows, sender, {20.0, true}, stop); });

    std::vector<telemetry::OutGaugeFrame> got;
    std::array<uint8_t, 256> buffer{};
    // Each wait is limited to 10 seconds. The inner loop drains every datagram already queued, so
    // `got` may end with more than 8 frames.
    while (got.size() < 8) {
        if (listener.waitReadable(std::chrono::seconds(10)) != UdpSocket::Wait::Ready) break;
        while (auto n = listener.receive(buffer)) {
            telemetry::OutGaugeFrame f;
            ASSERT_TRUE(telemetry::decodeOutGaugeFrame(std::span(buffer.data(), *n), f));
            got.push_back(f);
        }
    }
    // Setting `stop` ends the looping replay; `stats.stopped` then records that it was stopped and
    // did not run out of rows.
    stop = true;
    replay.join();

    ASSERT_GE(got.size(), 8u);
    EXPECT_TRUE(stats.stopped);
    EXPECT_GE(stats.laps, 2u);
    for (std::size_t i = 0; i < 8; ++i) {
        EXPECT_EQ(got[i].time, 10u * i) << i;  // 0 10 20, 30 40 50, 60 70
        EXPECT_EQ(got[i].rpm, 1000.0f * static_cast<float>(i % 3 + 1)) << i;
    }
}

// Names under .invalid never resolve. The second check shows that a port already held by one
// receiver cannot be bound by another.
TEST(DriveTools, UnresolvableHostAndBusyPortAreReported) {
    std::string error;
    EXPECT_FALSE(UdpSocket::openSender("no-such-host.invalid", 35555, &error).valid());
    EXPECT_NE(error.find("cannot resolve host 'no-such-host.invalid'"), std::string::npos) << error;

    UdpSocket first = UdpSocket::openReceiver(0, &error);
    ASSERT_TRUE(first.valid()) << error;
    EXPECT_FALSE(UdpSocket::openReceiver(first.localPort(), &error).valid());
    EXPECT_NE(error.find("cannot listen on UDP port"), std::string::npos) << error;
}
