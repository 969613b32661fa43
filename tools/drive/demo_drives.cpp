#include "drive/demo_drives.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>

#include "telemetry/outgauge.h"

namespace ronka::drive {

namespace {

constexpr double kDt = 0.01;          // one datagram every 10 ms
constexpr int kStepMs = 10;
constexpr double kPitSpeed = 75.0 / 3.6;  // m/s

// Blow-off valve: it opens on a lift above kVentFrom bar and lets the pressure
// fall by kVentRate of what is left, at least kVentMinDrop, each datagram, down
// to kVentTo: the first datagram falls by 0.11 bar or more, and each until the
// pressure is nearly gone by more than 0.03 bar.
constexpr double kVentFrom = 0.55, kVentTo = 0.05, kVentRate = 0.2, kVentMinDrop = 0.04;
// The ripple of a loaded turbo, bar per datagram.
constexpr double kRippleStep = 0.0015;

// What a car is like, in the few numbers the model needs.
struct CarData {
    const char* code;
    double idleRpm, redlineRpm, crankRpm;
    double shiftRpm;                  // full-throttle upshift point
    std::vector<double> rpmPerMs;     // engine rpm per m/s of road speed, first gear up
    double reverseRpmPerMs;
    double force;                     // drive acceleration = throttle * force * rpmPerMs * torque
    double grip, gripPerV2;           // traction limit, m/s^2 (grows with downforce)
    double drag, rolling;             // m/s^2 per (m/s)^2, and m/s^2
    double engineBrake;               // m/s^2 off throttle in first gear at the redline
    double brakeAccel, brakePerV2;    // m/s^2 at full pedal
    double revUp, revDown;            // free-revving engine, rpm per second
    int cutSteps;                     // datagrams without throttle during an upshift
    // Turbo (maxBoost 0: none).
    double maxBoost = 0, boostStartRpm = 0, boostFullRpm = 0;
    // Today's simulator reports the lights in DashLights (the ones the car
    // has) and ShowLights (the ones on) and keeps the flag word for keys;
    // 0: an older version, lights in the flag word.
    uint32_t dashLights = 0;
    double shiftLightRpm = 0;  // the shift light comes on here (0: never)
};

// Gear numbers as in the datagram.
constexpr int kReverse = 0, kNeutral = 1, kFirst = 2;

double clamp01(double x) { return std::clamp(x, 0.0, 1.0); }
double round2(double x) { return std::floor(x * 100.0 + 0.5) / 100.0; }
double round3(double x) { return std::floor(x * 1000.0 + 0.5) / 1000.0; }
double round4(double x) { return std::floor(x * 10000.0 + 0.5) / 10000.0; }

// Torque relative to the peak, by the fraction of the redline.
double torqueShape(double x) {
    static constexpr double pts[][2] = {{0.0, 0.45}, {0.3, 0.75}, {0.65, 1.0}, {0.9, 0.95}, {1.0, 0.85}, {1.08, 0.0}};
    if (x <= 0) return pts[0][1];
    for (std::size_t i = 1; i < std::size(pts); ++i)
        if (x <= pts[i][0])
            return pts[i - 1][1] + (pts[i][1] - pts[i - 1][1]) * (x - pts[i - 1][0]) / (pts[i][0] - pts[i - 1][0]);
    return 0;
}

struct Sample {
    double speed, rpm, throttle, brake, clutch, boost;
    int gear;
    uint8_t lights;  // dash lights on, in the one-byte layout
    uint16_t keys;   // keys today's simulator reports in the flag word
    double burn;     // fuel used in this step, arbitrary units
};

// A car and its driver, advanced one datagram at a time.
class Drive {
public:
    Drive(const CarData& car, uint64_t seed) : car_(car), rng_(seed) {}

    // ---- the driver's actions ----

    void mark(const std::string& what) { marks_.push_back({samples_.size(), what}); }

    void wait(double seconds) { run(seconds, [] {}); }

    void crank(double seconds) {
        cranking_ = true;
        wait(seconds);
        cranking_ = false;
        running_ = true;
        flare_ = 0.6;  // the engine catches and overshoots its idle speed
    }

    void stopEngine(double seconds) {
        running_ = false;
        throttle_ = 0;
        wait(seconds);
    }

