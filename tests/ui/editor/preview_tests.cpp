// The preview mixer: its rules against the examples of the preview page,
// and the calls the preview makes on the sound library.
#include "ui/editor/preview.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "fake_sound_library.h"
#include "ui/pointer.h"

namespace ronka::ui::editor {
namespace {

namespace pos = soundset::pos;
namespace slot = soundset::slot;
using soundset::SoundSetRecord;

// Car numbers as stored in car and passed to previewRpm: on the throttle strips kXRT turns a
// position into rpm at 1.6 per unit, and 8750 positions reach about 20000 rpm for kBF1.
constexpr int kXRT = 7, kBF1 = 16;
// Attenuation of a band that is silent; the 3000 rpm example below puts it at -10000, and the idle
// rows show it can be lowered further.
constexpr int32_t S = kPreviewSilent;

// ---- the mixer rules ------------------------------------------------------------

TEST(PreviewRules, PositionToEngineAndRoadSpeed) {
    // 1875 x 1.6 = 3000; for kBF1 the product 19999.875 comes out as the nearest integer, 20000.
    EXPECT_EQ(previewRpm(1875, kXRT), 3000);
    EXPECT_EQ(previewRpm(8750, kXRT), 14000);
    EXPECT_EQ(previewRpm(8750, kBF1), 20000);  // 19999.875
    EXPECT_EQ(previewRpm(8805, kXRT), 14088);  // a press at the strip's last pixel
    // clampPreviewX holds positions between 0 and 8750 and passes fractions through unchanged,
    // while previewRpm itself never clamps.
    EXPECT_EQ(clampPreviewX(8805), 8750);
    EXPECT_EQ(clampPreviewX(-30), 0);
    EXPECT_EQ(clampPreviewX(4000.5), 4000.5);
    // Road speed is the position divided by 21.875: 8750 gives 400 km/h and 2187.5 gives 100.
    EXPECT_EQ(previewKmh(8750), 400);
    EXPECT_EQ(previewKmh(2187.5), 100);
    // previewMs is km/h divided by 3.6, in single precision.
    EXPECT_EQ(previewMs(100), static_cast<float>(100 / 3.6));
    EXPECT_EQ(previewMph(100), 62);
    EXPECT_EQ(previewMph(250), 156);
}

// Each row gives the throttle strip (true for on), the engine speed, the expected zone and the
// four band attenuations.
TEST(PreviewRules, EngineCrossFadeIdleZoneAndSilentCases) {
    struct Row {
        bool on;
        int32_t rpm;
        EngineZone zone;
        std::array<int32_t, 4> att;
    };
    // Crossover points 2000, 5000, 8000 in both groups.
    const Row rows[] = {
        {true, 3000, EngineZone::Running, {-1000, 0, -2000, S}},
        {true, 1000, EngineZone::Running, {0, -1000, S, S}},
        {true, 6500, EngineZone::Running, {S, -1500, 0, -1500}},
        {true, 9000, EngineZone::Running, {S, S, -1000, 0}},
        {true, 851, EngineZone::Running, {0, -1149, S, S}},
        // Idle: 2 x rpm - 1700 more on each band.
        {true, 850, EngineZone::Idle, {0, -1150, S, S}},
        {true, 600, EngineZone::Idle, {-500, -1900, S - 500, S - 500}},
        {true, 10, EngineZone::Idle, {-1680, -3670, S - 1680, S - 1680}},
        {true, 0, EngineZone::Silent, {S, S, S, S}},
        {false, 0, EngineZone::Idle, {-1700, -3700, S - 1700, S - 1700}},
        {false, 10, EngineZone::Silent, {S, S, S, S}},
        {false, 3000, EngineZone::Running, {-1000, 0, -2000, S}},
    };
    // Defaults put the crossovers at 2000, 5000 and 8000. The band whose interval holds the rpm
    // gets 0, each neighbour loses the rpm's distance to the crossover between them, and the rest
    // are silent: at 6500 low and high both get -1500.
    const SoundSetRecord rec = SoundSetRecord::defaults();
    for (const Row& r : rows) {
        // 851 rpm is Running while 850 is Idle; the on strip goes Silent at 0 rpm, whereas the off
        // strip idles at 0 and is already silent at 10.
        SCOPED_TRACE(testing::Message() << (r.on ? "on " : "off ") << r.rpm);
        EXPECT_EQ(engineMix(r.on, r.rpm, rec), (EngineMix{r.zone, r.att}));
    }
}

TEST(PreviewRules, DrivetrainMixes) {
    const SoundSetRecord rec = SoundSetRecord::defaults();  // split 7000 rpm, 200 km/h
    // dtOffMix compares rpm with the 7000 split: below it the high band loses the difference (3000
    // gives -4000), above it the low band does (8000 gives -1000).
    EXPECT_EQ(dtOffMix(3000, rec), (std::array<int32_t, 2>{0, -4000}));
    EXPECT_EQ(dtOffMix(7000, rec), (std::array<int32_t, 2>{0, 0}));
    EXPECT_EQ(dtOffMix(8000, rec), (std::array<int32_t, 2>{-1000, 0}));
    // 100 km/h: 27.78 m/s below the split of 55.56, x 200.
    EXPECT_EQ(dtOnMix(previewMs(100), rec), (std::array<int32_t, 2>{0, -5556}));
    // 250 km/h is 69.44 m/s, 13.89 above the split; x 200 gives -2778 on the low band.
    EXPECT_EQ(dtOnMix(previewMs(250), rec), (std::array<int32_t, 2>{-2778, 0}));
}

TEST(PreviewRules, MeterTops) {
    // The top is 250 minus half the sum of the three arguments: a sum of -2000 drops by 1000 to
    // 1250, and -2500 drops to 1500.
    EXPECT_EQ(meterTop(0, 0, 0), 250);
    EXPECT_EQ(meterTop(0, -2000, 0), 1250);
    EXPECT_EQ(meterTop(-1000, -300, -1200), 1500);
    // The half drops its fraction toward zero.
    EXPECT_EQ(meterTop(-1, 0, 0), 250);
    EXPECT_EQ(meterTop(-3, 0, 0), 251);
    EXPECT_EQ(meterTop(3, 0, 0), 249);
    // The sum does not wrap at 32 bits: -10000 + INT32_MIN - 100000 = -2147593648, and half of
    // that is 1073796824.
    EXPECT_EQ(meterTop(S, INT32_MIN, -100000), 250 + 1073796824);
}

TEST(PreviewRules, FrequencyAddIsASinglePrecisionValue) {
    SoundSetRecord rec = SoundSetRecord::defaults();
    rec.set(pos::gbl_range, 4.5);
    rec.set(pos::gbl_freq_offset, -300);
    // 3001 x 4.5 - 300 = 13204.5, which a float holds exactly.
    EXPECT_EQ(previewFreqAdd(3001, rec), 13204.5f);
}

// ---- the preview on a sound library --------------------------------------------------

class PreviewTest : public ::testing::Test {
protected:
    // Every slot gets a buffer from the fake library; the creation calls are then cleared so each
    // test sees only the calls the preview makes.
    PreviewTest() {
        static constexpr uint8_t kWav[] = {'R', 'I', 'F', 'F'};
        for (auto& b : slots) b = lib.dsCreateDSB(kWav, 1, nullptr);
        lib.calls.clear();
    }

