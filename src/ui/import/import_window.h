#pragma once
// The import window "Auto Copy & Rename": forwards the user's actions to
// ImportLogic and shows its view. The controls carry the names the rules
// use (drvDrive, dirDir, filFile, cboCombo, txtFilePath, Check1, Slider1,
// Copy_Rename_wav_name, Command1 "OK", Command2 "Cancel").

#include <QDialog>
#include <QIcon>

#include "ui/import/import_logic.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QSlider;

namespace ronka::ui::importer {

class SlotDisplay;

class ImportWindow final : public QDialog {
public:
    explicit ImportWindow(ImportLogic& logic, QWidget* parent = nullptr);

    // Shows the window modally, centred on the screen of its parent, and
    // returns when it has closed. Its event loop is nested: datagrams and
    // timers keep arriving meanwhile.
    void run();

protected:
    void paintEvent(QPaintEvent* event) override;
    // Escape and the close box: Cancel.
    void reject() override;

private:
    // After every event: the logic's view into the controls, and the window
    // closed once the logic has closed.
    void paintView(const ImportView& view);
    template <class Event>
    void forward(Event&& event);

    ImportLogic& logic_;
    QIcon openIcon_, folderIcon_, fileIcon_;
    SlotDisplay* slot_ = nullptr;
    QComboBox* drives_ = nullptr;
    QListWidget* folders_ = nullptr;
    QComboBox* pattern_ = nullptr;
    QListWidget* files_ = nullptr;
    QLineEdit* path_ = nullptr;
    QCheckBox* preview_ = nullptr;
    QSlider* volume_ = nullptr;
    QLabel* volumeText_ = nullptr;
    bool showing_ = false;  // controls being set from the view: their signals are not the user's
};

}  // namespace ronka::ui::importer