    // Short stabs of the throttle in neutral.
    void blip(double to, double seconds) {
        run(seconds, [&] { towards(throttle_, to, 0.12); });
        run(0.6, [&] { towards(throttle_, 0.0, 0.2); });
    }

    void selectGear(int gear) {
        run(0.25, [&] { towards(clutch_, 1.0, 0.2); });
        gear_ = gear;
        wait(0.4);
    }

    // Clutch slipping at a held engine speed until the wheels catch up.
    void launch(double launchRpm, double throttle = 1.0) {
        launching_ = true;
        launchRpm_ = launchRpm;
        run(0.4, [&] { towards(throttle_, throttle, 0.1); });  // bring the revs up on the clutch
        until(12.0, [&] {
            towards(throttle_, throttle, 0.1);
            const double wheel = v_ * ratio();
            if (clutch_ > 0.5)
                clutch_ = std::max(0.5, clutch_ - 0.04);
            else
                clutch_ = std::min(clutch_, 0.5 * clamp01(1.0 - wheel / launchRpm_));
            return wheel >= rpm_ - 50;
        });
        launching_ = false;
        clutch_ = 0;
    }

    // Full throttle with upshifts at the shift point, until top gear reaches
    // stopRpm (or stopSpeed) or the time is up.
    void pull(int topGear, double stopRpm, double maxSeconds, double stopSpeed = 1e9) {
        int cut = 0;
        until(maxSeconds, [&] {
            if (cut > 0) {
                throttle_ = 0;
                if (cut == car_.cutSteps) ++gear_;  // the datagram after the lift shows the new gear
                --cut;
                return false;
            }
            if (gear_ < topGear && rpm_ >= car_.shiftRpm) {
                throttle_ = 0;  // lift for the shift
                cut = car_.cutSteps;
                return false;
            }
            if (gear_ >= topGear && (rpm_ >= stopRpm || v_ >= stopSpeed)) return true;
            towards(throttle_, 1.0, 0.34);
            return false;
        });
    }

    // Off the throttle at once (1 -> 0 in one datagram, or 1 -> 0.3 -> 0).
    void liftOff(double seconds, bool twoSteps = false) {
        if (twoSteps) {
            throttle_ = 0.3;
            step();
        }
        throttle_ = 0;
        wait(seconds);
    }

    // Brakes down to a speed, changing down whenever the revs fall below
    // downRpm (never below minGear, never past the redline).
    void brakeTo(double speed, double level, double downRpm, int minGear) {
        int sinceShift = 100;
        throttle_ = 0;
        until(20.0, [&] {
            towards(brake_, level, 0.15);
            ++sinceShift;
            if (gear_ > minGear && gear_ > kFirst && rpm_ < downRpm && sinceShift > 25 &&
                v_ * car_.rpmPerMs[static_cast<std::size_t>(gear_ - kFirst - 1)] < car_.redlineRpm * 0.93) {
                --gear_;
                sinceShift = 0;
            }
            return v_ <= speed;
        });
        run(0.1, [&] { towards(brake_, 0.0, 0.25); });
    }

    // Brakes to a standstill and takes the gearbox to neutral.
    void stop(double level, double downRpm) {
        brakeTo(0.0, level, downRpm, kFirst);
        gear_ = kNeutral;
        run(0.5, [&] {
            towards(brake_, 0.0, 0.05);
            towards(clutch_, 0.0, 0.05);
        });
    }

    // Part throttle holding a speed in the current gear.
    void cruise(double seconds, double speed) {
        run(seconds, [&] {
            const double want = std::clamp(0.3 + 0.25 * (speed - v_), 0.08, 0.85);
            towards(throttle_, want, 0.03);
            if (v_ > speed + 1.5) towards(brake_, 0.2, 0.05);
            else towards(brake_, 0.0, 0.1);
        });
    }

    // The pit speed limiter holds 75 km/h while the pedal stays half down.
    void pitLimiter(double seconds) {
        limiter_ = true;
        throttle_ = std::max(throttle_, 0.5);  // the pedal goes down as the limiter comes on
        int n = 0;
        run(seconds, [&] {
            // A slow triangle between 0.45 and 0.7.
            const int phase = n++ % 300;
            const double tri = phase < 150 ? phase / 150.0 : (300 - phase) / 150.0;
            towards(throttle_, 0.45 + 0.25 * tri, 0.05);
        });
        limiter_ = false;
    }

