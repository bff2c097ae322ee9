// Reading and choosing the entries of a menu the test filled, without showing it.
#pragma once

#include <QAction>
#include <QMenu>

// The texts of the entries, separators left out.
inline QStringList action_texts(const QMenu& menu)
{
    QStringList texts;
    for (const QAction* action : menu.actions())
        if (!action->isSeparator())
            texts << action->text();
    return texts;
}

// The entry with the text, or none.
inline QAction* action_named(const QMenu& menu, const QString& text)
{
    for (QAction* action : menu.actions())
        if (action->text() == text)
            return action;
    return nullptr;
}

// Chooses the entry with the text; false when there is none.
inline bool trigger_action(const QMenu& menu, const QString& text)
{
    QAction* action = action_named(menu, text);
    if (action)
        action->trigger();
    return action != nullptr;
}
