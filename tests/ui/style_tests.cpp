// The product's look: message boxes, the port dialog and the import window
// wear the main window's dark face with amber accents, and the main window
// itself, which paints its own face, looks exactly as before.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QMessageBox>

#include "app/settings_file.h"
#include "engine/random_source.h"
#include "fake_messages.h"
#include "fake_sound_library.h"
#include "ui/import/import_window.h"
#include "ui/main/main_window.h"
#include "ui/port/port_dialog.h"
#include "ui/port/settings_file_port_host.h"
#include "ui/qt/qt_services.h"
#include "ui/qt/style.h"

namespace ronka::ui {
namespace {

// Measures of a grabbed widget image, used to tell the stock light look from the dark face with
// amber accents.
struct Look {
    double lightness;  // mean, 0..1
    double amber;      // share of the pixels in the accent's hue
};

// Shows the widget only long enough to grab it, then averages HSL lightness over every pixel and
// counts amber ones.
Look lookOf(QWidget& w) {
    w.show();
    const QImage img = w.grab().toImage().convertToFormat(QImage::Format_RGB32);
    w.hide();
    double sum = 0;
    long amber = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QColor c = img.pixelColor(x, y);
            sum += c.lightnessF();
            // Amber means a saturated, bright pixel with a hue from 25 to 45 degrees; grey pixels
            // fail the saturation test, so their undefined hue never counts.
            if (c.hsvSaturationF() > 0.5 && c.valueF() > 0.5 && c.hsvHue() >= 25 && c.hsvHue() <= 45) ++amber;
        }
    const double n = double(img.width()) * img.height();
    return {sum / n, double(amber) / n};
}

// Builds the main window from default settings, fixed state values and a seeded random source, so
// two calls should give identical pixels for the final comparison.
QImage mainWindowShot() {
    app::Settings settings = app::defaultSettings();
    engine::EngineState state{settings.vol_knob, settings.layer_table};
    state.user_mode = 1;
    state.cur_car = 7;
    NullMainWindowHost host;
    engine::SeededRandom random(1);
    MainWindowLogic logic(state, host, random);
    logic.startUp();
    MainWindow w(logic);
    w.refresh();
    w.show();
    return w.grab().toImage();
}

// A folder with nothing in it and no drives: the window's own face.
class EmptyDisk final : public importer::ImportHost {
public:
    // Every query answers empty or fails, so the import window shows only its own face with no
    // listing.
    std::vector<importer::Drive> drives() override { return {}; }
    std::optional<importer::FolderListing> list(const std::string&) override { return importer::FolderListing{}; }
    bool isRegularFile(const std::string&) override { return false; }
    bool sameFile(const std::string&, const std::string&) override { return false; }
    bool copyIntoSlot(const std::string&, const std::string&, std::string&) override { return false; }
    audio::SoundBuffer reloadSlot(int, const std::string&) override { return 0; }
    audio::SoundBuffer loadPreview(const std::string&) override { return 0; }
    void refreshMutePanel() override {}
    void settingsChanged() override {}
};

TEST(ProductLook, EveryDialogWearsTheDarkFaceAndTheMainWindowKeepsItsOwn) {
    // The stock box and the main window are captured before the look is applied, giving a baseline
    // for each check after it.
    auto box = messageBox(BoxKind::Warning, "Ronkavox", "XRT_on_low.wav: not a readable WAV file", nullptr);
    const Look stockBox = lookOf(*box);
    const QImage mainBefore = mainWindowShot();

    applyProductLook(*qApp);

    // A stock box lighter than 0.5 proves the later dark checks measure a real change.
    EXPECT_GT(stockBox.lightness, 0.5) << "the stock box this test would notice";
    for (BoxKind kind : {BoxKind::Warning, BoxKind::Question, BoxKind::Inform}) {
        auto b = messageBox(kind, "Ronkavox", "New Create Now?", nullptr);
        const Look look = lookOf(*b);
        EXPECT_LT(look.lightness, 0.3) << int(kind);
        // Only the Warning and Question boxes are required to carry an amber sign; Inform is
        // checked for darkness alone.
        if (kind != BoxKind::Inform) {
            EXPECT_GT(look.amber, 0.005) << "an amber sign";
        }
    }

    app::Settings settings = app::defaultSettings();
    test::FakeMessages messages;
    SettingsFilePortHost portHost("ronka.dat", messages);
    PortDialogLogic portLogic(settings, portHost);
    PortDialog port(portLogic);
    EXPECT_LT(lookOf(port).lightness, 0.3);

    EmptyDisk disk;
    test::FakeSoundLibrary sound;
    std::string lastDir;
    int32_t volume = -500;
    importer::ImportLogic logic({"/prog", 7, 6, lastDir, volume}, disk, sound, messages);
    importer::ImportWindow window(logic);
    const Look import = lookOf(window);
    EXPECT_LT(import.lightness, 0.3);
    // The amber share must exceed half a percent of the window's pixels.
    EXPECT_GT(import.amber, 0.005) << "the slot's display and the volume";

    // Pixel-for-pixel equality shows the product look leaves the self-painted main window
    // untouched.
    EXPECT_EQ(mainWindowShot(), mainBefore);
}

}  // namespace
}  // namespace ronka::ui
