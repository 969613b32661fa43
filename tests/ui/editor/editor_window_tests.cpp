// The editor as the user meets it, on the off-screen platform, over the
// program on a temporary program folder: EDIT clicked on the main window,
// a car picked on the car selection screen, the editor closed with and
// without changes (a datagram of another car arriving while the question is
// open), the program ending with the editor open, and the shared loading of
// a car for editing with its creation question.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QScreen>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSlider>

#include <sndfile.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <deque>
#include <functional>
#include <sstream>

#include "app/program.h"
#include "app/settings_file.h"
#include "engine/random_source.h"
#include "fake_messages.h"
#include "fake_sound_library.h"
#include "soundset/slots.h"
#include "telemetry/drive_file.h"
#include "telemetry/outgauge_frame.h"
#include "child_process.h"
#include "temp_dir.h"
#include "udp_test_helpers.h"
#include "ui/main/main_window.h"
#include "ui/program/edit_car.h"
#include "ui/program/program_host.h"
#include "ui/qt/qt_reactor.h"

namespace ronka::ui {
namespace {

namespace pos = soundset::pos;
namespace slot = soundset::slot;
using namespace std::chrono_literals;

constexpr int kXRT = 7, kFXR = 17;
const std::string kRiff = "RIFF....WAVEfmt ";

// Runs steps in whatever modal window is open, each once the window it is
// for has come up ("box" for a message box): the steps run inside the
// windows' own event loops.
class ModalScript {
public:
    using Step = std::function<void(QWidget&)>;
    void then(const char* window, Step step) { steps_.push_back({window, std::move(step)}); }
    bool done() const { return steps_.empty(); }
    ModalScript() {
        timer_.setInterval(10);
        QObject::connect(&timer_, &QTimer::timeout, [this] { poll(); });
        timer_.start();
    }

private:
    void poll() {
        QWidget* w = QApplication::activeModalWidget();
        if (steps_.empty() || !w || !w->isVisible()) return;
        const bool box = qobject_cast<QMessageBox*>(w) != nullptr;
        if (w->objectName() != steps_.front().first && !(box && steps_.front().first == "box")) return;
        const Step step = steps_.front().second;
        steps_.pop_front();
        // Run from a timer of its own: a step that opens a nested loop
        // leaves this one free to serve the next step (a timer is never
        // fired again inside its own handler).
        QTimer::singleShot(0, w, [step, w] { step(*w); });
    }
    std::deque<std::pair<QString, Step>> steps_;
    QTimer timer_;
};

bool waitFor(const std::function<bool()>& what, std::chrono::milliseconds limit = 5s) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!what()) {
        if (std::chrono::steady_clock::now() > end) return false;
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        // What was unloaded goes as it would in the program's own loop.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return true;
}

std::vector<uint8_t> datagram(const char* car, float rpm) {
    telemetry::OutGaugeFrame f;
    f.car = car;
    f.rpm = rpm;
    return telemetry::encodeOutGauge(f);
}

// A point of a car's cell on the car selection screen, in pixels.
QPoint cellOfCar(int column, int row) { return {20 + 147 * column + 60, 10 + 87 * row + 40}; }

class EditorWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        root.write("User Files/XRT/XRT.dat", soundset::formatSetLine(xrtSet()));
        root.write("User Files/XRT/XRT_on_low.wav", kRiff);
        std::filesystem::create_directories(root / "User Files/FXR");
        app::Settings settings = app::defaultSettings();
        settings.outgauge_port = test::freeUdpPort();
        settings.vol_knob[kXRT][1] = 14;
        ASSERT_TRUE(app::writeSettingsFile(program.settingsPath(), settings));
        logic.startUp();
        program.startUp();
        host.setWindow(&window, window, watchdog, [&] {
            logic.editorClosed();
            window.refresh();
        });
        window.show();
    }
    void TearDown() override {
        host.setClosing();
        program.shutDown(0, 0);
    }

    static soundset::SoundSetRecord xrtSet() {
        soundset::SoundSetRecord r = soundset::SoundSetRecord::defaults();
        r.set(pos::gbl_range, 6.5);
        return r;
    }

    void clickEdit() {
        const res::TwipRect r = res::mainPlace(res::MainControl::Image_edit);
        QTest::mouseClick(&window, Qt::LeftButton, {}, QPoint((r.left + r.width / 2) / 15, (r.top + r.height / 2) / 15));
    }
    // EDIT, and the car at (column, row) picked on the car selection screen.
    void openEditorWithCar(int column, int row) {
        script.then("Car_Select_splash",
                    [=](QWidget& w) { QTest::mouseClick(&w, Qt::LeftButton, {}, cellOfCar(column, row)); });
        clickEdit();
        ASSERT_TRUE(waitFor([&] { return script.done() && host.editor() && host.editor()->window().isVisible(); }));
    }
    editor::EditorWindow& editorWindow() { return host.editor()->window(); }
    editor::EditorLogic& editor() { return host.editor()->logic(); }
    void clickButton(const char* name) {
        auto* b = editorWindow().findChild<QPushButton*>(QString::fromLatin1(name));
        ASSERT_NE(b, nullptr) << name;
        b->click();
    }
    bool editorGone() { return !host.editorOpen(); }

    // The user's folder, with the sets, apart from the program's read-only
    // data, as in an installed program: every set file and recording the
    // editor reads or writes is in the user's folder.
    test::TempDir root, data;
    test::FakeSoundLibrary sound;
    test::FakeMessages messages;
    QtReactor reactor;
    int64_t now = 0;
    engine::VirtualTimer fuelTimer{[this] { return now; }, 3000, false};
    engine::VirtualTimer settingsTimer{[this] { return now; }, app::kSettingsWriteDelayMs, false};
    engine::VirtualTimer watchdog{[this] { return now; }, 100, true};
    engine::SeededRandom random{1};
    engine::NoKeys keys;
    std::ostringstream errors;
    app::Program program{
        {sound, messages, reactor, fuelTimer, random, keys, window, data.str(), root.str(), settingsTimer, errors}};
    engine::EngineState& e = program.state().engine;
    ProgramHost host{program, sound, fuelTimer, messages};
    MainWindowLogic logic{e, host, random};
    MainWindow window{logic};
    ModalScript script;
};