    // A slot's handle as it appears in the fake library's call text.
    std::string h(int s) const { return std::to_string(slots[static_cast<std::size_t>(s)]); }
    const test::FakeSoundLibrary::Buffer& buf(int s) const { return *lib.find(slots[static_cast<std::size_t>(s)]); }
    // Returns the calls logged so far and empties the log, so consecutive checks see separate
    // batches.
    std::vector<std::string> take() { return std::exchange(lib.calls, {}); }
    // Matches the Play, Stop and Cont prefixes: the calls that start, stop or resume a buffer.
    static bool startsOrStops(const std::string& call) {
        return call.rfind("Play", 0) == 0 || call.rfind("Stop", 0) == 0 || call.rfind("Cont", 0) == 0;
    }

    static constexpr std::array<int, 4> kOn{slot::on_verylow, slot::on_low, slot::on_mid, slot::on_high};
    static constexpr std::array<int, 4> kOff{slot::off_verylow, slot::off_low, slot::off_mid, slot::off_high};

    test::FakeSoundLibrary lib;
    SoundSetRecord record = SoundSetRecord::defaults();
    soundset::SlotBuffers slots{};
    // Added to every band volume: the -1200 shows up in each expected SetVolume.
    int32_t master_vol = -1200;
    int32_t car = kXRT;
    int32_t edit_mode = 1;
    // The preview holds the values above by reference and is declared after them so they are built
    // first; tests change record and edit_mode after construction and the preview sees the change.
    Preview preview{{record, slots, master_vol, car, edit_mode}, lib};
};

TEST_F(PreviewTest, APressOnTheThrottleOnStripStartsItsBandsAndMixesThem) {
    preview.press(PreviewArea::On, kLeftButton, 1875);  // 3000 rpm
    // The order is fixed: stop the other strip, start all four bands, then frequency and volume
    // band by band, except that a band with a silent attenuation is stopped instead.
    const std::vector<std::string> expected{
        // The other strip of the page falls silent.
        "Stop " + h(slot::off_verylow), "Stop " + h(slot::off_low), "Stop " + h(slot::off_mid),
        "Stop " + h(slot::off_high),
        // None of the four plays: they start together.
        "PlayLooping " + h(slot::on_verylow), "PlayLooping " + h(slot::on_low), "PlayLooping " + h(slot::on_mid),
        "PlayLooping " + h(slot::on_high),
        // a = -1000, 0, -2000, -10000 at 3000 x 4 Hz per rpm.
        "SetFrequency " + h(slot::on_verylow) + " 12000", "SetVolume " + h(slot::on_verylow) + " -2200",
        "SetFrequency " + h(slot::on_low) + " 12000", "SetVolume " + h(slot::on_low) + " -1200",
        "SetFrequency " + h(slot::on_mid) + " 12000", "SetVolume " + h(slot::on_mid) + " -3200",
        "Stop " + h(slot::on_high)};
    EXPECT_EQ(take(), expected);
    EXPECT_EQ(preview.preview_rpm(), 3000);
    // The frequency is rpm times gbl_range: 3000 x 4.
    EXPECT_EQ(preview.preview_freq_add(), 12000.0f);
    const PreviewView& v = preview.view();
    EXPECT_TRUE(v.lineShown[0]);
    EXPECT_EQ(v.lineX[0], 1875);
    EXPECT_EQ(v.rpm_label, "3000");
    // Meter tops follow meterTop: a volume of -2200 gives 250 + 1100, and the silent high band,
    // -10000 plus -1200, gives 250 + 5600; meter 4 stays hidden.
    EXPECT_EQ(v.meterTop[0], 250 + 1100);
    EXPECT_EQ(v.meterTop[1], 250 + 600);
    EXPECT_EQ(v.meterTop[3], 250 + 5600);
    EXPECT_EQ(v.meterTop[4], kMeterHidden);

    // A move is clamped to the strip; a press is not.
    preview.move(PreviewArea::On, kLeftButton, 9000);
    // 9000 is clamped to 8750, which is 14000 rpm.
    EXPECT_EQ(preview.preview_rpm(), 14000);
    EXPECT_EQ(preview.view().lineX[0], 8750);
    preview.press(PreviewArea::On, kLeftButton, 8805);
    // The unclamped press keeps 14088; a move to the same spot brings it back to 14000.
    EXPECT_EQ(preview.preview_rpm(), 14088);
    preview.move(PreviewArea::On, kLeftButton, 8805);
    EXPECT_EQ(preview.preview_rpm(), 14000);
}

TEST_F(PreviewTest, TheIdleZoneOnlyChangesVolumes) {
    record.set(pos::band_vol, -100);
    preview.press(PreviewArea::On, kLeftButton, 375);  // 600 rpm
    auto calls = take();
    // Twelve calls: four stops, four starts and then four SetVolume with no SetFrequency, since
    // the idle zone leaves the pitch alone.
    ASSERT_EQ(calls.size(), 12u);
    const std::vector<std::string> idle(calls.begin() + 8, calls.end());
    // band_vol is the verylow band's own offset. Low is -1400 - 500 - 1200 = -3100; the silent mid
    // and high bands get S - 500 - 1200 = -11700 and are set rather than stopped.
    EXPECT_EQ(idle, (std::vector<std::string>{
                        "SetVolume " + h(slot::on_verylow) + " -1800",  // -100 - 1200 - 500
                        "SetVolume " + h(slot::on_low) + " -3100", "SetVolume " + h(slot::on_mid) + " -11700",
                        "SetVolume " + h(slot::on_high) + " -11700"}));
    // At the strip's left edge the throttle-on bands are silenced by the
    // attenuations alone: no call at all.
    preview.move(PreviewArea::On, kLeftButton, 0);
    EXPECT_TRUE(take().empty());
    // At 0 rpm the strip is Silent: every throttle-on attenuation is S.
    for (int k = 0; k < 4; ++k) EXPECT_EQ(preview.preview_att()[static_cast<std::size_t>(k)], S);
    EXPECT_EQ(preview.view().rpm_label, "0");
}

TEST_F(PreviewTest, TheThrottleOffStripKeepsSoundingAtTheLeftEdge) {
    record.set(pos::band_vol + 4, -300);
    preview.press(PreviewArea::Off, kLeftButton, 0);
    // band_vol + 4 is off_verylow's offset: -300, the master -1200 and the idle term at 0 rpm,
    // -1700.
    EXPECT_EQ(buf(slot::off_verylow).volume, -300 - 1200 - 1700);
    EXPECT_TRUE(buf(slot::off_verylow).playing);
    // ... and falls silent at 10 rpm.
    take();
    preview.move(PreviewArea::Off, kLeftButton, 6.25);
    // 6.25 x 1.6 = 10 rpm, where the throttle-off strip is silent; no call is made.
    EXPECT_EQ(preview.preview_rpm(), 10);
    EXPECT_TRUE(take().empty());
    EXPECT_EQ(preview.preview_att()[kAttOff], S);
}

TEST_F(PreviewTest, StopThresholdsOfTheTwoEngineStrips) {
    // MID sits 3500 rpm above the position: it keeps playing; 3501: stopped.
    record.set(pos::rpm_on1, 1000);
    record.set(pos::rpm_off1, 1000);
    preview.press(PreviewArea::On, kLeftButton, 1500 / 1.6);
    // At 1500 rpm MID's attenuation is -3500, the lowest that keeps a throttle-on band playing;
    // 1499 rpm gives -3501 and stops it.
    EXPECT_EQ(preview.preview_att()[kAttOn + 2], -3500);
    EXPECT_TRUE(buf(slot::on_mid).playing);
    preview.move(PreviewArea::On, kLeftButton, 1499 / 1.6);
    EXPECT_FALSE(buf(slot::on_mid).playing);
    take();
    preview.move(PreviewArea::On, kLeftButton, 1500 / 1.6);
    EXPECT_TRUE(buf(slot::on_mid).playing);
    // Back at 1500 the fifth call resumes the buffer with Cont, so plays stays 1.
    EXPECT_EQ(take()[4], "Cont " + h(slot::on_mid));  // resumed, not restarted
    EXPECT_EQ(buf(slot::on_mid).plays, 1);

    // Throttle off: the limit is 3000.
    preview.release(PreviewArea::On, kLeftButton);
    preview.press(PreviewArea::Off, kLeftButton, 2000 / 1.6);
    // Throttle-off bands stop below -3000: 2000 rpm gives -3000 and keeps MID playing, while 1999
    // stops it.
    EXPECT_EQ(preview.preview_att()[kAttOff + 2], -3000);
    EXPECT_TRUE(buf(slot::off_mid).playing);
    preview.move(PreviewArea::Off, kLeftButton, 1999 / 1.6);
    EXPECT_FALSE(buf(slot::off_mid).playing);
}

TEST_F(PreviewTest, DrivetrainStrips) {
    // Throttle on at 100 km/h: HIGH is 5556 below the split and stopped.
    preview.press(PreviewArea::OnDt, kLeftButton, 2187.5);
    EXPECT_TRUE(buf(slot::dt_on_low).playing);
    EXPECT_FALSE(buf(slot::dt_on_high).playing);
    EXPECT_EQ(buf(slot::dt_on_low).rate, 27778);  // 27.78 m/s x 1000
    // The volume is the master alone, because the low band's attenuation is 0.
    EXPECT_EQ(buf(slot::dt_on_low).volume, -1200);
    EXPECT_EQ(preview.preview_att()[kAttOnDt + 1], -5556);
    // The speed label shows km/h, and Label37 shows the same speed through previewMph.
    EXPECT_EQ(preview.view().speed_label_dt, "100");
    EXPECT_EQ(preview.view().Label37, "62");
    EXPECT_TRUE(preview.view().lineShown[2]);

    // Throttle off at 3000 rpm: HIGH at -4000, below -2000, stopped.
    preview.release(PreviewArea::OnDt, kRightButton);  // held
    preview.press(PreviewArea::OffDt, kLeftButton, 1875);
    EXPECT_FALSE(buf(slot::dt_on_low).playing);  // the other strip of the page
    // With the throttle-on drivetrain strip stopped, its labels reset to 0 and its line is hidden.
    EXPECT_EQ(preview.view().speed_label_dt, "0");
    EXPECT_EQ(preview.view().Label37, "0");
    EXPECT_FALSE(preview.view().lineShown[2]);
    EXPECT_TRUE(buf(slot::dt_off_low).playing);
    EXPECT_FALSE(buf(slot::dt_off_high).playing);
    // 3000 x 4 Hz per rpm.
    EXPECT_EQ(buf(slot::dt_off_low).rate, 12000);
    EXPECT_EQ(preview.view().rpm_label_dt, "3000");
    // An engine strip can sound with a drivetrain strip.
    preview.press(PreviewArea::On, kLeftButton, 1875);
    EXPECT_TRUE(buf(slot::dt_off_low).playing);
}

TEST_F(PreviewTest, TheRefreshReappliesEveryRateAndVolumeAndNeverStartsOrStops) {
    preview.press(PreviewArea::On, kRightButton, 1875);
    preview.release(PreviewArea::On, kRightButton);
    // A note is held, then a band volume changes in the record without the preview being told.
    take();
    record.set(pos::band_vol + 1, -700);  // changed while the note is held
    preview.refresh();
    const auto calls = take();
    // 24 calls, a frequency and then a volume for each of twelve buffers, in the order: on bands,
    // off bands, drivetrain-off, drivetrain-on.
    ASSERT_EQ(calls.size(), 24u);
    for (std::size_t i = 0; i < calls.size(); ++i) {
        EXPECT_FALSE(startsOrStops(calls[i])) << calls[i];
        EXPECT_EQ(calls[i].rfind(i % 2 == 0 ? "SetFrequency" : "SetVolume", 0), 0u) << calls[i];
    }
    // -700 from band_vol + 1, plus 0 attenuation, plus the -1200 master: the refresh reads the
    // record live.
    EXPECT_EQ(calls[3], "SetVolume " + h(slot::on_low) + " -1900");
    EXPECT_EQ(calls[8], "SetFrequency " + h(slot::off_verylow) + " 12000");
    EXPECT_EQ(calls[16], "SetFrequency " + h(slot::dt_off_low) + " 12000");
    // The drivetrain-on strip stands at speed 0, so its rate is 0.
    EXPECT_EQ(calls[20], "SetFrequency " + h(slot::dt_on_low) + " 0");
    EXPECT_EQ(buf(slot::on_low).volume, -1900);
}

TEST_F(PreviewTest, ARightReleaseHoldsTheNoteWhichALaterPressMovesWithoutRestarting) {
    preview.press(PreviewArea::On, kRightButton, 1875);
    preview.release(PreviewArea::On, kRightButton);
    // A right-button release leaves the bands playing and the labels set, while no area stays
    // pressed.
    EXPECT_TRUE(buf(slot::on_low).playing);
    EXPECT_EQ(preview.view().rpm_label, "3000");
    EXPECT_FALSE(preview.pressedArea());

    preview.press(PreviewArea::On, kLeftButton, 3125);  // 5000 rpm
    // A later left press on the same strip moves the held note; none of the bands is started
    // again.
    for (int s : kOn) EXPECT_EQ(buf(s).plays, 1);
    EXPECT_EQ(preview.preview_rpm(), 5000);

    preview.release(PreviewArea::On, kLeftButton);
    // The left release stops the bands, silences their attenuations, hides meters and line and
    // resets the label.
    for (int s : kOn) EXPECT_FALSE(buf(s).playing);
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(preview.preview_att()[static_cast<std::size_t>(k)], S);
        EXPECT_EQ(preview.view().meterTop[static_cast<std::size_t>(k)], kMeterHidden);
    }
    EXPECT_FALSE(preview.view().lineShown[0]);
    EXPECT_EQ(preview.view().rpm_label, "0");
}

TEST_F(PreviewTest, TheAxisLabelPlaysBothStripsWithoutRestartingAHeldNote) {
    preview.press(PreviewArea::On, kRightButton, 1875);
    preview.release(PreviewArea::On, kRightButton);
    // 2500 is 4000 rpm; both engine strips play, and the held throttle-on bands keep their single
    // start.
    preview.press(PreviewArea::RpmMeter, kLeftButton, 2500);  // 4000 rpm
    for (int s : kOn) EXPECT_EQ(buf(s).plays, 1);
    for (int s : kOff) EXPECT_EQ(buf(s).plays, 1);
    EXPECT_TRUE(buf(slot::off_low).playing);
    EXPECT_TRUE(buf(slot::on_low).playing);
    EXPECT_TRUE(preview.view().lineShown[0] && preview.view().lineShown[1]);
    EXPECT_EQ(preview.view().lineX[1], 2500);
    preview.move(PreviewArea::RpmMeter, kLeftButton, 3125);
    // 3125 is 5000 rpm, which is 20000 on each strip's low band.
    EXPECT_EQ(buf(slot::off_low).rate, 20000);
    EXPECT_EQ(buf(slot::on_low).rate, 20000);
    preview.release(PreviewArea::RpmMeter, kLeftButton);
    for (int s : kOn) EXPECT_FALSE(buf(s).playing);
    for (int s : kOff) EXPECT_FALSE(buf(s).playing);
    EXPECT_FALSE(preview.view().lineShown[0] || preview.view().lineShown[1]);
}

TEST_F(PreviewTest, MovesCountOnlyForThePressedStripWhileAButtonIsHeld) {
    preview.press(PreviewArea::On, kLeftButton, 1875);
    take();
    // While On is pressed, a move and a release in another area make no call.
    preview.move(PreviewArea::Off, kLeftButton, 100);
    preview.release(PreviewArea::Off, kLeftButton);
    EXPECT_TRUE(take().empty());
    // No button: the release was lost; it ends as the left button's would.
    preview.move(PreviewArea::On, 0, 3000);
    for (int s : kOn) EXPECT_FALSE(buf(s).playing);
    EXPECT_FALSE(preview.pressedArea());
    take();
    // Once the press has ended, moves without a press make no call.
    preview.move(PreviewArea::On, kLeftButton, 3000);
    EXPECT_TRUE(take().empty());
    // Focus loss ends a right-button press with the note held.
    preview.press(PreviewArea::Off, kRightButton, 1875);
    preview.focusLost();
    EXPECT_FALSE(preview.pressedArea());
    EXPECT_TRUE(buf(slot::off_low).playing);
}

TEST_F(PreviewTest, NothingHappensOutsideEditMode) {
    // edit_mode is read through the reference, so clearing it after construction leaves the
    // library untouched and the label at 0.
    edit_mode = 0;
    preview.press(PreviewArea::On, kLeftButton, 1875);
    preview.move(PreviewArea::On, kLeftButton, 3000);
    preview.release(PreviewArea::On, kLeftButton);
    EXPECT_TRUE(lib.calls.empty());
    EXPECT_EQ(preview.view().rpm_label, "0");
}

TEST_F(PreviewTest, MetersOfBandsWithoutARecordingStayWhereTheyAre) {
    // Handle 0 marks a band with no recording; its meter stays hidden while the others move.
    slots[slot::on_mid] = 0;
    preview.press(PreviewArea::On, kLeftButton, 1875);
    EXPECT_EQ(preview.view().meterTop[2], kMeterHidden);
    EXPECT_NE(preview.view().meterTop[1], kMeterHidden);
}

TEST_F(PreviewTest, MuteWavSilencesEverything) {
    preview.press(PreviewArea::On, kRightButton, 1875);
    preview.release(PreviewArea::On, kRightButton);
    take();
    // muteWav makes 16 calls, including stops of the turbo, brakes, road-noise and fuel slots, and
    // leaves every attenuation silent.
    preview.muteWav();
    const auto calls = take();
    EXPECT_EQ(calls.size(), 16u);
    for (int s : {slot::turbo, slot::brakes, slot::road_noise, slot::fuel})
        EXPECT_NE(std::find(calls.begin(), calls.end(), "Stop " + h(s)), calls.end());
    for (int32_t a : preview.preview_att()) EXPECT_EQ(a, S);
    for (int s : kOn) EXPECT_FALSE(buf(s).playing);
}

}  // namespace
}  // namespace ronka::ui::editor
