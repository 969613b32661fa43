// "User Files": a folder for every car and, as an example to start from, a
// complete set for the XR GT TURBO (XRT), a turbocharged four-cylinder road
// car, with its set file.
//
// Tuning the set file to the recordings. The engine plays every band at
// rate = rpm * gbl_range + gbl_freq_offset + band_freq. A recording made at
// engine speed R follows the engine in tune at every speed only when its rate
// is proportional to the speed, rate = 44100 * rpm / R: so both offsets are 0
// and gbl_range = 44100 / R. With offsets a band stays in tune only at one
// point (two bands a and b would meet in tune at a crossover P only if
// R_a + R_b = P + 44100 / gbl_range, and drift apart on either side). So all
// eight bands are recorded at the same speed, 44100 / 10 = 4410 rpm with
// gbl_range 10, and differ in character instead: each is voiced for the
// speeds where it is heard (idle lumpiness low down, a hard edge high up).
// Cross-fades between bands are therefore always in tune.
//
// The other values:
// - crossovers on 2400 / 4000 / 5600, off 2000 / 3600 / 5200: the XR GT
//   TURBO idles near 1000 and revs to 7000; each band covers about 1600 rpm
//   around the speed it is voiced for (on 1600, 3200, 4800, 6400; off 1400,
//   2800, 4400, 6000). The off points sit a little lower because lifting at
//   high revs should reach the lower, burbling bands sooner;
// - drivetrain: off-throttle whine follows the engine with the same 10 Hz
//   per rpm (recorded at 4410 rpm, in tune with the engine); on-throttle
//   whine follows road speed at 1000 Hz per m/s (recorded at 44.1 m/s,
//   159 km/h), splits at 4500 rpm and 150 km/h, and is kept quiet (a road
//   car's helical gears);
// - turbo: the whistle plays at turbo_state + 44100 + turbo_freq, and
//   turbo_state is boost * 20000 + 24000 on boost. turbo_freq -20000 puts the
//   recording's own pitch at -0.2 bar (spooling up); 1 bar plays it at 1.54
//   times, and spooling down glides it to 0.55 times before it stops;
// - valve spring 2: the XRT's trigger is spring / 100 - 0.04 = -0.02, so the
//   valve blows on a boost drop of more than 0.05 bar between datagrams (a
//   real lift from boost, not a wobble of the foot);
// - fuel warning every 6 s below 8 % of the tank;
// - shift and backfire sounds are played 10 dB over the master volume, so
//   their offsets pull them back under the engine.

#include <string>
#include <system_error>

#include "dsp/biquad.h"
#include "dsp/oscillator.h"
#include "dsp/signal_ops.h"
#include "effects.h"
#include "engine_tones.h"
#include "media_parts.h"
#include "soundset/slots.h"
#include "soundset/sound_set_record.h"
#include "telemetry/outgauge.h"