TEST_F(EditorWindowTest, EditOpensTheCarSelectionAndTheChosenCarsSetCancelHandsTheEngineBack) {
    openEditorWithCar(2, 1);  // XRT
    EXPECT_EQ(editorWindow().windowTitle(), QStringLiteral("Ronkatune v1.21"));
    EXPECT_EQ(e.selected_car, kXRT);
    EXPECT_EQ(e.edit_mode, 1);
    EXPECT_NE(e.slots[slot::on_low], 0);
    EXPECT_EQ(e.record, xrtSet());
    EXPECT_EQ(e.master_vol, 14 * 100 - 2200) << "the chosen car's knob";
    EXPECT_EQ(logic.view().knobText, "14");
    EXPECT_FALSE(logic.view().editEnabled);
    EXPECT_TRUE(logic.view().muteVisible[0]);
    EXPECT_FALSE(logic.view().muteVisible[1]);
    EXPECT_EQ(editor().control(editor::Kind::CarName, 0).text, "XRT");
    EXPECT_EQ(program.state().modified_flag, 0);
    // The car selection's tune played while it was open and went with it.
    const auto tune = std::find_if(sound.calls.begin(), sound.calls.end(),
                                   [](const std::string& c) { return c.rfind("PlayLoopingEx", 0) == 0; });
    ASSERT_NE(tune, sound.calls.end());
    EXPECT_EQ(sound.find(std::stoi(tune->substr(tune->find(' ') + 1))), nullptr);

    // A datagram meanwhile only shows that the editor holds the engine.
    program.onDatagram(datagram("FZR", 3000));
    EXPECT_EQ(logic.view().statusText, "EDIT");

    // Cancel without changes: no question, the window goes.
    clickButton("cmdCancel");
    ASSERT_TRUE(waitFor([&] { return editorGone(); }));
    EXPECT_EQ(e.edit_mode, 0);
    EXPECT_EQ(e.last_car_code, 0);
    EXPECT_TRUE(logic.view().editEnabled);
    EXPECT_EQ(root.read("User Files/XRT/XRT.dat"), soundset::formatSetLine(xrtSet()));

    // EDIT again: the car chosen before opens at once, in a new window.
    clickEdit();
    ASSERT_TRUE(waitFor([&] { return host.editor() && host.editor()->window().isVisible(); }));
    EXPECT_EQ(editor().control(editor::Kind::CarName, 0).text, "XRT");
    EXPECT_EQ(e.edit_mode, 1);
    editorWindow().close();  // the close box
    ASSERT_TRUE(waitFor([&] { return editorGone(); }));
    EXPECT_EQ(e.edit_mode, 0);
}

