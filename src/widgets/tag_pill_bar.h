// Tags drawn as pill-shaped chips: the one drawing of tags that the planner, the timelines and
// the mind map share, and the wrapping row of them that the planner's scene boxes show.
#pragma once

#include "model/scene.h"
#include "platform/json.h"

#include <QColor>
#include <QWidget>

// The tags of a scene's cards in order of first appearance, each once, empty tags skipped.
QStringList collect_scene_tags(const Scene& scene);

// The side in pixels of a tag picture in a pill, the same on the planner and the timelines; 42
// until set_pill_icon_size() changes it. GUI thread only.
int pill_icon_size();
// Sets the picture size of every pill drawn afterwards from the setting `atlas_icon_size`: the
// names "Small" (30), "Medium" (42) and "Large" (60), or a number of pixels up to 512. Anything
// else counts as "Medium".
void set_pill_icon_size(const ordered_json& size);

// The hover text of a tag pill; "tag: " and the tag while the Atlas keeps no items that name it.
QString tag_tooltip(const QString& tag);

// The pill text font, 9 pt.
QFont pill_font();
// The size of a text pill: the text's advance plus 7 px each side, the font height plus 2 px above and below.
QSize measure_pill(const QFontMetrics& metrics, const QString& text);
// The room between two pills in a row, and between rows.
inline constexpr int TAG_PILL_GAP = 4;
// What a pill stands for: a plain tag, or a tag of a filter's "any of", "all" or "exclude" list;
// excluded tags are drawn in red whatever the tint.
enum class PillKind { Plain, Any, All, Exclude };

// A rounded pill tinted with `tint` holding `text`, left aligned 7 px in, vertically centred.
void paint_pill(QPainter& painter, const QRect& rect, const QString& text, const QColor& tint,
                const QColor& text_colour, PillKind kind = PillKind::Plain);

class TagPillBar : public QWidget {
    Q_OBJECT
public:
    explicit TagPillBar(QWidget* parent = nullptr);

    // Empty strings and repeats are dropped, the first occurrence keeping its place; the same
    // tags again change nothing.
    void set_tags(const QStringList& tags);
    const QStringList& tags() const { return tags_; }
    void set_palette(const QColor& tint, const QColor& text);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;

private:
    // The pills' places for a width.
    QList<QRect> _layout(int width) const;

    QStringList tags_;
    QColor tint_{QStringLiteral("#7a7a7a")};
    QColor text_{QStringLiteral("#1a1a1a")};
};
