/*
 * An event filter on the whole application recomputes the placeholder colour of text fields when
 * their style or palette changes. The colour comes from each field's own text, base and window
 * colours, so it follows the theme.
 */
#include "app/placeholder_ink.h"

#include "platform/qss_generator.h"

#include <QApplication>
#include <QEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace {

// These three classes are all widgets, which the cast to QWidget in the filter relies on.
bool shows_placeholder(const QObject* object)
{
    return qobject_cast<const QLineEdit*>(object) || qobject_cast<const QTextEdit*>(object)
           || qobject_cast<const QPlainTextEdit*>(object);
}

class PlaceholderInk : public QObject {
public:
    using QObject::QObject;

    // Returns false in every case, so the field still handles the event itself.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The style sets a field's palette whenever it polishes it, and so again on other changes.
        const QEvent::Type type = event->type();
        if ((type == QEvent::Polish || type == QEvent::StyleChange || type == QEvent::PaletteChange)
            && shows_placeholder(watched))
            _colour(*static_cast<QWidget*>(watched));
        return false;
    }

private:
    static void _colour(QWidget& field)
    {
        QPalette palette = field.palette();
        // Text and Base are left alone, so the pass set off by setPalette computes the same
        // placeholder, finds no change and stops there.
        bool changed = false;
        for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
            const QColor base = laid_over(palette.color(group, QPalette::Base), palette.color(group, QPalette::Window));
            const QColor placeholder = faded_ink(palette.color(group, QPalette::Text), base);
            changed = changed || palette.color(group, QPalette::PlaceholderText) != placeholder;
            palette.setColor(group, QPalette::PlaceholderText, placeholder);
        }
        if (changed)  // setting the palette sends the change that comes back here
            field.setPalette(palette);
    }
};

}  // namespace

void keep_placeholders_readable()
{
    static bool installed = false;
    // A call before the application exists does nothing and leaves the flag unset, so a later call
    // can still install the filter. The application owns the filter as its parent.
    if (installed || !QCoreApplication::instance())
        return;
    QCoreApplication::instance()->installEventFilter(new PlaceholderInk(QCoreApplication::instance()));
    installed = true;
}
