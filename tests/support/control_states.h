// What a page shows the writer, control by control, as lines a test can compare between two
// pages built along different paths: each widget's class and name, whether it would show and
// takes input, and the value it holds.
#pragma once

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStringList>
#include <QWidget>

inline QString shown_value(const QWidget& widget)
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
    return {};
}

// One line per widget under `page`, in the order the children were made.
inline QStringList control_states(const QWidget& page)
{
    QStringList states;
    for (const QWidget* widget : page.findChildren<QWidget*>()) {
        states.append(QStringLiteral("%1 %2: %3%4 = %5")
                          .arg(QString::fromLatin1(widget->metaObject()->className()), widget->objectName(),
                               widget->isVisibleTo(&page) ? QStringLiteral("shown") : QStringLiteral("hidden"),
                               widget->isEnabled() ? QString() : QStringLiteral(", disabled"), shown_value(*widget)));
    }
    return states;
}
