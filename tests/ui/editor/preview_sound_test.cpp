// The preview heard through OpenAL Soft's loopback device: dragging slowly
// along the throttle-on strip raises the pitch with the pointer and crosses
// the crossover points without a click, for the mixer alone and for the
// editor taking the pointer in window twips with its 10 ms refresh; a held
// note keeps its waveform when the axis label adds the other strip.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "audio/openal_sound_library.h"
#include "audio_test_support.h"
#include "soundset/slots.h"
#include "ui/editor/editor_logic.h"
#include "ui/editor/preview.h"
#include "ui/pointer.h"

namespace ronka::ui::editor {
namespace {

namespace pos = soundset::pos;
namespace slot = soundset::slot;

constexpr int kRate = 44100;
constexpr int kTick = 441;        // frames of one 10 ms refresh
constexpr double kToneHz = 441;   // 441 whole cycles in one second: a seamless loop
constexpr double kAmplitude = 0.25;
constexpr double kHzPerRpm = 10;  // gbl_range

// The largest second difference of the mix after the first tick (the onset
// of a tone from silence is a kink of its own). A tone of frequency f and
// amplitude a stays below a (2 pi f / rate)^2, and the resampler's straight
// lines between the recording's samples add kinks of about a (2 pi 441 /
// rate)^2; a step in the waveform (a restarted recording) shows as a second
// difference of the step's size, a good fraction of a.
double largestSecondDifference(std::span<const float> x) {
    double m = 0;
    for (std::size_t i = kTick; i < x.size(); ++i)
        m = std::max(m, std::abs(double(x[i]) - 2.0 * x[i - 1] + x[i - 2]));
    return m;
}

double smoothBound(double hz, double amplitude) {
    const double w = 2 * std::numbers::pi * std::max(hz, kToneHz) / kRate;
    return 4 * amplitude * w * w;
}

class PreviewSound : public ::testing::Test {
protected:
    void SetUp() override {
        lib = audio::OpenALSoundLibrary::createLoopback(kRate);
        ASSERT_TRUE(lib && lib->isOpen());
        ASSERT_TRUE(lib->dsInit2(0, 2));
        lib->dsSetFormat(kRate, 16, 2);
        test::ToneWav wav;
        wav.tones = {kToneHz};
        wav.amplitude = kAmplitude;
        const auto bytes = test::makeWav(wav);
        // The four throttle-on bands hold the same tone, so the pitch is one
        // line across the crossovers.
        for (int s : {slot::on_verylow, slot::on_low, slot::on_mid, slot::on_high}) {
            slots[static_cast<std::size_t>(s)] = lib->dsCreateDSB(bytes, 1, nullptr);
            ASSERT_NE(slots[static_cast<std::size_t>(s)], 0);
        }
        record.set(pos::gbl_range, kHzPerRpm);
        preview = std::make_unique<Preview>(PreviewValues{record, slots, master_vol, car, edit_mode}, *lib);
    }

    // One 10 ms tick of the editor's refresh and its sound.
    void tick() {
        preview->refresh();
        append(test::render(*lib, kTick));
    }
    void append(const test::Render& r) { out.insert(out.end(), r.left.begin(), r.left.end()); }
    // Expected pitch of the tone at an engine speed.
    static double hzAt(double rpm) { return kToneHz * rpm * kHzPerRpm / kRate; }