    void signal(uint8_t bit) {
        signal_ = bit;
        signalStart_ = samples_.size();
    }
    void signalOff() { signal_ = 0; }
    void tractionControl(bool on) { tc_ = on; }
    // Shift (1) and Ctrl (2) as today's simulator reports them.
    void holdKeys(uint16_t keys) { keys_ = keys; }

    // Reverses a few metres and stops again.
    void reverse(double seconds) {
        selectGear(kReverse);
        launch(car_.idleRpm * 1.8, 0.3);
        run(seconds, [&] { towards(throttle_, 0.25, 0.05); });
        throttle_ = 0;
        brakeTo(0.0, 0.5, 0, kReverse);
        gear_ = kNeutral;
        run(0.5, [&] {
            towards(brake_, 0.0, 0.05);
            towards(clutch_, 0.0, 0.05);
        });
    }

    bool todaysWords() const { return car_.dashLights != 0; }
    double speed() const { return v_; }
    double rpm() const { return rpm_; }
    int gear() const { return gear_; }
    void setGear(int g) { gear_ = g; }

    // ---- the finished drive ----

    telemetry::DriveRow row(std::size_t i, double fuel) const {
        const Sample& s = samples_[i];
        telemetry::DriveRow r;
        r.tMs = static_cast<uint32_t>(i * kStepMs);
        auto& f = r.frame;
        f.time = r.tMs;
        f.car = car_.code;
        if (todaysWords()) {
            f.flags = s.keys;
            f.dashlights = car_.dashLights;
            f.showlights = telemetry::showLightsOf(s.lights);
        } else {
            f.flags = s.lights;
        }
        f.gear = static_cast<uint8_t>(s.gear);
        f.speed = static_cast<float>(round2(s.speed));
        f.rpm = static_cast<float>(std::floor(s.rpm + 0.5));
        f.turbo = static_cast<float>(round3(s.boost));
        f.fuel = static_cast<float>(round4(fuel));
        f.throttle = static_cast<float>(round2(s.throttle));
        f.brake = static_cast<float>(round2(s.brake));
        f.clutch = static_cast<float>(round2(s.clutch));
        return r;
    }

    // Fuel falls from `full` to `last` in proportion to what the engine burns.
    std::vector<telemetry::DriveRow> rows(double full, double last) const {
        double total = 0;
        for (const auto& s : samples_) total += s.burn;
        std::vector<telemetry::DriveRow> out;
        double used = 0;
        for (std::size_t i = 0; i < samples_.size(); ++i) {
            used += samples_[i].burn;
            out.push_back(row(i, full - (full - last) * (total > 0 ? used / total : 0)));
        }
        return out;
    }

    // What happens from which row on.
    struct Mark {
        std::size_t row;
        std::string what;
    };
    const std::vector<Mark>& marks() const { return marks_; }

private:
    void run(double seconds, const std::function<void()>& control) {
        const int n = static_cast<int>(seconds / kDt + 0.5);
        for (int i = 0; i < n; ++i) {
            control();
            step();
        }
    }
    void until(double maxSeconds, const std::function<bool()>& control) {
        const int n = static_cast<int>(maxSeconds / kDt + 0.5);
        for (int i = 0; i < n; ++i) {
            if (control()) return;
            step();
        }
    }
    static void towards(double& pedal, double target, double perStep) {
        pedal += std::clamp(target - pedal, -perStep, perStep);
    }

    // Uniform in [-1, 1), from a 64-bit linear congruential generator.
    double noise() {
        rng_ = rng_ * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<double>(rng_ >> 11) * (2.0 / 9007199254740992.0) - 1.0;
    }

    double ratio() const {
        if (gear_ == kReverse) return car_.reverseRpmPerMs;
        if (gear_ < kFirst) return 0;
        return car_.rpmPerMs[static_cast<std::size_t>(gear_ - kFirst)];
    }

    double boostFactor() const { return car_.maxBoost > 0 ? 1.0 + 0.6 * boost_ / car_.maxBoost : 1.0; }

