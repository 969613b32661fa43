// The import window as the user meets it, on the off-screen platform, over
// the program on a temporary program folder and OpenAL Soft's loopback
// device: a WAV picked in the lists and imported with OK, the preview heard
// at the slider's level, datagrams arriving while the window is open, a
// warning box of the reload with a datagram in its loop, and a WAV button's
// removal.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <QTimer>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <sstream>

#include "app/program.h"
#include "app/settings_file.h"
#include "audio/load_sound_buffer.h"
#include "audio/openal_sound_library.h"
#include "audio_test_support.h"
#include "engine/random_source.h"
#include "engine/timer.h"
#include "fake_messages.h"
#include "soundset/slots.h"
#include "telemetry/outgauge_frame.h"
#include "temp_dir.h"
#include "udp_test_helpers.h"
#include "ui/program/slot_file_host.h"
#include "ui/qt/qt_reactor.h"

namespace ronka::ui {
namespace {

namespace fs = std::filesystem;

constexpr int kRate = 44100;
constexpr int kXRT = 7;
constexpr double kToneHz = 441;
constexpr double kAmplitude = 0.5;

int slotOf(int code) { return soundset::slotIndexByCode(code); }

struct RecordingView final : engine::StatusView {
    std::string status;
    std::array<bool, 8> muteShown{};
    void setCarName(const std::string&) override {}
    void setStatusText(const std::string& t) override { status = t; }
    void setMuteSwitch(int, bool) override {}
    void setMuteVisible(int layer, bool visible) override { muteShown[static_cast<std::size_t>(layer)] = visible; }
    void setMode(bool) override {}
    void setKnob(int32_t) override {}
    void showCaution(const std::string&) override {}
};

// Message boxes that record, and may run something while one is open (as
// its own event loop would).
class Boxes final : public test::FakeMessages {
public:
    std::function<void()> whileWarningOpen;
    void warning(const std::string& text) override {
        FakeMessages::warning(text);
        if (auto f = std::exchange(whileWarningOpen, nullptr)) f();
    }
};

class ImportWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(sound && sound->isOpen());
        test::ToneWav tone;
        tone.tones = {kToneHz};
        tone.amplitude = kAmplitude;
        wav = test::asString(test::makeWav(tone));
        root.write("User Files/XRT/XRT.dat", "");
        root.write("Recordings/engine.wav", wav);
        root.write("Recordings/notes.txt", "not a recording");
        app::Settings settings = app::defaultSettings();
        settings.outgauge_port = test::freeUdpPort();
        ASSERT_TRUE(app::writeSettingsFile(program.settingsPath(), settings));
        program.startUp();
        e.edit_mode = 1;  // the editor is open
        e.selected_car = kXRT;
    }
    void TearDown() override { program.shutDown(0, 0); }

    // Opens the window for a slot of a car; `inWindow` runs in its event
    // loop, which must end it.
    importer::ImportOutcome open(int car, int slotCode, const std::function<void(QDialog&)>& inWindow) {
        bool ran = false;
        QTimer::singleShot(0, [&] {
            auto* w = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(w, nullptr);
            inWindow(*w);
            ran = true;
        });
        const importer::ImportOutcome outcome = openImportWindow(services, car, slotCode, nullptr);
        EXPECT_TRUE(ran);
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        return outcome;
    }

    template <class W>
    static W* child(QDialog& w, const char* name) {
        W* c = w.findChild<W*>(QString::fromLatin1(name));
        EXPECT_NE(c, nullptr) << name;
        return c;
    }
    static void clickItem(QListWidget* list, const QString& text, bool twice = false) {
        const auto items = list->findItems(text, Qt::MatchExactly);
        ASSERT_EQ(items.size(), 1) << text.toStdString();
        const QPoint at = list->visualItemRect(items[0]).center();
        // A double click is a click, then the second press.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
        if (twice) QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
    }
    static QStringList texts(QListWidget* list) {
        QStringList t;
        for (int i = 0; i < list->count(); ++i) t << list->item(i)->text();
        return t;
    }
    // From the program folder, where the window starts, into Recordings,
    // and the WAV there clicked.
    static void pickEngineWav(QDialog& w) {
        clickItem(child<QListWidget>(w, "dirDir"), QStringLiteral("Recordings"), true);
        QListWidget* files = child<QListWidget>(w, "filFile");
        EXPECT_EQ(texts(files), QStringList{QStringLiteral("engine.wav")});
        clickItem(files, QStringLiteral("engine.wav"));
    }

    // Level (dB against the recording's own) and pitch of the next 0.2 s,
    // after 50 ms for the gain to settle.
    struct Heard {
        double dB, hz;
    };
    Heard listen() {
        test::render(*sound, kRate / 20);
        const test::Render r = test::render(*sound, kRate / 5);
        const double own = kAmplitude / std::sqrt(2.0);
        return {test::dB(test::rms(r.left) / own), test::frequencyOf(r.left, kRate)};
    }

