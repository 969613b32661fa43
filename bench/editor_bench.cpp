// Cost of the editor's rules on the user-interface thread: the preview's
// 10 ms refresh and a drag step on OpenAL Soft's loopback device, drawing
// the four band strips, the full refresh of a newly loaded set, and loading
// a set copied from a system that ignores letter case out of a crowded
// folder.

#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>
#include <vector>

#include <filesystem>
#include <fstream>
#include <random>

#include "audio/openal_sound_library.h"
#include "audio/silent_sound_library.h"
#include "engine/timer.h"
#include "soundset/slots.h"
#include "ui/editor/band_graph.h"
#include "ui/editor/editor_logic.h"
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

// The program behind the editor, doing nothing.
struct QuietProgram final : ui::editor::EditorHost, ui::editor::SaveFormsHost {
    void playClick() override {}
    void loadCar(int) override {}
    bool chooseCar() override { return false; }
    void showLoadedLayers() override {}
    void setWatchdog(bool) override {}
    void editorClosed() override {}
    ui::editor::WavOutcome assignWav(int) override { return {}; }
    void removeWav(int) override {}
    void playSavedSound() override {}
    bool writeSet() override { return true; }
    void runModal(ui::editor::SaveForm) override {}
};

struct ManualTimer final : engine::Timer {
    void setInterval(int32_t ms) override { interval_ = ms; }
    int32_t interval() const override { return interval_; }
    void setEnabled(bool on) override { on_ = on; }
    bool enabled() const override { return on_; }
    int32_t interval_ = 0;
    bool on_ = false;
};

// display_new_setting for two sets in turn, so every box, slider and label
// has a new value to show and its rules run.
void BM_DisplayNewSetting(benchmark::State& state) {
    engine::KnobTable knobs{};
    engine::LayerTable layers{};
    engine::EngineState e(knobs, layers);
    e.selected_car = 7;
    e.edit_mode = 1;
    for (std::size_t i = 0; i < e.slots.size(); ++i) e.slots[i] = static_cast<audio::SoundBuffer>(i + 1);
    int32_t modified = 0, tab = 1;
    QuietProgram program;
    ManualTimer timer1, timer2;
    auto lib = audio::OpenALSoundLibrary::createLoopback(44100);
    ui::editor::EditorLogic logic({e, modified, tab}, program, program, *lib, timer1, timer2);
    soundset::SoundSetRecord a = soundset::SoundSetRecord::defaults(), b = a;
    b.set(soundset::pos::gbl_range, 7.5);
    b.set(soundset::pos::gbl_range_dt_on, 2500);
    b.set(soundset::pos::backfire_timing, 2);
    bool flip = false;
    for (auto _ : state) {
        e.record = (flip = !flip) ? a : b;
        logic.display_new_setting();
    }
}
BENCHMARK(BM_DisplayNewSetting);

// One pointer move of a crossover label dragged through the editor: the
// step, the push of its neighbours, every label re-captioned and its strip
// redrawn, as each mouse event of a drag costs the window.
void BM_CrossoverLabelDragMove(benchmark::State& state) {
    engine::KnobTable knobs{};
    engine::LayerTable layers{};
    engine::EngineState e(knobs, layers);
    e.selected_car = 7;
    e.edit_mode = 1;
    e.record = soundset::SoundSetRecord::defaults();
    for (std::size_t i = 0; i < e.slots.size(); ++i) e.slots[i] = static_cast<audio::SoundBuffer>(i + 1);
    int32_t modified = 0, tab = 1;
    QuietProgram program;
    ManualTimer timer1, timer2;
    auto lib = audio::OpenALSoundLibrary::createLoopback(44100);
    ui::editor::EditorLogic logic({e, modified, tab}, program, program, *lib, timer1, timer2);
    using ui::editor::Kind;
    const auto r = ui::editor::windowRect(ui::editor::place(
        ui::editor::placeIndex(Kind::ValueLabel, static_cast<int>(ui::editor::DragLabelId::rpm_label_on), 2)));
    const double x = r.left + 10, y0 = r.top + 10;
    logic.press(ui::kLeftButton, x, y0);
    double y = y0;
    bool up = true;
    for (auto _ : state) {
        // Up and down across the whole range, 100 rpm a move.
        if (e.record.rpm_on(2) >= 14000) up = false;
        if (e.record.rpm_on(2) <= 0) up = true;
        y += up ? -100 : 100;
        logic.move(ui::kLeftButton, x, y);
    }
    logic.release(ui::kLeftButton, x, y);
}
BENCHMARK(BM_CrossoverLabelDragMove);

struct NoBoxes final : Messages {
    void warning(const std::string&) override {}
    void inform(const std::string&) override {}
    bool askYesNo(const std::string&, const std::string&) override { return false; }
};

// A car folder "xrt" of 5,000 other files and the 33 recordings named in
// lower case: every slot is found by its case variant.
void BM_LoadSetInAnyCase(benchmark::State& state) {
    namespace fs = std::filesystem;
    const fs::path root = fs::temp_directory_path() / ("ronka-bench-" + std::to_string(std::random_device{}()));
    const fs::path folder = root / "User Files" / "xrt";
    fs::create_directories(folder);
    for (int i = 0; i < 5000; ++i) std::ofstream(folder / ("take" + std::to_string(i) + ".wav")) << "x";
    for (const soundset::SlotInfo& s : soundset::kSlots) {
        std::string name = "xrt" + std::string(s.suffix);
        for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        std::ofstream(folder / name) << "RIFF";
    }
    audio::SilentSoundLibrary lib;  // takes any recording without decoding it
    NoBoxes boxes;
    soundset::SlotBuffers slots{};
    for (auto _ : state) soundset::loadCarSlots(lib, boxes, root.string(), "XRT", slots);
    state.counters["loaded"] = static_cast<double>(std::count_if(slots.begin(), slots.end(), [](auto b) { return b != 0; }));
    std::error_code ec;
    fs::remove_all(root, ec);
}
BENCHMARK(BM_LoadSetInAnyCase)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