namespace ronka::synth {

namespace {

using soundset::SoundSetRecord;
namespace pos = soundset::pos;

constexpr const char* kCode = "XRT";

SoundSetRecord exampleRecord() {
    SoundSetRecord r = SoundSetRecord::defaults();
    const int on[3] = {2400, 4000, 5600}, off[3] = {2000, 3600, 5200};
    for (int i = 0; i < 3; ++i) {
        r.set(pos::rpm_on1 + i, on[i]);
        r.set(pos::rpm_off1 + i, off[i]);
    }
    // Band volumes: on very low, low, mid, high, then off very low .. high.
    // The recordings of a group are equally loud, so equal offsets keep the
    // bands level where they cross; the overrun sits 2 dB further down.
    const int bandVol[8] = {0, 0, 0, 0, -200, -200, -200, -200};
    for (int k = 0; k < 8; ++k) {
        r.set(pos::band_vol + k, bandVol[k]);
        r.set(pos::band_freq + k, 0);
    }
    r.set(pos::gbl_range, 10.0);
    r.set(pos::gbl_freq_offset, 0);
    for (int g = 0; g < 7; ++g) {
        r.set(pos::shift_up_vol + g, -900);
        r.set(pos::shift_down_vol + g, g == 0 ? -700 : -900);
    }
    r.set(pos::backfire_vol, -400);
    r.set(pos::backfire_vol + 1, -200);
    r.set(pos::backfire_timing, 5);
    r.set(pos::backfire_timing + 1, 4);
    r.set(pos::gbl_range_dt_on, 1000.0);
    r.set(pos::gbl_range_dt_off, 10.0);
    const int dtVol[4] = {-800, -600, -1000, -800};  // on low, on high, off low, off high
    for (int k = 0; k < 4; ++k) {
        r.set(pos::dt_vol + k, dtVol[k]);
        r.set(pos::dt_freq + k, 0);
    }
    r.set(pos::dt_split_rpm, 4500);
    r.set(pos::dt_split_speed, 150);
    r.set(pos::valve_vol, 0);
    r.set(pos::valve_spring, 2.0);
    r.set(pos::turbo_vol, -400);
    r.set(pos::turbo_freq, -20000);
    r.set(pos::brakes_vol, -800);
    r.set(pos::brakes_freq, 0);
    r.set(pos::road_noise_vol, -300);
    r.set(pos::fuel_vol, -600);
    r.set(pos::fuel_interval, 6000);
    r.set(pos::fuel_limit, 8);
    return r;
}

// The speed each band is voiced for, in slot order (off very low .. high,
// on very low .. high).
constexpr double kHeardRpm[8] = {1400, 2800, 4400, 6000, 1600, 3200, 4800, 6400};

std::string slotPath(int slot) {
    const std::string code = kCode;
    return "User Files/" + code + "/" + code + std::string(soundset::kSlots[slot].suffix);
}

Signal engineBand(const SoundSetRecord& r, int slot) {
    const bool on = slot >= soundset::slot::on_verylow;
    const int band = on ? slot - soundset::slot::on_verylow : slot;  // 0 very low .. 3 high
    const int k = on ? band + 1 : band + 5;                          // band_freq index
    const RateLaw law{1.0, r.gbl_range(), static_cast<double>(r.gbl_freq_offset()), static_cast<double>(r.band_freq(k))};
    EngineTone tone = turboFourTone(on, band / 3.0, 3000 + static_cast<uint64_t>(slot));
    if (band == 0) tone = lumpier(tone);
    Signal x = renderEngineLoop(EngineLayout::inlineFour(), tone, law.recordingRpm(), 2.0, law.ratio(kHeardRpm[slot])).samples;
    // One RMS level for every band of a group (the lumpy idle bands may stay
    // a little under it to keep their peaks clear of full scale).
    normalizeRms(x, on ? -10.0 : -21.0, on ? -1.0 : -1.5);
    return x;
}

// A road car's manual box: the lever's snick and the gear's clunk, a little
// different for every gear.
ClunkSound manualClunk(int gear, uint64_t seed) {
    ClunkSound s;
    const double p = 1.0 + 0.03 * gear;
    s.length = 0.45;
    s.clunkAt = 0.07;
    s.thumpHz = 95 * p;
    s.thumpDecay = 0.035;
    s.clickHz = 2800 * p;
    s.clickLevel = 0.5;
    s.ringHz[0] = 1100 * p;
    s.ringHz[1] = 1750 * p;
    s.ringHz[2] = 2900 * p;
    s.ringDecay = 0.045;
    s.seatDelay = 0.05;
    s.seatLevel = 0.4;
    s.whooshLevel = 0.3;
    s.whooshFromHz = 1400;
    s.whooshToHz = 400;
    s.whooshLength = 0.2;
    s.seed = seed;
    return s;
}

// Downshift with a heel-and-toe blip of the four.
Signal manualDown(int gear) {
    ClunkSound s = manualClunk(gear, 3200 + static_cast<uint64_t>(gear));
    s.clunkAt = 0.2;
    s.whooshLevel = 0.15;
    s.length = 0.55;
    Signal x = gearClunk(s);
    const double from = 3000 + 250 * gear;
    EngineTone tone = turboFourTone(true, 0.4, 3250 + static_cast<uint64_t>(gear));
    const Curve rpm{{0, from}, {0.1, from + 1600}, {0.22, from + 1100}, {0.55, from + 900}};
    const Curve gain{{0, 0}, {0.02, 0.9}, {0.11, 0.7}, {0.2, 0.05}, {0.55, 0.0}};
    Signal blip = renderEngineShot(EngineLayout::inlineFour(), tone, rpm, gain, 0.55, 1.0);
    mixInto(x, blip, 0.5 / std::max(peakOf(blip), 1e-9));
    fadeEnds(x, 0.001, 0.05);
    normalizePeak(x, -3.0);
    return x;
}

// Into reverse: a heavier clunk and the short whine of the straight-cut
// idler gear running down.
Signal reverseShift() {
    ClunkSound s = manualClunk(0, 3300);
    s.thumpHz = 80;
    s.seatLevel = 0.6;
    s.length = 0.5;
    Signal x = gearClunk(s);
    double p = 0.0;
    for (std::size_t i = 0; i < x.size(); ++i) {
        const double t = static_cast<double>(i) / kSampleRate;
        p += (1400.0 * std::max(0.0, 1.0 - t / 0.3)) / kSampleRate;
        x[i] += 0.12 * std::sin(kTwoPi * p) * attackDecay(t - 0.09, 0.01, 0.08);
    }
    fadeEnds(x, 0.001, 0.05);
    normalizePeak(x, -3.0);
    return x;
}

}  // namespace

void writeExampleSet(MediaSink& sink) {
    namespace slot = soundset::slot;
    const SoundSetRecord rec = exampleRecord();

    for (int s = slot::off_verylow; s <= slot::on_high; ++s) sink.wav(slotPath(s), [rec, s] { return engineBand(rec, s); });

    // Backfires play near their own rate (2 r + 40000 and r + 42000, r < 3000).
    // The turbine muffles them.
    sink.wav(slotPath(slot::backfire1), [] {
        BackfireSound b;
        b.bangs = {{0.01, 1.0, 0.01, 85}, {0.11, 0.25, 0.006, 100}};
        b.length = 0.4;
        b.pipeHz = 85;
        b.brightnessHz = 3200;
        b.seed = 3100;
        Signal x = backfire(b);
        normalizePeak(x, -3.0);
        return x;
    });
    sink.wav(slotPath(slot::backfire2), [] {
        BackfireSound b;
        b.bangs = crackleSeries(5, 0.1, 0.4, 95, 3101);
        b.bangs.insert(b.bangs.begin(), Bang{0.01, 1.0, 0.014, 80});
        b.length = 0.7;
        b.pipeHz = 85;
        b.brightnessHz = 3500;
        b.seed = 3102;
        Signal x = backfire(b);
        normalizePeak(x, -2.0);
        return x;
    });

    // Drivetrain. Off throttle: the input shaft at 4410 rpm (10 Hz per rpm).
    // On throttle: the pinion at 44.1 m/s (1000 Hz per m/s) with 0.31 m
    // wheels and a 3.9 final drive.
    auto whine = [](bool onThrottle, bool high, uint64_t seed) {
        WhineSound w;
        w.seed = seed;
        if (onThrottle) {
            w.shaftHz = 44.1 / (kTwoPi * 0.31) * 3.9;
            w.meshes = {{10, 1.0}, {33, high ? 0.4 : 0.25}};
            w.rattle = 0.02;
        } else {
            w.shaftHz = 4410.0 / 60.0;
            w.meshes = {{19, 1.0}, {29, high ? 0.35 : 0.2}};
            w.rattle = high ? 0.04 : 0.12;
        }
        w.noise = 0.2;
        Signal x = whineLoop(w);
        normalizePeak(x, -4.0);
        return x;
    };
    sink.wav(slotPath(slot::dt_off_low), [=] { return whine(false, false, 3110); });
    sink.wav(slotPath(slot::dt_off_high), [=] { return whine(false, true, 3111); });
    sink.wav(slotPath(slot::dt_on_low), [=] { return whine(true, false, 3112); });
    sink.wav(slotPath(slot::dt_on_high), [=] { return whine(true, true, 3113); });

    // Shifts play at 42000 to 47000 Hz, about their own rate.
    for (int g = 1; g <= 7; ++g)
        sink.wav(slotPath(slot::shift_up1 + g - 1), [=] {
            Signal x = gearClunk(manualClunk(g, 3150 + static_cast<uint64_t>(g)));
            normalizePeak(x, -3.0);
            return x;
        });
    sink.wav(slotPath(slot::shift_r), [] { return reverseShift(); });
    for (int g = 1; g <= 6; ++g) sink.wav(slotPath(slot::shift_down1 + g - 1), [=] { return manualDown(g); });

    // The valve is played 10 dB under the master level, 1 dB louder for
    // every 0.1 bar of boost left, and 12 dB lower still once the pressure
    // stops falling: so it is made as loud as a one-shot may be, and its
    // set volume is at the top of its range.
    sink.wav(slotPath(slot::valve), [] {
        Signal x = blowOffValve(3600, 900, 0.7, 3400);
        normalizePeak(x, -1.0);
        return x;
    });
    // Own pitch at -0.2 bar; 3000 Hz here is heard at 4.6 kHz on 1 bar.
    sink.wav(slotPath(slot::turbo), [] {
        Signal x = turboLoop(3000, 2.0, 3401);
        normalizePeak(x, -4.0);
        return x;
    });
    // Played at brake * 2500 + 41100 Hz, a little under its own rate.
    sink.wav(slotPath(slot::brakes), [] {
        Signal x = squealLoop(3950, 2.0, 3402);
        normalizePeak(x, -6.0);
        return x;
    });
    // With road_noise_vol -300 it plays at speed * 60 - 3800 over the
    // master level: at 160 km/h about 13 dB under the engine at full
    // throttle, and gone below walking pace.
    sink.wav(slotPath(slot::road_noise), [] {
        Signal x = roadNoiseLoop(3.0, 120, 650, 3403);
        normalizeRms(x, -12.0, -1.5);
        return x;
    });
    sink.wav(slotPath(slot::fuel), [] {
        Signal x = beepPair(1568, 1319, 0.22);
        normalizePeak(x, -6.0);
        return x;
    });

    std::error_code ec;
    const std::string root = sink.root().string();
    if (std::filesystem::exists(soundset::setFilePath(root, kCode), ec)) {
        ++sink.report().kept;
    } else if (soundset::writeSetFile(root, kCode, rec)) {
        ++sink.report().written;
    } else {
        sink.report().failed.push_back(std::string("User Files/") + kCode + "/" + kCode + ".dat");
    }
}

MediaReport writeProgramMedia(const std::filesystem::path& root) {
    MediaSink sink(root, false);
    // The selection tune takes longest: queued first, it does not hold up
    // the end.
    writeInterfaceSounds(sink);
    writeBuiltinSets(sink);
    writeSharedSounds(sink);
    return sink.run();
}

MediaReport writeUserFiles(const std::filesystem::path& root) {
    std::error_code ec;
    for (const telemetry::CarInfo& car : telemetry::kCarTable)
        std::filesystem::create_directories(root / "User Files" / std::string(car.code), ec);
    MediaSink sink(root, true);
    writeExampleSet(sink);
    return sink.run();
}

}  // namespace ronka::synth
