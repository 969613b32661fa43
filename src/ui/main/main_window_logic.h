#pragma once
// The main window's rules, free of any window system: the volume knob, the
// expand button, the About credits, the mode button, the port and editor
// buttons and the mute panel. The widget forwards pointer events in twips
// (window coordinates) and paints MainView; everything it shows and every
// value it changes comes from here.
//
// Values shared with the sound engine (the mode, the current car, the layer
// switches, the master level) are held by reference: the engine reads them on
// the next datagram. What else the window needs from the program (stopping
// and starting a layer's loops, the fuel-warning timer, a forced reload, the
// interface sounds, the other windows) goes through MainWindowHost.

#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "app/settings_file.h"
#include "engine/random_source.h"
#include "soundset/slots.h"
#include "ui/main/main_layout.h"
#include "ui/pointer.h"

namespace ronka::ui {

// The knob's travel: one step per 140 twips of vertical movement, 25
// positions, 10 after a reset.
inline constexpr int kKnobStepTwips = 140;
inline constexpr int kKnobMax = 24;
inline constexpr int kKnobReset = 10;

// Pictures of the main window, by resource number.
namespace pic {
inline constexpr int kNone = 0;
constexpr int knob(int position) { return 100 + position; }
inline constexpr int kLampDark = 131, kLampLit = 132;
inline constexpr int kAdvCollapse = 133, kAdvExpand = 134;
inline constexpr int kCreditsVersion = 148, kCreditsThanks = 149;
constexpr int mute(int layer, bool on) { return (on ? 159 : 160) + 2 * layer; }
inline constexpr int kModeUser = 175, kModeBuiltIn = 176;
inline constexpr int kPortPressed = 177, kPortReleased = 178;
inline constexpr int kEditPressed = 179, kEditReleased = 180;
}  // namespace pic

// Interface sounds, by WAVE resource number.
namespace snd {
inline constexpr int kThanks = 101;    // played with the thanks picture
inline constexpr int kVersion = 102;   // played with the version picture
inline constexpr int kCollapse = 103;
inline constexpr int kExpand = 104;
inline constexpr int kEditor = 108;
inline constexpr int32_t kEditorVolume = -400;
}  // namespace snd

// One of the looping buffers a mute switch acts on: a slot of the user set
// (index into soundset::kSlots) or a buffer of the built-in set (index into
// the engine's built-in buffer table).
struct LayerBuffer {
    enum class Set { User, BuiltIn };
    Set set;
    int index;
    constexpr bool operator==(const LayerBuffer&) const = default;
};

// The buffers of layer k in a mode (0 built-in, 1 user), in the order they
// are started: the engine's eight bands off very low .. off high, then on
// very low .. on high; the drivetrain's off low, off high, on low, on high;
// the turbo whistle (not the one-shot valve); the fuel warning; the brake
// squeal; the road noise. Shift and backfire are one-shots and have none, as
// have turbo and fuel warning of the built-in sets.
std::span<const LayerBuffer> layerBuffers(int layer, int mode);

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

// The program values the window reads and changes. The knob and layer tables
// are those of the settings (the engine refers to the same ones); the others
// live in the engine's state. user_mode here is the live mode, which start-up
// takes from the settings and shutdown gives back.
struct MainWindowValues {
    app::Settings& settings;  // vol_knob[car][mode], layer_table[k][mode][car]
    std::array<int32_t, soundset::kLayerCount>& layer_on;
    int32_t& user_mode;
    int32_t& edit_mode;
    int32_t& cur_car;
    int32_t& master_vol;
    int32_t& vol_drag_base;
};

// Everything the window shows.
struct MainView {
    int widthTwips = kMainWidth;
    int heightTwips = kMainCollapsedHeight;
    int knobPicture = pic::knob(kKnobReset);     // VolPic
    std::string knobText = "10";                 // vol_no
    int advPicture = pic::kAdvExpand;            // ADV
    int creditsPicture = pic::kNone;             // About_Image1
    int modePicture = pic::kModeBuiltIn;         // Image_USER
    int lampPicture = pic::kLampDark;            // Lump_green
    int portPicture = pic::kPortReleased;        // Image_port
    int editPicture = pic::kEditReleased;        // Image_edit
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
    MainWindowLogic(MainWindowValues values, MainWindowHost& host, engine::RandomSource& random);

    // Start-up, once the settings are read: the first pictures, the knob of
    // no car at 10, the mode lamp and button from the mode, a forced load at
    // the first datagram, and the layer switches of no car in that mode.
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

    // What the engine and the car selection screen show here.
    void setCarName(const std::string& text);
    void setStatusText(const std::string& text);
    void setMutePicture(int layer, int picture);
    void setMuteVisible(int layer, bool visible);
    void setModePicture(int picture);
    void setKnob(int picture, const std::string& text);

    const MainView& view() const { return view_; }
    bool panelOpen() const { return panel_open_ != 0; }
    bool aboutShown() const { return about_shown_ != 0; }
    bool knobDragging() const { return knob_dragging_; }
    int32_t knobDragY() const { return knob_drag_y_; }

private:
    int car() const;
    int mode() const;
    int32_t& knobOfCurrentCar();
    void setKnobOfCurrentCar(int32_t knob);
    void showKnob(int32_t knob);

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

    MainWindowValues v_;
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
