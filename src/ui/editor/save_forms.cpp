/*
 * Shows the save prompt and the saved notice as frameless modal dialogs whose state is held by
 * SaveForms. runSaveForm builds a FormWindow on its own stack and runs it with exec. Each press or
 * key goes through event(), which calls the matching SaveForms method and then follow(), so the
 * window hides as soon as the rules report the form gone, and hiding ends exec. While the prompt
 * runs, g_prompt points at it, so a notice opened from inside the prompt's Yes handler can hide
 * it. After exec returns, a form the rules still hold is unloaded as by a key.
 */
#include "ui/editor/save_forms.h"

#include <QCloseEvent>
#include <QDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>

#include "resources/bitmaps.h"
#include "ui/editor/save_forms_logic.h"
#include "ui/pointer.h"
#include "ui/qt/mouse_buttons.h"

namespace ronka::ui::editor {

namespace {

using res::FaceColour;
using res::faceColour;

class FormWindow;
// QPointer clears itself when the prompt window on runSaveForm's stack is destroyed, so a notice
// shown without a running prompt finds it null.
QPointer<FormWindow> g_prompt;  // the prompt on show, which the notice hides

// A label of the prompt that acts as a button on a press.
class PressLabel final : public QLabel {
public:
    // onPress receives the button bit of the press. The fixed 84 by 28 size matches the prompt's
    // layout: at x 60 and x 176, the two labels leave 60 pixels on each side of the 320-wide
    // prompt.
    PressLabel(const QString& text, std::function<void(int)> onPress, QWidget* parent)
        : QLabel(text, parent), onPress_(std::move(onPress)) {
        setAlignment(Qt::AlignCenter);
        setCursor(Qt::PointingHandCursor);
        setFixedSize(84, 28);
        setStyleSheet(QStringLiteral("QLabel { color: %1; font-weight: bold; font-size: 13px; letter-spacing: 1px;"
                                     " border: 1px solid %2; border-radius: 4px; background: qlineargradient(x1:0,"
                                     " y1:0, x2:0, y2:1, stop:0 #4c5158, stop:0.5 #363a40, stop:1 #272a2f); }"
                                     " QLabel:hover { color: %3; border-color: %4; }")
                          .arg(faceColour(FaceColour::Caption).name(), faceColour(FaceColour::Edge).name(),
                               faceColour(FaceColour::Amber).name(), faceColour(FaceColour::AmberDeep).name()));
    }

protected:
    void mousePressEvent(QMouseEvent* e) override {
        // Only a nonzero bit is passed on; which button may act is left to the rules (pressYes and
        // pressNo take the left one alone).
        if (const int b = buttonBit(e->button())) onPress_(b);
    }

private:
    std::function<void(int)> onPress_;
};

// One dialog class serves both forms: form_ picks the layout in the constructor, the drawing in
// paintEvent, and which SaveForms calls its presses and keys make.
class FormWindow final : public QDialog {
public:
    // The prompt gets a text label and two PressLabels as children. The notice has no children and
    // is drawn entirely in paintEvent.
    FormWindow(SaveForms& forms, SaveForm form, QWidget* over)
        : QDialog(over, Qt::Dialog | Qt::FramelessWindowHint), forms_(forms), form_(form) {
        setModal(true);
        if (form == SaveForm::Prompt) {
            setObjectName(QStringLiteral("ask_save"));
            setFixedSize(320, 128);
            auto* text = new QLabel(QString::fromLatin1(kAskSaveText.data(), static_cast<int>(kAskSaveText.size())), this);
            text->setObjectName(QStringLiteral("Label1"));
            text->setAlignment(Qt::AlignCenter);
            text->setGeometry(16, 22, 288, 30);
            text->setStyleSheet(QStringLiteral("font-size: 13px; font-weight: bold;"));
            // pressYes may run the notice modally before it returns. follow() then runs only
            // afterwards and hides the prompt, which the rules have unloaded by then.
            auto* yes = new PressLabel(QStringLiteral("Yes"), [this](int b) { event([&] { forms_.pressYes(b); }); }, this);
            yes->setObjectName(QStringLiteral("Label3(0)"));
            yes->move(60, 76);
            auto* no = new PressLabel(QStringLiteral("No"), [this](int b) { event([&] { forms_.pressNo(b); }); }, this);
            no->setObjectName(QStringLiteral("Label3(1)"));
            no->move(176, 76);
        } else {
            setObjectName(QStringLiteral("SAVE_OK"));
            setFixedSize(220, 112);
        }
        // Centres on the parent's frame. A 320 by 128 prompt over a frame centred at (500, 400)
        // gets its top-left corner at (340, 336).
        if (over) {
            const QRect g = over->frameGeometry();
            move(g.center() - QPoint(width() / 2, height() / 2));
        }
    }

    // Every input that can unload a form goes through here, so the window's visibility is checked
    // against the rules right after each rules call.
    template <class F>
    void event(F&& f) {
        f();
        follow();
    }

