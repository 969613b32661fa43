// The demo drives in drives/: what ronkavox-make-drives writes today, and
// telemetry that a real car could have sent.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "telemetry/drive_file.h"
#include "temp_dir.h"

using namespace ronka::telemetry;

namespace {

struct CarExpectations {
    const char* file;
    const char* car;
    float peakRpmFrom, peakRpmTo;   // the highest rpm of the drive lies in between
    int topGear;                    // as in the datagram: 2 first gear, 7 sixth ...
    float downshiftSpeed;           // braking downshifts happen above this, m/s
    bool turbo, pitLimiter, tractionControl;
    std::set<int> signals;          // turn-signal flag bits used
    bool fuelWarning;               // the fuel falls through 5 %
};

const CarExpectations kCars[] = {
    {"fzr_demo.csv", "FZR", 7400, 8100, 7, 18, false, true, false, {64, 128}, true},
    {"bf1_demo.csv", "BF1", 18000, 19200, 8, 36, false, true, true, {64, 128}, true},
    {"xrt_turbo.csv", "XRT", 6300, 7100, 6, 18, true, false, false, {128}, false},
};

std::vector<DriveRow> load(const char* file) {
    const std::string path = std::string(RONKA_DRIVES_DIR) + "/" + file;
    const auto parsed = parseDriveFile(path);
    EXPECT_TRUE(parsed.ok()) << describeDriveError(path, *parsed.error);
    return parsed.drive.rows;
}

// Engine rpm per m/s of road speed in each gear, from the rows where the
// clutch is home, the car moves and the last gear change is 0.3 s past.
std::vector<std::vector<float>> ratiosByGear(const std::vector<DriveRow>& rows) {
    std::vector<std::vector<float>> ratios(9);
    std::size_t lastChange = 0;
    for (std::size_t i = 1; i < rows.size(); ++i) {
        const auto& f = rows[i].frame;
        if (f.gear != rows[i - 1].frame.gear) lastChange = i;
        if (f.gear >= 2 && f.gear <= 8 && f.clutch == 0 && f.speed > 8 && i - lastChange > 30)
            ratios[f.gear].push_back(f.rpm / f.speed);
    }
    return ratios;
}

}  // namespace

TEST(DemoDrives, CommittedFilesAreWhatTheGeneratorWrites) {
    ronka::test::TempDir dir;
    const std::string command = std::string(RONKA_MAKE_DRIVES_EXE) + " " + dir.str() + " 2>/dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    for (const auto& c : kCars) {
        const std::string fresh = dir.read(c.file);
        std::ifstream in(std::string(RONKA_DRIVES_DIR) + "/" + c.file, std::ios::binary);
        const std::string committed{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        EXPECT_FALSE(fresh.empty()) << c.file;
        EXPECT_TRUE(fresh == committed) << c.file << " differs from a fresh ronkavox-make-drives run";
    }
}

TEST(DemoDrives, RowsAreSteadySimulatorDatagrams) {
    for (const auto& c : kCars) {
        SCOPED_TRACE(c.file);
        const auto rows = load(c.file);
        ASSERT_GT(rows.size(), 3000u);
        const double seconds = rows.back().tMs / 1000.0;
        EXPECT_GE(seconds, 30.0);
        EXPECT_LE(seconds, 120.0);
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const auto& f = rows[i].frame;
            ASSERT_EQ(rows[i].tMs, 10 * i);  // 100 datagrams per second
            ASSERT_EQ(f.time, rows[i].tMs);
            ASSERT_EQ(f.car, c.car);
            ASSERT_FALSE(f.hasId);
            ASSERT_LE(f.gear, c.topGear);
            ASSERT_GE(f.speed, 0.0f);
            ASSERT_GE(f.rpm, 0.0f);
            for (float pedal : {f.throttle, f.brake, f.clutch}) {
                ASSERT_GE(pedal, 0.0f);
                ASSERT_LE(pedal, 1.0f);
            }
            if (i > 0) {
                const auto& p = rows[i - 1].frame;
                // Gears change one step at a time (reverse, neutral, first ...).
                ASSERT_LE(std::abs(f.gear - p.gear), 1) << "at " << rows[i].tMs << " ms";
                // At most 5 g of acceleration or braking.
                ASSERT_LE(std::abs(f.speed - p.speed), 0.5f) << "at " << rows[i].tMs << " ms";
                ASSERT_LE(f.fuel, p.fuel);
            }
        }
        // The engine starts from rest and is switched off at the end.
        EXPECT_EQ(rows.front().frame.rpm, 0.0f);
        EXPECT_EQ(rows.back().frame.rpm, 0.0f);
        EXPECT_EQ(rows.back().frame.speed, 0.0f);
        EXPECT_LT(rows.back().frame.fuel, rows.front().frame.fuel);
        if (c.fuelWarning) {
            EXPECT_GT(rows.front().frame.fuel, 0.05f);
            EXPECT_LT(rows.back().frame.fuel, 0.05f);
        }
    }
}

