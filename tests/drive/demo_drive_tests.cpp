// The demo drives in drives/: what ronkavox-make-drives writes today, and
// telemetry that a real car could have sent.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "drive/demo_drives.h"
#include "telemetry/drive_file.h"
#include "telemetry/outgauge.h"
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
    float setFuelLimit;             // the example set's low-fuel limit the fuel falls below, 0: none
    bool todaysWords;               // lights in DashLights and ShowLights, keys in the flag word
};

const CarExpectations kCars[] = {
    {"fzr_demo.csv", "FZR", 7400, 8100, 7, 18, false, true, false, {64, 128}, true, 0, false},
    {"bf1_demo.csv", "BF1", 18000, 19200, 8, 36, false, true, true, {64, 128}, true, 0, true},
    {"xrt_turbo.csv", "XRT", 6300, 7100, 6, 18, true, false, false, {128}, false, 0.08f, false},
};

// The lights on, as the sound rules read them from either layout.
int lightsOf(const OutGaugeFrame& f) { return dashFlags(f.flags, f.dashlights, f.showlights); }

// The example XRT set's blow-off valve trigger: spring 5 gives 5 / 100 - 0.04,
// and the valve fires on a drop of more than the trigger plus 0.07 bar.
constexpr float kValveFiringDrop = 0.01f + 0.07f;