    // The user's folder, where the window starts and the sets are, apart
    // from the program's read-only data, as in an installed program.
    test::TempDir root, data;
    std::unique_ptr<audio::OpenALSoundLibrary> sound = audio::OpenALSoundLibrary::createLoopback(kRate);
    Boxes messages;
    QtReactor reactor;
    int64_t now = 0;
    engine::VirtualTimer fuelTimer{[this] { return now; }, 3000, false};
    engine::VirtualTimer settingsTimer{[this] { return now; }, app::kSettingsWriteDelayMs, false};
    engine::SeededRandom random{1};
    engine::NoKeys keys;
    RecordingView view;
    std::ostringstream errors;
    app::Program program{
        {*sound, messages, reactor, fuelTimer, random, keys, view, data.str(), root.str(), settingsTimer, errors}};
    engine::EngineState& e = program.state().engine;
    SlotFileServices services{program, *sound, messages, view};
    std::string wav;
};

TEST_F(ImportWindowTest, AWavPickedInTheListsIsCopiedUnderTheSlotsNameAndLoaded) {
    const importer::ImportOutcome outcome = open(kXRT, 6, [&](QDialog& w) {
        EXPECT_EQ(w.windowTitle(), QStringLiteral("Auto Copy & Rename"));
        EXPECT_EQ(child<QLabel>(w, "Copy_Rename_wav_name")->text(), QStringLiteral("Throttle-OFF LOW"));
        pickEngineWav(w);
        EXPECT_EQ(child<QLineEdit>(w, "txtFilePath")->text().toStdString(),
                  (root / "Recordings/engine.wav").string());
        QTest::mouseClick(child<QPushButton>(w, "Command1"), Qt::LeftButton);
    });

    EXPECT_TRUE(root.read("User Files/XRT/XRT_off_low.wav") == wav);
    EXPECT_EQ(program.state().import_last_dir, (root / "Recordings").string() + "/");
    EXPECT_TRUE(outcome.modified);
    EXPECT_EQ(outcome.indicator, (editor::Indicator{false, 6}));
    EXPECT_EQ(view.muteShown, (std::array<bool, 8>{true, false, false, false, false, false, false, false}));
    EXPECT_TRUE(messages.warnings.empty());

    // The slot holds the recording: played, it is the tone at full level.
    const audio::SoundBuffer slot = e.slots[static_cast<std::size_t>(slotOf(6))];
    ASSERT_NE(slot, 0);
    sound->dsPlay(slot);
    const Heard heard = listen();
    EXPECT_NEAR(heard.dB, 0.0, 0.3);
    EXPECT_NEAR(heard.hz, kToneHz, 1.0);
}

TEST_F(ImportWindowTest, ThePreviewIsHeardAtTheSlidersLevelAndTheSliderIsKept) {
    open(kXRT, 6, [&](QDialog& w) {
        pickEngineWav(w);
        EXPECT_LT(listen().dB, -90) << "nothing plays before the preview is switched on";
        QTest::mouseClick(child<QCheckBox>(w, "Check1"), Qt::LeftButton);
        const Heard first = listen();
        EXPECT_NEAR(first.dB, -5.0, 0.3);  // the kept -500
        EXPECT_NEAR(first.hz, kToneHz, 1.0);

        // Two large steps down with the keys, while it plays.
        QSlider* slider = child<QSlider>(w, "Slider1");
        slider->setFocus();
        QTest::keyClick(slider, Qt::Key_PageDown);
        QTest::keyClick(slider, Qt::Key_PageDown);
        EXPECT_EQ(slider->value(), -2500);
        EXPECT_NEAR(listen().dB, -25.0, 0.3);
        w.close();  // the close box
    });
    EXPECT_EQ(program.state().settings.import_preview_vol, -2500);
    EXPECT_TRUE(settingsTimer.enabled()) << "the settings are to be written";
    EXPECT_LT(listen().dB, -90) << "the preview ended with the window";

    open(kXRT, 6, [&](QDialog& w) {
        EXPECT_EQ(child<QSlider>(w, "Slider1")->value(), -2500);
        // Opened where the file was picked last.
        EXPECT_EQ(texts(child<QListWidget>(w, "filFile")), QStringList{QStringLiteral("engine.wav")});
        QTest::mouseClick(child<QPushButton>(w, "Command2"), Qt::LeftButton);
    });
    EXPECT_FALSE(fs::exists(root / "User Files/XRT/XRT_off_low.wav"));
}

TEST_F(ImportWindowTest, DatagramsKeepArrivingWhileTheWindowIsOpen) {
    view.status.clear();
    open(kXRT, 6, [&](QDialog& w) {
        telemetry::OutGaugeFrame f;
        f.car = "XRT";
        test::UdpSender(program.state().listen_port).send(telemetry::encodeOutGauge(f));
        EXPECT_TRUE(QTest::qWaitFor([&] { return view.status == "EDIT"; }, 5000));
        QTest::keyClick(&w, Qt::Key_Escape);
    });
    EXPECT_FALSE(fs::exists(root / "User Files/XRT/XRT_off_low.wav"));
}

