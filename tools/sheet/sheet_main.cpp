// ronkavox-sheet OUT_DIR [--dpr R]
//
// Renders every numbered picture into one labelled contact sheet, and grabs
// the main window itself in a few states (collapsed, expanded, credits,
// built-in sets, a set with missing layers) and the other windows in the
// product's look (the import window, a warning, a question, a plain
// message, the port dialog), so the look can be judged without running the
// program. Files: sheet.png, window_*.png and dialog_*.png; with a ratio
// other than 1 the windows are grabbed from a screen scaled by it and the
// names get "@<R>x".

#include <QDir>
#include <QApplication>
#include <QImage>
#include <QListWidget>
#include <QMessageBox>
#include <QPainter>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <functional>
#include <algorithm>
#include <initializer_list>
#include <string_view>
#include <vector>

#include "resources/bitmaps.h"
#include "app/settings_file.h"
#include "core/command_line.h"
#include "engine/status_view.h"
#include "resources/main_layout.h"
#include "ui/main/main_window.h"
#include "ui/main/main_window_logic.h"
#include "soundset/slots.h"
#include "telemetry/outgauge.h"
#include "audio/silent_sound_library.h"
#include "ui/carselect/carselect.h"
#include "ui/editor/editor_window.h"
#include "ui/editor/save_forms.h"
#include "ui/editor/test_end.h"
#include "ui/pointer.h"
#include "ui/import/import_window.h"
#include "ui/import/slot_files.h"
#include "ui/port/port_dialog.h"
#include "ui/port/settings_file_port_host.h"
#include "ui/qt/qt_services.h"
#include "ui/qt/style.h"

