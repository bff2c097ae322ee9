/*
 * Makes the tinted level icons and the flat button that shows one and leads to its object in the
 * Writer. The constructor and set_colour both get their icon from make_outliner_icon, which draws
 * each pair of level and colour once and then serves it from a cache shared by all buttons.
 */
#include "planning/outliner_link_button.h"

#include "model/asset_folders.h"
#include "planning/planner_window.h"
#include "platform/svg_tint.h"

#include <QDir>
#include <QFileInfo>
#include <QSvgRenderer>

namespace {

// Drawn larger than any button shows it, so scaling down keeps the lines crisp.
constexpr QSize ICON_RENDER_SIZE(48, 48);

}  // namespace

QIcon make_outliner_icon(const QString& item_type, const QString& colour)
{
    static QHash<QString, QIcon> cache;
    const QString key = item_type + QLatin1Char('|') + colour;
    if (const auto cached = cache.constFind(key); cached != cache.cend())
        return *cached;
    QIcon icon;
    if (const QString relative = OUTLINER_ICON_PATHS.value(item_type); !relative.isEmpty()) {
        const QString path = QDir::isAbsolutePath(relative) ? relative : resolve_asset(relative);
        if (QFileInfo::exists(path) && QSvgRenderer(path).isValid())
            icon = QIcon(tinted_svg_pixmap(path, ICON_RENDER_SIZE, QColor(colour)));
    }
    // Empty icons are cached too, so a picture that was missing the first time is not looked for
    // again.
    cache.insert(key, icon);
    return icon;
}

OutlinerLinkButton::OutlinerLinkButton(const QString& item_type, OutlineObject target_obj, PlannerWindow& main_window,
                                       const QString& colour, int size, QWidget* parent)
    : QToolButton(parent), item_type_(item_type), target_obj_(std::move(target_obj))
{
    setAutoRaise(true);
    setCursor(Qt::PointingHandCursor);
    // A click leaves the keyboard focus where it was.
    setFocusPolicy(Qt::NoFocus);
    setIconSize(QSize(size, size));
    // Leaves 3 pixels around the icon on each side: the default size 18 makes a button of 24.
    setFixedSize(size + 6, size + 6);
    setToolTip(tr("Go to Writer"));
    setStyleSheet(QStringLiteral("QToolButton { border: none; background: transparent; padding: 0px; }"
                                 "QToolButton:hover { background: rgba(255, 255, 255, 40); border-radius: 3px; }"));
    set_colour(colour);
    // The window is captured by reference, so it must outlive any click on the button.
    connect(this, &QToolButton::clicked, this,
            [this, &main_window] { main_window.navigate_to_outliner_object(target_obj_); });
}

void OutlinerLinkButton::set_colour(const QString& colour) { setIcon(make_outliner_icon(item_type_, colour)); }

#include "moc_outliner_link_button.cpp"