TEST_F(ImportWindowTest, WithoutACarOkSaysSoAndCopiesNothing) {
    const importer::ImportOutcome outcome = open(0, 6, [&](QDialog& w) {
        pickEngineWav(w);
        QTest::mouseClick(child<QPushButton>(w, "Command1"), Qt::LeftButton);
    });
    EXPECT_EQ(messages.infos, std::vector<std::string>{"     No car select!"});
    EXPECT_TRUE(outcome.modified);
    EXPECT_EQ(fs::directory_iterator(root / "User Files/XRT")->path().filename(), "XRT.dat");
}

TEST_F(ImportWindowTest, ADatagramWhileTheReloadsWarningIsOpenStartsNoLoadInsideIt) {
    // The simulator changes to FZR while the user reads the warning about
    // the broken recording: FZR's set is loaded then, after the reload, and
    // nothing of the reload is written over it.
    root.write("Recordings/broken.wav", std::string("RIFF\x10\0\0\0WAVEjunkjunkjunk", 24));
    root.write("User Files/FZR/FZR.dat", "");
    root.write("User Files/FZR/FZR_off_low.wav", wav);
    e.edit_mode = 0;
    e.user_mode = 1;
    bool busyDuringWarning = true;
    messages.whileWarningOpen = [&] {
        busyDuringWarning = program.loads().busy();
        telemetry::OutGaugeFrame f;
        f.car = "FZR";
        program.onDatagram(telemetry::encodeOutGauge(f));
    };
    open(kXRT, 6, [&](QDialog& w) {
        child<QLineEdit>(w, "txtFilePath")->setFocus();
        QTest::keyClicks(child<QLineEdit>(w, "txtFilePath"),
                         QString::fromStdString((root / "Recordings/broken.wav").string()));
        QTest::mouseClick(child<QPushButton>(w, "Command1"), Qt::LeftButton);
    });
    ASSERT_EQ(messages.warnings.size(), 1u);
    EXPECT_NE(messages.warnings[0].find("XRT_off_low.wav"), std::string::npos) << messages.warnings[0];
    EXPECT_FALSE(busyDuringWarning);
    EXPECT_EQ(e.cur_car, 19);
    EXPECT_NE(e.slots[static_cast<std::size_t>(slotOf(6))], 0) << "FZR's recording is in the slot";
}

// HOME in the temporary folder, so the trash is the test's own.
class RemoveSlotWavTest : public ImportWindowTest {
protected:
    void SetUp() override {
        ImportWindowTest::SetUp();
        if (const char* h = std::getenv("HOME")) home_ = h;
        if (const char* x = std::getenv("XDG_DATA_HOME")) data_ = x;
        ::unsetenv("XDG_DATA_HOME");
        root.write("home/.profile", "");
        ::setenv("HOME", (root / "home").c_str(), 1);
        root.write("User Files/XRT/XRT_on_low.wav", wav);
        slot() = audio::LoadSoundBuffer(*sound, messages, (root / "User Files/XRT/XRT_on_low.wav").string(), 1);
        ASSERT_NE(slot(), 0);
    }
    void TearDown() override {
        if (home_) ::setenv("HOME", home_->c_str(), 1);
        if (data_) ::setenv("XDG_DATA_HOME", data_->c_str(), 1);
        ImportWindowTest::TearDown();
    }
    audio::SoundBuffer& slot() { return e.slots[static_cast<std::size_t>(slotOf(2))]; }
    std::optional<std::string> home_, data_;
};

TEST_F(RemoveSlotWavTest, TheWavGoesToTheTrashAndTheSlotIsFreed) {
    EXPECT_EQ(removeSlotWav(services, kXRT, 2), importer::Removal::Trashed);
    EXPECT_EQ(slot(), 0);
    EXPECT_FALSE(fs::exists(root / "User Files/XRT/XRT_on_low.wav"));
    EXPECT_EQ(root.read("home/.local/share/Trash/files/XRT_on_low.wav"), wav);
    EXPECT_TRUE(messages.questions.empty());
}

TEST_F(RemoveSlotWavTest, AWavTheUserKeepsKeepsItsBuffer) {
    root.write("not-a-home", "");
    ::setenv("HOME", (root / "not-a-home").c_str(), 1);  // no trash anywhere
    messages.answer = false;
    const audio::SoundBuffer before = slot();
    EXPECT_EQ(removeSlotWav(services, kXRT, 2), importer::Removal::Kept);
    EXPECT_EQ(slot(), before);
    EXPECT_EQ(root.read("User Files/XRT/XRT_on_low.wav"), wav);
    EXPECT_EQ(messages.questions.size(), 1u);

    // No car: nothing to remove, and the slot is emptied as the button says.
    EXPECT_EQ(removeSlotWav(services, 0, 2), importer::Removal::NoFile);
    EXPECT_EQ(slot(), 0);
    EXPECT_EQ(root.read("User Files/XRT/XRT_on_low.wav"), wav);
}

}  // namespace
}  // namespace ronka::ui
