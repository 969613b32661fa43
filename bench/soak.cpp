// A long run in virtual time: hours of datagrams at 100 a second through
// the sound engine and OpenAL Soft's loopback device (the real mixer,
// rendering every frame of the run), the car and the mode changing every
// few minutes, through user sets with missing and damaged files, one of
// them damaged and mended again while the run goes on, and a pause without
// datagrams between stretches. Resident memory, open files and the sound
// library's live buffers are reported at the start, after the first round
// of every car in both modes (everything has been loaded once by then),
// every half hour and at the end, which is the end of a round (so the run
// lasts a little over the hours asked). Once warm they must not grow: the program
// ends with status 1 when they do, or when the mix ever holds a value that
// is not a finite number.
//
//   build/bench/soak [--hours H] [--stretch-minutes M]

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "audio/openal_sound_library.h"
#include "drive/demo_drives.h"
#include "engine/engine_state.h"
#include "process_stats.h"
#include "render_session.h"
#include "telemetry/outgauge_frame.h"

namespace {

namespace fs = std::filesystem;
using namespace ronka;

constexpr int kRate = 44100;
constexpr int64_t kDatagramMs = 10;
constexpr int64_t kWatchdogMs = 100;
constexpr int64_t kPauseMs = 5000;  // no datagrams between two stretches
constexpr int kBlockFrames = 1024;

// The stretches visit these cars in turn, the mode flipping at every one:
// with seven cars every car is met in both modes within fourteen stretches,
// the last of them XRT's whole user set.
const std::array<const char*, 7> kCars = {"FZR", "BF1", "FXR", "RB4", "UF1", "FO8", "XRT"};

void writeBytes(const fs::path& p, const std::string& bytes) {
    std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
}

std::string readBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A program folder with the built media and user sets of every kind: XRT
// whole, FXR a copy of it with files missing, damaged and a damaged set
// file, RB4 only its engine recordings and no set file, the rest empty.
struct SoakFolder {
    fs::path root;
    fs::path fxr;
    std::string goodWav;  // FXR_on_low.wav as it should be

    explicit SoakFolder(const fs::path& media) {
        std::random_device rd;
        root = fs::temp_directory_path() / ("ronka-soak-" + std::to_string(rd()));
        fs::create_directories(root / "User Files");
        fs::create_directory_symlink(media / "Sounds", root / "Sounds");
        fs::create_directory_symlink(media / "resources", root / "resources");
        for (const auto& car : telemetry::kCarTable) fs::create_directories(root / "User Files" / car.code);
        const fs::path xrtFrom = media / "User Files" / "XRT";
        const fs::path xrt = root / "User Files" / "XRT";
        fxr = root / "User Files" / "FXR";
        const fs::path rb4 = root / "User Files" / "RB4";
        for (const auto& e : fs::directory_iterator(xrtFrom)) {
            const std::string name = e.path().filename().string();
            fs::copy_file(e.path(), xrt / name);
            const std::string rest = name.substr(3);
            fs::copy_file(e.path(), fxr / ("FXR" + rest));
            if (rest.rfind("_on_", 0) == 0 || rest.rfind("_off_", 0) == 0) fs::copy_file(e.path(), rb4 / ("RB4" + rest));
        }
        for (const char* gone : {"FXR_on_mid.wav", "FXR_turbo.wav", "FXR_shift_up3.wav", "FXR_backfire2.wav"})
            fs::remove(fxr / gone);
        const std::string wav = readBytes(fxr / "FXR_off_low.wav");
        writeBytes(fxr / "FXR_off_low.wav", wav.substr(0, 44));  // the header alone
        std::mt19937 rng(7);
        std::string noise(4096, '\0');
        for (auto& c : noise) c = static_cast<char>(rng());
        writeBytes(fxr / "FXR_dt_on_low.wav", noise);
        std::string lying = wav.substr(0, 64);  // a header that promises far more than there is
        lying[40] = lying[41] = lying[42] = '\xff';
        writeBytes(fxr / "FXR_BrakeSqueal.wav", lying);
        writeBytes(fxr / "FXR.dat", "12,abc,,99999999999999999999,-5\r\n\x01\x02garbage");
        goodWav = readBytes(fxr / "FXR_on_low.wav");
    }
    ~SoakFolder() {
        std::error_code ec;
        fs::remove_all(root, ec);
    }

