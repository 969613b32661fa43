#pragma once
// The sound set editor "Ronkatune v1.21", free of any window system: its
// opening for the car of the program (or the car selection at once when
// there is none), the four tabs, the full refresh display_new_setting and
// its helpers (check_no_wav_disp, mute_button_display_check, mute_wav, the
// scale captions), the WAV buttons, Change car, Save, OK, Cancel and the
// window's close, with modified_flag and the save prompt and saved notice
// (save_forms_logic.h).
//
// In:  pointer events in window twips (press, move, release with the button
//      or the buttons held), the close box, the ticks of the editor's two
//      timers.
// Out: EditorView: one ControlView per entry of the layout table
//      (editor_layout.h) with its text, value, visibility and colours, the
//      pages' places, the band strips and the scale; previewView() for the
//      meters, cursor lines and readouts. The record, the slots, the engine's
//      hand-over (edit_mode, last_car_code) and modified_flag of the program.
//
// What it needs of the program (files, the car selection, the import
// window, the main window, interface sounds) goes through EditorHost; files
// are never touched here.
//
// The value controls keep their rule objects here (DragLabels, NumberBox,
// FuelPreview, Preview) so that the pointer rules of the labels, sliders,
// scroll bars, text boxes and strips plug into press/move/release and the
// control's ControlView.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "audio/sound_library.h"
#include "engine/engine_state.h"
#include "engine/timer.h"
#include "resources/sound_numbers.h"
#include "ui/editor/band_graph.h"
#include "ui/editor/display_rules.h"
#include "ui/editor/editor_layout.h"
#include "ui/editor/effect_play.h"
#include "ui/editor/number_box.h"
#include "ui/editor/preview.h"
#include "ui/editor/save_forms_logic.h"
#include "ui/editor/test_run_host.h"
#include "ui/editor/value_controls.h"
#include "ui/paint_shapes.h"

namespace ronka::ui::editor {

inline constexpr int kClickSound = res::snd::kClick;

// What became of a WAV button's assignment (the import window).
struct WavOutcome {
    bool modified = false;               // modified_flag := 1
    std::optional<Indicator> indicator;  // to colour with its slot's colour
};

class EditorHost {
public:
    virtual ~EditorHost() = default;
    virtual void playClick() = 0;  // ui_snd_106, once
    // Loads the car 1..19 for editing: slots, set file (or the question to
    // create it), the fuel rule, the knob, the main window's mute panel.
    virtual void loadCar(int car) = 0;
    // The car selection screen, modally; true when it loaded a car.
    virtual bool chooseCar() = 0;
    // mute_button_display_check: the main window's mute switches of the
    // layers with a loaded slot shown, the others hidden.
    virtual void showLoadedLayers() = 0;
    // The main window's watchdog (its Timer1).
    virtual void setWatchdog(bool on) = 0;
    // The editor has closed: the main window's EDIT and mode buttons work
    // again.
    virtual void editorClosed() = 0;
    // A WAV button: the import window for the slot (modal), or the slot's
    // file removed and its buffer freed (the host asks where it must).
    virtual WavOutcome assignWav(int slotCode) = 0;
    virtual void removeWav(int slotCode) = 0;
};

// The program's values the editor works on.
struct EditorState {
    engine::EngineState& engine;  // record, slots, derived values, master_vol, selected_car, edit_mode
    int32_t& modified_flag;
    int32_t& current_tab;  // 1..4, kept across openings
};

struct ControlView {
    bool visible = true;
    bool enabled = true;
    std::string text;      // captions, labels, text boxes, buttons, the car name
    int value = 0;         // sliders and scroll bars: position; tabs: picture number
    int minimum = 0, maximum = 0;  // sliders and scroll bars
    Rgb back{}, fore{};    // indicators (back), the car name label
};

struct EditorView {
    int currentTab = 1;
    std::array<int, kPageCount> pageLeft{};  // twips: 0 shown, kPageHiddenLeft out of sight
    std::array<bool, kPageCount> pageEnabled{};
    std::vector<ControlView> controls;       // one per editorPlaces() entry
    std::array<StripPicture, 4> strips;      // Strip order: On, Off, OnDt, OffDt
    std::array<ScaleTick, 11> scaleTicks{};  // rpm_meter and Label11
    bool closed = false;                     // unloaded: the window is hidden and deleted later
};

class EditorLogic {
public:
    EditorLogic(EditorState state, EditorHost& host, SaveFormsHost& forms, audio::SoundLibrary& sound,
                engine::Timer& timer1, engine::Timer& timer2);

    // The window loads (before it is shown): the steps of the opening up to
    // loading the car of the program. With a car, the opening ends here.
    void load();
    // The window is shown: without a car, the car selection opens over it
    // and the opening ends after it.
    void shown();

