// The small button on planner headings and scene boxes that jumps to the object's row in the
// Writer, showing the level's outliner icon in the heading's colour.
#pragma once

#include "model/outline_object.h"

#include <QHash>
#include <QIcon>
#include <QToolButton>

class PlannerWindow;

// The level icons, relative to the resource folder.
inline const QHash<QString, QString> OUTLINER_ICON_PATHS{
    {QStringLiteral("Book"), QStringLiteral("icons/book.svg")},
    {QStringLiteral("Act"), QStringLiteral("icons/act.svg")},
    {QStringLiteral("Chapter"), QStringLiteral("icons/chapter.svg")},
    {QStringLiteral("Scene"), QStringLiteral("icons/scene.svg")},
};

// The level's outliner icon, every opaque pixel in `colour`; an empty icon for an unknown level
// or a picture that is missing or unreadable. Cached for the life of the process.
QIcon make_outliner_icon(const QString& item_type, const QString& colour);

class OutlinerLinkButton : public QToolButton {
    Q_OBJECT
public:
    OutlinerLinkButton(const QString& item_type, OutlineObject target_obj, PlannerWindow& main_window,
                       const QString& colour, int size = 18, QWidget* parent = nullptr);

    void set_colour(const QString& colour);

private:
    const QString item_type_;
    const OutlineObject target_obj_;
};