    // Between two stretches: one FXR recording turns to garbage or is
    // mended, another is deleted or comes back, a round damaged, the next
    // mended, so that FXR's user set is loaded either way.
    void damageOrMend(bool damage) {
        writeBytes(fxr / "FXR_on_low.wav", damage ? std::string(3000, '\x5a') : goodWav);
        if (damage)
            fs::remove(fxr / "FXR_off_high.wav");
        else
            writeBytes(fxr / "FXR_off_high.wav", goodWav);
    }
};

struct Sample {
    double minutes = 0;
    bench::ProcessStats process;
    std::size_t buffers = 0;
};

void print(const char* what, const Sample& s, double realSeconds) {
    std::printf("%-10s %8.1f min  resident %7.1f MB  open files %3d  sound buffers %3zu  (%.0f s real)\n", what,
                s.minutes, double(s.process.residentBytes) / (1024.0 * 1024.0), s.process.openFiles, s.buffers,
                realSeconds);
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    double hours = 4;
    double stretchMinutes = 3;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--hours" && i + 1 < argc) hours = std::atof(argv[++i]);
        else if (a == "--stretch-minutes" && i + 1 < argc) stretchMinutes = std::atof(argv[++i]);
        else {
            std::fprintf(stderr, "usage: soak [--hours H] [--stretch-minutes M]\n");
            return 2;
        }
    }
    const auto realStart = std::chrono::steady_clock::now();
    auto realSeconds = [&] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - realStart).count();
    };

    SoakFolder folder(RONKA_MEDIA_DIR);
    auto lib = audio::OpenALSoundLibrary::createLoopback(kRate);
    if (!lib || !lib->isOpen()) {
        std::fprintf(stderr, "soak: cannot open an OpenAL Soft loopback device\n");
        return 1;
    }
    render::RenderOptions options;
    options.root = folder.root.string();
    render::EngineRig rig(*lib, options);
    engine::Engine& eng = rig.engine();
    engine::EngineState& state = eng.state();

    // Every row of the three demo drives, over and over, in the car of the
    // stretch.
    std::vector<telemetry::OutGaugeFrame> frames;
    for (const auto& d : drive::makeDemoDrives())
        for (const auto& row : d.rows) frames.push_back(row.frame);

    const int64_t endMs = static_cast<int64_t>(hours * 3600'000.0);
    const int64_t stretchMs = static_cast<int64_t>(stretchMinutes * 60'000.0);
    // One round: every car in both modes. The samples are taken between
    // rounds, always with the same car loaded in the same mode.
    const int round = static_cast<int>(2 * kCars.size());
    auto sample = [&](int64_t ms) { return Sample{double(ms) / 60000.0, bench::processStats(), lib->bufferCount()}; };

    const Sample start = sample(0);
    print("start", start, realSeconds());
    std::vector<Sample> rounds;
    int64_t nextReport = 30 * 60'000;

    std::vector<float> block(2 * kBlockFrames);
    int64_t framesDone = 0;
    float peak = 0;
    bool finite = true;
    auto renderUntil = [&](int64_t ms) {
        const int64_t target = ms * kRate / 1000;
        while (framesDone < target) {
            const int n = static_cast<int>(std::min<int64_t>(kBlockFrames, target - framesDone));
            lib->renderFrames(block.data(), n);
            for (int i = 0; i < 2 * n; ++i) {
                if (!std::isfinite(block[i])) finite = false;
                peak = std::max(peak, std::abs(block[i]));
            }
            framesDone += n;
        }
        rig.setNow(ms);
    };

    int64_t now = 0;
    int64_t nextWatchdog = kWatchdogMs;
    std::size_t frame = 0;
    std::size_t datagrams = 0;
    int stretch = 0;
    // Moves the clock to `until`, delivering the timer ticks on the way and,
    // while `sending`, a datagram every 10 ms.
    auto run = [&](int64_t until, const char* car, bool sending) {
        int64_t nextDatagram = now;
        for (;;) {
            const int64_t fuelAt = rig.fuelTimer().nextTick().value_or(std::numeric_limits<int64_t>::max());
            const int64_t dgAt = sending ? nextDatagram : std::numeric_limits<int64_t>::max();
            const int64_t at = std::min({dgAt, fuelAt, nextWatchdog});
            if (at >= until) break;
            renderUntil(at);
            now = at;
            if (at == nextWatchdog) {
                eng.onWatchdogTick();
                nextWatchdog += kWatchdogMs;
            } else if (at == fuelAt) {
                rig.fuelTimer().markFired();
                eng.onFuelTimerTick();
            } else {
                telemetry::OutGaugeFrame f = frames[frame++ % frames.size()];
                f.car = car;
                f.time = static_cast<uint32_t>(at);
                eng.onDatagram(telemetry::encodeOutGauge(f));
                ++datagrams;
                nextDatagram += kDatagramMs;
            }
        }
        renderUntil(until);
        now = until;
    };

    while (now < endMs || stretch % round != 0) {
        const char* car = kCars[static_cast<std::size_t>(stretch) % kCars.size()];
        // The mode button: the fuel warning stops and the next datagram
        // loads the car again in the other mode.
        rig.fuelTimer().setEnabled(false);
        state.last_car_code = engine::kCarCodeNone;
        state.user_mode = stretch % 2;
        run(now + stretchMs, car, true);
        if ((stretch + 1) % round == 0) {
            rounds.push_back(sample(now));
            if (rounds.size() == 1) print("warm", rounds.front(), realSeconds());
        }
        run(now + kPauseMs, car, false);
        folder.damageOrMend((stretch / round) % 2 == 0);
        ++stretch;
        if (now >= nextReport) {
            print("", sample(now), realSeconds());
            nextReport += 30 * 60'000;
        }
    }
    const Sample end = rounds.back();
    print("end", end, realSeconds());
    const double audioHours = double(framesDone) / kRate / 3600.0;
    std::printf("%.2f h of sound rendered (%.0f x real time), %zu datagrams, %d stretches, %zu warnings, peak %.3f\n",
                audioHours, audioHours * 3600.0 / realSeconds(), datagrams, stretch, rig.warnings().size(), peak);

    const Sample& base = rounds.front();
    const double grownMb = double(end.process.residentBytes - base.process.residentBytes) / (1024.0 * 1024.0);
    bool ok = finite;
    if (!finite) std::printf("FAIL: the mix held a value that is not a finite number\n");
    if (end.buffers > base.buffers || end.process.openFiles > base.process.openFiles || grownMb > 2.0) {
        std::printf("FAIL: grew since warm: %+.1f MB resident, %+d open files, %+d sound buffers\n", grownMb,
                    end.process.openFiles - base.process.openFiles, int(end.buffers) - int(base.buffers));
        ok = false;
    } else {
        std::printf("no growth since warm: %+.2f MB resident, %+d open files, %+d sound buffers\n", grownMb,
                    end.process.openFiles - base.process.openFiles, int(end.buffers) - int(base.buffers));
    }
    return ok ? 0 : 1;
}
