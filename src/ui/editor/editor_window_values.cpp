// The editor window's real value controls: the four text boxes with their
// scroll bars and the frequency, backfire and valve sliders. They are bound
// to what the user does (a drag of the thumb, a click on the track, a key,
// the wheel, an edit of the text), never to a change of their value, so that
// follow() writing the record into them cannot write a clamped value back.
// A key or wheel move of a slider or scroll bar acts like a drag ending
// there.

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSlider>
#include <QToolTip>

#include "resources/main_layout.h"
#include "ui/editor/editor_window.h"
#include "ui/pointer.h"

namespace ronka::ui::editor {

namespace {

const char* const kSliderId = "ronkaSlider";
const char* const kSliderIndex = "ronkaSliderIndex";
const char* const kBoxId = "ronkaBox";

}  // namespace

QWidget* EditorWindow::makeValueControl(const EditorPlace& place, QWidget* parent) {
    switch (place.kind) {
    case Kind::TextBox: {
        const auto id = static_cast<BoxId>(place.id);
        auto* e = new QLineEdit(parent);
        e->setToolTip(QString::fromLatin1(numberBoxInfo(id).toolTip.data(),
                                          static_cast<int>(numberBoxInfo(id).toolTip.size())));
        e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        e->setProperty(kBoxId, place.id);
        e->installEventFilter(this);  // the key filter
        connect(e, &QLineEdit::textEdited, this, [this, id](const QString& text) {
            logic_.userEditedText(id, text.toStdString());
            follow();
        });
        return e;
    }
    case Kind::ScrollBar: {
        const auto id = static_cast<BoxId>(place.id);
        auto* b = new QScrollBar(Qt::Horizontal, parent);
        b->setSingleStep(1);
        b->setPageStep(numberBoxInfo(id).largeChange);
        b->setFocusPolicy(Qt::WheelFocus);
        // The arrow keys and the wheel as on the sliders: right and up raise
        // the value (Qt's scroll bars invert them for scrolling views).
        b->setInvertedControls(false);
        connect(b, &QAbstractSlider::actionTriggered, this, [this, b, id](int) {
            // The position the action leads to, before it becomes the value.
            logic_.userMovedBar(id, b->sliderPosition());
            follow();
        });
        return b;
    }
    case Kind::Slider: {
        const auto id = static_cast<SliderId>(place.id);
        const int index = place.index;
        auto* s = new QSlider(Qt::Horizontal, parent);
        s->setSingleStep(sliderInfo(id).smallChange);
        s->setPageStep(sliderInfo(id).largeChange);
        s->setFocusPolicy(Qt::WheelFocus);
        s->setProperty(kSliderId, place.id);
        s->setProperty(kSliderIndex, index);
        s->installEventFilter(this);  // the right press
        connect(s, &QAbstractSlider::actionTriggered, this, [this, s, id, index](int) {
            logic_.userMovedSlider(id, index, s->sliderPosition());
            follow();
        });
        // The end of a drag: the field takes where the thumb was let go.
        connect(s, &QAbstractSlider::sliderReleased, this, [this, s, id, index] {
            logic_.userMovedSlider(id, index, s->sliderPosition());
            follow();
        });
        return s;
    }
    default: return nullptr;
    }
}

bool EditorWindow::eventFilter(QObject* watched, QEvent* e) {
    if (e->type() == QEvent::ToolTip && watched->parent() == this) {
        // A page: the painted controls' tips.
        auto* help = static_cast<QHelpEvent*>(e);
        const QPointF at = QPointF(help->pos()) + QPointF(static_cast<QWidget*>(watched)->pos());
        const std::string_view tip = logic_.toolTipAt(at.x() * res::kTwipsPerPixel, at.y() * res::kTwipsPerPixel);
        if (tip.empty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), QString::fromUtf8(tip.data(), static_cast<int>(tip.size())),
                               static_cast<QWidget*>(watched));
        return true;
    }
    if (e->type() == QEvent::KeyPress && watched->property(kBoxId).isValid()) {
        // Keys that type a character pass only as digits, minus, full stop,
        // backspace and enter; the others are refused with a beep. Keys
        // that type nothing (arrows, Delete, Home) move the cursor as ever,
        // and the editing shortcuts (copy, paste, undo) work: whatever they
        // leave in the box is read like typing.
        const auto* key = static_cast<QKeyEvent*>(e);
        const QString text = key->text();
        if (!text.isEmpty() && !(key->modifiers() & Qt::ControlModifier) &&
            !numberBoxAcceptsKey(text.at(0).unicode())) {
            QApplication::beep();
            return true;
        }
    }
    if (e->type() == QEvent::MouseButtonPress && watched->property(kSliderId).isValid()) {
        auto* m = static_cast<QMouseEvent*>(e);
        if (m->button() == Qt::RightButton) {
            logic_.userPressedSlider(static_cast<SliderId>(watched->property(kSliderId).toInt()),
                                     watched->property(kSliderIndex).toInt(), kRightButton);
            follow();
            return true;
        }
    }
    return QWidget::eventFilter(watched, e);
}

void EditorWindow::changeEvent(QEvent* e) {
    // The window lost the focus (another window, a modal one opening): a
    // drag of a label ends here, its release may never come.
    if (e->type() == QEvent::ActivationChange && !isActiveWindow()) logic_.focusLost();
    QWidget::changeEvent(e);
}

}  // namespace ronka::ui::editor
