#pragma once
// The OutGauge port dialog: a modal box with one text field for the UDP
// port the program listens on from its next start. It forwards the keys and
// the text to PortDialogLogic and shows its view.

#include <QDialog>
#include <functional>

#include "ui/port/port_dialog_logic.h"

class QLabel;
class QLineEdit;

namespace ronka::ui {

class PortDialog final : public QDialog {
public:
    explicit PortDialog(PortDialogLogic& logic, QWidget* parent = nullptr);

    // Opens (see PortDialogLogic::open) and runs the dialog modally, unless
    // the program began to close meanwhile.
    void run(const std::function<bool()>& closing = {}, bool fileIsCurrent = true);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showView(const PortDialogView& view);
    void textChanged(const QString& text);
    void accept() override;

    PortDialogLogic& logic_;
    QLineEdit* edit_ = nullptr;
    QLabel* help_ = nullptr;
    bool adjusting_ = false;
};

}  // namespace ronka::ui
