/*
 * Plays a car's recordings while the user presses and drags on the editor's preview strips. Pure
 * mixer functions turn a strip position in twips into an engine or road speed, then into
 * attenuations, rates, meter tops and readouts. Preview keeps those results in att_, rpm_, kmh_,
 * ms_ and freqAdd_ and sends volume, frequency, play and stop calls to the sound library, each
 * handler inside one audio::Batch. It also keeps the drawn state in view_. A press records the
 * area in pressed_ and calls follow, moves call follow only for that area, and a release, a move
 * with no button held or a loss of focus ends the press through endPress. refresh reapplies the
 * stored levels and rates without starting or stopping any buffer.
 */
#include "ui/editor/preview.h"

#include <algorithm>

#include "core/number.h"
#include "engine/mixing.h"
#include "telemetry/outgauge.h"
#include "ui/editor/band_graph.h"
#include "ui/pointer.h"

namespace ronka::ui::editor {

namespace {

namespace pos = soundset::pos;
namespace slot = soundset::slot;

// Where each preview buffer sits: its strip and band, and its set fields.
// preview_att i: the band of a strip.
struct BufferPlace {
    Strip strip;
    int band;
};

// The order must match the preview_att positions: 0..3 throttle-on bands, 4..7 throttle-off bands,
// 8..9 drivetrain throttle on, 10..11 drivetrain throttle off.
constexpr std::array<BufferPlace, kPreviewBuffers> kBuffers{{
    {Strip::On, 1}, {Strip::On, 2}, {Strip::On, 3}, {Strip::On, 4},
    {Strip::Off, 1}, {Strip::Off, 2}, {Strip::Off, 3}, {Strip::Off, 4},
    {Strip::OnDt, 1}, {Strip::OnDt, 2}, {Strip::OffDt, 1}, {Strip::OffDt, 2},
}};

// The slot of preview_att i and, from the slot table, the set positions of
// its volume and frequency offsets.
struct BufferInfo {
    int slot;
    int volume;
    int frequency;
};

BufferInfo bufferInfo(int i) {
    const BufferPlace& p = kBuffers[static_cast<std::size_t>(i)];
    const int slot = stripBandSlot(p.strip, p.band);
    const auto& fields = soundset::kSlots[static_cast<std::size_t>(slot)].fields;
    // The slot's first field is read as the volume offset and its second as the frequency offset.
    return {slot, fields[0], fields[1]};
}

// The buffers, cursor line and readout of each area.
struct AreaInfo {
    int first, count;  // into preview_att
    int line;          // Line1..Line4 as 0..3
};

AreaInfo areaInfo(PreviewArea a) {
    switch (a) {
        case PreviewArea::On: return {kAttOn, 4, 0};
        case PreviewArea::Off: return {kAttOff, 4, 1};
        case PreviewArea::OnDt: return {kAttOnDt, 2, 2};
        case PreviewArea::OffDt: return {kAttOffDt, 2, 3};
        case PreviewArea::RpmMeter: break;
    }
    return {kAttOn, 8, 0};
}

}  // namespace

// ---- the mixer rules ----------------------------------------------------------------

double clampPreviewX(double x) { return std::clamp(x, 0.0, kPreviewMaxX); }

// Example: x = 8750 gives 14000 rpm for any car but BF1.
int32_t previewRpm(double x, int car) { return toInt32(x * (car == telemetry::kCarBF1 ? 2.2857 : 1.6)); }

int32_t previewKmh(double x) { return toInt32(x / 21.875); }

float previewMs(int32_t kmh) { return toFloat32(kmh / 3.6); }

// Example: 100 km/h gives 62.5, so 62 mph.
int32_t previewMph(int32_t kmh) { return floorInt32(kmh * 0.625); }

EngineMix engineMix(bool throttleOn, int32_t rpm, const soundset::SoundSetRecord& rec) {
    const int first = throttleOn ? pos::rpm_on1 : pos::rpm_off1;
    // The group's three consecutive rpm fields are passed to bandLevels as its crossover points.
    std::array<int32_t, 4> att = engine::bandLevels(rpm, 0, rec.i(first), rec.i(first + 1), rec.i(first + 2));
    if (rpm > kPreviewIdleRpm) return {EngineZone::Running, att};
    // Throttle off keeps sounding at 0 rpm; it falls silent at 10 instead.
    if (rpm == (throttleOn ? 0 : 10))
        return {EngineZone::Silent, {kPreviewSilent, kPreviewSilent, kPreviewSilent, kPreviewSilent}};
    // The idle zone lowers every band by 1700 - 2 x rpm: rpm 500 gives d = -700. Throttle off at 0
    // rpm lands here with d = -1700.
    const int64_t d = 2 * static_cast<int64_t>(rpm) - 2 * kPreviewIdleRpm;
    for (int32_t& a : att) a = engine::total(a, d);
    return {EngineZone::Idle, att};
}

std::array<int32_t, 2> dtOffMix(int32_t rpm, const soundset::SoundSetRecord& rec) {
    return engine::pairLevels(rpm, 0, rec.dt_split_rpm(), 1);
}

std::array<int32_t, 2> dtOnMix(float ms, const soundset::SoundSetRecord& rec) {
    return engine::pairLevels(ms, 0, rec.dt_split_speed() / 3.6, 200);
}

float previewFreqAdd(int32_t rpm, const soundset::SoundSetRecord& rec) {
    return toFloat32(static_cast<double>(rpm) * rec.gbl_range() + rec.gbl_freq_offset());
}

int32_t meterTop(int32_t att, int32_t volume, int32_t master_vol) {
    const int64_t level = static_cast<int64_t>(att) + volume + master_vol;
    // The level is summed in 64 bits and halved with truncation: a level of -1001 halves to -500,
    // so the top is 750.
    return engine::total(250, -(level / 2));
}

// ---- the preview of one editor ----------------------------------------------------------

Preview::Preview(PreviewValues values, audio::SoundLibrary& lib) : v_(values), lib_(lib) {
    // Only the eight engine positions start at -10000; the four drivetrain positions keep the 0
    // from att_'s value initialisation.
    std::fill(att_.begin(), att_.begin() + kAttOnDt, kPreviewSilent);
}

audio::SoundBuffer Preview::buffer(int i) const {
    return v_.slots[static_cast<std::size_t>(bufferInfo(i).slot)];
}

void Preview::playEngine(bool throttleOn, double x) {
    const auto& rec = v_.record;
    // rpm_ and freqAdd_ are kept so that refresh can reapply the pitch later.
    rpm_ = previewRpm(x, v_.selected_car);
    freqAdd_ = previewFreqAdd(rpm_, rec);
    const EngineMix mix = engineMix(throttleOn, rpm_, rec);
    const int first = throttleOn ? kAttOn : kAttOff;
    std::copy(mix.att.begin(), mix.att.end(), att_.begin() + first);
    if (mix.zone == EngineZone::Silent) return;  // the refresh applies the silence
    const int32_t threshold = throttleOn ? kOnStopBelow : kOffStopBelow;
    for (int i = first; i < first + 4; ++i) {
        const BufferInfo b = bufferInfo(i);
        const int32_t a = att_[static_cast<std::size_t>(i)];
        // The volume sent is the band's attenuation plus its slot volume and master_vol. In the
        // idle zone only this volume changes; buffers are neither re-pitched nor started or
        // stopped there.
        const int32_t volume = engine::total(rec.i(b.volume), v_.master_vol, a);
        if (mix.zone == EngineZone::Idle)
            lib_.dsSetVolume(buffer(i), volume);
        else
            engine::driveLoop(lib_, buffer(i), a, threshold, engine::total(rec.i(b.frequency), freqAdd_), volume);
    }
}

void Preview::play_on(double x) { playEngine(true, x); }
void Preview::play_off(double x) { playEngine(false, x); }

void Preview::play_on_dt(double x) {
    // kmh_ and ms_ are kept for refresh and for the mph and km/h readout.
    kmh_ = previewKmh(x);
    ms_ = previewMs(kmh_);
    driveDrivetrain(kAttOnDt, dtOnMix(ms_, v_.record), kDtOnStopBelow,
                    static_cast<double>(ms_) * v_.record.gbl_range_dt_on());
}

void Preview::play_off_dt(double x) {
    // rpm_ is shared with the engine strips, so refresh derives preview_freq_add from whichever
    // strip set rpm_ last.
    rpm_ = previewRpm(x, v_.selected_car);
    driveDrivetrain(kAttOffDt, dtOffMix(rpm_, v_.record), kDtOffStopBelow,
                    static_cast<double>(rpm_) * v_.record.gbl_range_dt_off());
}

void Preview::driveDrivetrain(int first, const std::array<int32_t, 2>& mix, int32_t threshold, double rate) {
    for (int j = 0; j < 2; ++j) {
        const int i = first + j;
        const BufferInfo b = bufferInfo(i);
        const int32_t a = mix[static_cast<std::size_t>(j)];
        // The level is stored before the loop is driven, so refresh and the meters see the same
        // value the mixer got.
        att_[static_cast<std::size_t>(i)] = a;
        engine::driveLoop(lib_, buffer(i), a, threshold, engine::total(rate, v_.record.i(b.frequency)),
                          engine::total(a, v_.record.i(b.volume), v_.master_vol));
    }
}

void Preview::playArea(PreviewArea area, double x) {
    switch (area) {
        case PreviewArea::On: play_on(x); break;
        case PreviewArea::Off: play_off(x); break;
        case PreviewArea::OnDt: play_on_dt(x); break;
        case PreviewArea::OffDt: play_off_dt(x); break;
        case PreviewArea::RpmMeter:
            play_off(x);
            play_on(x);
            break;
    }
}

int32_t& Preview::meter(int i) {
    // Positions 0..7 map to the engine meters; 8..11 map to meterTopDt entries 0..3.
    return i < kAttOnDt ? view_.meterTop[static_cast<std::size_t>(i)]
                        : view_.meterTopDt[static_cast<std::size_t>(i - kAttOnDt)];
}

void Preview::meters(PreviewArea area) {
    const AreaInfo a = areaInfo(area);
    for (int i = a.first; i < a.first + a.count; ++i) {
        if (buffer(i) == 0) continue;  // a band without a recording keeps its meter where it is
        meter(i) = meterTop(att_[static_cast<std::size_t>(i)], v_.record.i(bufferInfo(i).volume), v_.master_vol);
    }
}

void Preview::hideMeters(int first, int count) {
    for (int i = first; i < first + count; ++i) meter(i) = kMeterHidden;
}

void Preview::readout(PreviewArea area) {
    switch (area) {
        case PreviewArea::OnDt:
            view_.speed_label_dt = std::to_string(kmh_);
            view_.Label37 = std::to_string(previewMph(kmh_));
            break;
        case PreviewArea::OffDt: view_.rpm_label_dt = std::to_string(rpm_); break;
        // On, Off and RpmMeter all show their speed in rpm_label.
        default: view_.rpm_label = std::to_string(rpm_); break;
    }
}

void Preview::silence(int first, int count) {
    for (int i = first; i < first + count; ++i) {
        att_[static_cast<std::size_t>(i)] = kPreviewSilent;
        lib_.dsStop(buffer(i));
    }
}

bool Preview::anyPlaying(int first, int count) {
    for (int i = first; i < first + count; ++i)
        if (lib_.dsIsPlaying(buffer(i))) return true;
    return false;
}

void Preview::startLooping(int first, int count) {
    for (int i = first; i < first + count; ++i) lib_.dsPlayLooping(buffer(i));
}

void Preview::clearReadout(PreviewArea area) {
    switch (area) {
        case PreviewArea::OnDt: view_.speed_label_dt = view_.Label37 = "0"; break;
        case PreviewArea::OffDt: view_.rpm_label_dt = "0"; break;
        default: view_.rpm_label = "0"; break;
    }
}

void Preview::follow(PreviewArea area, double x) {
    playArea(area, x);
    meters(area);
    readout(area);
    // press passes x unclamped and move passes it clamped, so a press can place the line outside
    // 0..8750.
    const int32_t at = toInt32(x);
    view_.lineX[static_cast<std::size_t>(areaInfo(area).line)] = at;
    if (area == PreviewArea::RpmMeter) view_.lineX[1] = at;
}

void Preview::press(PreviewArea area, int button, double x) {
    // With edit_mode at 0 the strips ignore presses altogether.
    if (v_.edit_mode == 0) return;
    audio::Batch batch(lib_);
    pressed_ = area;
    pressButton_ = button;
    // A group starts only when none of its buffers sounds, so a held note is
    // moved, never restarted.
    if (area == PreviewArea::RpmMeter) {
        // Throttle off first, then throttle on.
        if (!anyPlaying(kAttOff, 4)) startLooping(kAttOff, 4);
        if (!anyPlaying(kAttOn, 4)) startLooping(kAttOn, 4);
        view_.lineShown[0] = view_.lineShown[1] = true;
    } else {
        // Pressing one strip of a page silences the other strip of that page.
        const PreviewArea partner = area == PreviewArea::On    ? PreviewArea::Off
                                    : area == PreviewArea::Off ? PreviewArea::On
                                    : area == PreviewArea::OnDt ? PreviewArea::OffDt
                                                                : PreviewArea::OnDt;
        const AreaInfo own = areaInfo(area), other = areaInfo(partner);
        silence(other.first, other.count);
        view_.lineShown[static_cast<std::size_t>(other.line)] = false;
        clearReadout(partner);
        if (!anyPlaying(own.first, own.count)) {
            // The partner's meters are hidden only when this group starts fresh. If it was already
            // sounding, those meters stay where they were.
            hideMeters(other.first, other.count);
            startLooping(own.first, own.count);
            view_.lineShown[static_cast<std::size_t>(own.line)] = true;
        }
    }
    follow(area, x);
}

void Preview::move(PreviewArea area, int buttons, double x) {
    // Events from an area other than the pressed one are ignored, as are all events when no press
    // is active.
    if (v_.edit_mode == 0 || pressed_ != area) return;
    if (buttons == 0) {
        // The release happened where we could not see it.
        endPress(area, pressButton_);
        return;
    }
    audio::Batch batch(lib_);
    follow(area, clampPreviewX(x));
}

void Preview::release(PreviewArea area, int button) {
    if (v_.edit_mode == 0 || pressed_ != area) return;
    endPress(area, button);
}

void Preview::focusLost() {
    if (pressed_) endPress(*pressed_, pressButton_);
}

void Preview::endPress(PreviewArea area, int button) {
    // pressed_ is cleared first, so moves arriving after this are ignored.
    pressed_.reset();
    audio::Batch batch(lib_);
    if (button == kRightButton) {
        // Hold: the note keeps playing where it was.
        meters(area);
        readout(area);
        return;
    }
    const AreaInfo a = areaInfo(area);
    silence(a.first, a.count);
    hideMeters(a.first, a.count);
    view_.lineShown[static_cast<std::size_t>(a.line)] = false;
    if (area == PreviewArea::RpmMeter) view_.lineShown[1] = false;
    clearReadout(area);
}

void Preview::refresh() {
    const auto& rec = v_.record;
    audio::Batch batch(lib_);
    // freqAdd_ is recomputed from the stored rpm_, so a change to gbl_range or gbl_freq_offset is
    // heard without moving the pointer.
    freqAdd_ = previewFreqAdd(rpm_, rec);
    auto apply = [&](int i, double rate) {
        const BufferInfo b = bufferInfo(i);
        lib_.dsSetFrequency(buffer(i), engine::total(rate, rec.i(b.frequency)));
        lib_.dsSetVolume(buffer(i), engine::total(att_[static_cast<std::size_t>(i)], rec.i(b.volume), v_.master_vol));
    };
    for (int i = kAttOn; i < kAttOnDt; ++i) apply(i, freqAdd_);
    meters(PreviewArea::Off);
    meters(PreviewArea::On);
    for (int i = kAttOffDt; i < kPreviewBuffers; ++i) apply(i, static_cast<double>(rpm_) * rec.gbl_range_dt_off());
    // The drivetrain rates use the same formulas as play_off_dt and play_on_dt, applied to the
    // stored rpm_ and ms_.
    for (int i = kAttOnDt; i < kAttOffDt; ++i) apply(i, static_cast<double>(rec.gbl_range_dt_on()) * ms_);
    meters(PreviewArea::OffDt);
    meters(PreviewArea::OnDt);
}

void Preview::muteWav() {
    audio::Batch batch(lib_);
    // All twelve attenuations become silent, including the drivetrain ones that resetGraphics
    // leaves alone.
    att_.fill(kPreviewSilent);
    for (int i = 0; i < kPreviewBuffers; ++i) lib_.dsStop(buffer(i));
    // These four loops are stopped straight from their slots, since they have no preview_att
    // position.
    for (int s : {slot::turbo, slot::brakes, slot::road_noise, slot::fuel})
        lib_.dsStop(v_.slots[static_cast<std::size_t>(s)]);
}

void Preview::resetGraphics() {
    // Only the attenuations and meters are reset; no buffer is stopped, and the lines and readouts
    // are left as they are.
    std::fill(att_.begin(), att_.begin() + kAttOnDt, kPreviewSilent);
    view_.meterTop.fill(kMeterHidden);
    view_.meterTopDt.fill(kMeterHidden);
}

void Preview::hideLines() { view_.lineShown.fill(false); }

void Preview::clearDisplay() {
    view_.meterTop.fill(kMeterHidden);
    view_.meterTopDt.fill(kMeterHidden);
    hideLines();
    view_.rpm_label = view_.speed_label_dt = view_.Label37 = view_.rpm_label_dt = "0";
}

}  // namespace ronka::ui::editor