TEST_F(EditorWindowTest, OkWithChangesAsksFirstAndYesSavesThisCarEvenIfADatagramOfAnotherCarArrives) {
    openEditorWithCar(2, 1);
    // A change as the value controls make it.
    e.record.set(pos::band_vol, -700);
    program.state().modified_flag = 1;
    script.then("ask_save", [&](QWidget& w) {
        EXPECT_EQ(e.edit_mode, 1) << "asked while the editor holds the engine";
        // The simulator is running another car meanwhile.
        program.onDatagram(datagram("FXR", 5000));
        auto* yes = w.findChild<QLabel*>(QStringLiteral("Label3(0)"));
        ASSERT_NE(yes, nullptr);
        QTest::mousePress(yes, Qt::LeftButton);
    });
    script.then("SAVE_OK", [](QWidget& w) { QTest::mousePress(&w, Qt::LeftButton); });
    clickButton("cmdOK");
    ASSERT_TRUE(waitFor([&] { return script.done() && editorGone(); }));
    soundset::SoundSetRecord saved;
    ASSERT_EQ(soundset::readSetFile(root.str(), "XRT", saved), soundset::ReadResult::Found);
    EXPECT_EQ(saved.band_vol(1), -700);
    EXPECT_EQ(saved.gbl_range(), 6.5f);
    EXPECT_EQ(program.state().modified_flag, 0);
    EXPECT_EQ(e.edit_mode, 0);
}

TEST_F(EditorWindowTest, AModifierKeyAloneAnswersNothingAnyOtherKeyLeavesTheQuestion) {
    openEditorWithCar(2, 1);
    e.record.set(pos::band_vol, -700);
    program.state().modified_flag = 1;
    script.then("ask_save", [](QWidget& w) {
        EXPECT_TRUE(w.hasFocus() || w.isActiveWindow()) << "the prompt takes the keyboard";
        for (Qt::Key k : {Qt::Key_Shift, Qt::Key_Control, Qt::Key_Alt, Qt::Key_Meta, Qt::Key_CapsLock})
            QTest::keyClick(&w, k);
        EXPECT_TRUE(w.isVisible());
        QTest::keyClick(&w, Qt::Key_A);
    });
    // OK closes the editor after a key, and Close asks again.
    script.then("ask_save", [](QWidget& w) {
        QTest::mousePress(w.findChild<QLabel*>(QStringLiteral("Label3(1)")), Qt::LeftButton);
    });
    clickButton("cmdOK");
    ASSERT_TRUE(waitFor([&] { return script.done() && editorGone(); }));
    EXPECT_EQ(root.read("User Files/XRT/XRT.dat"), soundset::formatSetLine(xrtSet())) << "No writes nothing";
    EXPECT_EQ(program.state().modified_flag, 0);
}

TEST_F(EditorWindowTest, ASaveThatFailsIsSaidAndTheEditorStaysOpen) {
    openEditorWithCar(2, 1);
    e.record.set(pos::band_vol, -700);
    program.state().modified_flag = 1;
    std::filesystem::remove_all(root / "User Files/XRT");  // the folder is gone
    script.then("ask_save", [](QWidget& w) { QTest::mousePress(w.findChild<QLabel*>(QStringLiteral("Label3(0)")), Qt::LeftButton); });
    clickButton("cmdOK");
    ASSERT_TRUE(waitFor([&] { return script.done() && !QApplication::activeModalWidget(); }));
    QApplication::processEvents();
    ASSERT_EQ(messages.warnings.size(), 1u);
    EXPECT_NE(messages.warnings[0].find((root / "User Files/XRT/XRT.dat").string()), std::string::npos)
        << messages.warnings[0];
    EXPECT_NE(messages.warnings[0].find(std::generic_category().message(ENOENT)), std::string::npos);
    EXPECT_TRUE(host.editorOpen());
    EXPECT_TRUE(editorWindow().isVisible());
    EXPECT_EQ(program.state().modified_flag, 1);
    EXPECT_EQ(e.edit_mode, 1);
}

TEST_F(EditorWindowTest, TheProgramEndingWithTheEditorOpenAsksBeforeAnythingGoes) {
    openEditorWithCar(2, 1);
    e.record.set(pos::band_vol, -900);
    program.state().modified_flag = 1;
    bool buffersThere = false;
    script.then("ask_save", [&](QWidget& w) {
        buffersThere = sound.find(e.slots[slot::on_low]) != nullptr;
        QTest::mousePress(w.findChild<QLabel*>(QStringLiteral("Label3(0)")), Qt::LeftButton);
    });
    script.then("SAVE_OK", [](QWidget& w) { QTest::keyClick(&w, Qt::Key_Space); });
    host.closeEditorForShutdown();
    EXPECT_TRUE(script.done());
    EXPECT_TRUE(buffersThere);
    soundset::SoundSetRecord saved;
    soundset::readSetFile(root.str(), "XRT", saved);
    EXPECT_EQ(saved.band_vol(1), -900);
    EXPECT_EQ(e.edit_mode, 0);
}

