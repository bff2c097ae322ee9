#include "app/window_key_guard.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace {

bool is_text_field(const QObject* object)
{
    return qobject_cast<const QTextEdit*>(object) || qobject_cast<const QPlainTextEdit*>(object)
           || qobject_cast<const QLineEdit*>(object) || qobject_cast<const QAbstractSpinBox*>(object);
}

}  // namespace

WindowKeyGuard::WindowKeyGuard(QWidget& window, const QList<QKeyCombination>& keys) : QObject(&window), window_(window)
{
    for (const QKeyCombination& key : keys)
        keys_.insert(key.toCombined());
    qApp->installEventFilter(this);
}

WindowKeyGuard::~WindowKeyGuard() { qApp->removeEventFilter(this); }

bool WindowKeyGuard::owns(const QKeyEvent& event) const
{
    const Qt::KeyboardModifiers modifiers = event.modifiers() & ~Qt::KeypadModifier;
    return keys_.contains(QKeyCombination(modifiers, Qt::Key(event.key())).toCombined());
}

bool WindowKeyGuard::guards(QObject* watched) const
{
    if (!is_text_field(watched))
        return false;
    const QWidget* field = static_cast<QWidget*>(watched);
    return field->window() == &window_;
}

bool WindowKeyGuard::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::ShortcutOverride && type != QEvent::KeyPress)
        return false;
    if (!guards(watched) || !owns(*static_cast<QKeyEvent*>(event)))
        return false;
    // Left unclaimed, the override lets the window's shortcut run; a press that still arrives has
    // no command yet and is dropped rather than handed to the field or its parents.
    event->setAccepted(type == QEvent::KeyPress);
    return true;
}
