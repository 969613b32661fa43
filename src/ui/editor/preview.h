#pragma once
// The editor's preview: pressing in a band strip and dragging along it plays
// the car's recordings as the engine would at that engine speed (road speed
// on the drivetrain throttle-on strip), with a cursor line, a readout and a
// level meter per band; a 10 ms refresh re-applies every level and pitch so
// that a value changed meanwhile is heard at once.
//
// Two parts:
//  - The mixer rules, pure functions: strip position (twips) to engine or
//    road speed, the attenuations of the four strips (the engine's
//    cross-fade table, the preview's own idle zone below 850 rpm with its
//    silent special cases, the stop thresholds), rates, meter tops and
//    readouts.
//  - Preview, which holds the preview state of one editor (preview_att,
//    preview_rpm, preview_kmh, preview_ms, preview_freq_add), takes the
//    strips' pointer events and the refresh ticks, makes the sound-library
//    calls and keeps the view state (lines, meters, readouts).
//
// Smooth to the ear: a buffer that keeps sounding is never stopped and
// started again, so the mixer's gain ramps carry every change; buffers are
// only started when none of their group plays, stopped when their level
// falls below the threshold, resumed (not restarted) when it rises again,
// and every handler's changes reach the mixer together.

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "audio/sound_library.h"
#include "soundset/slots.h"
#include "soundset/sound_set_record.h"

namespace ronka::ui::editor {

// ---- the mixer rules ------------------------------------------------------

// Pointer moves are held to 0..8750 twips (14000 rpm at 1.6 rpm per twip);
// presses are taken as they come.
inline constexpr double kPreviewMaxX = 8750;
double clampPreviewX(double x);

// Engine speed at x twips: x * 2.2857 for BF1, x * 1.6 otherwise, nearest.
int32_t previewRpm(double x, int car);
// Road speed at x twips on the drivetrain throttle-on strip: x / 21.875
// (0..400 km/h across the strip), and the same in metres per second.
int32_t previewKmh(double x);
float previewMs(int32_t kmh);
// floor(kmh x 0.625)
int32_t previewMph(int32_t kmh);

// Below these attenuations a buffer is stopped.
inline constexpr int32_t kOnStopBelow = -3500;
inline constexpr int32_t kOffStopBelow = -3000;
inline constexpr int32_t kDtOffStopBelow = -2000;
inline constexpr int32_t kDtOnStopBelow = -3000;
inline constexpr int32_t kPreviewIdleRpm = 850;
inline constexpr int32_t kPreviewSilent = -10000;

enum class EngineZone {
    Silent,   // rpm 0 (throttle on) or 10 (throttle off): all four at -10000, nothing else done
    Idle,     // rpm <= 850: only the volumes change
    Running,  // above 850: stopped, resumed, re-pitched
};

struct EngineMix {
    EngineZone zone;
    std::array<int32_t, 4> att;  // very low, low, mid, high
    bool operator==(const EngineMix&) const = default;
};

// The attenuations of the four bands of a throttle group at rpm: the band
// whose range holds rpm at 0, its neighbours one hundredth of a decibel per
// rpm away from the shared crossover point, the others at -10000; in the idle
// zone each lowered by 1700 - 2 x rpm.
EngineMix engineMix(bool throttleOn, int32_t rpm, const soundset::SoundSetRecord& record);
// Drivetrain throttle off (LOW, HIGH) at rpm, split at dt_split_rpm, one
// hundredth of a decibel per rpm.
std::array<int32_t, 2> dtOffMix(int32_t rpm, const soundset::SoundSetRecord& record);
// Drivetrain throttle on (LOW, HIGH) at ms metres per second, split at
// dt_split_speed / 3.6, two decibels per metre per second.
std::array<int32_t, 2> dtOnMix(float ms, const soundset::SoundSetRecord& record);

// preview_freq_add: rpm x gbl_range + gbl_freq_offset, as a 32-bit float.
float previewFreqAdd(int32_t rpm, const soundset::SoundSetRecord& record);

// Top of a level meter in twips: 250 - (att + volume + master_vol) / 2, the
// half truncated toward zero (level 0 at 250, -2000 at 1250).
int32_t meterTop(int32_t att, int32_t volume, int32_t master_vol);
inline constexpr int32_t kMeterHidden = -3250;

// ---- the preview of one editor ------------------------------------------------

// The areas that take preview presses: the four strips and rpm_meter, the
// engine-speed axis between the engine strips, which plays both at once.
enum class PreviewArea { On, Off, OnDt, OffDt, RpmMeter };

// preview_att positions: throttle-on bands 1..4, throttle-off bands 1..4,
// drivetrain throttle-on LOW and HIGH, drivetrain throttle-off LOW and HIGH.
inline constexpr int kPreviewBuffers = 12;
inline constexpr int kAttOn = 0, kAttOff = 4, kAttOnDt = 8, kAttOffDt = 10;

struct PreviewValues {
    const soundset::SoundSetRecord& record;
    const soundset::SlotBuffers& slots;
    const int32_t& master_vol;
    const int32_t& selected_car;
    const int32_t& edit_mode;  // the strips do nothing without it (a test run)
};

struct PreviewView {
    // Line1..Line4, the cursor lines of the four strips: shown, and x in
    // twips of the strip (the line runs from (x, 0) to (x, 600)).
    std::array<bool, 4> lineShown{};
    std::array<int32_t, 4> lineX{};
    // Tops in twips of Shape1..Shape8 (engine bands, throttle on 1..4 then
    // off 1..4) and Shape1_dt..Shape4_dt; kMeterHidden hides one. A meter
    // is drawn inside its band's frame, which clips it.
    std::array<int32_t, 8> meterTop;
    std::array<int32_t, 4> meterTopDt;
    std::string rpm_label = "0";
    std::string speed_label_dt = "0";
    std::string Label37 = "0";  // mph
    std::string rpm_label_dt = "0";