// The test run as the user meets it: Test Run clicked, the editor lowered
// on its screen and test_end beside the main window, the simulator driving
// another car (the caution, then the editor's unsaved set playing), UP_DOWN,
// and a click on test_end handing everything back.
TEST_F(EditorWindowTest, ATestRunPlaysTheEditorsUnsavedSetAndTestEndHandsEverythingBack) {
    openEditorWithCar(2, 1);  // XRT
    e.record.set(pos::turbo_freq, -3000);  // unsaved
    program.state().modified_flag = 1;
    editor::EditorWindow& w = editorWindow();
    const QPoint centred = w.pos();
    const editor::TwipArea area = w.screenTwips();
    const editor::TwipSize size{editor::kEditorWidth, editor::kEditorHeight};
    auto pixels = [](editor::TwipPosition p) { return QPoint(p.left / 15, p.top / 15); };
    const editor::TwipRect upDown = editor::windowRect(editor::place(
        editor::placeIndex(editor::Kind::Button, static_cast<int>(editor::WindowButton::UP_DOWN))));
    const QPoint upDownPoint((upDown.left + upDown.width / 2) / 15, (upDown.top + upDown.height / 2) / 15);

    clickButton("cmdTestRun");
    EXPECT_EQ(e.edit_mode, 0);
    EXPECT_EQ(e.test_run, 1);
    EXPECT_EQ(e.derived.turbo_base_freq, 44100 - 3000) << "derived from the editor's record";
    EXPECT_FALSE(w.findChild<QPushButton*>(QStringLiteral("cmdTestRun"))->isEnabled());
    EXPECT_EQ(w.pos(), pixels(editor::loweredPosition(area, size)));
    editor::TestEndWindow* testEnd = host.editor()->testRun().testEnd();
    ASSERT_NE(testEnd, nullptr);
    EXPECT_TRUE(testEnd->isVisible());
    EXPECT_EQ(testEnd->objectName(), QStringLiteral("test_end"));
    const QRect screen = window.screen()->availableGeometry();
    EXPECT_TRUE(screen.contains(testEnd->geometry())) << "inside the main window's screen";

    // The simulator drives another car: the caution comes first.
    std::string caution;
    script.then("box", [&](QWidget& box) {
        caution = static_cast<QMessageBox&>(box).text().toStdString();
        static_cast<QMessageBox&>(box).accept();
    });
    const audio::SoundBuffer onLow = e.slots[slot::on_low];
    telemetry::OutGaugeFrame fxr;
    fxr.car = "FXR";
    fxr.rpm = 3000;
    fxr.throttle = 1;
    program.onDatagram(telemetry::encodeOutGauge(fxr));
    EXPECT_TRUE(script.done());
    EXPECT_EQ(caution, "Please  Select  XRT");
    EXPECT_EQ(logic.view().statusText, "USERS MIX");
    // The editor's buffers and unsaved values, nothing reloaded.
    EXPECT_EQ(e.slots[slot::on_low], onLow);
    EXPECT_EQ(e.record.turbo_freq(), -3000);
    ASSERT_NE(sound.find(onLow), nullptr);
    EXPECT_TRUE(sound.find(onLow)->playing);

    // UP_DOWN raises the editor and lowers it again.
    QTest::mouseClick(&w, Qt::LeftButton, {}, upDownPoint);
    EXPECT_EQ(w.pos(), pixels(editor::raisedPosition(area, size)));
    EXPECT_EQ(editor().control(editor::Kind::Button, static_cast<int>(editor::WindowButton::UP_DOWN)).text, "6");
    QTest::mouseClick(&w, Qt::LeftButton, {}, upDownPoint);
    EXPECT_EQ(w.pos(), pixels(editor::loweredPosition(area, size)));

    // A click on test_end ends the run.
    QPointer<editor::TestEndWindow> end(testEnd);
    QTest::mouseClick(testEnd, Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return end.isNull(); }));
    EXPECT_EQ(e.edit_mode, 1);
    EXPECT_EQ(e.test_run, 0);
    EXPECT_EQ(w.pos(), centred);
    EXPECT_TRUE(w.isVisible());
    EXPECT_TRUE(w.findChild<QPushButton*>(QStringLiteral("cmdTestRun"))->isEnabled());
    EXPECT_FALSE(sound.find(onLow)->playing);
    EXPECT_EQ(program.state().modified_flag, 1) << "the changes are still the editor's";
    program.onDatagram(datagram("XRT", 3000));
    EXPECT_EQ(logic.view().statusText, "EDIT");

    // Closing the editor during a run ends the run first.
    clickButton("cmdTestRun");
    end = host.editor()->testRun().testEnd();
    ASSERT_FALSE(end.isNull());
    script.then("ask_save", [](QWidget& prompt) {
        QTest::mousePress(prompt.findChild<QLabel*>(QStringLiteral("Label3(1)")), Qt::LeftButton);
    });
    w.close();
    ASSERT_TRUE(waitFor([&] { return script.done() && editorGone() && end.isNull(); }));
    EXPECT_EQ(e.test_run, 0);
}

