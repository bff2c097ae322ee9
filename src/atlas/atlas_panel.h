// One of the profile panels under an Atlas item: a column on its own light paper under either
// theme, opened by a header with an icon, a bold title and count chips, with what it shows below.
// Also the widths the row gives each kind of panel, and the pieces several panels show.
#pragma once

#include <QFrame>
#include <QHash>
#include <QLabel>

class QHBoxLayout;
class QVBoxLayout;
class SlicedSteps;

// The widths of the Atlas's panels and of what they hold.
inline constexpr int FIELD_CARD_W = 218;
inline constexpr int SCENE_CARD_COL_W = 218;
inline constexpr int SOURCE_THUMB_GRID_W = 180;
inline constexpr int SIDE_GUTTER = 12;
inline constexpr int NARROW_FIXED_PROFILE_W = 2 * FIELD_CARD_W + SIDE_GUTTER + 24;

// What a panel shows, which decides its title, its icon and its widths.
enum class AtlasPanelKind { Fields, Cards, Mentions, Activity, Sources };

QString atlas_panel_title(AtlasPanelKind kind);
// The SVG drawn before the title; none for Profile Details and Activity.
QString atlas_panel_icon(AtlasPanelKind kind);

class AtlasPanel : public QFrame {
    Q_OBJECT
public:
    static constexpr int SPACING = 8;
    // What a placeholder sharing the row keeps to, as does a shared Sources panel.
    static constexpr int PLACEHOLDER_MINIMUM_WIDTH = 260;

    // Titled and marked as `kind` panels are; the icon is drawn 18 pixels square from its SVG
    // among the asset folders, and left out when missing.
    explicit AtlasPanel(AtlasPanelKind kind, QWidget* parent = nullptr);

    QString title() const { return title_; }
    // A chip with `count` at the end of the header, with a 14-pixel `icon` in front when given.
    QLabel* add_count_chip(int count, const QString& icon = {});
    // The chips' counts, left to right.
    QList<int> counts() const;
    // True for a stand-in that waits for its panel to be built.
    bool is_placeholder() const { return placeholder_; }
    // The row shows the panel now; a panel with much to show goes on filling itself from here.
    virtual void placed() {}
    // Hides the panel and, from the next turn, deletes it a few widgets a turn, innermost first: a
    // panel of a thousand scenes deleted at once would hold the window.
    void discard();
    // What the panel shows goes here, under the header.
    QVBoxLayout* body() const { return body_; }
    // A line of text in the panel's own grey: what stands for nothing found.
    QLabel* add_note(const QString& text);

    // The least width of `kind` in the row: wider when it is the only panel shown.
    static int minimum_width(AtlasPanelKind kind, bool solo);
    // A stand-in shown until the panel is built: its header with a count of 0 and a grey
    // "Loading …" line.
    static AtlasPanel* placeholder(AtlasPanelKind kind);

private:
    // Deletes one widget that holds no other, then queues the next; the panel goes last.
    void _delete_next_leaf(SlicedSteps& steps);

    QString title_;
    bool placeholder_ = false;
    QList<QLabel*> chips_;
    QHBoxLayout* header_ = nullptr;
    QVBoxLayout* body_ = nullptr;
};

// Word-wrapped rich text that lays itself out once per width: a layout pass asks every label's
// height for several widths, and hundreds of long excerpts read afresh each time would hold the
// window for seconds. Its preferred size is its height at a set width: a plain label searches
// for the width that suits its text best, which costs ten times one layout. Its least size is
// one line at a set width, where a plain label lays its text out twice more, once a word a line.
class WrappedLabel : public QLabel {
    Q_OBJECT
public:
    static constexpr int PREFERRED_WIDTH = 320;
    static constexpr int MINIMUM_WIDTH = 120;

    explicit WrappedLabel(const QString& html, QWidget* parent = nullptr);
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    // A new font, style or padding lays the text out afresh.
    bool event(QEvent* event) override;

private:
    mutable QHash<int, int> heights_;  // by width; the text never changes
};

// How the panels show a scene's findings, alike as labels and as painted rows: the heading's grey
// ink, and an excerpt's ink on a white box with a light border, round corners and padding.
inline constexpr const char* SCENE_HEADING_INK = "#666666";
inline constexpr const char* EXCERPT_INK = "#222222";
inline constexpr const char* EXCERPT_BORDER = "#dddddd";
inline constexpr int EXCERPT_RADIUS = 4;
inline constexpr int EXCERPT_PADDING = 6;

// The heading of a scene's findings as rich text: the chapter's name in bold, " · " and the scene's
// name.
QString scene_heading_html(const QString& chapter_name, const QString& scene_name);
// That heading as a grey label.
QLabel* scene_heading(const QString& chapter_name, const QString& scene_name);
// An excerpt of scene text as rich text the writer can select and copy, on white.
QLabel* excerpt_box(const QString& html);
