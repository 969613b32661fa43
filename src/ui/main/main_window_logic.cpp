#include "ui/main/main_window_logic.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "core/number.h"
#include "engine/engine_state.h"
#include "engine/status_view.h"

namespace ronka::ui {
namespace {

using Set = LayerBuffer::Set;
namespace slot = soundset::slot;
namespace bi = engine::bi;

constexpr LayerBuffer user(int index) { return {Set::User, index}; }
constexpr LayerBuffer builtIn(int index) { return {Set::BuiltIn, index}; }

constexpr LayerBuffer kUserEngine[] = {
    user(slot::off_verylow), user(slot::off_low), user(slot::off_mid), user(slot::off_high),
    user(slot::on_verylow),  user(slot::on_low),  user(slot::on_mid),  user(slot::on_high),
};
constexpr LayerBuffer kUserDrivetrain[] = {
    user(slot::dt_off_low), user(slot::dt_off_high), user(slot::dt_on_low), user(slot::dt_on_high),
};
constexpr LayerBuffer kUserTurbo[] = {user(slot::turbo)};
constexpr LayerBuffer kUserFuel[] = {user(slot::fuel)};
constexpr LayerBuffer kUserBrakes[] = {user(slot::brakes)};
constexpr LayerBuffer kUserRoadNoise[] = {user(slot::road_noise)};

constexpr LayerBuffer kBuiltInEngine[] = {
    builtIn(bi::engine(1)), builtIn(bi::engine(2)), builtIn(bi::engine(3)), builtIn(bi::engine(4)),
    builtIn(bi::engine(5)), builtIn(bi::engine(6)), builtIn(bi::engine(7)), builtIn(bi::engine(8)),
};
constexpr LayerBuffer kBuiltInDrivetrain[] = {
    builtIn(bi::dt(1)), builtIn(bi::dt(2)), builtIn(bi::dt(3)), builtIn(bi::dt(4)),
};
constexpr LayerBuffer kBuiltInBrakes[] = {builtIn(bi::brakes)};
constexpr LayerBuffer kBuiltInRoadNoise[] = {builtIn(bi::road_noise)};

// [layer][mode]: mode 0 the built-in sets, 1 the user sets.
const std::span<const LayerBuffer> kLayerBuffers[soundset::kLayerCount][2] = {
    {kBuiltInEngine, kUserEngine},
    {kBuiltInDrivetrain, kUserDrivetrain},
    {{}, {}},
    {{}, {}},
    {{}, kUserTurbo},
    {{}, kUserFuel},
    {kBuiltInBrakes, kUserBrakes},
    {kBuiltInRoadNoise, kUserRoadNoise},
};

}  // namespace

std::span<const LayerBuffer> layerBuffers(int layer, int mode) {
    if (layer < 0 || layer >= soundset::kLayerCount) return {};
    return kLayerBuffers[layer][mode != 0 ? 1 : 0];
}

std::array<bool, soundset::kLayerCount> mutePanelVisibility(const soundset::SlotBuffers& slots) {
    std::array<bool, soundset::kLayerCount> shown{};
    for (int k = 0; k < soundset::kLayerCount; ++k) shown[k] = soundset::layerHasSound(slots, k);
    return shown;
}

ScreenRect placeOnScreens(ScreenRect window, std::span<const ScreenRect> screens, ScreenRect primary) {
    // In 64 bits: a position read from a file may lie anywhere.
    const auto across = [](int64_t a, int64_t aSize, int64_t b, int64_t bSize) {
        return a < b + bSize && b < a + aSize;
    };
    const auto overlaps = [&](const ScreenRect& s) {
        return across(window.left, window.width, s.left, s.width) &&
               across(window.top, window.height, s.top, s.height);
    };
    if (std::any_of(screens.begin(), screens.end(), overlaps) || primary.width <= 0 || primary.height <= 0)
        return window;
    const auto nearest = [](int at, int size, int from, int room) {
        return std::clamp(at, from, std::max(from, from + room - size));
    };
    window.left = nearest(window.left, window.width, primary.left, primary.width);
    window.top = nearest(window.top, window.height, primary.top, primary.height);
    return window;
}

MainWindowLogic::MainWindowLogic(MainWindowValues values, MainWindowHost& host, engine::RandomSource& random)
    : v_(values), host_(host), random_(random) {
    for (int k = 0; k < soundset::kLayerCount; ++k) {
        view_.mutePicture[k] = pic::mute(k, false);
        view_.muteVisible[k] = true;
    }
    view_.carName = engine::kNoCarName;
    view_.statusText = engine::kTextIdle;
}

void MainWindowLogic::startUp() {
    view_.creditsPicture = pic::kNone;
    view_.advPicture = pic::kAdvExpand;
    view_.portPicture = pic::kPortReleased;
    view_.editPicture = pic::kEditReleased;
    view_.heightTwips = kMainCollapsedHeight;
    view_.widthTwips = kMainWidth;
    view_.statusText = engine::kTextIdle;
    panel_open_ = 0;
    about_shown_ = 0;

    // No car yet: the knob of car 0 starts in the middle.
    v_.settings.vol_knob[0][0] = kKnobReset;
    v_.master_vol = engine::masterVolForKnob(kKnobReset);
    v_.vol_drag_base = kKnobReset - 12;
    view_.knobPicture = pic::knob(kKnobReset);
    view_.knobText = std::to_string(kKnobReset);

    if (v_.user_mode != 0) {
        view_.lampPicture = pic::kLampLit;
        view_.modePicture = pic::kModeUser;
        v_.user_mode = 1;
    } else {
        view_.lampPicture = pic::kLampDark;
        view_.modePicture = pic::kModeBuiltIn;
    }
    host_.forceCarReload();

    for (int k = 0; k < soundset::kLayerCount; ++k) {
        v_.layer_on[k] = v_.settings.layer_table[k][mode()][car()];
        view_.mutePicture[k] = pic::mute(k, v_.layer_on[k] != 0);
    }
}

int MainWindowLogic::car() const { return v_.cur_car >= 0 && v_.cur_car < app::kCarSlots ? v_.cur_car : 0; }

int MainWindowLogic::mode() const { return v_.user_mode != 0 ? 1 : 0; }

int32_t& MainWindowLogic::knobOfCurrentCar() { return v_.settings.vol_knob[car()][mode()]; }

void MainWindowLogic::setKnobOfCurrentCar(int32_t knob) {
    if (knobOfCurrentCar() == knob) return;
    knobOfCurrentCar() = knob;
    host_.settingsChanged();
}

void MainWindowLogic::showKnob(int32_t knob) {
    view_.knobPicture = pic::knob(knob);
    view_.knobText = std::to_string(knob);
}

// ---------------------------------------------------------------------------
// Pointer routing

bool MainWindowLogic::controlAt(double x, double y, Hit& hit) const {
    if (!(x >= 0 && y >= 0 && x < view_.widthTwips && y < view_.heightTwips)) return false;
    const int ix = static_cast<int>(std::floor(x)), iy = static_cast<int>(std::floor(y));

    // The credits lie over the upper part while they are shown.
    if (view_.creditsPicture != pic::kNone && mainPlace(MainControl::About_Image1).contains(ix, iy)) {
        hit = {MainControl::About_Image1, 0};
        return true;
    }
    for (const MainControlPlace& p : kMainControls) {
        if (!p.rect.contains(ix, iy)) continue;
        switch (p.control) {
        case MainControl::Label2:
        case MainControl::Label3:
        case MainControl::About_Image1:
            continue;
        case MainControl::vol_no:  // the readout sits in the knob and turns it too
            hit = {MainControl::VolPic, 0};
            return true;
        case MainControl::Image_USER:
            if (!view_.modeEnabled) return false;
            break;
        case MainControl::Image_edit:
            if (!view_.editEnabled) return false;
            break;
        case MainControl::Image_mute:
            if (!view_.muteVisible[p.index]) continue;
            break;
        default:
            break;
        }
        hit = {p.control, p.index};
        return true;
    }
    return false;
}

void MainWindowLogic::press(int button, double x, double y) {
    if (held_ == 0) {
        Hit hit{MainControl::Label3, 0};
        captured_ = controlAt(x, y, hit);
        capture_ = hit;
    }
    held_ |= button;
    if (!captured_) return;

    const TwipRect r = mainPlace(capture_.control, capture_.index);
    switch (capture_.control) {
    case MainControl::VolPic: knobPress(button, y - r.top); break;
    case MainControl::Image_mute: mutePress(capture_.index); break;
    case MainControl::ADV: advPress(); break;
    case MainControl::Image_USER: modePress(); break;
    case MainControl::Image_port: portPress(); break;
    case MainControl::Image_edit: editPress(); break;
    default: break;
    }
}

void MainWindowLogic::move(int buttons, double x, double y) {
    (void)x;
    if (!captured_ || held_ == 0) return;
    if (capture_.control == MainControl::VolPic) knobMove(buttons, y - mainPlace(MainControl::VolPic).top);
}

void MainWindowLogic::release(int button, double x, double y) {
    if ((held_ & button) == 0) return;  // a release we never saw pressed
    held_ &= ~button;
    if (captured_) {
        const Hit pressed = capture_;
        if (held_ == 0) captured_ = false;
        switch (pressed.control) {
        case MainControl::VolPic: knobRelease(); break;
        case MainControl::Image_port: portRelease(); break;
        case MainControl::Image_edit: editRelease(); break;
        case MainControl::About_2: {
            // A click: the left button let go over the button it went down on.
            Hit under{MainControl::Label3, 0};
            if (button == kLeftButton && controlAt(x, y, under) && under.control == MainControl::About_2)
                aboutClick();
            break;
        }
        default: break;
        }
    }
    if (held_ == 0) captured_ = false;
}

// ---------------------------------------------------------------------------
// Volume knob

void MainWindowLogic::knobPress(int button, double y) {
    knob_drag_y_ = toInt32(y);
    knob_dragging_ = true;
    if (button == kRightButton) {
        setKnobOfCurrentCar(kKnobReset);
        v_.master_vol = engine::masterVolForKnob(kKnobReset);
        showKnob(kKnobReset);
    }
}

void MainWindowLogic::knobMove(int buttons, double y) {
    if (buttons != kLeftButton || !knob_dragging_) return;
    const int64_t d = toInt32(static_cast<double>(knob_drag_y_) - y);  // up is positive
    const int64_t steps = d / kKnobStepTwips;                           // toward zero
    const int64_t knob = std::clamp<int64_t>(int64_t{v_.vol_drag_base} + steps + 12, 0, kKnobMax);
    setKnobOfCurrentCar(static_cast<int32_t>(knob));
    showKnob(static_cast<int32_t>(knob));
    v_.master_vol = engine::masterVolForKnob(static_cast<int32_t>(knob));
}

void MainWindowLogic::knobRelease() {
    // The knob may hold anything a settings file held: saturate, never wrap.
    v_.vol_drag_base = static_cast<int32_t>(std::max<int64_t>(int64_t{knobOfCurrentCar()} - 12, INT32_MIN));
    knob_dragging_ = false;
}

// ---------------------------------------------------------------------------
// Mute panel

void MainWindowLogic::mutePress(int layer) {
    const std::span<const LayerBuffer> buffers = layerBuffers(layer, mode());
    if (v_.layer_on[layer] != 0) {
        v_.layer_on[layer] = 0;
        view_.mutePicture[layer] = pic::mute(layer, false);
        for (const LayerBuffer& b : buffers) host_.stopBuffer(b);
        if (layer == soundset::kLayerFuel) host_.fuelTimerOff();
    } else {
        v_.layer_on[layer] = 1;
        view_.mutePicture[layer] = pic::mute(layer, true);
        // The engine sets the volumes of what starts here on the next datagram;
        // the other layers are started by the engine when they are needed.
        bool start = layer == soundset::kLayerEngine || layer == soundset::kLayerDrivetrain;
        if (layer == soundset::kLayerRoadNoise) start = mode() == 0 || v_.edit_mode == 0;
        if (start)
            for (const LayerBuffer& b : buffers) host_.loopBuffer(b);
    }
    // Remember the switches for this car and mode.
    for (int j = 0; j < soundset::kLayerCount; ++j) v_.settings.layer_table[j][mode()][car()] = v_.layer_on[j];
    host_.settingsChanged();
}

// ---------------------------------------------------------------------------
// Expand / collapse and About

void MainWindowLogic::advPress() {
    if (panel_open_ == 1) {
        view_.advPicture = pic::kAdvExpand;
        panel_open_ = 0;
        view_.heightTwips = kMainCollapsedHeight;
        host_.playUiSound(snd::kCollapse);
        about_shown_ = 0;
        view_.creditsPicture = pic::kNone;
    } else {
        view_.advPicture = pic::kAdvCollapse;
        panel_open_ = 1;
        view_.heightTwips = kMainExpandedHeight;
        host_.playUiSound(snd::kExpand);
    }
}

void MainWindowLogic::aboutClick() {
    if (about_shown_ == 1) {
        about_shown_ = 0;
        view_.creditsPicture = pic::kNone;
        return;
    }
    about_shown_ = 1;
    const int32_t n = floorInt32(random_.next() * 10 + 1);
    if (n > 6) {
        view_.creditsPicture = pic::kCreditsThanks;
        if (host_.uiSoundPlaying(snd::kVersion)) host_.stopUiSound(snd::kVersion);
        host_.playUiSound(snd::kThanks);
    } else if (n > 1) {
        view_.creditsPicture = pic::kCreditsVersion;
        if (host_.uiSoundPlaying(snd::kThanks)) host_.stopUiSound(snd::kThanks);
        host_.playUiSound(snd::kVersion);
    }
}

// ---------------------------------------------------------------------------
// Mode, port and editor buttons

void MainWindowLogic::modePress() {
    host_.fuelTimerOff();
    int32_t next;
    if (v_.user_mode != 0) {
        next = 0;
        view_.lampPicture = pic::kLampDark;
        view_.modePicture = pic::kModeBuiltIn;
    } else {
        next = 1;
        view_.lampPicture = pic::kLampLit;
        view_.modePicture = pic::kModeUser;
    }
    host_.forceCarReload();
    v_.user_mode = next;
    host_.settingsChanged();
}

void MainWindowLogic::portPress() { view_.portPicture = pic::kPortPressed; }

void MainWindowLogic::portRelease() {
    view_.portPicture = pic::kPortReleased;
    host_.openPortDialog();
}

void MainWindowLogic::editPress() {
    host_.setUiSoundVolume(snd::kEditor, snd::kEditorVolume);
    host_.playUiSound(snd::kEditor);
    view_.editPicture = pic::kEditPressed;
}

void MainWindowLogic::editRelease() {
    view_.editEnabled = false;
    view_.modeEnabled = false;
    view_.lampPicture = pic::kLampLit;
    view_.modePicture = pic::kModeUser;
    host_.clearEditorModified();
    const bool modeChanged = v_.user_mode != 1;
    v_.user_mode = 1;
    v_.edit_mode = 1;
    if (modeChanged) host_.settingsChanged();
    host_.silenceAndStopLoops();
    host_.releaseBuiltInLoops();
    host_.fuelTimerOff();
    host_.openEditor();
}

void MainWindowLogic::editorClosed() {
    view_.editEnabled = true;
    view_.modeEnabled = true;
    view_.editPicture = pic::kEditReleased;
}

// ---------------------------------------------------------------------------
// Set by the engine and the car selection screen

void MainWindowLogic::setCarName(const std::string& text) { view_.carName = text; }

void MainWindowLogic::setStatusText(const std::string& text) { view_.statusText = text; }

void MainWindowLogic::setMutePicture(int layer, int picture) {
    if (layer >= 0 && layer < soundset::kLayerCount) view_.mutePicture[layer] = picture;
}

void MainWindowLogic::setMuteVisible(int layer, bool visible) {
    if (layer >= 0 && layer < soundset::kLayerCount) view_.muteVisible[layer] = visible;
}

void MainWindowLogic::setModePicture(int picture) { view_.modePicture = picture; }

void MainWindowLogic::setKnob(int picture, const std::string& text) {
    view_.knobPicture = picture;
    view_.knobText = text;
}

}  // namespace ronka::ui