    // Hidden once the rules unloaded (or, for the prompt, hid) the form: its
    // event loop ends as soon as the handler on the stack returns.
    void follow() {
        // The prompt is checked against promptShown, not promptLoaded. showNotice clears
        // promptShown while the prompt stays loaded, so this hides the prompt for as long as the
        // notice is up.
        const bool shown = form_ == SaveForm::Prompt ? forms_.view().promptShown : forms_.noticeLoaded();
        // A window already hidden is left alone, so calling this again does nothing.
        if (!shown && isVisible()) hide();
    }

protected:
    void showEvent(QShowEvent* e) override {
        QDialog::showEvent(e);
        // Activation and focus let keys reach keyPressEvent without a click on the borderless
        // window first.
        activateWindow();
        setFocus(Qt::ActiveWindowFocusReason);
    }
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
        res::drawFace(p, rect());
        p.setPen(QPen(faceColour(FaceColour::AmberDeep), 2));
        p.setBrush(Qt::NoBrush);
        // The 2-pixel border is inset by 1 pixel so the whole stroke lies inside the window.
        p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 6, 6);
        if (form_ == SaveForm::Notice) {
            // A lit tick in a ring, and the word.
            const QRectF ring(18, 26, 60, 60);
            QRadialGradient g(ring.center(), 30);
            g.setColorAt(0, QColor(0xff, 0xe2, 0xa8));
            g.setColorAt(0.6, faceColour(FaceColour::Amber));
            g.setColorAt(1, faceColour(FaceColour::AmberDeep));
            p.setPen(QPen(faceColour(FaceColour::Edge), 1.5));
            p.setBrush(g);
            p.drawEllipse(ring);
            QPainterPath tick;
            // With these offsets the tick runs from (34, 57) down to (45, 68) and up to (64, 43),
            // all inside the ring.
            tick.moveTo(ring.left() + 16, ring.center().y() + 1);
            tick.lineTo(ring.left() + 27, ring.center().y() + 12);
            tick.lineTo(ring.right() - 14, ring.top() + 17);
            p.setPen(QPen(faceColour(FaceColour::Edge), 5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            p.setBrush(Qt::NoBrush);
            p.drawPath(tick);
            QFont f;
            f.setPixelSize(22);
            f.setBold(true);
            f.setLetterSpacing(QFont::AbsoluteSpacing, 3);
            p.setFont(f);
            p.setPen(faceColour(FaceColour::Amber));
            // The word's box starts at x 88, 10 pixels right of the ring, and ends at 208, inside
            // the 220-wide notice.
            p.drawText(QRectF(88, 26, 120, 60), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("SAVED"));
        }
    }
    void mousePressEvent(QMouseEvent* e) override {
        // Only the notice reacts to presses on the window itself; the prompt's presses arrive
        // through its PressLabels. Any button with a nonzero bit counts.
        if (form_ == SaveForm::Notice && buttonBit(e->button())) event([&] { forms_.noticePress(); });
    }
    void keyPressEvent(QKeyEvent* e) override {
        // Modifiers and locks pressed alone neither unload nor count as a dismissal.
        if (!isFormKey(e->key())) return;
        event([&] { form_ == SaveForm::Prompt ? forms_.promptKey() : forms_.noticeKey(); });
    }
    // Escape reaches keyPressEvent; a close from outside counts as a key.
    void reject() override { event([&] { form_ == SaveForm::Prompt ? forms_.promptKey() : forms_.noticeKey(); }); }
    // The close is routed through reject, so the rules see it as a key. Accepting it lets the
    // window close rather than vetoing it.
    void closeEvent(QCloseEvent* e) override {
        reject();
        e->accept();
    }

private:
    // A reference, so the SaveForms passed to runSaveForm must outlive the window, which lives
    // only for that call.
    SaveForms& forms_;
    SaveForm form_;
};

}  // namespace

// Besides the modifiers and locks, 0 and Key_unknown also return false.
bool isFormKey(int key) {
    switch (key) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Meta:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_Hyper_L:
    case Qt::Key_Hyper_R:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
    case Qt::Key_ScrollLock:
    case Qt::Key_unknown:
    case 0: return false;
    default: return true;
    }
}

void runSaveForm(SaveForms& forms, SaveForm form, QWidget* over) {
    const bool loaded = form == SaveForm::Prompt ? forms.promptLoaded() : forms.noticeLoaded();
    // A form the rules have already unloaded is never shown. This makes the host's runModal return
    // at once for it.
    if (!loaded) return;
    // Unloaded, the form hides itself from inside its handler (which is
    // harmless); it goes when this returns, with no handler of it running.
    FormWindow window(forms, form, over ? over->window() : nullptr);
    if (form == SaveForm::Prompt) {
        g_prompt = &window;
    } else if (g_prompt) {
        // The notice runs from inside the prompt's Yes handler, while the prompt's exec is still
        // on the stack. follow() finds promptShown cleared and hides the prompt.
        g_prompt->follow();  // the notice hides the prompt while it is shown
    }
    // Blocks in a nested event loop until the window hides, by follow(), by a close or otherwise.
    window.exec();
    // However its loop ended, the form is unloaded for the rules too.
    if (form == SaveForm::Prompt ? forms.promptLoaded() : forms.noticeLoaded())
        form == SaveForm::Prompt ? forms.promptKey() : forms.noticeKey();
    // Hides the window before it is destroyed at the end of this scope.
    window.hide();
}

}  // namespace ronka::ui::editor
