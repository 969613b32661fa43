#pragma once
// The main window's rules, free of any window system: the volume knob, the
// expand button, the About credits, the mode button, the port and editor
// buttons and the mute panel. The widget forwards pointer events in twips
// (window coordinates) and paints MainView; everything it shows and every
// value it changes comes from here.
//
// The values shared with the sound engine (the mode, the current car, the
// knobs, the layer switches, the master level) are the engine's state, held
// by reference: the engine reads them on the next datagram. What else the window needs from the program (stopping
// and starting a layer's loops, the fuel-warning timer, a forced reload, the
// interface sounds, the other windows) goes through MainWindowHost.

#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "engine/engine_state.h"
#include "engine/layer_buffers.h"
#include "engine/random_source.h"
#include "resources/main_layout.h"
#include "resources/picture_numbers.h"
#include "resources/sound_numbers.h"
#include "soundset/slots.h"
#include "ui/pointer.h"

namespace ronka::ui {

// The window's layout lives with its pictures.
using res::kMainCollapsedHeight;
using res::kMainControls;
using res::kMainExpandedHeight;
using res::kMainWidth;
using res::kTwipsPerPixel;
using res::MainControl;
using res::MainControlPlace;
using res::mainPlace;
using res::TwipRect;

// Interface sounds, by number (resources/sound_numbers.h).
namespace snd {
using namespace res::snd;
inline constexpr int32_t kEditorVolume = -400;
}  // namespace snd

using engine::LayerBuffer;
using engine::layerBuffers;

// Which mute switches the panel shows for a user set: those whose layer has
// at least one slot loaded.
std::array<bool, soundset::kLayerCount> mutePanelVisibility(const soundset::SlotBuffers& slots);

// What the main window asks of the rest of the program. The application
// implements it over the engine, the sound library and its other windows.
class MainWindowHost {
public:
    virtual ~MainWindowHost() = default;

    // Sound engine.
    virtual void stopBuffer(LayerBuffer buffer) = 0;     // stop, keep the position
    virtual void loopBuffer(LayerBuffer buffer) = 0;     // start looping from the start
    virtual void fuelTimerOff() = 0;                     // the fuel-warning repeat
    virtual void forceCarReload() = 0;                   // next datagram loads the car anew
    virtual void silenceAndStopLoops() = 0;              // every looping buffer of both sets
    virtual void releaseBuiltInLoops() = 0;              // frees the built-in engine and drivetrain buffers

    // Interface sounds by WAVE resource number.
    virtual bool uiSoundPlaying(int number) = 0;
    virtual void stopUiSound(int number) = 0;
    virtual void playUiSound(int number) = 0;  // once, from the start
    virtual void setUiSoundVolume(int number, int32_t volume) = 0;

    // Something the settings file keeps has changed (a knob, a layer switch,
    // the mode): the program writes the file shortly after.
    virtual void settingsChanged() = 0;

    // Other windows.
    virtual void openPortDialog() = 0;         // modal: returns when it is closed
    virtual void clearEditorModified() = 0;    // the editor starts with nothing unsaved
    virtual void openEditor() = 0;             // shown without blocking
};

// For tools that show the window without a program behind it.
class NullMainWindowHost : public MainWindowHost {
public:
    void stopBuffer(LayerBuffer) override {}
    void loopBuffer(LayerBuffer) override {}
    void fuelTimerOff() override {}
    void forceCarReload() override {}
    void silenceAndStopLoops() override {}
    void releaseBuiltInLoops() override {}
    bool uiSoundPlaying(int) override { return false; }
    void stopUiSound(int) override {}
    void playUiSound(int) override {}
    void setUiSoundVolume(int, int32_t) override {}
    void settingsChanged() override {}
    void openPortDialog() override {}
    void clearEditorModified() override {}
    void openEditor() override {}
};

// A rectangle in pixels of the desktop.
struct ScreenRect {
    int left = 0, top = 0, width = 0, height = 0;
};

// Where a window saved at `window` goes: where it was saved when any part of
// it lies on one of `screens` (the user put it there; a window across two
// screens is fine); otherwise, when the screen it was on is gone, the
// nearest place on `primary` where all of it shows.
ScreenRect placeOnScreens(ScreenRect window, std::span<const ScreenRect> screens, ScreenRect primary);

// Everything the window shows.
struct MainView {
    int widthTwips = kMainWidth;
    int heightTwips = kMainCollapsedHeight;
    int knobPicture = engine::knobPicture(engine::kKnobReset);  // VolPic
    std::string knobText = engine::knobCaption(engine::kKnobReset);  // vol_no
    int advPicture = res::kAdvExpand;            // ADV
    int creditsPicture = res::kNoPicture;        // About_Image1
    int modePicture = res::kModeBuiltIn;         // Image_USER
    int lampPicture = res::kLampDark;            // Lump_green
    int portPicture = res::kPortReleased;        // Image_port
    int editPicture = res::kEditReleased;        // Image_edit
    bool modeEnabled = true;
    bool editEnabled = true;
    std::array<int, soundset::kLayerCount> mutePicture{};  // Image_mute(k)
    std::array<bool, soundset::kLayerCount> muteVisible{};
    std::string carName;     // Label2
    std::string statusText;  // Label3

    bool expanded() const { return heightTwips > kMainCollapsedHeight; }
};

class MainWindowLogic {
public:
    // `values`: the engine's state, with the knobs and layer switches of the
    // settings.
    MainWindowLogic(engine::EngineState& values, MainWindowHost& host, engine::RandomSource& random);

    // Start-up, before the program's: the first pictures of the buttons, the
    // window collapsed without credits. The knob, the mode and the layer
    // switches come with the engine's start-up (engine::startUp).
    void startUp();

    // Pointer events in twips, window coordinates. A press captures the
    // control under the pointer until every button is up again; moves and
    // releases go to it.
    void press(int button, double x, double y);
    void move(int buttons, double x, double y);
    void release(int button, double x, double y);

    // The control a press at (x, y) would reach, if any, and its index.
    struct Hit {
        MainControl control;
        int index = 0;
    };
    bool controlAt(double x, double y, Hit& hit) const;

    // The editor has closed: both buttons work again.
    void editorClosed();

    // What the engine and the car selection screen show here (see
    // engine::StatusView).
    void setCarName(const std::string& text);
    void setStatusText(const std::string& text);
    void setMuteSwitch(int layer, bool on);
    void setMuteVisible(int layer, bool visible);
    void setMode(bool userSets);
    void setKnob(int32_t knob);

    const MainView& view() const { return view_; }
    bool panelOpen() const { return panel_open_ != 0; }
    bool aboutShown() const { return about_shown_ != 0; }
    bool knobDragging() const { return knob_dragging_; }
    int32_t knobDragY() const { return knob_drag_y_; }

private:
    int mode() const { return v_.mode(); }
    void setKnobOfCurrentCar(int32_t knob);

    void knobPress(int button, double y);
    void knobMove(int buttons, double y);
    void knobRelease();
    void mutePress(int layer);
    void advPress();
    void aboutClick();
    void modePress();
    void portPress();
    void portRelease();
    void editPress();
    void editRelease();

    engine::EngineState& v_;
    MainWindowHost& host_;
    engine::RandomSource& random_;
    MainView view_;

    int panel_open_ = 0;
    int about_shown_ = 0;
    int32_t knob_drag_y_ = 0;
    bool knob_dragging_ = false;

    // Pointer capture.
    bool captured_ = false;
    Hit capture_{MainControl::Label3, 0};
    int held_ = 0;
};

}  // namespace ronka::ui
