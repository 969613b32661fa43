#pragma once
// The play buttons of the shift and effects pages, and the fuel warning
// preview that repeats on the editor's Timer2.
//
// In:  a press of a play button (button, control-array index), the ticks of
//      Timer2, and the other windows' reasons to stop the fuel preview.
// Out: the sound-library calls; the caption of play_fuel; Timer2's switch
//      and interval.
//
// The gear-change and backfire previews play at the set's volume alone; the
// valve, turbo, brake, road noise and fuel previews add master_vol. Turbo,
// brakes and road noise toggle: a press while the sound plays stops it.

#include <array>
#include <cstdint>
#include <string_view>

#include "audio/sound_library.h"
#include "engine/timer.h"
#include "ui/editor/value_controls.h"

namespace ronka::ui::editor {

enum class PlayButton {
    shift_play,           // 1..7, UP Shift - n
    shift_play_down,      // 0..6, DOWN Shift - R and - n
    shift_play_backfire,  // 1, 2
    shift_play_valve,     // 1
    play_turbo,
    play_brakes,
    play_road_noise,
};

struct PlayButtonInfo {
    PlayButton id;
    std::string_view name;
    int firstIndex, count;  // control-array indexes (0 for a single control)
    int firstCode;          // slot code of firstIndex, the next index the next code
    bool addsMaster;        // the volume is the field plus master_vol
    bool toggles;           // a press while it plays stops it
    bool setsFrequency;     // 44100 + the slot's frequency field before it starts
};
extern const std::array<PlayButtonInfo, 7> kPlayButtons;

// The slot (index into soundset::kSlots) a button plays, -1 for an index
// outside its array. The button is shown exactly while that slot holds a
// buffer.
int playButtonSlot(PlayButton button, int index);

void pressPlayButton(PlayButton button, int index, const EditorValues& values, audio::SoundLibrary& lib);

// ---- fuel warning preview ---------------------------------------------------

// play_fuel's captions in the symbol font: a play sign, a stop sign.
inline constexpr std::string_view kFuelPlayCaption = "4";
inline constexpr std::string_view kFuelStopCaption = "<";

class FuelPreview {
public:
    explicit FuelPreview(engine::Timer& timer2) : timer_(timer2) {}

    // play_fuel pressed: stops a running preview, else plays buf_fuel at
    // fuel_vol + master_vol and repeats it at the set's fuel interval
    // (soundset::fuelRepeatInterval).
    void press(const EditorValues& values, audio::SoundLibrary& lib);
    // A tick of Timer2: plays buf_fuel again at the volume last set.
    void tick(const EditorValues& values, audio::SoundLibrary& lib);
    // fuel_interval changed: the new interval applies at once.
    void intervalChanged(const soundset::SoundSetRecord& record);
    // Save, a car change, a change of tab, the test run: Timer2 off, the
    // caption keeps its text.
    void switchOff();
    // The fuel WAV button: caption back to the play sign, buf_fuel stopped,
    // Timer2 off.
    void wavButtonPressed(const EditorValues& values, audio::SoundLibrary& lib);

    std::string_view caption() const { return caption_; }
    bool running() const { return timer_.enabled(); }

private:
    engine::Timer& timer_;
    std::string_view caption_ = kFuelPlayCaption;
};

}  // namespace ronka::ui::editor