    void step() {
        const double r = ratio();
        const double wheel = v_ * r;
        const bool coupled = r > 0 && clutch_ < 0.01 && !launching_;
        double drive = 0, engineBrake = 0;

        if (!running_) {
            if (cranking_) {
                rpm_ += (car_.crankRpm + 40 * noise() - rpm_) * 0.3;
            } else {
                rpm_ *= 0.93;
                if (rpm_ < 30) rpm_ = 0;
            }
        } else if (coupled) {
            rpm_ += (wheel - rpm_) * 0.3;
            rpm_ += 4 * noise();
            const double torque = torqueShape(rpm_ / car_.redlineRpm) * boostFactor();
            if (rpm_ < car_.redlineRpm && !(limiter_ && v_ >= kPitSpeed)) drive = throttle_ * car_.force * r * torque;
            engineBrake = (1 - throttle_) * car_.engineBrake * (r / car_.rpmPerMs[0]) * (rpm_ / car_.redlineRpm);
            // Below the stall speed the clutch goes down by itself.
            if (wheel < car_.idleRpm * 0.9 && throttle_ < 0.5) clutch_ = 1;
        } else if (launching_ && r > 0) {
            const double target = std::max(launchRpm_, wheel);
            rpm_ += std::clamp(target - rpm_, -car_.revDown * kDt, car_.revUp * kDt) + 8 * noise();
            const double bite = clamp01((1.0 - clutch_) * 1.6);
            drive = bite * throttle_ * car_.force * r * torqueShape(rpm_ / car_.redlineRpm) * boostFactor();
        } else {
            const double target = car_.idleRpm * (1 + flare_) + throttle_ * (car_.redlineRpm * 0.97 - car_.idleRpm);
            rpm_ += std::clamp(target - rpm_, -car_.revDown * kDt, car_.revUp * kDt);
            rpm_ += (rpm_ < car_.idleRpm * 1.3 ? 6 : 3) * noise();
            flare_ *= 0.97;
        }
        drive = std::min(drive, car_.grip + car_.gripPerV2 * v_ * v_);

        double a = drive - engineBrake - car_.drag * v_ * v_ - (v_ > 0 ? car_.rolling : 0) -
                   brake_ * (car_.brakeAccel + car_.brakePerV2 * v_ * v_);
        v_ = std::max(0.0, v_ + a * kDt);

        double gauge = 0;  // the boost the datagram shows
        if (car_.maxBoost > 0) {
            const double load = (coupled || launching_) ? 1.0 : 0.15;
            const double spool = clamp01((rpm_ - car_.boostStartRpm) / (car_.boostFullRpm - car_.boostStartRpm));
            const double want = car_.maxBoost * spool * clamp01((throttle_ - 0.15) / 0.7) * load;
            // A sudden lift with real pressure in the intake opens the blow-off
            // valve; it stays open until the pressure is gone or the throttle
            // opens again.
            if (throttle_ < prevThrottle_ - 0.45 && boost_ > kVentFrom) venting_ = true;
            if (venting_ && (throttle_ >= 0.5 || boost_ <= kVentTo)) venting_ = false;
            if (venting_) {
                // Fastest at first, never slower than kVentMinDrop a datagram:
                // from 1.2 bar the pressure is gone in about 120 ms.
                boost_ = std::max(kVentTo, boost_ - std::max(kVentMinDrop, kVentRate * boost_));
            } else {
                boost_ += (want - boost_) * (want > boost_ ? 0.018 : 0.15);
            }
            gauge = boost_;
            // A loaded turbo never holds a perfectly still pressure: a small
            // ripple (0.006 bar, slow rise and quick fall every 50 ms) keeps
            // consecutive readings apart, rising four times out of five. Where
            // the ripple's fall just cancels the build-up, the reading rises
            // by the gauge's last digit instead of repeating.
            if (!venting_ && throttle_ > 0.15 && boost_ > 0.1) {
                gauge = round3(gauge + kRippleStep * (static_cast<double>(ripplePhase_) - 2.0));
                if (gauge == lastGauge_) gauge += 0.001;
                ripplePhase_ = (ripplePhase_ + 1) % 5;
            } else {
                ripplePhase_ = 0;
            }
            gauge = std::max(0.0, round3(gauge));
            lastGauge_ = gauge;
        }

        uint8_t lights = 0;
        if (car_.shiftLightRpm > 0 && rpm_ >= car_.shiftLightRpm) lights |= telemetry::kFlagShiftLight;
        if (limiter_) lights |= telemetry::kFlagPitLimiter;
        if (tc_) lights |= telemetry::kFlagTractionControl;
        if (signal_ && (samples_.size() - signalStart_) % 80 < 40) lights |= signal_;  // 0.4 s on, 0.4 s off

        const double burn = running_ ? 0.15 + throttle_ * rpm_ / car_.redlineRpm : 0.0;
        samples_.push_back({v_, std::max(0.0, rpm_), throttle_, brake_, clutch_, std::max(0.0, gauge), gear_, lights,
                            keys_, burn});
        prevThrottle_ = throttle_;
    }