TEST_F(EditorWindowTest, TheCarSelectionCannotBeDismissedBeforeACarWasChosen) {
    script.then("Car_Select_splash", [&](QWidget& w) {
        QTest::keyClick(&w, Qt::Key_Escape);
        QTest::mouseClick(&w, Qt::RightButton, {}, cellOfCar(1, 1));
        EXPECT_TRUE(w.isVisible()) << "no car yet: it stays";
        // FXR (column 1 of the last row) has no set: the question comes.
        QTest::mouseClick(&w, Qt::LeftButton, {}, cellOfCar(1, 4));
    });
    messages.answer = true;
    clickEdit();
    ASSERT_TRUE(waitFor([&] { return script.done() && host.editor() && host.editor()->window().isVisible(); }));
    EXPECT_EQ(e.selected_car, kFXR);
    ASSERT_EQ(messages.questions.size(), 1u);
    EXPECT_EQ(messages.questions[0],
              "Ronkatune|Not found user edit file FXR.dat. (/User Files/FXR directory)\r\nNew Create Now?");
    EXPECT_EQ(e.record, soundset::SoundSetRecord::defaults());
    EXPECT_EQ(root.read("User Files/FXR/FXR.dat"), soundset::formatSetLine(soundset::SoundSetRecord::defaults()));
}

// ---- changing values in the window --------------------------------------------------

// A drag on a label of an editor page, as the pointer makes it: pressed in
// the label's middle, moved by `dy` pixels in `steps` events with the left
// button held, released.
void dragLabel(QWidget& page, editor::DragLabelId id, int index, int dy, int steps) {
    const res::TwipRect r = editor::place(editor::placeIndex(editor::Kind::ValueLabel, static_cast<int>(id), index)).rect;
    const QPointF at((r.left + r.width / 2.0) / 15, (r.top + r.height / 2.0) / 15);
    auto send = [&](QEvent::Type type, QPointF pos, Qt::MouseButtons held) {
        QMouseEvent ev(type, pos, page.mapToGlobal(pos), Qt::LeftButton, held, Qt::NoModifier);
        QApplication::sendEvent(&page, &ev);
    };
    send(QEvent::MouseButtonPress, at, Qt::LeftButton);
    for (int i = 1; i <= steps; ++i) send(QEvent::MouseMove, at + QPointF(0, double(dy) * i / steps), Qt::LeftButton);
    send(QEvent::MouseButtonRelease, at + QPointF(0, dy), Qt::NoButton);
}

