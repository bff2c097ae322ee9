// The rule between two scene blocks of the continuous view. Its weight tells how far apart the
// scenes are: a light dashed rule within a chapter, a dotted one between chapters, a solid dark
// one between acts. A right-click offers to merge or split the story at that point.
#pragma once

#include <QColor>
#include <QPointer>
#include <QWidget>

#include <memory>

class AggregateView;
struct Scene;

class SeparatorWidget : public QWidget {
    Q_OBJECT
public:
    // How a kind of separator is drawn.
    struct Look {
        int pen_width;
        Qt::PenStyle pen_style;
        QColor colour;
        int padding;  // above and below the line
    };
    // The look of "scene", "chapter" or "act"; any other kind looks like "scene".
    static Look look_of(const QString& kind);
    // Height with lines shown: twice the padding plus the pen; 3 px when hidden.
    static int height_for(const QString& kind, bool lines_visible);
    static constexpr int HIDDEN_HEIGHT = 3;
    static constexpr int LINE_INSET = 8;

    SeparatorWidget(const QString& kind, bool lines_visible, AggregateView* view, std::shared_ptr<Scene> before_scene,
                    std::shared_ptr<Scene> after_scene, QWidget* parent = nullptr);

    const QString kind;
    const std::shared_ptr<Scene> before_scene;  // the last scene above
    const std::shared_ptr<Scene> after_scene;   // the first scene below

    bool lines_visible() const { return lines_visible_; }
    void set_lines_visible(bool visible);

protected:
    void paintEvent(QPaintEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    QPointer<AggregateView> view_;
    bool lines_visible_;
};
