/*
 * Maps a play button and its control-array index to a sound slot and drives the sound library for
 * it, and runs the fuel warning preview that repeats buf_fuel on Timer2. Buttons that do not
 * toggle play once with dsPlayEx; toggling ones start with dsPlayNR or stop if their buffer is
 * already playing. FuelPreview keeps no running flag of its own: Timer2's enabled state serves as
 * one, and caption_ follows it through press and wavButtonPressed.
 */
#include "ui/editor/effect_play.h"

#include "engine/mixing.h"

namespace ronka::ui::editor {

namespace {

namespace slot = soundset::slot;

audio::SoundBuffer fuelBuffer(const EditorValues& v) { return v.slots[static_cast<std::size_t>(slot::fuel)]; }

}  // namespace

constinit const std::array<PlayButtonInfo, 7> kPlayButtons{{
    {PlayButton::shift_play, "shift_play", 1, 7, 21, false, false, false},
    {PlayButton::shift_play_down, "shift_play_down", 0, 7, 30, false, false, false},
    {PlayButton::shift_play_backfire, "shift_play_backfire", 1, 2, 41, false, false, false},
    {PlayButton::shift_play_valve, "shift_play_valve", 1, 1, 51, true, false, false},
    {PlayButton::play_turbo, "play_turbo", 0, 1, 52, true, true, true},
    {PlayButton::play_brakes, "play_brakes", 0, 1, 61, true, true, true},
    {PlayButton::play_road_noise, "play_road_noise", 0, 1, 71, true, true, false},
}};

int playButtonSlot(PlayButton button, int index) {
    const PlayButtonInfo& info = kPlayButtons.at(static_cast<std::size_t>(button));
    if (index < info.firstIndex || index >= info.firstIndex + info.count) return -1;
    // The slot code runs on from firstCode: shift_play index 3 gives 21 + 3 - 1 = 23, while index
    // 8 fails the range check above and yields -1.
    return soundset::slotIndexByCode(info.firstCode + index - info.firstIndex);
}

void pressPlayButton(PlayButton button, int index, const EditorValues& values, audio::SoundLibrary& lib) {
    const int s = playButtonSlot(button, index);
    if (s < 0) return;
    const PlayButtonInfo& info = kPlayButtons.at(static_cast<std::size_t>(button));
    const soundset::SlotInfo& si = soundset::kSlots[static_cast<std::size_t>(s)];
    const audio::SoundBuffer buffer = values.slots[static_cast<std::size_t>(s)];
    const int32_t field = values.record.i(si.fields[0]);
    const int32_t volume = info.addsMaster ? engine::total(field, values.master_vol) : field;
    if (!info.toggles) {
        lib.dsPlayEx(buffer, volume, 0, 0);
        return;
    }
    // A toggling button pressed while its buffer plays only stops it and does not restart it.
    if (lib.dsIsPlaying(buffer)) {
        lib.dsStop(buffer);
        return;
    }
    // Only turbo and brakes set the frequency, taken from the slot's second field.
    if (info.setsFrequency) lib.dsSetFrequency(buffer, engine::baseFreq(values.record.i(si.fields[1])));
    lib.dsSetVolume(buffer, volume);
    lib.dsPlayNR(buffer);
}

void FuelPreview::press(const EditorValues& values, audio::SoundLibrary& lib) {
    // The timer's enabled state decides whether this press stops the preview or starts it.
    if (timer_.enabled()) {
        caption_ = kFuelPlayCaption;
        timer_.setEnabled(false);
        lib.dsStop(fuelBuffer(values));
        return;
    }
    timer_.setInterval(soundset::fuelRepeatInterval(values.record.fuel_interval()));
    caption_ = kFuelStopCaption;
    lib.dsSetVolume(fuelBuffer(values), engine::total(values.master_vol, values.record.fuel_vol()));
    // The first play is immediate; Timer2 supplies only the repeats that follow.
    lib.dsPlayNR(fuelBuffer(values));
    timer_.setEnabled(true);
}

void FuelPreview::tick(const EditorValues& values, audio::SoundLibrary& lib) { lib.dsPlayNR(fuelBuffer(values)); }

void FuelPreview::intervalChanged(const soundset::SoundSetRecord& record) {
    timer_.setInterval(soundset::fuelRepeatInterval(record.fuel_interval()));
}

void FuelPreview::switchOff() { timer_.setEnabled(false); }

void FuelPreview::wavButtonPressed(const EditorValues& values, audio::SoundLibrary& lib) {
    caption_ = kFuelPlayCaption;
    lib.dsStop(fuelBuffer(values));
    timer_.setEnabled(false);
}

}  // namespace ronka::ui::editor