    // Pointer events in window twips; a press captures its control until
    // every button is up, and a click is a release over the pressed control.
    void press(int button, double x, double y);
    void move(int buttons, double x, double y);
    void release(int button, double x, double y);
    // The window's close box (and the program's end): Close. False when the
    // editor stays open (a save that failed).
    bool close();
    // Unload without the question (the program ends after a failed save was
    // said): the engine is handed back and the window goes.
    void unload();

    // The operations, as the controls run them.
    void selectTab(int tab);  // a press on tab_Image(tab)
    void changeCar();         // a click on car_name_Label
    void save();              // cmdApply
    void okOrCancel();        // cmdOK, cmdCancel
    void pressWavButton(int slotCode, int button);

    // The refreshes of the display.
    void display_new_setting();
    void check_no_wav_disp();
    void mute_wav();
    void scaleCaptions();

    // Ticks of the editor's Timer1 (the live preview refresh, 10 ms) and
    // Timer2 (the fuel warning preview).
    void onTimer1();
    void onTimer2();

    // ---- Value controls: drag labels, sliders, scroll bars, text boxes,
    // group and play buttons, the fuel preview (editor_logic_values.cpp).
    // The window's real sliders, scroll bars and text boxes report only what
    // the user did to them (a drag, a click on the track, a key, the wheel,
    // an edit of the text), never a value the display wrote into them, so a
    // refresh never writes a control's clamped value back into the record.
    void userMovedSlider(SliderId id, int index, int position);
    void userPressedSlider(SliderId id, int index, int button);
    void userMovedBar(BoxId id, int position);
    void userEditedText(BoxId id, std::string text);
    // The editor window lost the focus: a drag in progress ends there.
    void focusLost();
    // The tool tip of the painted control at (x, y) of the window, if any.
    std::string_view toolTipAt(double x, double y) const;

    const EditorView& view() const { return view_; }
    const PreviewView& previewView() const { return preview_.view(); }
    ControlView& control(Kind kind, int id, int index = 0);
    const ControlView& control(Kind kind, int id, int index = 0) const;
    // The topmost control at (x, y) of the window, if any; frames, captions
    // and the like are not controls.
    std::optional<int> controlAt(double x, double y) const;

    SaveForms& saveForms() { return forms_; }
    Preview& preview() { return preview_; }
    DragLabels& dragLabels() { return labels_; }
    NumberBox& numberBox(BoxId id) { return boxes_[static_cast<std::size_t>(id)]; }
    FuelPreview& fuelPreview() { return fuel_; }
    EditorValues values() { return values_; }

    // ---- Preview and test run (editor_logic_preview.cpp) -------------------
    // The band strips and rpm_meter play the set under the pointer (Preview);
    // cmdTestRun hands the datagrams to the engine playing the editor's
    // unsaved set, lowers the editor and opens test_end; UP_DOWN raises and
    // lowers it meanwhile; test_end's unloading ends the run.
    void setTestRunHost(TestRunHost& host) { testRunHost_ = &host; }
    void cmdTestRun();
    void upDown();       // a press on UP_DOWN, any button
    void endTestRun();   // test_end unloads: a click on it, its close, the editor closing
    bool testRunning() const { return testRun_; }
    bool editorLowered() const { return editorLowered_; }

private:
    // The pointer on the strips and rpm_meter; true when `place` is one.
    bool previewPress(const EditorPlace& place, int button, double x);
    void previewMove(const EditorPlace& place, int buttons, double x);
    void previewRelease(const EditorPlace& place, int button);
    void placeEditor(EditorPlacement how);

    TestRunHost* testRunHost_ = nullptr;
    bool testRun_ = false;
    bool editorLowered_ = false;  // editor_lowered


    int32_t car() const { return s_.engine.selected_car; }
    const soundset::SlotBuffers& slots() const { return s_.engine.slots; }
    void finishOpening();
    void showTab(int tab);
    void setIndicatorsGrey();
    void colourLoadedIndicators();
    void syncPreview();
    void writeNumberBox(BoxId id);
    void writeSlider(SliderId id, int index);
    void showValueLabels();
    void click(int position);

    // Value controls (editor_logic_values.cpp): the pointer on drag labels,
    // group buttons and play buttons, and what a change shows.
    void pressValueControl(const EditorPlace& p, int button, double y);
    void moveValueControl(const EditorPlace& p, int buttons, double y);
    void releaseValueControl(const EditorPlace& p);
    void valueLabelChanged(DragLabelId id, int index);
    void redrawStrips(uint8_t bits);
    void showNumberBox(BoxId id);

    EditorState s_;
    EditorHost& host_;
    audio::SoundLibrary& sound_;
    engine::Timer& timer1_;
    engine::Timer& timer2_;
    EditorValues values_;
    SaveForms forms_;
    Preview preview_;
    FuelPreview fuel_;
    DragLabels labels_;
    std::array<NumberBox, 4> boxes_;
    EditorView view_;
    bool opened_ = false;         // the opening has run to its end
    std::optional<int> pressed_;  // the control a press captured
    int held_ = 0;
};

}  // namespace ronka::ui::editor