TEST_F(EditorWindowTest, TextBoxesSlidersAndScrollBarsTakeOnlyWhatTheUserDoes) {
    openEditorWithCar(2, 1);
    auto* box = editorWindow().findChild<QLineEdit*>(QStringLiteral("gbl_freq_offset_label"));
    auto* bar = editorWindow().findChild<QScrollBar*>(QStringLiteral("HScroll2"));
    auto* slider = editorWindow().findChild<QSlider*>(QStringLiteral("freq_Slider(1)"));
    ASSERT_TRUE(box && bar && slider);
    // Typed: a letter is refused, the number taken at once and the bar moved.
    box->selectAll();
    QTest::keyClicks(box, "a3000x");
    EXPECT_EQ(box->text(), QStringLiteral("3000"));
    EXPECT_EQ(e.record.gbl_freq_offset(), 3000);
    EXPECT_EQ(bar->value(), 300);
    EXPECT_EQ(program.state().modified_flag, 1);
    // The bar's arrow key: one step, written into the box.
    bar->setFocus();
    QTest::keyClick(bar, Qt::Key_Right);
    EXPECT_EQ(e.record.gbl_freq_offset(), 3010);
    EXPECT_EQ(box->text(), QStringLiteral("3010"));
    // A slider's key is a drag ending there; its right press resets it.
    QTest::keyClick(slider, Qt::Key_PageUp);
    EXPECT_EQ(e.record.band_freq(1), 100);
    EXPECT_EQ(editor().control(editor::Kind::ValueLabel, static_cast<int>(editor::DragLabelId::freq_Label), 1).text,
              "100");
    QTest::mouseClick(slider, Qt::RightButton, {}, QPoint(5, slider->height() / 2));
    EXPECT_EQ(e.record.band_freq(1), 0);
    EXPECT_EQ(slider->value(), 0);
    // A refresh writes the record into the controls and never back: a value
    // beyond a slider's end (the group buttons allow it) stays in the set.
    e.record.set(pos::band_freq, 50000);
    editor().display_new_setting();
    editorWindow().follow();
    EXPECT_EQ(slider->value(), 44100);
    EXPECT_EQ(e.record.band_freq(1), 50000);
    EXPECT_EQ(program.state().modified_flag, 0);
}

TEST_F(EditorWindowTest, ALabelDraggedWithThePointerChangesItsValueAndStrip) {
    openEditorWithCar(2, 1);
    QWidget* page = editorWindow().findChild<QWidget*>(QStringLiteral("picEditer(0)"));
    ASSERT_NE(page, nullptr);
    // rpm_label1 dragged 900 pixels up in moves of 30 (450 twips, 45 steps
    // each): 15500 rpm asked, 14000 the XRT's top; the two other points are
    // pushed along.
    dragLabel(*page, editor::DragLabelId::rpm_label_on, 1, -900, 30);
    EXPECT_EQ(e.record.rpm_on(1), 14000);
    EXPECT_EQ(e.record.rpm_on(3), 14000);
    EXPECT_EQ(editor().control(editor::Kind::ValueLabel, 0, 3).text, "14000");
    EXPECT_EQ(program.state().modified_flag, 1);
    // Slow: 20 moves of half a pixel (7.5 twips) up never step.
    dragLabel(*page, editor::DragLabelId::vol_Label, 2, 0, 1);
    const int32_t before = e.record.band_vol(2);
    const res::TwipRect r = editor::place(editor::placeIndex(editor::Kind::ValueLabel, 2, 2)).rect;
    const QPointF at((r.left + r.width / 2.0) / 15, (r.top + r.height / 2.0) / 15);
    QMouseEvent press(QEvent::MouseButtonPress, at, page->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, {});
    QApplication::sendEvent(page, &press);
    for (int i = 1; i <= 20; ++i) {
        const QPointF to = at - QPointF(0, 0.5 * i);
        QMouseEvent move(QEvent::MouseMove, to, page->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, {});
        QApplication::sendEvent(page, &move);
    }
    EXPECT_EQ(e.record.band_vol(2), before);
    // The window losing the focus ends the drag: later moves change nothing.
    QWidget other;
    other.show();
    QApplication::setActiveWindow(&editorWindow());
    QApplication::setActiveWindow(&other);
    ASSERT_EQ(before, 0) << "so that a move down would show";
    const QPointF far = at + QPointF(0, 200);
    QMouseEvent move(QEvent::MouseMove, far, page->mapToGlobal(far), Qt::NoButton, Qt::LeftButton, {});
    QApplication::sendEvent(page, &move);
    EXPECT_EQ(e.record.band_vol(2), before);
}

// A click of the editor window's own controls (tabs, painted buttons) at
// the middle of a layout entry, in window pixels.
void clickPlace(QWidget& window, editor::Kind kind, int id, int index) {
    const res::TwipRect r = editor::windowRect(editor::place(editor::placeIndex(kind, id, index)));
    const QPoint at((r.left + r.width / 2) / 15, (r.top + r.height / 2) / 15);
    QWidget* target = window.childAt(at);
    if (!target) target = &window;
    QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(&window, at));
}

