/*
 * Turns pointer events on the main window into changes of the engine's shared values and of
 * MainView. A press picks the control under the pointer only when no button is held, and that
 * control stays captured until every button is up; moves and releases go to it wherever the
 * pointer is. Each handler edits view_ for the widget to paint, writes engine values through v_,
 * and reaches sounds, timers, the settings file and other windows only through host_. The setters
 * at the end change pictures and texts only, never the engine values.
 */
#include "ui/main/main_window_logic.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "core/number.h"
#include "engine/status_view.h"
#include "engine/volume_knob.h"

namespace ronka::ui {
// A layer's switch shows when soundset::layerHasSound finds something for it in the slots; the
// array starts all false.
std::array<bool, soundset::kLayerCount> mutePanelVisibility(const soundset::SlotBuffers& slots) {
    std::array<bool, soundset::kLayerCount> shown{};
    for (int k = 0; k < soundset::kLayerCount; ++k) shown[k] = soundset::layerHasSound(slots, k);
    return shown;
}

// Example: a 300-pixel-wide window saved at left 5000, with no screen reaching past 1920, on a
// primary at left 0 and 1920 wide, moves to clamp(5000, 0, 1920 - 300) = 1620; its top is placed
// the same way.
ScreenRect placeOnScreens(ScreenRect window, std::span<const ScreenRect> screens, ScreenRect primary) {
    // In 64 bits: a position read from a file may lie anywhere.
    const auto across = [](int64_t a, int64_t aSize, int64_t b, int64_t bSize) {
        // Half-open spans: two spans that only touch at an edge do not overlap, so a window just
        // right of a screen counts as off it.
        return a < b + bSize && b < a + aSize;
    };
    const auto overlaps = [&](const ScreenRect& s) {
        return across(window.left, window.width, s.left, s.width) &&
               across(window.top, window.height, s.top, s.height);
    };
    // A primary with no area gives nowhere to move to, so the saved place is kept as it is.
    if (std::any_of(screens.begin(), screens.end(), overlaps) || primary.width <= 0 || primary.height <= 0)
        return window;
    // When the window is bigger than the room, the upper bound falls back to `from`, so the
    // window's left or top edge lines up with the screen's instead of going negative.
    const auto nearest = [](int at, int size, int from, int room) {
        return std::clamp(at, from, std::max(from, from + room - size));
    };
    window.left = nearest(window.left, window.width, primary.left, primary.width);
    window.top = nearest(window.top, window.height, primary.top, primary.height);
    return window;
}

// Every mute switch starts shown and off, until the engine's start-up or mutePanelVisibility says
// otherwise.
MainWindowLogic::MainWindowLogic(engine::EngineState& values, MainWindowHost& host, engine::RandomSource& random)
    : v_(values), host_(host), random_(random) {
    for (int k = 0; k < soundset::kLayerCount; ++k) {
        view_.mutePicture[k] = res::muteBitmap(k, false);
        view_.muteVisible[k] = true;
    }
    view_.carName = engine::kNoCarName;
    view_.statusText = engine::kTextIdle;
}

void MainWindowLogic::startUp() {
    view_.creditsPicture = res::kNoPicture;
    view_.advPicture = res::kAdvExpand;
    view_.portPicture = res::kPortReleased;
    view_.editPicture = res::kEditReleased;
    view_.heightTwips = kMainCollapsedHeight;
    view_.widthTwips = kMainWidth;
    view_.statusText = engine::kTextIdle;
    // Clearing both flags keeps them in step with the collapsed height and the removed credits set
    // above.
    panel_open_ = 0;
    about_shown_ = 0;
}

void MainWindowLogic::setKnobOfCurrentCar(int32_t knob) {
    int32_t& stored = v_.knob(v_.cur_car);
    // Moves that leave the knob where it was do not ask for a settings write.
    if (stored == knob) return;
    stored = knob;
    host_.settingsChanged();
}

// ---------------------------------------------------------------------------
// Pointer routing

bool MainWindowLogic::controlAt(double x, double y, Hit& hit) const {
    // Written as a negated test so that a NaN coordinate, which fails every comparison, is also
    // refused.
    if (!(x >= 0 && y >= 0 && x < view_.widthTwips && y < view_.heightTwips)) return false;
    const int ix = static_cast<int>(std::floor(x)), iy = static_cast<int>(std::floor(y));

    // The credits lie over the upper part while they are shown.
    if (view_.creditsPicture != res::kNoPicture && mainPlace(MainControl::About_Image1).contains(ix, iy)) {
        hit = {MainControl::About_Image1, 0};
        return true;
    }
    // The first place in kMainControls that contains the point wins, so their order decides
    // overlaps.
    for (const MainControlPlace& p : kMainControls) {
        if (!p.rect.contains(ix, iy)) continue;
        switch (p.control) {
        case MainControl::Label2:
        case MainControl::Label3:
        case MainControl::About_Image1:
            // Labels and the credits area take no presses; `continue` lets a control listed after
            // them under the same point still be hit.
            continue;
        case MainControl::vol_no:  // the readout sits in the knob and turns it too
            hit = {MainControl::VolPic, 0};
            return true;
        case MainControl::Image_USER:
            // A disabled mode or editor button ends the search: the press reaches nothing, even a
            // control below it.
            if (!view_.modeEnabled) return false;
            break;
        case MainControl::Image_edit:
            if (!view_.editEnabled) return false;
            break;
        case MainControl::Image_mute:
            // A hidden switch is skipped, like a label, so whatever lies under it can still be
            // hit.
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
    // Only the first button down picks the control; further buttons go to the same one, so a right
    // press during a left drag still resets the knob.
    if (held_ == 0) {
        // Hit has no default control; Label3 is a placeholder that controlAt overwrites on a hit.
        Hit hit{MainControl::Label3, 0};
        captured_ = controlAt(x, y, hit);
        capture_ = hit;
    }
    held_ |= button;
    if (!captured_) return;

    const TwipRect r = mainPlace(capture_.control, capture_.index);
    switch (capture_.control) {
    // The knob works in y relative to its own top edge.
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
    // x is not used: only vertical movement turns the knob.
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
            // About_2 does nothing on press, so a click is judged only here: the left button, over
            // About_2 again.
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
    // The press height is remembered for knobMove to measure the drag from.
    knob_drag_y_ = engine::knobPressY(y);
    knob_dragging_ = true;
    if (button == kRightButton) {
        // The drag base stays: the next drag counts from where the last one ended.
        setKnobOfCurrentCar(engine::kKnobReset);
        v_.master_vol = engine::masterVolForKnob(engine::kKnobReset);
        setKnob(engine::kKnobReset);
    }
}

void MainWindowLogic::knobMove(int buttons, double y) {
    // Exactly the left button: when another button is also held, moves leave the knob alone.
    if (buttons != kLeftButton || !knob_dragging_) return;
    const int32_t knob = engine::knobAfterDrag(v_.vol_drag_base, knob_drag_y_, y);
    setKnobOfCurrentCar(knob);
    setKnob(knob);
    v_.master_vol = engine::masterVolForKnob(knob);
}

void MainWindowLogic::knobRelease() {
    // The next drag starts from the value this one left for the current car.
    v_.vol_drag_base = engine::knobDragBase(v_.knob(v_.cur_car));
    knob_dragging_ = false;
}

// ---------------------------------------------------------------------------
// Mute panel

void MainWindowLogic::mutePress(int layer) {
    // The buffers of this layer for the current mode, stopped or looped below.
    const std::span<const LayerBuffer> buffers = engine::layerBuffers(layer, mode());
    if (v_.layer_on[layer] != 0) {
        v_.layer_on[layer] = 0;
        view_.mutePicture[layer] = res::muteBitmap(layer, false);
        // Stopping keeps each buffer's position; the fuel layer also stops its warning repeat.
        for (const LayerBuffer& b : buffers) host_.stopBuffer(b);
        if (layer == soundset::kLayerFuel) host_.fuelTimerOff();
    } else {
        v_.layer_on[layer] = 1;
        view_.mutePicture[layer] = res::muteBitmap(layer, true);
        // The engine sets the volumes of what starts here on the next datagram;
        // the other layers are started by the engine when they are needed.
        bool start = soundset::layerSounds(layer) == soundset::LayerSounds::Bands;
        if (layer == soundset::kLayerRoadNoise) start = mode() == 0 || v_.edit_mode == 0;
        if (start)
            for (const LayerBuffer& b : buffers) host_.loopBuffer(b);
    }
    // Remember the switches for this car and mode.
    for (int j = 0; j < soundset::kLayerCount; ++j) v_.layer_table[j][mode()][v_.car()] = v_.layer_on[j];
    host_.settingsChanged();
}

// ---------------------------------------------------------------------------
// Expand / collapse and About

void MainWindowLogic::advPress() {
    if (panel_open_ == 1) {
        view_.advPicture = res::kAdvExpand;
        panel_open_ = 0;
        view_.heightTwips = kMainCollapsedHeight;
        host_.playUiSound(snd::kCollapse);
        // Collapsing hides the credits too, so expanding again starts without them.
        about_shown_ = 0;
        view_.creditsPicture = res::kNoPicture;
    } else {
        view_.advPicture = res::kAdvCollapse;
        panel_open_ = 1;
        view_.heightTwips = kMainExpandedHeight;
        host_.playUiSound(snd::kExpand);
    }
}

void MainWindowLogic::aboutClick() {
    if (about_shown_ == 1) {
        about_shown_ = 0;
        view_.creditsPicture = res::kNoPicture;
        return;
    }
    about_shown_ = 1;
    // Example: a draw of 0.75 gives floor(8.5) = 8, above 6, the thanks; 0.3 gives 4, the version;
    // 0.05 gives 1, which shows neither picture, though about_shown_ is already 1 so the next
    // click only clears.
    const int32_t n = floorInt32(random_.next() * 10 + 1);
    if (n > 6) {
        view_.creditsPicture = res::kCreditsThanks;
        // The other credit sound is stopped first so that the two never play together.
        if (host_.uiSoundPlaying(snd::kVersion)) host_.stopUiSound(snd::kVersion);
        host_.playUiSound(snd::kThanks);
    } else if (n > 1) {
        view_.creditsPicture = res::kCreditsVersion;
        if (host_.uiSoundPlaying(snd::kThanks)) host_.stopUiSound(snd::kThanks);
        host_.playUiSound(snd::kVersion);
    }
}

// ---------------------------------------------------------------------------
// Mode, port and editor buttons

void MainWindowLogic::modePress() {
    host_.fuelTimerOff();
    const int32_t next = v_.user_mode != 0 ? 0 : 1;
    // Only the button and lamp pictures change here; the sounds of the new mode come with the
    // reload forced next.
    setMode(next == 1);
    host_.forceCarReload();
    // user_mode changes after the reload request, so the next datagram loads the car in the new
    // mode.
    v_.user_mode = next;
    host_.settingsChanged();
}

void MainWindowLogic::portPress() { view_.portPicture = res::kPortPressed; }

void MainWindowLogic::portRelease() {
    view_.portPicture = res::kPortReleased;
    // The port picture is back up before the modal dialog opens and blocks until it is closed.
    host_.openPortDialog();
}

void MainWindowLogic::editPress() {
    host_.setUiSoundVolume(snd::kEditor, snd::kEditorVolume);
    host_.playUiSound(snd::kEditor);
    // The button keeps its pressed picture until the editor closes (editorClosed).
    view_.editPicture = res::kEditPressed;
}

void MainWindowLogic::editRelease() {
    // Both buttons stay disabled while the editor is open; editorClosed enables them again.
    view_.editEnabled = false;
    view_.modeEnabled = false;
    setMode(true);
    host_.clearEditorModified();
    const bool modeChanged = v_.user_mode != 1;
    v_.user_mode = 1;
    v_.edit_mode = 1;
    // Entering the editor forces user mode, and the settings are marked changed only when that was
    // a change.
    if (modeChanged) host_.settingsChanged();
    // Every loop is silenced and the built-in buffers freed before the editor opens.
    host_.silenceAndStopLoops();
    host_.releaseBuiltInLoops();
    host_.fuelTimerOff();
    host_.openEditor();
}

void MainWindowLogic::editorClosed() {
    view_.editEnabled = true;
    view_.modeEnabled = true;
    view_.editPicture = res::kEditReleased;
}

// ---------------------------------------------------------------------------
// Set by the engine and the car selection screen

void MainWindowLogic::setCarName(const std::string& text) { view_.carName = text; }

void MainWindowLogic::setStatusText(const std::string& text) { view_.statusText = text; }

void MainWindowLogic::setMuteSwitch(int layer, bool on) {
    // Layer numbers outside the panel are ignored here and in setMuteVisible.
    if (soundset::isLayer(layer)) view_.mutePicture[layer] = res::muteBitmap(layer, on);
}

void MainWindowLogic::setMuteVisible(int layer, bool visible) {
    if (soundset::isLayer(layer)) view_.muteVisible[layer] = visible;
}

void MainWindowLogic::setMode(bool userSets) {
    view_.modePicture = res::modeBitmap(userSets);
    view_.lampPicture = res::lampBitmap(userSets);
}

// Shows the value only; the stored knob and the master level are left as they are.
void MainWindowLogic::setKnob(int32_t knob) {
    view_.knobPicture = engine::knobPicture(knob);
    view_.knobText = engine::knobCaption(knob);
}

}  // namespace ronka::ui
