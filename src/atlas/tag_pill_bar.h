// Tags drawn as pill-shaped chips: the one drawing of tags that the planner, the timelines and
// the mind map share, and the wrapping row of them that the planner's scene boxes show.
#pragma once

#include "model/scene.h"

#include <QColor>
#include <QWidget>

// The tags of a scene's cards in order of first appearance, each once, empty tags skipped.
QStringList collect_scene_tags(const Scene& scene);

// The pill text font, 9 pt.
QFont pill_font();
// The size of a text pill: the text's advance plus 7 px each side, the font height plus 2 px.
QSize measure_pill(const QFontMetrics& metrics, const QString& text);
// A rounded pill tinted with `tint` holding `text`, left aligned 7 px in, vertically centred.
void paint_pill(QPainter& painter, const QRect& rect, const QString& text, const QColor& tint,
                const QColor& text_colour);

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