std::string committed(const std::string& file) {
    std::ifstream in(std::string(RONKA_DRIVES_DIR) + "/" + file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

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

// On every platform the generator's drives come out of the drive file
// writer as the committed bytes (no line ends of the platform's own).
TEST(DemoDrives, CommittedFilesAreWhatTheGeneratorsDrivesWrite) {
    ronka::test::TempDir dir;
    const auto drives = ronka::drive::makeDemoDrives();
    ASSERT_EQ(drives.size(), std::size(kCars));
    for (const auto& d : drives) {
        std::string error;
        ASSERT_TRUE(writeDriveFile(dir / d.fileName, d.rows, d.columns, d.comments, &error)) << error;
        EXPECT_TRUE(dir.read(d.fileName) == committed(d.fileName)) << d.fileName << " differs from the generator's";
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

// A drive of today's simulator reports its lights in DashLights and
// ShowLights on every row and holds keys in the flag word (Shift and Ctrl
// through the limiter stretch), while the older drives leave both words 0.
TEST(DemoDrives, LightsComeInTheWordsOfTheirSimulatorVersion) {
    for (const auto& c : kCars) {
        SCOPED_TRACE(c.file);
        const auto rows = load(c.file);
        std::size_t keyRows = 0, limiterWithKeys = 0, shiftLight = 0;
        for (const auto& r : rows) {
            const auto& f = r.frame;
            if (!c.todaysWords) {
                ASSERT_EQ(f.dashlights, 0u) << "at " << r.tMs << " ms";
                ASSERT_EQ(f.showlights, 0u) << "at " << r.tMs << " ms";
                continue;
            }
            ASSERT_NE(f.dashlights, 0u) << "at " << r.tMs << " ms";
            ASSERT_EQ(f.showlights & ~f.dashlights, 0u) << "at " << r.tMs << " ms";  // only lights the car has
            constexpr unsigned kKeys = kFlagWordShiftKey | kFlagWordCtrlKey;
            ASSERT_EQ(f.flags & ~kKeys, 0u) << "at " << r.tMs << " ms";  // Shift and Ctrl only
            keyRows += f.flags != 0;
            limiterWithKeys += f.flags == kKeys && pitLimiterAlone(static_cast<uint8_t>(lightsOf(f)));
            shiftLight += (lightsOf(f) & kFlagShiftLight) != 0;
        }
        if (c.todaysWords) {
            EXPECT_GE(limiterWithKeys, 300u);
            EXPECT_EQ(keyRows, limiterWithKeys);
            EXPECT_GE(shiftLight, 100u);
        }
    }
}

// The example XRT set repeats its fuel warning every 6 s once the fuel is
// below its limit (the limit less 0.001): the drive ends with at least 15 s
// below it, so the warning sounds at least twice.
TEST(DemoDrives, FuelFallsBelowTheSetLimitForTheLastSeconds) {
    int checked = 0;
    for (const auto& c : kCars) {
        if (c.setFuelLimit == 0) continue;
        SCOPED_TRACE(c.file);
        ++checked;
        const auto rows = load(c.file);
        ASSERT_FALSE(rows.empty());
        const float threshold = c.setFuelLimit - 0.001f;
        EXPECT_GE(rows.front().frame.fuel, c.setFuelLimit);
        const auto below = std::find_if(rows.begin(), rows.end(),
                                        [&](const DriveRow& r) { return r.frame.fuel < threshold; });
        ASSERT_NE(below, rows.end()) << "the fuel never falls below " << threshold;
        const uint32_t secondsBelowMs = rows.back().tMs - below->tMs;
        EXPECT_GE(secondsBelowMs, 15000u);
        EXPECT_LE(secondsBelowMs, 25000u);
        for (auto it = below; it != rows.end(); ++it) {
            ASSERT_LT(it->frame.fuel, threshold) << "at " << it->tMs << " ms";
            ASSERT_GT(it->frame.fuel, 0.0f) << "at " << it->tMs << " ms";  // 0 would mean no fuel data
        }
    }
    EXPECT_EQ(checked, 1);
}

// Follows the turbo whistle and blow-off valve as the sound engine does: the
// whistle jumps to its full pitch on every rise of the boost and drops 300 Hz
// on every datagram that does not rise, stopping below 0; the valve fires on
// a sudden drop and is turned down at the first datagram above 0.1 bar that
// drops by 0.03 bar or less.
TEST(DemoDrives, TurboWhistleHoldsAndValveVentsOverSeveralDatagrams) {
    for (const auto& c : kCars) {
        if (!c.turbo) continue;
        SCOPED_TRACE(c.file);
        const auto rows = load(c.file);
        int pitch = 0;
        bool whistling = false, valveOpen = false;
        std::size_t heldRows = 0, heldAtFullBoost = 0, heldRises = 0, firedAt = 0, firings = 0;
        std::size_t fullThrottleSince = 0;
        for (std::size_t i = 1; i < rows.size(); ++i) {
            const auto& f = rows[i].frame;
            const auto& p = rows[i - 1].frame;
            if (f.throttle < 0.99f) fullThrottleSince = i + 1;

            // Valve.
            const float drop = p.turbo - f.turbo;
            if (f.turbo > 0.1f) {
                if (drop > kValveFiringDrop) {
                    if (!valveOpen) {
                        valveOpen = true;
                        firedAt = i;
                        ++firings;
                        // The pressure falls over several datagrams, not at once.
                        EXPECT_LE(drop, p.turbo / 3) << "at " << rows[i].tMs << " ms";
                    }
                } else if (drop <= 0.03f) {
                    if (valveOpen) {
                        EXPECT_GE(i - firedAt, 10u) << "valve fired at " << rows[firedAt].tMs << " ms";
                    }
                    valveOpen = false;
                }
            }

            // Whistle.
            if (f.turbo > p.turbo) {
                whistling = true;
                pitch = static_cast<int>(std::lround(f.turbo * 20000 + 24000));
            } else if (f.turbo < 1.7f) {
                pitch -= 300;
                if (pitch < 0) {
                    pitch = 0;
                    whistling = false;
                }
            }
            // Full throttle held with the turbo working: the whistle stays up,
            // near the pitch of the boost, while the boost builds and at full
            // boost.
            if (i > fullThrottleSince && p.turbo > 0.1f) {
                ++heldRows;
                heldAtFullBoost += i >= fullThrottleSince + 100 && f.turbo >= 1.0f;
                heldRises += f.turbo > p.turbo;
                ASSERT_NE(f.turbo, p.turbo) << "at " << rows[i].tMs << " ms";
                ASSERT_TRUE(whistling) << "at " << rows[i].tMs << " ms";
                ASSERT_GE(pitch, f.turbo * 20000 + 24000 - 700) << "at " << rows[i].tMs << " ms";
            }
        }
        EXPECT_GE(heldAtFullBoost, 1000u);  // 10 s a second or more into full boost
        EXPECT_GT(heldRises * 2, heldRows);
        EXPECT_GE(firings, 8u);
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
            // The start of a sudden pressure drop, big enough for the valve.
            const float earlierDrop = i >= 2 ? rows[i - 2].frame.turbo - p.turbo : 0.0f;
            if (p.turbo - f.turbo > kValveFiringDrop && earlierDrop <= 0.03f) ++valveDumps;
            maxBoost = std::max(maxBoost, f.turbo);
            minBoost = std::min(minBoost, f.turbo);
            const int lights = lightsOf(f);
            const int sig = lights & kFlagSignals, prevSig = lightsOf(p) & kFlagSignals;
            if (sig) signals.insert(sig);
            if (sig && !prevSig) ++signalEdges;
            if (lights & kFlagPitLimiter) {
                ++limiterRows;
                EXPECT_TRUE(pitLimiterAlone(static_cast<uint8_t>(lights)))  // the limiter alone lights
                    << "at " << rows[i].tMs << " ms";
                EXPECT_GE(f.speed * 3.6f, 73.0f) << "at " << rows[i].tMs << " ms";
                EXPECT_LE(f.speed * 3.6f, 80.0f) << "at " << rows[i].tMs << " ms";
                EXPECT_GT(f.throttle, 0.25f) << "at " << rows[i].tMs << " ms";
            }
            tc = tc || (lights & kFlagTractionControl);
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