TEST(DemoDrives, EngineSpeedFollowsRoadSpeedAndGear) {
    for (const auto& c : kCars) {
        SCOPED_TRACE(c.file);
        const auto rows = load(c.file);
        float peak = 0;
        for (const auto& r : rows) peak = std::max(peak, r.frame.rpm);
        EXPECT_GE(peak, c.peakRpmFrom);
        EXPECT_LE(peak, c.peakRpmTo);

        // One fixed ratio per gear, a longer one for each higher gear.
        const auto ratios = ratiosByGear(rows);
        float previousMedian = 1e9f;
        for (int g = 2; g <= c.topGear; ++g) {
            auto v = ratios[g];
            ASSERT_GE(v.size(), 50u) << "gear " << g;
            std::sort(v.begin(), v.end());
            const float median = v[v.size() / 2];
            EXPECT_GE(v.front(), median * 0.9f) << "gear " << g;
            EXPECT_LE(v.back(), median * 1.1f) << "gear " << g;
            EXPECT_LT(median, previousMedian * 0.9f) << "gear " << g;
            previousMedian = median;
        }
    }
}

TEST(DemoDrives, DriverDoesEverythingTheSoundsReactTo) {
    for (const auto& c : kCars) {
        SCOPED_TRACE(c.file);
        const auto rows = load(c.file);
        float peak = 0;
        for (const auto& r : rows) peak = std::max(peak, r.frame.rpm);

        // Every gear is reached by an upshift, from second to the top one.
        std::set<int> upshiftsInto;
        for (std::size_t i = 1; i < rows.size(); ++i)
            if (rows[i].frame.gear == rows[i - 1].frame.gear + 1 && rows[i].frame.gear > 2)
                upshiftsInto.insert(rows[i].frame.gear);
        std::set<int> allGears;
        for (int g = 3; g <= c.topGear; ++g) allGears.insert(g);
        EXPECT_EQ(upshiftsInto, allGears);

        int liftOffs = 0, brakingDownshifts = 0, valveDumps = 0, signalEdges = 0;
        std::set<int> signals;
        std::size_t limiterRows = 0;
        bool tc = false;
        float maxBoost = 0, minBoost = 0;
        for (std::size_t i = 1; i < rows.size(); ++i) {
            const auto& f = rows[i].frame;
            const auto& p = rows[i - 1].frame;
            // A lift-off at high revs: the pedal comes up at once and stays up
            // longer than a gear change takes.
            if (p.throttle >= 0.9f && f.throttle <= 0.3f && f.rpm > 0.8f * peak) {
                bool staysUp = true;
                for (std::size_t k = i; k < std::min(rows.size(), i + 50); ++k)
                    staysUp = staysUp && rows[k].frame.throttle <= 0.3f;
                liftOffs += staysUp;
            }
            if (f.gear >= 2 && f.gear < p.gear && f.brake > 0.3f && f.speed > c.downshiftSpeed) ++brakingDownshifts;
            if (p.turbo - f.turbo >= 0.5f) ++valveDumps;
            maxBoost = std::max(maxBoost, f.turbo);
            minBoost = std::min(minBoost, f.turbo);
            const int sig = f.flags & 192, prevSig = p.flags & 192;
            if (sig) signals.insert(sig);
            if (sig && !prevSig) ++signalEdges;
            if (f.flags & 8) {
                ++limiterRows;
                EXPECT_EQ(f.flags, 8) << "at " << rows[i].tMs << " ms";  // the limiter alone lights
                EXPECT_GE(f.speed * 3.6f, 73.0f) << "at " << rows[i].tMs << " ms";
                EXPECT_LE(f.speed * 3.6f, 80.0f) << "at " << rows[i].tMs << " ms";
                EXPECT_GT(f.throttle, 0.25f) << "at " << rows[i].tMs << " ms";
            }
            tc = tc || (f.flags & 16);
        }
        EXPECT_GE(liftOffs, 2);
        EXPECT_GE(brakingDownshifts, 2);
        EXPECT_EQ(signals, c.signals);
        EXPECT_GE(signalEdges, 3 * static_cast<int>(c.signals.size()));  // blinking, not steady
        EXPECT_EQ(limiterRows >= 300, c.pitLimiter) << limiterRows << " rows with the limiter on";
        if (!c.pitLimiter) {
            EXPECT_EQ(limiterRows, 0u);
        }
        EXPECT_EQ(tc, c.tractionControl);
        EXPECT_EQ(minBoost, 0.0f);
        if (c.turbo) {
            EXPECT_GE(maxBoost, 0.8f);
            EXPECT_LE(maxBoost, 1.6f);
            EXPECT_GE(valveDumps, 3);
        } else {
            EXPECT_EQ(maxBoost, 0.0f);
        }
    }
}
