#pragma once
// The OutGauge port dialog: a modal box with one text field for the UDP
// port the program listens on from its next start.

#include <QDialog>
#include <functional>
#include <string>

#include "app/settings_file.h"
#include "core/messages.h"

class QLabel;
class QLineEdit;

namespace ronka::ui {

class PortDialog final : public QDialog {
public:
    // Edits settings.outgauge_port (live, as the text changes) and, on OK,
    // writes the whole settings file at settingsPath.
    PortDialog(app::Settings& settings, std::string settingsPath, Messages& messages, QWidget* parent = nullptr);

    // A text under the box that says what is wrong with the port (shown
    // only when there is one).
    void setHelp(const std::string& text);
    // Called whenever the port in the settings changes.
    void setChangeHandler(std::function<void()> changed) { changed_ = std::move(changed); }

    // Loads (showing the missing-file message where there is none) and runs
    // the dialog modally, unless the program began to close meanwhile. When
    // the settings file is behind the settings in memory (fileIsCurrent
    // false), nothing is read from it.
    void run(const std::function<bool()>& closing = {}, bool fileIsCurrent = true);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void textChanged(const QString& text);
    void accept() override;

    app::Settings& settings_;
    std::string path_;
    Messages& messages_;
    QLineEdit* edit_ = nullptr;
    QLabel* help_ = nullptr;
    std::function<void()> changed_;
    bool adjusting_ = false;
};

}  // namespace ronka::ui
