// Sample text on the pages that will carry the book's text ("Main Content" and "Paratext"), set
// in the typography of the page's layout, so that a design can be judged against real-looking
// prose or a screenplay. The text is drawn by an overlay above every design item, as the
// published text will lie in front of the design; it is never saved and never catches a click.
#pragma once

#include "designer/designer_item_types.h"
#include "platform/json.h"

#include <QFont>
#include <QGraphicsItem>
#include <QList>
#include <QString>

#include <optional>

class PageItem;
class QPainter;

inline const QString PREVIEW_MODE_CLEAR = QStringLiteral("Clear");
inline const QString PREVIEW_MODE_BOOK = QStringLiteral("Book");
inline const QString PREVIEW_MODE_SCREENPLAY = QStringLiteral("Screenplay");

// Typography of the book prose sample.
struct BookPreviewSettings {
    QString font;  // display family; the first book family by default
    double size = 12.0;
    double line_height = 1.5;  // multiple of the font's line spacing
    int align = -2;            // -2 left, -3 centre, -4 right, -5 justified
    QString color = QStringLiteral("#000000");
    int tab_spaces = 4;

    ordered_json to_dict() const;
    static BookPreviewSettings from_dict(const ordered_json& d);
};

// Typography of the screenplay sample; indents and widths in widths of "M".
struct ScreenplayPreviewSettings {
    QString font;  // display family; Courier Prime when it is a screenplay family
    double size = 12.0;
    bool heading_bold = true;
    bool heading_underline = true;
    bool numbered = true;
    QString number_suffix = QStringLiteral(".");
    int number_gap = 1;
    double line_spacing = 1.0;
    bool character_bold = true;
    double scene_indent = 0.0;
    double action_indent = 0.0;
    double character_indent = 37.0;
    double paren_indent = 30.0;
    double dialogue_indent = 25.0;
    double dialogue_width = 35.0;
    double after_scene = 2.0;  // advances after each element, in lines
    double after_action = 1.0;
    double after_character = 1.0;
    double after_paren = 1.0;
    double after_dialogue = 1.0;
    double transition_right_margin = 6.0;  // kept for the book pipeline; the preview ignores it
    QString text_color = QStringLiteral("#000000");

    ordered_json to_dict() const;
    static ScreenplayPreviewSettings from_dict(const ordered_json& d);
};

// A layout's `preview_settings`: the mode and the typography of that mode.
struct PagePreviewSettings {
    QString mode = PREVIEW_MODE_CLEAR;
    BookPreviewSettings book;
    ScreenplayPreviewSettings screenplay;

    // Only the chosen mode's sub-record is written.
    ordered_json to_dict() const;
    static PagePreviewSettings from_dict(const ordered_json& d);
};

// The fonts the samples are set in: sizes scale with the page's dots per inch, books against 104,
// screenplays against 96, so a 12 pt setting reads alike on pages of any resolution.
QFont book_preview_font(const BookPreviewSettings& settings, double dpi);
QFont screenplay_preview_font(const ScreenplayPreviewSettings& settings, double dpi);

enum class PreviewEmphasis { Plain, Bold, Italic, BoldItalic, Underline };

struct EmphasisRun {
    QString text;
    PreviewEmphasis emphasis = PreviewEmphasis::Plain;

    bool operator==(const EmphasisRun&) const = default;
};

// A sample line split at its markers: "***bold italic***", "**bold**", "__underlined__",
// "*italic*", each only when its closing marker follows later in the line. The markers are
// dropped; empty runs are left out and neighbouring runs of one emphasis joined.
QList<EmphasisRun> parse_preview_emphasis(const QString& line);

enum class ScreenplayElement { SceneHeading, Action, Character, Parenthetical, Dialogue, Transition };

struct ScreenplaySampleLine {
    ScreenplayElement element;
    QString text;
};

// The screenplay sample as drawn: scene headings numbered as the settings say.
QList<ScreenplaySampleLine> screenplay_sample_lines(const ScreenplayPreviewSettings& settings);

// The settings of the first layout, in the order of the scene's layout manager, that refers to the
// page; none for a page in no layout or in a scene without layouts.
std::optional<PagePreviewSettings> page_preview_settings(const PageItem& page);

// Draws the page's sample text inside `inner` (page coordinates) and returns the number of words
// the book sample placed (0 for a screenplay or nothing drawn).
int draw_page_preview(QPainter& painter, const PageItem& page, const QRectF& inner);

class PageContentOverlay : public QGraphicsItem {
public:
    static constexpr double OVERLAY_Z = 9000.0;  // above every design item

    // Keeps the page's overlay in step after `change` of the page: made when the page enters a
    // scene, removed when it leaves, moved, transformed, resized and shown with it.
    static void follow_page(PageItem& page, GraphicsItemChange change);

    ~PageContentOverlay() override;

    int type() const override { return PAGE_CONTENT_OVERLAY_TYPE; }
    QRectF boundingRect() const override { return rect_; }
    QPainterPath shape() const override { return {}; }  // never catches a click
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

    // The words the last book preview placed; the sidebar's words-per-page estimate.
    int last_rendered_word_count() const { return last_rendered_word_count_; }

private:
    explicit PageContentOverlay(PageItem& page);
    void _sync_with_page();

    PageItem* page_;
    QRectF rect_;
    int last_rendered_word_count_ = 0;
};