namespace {

using namespace ronka;
using res::MainControl;

// Returns an image sized in device pixels (logical size times dpr, rounded) but tagged with the
// ratio, so painters on it work in logical units; for example 880 x 500 at ratio 1.5 gives 1320 x
// 750 pixels, all filled with the given colour.
QImage canvas(QSize logical, qreal dpr, const QColor& fill) {
    QImage img(qRound(logical.width() * dpr), qRound(logical.height() * dpr), QImage::Format_ARGB32_Premultiplied);
    img.setDevicePixelRatio(dpr);
    img.fill(fill);
    return img;
}

// The real main window over a program that does nothing, put into a state
// through its own logic and the engine's view of it.
class Still final : public engine::RandomSource {
public:
    // Returned by every call to next(). mainWindow overwrites it with WindowShot::about just
    // before pressing About_2, so the credits picture in a shot depends only on that value.
    double value = 0.3;
    double next() override { return value; }
};

// Everything one main-window grab depends on. The defaults give the collapsed window in user mode
// 1 with every layer bit set, and nothing pressed.
struct WindowShot {
    bool expanded = false;
    int knob = 10;
    int userMode = 1;
    bool portPressed = false;
    bool editPressed = false;
    double about = -1;  // the chance drawn for the credits; below 0: not shown
    // Bit k of layersOn sets mute switch k, and bit k of layersShown sets whether switch k is
    // visible. mainWindow reads them by shifting right by k, so 0x7f clears only bit 7.
    unsigned layersOn = 0xff;
    unsigned layersShown = 0xff;
    QString carName = QStringLiteral("XR GT TURBO");
    QString status = QStringLiteral("USERS MIX");
};

// The logic is started before the window is built on it, and engine::startUp runs only once the
// window exists, because the window is the view it reports to. The shot's texts, knob and switches
// are written after that, so they are the last values the view receives. The presses then come in
// the order expand, credits, port, edit.
QImage mainWindow(const WindowShot& s) {
    app::Settings settings = app::defaultSettings();
    engine::EngineState state(settings.vol_knob, settings.layer_table);
    state.cur_car = 3;
    ui::NullMainWindowHost host;
    Still random;
    ui::MainWindowLogic logic(state, host, random);
    logic.startUp();
    ui::MainWindow w(logic);
    // The window is driven through its StatusView base, the same interface the engine writes to.
    engine::StatusView& view = w;
    engine::startUp(state, view, s.userMode);
    view.setCarName(s.carName.toStdString());
    view.setStatusText(s.status.toStdString());
    view.setKnob(s.knob);
    for (int k = 0; k < soundset::kLayerCount; ++k) {
        view.setMuteSwitch(k, (s.layersOn >> k) & 1);
        view.setMuteVisible(k, (s.layersShown >> k) & 1);
    }
    // Clicks at the centre of the control's twip rectangle; a rectangle at left 100, width 300
    // gives x = 250. With release false the button stays held, so the grab shows the pressed
    // picture.
    auto press = [&](MainControl c, bool release) {
        const res::TwipRect r = res::mainPlace(c);
        logic.press(ui::kLeftButton, r.left + r.width / 2.0, r.top + r.height / 2.0);
        if (release) logic.release(ui::kLeftButton, r.left + r.width / 2.0, r.top + r.height / 2.0);
    };
    if (s.expanded) press(MainControl::ADV, true);
    // A negative chance skips the credits press entirely; any value from 0 up is drawn by Still
    // when About_2 is handled.
    if (s.about >= 0) {
        random.value = s.about;
        press(MainControl::About_2, true);
    }
    // Neither press is released, so the port or edit button is captured in its pressed state.
    if (s.portPressed) press(MainControl::Image_port, false);
    if (s.editPressed) press(MainControl::Image_edit, false);
    // refresh comes before show and grab, so the state changes above are what is painted.
    w.refresh();
    w.show();
    // The grab is taken at the screen's scale; main sets QT_SCALE_FACTOR for ratios other than 1,
    // so the pixels follow the ratio.
    return w.grab().toImage();
}

// The import window over a folder of recordings made for the picture: the
// real drives and folders, no sound.
class SheetImportHost final : public ui::importer::FileSystemHost {
public:
    // Every load returns buffer 0 and nothing is played; the other callbacks do nothing.
    audio::SoundBuffer reloadSlot(int, const std::string&) override { return 0; }
    audio::SoundBuffer loadPreview(const std::string&) override { return 0; }
    void refreshMutePanel() override {}
    void settingsChanged() override {}
};

// Drops every warning and notice, and answers every yes/no question with no, so no box can open
// while a picture is taken.
class SilentMessages final : public Messages {
public:
    void warning(const std::string&) override {}
    void inform(const std::string&) override {}
    bool askYesNo(const std::string&, const std::string&) override { return false; }
};

// Builds a throwaway tree: a session folder holding two subfolders and seven empty files with
// mixed-case names and one non-wav file, so the lists show folders and files together. The
// temporary directory is removed when the function returns, which is after the grab. The first
// file entry is clicked and preview turned on before the window is built on the logic.
QImage importWindow() {
    QTemporaryDir dir;
    const QString session = dir.filePath(QStringLiteral("Recordings/XRT session"));
    QDir().mkpath(session);
    QDir().mkpath(dir.filePath(QStringLiteral("Recordings/XRT session/takes")));
    QDir().mkpath(dir.filePath(QStringLiteral("Recordings/XRT session/raw")));
    for (const char* name : {"off_low_2k4.wav", "off_mid_5k.wav", "ON_LOW_2400.WAV", "on_mid_5000.wav",
                             "on_high_7800.wav", "idle.wav", "notes.txt"}) {
        QFile f(QDir(session).filePath(QString::fromLatin1(name)));
        // Opening for writing creates the empty file; it is closed when f leaves scope at the end
        // of each pass.
        f.open(QIODevice::WriteOnly);
    }
    // encodeName gives the path in the local 8-bit file-name encoding; the trailing slash marks it
    // as a folder.
    std::string lastDir = QFile::encodeName(session).toStdString() + "/";
    int32_t volume = -500;
    SheetImportHost host;
    audio::SilentSoundLibrary sound{audio::SilentSoundLibrary::Recordings::Refused};
    SilentMessages messages;
    ui::importer::ImportLogic logic({QFile::encodeName(dir.path()).toStdString(), 7, 6, lastDir, volume}, host,
                                    sound, messages);
    logic.clickFile(0);
    logic.setPreview(true);
    ui::importer::ImportWindow w(logic);
    w.show();
    return w.grab().toImage();
}

// Keeps only the interval and always reports itself disabled, so no timed step of the editor runs
// after the actions and the grab shows the state they left.
class StoppedTimer final : public engine::Timer {
public:
    void setInterval(int32_t ms) override { interval_ = ms; }
    int32_t interval() const override { return interval_; }
    void setEnabled(bool) override {}
    bool enabled() const override { return false; }

private:
    int32_t interval_ = 0;
};

// The editor's program for the sheet: the example sets of the program
// folder (build/bin) loaded, nothing else.
class SheetEditorHost final : public ui::editor::EditorHost, public ui::editor::SaveFormsHost {
public:
    // root is the folder the sets are read from; editorWindow passes the program's own folder.
    SheetEditorHost(engine::EngineState& e, std::string root) : e_(e), root_(std::move(root)) {}
    void playClick() override {}
    // Maps the car number to its code, loads that car's slots into the engine state through a
    // silent library, then reads its set file into the record. Messages are local, so any load
    // problem is dropped.
    void loadCar(int car) override {
        SilentMessages messages;
        const std::string code(telemetry::carCode(car));
        soundset::loadCarSlots(sound_, messages, root_, code, e_.slots);
        soundset::readSetFile(root_, code, e_.record);
    }
    bool chooseCar() override { return false; }
    void showLoadedLayers() override {}
    void setWatchdog(bool) override {}
    void editorClosed() override {}
    ui::editor::WavOutcome assignWav(int) override { return {}; }
    void removeWav(int) override {}
    void playSavedSound() override {}
    bool writeSet() override { return true; }
    void runModal(ui::editor::SaveForm) override {}

private:
    engine::EngineState& e_;
    std::string root_;
    audio::SilentSoundLibrary sound_;  // every slot loaded, nothing heard
};

// The test run's program for the sheet: the editor stays where it is drawn.
class SheetTestRunHost final : public ui::editor::TestRunHost {
public:
    void startEngineTestRun() override {}
    void endEngineTestRun() override {}
    void playUpDownClick(bool) override {}
    // A fixed 15360 x 11520 twip screen, which is 1024 x 768 pixels at the 15 twips per pixel
    // carSelection also uses.
    ui::editor::TwipArea screenArea() override { return {0, 0, 15360, 11520}; }
    void placeEditor(ui::editor::TwipPosition, ui::editor::EditorPlacement) override {}
    void showTestEnd() override {}
    void closeTestEnd() override {}
};

using EditorAction = std::function<void(ui::editor::EditorLogic&)>;

// A press on a control of the editor with the right button, at `x` twips
// from its left edge, released where it was: a preview held there.
EditorAction holdPreviewAt(ui::editor::Kind kind, int id, double x) {
    // kind, id and x are captured by value because the action runs later, inside editorWindow. x
    // is measured in twips from the control's left edge, and y is its vertical centre.
    return [=](ui::editor::EditorLogic& logic) {
        const ui::editor::TwipRect r = ui::editor::windowRect(ui::editor::place(ui::editor::placeIndex(kind, id)));
        const double y = r.top + r.height / 2.0;
        logic.press(ui::kRightButton, r.left + x, y);
        logic.release(ui::kRightButton, r.left + x, y);
    };
}

// Each call starts from fresh default settings and engine state. modified and currentTab are
// locals handed to the logic and outlive it, since the logic and the window both end with this
// function. The test-run host is set before load, and the action runs after load but before the
// window is built, so the window is created on the finished state. The one host serves as both
// editor host and save-forms host.
QImage editorWindow(int car, int tab, const EditorAction& act = {}) {
    app::Settings settings = app::defaultSettings();
    engine::EngineState e(settings.vol_knob, settings.layer_table);
    e.selected_car = car;
    e.edit_mode = 1;
    e.user_mode = 1;
    int32_t modified = 0, currentTab = tab;
    // applicationDirPath needs the QApplication, which main creates before any picture is taken.
    SheetEditorHost host(e, QFile::encodeName(QCoreApplication::applicationDirPath()).toStdString());
    audio::SilentSoundLibrary sound{audio::SilentSoundLibrary::Recordings::Refused};
    StoppedTimer timer1, timer2;
    ui::editor::EditorLogic logic({e, modified, currentTab}, host, host, sound, timer1, timer2);
    SheetTestRunHost testRun;
    logic.setTestRunHost(testRun);
    logic.load();
    if (act) act(logic);
    ui::editor::EditorWindow w(logic);
    w.follow();
    w.show();
    return w.grab().toImage();
}

// The save prompt or the saved notice, grabbed from inside its own loop and
// then dismissed as by a key.
QImage testEnd() {
    // Built with no parent and a default second argument, then shown and grabbed directly.
    ui::editor::TestEndWindow w(nullptr, {});
    w.show();
    return w.grab().toImage();
}

// runSaveForm runs a modal form, so the grab has to happen inside its loop. The zero-delay timer
// is queued first and fires once that loop spins: it grabs the active modal widget, sends the
// form's key and hides it. If no modal widget is active, shot stays null, its save fails and main
// returns 1.
QImage saveForm(ui::editor::SaveForm form) {
    struct Runner final : ui::editor::SaveFormsHost {
        ui::editor::SaveForms* forms = nullptr;
        void playClick() override {}
        void playSavedSound() override {}
        bool writeSet() override { return true; }
        void runModal(ui::editor::SaveForm f) override { ui::editor::runSaveForm(*forms, f, nullptr); }
    } runner;
    int32_t modified = 1;
    ui::editor::SaveForms forms(modified, runner);
    // Set after construction because SaveForms needs the runner before the runner can point at it.
    runner.forms = &forms;
    QImage shot;
    QTimer::singleShot(0, [&] {
        if (QWidget* w = QApplication::activeModalWidget()) {
            shot = w->grab().toImage();
            // Sends the key matching the form: promptKey for the prompt, noticeKey for the notice.
            form == ui::editor::SaveForm::Prompt ? forms.promptKey() : forms.noticeKey();
            w->hide();
        }
    });
    if (form == ui::editor::SaveForm::Prompt)
        forms.askSave();
    else
        forms.saveAndNotify();
    return shot;
}

// Car 7 is selected and music follows tuneOn. When the hovered car has a cell, the pointer is
// placed 40 pixels inside its highlight box and converted at 15 twips per pixel; a box at left 100
// gives x = 2100.
QImage carSelection(int hoverCar, bool tuneOn) {
    struct Host final : ui::carselect::CarSelectHost {
        void createTune() override {}
        void playTune() override {}
        void stopTune() override {}
        void releaseTune() override {}
        void loadCar(int) override {}
    } host;
    int32_t selected = 7, music = tuneOn ? 1 : 0, modified = 0;
    ui::carselect::CarSelectLogic logic(selected, music, modified, host);
    if (const auto cell = ui::carselect::cellOf(hoverCar)) {
        const ui::PixelBox b = ui::carselect::highlightBox(cell->first, cell->second);
        logic.hover((b.left + 40) * 15.0, (b.top + 40) * 15.0);
    }
    ui::carselect::CarSelectWindow w(logic);
    w.show();
    return w.grab().toImage();
}

QImage messageBox(ui::BoxKind kind, const char* title, const char* text) {
    auto box = ui::messageBox(kind, title, text, nullptr);
    box->show();
    return box->grab().toImage();
}

// The host is given the file name ronka.dat and a silent message sink. A help text turns the
// dialog into its busy-port form.
QImage portDialog(bool withHelp) {
    app::Settings settings = app::defaultSettings();
    SilentMessages messages;
    ui::SettingsFilePortHost host("ronka.dat", messages);
    ui::PortDialogLogic logic(settings, host);
    if (withHelp) logic.setHelp("Port 35555 could not be opened (address in use): another program is using it.");
    ui::PortDialog dialog(logic);
    dialog.show();
    return dialog.grab().toImage();
}

// Pictures are grouped under titles, in rows of labelled items. The layout lambda runs twice: once
// with no painter to find the height, then on a canvas of exactly that height.
QImage contactSheet(qreal dpr) {
    struct Item {
        QString label;
        QPixmap picture;
    };
    struct Group {
        const char* title;
        std::vector<std::vector<Item>> rows;
    };
    auto numbered = [dpr](std::initializer_list<int> numbers) {
        std::vector<Item> row;
        for (int n : numbers) row.push_back({QString::number(n), res::bitmap(n, dpr)});
        return row;
    };
    // numberOf maps the position in the row to a picture number, so range with 100 + i and 9 gives
    // 100 to 108; the three knob rows cover 100 to 124.
    auto range = [dpr](auto numberOf, int count) {
        std::vector<Item> row;
        for (int i = 0; i < count; ++i) row.push_back({QString::number(numberOf(i)), res::bitmap(numberOf(i), dpr)});
        return row;
    };

    std::vector<Group> groups;
    groups.push_back({"Volume knob 100..124",
                      {range([](int i) { return 100 + i; }, 9), range([](int i) { return 109 + i; }, 8),
                       range([](int i) { return 117 + i; }, 8)}});
    std::vector<Item> small = numbered({131, 132, 133, 134, 175, 176});
    // The About button has no number, so it is labelled by its control name.
    small.push_back({QStringLiteral("About_2"), res::aboutButton(dpr)});
    groups.push_back({"Lamps, expand button, mode button, About", {small}});
    groups.push_back({"Port and editor buttons (pressed / released)", {numbered({177, 178, 179, 180})}});
    groups.push_back({"Mute switches: layer on 159 + 2k, off 160 + 2k",
                      {range([](int k) { return res::muteBitmap(k, true); }, 8),
                       range([](int k) { return res::muteBitmap(k, false); }, 8)}});
    groups.push_back({"Editor tabs: active 149 + 2j, inactive 150 + 2j",
                      {range([](int j) { return res::tabBitmap(j + 1, true); }, 4),
                       range([](int j) { return res::tabBitmap(j + 1, false); }, 4)}});
    groups.push_back({"Credits", {numbered({148, 149})}});

    // Logical pixels; the sheet width is fixed, and rows are never wrapped.
    const int width = 880, margin = 16, gap = 14, labelH = 14, titleH = 22;
    QFont labelFont;
    labelFont.setPixelSize(10);
    QFont titleFont;
    titleFont.setPixelSize(12);
    titleFont.setBold(true);

    // The first pass measures, the second draws.
    auto layout = [&](QPainter* p) {
        int y = margin;
        for (const Group& g : groups) {
            if (p) {
                p->setFont(titleFont);
                p->setPen(QColor(0xd0, 0xd4, 0xd8));
                p->drawText(QRectF(margin, y, width - 2 * margin, titleH), Qt::AlignLeft | Qt::AlignVCenter,
                            QString::fromLatin1(g.title));
            }
            y += titleH + 4;
            for (const auto& row : g.rows) {
                int x = margin, rowH = 0;
                for (const Item& item : row) {
                    const QSizeF s = item.picture.deviceIndependentSize();
                    if (p) {
                        p->drawPixmap(QPointF(x, y), item.picture);
                        p->setFont(labelFont);
                        p->setPen(QColor(0x9a, 0xa0, 0xa8));
                        // The label box is at least 60 wide and centred under the picture; a
                        // 20-wide picture gets a box from x - 20 to x + 40.
                        const qreal lw = std::max<qreal>(s.width(), 60);
                        p->drawText(QRectF(x + (s.width() - lw) / 2, y + s.height() + 1, lw, labelH),
                                    Qt::AlignCenter, item.label);
                    }
                    // Each item takes at least 30 plus the gap, and the row is as tall as its
                    // tallest picture.
                    x += std::max(int(s.width()), 30) + gap;
                    rowH = std::max(rowH, int(s.height()));
                }
                y += rowH + labelH + gap;
            }
            y += 6;
        }
        // Adds the bottom margin, so the measuring pass returns the full canvas height.
        return y + margin;
    };
    const int height = layout(nullptr);
    QImage img = canvas(QSize(width, height), dpr, QColor(0x26, 0x29, 0x2d));
    QPainter p(&img);
    p.setRenderHint(QPainter::TextAntialiasing);
    layout(&p);
    return img;
}

}  // namespace

