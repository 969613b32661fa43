#include "ui/editor/editor_logic.h"

#include "resources/picture_numbers.h"
#include "soundset/slots.h"
#include "ui/pointer.h"

namespace ronka::ui::editor {

namespace {

namespace slot = soundset::slot;

// Kinds that take the pointer; the rest is painted only.
bool takesPointer(Kind k) {
    switch (k) {
    case Kind::Frame:
    case Kind::Caption:
    case Kind::Indicator:
    case Kind::Meter:
    case Kind::CursorLine:
    case Kind::Notice: return false;
    default: return true;
    }
}

bool isPicture2(const EditorPlace& p) { return p.kind == Kind::Picture && p.index == 0; }

}  // namespace

EditorLogic::EditorLogic(EditorState state, EditorHost& host, SaveFormsHost& forms, audio::SoundLibrary& sound,
                         engine::Timer& timer1, engine::Timer& timer2)
    : s_(state),
      host_(host),
      sound_(sound),
      timer1_(timer1),
      timer2_(timer2),
      values_{s_.engine.record, s_.engine.derived, s_.engine.slots, s_.engine.master_vol, s_.engine.selected_car},
      forms_(s_.modified_flag, forms),
      preview_({s_.engine.record, s_.engine.slots, s_.engine.master_vol, s_.engine.selected_car, s_.engine.edit_mode},
               sound),
      fuel_(timer2),
      labels_(values_, sound),
      boxes_{NumberBox(BoxId::gbl_range_label), NumberBox(BoxId::gbl_freq_offset_label),
             NumberBox(BoxId::gbl_range_dt_on_label), NumberBox(BoxId::gbl_range_dt_off_label)} {
    const auto places = editorPlaces();
    view_.controls.resize(places.size());
    for (std::size_t i = 0; i < places.size(); ++i) {
        const EditorPlace& p = places[i];
        ControlView& c = view_.controls[i];
        c.text = std::string(p.caption);
        switch (p.kind) {
        case Kind::Slider: {
            const auto id = static_cast<SliderId>(p.id);
            c.minimum = sliderMinimum(id);
            c.maximum = sliderMaximum(id);
            c.value = sliderPosition(id, p.index, soundset::SoundSetRecord::defaults());
            break;
        }
        case Kind::ScrollBar: {
            const NumberBox& box = boxes_[static_cast<std::size_t>(p.id)];
            c.minimum = box.barMinimum();
            c.maximum = box.barMaximum();
            c.value = box.barPosition();
            break;
        }
        case Kind::TextBox: c.text = boxes_[static_cast<std::size_t>(p.id)].text(); break;
        case Kind::Indicator: c.back = kIndicatorGrey; break;
        case Kind::PlayButton: c.visible = false; break;
        case Kind::Readout: c.text.assign(1, '0'); break;
        case Kind::Notice: c.visible = p.id == 9; break;  // Label44 shows while Picture2 is pressed
        case Kind::Button: c.visible = p.id != static_cast<int>(WindowButton::UP_DOWN); break;
        default: break;
        }
    }
    showTab(s_.current_tab >= 1 && s_.current_tab <= kPageCount ? s_.current_tab : 1);
    scaleCaptions();
    const CarNameLabel name = carNameLabel(car());
    ControlView& label = control(Kind::CarName, 0);
    label.text = name.text;
    label.back = name.back;
    label.fore = name.fore;
    syncPreview();
}

ControlView& EditorLogic::control(Kind kind, int id, int index) {
    return view_.controls.at(static_cast<std::size_t>(placeIndex(kind, id, index)));
}

const ControlView& EditorLogic::control(Kind kind, int id, int index) const {
    return view_.controls.at(static_cast<std::size_t>(placeIndex(kind, id, index)));
}

// ---------------------------------------------------------------------------
// Opening

void EditorLogic::load() {
    for (int i = 1; i <= 4; ++i) control(Kind::Picture, 0, i).visible = true;
    host_.setWatchdog(false);
    timer1_.setEnabled(true);
    control(Kind::Button, static_cast<int>(WindowButton::UP_DOWN)).visible = false;
    scaleCaptions();
    setIndicatorsGrey();
    preview_.resetGraphics();
    // What the record holds so far: the labels, the two global boxes, the
    // strips.
    showValueLabels();
    writeNumberBox(BoxId::gbl_range_label);
    writeNumberBox(BoxId::gbl_freq_offset_label);
    check_no_wav_disp();
    if (car() != 0) {
        host_.loadCar(car());
        colourLoadedIndicators();
        s_.modified_flag = 0;
        finishOpening();
        return;
    }
    syncPreview();
}

void EditorLogic::shown() {
    if (opened_ || view_.closed) return;
    opened_ = true;
    // No car yet: the car selection opens over the editor at once.
    changeCar();
    if (!view_.closed) finishOpening();
}

void EditorLogic::finishOpening() {
    opened_ = true;
    showTab(s_.current_tab);
    s_.modified_flag = 0;
    display_new_setting();
    s_.modified_flag = 0;
    syncPreview();
}

// ---------------------------------------------------------------------------
// The display

// Each text box, scroll bar and slider written with a value it does not
// show runs its change rules, which bring the field into the control's range
// and step (and count as a change); the labels only show.
void EditorLogic::writeNumberBox(BoxId id) {
    if (numberBox(id).refresh(s_.engine.record)) s_.modified_flag = 1;
    showNumberBox(id);
}

void EditorLogic::writeSlider(SliderId id, int index) {
    ControlView& c = control(Kind::Slider, static_cast<int>(id), index);
    const int position = sliderPosition(id, index, s_.engine.record);
    if (c.value == position) return;
    c.value = position;
    sliderMoved(id, index, position, values_);
    s_.modified_flag = 1;
}

void EditorLogic::showValueLabels() {
    for (const EditorPlace& p : editorPlaces())
        if (p.kind == Kind::ValueLabel)
            control(p.kind, p.id, p.index).text =
                dragLabelCaption(static_cast<DragLabelId>(p.id), p.index, s_.engine.record);
}

void EditorLogic::display_new_setting() {
    const soundset::SoundSetRecord& rec = s_.engine.record;
    writeNumberBox(BoxId::gbl_range_label);
    writeNumberBox(BoxId::gbl_freq_offset_label);
    writeNumberBox(BoxId::gbl_range_dt_on_label);
    writeNumberBox(BoxId::gbl_range_dt_off_label);
    for (int i = 1; i <= 2; ++i) writeSlider(SliderId::backfire_Slider, i);
    writeSlider(SliderId::valve_Slider, 1);
    // The frequency sliders show where their values stand (no rule runs:
    // a value beyond a slider's ends stays as it is).
    for (int i = 1; i <= 8; ++i)
        control(Kind::Slider, static_cast<int>(SliderId::freq_Slider), i).value =
            sliderPosition(SliderId::freq_Slider, i, rec);
    for (int i = 1; i <= 4; ++i)
        control(Kind::Slider, static_cast<int>(SliderId::freq_Slider_dt), i).value =
            sliderPosition(SliderId::freq_Slider_dt, i, rec);
    // The labels, after the rules above, show the values they left.
    showValueLabels();

    // Gear rows by the car's gears, the turbo controls by its turbo.
    for (int n = 1; n <= 7; ++n) {
        const bool up = upShiftRowShown(car(), n);
        control(Kind::WavButton, 20 + n).visible = up;
        control(Kind::PlayButton, static_cast<int>(PlayButton::shift_play), n).visible = up;
        control(Kind::ValueLabel, static_cast<int>(DragLabelId::Label2), n).visible = up;
    }
    for (int n = 0; n <= 6; ++n) {
        const bool down = downShiftRowShown(car(), n);
        control(Kind::WavButton, 30 + n).visible = down;
        control(Kind::PlayButton, static_cast<int>(PlayButton::shift_play_down), n).visible = down;
        control(Kind::ValueLabel, static_cast<int>(DragLabelId::Label2_dowon), n).visible = down;
    }
    const bool turbo = isTurboCar(car());
    const auto places = editorPlaces();
    for (std::size_t i = 0; i < places.size(); ++i)
        if (places[i].flags & kTurboOnly) view_.controls[i].visible = turbo;
    control(Kind::PlayButton, static_cast<int>(PlayButton::play_turbo)).visible = turbo;
    control(Kind::PlayButton, static_cast<int>(PlayButton::shift_play_valve), 1).visible = turbo;
    control(Kind::Notice, 9).visible = !turbo;

    check_no_wav_disp();
    colourLoadedIndicators();
    const CarNameLabel name = carNameLabel(car());
    ControlView& label = control(Kind::CarName, 0);
    label.text = name.text;
    label.back = name.back;
    label.fore = name.fore;
    s_.modified_flag = 0;
}

void EditorLogic::check_no_wav_disp() {
    for (const EditorPlace& p : editorPlaces()) {
        if (p.kind != Kind::PlayButton) continue;
        const int s = p.id == kPlayFuel ? slot::fuel : playButtonSlot(static_cast<PlayButton>(p.id), p.index);
        control(p.kind, p.id, p.index).visible = s >= 0 && slots()[static_cast<std::size_t>(s)] != 0;
    }
    redrawStrips(kRedrawOn | kRedrawOff | kRedrawOnDt | kRedrawOffDt);
}

void EditorLogic::mute_wav() { preview_.muteWav(); }

void EditorLogic::scaleCaptions() {
    for (int i = 0; i <= 1; ++i) control(Kind::Scale, 0, i).text = std::string(rpmScaleCaption(car()));
    view_.scaleTicks = rpmScaleTicks(car());
}

void EditorLogic::setIndicatorsGrey() {
    for (const IndicatorInfo& info : kIndicators) control(Kind::Indicator, 0, info.slotCode).back = kIndicatorGrey;
}

void EditorLogic::colourLoadedIndicators() {
    const auto colours = indicatorColours(slots());
    for (std::size_t i = 0; i < kIndicators.size(); ++i)
        if (colours[i] != kIndicatorGrey) control(Kind::Indicator, 0, kIndicators[i].slotCode).back = colours[i];
}

void EditorLogic::showTab(int tab) {
    for (int j = 1; j <= kPageCount; ++j) {
        const auto k = static_cast<std::size_t>(j - 1);
        view_.pageLeft[k] = j == tab ? 0 : kPageHiddenLeft;
        view_.pageEnabled[k] = j == tab;
        control(Kind::Tab, 0, j).value = res::tabBitmap(j, j == tab);
    }
    view_.currentTab = tab;
    s_.current_tab = tab;
}

void EditorLogic::selectTab(int tab) {
    if (tab < 1 || tab > kPageCount) return;
    if (tab != s_.current_tab) {
        host_.playClick();
        fuel_.switchOff();
    }
    // In a test run the buffers are the engine's: stopping them would leave
    // the road noise, which only a car change starts, silent to the end.
    if (!testRun_) mute_wav();
    preview_.hideLines();
    showTab(tab);
}

void EditorLogic::syncPreview() {
    const PreviewView& p = preview_.view();
    control(Kind::Readout, static_cast<int>(Readout::rpm_label)).text = p.rpm_label;
    control(Kind::Readout, static_cast<int>(Readout::speed_label_dt)).text = p.speed_label_dt;
    control(Kind::Readout, static_cast<int>(Readout::Label37)).text = p.Label37;
    control(Kind::Readout, static_cast<int>(Readout::rpm_label_dt)).text = p.rpm_label_dt;
    control(Kind::PlayButton, kPlayFuel).text = std::string(fuel_.caption());
}

// ---------------------------------------------------------------------------
// Car, Save, OK, Cancel, Close

void EditorLogic::changeCar() {
    fuel_.switchOff();
    sound_.dsStop(slots()[slot::fuel]);
    if (s_.engine.edit_mode == 0) return;  // a test run
    if (car() != 0) host_.playClick();
    mute_wav();
    if (s_.modified_flag == 1 && car() != 0) {
        forms_.askSave();
        // Still unsaved (a key dismissed the question, or the file could not
        // be written): the changes are not thrown away by loading another car.
        if (s_.modified_flag == 1) return;
    }
    preview_.clearDisplay();
    syncPreview();
    if (!host_.chooseCar()) return;  // nothing loaded: the editor stays as it was
    setIndicatorsGrey();
    scaleCaptions();
    display_new_setting();
}

void EditorLogic::save() {
    fuel_.switchOff();
    if (s_.modified_flag == 0) return;
    forms_.saveAndNotify();
}

void EditorLogic::okOrCancel() {
    host_.playClick();
    if (s_.modified_flag == 1 && forms_.askSave() == AskResult::WriteFailed) return;
    close();
}

bool EditorLogic::close() {
    if (view_.closed) return true;
    endTestRun();  // test_end unloads first
    // Asked while the editor still holds the engine: a datagram arriving
    // while the question is open must not load another car's numbers into
    // the record that "Yes" then writes.
    if (s_.modified_flag == 1 && !forms_.busy() && forms_.askSave() == AskResult::WriteFailed) return false;
    unload();
    return true;
}

void EditorLogic::unload() {
    if (view_.closed) return;
    endTestRun();
    s_.engine.last_car_code = engine::kCarCodeReload;
    s_.engine.edit_mode = 0;
    host_.editorClosed();
    host_.setWatchdog(true);
    timer1_.setEnabled(false);
    fuel_.switchOff();
    timer2_.setEnabled(false);
    // A preview held by the right button would sound on until the next
    // datagram reloads the car.
    mute_wav();
    view_.closed = true;
}

// ---------------------------------------------------------------------------
// WAV buttons

void EditorLogic::pressWavButton(int slotCode, int button) {
    const int s = soundset::slotIndexByCode(slotCode);
    if (s < 0) return;
    if (s == slot::fuel) fuel_.wavButtonPressed(values_, sound_);
    const std::optional<Indicator> indicator = indicatorOfCode(slotCode);
    if (button == kRightButton) {
        if (testRun_) s_.engine.last_car_code = engine::kCarCodeReload;
        host_.removeWav(slotCode);
        if (indicator && slots()[static_cast<std::size_t>(s)] == 0)
            control(Kind::Indicator, 0, slotCode).back = kIndicatorGrey;
        check_no_wav_disp();
        host_.showLoadedLayers();
        return;
    }
    // During a test run the engine plays the set: its sounds go on, and the
    // next datagram starts the set again with the slot as it now is.
    if (indicator && !testRun_) {
        mute_wav();
        preview_.clearDisplay();
        syncPreview();
    }
    if (testRun_) s_.engine.last_car_code = engine::kCarCodeReload;
    const WavOutcome outcome = host_.assignWav(slotCode);
    if (outcome.modified) s_.modified_flag = 1;
    if (outcome.indicator)
        control(Kind::Indicator, 0, indicatorInfo(*outcome.indicator).slotCode).back =
            indicatorInfo(*outcome.indicator).colour;
    // A recording that did not load leaves no lit indicator behind.
    if (indicator && slots()[static_cast<std::size_t>(s)] == 0)
        control(Kind::Indicator, 0, slotCode).back = kIndicatorGrey;
    check_no_wav_disp();
}

// ---------------------------------------------------------------------------
// Timers

void EditorLogic::onTimer1() { preview_.refresh(); }

void EditorLogic::onTimer2() { fuel_.tick(values_, sound_); }

// ---------------------------------------------------------------------------
// Pointer

std::optional<int> EditorLogic::controlAt(double x, double y) const {
    const auto places = editorPlaces();
    for (std::size_t i = places.size(); i-- > 0;) {
        const EditorPlace& p = places[i];
        if (!takesPointer(p.kind) || !view_.controls[i].visible) continue;
        if (p.page != kWindowPage && view_.pageLeft[static_cast<std::size_t>(p.page)] != 0) continue;
        const TwipRect r = windowRect(p);
        if (x >= r.left && x < r.right() && y >= r.top && y < r.bottom()) return static_cast<int>(i);
    }
    return std::nullopt;
}

void EditorLogic::press(int button, double x, double y) {
    if (view_.closed) return;
    if (held_ == 0) pressed_ = controlAt(x, y);
    held_ |= button;
    if (!pressed_) return;
    const EditorPlace& p = place(*pressed_);
    if (p.kind == Kind::Tab) selectTab(p.index);
    else if (p.kind == Kind::WavButton) pressWavButton(p.id, button);
    else if (isPicture2(p)) control(Kind::Notice, 44).visible = true;
    else if (p.kind == Kind::Button && p.id == static_cast<int>(WindowButton::UP_DOWN)) upDown();
    else if (p.kind == Kind::ValueLabel || p.kind == Kind::GroupButton || p.kind == Kind::PlayButton)
        pressValueControl(p, button, y);
    else previewPress(p, button, x);
    syncPreview();
}

void EditorLogic::move(int buttons, double x, double y) {
    if (pressed_) previewMove(place(*pressed_), buttons, x);
    // A move without a button means the release was lost outside the window.
    if (buttons == 0 && held_ != 0) {
        held_ = 0;
        pressed_.reset();
        labels_.release();
    }
    if (pressed_) moveValueControl(place(*pressed_), buttons, y);
}

void EditorLogic::release(int button, double x, double y) {
    held_ &= ~button;
    if (pressed_) releaseValueControl(place(*pressed_));
    if (!pressed_ || held_ != 0) return;
    const int pressed = *pressed_;
    pressed_.reset();
    const EditorPlace& p = place(pressed);
    if (isPicture2(p)) control(Kind::Notice, 44).visible = false;
    previewRelease(p, button);
    if (button == kLeftButton && controlAt(x, y) == pressed) click(pressed);
    syncPreview();
}

void EditorLogic::click(int position) {
    if (view_.closed) return;
    const EditorPlace& p = place(position);
    if (p.kind == Kind::CarName) {
        changeCar();
    } else if (p.kind == Kind::Button) {
        switch (static_cast<WindowButton>(p.id)) {
        case WindowButton::cmdApply: save(); break;
        case WindowButton::cmdOK:
        case WindowButton::cmdCancel: okOrCancel(); break;
        case WindowButton::cmdTestRun: cmdTestRun(); break;
        case WindowButton::UP_DOWN: break;  // taken by the press
        }
    }
}

}  // namespace ronka::ui::editor