TEST_F(EditorWindowTest, TheFuelWarningRepeatsOnTheEditorsTimerUntilPressedAgain) {
    root.write("User Files/XRT/XRT_FuelWarning.wav", kRiff);
    openEditorWithCar(2, 1);
    const audio::SoundBuffer fuel = e.slots[slot::fuel];
    ASSERT_NE(fuel, 0);
    const auto plays = [&] {
        return std::count(sound.calls.begin(), sound.calls.end(), "PlayNR " + std::to_string(fuel));
    };
    clickPlace(editorWindow(), editor::Kind::Tab, 0, 4);
    clickPlace(editorWindow(), editor::Kind::PlayButton, editor::kPlayFuel, 0);
    EXPECT_EQ(editor().control(editor::Kind::PlayButton, editor::kPlayFuel).text, editor::kFuelStopCaption);
    // The set's 5 ms repeat no faster than every 100 ms: a few plays in half
    // a second, not a hundred.
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(waitFor([&] { return plays() >= 4; }));
    EXPECT_GE(std::chrono::steady_clock::now() - start, 250ms);
    clickPlace(editorWindow(), editor::Kind::PlayButton, editor::kPlayFuel, 0);
    EXPECT_EQ(editor().control(editor::Kind::PlayButton, editor::kPlayFuel).text, editor::kFuelPlayCaption);
    const auto stopped = plays();
    waitFor([] { return false; }, 300ms);
    EXPECT_EQ(plays(), stopped);
}

// End to end: a value changed by dragging its label in the editor, saved,
// and the example set's drive rendered by ronkavox-render before and after.
// The four throttle-on band volumes, dragged 40 pixels (600 twips) down each
// in moves of 10 pixels (150 twips, 15 steps each), make the engine note
// 6 dB quieter.
class EditorRenderTest : public EditorWindowTest {
protected:
    void SetUp() override {
        EditorWindowTest::SetUp();
        // The example XRT set the build makes, in the program's folder.
        const std::filesystem::path media = RONKA_MEDIA_DIR;
        for (const auto& f : std::filesystem::directory_iterator(media / "User Files/XRT"))
            std::filesystem::copy_file(f.path(), root / "User Files/XRT" / f.path().filename(),
                                       std::filesystem::copy_options::overwrite_existing);
    }

    // A folder for the render: the built recordings, the given "User Files"
    // and only the engine layer of the XRT switched on in user mode.
    std::filesystem::path renderRoot(const char* name, const std::filesystem::path& userFiles) {
        const std::filesystem::path dir = renders / name;
        std::filesystem::create_directories(dir);
        std::filesystem::create_directory_symlink(std::filesystem::path(RONKA_MEDIA_DIR) / "Sounds", dir / "Sounds");
        std::filesystem::create_directory_symlink(userFiles, dir / "User Files");
        app::Settings s = app::defaultSettings();
        for (int k = 1; k < app::kLayers; ++k) s.layer_table[k][1][kXRT] = 0;
        EXPECT_TRUE(app::writeSettingsFile((dir / app::kSettingsFileName).string(), s));
        return dir;
    }

    // The left channel of the steady drive, rendered by the tool.
    std::vector<float> render(const std::filesystem::path& dir) {
        std::vector<telemetry::DriveRow> rows;
        for (uint32_t t = 0; t < 1500; t += 10) {
            telemetry::DriveRow r;
            r.tMs = t;
            r.frame.time = t + 10;
            r.frame.car = "XRT";
            r.frame.gear = 1;  // neutral: no shifts
            r.frame.rpm = 3200;  // in the LOW band, its neighbours fading in
            r.frame.throttle = 1;
            r.frame.fuel = 0.8f;
            rows.push_back(r);
        }
        const auto columns = telemetry::allDriveColumns();
        EXPECT_TRUE(telemetry::writeDriveFile(dir / "drive.csv", rows, columns));
        test::Child tool({RONKA_RENDER, "--root", dir.string(), "--mode", "user", "--tail", "0",
                          (dir / "drive.csv").string(), (dir / "out.wav").string()},
                         {});
        tool.output();
        EXPECT_EQ(tool.waitExit(60s), 0);
        SF_INFO info{};
        SNDFILE* f = sf_open((dir / "out.wav").string().c_str(), SFM_READ, &info);
        EXPECT_NE(f, nullptr) << sf_strerror(nullptr);
        if (!f) return {};
        std::vector<float> frames(static_cast<std::size_t>(info.frames * info.channels));
        sf_readf_float(f, frames.data(), info.frames);
        sf_close(f);
        std::vector<float> left;
        for (std::size_t i = 0; i < frames.size(); i += static_cast<std::size_t>(info.channels))
            left.push_back(frames[i]);
        return left;
    }