    PreviewView() {
        meterTop.fill(kMeterHidden);
        meterTopDt.fill(kMeterHidden);
    }
    bool operator==(const PreviewView&) const = default;
};

class Preview {
public:
    // The engine bands start silent, the drivetrain entries at 0.
    Preview(PreviewValues values, audio::SoundLibrary& lib);

    // Pointer events of an area, x in twips from its left edge. A press with
    // any button starts playing there; moves count only for the pressed area
    // while a button is held; a release with the right button holds the note,
    // any other silences the area. A move with no button held, or focus loss,
    // ends the press as a release of the button that started it.
    void press(PreviewArea area, int button, double x);
    void move(PreviewArea area, int buttons, double x);
    void release(PreviewArea area, int button);
    void focusLost();

    // The live refresh, every 10 ms while the editor's Timer1 runs: the rate
    // and volume of all twelve buffers and every meter. Never starts or stops
    // a buffer.
    void refresh();

    // mute_wav: all twelve attenuations to -10000; stops the twelve preview
    // buffers and the turbo, brake, road noise and fuel loops. Meters, lines
    // and readouts are the caller's.
    void muteWav();
    // The editor opens: the engine bands silent again, every meter hidden.
    void resetGraphics();
    // Another tab is chosen: the four cursor lines hidden.
    void hideLines();
    // Another car is chosen: every meter and cursor line hidden, the
    // readouts back to "0".
    void clearDisplay();

    // One strip's mixer at x, as the handlers run it (exposed for the
    // window's own uses and for tests).
    void play_on(double x);
    void play_off(double x);
    void play_on_dt(double x);
    void play_off_dt(double x);

    const std::array<int32_t, kPreviewBuffers>& preview_att() const { return att_; }
    int32_t preview_rpm() const { return rpm_; }
    int32_t preview_kmh() const { return kmh_; }
    float preview_ms() const { return ms_; }
    float preview_freq_add() const { return freqAdd_; }
    const PreviewView& view() const { return view_; }
    std::optional<PreviewArea> pressedArea() const { return pressed_; }

private:
    void playEngine(bool throttleOn, double x);
    void driveDrivetrain(int first, const std::array<int32_t, 2>& mix, int32_t threshold, double rate);
    void playArea(PreviewArea area, double x);
    void follow(PreviewArea area, double x);
    void clearReadout(PreviewArea area);
    void meters(PreviewArea area);
    void hideMeters(int first, int count);
    int32_t& meter(int attIndex);
    void readout(PreviewArea area);
    void silence(int first, int count);
    bool anyPlaying(int first, int count);
    void startLooping(int first, int count);
    void endPress(PreviewArea area, int button);
    audio::SoundBuffer buffer(int attIndex) const;

    PreviewValues v_;
    audio::SoundLibrary& lib_;
    std::array<int32_t, kPreviewBuffers> att_{};
    int32_t rpm_ = 0;
    int32_t kmh_ = 0;
    float ms_ = 0;
    float freqAdd_ = 0;
    PreviewView view_;
    std::optional<PreviewArea> pressed_;
    int pressButton_ = 0;
};

}  // namespace ronka::ui::editor
