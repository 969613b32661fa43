#pragma once
// The OutGauge port dialog: a modal box with one text field for the UDP
// port the program listens on from its next start.

#include <QDialog>
#include <functional>
#include <string>

#include "app/settings_file.h"
#include "core/messages.h"

class QLineEdit;

namespace ronka::ui {

class PortDialog final : public QDialog {
public:
    // Edits settings.outgauge_port (live, as the text changes) and, on OK,
    // writes the whole settings file at settingsPath.
    PortDialog(app::Settings& settings, std::string settingsPath, Messages& messages, QWidget* parent = nullptr);

    // Loads (showing the missing-file message where there is none) and runs
    // the dialog modally, unless the program began to close meanwhile.
    void run(const std::function<bool()>& closing = {});

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void textChanged(const QString& text);
    void accept() override;

    app::Settings& settings_;
    std::string path_;
    Messages& messages_;
    QLineEdit* edit_ = nullptr;
    bool adjusting_ = false;
};

}  // namespace ronka::ui