    std::unique_ptr<audio::OpenALSoundLibrary> lib;
    soundset::SoundSetRecord record = soundset::SoundSetRecord::defaults();  // points 2000, 5000, 8000
    soundset::SlotBuffers slots{};
    int32_t master_vol = 0;
    int32_t car = 7;
    int32_t edit_mode = 1;
    std::unique_ptr<Preview> preview;
    std::vector<float> out;
};

TEST_F(PreviewSound, ASlowDragRaisesThePitchWithThePointerAndNeverClicks) {
    // From 1500 to 9500 rpm in 20 rpm per 10 ms, across all three crossovers.
    double rpm = 1500;
    preview->press(PreviewArea::On, kLeftButton, rpm / 1.6);
    tick();
    std::vector<double> rpmOfTick{rpm};
    while (rpm < 9500) {
        rpm += 20;
        preview->move(PreviewArea::On, kLeftButton, rpm / 1.6);
        tick();
        rpmOfTick.push_back(rpm);
    }
    preview->release(PreviewArea::On, kRightButton);  // held, so the end is not a fade-out

    const double peak = test::peak(out);
    ASSERT_GT(peak, 0.5 * kAmplitude);
    EXPECT_LT(largestSecondDifference(out), smoothBound(hzAt(9500), peak));

    // Pitch over windows of 10 ticks, against the engine speed in the middle.
    double last = 0;
    int measured = 0;
    for (std::size_t t = 10; t + 10 <= rpmOfTick.size(); t += 10) {
        const std::span<const float> w(out.data() + t * kTick, 10 * kTick);
        if (test::rms(w) < 0.2 * kAmplitude) continue;  // two bands meeting out of phase
        const double hz = test::frequencyOf(w, kRate);
        const double expected = hzAt(rpmOfTick[t + 5] - 10);
        EXPECT_NEAR(hz, expected, 0.03 * expected) << "at " << rpmOfTick[t + 5] << " rpm";
        EXPECT_GT(hz, last);
        last = hz;
        ++measured;
    }
    EXPECT_GT(measured, 30);
}

TEST_F(PreviewSound, AHeldNoteKeepsItsWaveformWhenTheAxisLabelIsPressed) {
    // Hold a note at 3000 rpm, then press rpm_meter at the same place.
    preview->press(PreviewArea::On, kRightButton, 3000 / 1.6);
    preview->release(PreviewArea::On, kRightButton);
    for (int i = 0; i < 10; ++i) tick();
    append(test::render(*lib, 37));  // away from a zero crossing of the tone
    preview->press(PreviewArea::RpmMeter, kLeftButton, 3000 / 1.6);
    for (int i = 0; i < 10; ++i) tick();
    preview->release(PreviewArea::RpmMeter, kRightButton);

    const double peak = test::peak(out);
    ASSERT_GT(peak, 0.5 * kAmplitude);
    EXPECT_LT(largestSecondDifference(out), smoothBound(hzAt(3000), peak));
}

// The editor over a program that has nothing else to do.
class QuietProgram final : public EditorHost, public SaveFormsHost {
public:
    void playClick() override {}
    void loadCar(int) override {}
    bool chooseCar() override { return false; }
    void showLoadedLayers() override {}
    void setWatchdog(bool) override {}
    void editorClosed() override {}
    WavOutcome assignWav(int) override { return {}; }
    void removeWav(int) override {}
    void playSavedSound() override {}
    bool writeSet() override { return true; }
    void runModal(SaveForm) override {}
};

TEST_F(PreviewSound, DraggingAcrossTheEditorsThrottleOnStripRaisesThePitchWithoutAClick) {
    // The editor's own preview: the pointer in window twips, a pixel at a
    // time (15 twips, 24 rpm), one move per tick of the live refresh.
    engine::KnobTable knobs{};
    engine::LayerTable layers{};
    engine::EngineState e{knobs, layers};
    e.record = record;
    e.slots = slots;
    e.selected_car = car;
    e.edit_mode = 1;
    int32_t modified = 0, tab = 1;
    int64_t now = 0;
    engine::VirtualTimer timer1{[&] { return now; }, 10, false};
    engine::VirtualTimer timer2{[&] { return now; }, 5000, false};
    QuietProgram program;
    EditorLogic editor{{e, modified, tab}, program, program, *lib, timer1, timer2};
    editor.load();
    ASSERT_TRUE(timer1.enabled());

    const TwipRect strip = windowRect(place(placeIndex(Kind::Strip, static_cast<int>(Strip::On))));
    const double y = strip.top + strip.height / 2.0;
    auto editorTick = [&] {
        now += 10;
        editor.onTimer1();
        append(test::render(*lib, kTick));
    };
    int pixel = 60;  // 1440 rpm
    editor.press(kLeftButton, strip.left + pixel * 15.0, y);
    editorTick();
    std::vector<double> rpmOfTick{pixel * 24.0};
    while (pixel < 560) {  // 13440 rpm
        ++pixel;
        editor.move(kLeftButton, strip.left + pixel * 15.0, y);
        editorTick();
        rpmOfTick.push_back(pixel * 24.0);
    }
    ASSERT_EQ(editor.previewView().rpm_label, "13440");
    editor.release(kRightButton, strip.left + pixel * 15.0, y);  // held, so the end is not a fade-out

    const double peak = test::peak(out);
    ASSERT_GT(peak, 0.5 * kAmplitude);
    EXPECT_LT(largestSecondDifference(out), smoothBound(hzAt(13440), peak));
    double last = 0;
    int measured = 0;
    for (std::size_t t = 10; t + 10 <= rpmOfTick.size(); t += 10) {
        const std::span<const float> w(out.data() + t * kTick, 10 * kTick);
        // A single band plays at about 0.18 of the amplitude here; two meeting
        // out of phase may cancel.
        if (test::rms(w) < 0.1 * kAmplitude) continue;  // two bands meeting out of phase
        const double hz = test::frequencyOf(w, kRate);
        const double expected = hzAt(rpmOfTick[t + 5] - 12);
        EXPECT_NEAR(hz, expected, 0.03 * expected) << "at " << rpmOfTick[t + 5] << " rpm";
        EXPECT_GT(hz, last);
        last = hz;
        ++measured;
    }
    EXPECT_GT(measured, 40);
}

}  // namespace
}  // namespace ronka::ui::editor
