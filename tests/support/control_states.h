// What a page shows the writer, control by control, as lines a test can compare between two
// pages built along different paths: each control's class and name, whether it would show and
// takes input, and the value it holds. The parts a control makes of itself (a box's popup, a
// spin box's line) are left out: they come and go with showing it.
#pragma once

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStringList>
#include <QWidget>

#include <optional>

inline std::optional<QString> shown_value(const QWidget& widget)
{
    if (const auto* box = qobject_cast<const QComboBox*>(&widget)) {
        QStringList items;
        for (int i = 0; i < box->count(); ++i)
            items.append(box->itemText(i));
        return box->currentText() + QLatin1String(" of ") + items.join(QLatin1Char('|'));
    }
    if (const auto* spin = qobject_cast<const QAbstractSpinBox*>(&widget))
        return spin->text();
    if (const auto* button = qobject_cast<const QAbstractButton*>(&widget))
        return button->text() + (button->isChecked() ? QLatin1String(" [on]") : QLatin1String(" [off]"));
    if (const auto* line = qobject_cast<const QLineEdit*>(&widget))
        return line->text();
    if (const auto* text = qobject_cast<const QPlainTextEdit*>(&widget))
        return text->toPlainText();
    if (const auto* label = qobject_cast<const QLabel*>(&widget))
        return label->text();
    return std::nullopt;
}

inline bool inside_a_control(const QWidget& widget, const QWidget& page)
{
    for (const QWidget* above = widget.parentWidget(); above && above != &page; above = above->parentWidget())
        if (qobject_cast<const QComboBox*>(above) || qobject_cast<const QAbstractSpinBox*>(above))
            return true;
    return false;
}

// One line per control under `page`, in the order the controls were made.
inline QStringList control_states(const QWidget& page)
{
    QStringList states;
    for (const QWidget* widget : page.findChildren<QWidget*>()) {
        const std::optional<QString> value = shown_value(*widget);
        if (!value || inside_a_control(*widget, page))
            continue;
        states.append(QStringLiteral("%1 %2: %3%4 = %5")
                          .arg(QString::fromLatin1(widget->metaObject()->className()), widget->objectName(),
                               widget->isVisibleTo(&page) ? QStringLiteral("shown") : QStringLiteral("hidden"),
                               widget->isEnabled() ? QString() : QStringLiteral(", disabled"), *value));
    }
    return states;
}
