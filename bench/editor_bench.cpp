// Cost of the editor's rules on the user-interface thread: the preview's
// 10 ms refresh and a drag step on OpenAL Soft's loopback device, and
// drawing the four band strips.

#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "audio/openal_sound_library.h"
#include "soundset/slots.h"
#include "ui/editor/band_graph.h"
#include "ui/editor/preview.h"
#include "ui/pointer.h"

namespace {

using namespace ronka;
using ui::editor::Preview;
using ui::editor::PreviewArea;

// One second of a 16-bit mono 441 Hz tone as a WAV image.
std::vector<uint8_t> toneWav() {
    constexpr uint32_t kFrames = 44100;
    std::vector<uint8_t> out;
    auto put = [&](uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
    };
    out.insert(out.end(), {'R', 'I', 'F', 'F'});
    put(36 + kFrames * 2, 4);
    out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    put(16, 4);
    put(1, 2);
    put(1, 2);
    put(44100, 4);
    put(88200, 4);
    put(2, 2);
    put(16, 2);
    out.insert(out.end(), {'d', 'a', 't', 'a'});
    put(kFrames * 2, 4);
    for (uint32_t i = 0; i < kFrames; ++i)
        put(static_cast<uint16_t>(std::lround(8000 * std::sin(2 * std::numbers::pi * 441 * i / 44100.0))), 2);
    return out;
}

// An editor with the twelve band and drivetrain recordings loaded, holding
// a note on the throttle-on strip.
struct PreviewRig {
    PreviewRig() : lib(audio::OpenALSoundLibrary::createLoopback(44100)) {
        lib->dsInit2(0, 2);
        lib->dsSetFormat(44100, 16, 2);
        const auto wav = toneWav();
        for (int s = 0; s < 14; ++s) slots[static_cast<std::size_t>(s)] = lib->dsCreateDSB(wav, 1, nullptr);
        preview.press(PreviewArea::On, ui::kRightButton, 3000 / 1.6);
        preview.release(PreviewArea::On, ui::kRightButton);
    }
    std::unique_ptr<audio::OpenALSoundLibrary> lib;
    soundset::SoundSetRecord record = soundset::SoundSetRecord::defaults();
    soundset::SlotBuffers slots{};
    int32_t master_vol = -1200, car = 7, edit_mode = 1;
    Preview preview{{record, slots, master_vol, car, edit_mode}, *lib};
};

void BM_PreviewRefresh(benchmark::State& state) {
    PreviewRig rig;
    for (auto _ : state) rig.preview.refresh();
}
BENCHMARK(BM_PreviewRefresh);

void BM_PreviewDragStep(benchmark::State& state) {
    PreviewRig rig;
    rig.preview.press(PreviewArea::On, ui::kLeftButton, 0);
    double x = 0;
    for (auto _ : state) {
        x = x >= 8750 ? 0 : x + 12.5;
        rig.preview.move(PreviewArea::On, ui::kLeftButton, x);
    }
}
BENCHMARK(BM_PreviewDragStep);

void BM_DrawFourStrips(benchmark::State& state) {
    const auto record = soundset::SoundSetRecord::defaults();
    soundset::SlotBuffers slots{};
    for (std::size_t i = 0; i < slots.size(); ++i) slots[i] = static_cast<audio::SoundBuffer>(i + 1);
    for (auto _ : state) {
        using ui::editor::Strip;
        for (Strip s : {Strip::On, Strip::Off, Strip::OnDt, Strip::OffDt})
            benchmark::DoNotOptimize(ui::editor::drawStrip(s, record, slots, 7));
    }
}
BENCHMARK(BM_DrawFourStrips);

}  // namespace

BENCHMARK_MAIN();