    CarData car_;
    uint64_t rng_;
    std::vector<Sample> samples_;
    std::vector<Mark> marks_;

    double v_ = 0, rpm_ = 0, boost_ = 0, flare_ = 0;
    double throttle_ = 0, prevThrottle_ = 0, brake_ = 0, clutch_ = 0;
    int gear_ = kNeutral;
    bool running_ = false, cranking_ = false, launching_ = false, venting_ = false;
    int ripplePhase_ = 0;
    double lastGauge_ = 0;  // the boost of the last datagram, as it was shown
    double launchRpm_ = 0;
    bool limiter_ = false, tc_ = false;
    uint8_t signal_ = 0;
    uint16_t keys_ = 0;
    std::size_t signalStart_ = 0;
};

// Engine rpm per m/s from each gear's speed at the redline (km/h).
std::vector<double> ratiosFromTopSpeeds(double redline, std::initializer_list<double> kmh) {
    std::vector<double> r;
    for (double s : kmh) r.push_back(redline / (s / 3.6));
    return r;
}

const std::vector<std::string_view> kDemoColumns{"t_ms", "car",  "gear",     "flags", "speed", "rpm",
                                                  "turbo", "fuel", "throttle", "brake", "clutch"};
// Today's simulator: the lights in two words of their own.
const std::vector<std::string_view> kTodaysColumns{"t_ms",  "car",  "gear",     "flags", "dashlights", "showlights",
                                                    "speed", "rpm",  "turbo",    "fuel",  "throttle",   "brake",
                                                    "clutch"};

// A level the fuel falls below during the drive, and what that sounds like.
struct FuelMark {
    double level = 0;  // 0: none
    const char* what = "";
};

DemoDrive finish(const char* fileName, const char* title, const Drive& d, double fuelFrom, double fuelTo,
                 FuelMark fuelMark = {}) {
    DemoDrive out;
    out.fileName = fileName;
    out.rows = d.rows(fuelFrom, fuelTo);
    auto marks = d.marks();
    if (fuelMark.level > 0) {
        const auto below = std::find_if(out.rows.begin(), out.rows.end(),
                                        [&](const telemetry::DriveRow& r) { return r.frame.fuel < fuelMark.level; });
        if (below != out.rows.end()) {
            const auto row = static_cast<std::size_t>(below - out.rows.begin());
            const auto at = std::find_if(marks.begin(), marks.end(), [&](const auto& m) { return m.row > row; });
            marks.insert(at, {row, fuelMark.what});
        }
    }
    out.comments.push_back(title);
    if (d.todaysWords())
        out.comments.push_back(
            "Sent as today's simulator does: the lights in dashlights (the car has) and showlights (on), "
            "the Shift and Ctrl keys in flags.");
    out.comments.push_back("Made by ronkavox-make-drives; change the generator rather than this file.");
    out.comments.push_back("");
    for (const auto& m : marks) {
        char line[160];
        std::snprintf(line, sizeof line, "%6.2f s  %s", static_cast<double>(m.row) * kDt, m.what.c_str());
        out.comments.push_back(line);
    }
    out.columns = d.todaysWords() ? kTodaysColumns : kDemoColumns;
    return out;
}

// Through the pit lane at 75 km/h: left signal in, the limiter for
// `limiterSeconds` (with `keys` held, in today's simulator), right signal out.
void pitLane(Drive& d, double limiterSeconds, uint16_t keys = 0) {
    d.mark("left turn signal");
    d.signal(telemetry::kFlagSignalLeft);
    d.cruise(3.5, kPitSpeed);
    d.signalOff();
    d.cruise(0.6, kPitSpeed);
    d.mark(keys ? "pit speed limiter at 75 km/h, Shift and Ctrl held" : "pit speed limiter at 75 km/h");
    d.holdKeys(keys);
    d.pitLimiter(limiterSeconds);
    d.holdKeys(0);
    d.mark("right turn signal leaving the pit lane");
    d.signal(telemetry::kFlagSignalRight);
    d.cruise(3.2, kPitSpeed);
    d.signalOff();
}

DemoDrive fzrDemo() {
    CarData car{.code = "FZR",
                .idleRpm = 1000, .redlineRpm = 8000, .crankRpm = 260, .shiftRpm = 7600,
                .rpmPerMs = ratiosFromTopSpeeds(8000, {78, 112, 146, 180, 215, 255}),
                .reverseRpmPerMs = 8000 / (60 / 3.6),
                .force = 0.0244, .grip = 9.0, .gripPerV2 = 0.0006,
                .drag = 0.00044, .rolling = 0.15, .engineBrake = 2.5,
                .brakeAccel = 10.5, .brakePerV2 = 0.0008,
                .revUp = 14000, .revDown = 6000, .cutSteps = 6};
    Drive d(car, 19);
    d.mark("engine off in neutral");
    d.wait(1.5);
    d.mark("engine turns over and starts");
    d.crank(1.1);
    d.mark("idle, two blips");
    d.wait(1.5);
    d.blip(0.5, 0.25);
    d.wait(0.8);
    d.blip(0.7, 0.3);
    d.wait(1.2);
    d.mark("first gear and launch");
    d.selectGear(kFirst);
    d.launch(4500);
    d.mark("full throttle through the gears to sixth");
    d.pull(7, 6800, 30);
    d.mark("lift-off at high revs");
    d.liftOff(0.8);
    d.pull(7, 1e9, 1.2);
    d.mark("hard braking, changing down to third");
    d.brakeTo(24, 0.85, 5200, 4);
    d.mark("corner at part throttle");
    d.cruise(2.0, 24);
    d.mark("accelerate to fourth, two lift-offs");
    d.pull(5, 7500, 15);
    d.liftOff(0.6, true);
    d.pull(5, 7700, 2.0);
    d.liftOff(0.7);
    d.mark("braking to second for the pit lane");
    d.brakeTo(21.4, 0.7, 5600, 3);
    pitLane(d, 6.5);
    d.mark("accelerate to fifth");
    d.pull(6, 7000, 20);
    d.mark("lift-off, braking to a stop");
    d.liftOff(0.8);
    d.stop(0.8, 4800);
    d.mark("idle, reverse, idle");
    d.wait(1.0);
    d.reverse(0.8);
    d.wait(1.0);
    d.mark("engine off");
    d.stopEngine(1.5);
    return finish("fzr_demo.csv", "FZ50 GTR demo drive: 100 datagrams per second.", d, 0.08, 0.045);
}

DemoDrive bf1Demo() {
    CarData car{.code = "BF1",
                .idleRpm = 4000, .redlineRpm = 19000, .crankRpm = 1500, .shiftRpm = 18500,
                .rpmPerMs = ratiosFromTopSpeeds(19000, {105, 145, 180, 213, 245, 280, 320}),
                .reverseRpmPerMs = 19000 / (50 / 3.6),
                .force = 0.0184, .grip = 11.0, .gripPerV2 = 0.0022,
                .drag = 0.00044, .rolling = 0.2, .engineBrake = 4.0,
                .brakeAccel = 14.0, .brakePerV2 = 0.0025,
                .revUp = 40000, .revDown = 22000, .cutSteps = 2,
                .dashLights = telemetry::kShowShiftLight | telemetry::kShowHandbrake | telemetry::kShowPitLimiter |
                              telemetry::kShowTractionControl | telemetry::kShowSignalLeft |
                              telemetry::kShowSignalRight,
                .shiftLightRpm = 18000};
    Drive d(car, 7);
    d.mark("engine off in neutral");
    d.wait(1.2);
    d.mark("engine turns over and starts");
    d.crank(1.5);
    d.mark("idle, two blips");
    d.wait(1.5);
    d.blip(0.5, 0.2);
    d.wait(0.8);
    d.blip(0.8, 0.25);
    d.wait(1.0);
    d.mark("first gear, launch with traction control");
    d.selectGear(kFirst);
    d.tractionControl(true);
    d.launch(11000);
    d.pull(8, 1e9, 0.8);
    d.tractionControl(false);
    d.mark("full throttle through the gears to seventh");
    d.pull(8, 17000, 30);
    d.mark("lift-off at high revs");
    d.liftOff(0.6);
    d.pull(8, 1e9, 1.0);
    d.mark("hard braking from top speed, changing down to third");
    d.brakeTo(38, 1.0, 12500, 4);
    d.mark("corner at part throttle");
    d.cruise(2.0, 38);
    d.mark("accelerate to fifth, two lift-offs");
    d.pull(6, 18000, 15);
    d.liftOff(0.5, true);
    d.pull(6, 18200, 1.5);
    d.liftOff(0.6);
    d.mark("braking to second for the pit lane");
    d.brakeTo(21.4, 0.8, 11500, 3);
    pitLane(d, 8.0, telemetry::kFlagWordShiftKey | telemetry::kFlagWordCtrlKey);
    d.mark("accelerate to sixth");
    d.pull(7, 17500, 20);
    d.mark("lift-off, braking to a stop");
    d.liftOff(0.6);
    d.stop(0.9, 11000);
    d.mark("idle");
    d.wait(2.0);
    d.mark("engine off");
    d.stopEngine(1.5);
    return finish("bf1_demo.csv", "BMW Sauber F1 demo drive: 100 datagrams per second.", d, 0.08, 0.045);
}

DemoDrive xrtTurbo() {
    CarData car{.code = "XRT",
                .idleRpm = 900, .redlineRpm = 7000, .crankRpm = 220, .shiftRpm = 6700,
                .rpmPerMs = ratiosFromTopSpeeds(7000, {62, 100, 140, 180, 225}),
                .reverseRpmPerMs = 7000 / (50 / 3.6),
                .force = 0.0108, .grip = 8.0, .gripPerV2 = 0,
                .drag = 0.00047, .rolling = 0.15, .engineBrake = 2.0,
                .brakeAccel = 9.0, .brakePerV2 = 0,
                .revUp = 9000, .revDown = 4500, .cutSteps = 10,
                .maxBoost = 1.2, .boostStartRpm = 2500, .boostFullRpm = 4500};
    Drive d(car, 5);
    d.mark("engine off in neutral");
    d.wait(1.0);
    d.mark("engine turns over and starts");
    d.crank(0.9);
    d.mark("idle, a blip");
    d.wait(1.5);
    d.blip(0.6, 0.3);
    d.wait(1.2);
    d.mark("first gear and launch");
    d.selectGear(kFirst);
    d.launch(3500);
    d.mark("full throttle to fourth: boost builds, valve at every shift");
    d.pull(5, 6500, 25);
    d.mark("lift-off at full boost");
    d.liftOff(1.0);
    d.mark("braking to third");
    d.brakeTo(22, 0.7, 3800, 4);
    d.mark("part throttle: low boost");
    d.cruise(3.0, 22);
    d.mark("full throttle to fifth");
    d.pull(6, 1e9, 25, 52);
    d.mark("lift-off and braking to second");
    d.liftOff(0.8);
    d.brakeTo(14, 0.6, 4000, 3);
    d.mark("throttle stabs in second: boost up, valve on each lift");
    for (int i = 0; i < 3; ++i) {
        d.pull(3, 6000, 1.6);
        d.liftOff(0.9);
    }
    d.mark("right turn signal, part throttle");
    d.signal(telemetry::kFlagSignalRight);
    d.cruise(3.5, 20);
    d.signalOff();
    d.mark("braking to a stop");
    d.stop(0.6, 3000);
    d.mark("idle");
    d.wait(2.0);
    d.mark("engine off");
    d.stopEngine(1.0);
    // The example XRT set warns below 8 % of fuel (below 0.079), every 6 s: the
    // tank runs that low for the last 18 s.
    return finish("xrt_turbo.csv", "XR GT TURBO boost and blow-off drive: 100 datagrams per second.", d, 0.12, 0.0735,
                  {0.079, "fuel under the 8 % limit of the XRT set: its low-fuel warning repeats"});
}

}  // namespace

std::vector<DemoDrive> makeDemoDrives() { return {fzrDemo(), bf1Demo(), xrtTurbo()}; }

}  // namespace ronka::drive
