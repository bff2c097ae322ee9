// Where Qt's layout of a document stands, and its pace. After a document takes a new text, Qt lays
// it out in steps between events, announcing each step as a new document size; asking the
// document for its size finishes the layout at once, which for a long scene holds the GUI thread
// for a tenth of a second and more.
#pragma once

#include <QObject>
#include <QTimer>
#include <QPointF>
#include <QTextBlock>
#include <QtGlobal>

#include <optional>

class QTextDocument;

// Documents up to this many characters are laid out at once when their height is asked for: a few
// milliseconds, and their height is then exact at once.
inline constexpr int EAGER_LAYOUT_MAX_CHARACTERS = 50'000;

// Whether every paragraph is laid out. Qt lays a document out from the top, so its last
// paragraph is the last to be done.
bool layout_finished(const QTextDocument& document);
// The height of the document as far as it is laid out: all of it once the layout is finished, or
// for a short document, which this finishes.
qreal laid_out_height(const QTextDocument& document);
// The first paragraph laid out so far that reaches down to `y`, found by halving; none when `y`
// lies below the laid-out part. Qt's own hit test walks every paragraph for a point there.
QTextBlock block_reaching_height(const QTextDocument& document, qreal y);
// The text position nearest `point` (in document coordinates) among the paragraphs laid out so
// far; none below them.
std::optional<int> laid_out_position_at(const QTextDocument& document, QPointF point);

// Lays a document that took a long text out in slices of a few milliseconds, one per turn of the
// event loop, until it is laid out to its end. Qt's own steps double in size up to 200,000
// characters, which for a long scene is more than a turn may take: each slice also starts Qt's
// steps small again, which a change of nothing does.
class LayoutPacer : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 SLICE_NSECS = 6'000'000;

    // The document's pacer, made as its child on the first call.
    static LayoutPacer& of(QTextDocument& document);
    // Paces the layout from where it stands; nothing once it is finished.
    void start();

private:
    explicit LayoutPacer(QTextDocument& document);
    void _slice();

    QTextDocument& document_;
    QTimer next_slice_;
};