constexpr const char* kProgram = "ronkavox-sheet";
constexpr const char* kUsage =
    "Usage: ronkavox-sheet OUT_DIR [--dpr R]\n"
    "Draws every numbered picture into OUT_DIR/sheet.png and grabs the main window\n"
    "in a few states (window_*.png), offscreen unless QT_QPA_PLATFORM says otherwise.\n"
    "  --dpr R     device pixel ratio, above 0 and up to 8 (default 1)\n"
    "  --help      show this text\n"
    "  --version   show the version\n";

int main(int argc, char** argv) {
    // --help and --version are answered before any argument is checked.
    if (const auto request = cli::commonRequest(argc, argv); request != cli::Request::Run)
        return cli::answer(request, kProgram, kUsage);
    QString outDir;
    qreal dpr = 1.0;
    for (int i = 1; i < argc; ++i) {
        const std::string_view a = argv[i];
        // --dpr takes the next argument. Given last, it falls through to the option test and is
        // reported as unknown. A value that does not parse reads as 0 and fails the range check.
        if (a == "--dpr" && i + 1 < argc)
            dpr = QString::fromLocal8Bit(argv[++i]).toDouble();
        else if (a.starts_with("-"))
            return cli::usageError(kProgram, cli::unknownOption(a), kUsage);
        else if (outDir.isEmpty())
            outDir = QString::fromLocal8Bit(argv[i]);
        else
            return cli::usageError(kProgram, "one folder only", kUsage);
    }
    if (outDir.isEmpty()) return cli::usageError(kProgram, "give a folder", kUsage);
    // Written as !(dpr > 0.0) so that NaN is rejected too.
    if (!(dpr > 0.0) || dpr > 8.0) return cli::usageError(kProgram, "the ratio must be above 0 and up to 8", kUsage);
    // Both variables must be set before the QApplication exists, which is why they come first.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // The window is grabbed as the screen shows it: scale the screen.
    if (dpr != 1.0) qputenv("QT_SCALE_FACTOR", QByteArray::number(dpr));
    QApplication app(argc, argv);
    ui::applyProductLook(app);

    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(outDir)) {
        std::fprintf(stderr, "cannot create %s\n", qPrintable(outDir));
        return 1;
    }
    // Ratio 2 gives "@2x" and 1.5 gives "@1.5x"; ratio 1 adds nothing.
    const QString suffix = dpr == 1.0 ? QString() : QStringLiteral("@%1x").arg(dpr);
    // Prints each written path on stdout and each failure on stderr, returning false on failure.
    auto save = [&](const QImage& img, const char* name) {
        const QString path = QDir(outDir).filePath(QString::fromLatin1(name) + suffix + QStringLiteral(".png"));
        if (!img.save(path)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            return false;
        }
        std::printf("%s\n", qPrintable(path));
        return true;
    };

    WindowShot collapsed;
    WindowShot expanded;
    expanded.expanded = true;
    expanded.knob = 22;
    // Bits 3 and 5 cleared: 0xd7, two switches off.
    expanded.layersOn = 0xff & ~(1u << 3) & ~(1u << 5);
    expanded.editPressed = true;
    WindowShot credits;
    credits.userMode = 0;
    credits.about = 0.3;
    credits.carName = QString::fromLatin1(engine::kNoCarName);
    credits.status = QString::fromLatin1(engine::kTextIdle);
    credits.knob = 0;
    // A copy of the credits shot that differs only in the drawn chance.
    WindowShot thanks = credits;
    thanks.about = 0.8;
    WindowShot builtIn;
    builtIn.userMode = 0;
    builtIn.expanded = true;
    builtIn.knob = 24;
    builtIn.portPressed = true;
    builtIn.carName = QStringLiteral("FZ50 GTR");
    builtIn.status = QStringLiteral("NO DATA");
    builtIn.layersShown = 0xff;
    builtIn.layersOn = 0x7f;
    WindowShot partial = expanded;
    partial.editPressed = false;
    // Bits 1 and 4 hidden: 0xed.
    partial.layersShown = 0xff & ~(1u << 1) & ~(1u << 4);  // a set without drivetrain and turbo files

    // save is called before && ok, so every picture is still attempted after a failure, and the
    // exit code reports whether any failed.
    bool ok = save(contactSheet(dpr), "sheet");
    ok = save(mainWindow(collapsed), "window_collapsed") && ok;
    ok = save(mainWindow(expanded), "window_expanded") && ok;
    ok = save(mainWindow(credits), "window_credits") && ok;
    ok = save(mainWindow(thanks), "window_thanks") && ok;
    ok = save(mainWindow(builtIn), "window_builtin") && ok;
    ok = save(mainWindow(partial), "window_partial") && ok;
    ok = save(importWindow(), "dialog_import") && ok;
    ok = save(messageBox(ui::BoxKind::Warning, "Ronkavox",
                         "The recording was not imported.\n\nFrom: /home/ann/Recordings/off_low.wav\n"
                         "To: /opt/ronkavox/User Files/XRT/XRT_off_low.wav\n\nNo space left on device."),
              "dialog_warning") &&
         ok;
    ok = save(messageBox(ui::BoxKind::Question, "Ronkatune", "New Create Now?"), "dialog_question") && ok;
    ok = save(messageBox(ui::BoxKind::Inform, "Ronkavox", "     No car select!"), "dialog_message") && ok;
    ok = save(portDialog(false), "dialog_port") && ok;
    ok = save(portDialog(true), "dialog_port_busy") && ok;
    ok = save(carSelection(11, true), "dialog_car_selection") && ok;
    ok = save(carSelection(0, false), "dialog_car_selection_quiet") && ok;
    ok = save(editorWindow(7, 1), "editor_engine") && ok;
    ok = save(editorWindow(7, 2), "editor_drivetrain") && ok;
    ok = save(editorWindow(7, 3), "editor_shift") && ok;
    ok = save(editorWindow(7, 4), "editor_effects") && ok;
    ok = save(editorWindow(19, 4), "editor_effects_no_turbo") && ok;
    // The pointer on a control of the shown page, in window twips.
    const auto pointer = [](ui::editor::EditorLogic& logic, ui::editor::Kind kind, int id, int index, int button,
                            double dy) {
        const res::TwipRect r = ui::editor::windowRect(ui::editor::place(ui::editor::placeIndex(kind, id, index)));
        const double x = r.left + r.width / 2.0, y = r.top + r.height / 2.0;
        logic.press(button, x, y);
        logic.move(button, x, y + dy);
        logic.release(button, x, y + dy);
    };
    // Crossover points dragged: LOW pushed down onto VERY LOW (a band of
    // 144 rpm or less shows its border alone), MID on top of HIGH; a
    // band's volume lowered.
    ok = save(editorWindow(7, 1,
                           [&](ui::editor::EditorLogic& logic) {
                               using ui::editor::Kind;
                               const int on = static_cast<int>(ui::editor::DragLabelId::rpm_label_on);
                               const int vol = static_cast<int>(ui::editor::DragLabelId::vol_Label);
                               // The index picks which label of that id is dragged; the last
                               // number is the vertical distance in twips.
                               pointer(logic, Kind::ValueLabel, on, 2, ui::kLeftButton, 1500);
                               pointer(logic, Kind::ValueLabel, on, 3, ui::kLeftButton, 450);
                               pointer(logic, Kind::ValueLabel, vol, 4, ui::kLeftButton, 12000);
                           }),
              "editor_engine_dragged") &&
         ok;
    // The fuel warning repeating: its play button shows the stop sign.
    ok = save(editorWindow(7, 4,
                           [&](ui::editor::EditorLogic& logic) {
                               pointer(logic, ui::editor::Kind::PlayButton, ui::editor::kPlayFuel, 0, ui::kLeftButton,
                                       0);
                           }),
              "editor_effects_fuel_repeating") &&
         ok;
    ok = save(editorWindow(1, 3), "editor_shift_four_gears") && ok;
    using ui::editor::Kind;
    using ui::editor::Strip;
    // A note held at 4400 rpm on both engine strips (rpm_meter), and at
    // 150 km/h on the drivetrain throttle-on strip.
    ok = save(editorWindow(7, 1, holdPreviewAt(Kind::Scale, 0, 2750)), "editor_preview_engine") && ok;
    // The drivetrain strip is held 3281.25 twips in from its left edge.
    ok = save(editorWindow(7, 2, holdPreviewAt(Kind::Strip, static_cast<int>(Strip::OnDt), 3281.25)),
              "editor_preview_drivetrain") &&
         ok;
    ok = save(editorWindow(7, 1, [](ui::editor::EditorLogic& logic) { logic.cmdTestRun(); }), "editor_test_run") &&
         ok;
    ok = save(editorWindow(7, 1,
                           [](ui::editor::EditorLogic& logic) {
                               // upDown runs after the test run starts, which gives the raised
                               // shot.
                               logic.cmdTestRun();
                               logic.upDown();
                           }),
              "editor_test_run_raised") &&
         ok;
    // The last three grabs are the test-end window and the two save forms.
    ok = save(testEnd(), "dialog_test_end") && ok;
    ok = save(saveForm(ui::editor::SaveForm::Prompt), "dialog_ask_save") && ok;
    ok = save(saveForm(ui::editor::SaveForm::Notice), "dialog_saved") && ok;
    // Returns 1 if any picture failed to be made or written, otherwise 0.
    return ok ? 0 : 1;
}
