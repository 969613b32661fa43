// The editor's preview on the band strips and rpm_meter, its live refresh,
// and the test run with cmdTestRun, UP_DOWN and test_end.
#include "ui/editor/editor_logic.h"

#include "soundset/slots.h"

namespace ronka::ui::editor {

namespace {

// The preview area a control stands for: the four strips and rpm_meter.
std::optional<PreviewArea> previewArea(const EditorPlace& p) {
    // A Scale entry counts as a preview area only at index 0 (rpm_meter); every other kind apart
    // from the four strips yields no area, so press, move and release ignore it.
    if (p.kind == Kind::Scale && p.index == 0) return PreviewArea::RpmMeter;
    if (p.kind != Kind::Strip) return std::nullopt;
    switch (static_cast<Strip>(p.id)) {
    case Strip::On: return PreviewArea::On;
    case Strip::Off: return PreviewArea::Off;
    case Strip::OnDt: return PreviewArea::OnDt;
    case Strip::OffDt: return PreviewArea::OffDt;
    }
    // Reached only when the strip id matches none of the four named strips.
    return std::nullopt;
}

// Twips from the area's left edge.
double areaX(const EditorPlace& p, double x) { return x - windowRect(p).left; }

// Orange background of the car name label while a test run lasts; endTestRun puts back the car's
// own label colours from carNameLabel.
constexpr Rgb kTestRunNameBack{255, 130, 0};

}  // namespace

// ---------------------------------------------------------------------------
// Preview

bool EditorLogic::previewPress(const EditorPlace& place, int button, double x) {
    // The window x becomes twips from the area's left edge, e.g. a press at x 1500 over a strip
    // whose left is 1200 reaches Preview as 300.
    const auto area = previewArea(place);
    if (!area) return false;
    preview_.press(*area, button, areaX(place, x));
    return true;
}

void EditorLogic::previewMove(const EditorPlace& place, int buttons, double x) {
    const auto area = previewArea(place);
    if (!area) return;
    preview_.move(*area, buttons, areaX(place, x));
    // Only a move refreshes the preview display here, so meters, cursor lines and readouts follow
    // the dragging pointer.
    syncPreview();
}

void EditorLogic::previewRelease(const EditorPlace& place, int button) {
    if (const auto area = previewArea(place)) preview_.release(*area, button);
}

// ---------------------------------------------------------------------------
// Test run

void EditorLogic::placeEditor(EditorPlacement how) {
    // Runs only with a test run host set: cmdTestRun returns early without one, and upDown and
    // endTestRun act only once cmdTestRun has set testRun_.
    const TwipArea screen = testRunHost_->screenArea();
    const TwipSize editor{kEditorWidth, kEditorHeight};
    const TwipPosition at = how == EditorPlacement::Lowered  ? loweredPosition(screen, editor)
                            : how == EditorPlacement::Raised ? raisedPosition(screen, editor)
                                                             : centredPosition(screen, editor);
    testRunHost_->placeEditor(at, how);
}

void EditorLogic::cmdTestRun() {
    ControlView& button = control(Kind::Button, static_cast<int>(WindowButton::cmdTestRun));
    // Nothing happens without a host, during a run, with the button disabled or after the window
    // has unloaded.
    if (!testRunHost_ || testRun_ || !button.enabled || view_.closed) return;
    // The fuel warning preview and the fuel slot's sound are stopped before the engine takes over
    // playing.
    fuel_.switchOff();
    sound_.dsStop(slots()[soundset::slot::fuel]);
    host_.playClick();
    mute_wav();
    // The previews are silent now: no meter or cursor line stands for them.
    preview_.clearDisplay();
    syncPreview();

    ControlView& upDown = control(Kind::Button, static_cast<int>(WindowButton::UP_DOWN));
    upDown.visible = true;
    upDown.enabled = true;
    upDown.text = std::string(kUpDownRaise);
    // Pictures 1 to 4 (the screws) go out of sight for the run; picture 0 stays.
    for (int i = 1; i <= 4; ++i) control(Kind::Picture, 0, i).visible = false;
    // Disabled until endTestRun, so a second click cannot start another run.
    button.enabled = false;
    editorLowered_ = true;
    testRun_ = true;

    testRunHost_->startEngineTestRun();
    placeEditor(EditorPlacement::Lowered);
    host_.setWatchdog(true);
    // The watchdog runs and the live preview refresh stops while the engine plays the unsaved set.
    timer1_.setEnabled(false);
    ControlView& name = control(Kind::CarName, 0);
    name.back = kTestRunNameBack;
    name.fore = kCarNameText;
    testRunHost_->showTestEnd();
}

void EditorLogic::upDown() {
    if (!testRun_) return;
    ControlView& button = control(Kind::Button, static_cast<int>(WindowButton::UP_DOWN));
    if (!button.enabled) return;
    // The button toggles: a lowered editor is raised and the caption then offers lowering, and the
    // other way round.
    const bool raise = editorLowered_;
    testRunHost_->playUpDownClick(raise);
    placeEditor(raise ? EditorPlacement::Raised : EditorPlacement::Lowered);
    editorLowered_ = !raise;
    button.text = std::string(raise ? kUpDownLower : kUpDownRaise);
}

void EditorLogic::endTestRun() {
    // A second call after the run ended does nothing, so test_end's unloading and the editor's
    // close may both call it.
    if (!testRun_) return;
    testRun_ = false;
    editorLowered_ = false;
    // Whatever ended the run, test_end goes with it.
    testRunHost_->closeTestEnd();
    control(Kind::Button, static_cast<int>(WindowButton::cmdTestRun)).enabled = true;
    ControlView& upDown = control(Kind::Button, static_cast<int>(WindowButton::UP_DOWN));
    upDown.enabled = false;
    host_.setWatchdog(false);
    timer1_.setEnabled(true);
    for (int i = 1; i <= 4; ++i) control(Kind::Picture, 0, i).visible = true;
    upDown.visible = false;
    testRunHost_->endEngineTestRun();
    // The editor returns to the centre of the screen area.
    placeEditor(EditorPlacement::Centred);
    // The label returns to its car's own colours.
    const CarNameLabel name = carNameLabel(car());
    ControlView& label = control(Kind::CarName, 0);
    label.back = name.back;
    label.fore = name.fore;
}

}  // namespace ronka::ui::editor