    static double rmsBetween(const std::vector<float>& x, double fromS, double toS) {
        const auto a = static_cast<std::size_t>(fromS * 44100), b = std::min(x.size(), std::size_t(toS * 44100));
        double sum = 0;
        for (std::size_t i = a; i < b; ++i) sum += double(x[i]) * x[i];
        return b > a ? std::sqrt(sum / double(b - a)) : 0.0;
    }

    test::TempDir renders;
};

TEST_F(EditorRenderTest, ABandVolumeDraggedAndSavedIsHeardInTheRenderedDrive) {
    openEditorWithCar(2, 1);
    QWidget* page = editorWindow().findChild<QWidget*>(QStringLiteral("picEditer(0)"));
    ASSERT_NE(page, nullptr);
    soundset::SoundSetRecord before;
    ASSERT_EQ(soundset::readSetFile(root.str(), "XRT", before), soundset::ReadResult::Found);
    for (int band = 1; band <= 4; ++band) dragLabel(*page, editor::DragLabelId::vol_Label, band, 40, 4);
    script.then("SAVE_OK", [](QWidget& w) { QTest::mousePress(&w, Qt::LeftButton); });
    clickButton("cmdApply");
    ASSERT_TRUE(waitFor([&] { return script.done() && program.state().modified_flag == 0; }));
    soundset::SoundSetRecord saved;
    ASSERT_EQ(soundset::readSetFile(root.str(), "XRT", saved), soundset::ReadResult::Found);
    for (int band = 1; band <= 4; ++band) {
        EXPECT_EQ(saved.band_vol(band), before.band_vol(band) - 600) << band;
        EXPECT_EQ(saved.band_vol(band + 4), before.band_vol(band + 4)) << band;
    }

    const auto original = render(renderRoot("before", std::filesystem::path(RONKA_MEDIA_DIR) / "User Files"));
    const auto edited = render(renderRoot("after", root / "User Files"));
    const double a = rmsBetween(original, 0.5, 1.4), b = rmsBetween(edited, 0.5, 1.4);
    ASSERT_GT(a, 0.01) << "the example set's note is heard";
    EXPECT_NEAR(20 * std::log10(b / a), -6.0, 0.3) << a << " -> " << b;
}

// ---- loading a car for editing ----------------------------------------------------

class EditCarTest : public EditorWindowTest {
protected:
    SlotFileServices services() { return {program, sound, messages, window}; }
};

TEST_F(EditCarTest, TheCreationQuestionItsAnswersAndAFolderThatIsMissing) {
    // "No": the previous car's values stay, the new car's WAVs load.
    loadCarForEditing(services(), kXRT);
    root.write("User Files/FXR/FXR_turbo.wav", kRiff);
    messages.answer = false;
    EXPECT_EQ(loadCarForEditing(services(), kFXR), SetLoad::Declined);
    EXPECT_EQ(e.record, xrtSet());
    EXPECT_NE(e.slots[slot::turbo], 0);
    EXPECT_EQ(e.slots[slot::on_low], 0) << "the previous car's recordings are gone";
    EXPECT_FALSE(std::filesystem::exists(root / "User Files/FXR/FXR.dat"));
    // "Yes" without the car's folder: said, with the path and the reason.
    messages.answer = true;
    EXPECT_EQ(loadCarForEditing(services(), 19), SetLoad::CreateFailed);
    ASSERT_EQ(messages.warnings.size(), 1u);
    EXPECT_NE(messages.warnings[0].find((root / "User Files/FZR/FZR.dat").string()), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(root / "User Files/FZR"));
    // A set copied from another system, its names in other cases: found.
    root.write("User Files/fxr/fxr.DAT", "3000\r\n");
    std::filesystem::remove_all(root / "User Files/FXR");
    EXPECT_EQ(loadCarForEditing(services(), kFXR), SetLoad::Read);
    EXPECT_EQ(e.record.rpm_on(1), 3000);
    // No car: nothing at all.
    EXPECT_EQ(loadCarForEditing(services(), 0), SetLoad::NoCar);
    EXPECT_FALSE(std::filesystem::exists(root / "User Files/-----"));
}

TEST_F(EditCarTest, AFuelIntervalOfZeroBecomesFiveSeconds) {
    soundset::SoundSetRecord r = xrtSet();
    r.set(pos::fuel_interval, 0);
    std::string line = soundset::formatSetLine(r);
    root.write("User Files/XRT/XRT.dat", line);
    loadCarForEditing(services(), kXRT);
    EXPECT_EQ(e.record.fuel_interval(), 5000);
}

}  // namespace
}  // namespace ronka::ui
