// Tags drawn as pill-shaped chips: the one drawing of tags that the planner, the timelines, the
// compass, the mind map and the Finder share, and the wrapping row of them that the planner's
// scene boxes show. A tag whose Atlas item has a picture is drawn as that picture; a click on a
// pill opens the tag in the Atlas (see tag_links.h).
#pragma once

#include "model/scene.h"
#include "platform/json.h"

#include <QColor>
#include <QPixmap>
#include <QWidget>

// The tags of a scene's cards in order of first appearance, each once, empty tags skipped.
QStringList collect_scene_tags(const Scene& scene);

inline constexpr int PILL_FONT_SIZE = 9;
inline constexpr int PILL_PADDING_X = 7;
inline constexpr int PILL_PADDING_Y = 2;
inline constexpr int PILL_ROW_SPACING = 4;
inline constexpr int PILL_GAP = 4;
inline constexpr int PILL_ICON_PADDING = 2;
inline constexpr int MEDIUM_PILL_ICON_SIZE = 42;

// The side in pixels of a tag picture in a pill, the same on the planner, the compass and the
// timelines; 42 until set_pill_icon_size() changes it. GUI thread only.
int pill_icon_size();
// Sets the picture size of every pill drawn afterwards from the setting `atlas_icon_size`: the
// names "Small" (30), "Medium" (42) and "Large" (60), or a number of pixels up to 512. Anything
// else counts as "Medium". Pictures made at the old size are forgotten.
void set_pill_icon_size(const ordered_json& size);

// The pill text font: the default family at 9 pt.
QFont pill_font();
// The size of one pill: with a picture a square of the icon size plus 2 px each side whatever the
// text; else the text's advance plus 7 px each side by the font height plus 2 px above and below.
QSize measure_pill(const QFontMetrics& metrics, const QString& text, bool has_icon = false,
                   int icon_size = MEDIUM_PILL_ICON_SIZE);
// What a pill stands for: a plain tag, or a tag of a filter's "any of", "all" or "exclude" list;
// excluded tags are drawn in red whatever the tint.
enum class PillKind { Plain, Any, All, Exclude };

// A non-null `picture` is drawn centred in `rect` and nothing else. Otherwise a rounded pill
// tinted with `tint` holding `text`, left aligned 7 px in, vertically centred. Antialiasing is the
// caller's choice.
void paint_pill(QPainter& painter, const QRect& rect, PillKind kind, const QString& text, const QPixmap& picture,
                const QColor& tint, const QColor& text_colour);

class TagPillBar : public QWidget {
    Q_OBJECT
public:
    static constexpr int HORIZONTAL_MARGIN = 4;
    static constexpr int VERTICAL_MARGIN = 2;

    explicit TagPillBar(QWidget* parent = nullptr);

    // Empty strings and repeats are dropped, the first occurrence keeping its place; the same
    // tags again change nothing.
    void set_tags(const QStringList& tags);
    const QStringList& tags() const { return tags_; }
    bool has_tags() const { return !tags_.isEmpty(); }
    void set_palette(const QColor& tint, const QColor& text);

    // The tag of the pill painted under `pos`, or empty.
    QString tag_at(const QPoint& pos) const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    bool event(QEvent* event) override;

private:
    struct Pill {
        QRect rect;
        bool icon = false;
    };
    struct Layout {
        QList<Pill> pills;
        int height = 0;
    };
    // The pills' places for a width; the height and the paint both use it, so they agree.
    Layout _layout(int width) const;

    QStringList tags_;
    QColor tint_{QStringLiteral("#7a7a7a")};
    QColor text_{QStringLiteral("#1a1a1a")};
    QList<std::pair<QRect, QString>> hits_;  // as last painted
};
