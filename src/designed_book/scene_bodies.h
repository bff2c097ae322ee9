// A scene's stored text turned into the paragraph blocks of a Designed Book content document:
// frame references resolved, the writer's boxes, pictures and inserts drawn, book paragraphs
// indented or screenplay paragraphs dressed by element, a drop cap on a chapter's first paragraph,
// and the scene's "Scene Body" frames spread through the paragraphs by word count.
#pragma once

#include "designed_book/frame_placeholders.h"
#include "model/style_lookup.h"
#include "publishing/styled_box_conversion.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class InsertRenderer;
class Project;
struct Scene;

// The state and inputs one content run shares across all its documents.
struct DesignedRun {
    ordered_json user;                       // "user_settings.json"
    const Project* project = nullptr;        // its Sources draw the inserts; none leaves them out
    QHash<QString, QString> drop_cap_slugs;  // drop-cap design label -> folder under fonts/caps
    int scene_counter = 0;                   // the number of the last screenplay scene heading
    FrameAlignmentCounters alignment_counters;
};

// Frames by the names a reference may use: every master layout frame by its name, every other
// layout's frames by their names and by "<layout name>/<frame name>"; a later entry wins.
class FrameNameIndex {
public:
    explicit FrameNameIndex(const ordered_json& master);
    // A "<layout>/<frame>" name that no layout has falls back to the part after the first "/".
    const FrameDescription* find(const QString& reference) const;

private:
    QHash<QString, FrameDescription> frames_;
};

// Every "[frame:<name>]" (a name without blanks) becomes its frame's placeholder, never inside a
// paragraph: a paragraph holding references is split around them. Unknown names and, with
// "Referenced Frames" off, every reference vanish. "[page:...]" references and paragraphs of white
// space only are removed too.
QString _designed_process_inline_frame_refs(const QString& html, const FrameNameIndex& index,
                                            const FrameContext& context, const QString& context_id);

// The insert tokens drawn from the run's Sources; a failure logs and keeps the body.
QString _designed_process_inline_inserts(const QString& html, InsertRenderer* inserts);

// The HTML split before and after every paragraph element; blank pieces are dropped.
QStringList _designed_scene_paragraph_blocks(const QString& html);
int _designed_block_word_count(const QString& block);

// Book paragraphs with their first-line indent ("Auto Tab", `tab_width_spaces` × 0.5 em).
QStringList _designed_render_scene_body_book(const QString& html, const ordered_json& content,
                                             const ordered_json& user);

// How a screenplay page dresses each element, from the page's content block.
struct ScreenplayBodySettings {
    bool heading_bold = false;
    bool heading_underline = false;
    bool character_bold = false;
    bool numbered = false;
    QString number_suffix = QStringLiteral(".");
    int number_gap = 1;
    QHash<QString, double> indents;  // ch, by "scene", "action", "character", "parenthetical", "dialogue"
    QHash<QString, double> spacing;  // em after the element, by the same keys
    double dialogue_width = 0;       // ch; 0 sets none
    QString transition_align = QStringLiteral("right");

    static ScreenplayBodySettings from_content(const ordered_json& content);
};

// Screenplay paragraphs classified by their text and dressed by element; numbered scene headings
// go on from `scene_counter`, which is left at the last number used.
struct ScreenplayBody {
    QStringList blocks;
    int scene_headings = 0;
};
ScreenplayBody _designed_render_scene_body_screenplay(const QString& html, const ordered_json& content,
                                                      int& scene_counter);
// The paragraph work of the above on blocks already split; `next_number` is the number the next
// heading gets.
QStringList _render_screenplay_paragraphs_core(const QStringList& blocks, const ScreenplayBodySettings& settings,
                                               int& next_number);

// The paragraph with its first letter replaced by the drop-cap picture of the user's design,
// sized to span whole lines; none when the paragraph starts with no letter or the design or its
// picture is missing.
std::optional<QString> _designed_apply_drop_cap_to_first_paragraph(const QString& paragraph, const ordered_json& user,
                                                                   double content_width_mm, const ordered_json& content,
                                                                   const QHash<QString, QString>& slugs);

// The frames spread through the blocks at even shares of the words, never before the first block
// nor after the last.
QStringList _designed_interleave_scene_body_frames(const QStringList& blocks, const QStringList& frames);

// The style the writer's styled boxes are drawn with: "Styled Box Style", else "default".
Style _designed_styled_box_style(const ordered_json& user);

// The per-scene work of one document: what it needs of styles and Sources is worked out once.
class SceneBodyRenderer {
public:
    // `master` is the document's master-shaped settings; `matter` for front and back matter.
    SceneBodyRenderer(const ordered_json& master, DesignedRun& run, const FrameContext& frames, double content_width_mm,
                      bool matter);
    ~SceneBodyRenderer();

    // The scene's blocks with its "Scene Body" frames. A pending drop cap goes on the first
    // paragraph the scene yields and is then settled. A flow's `boundaries` go into the first
    // paragraph (the first block without one), or after the frames when the scene has no text.
    QStringList chapter_scene_blocks(const Scene& scene, bool& drop_cap_pending, const QString& boundaries = {});
    QStringList matter_scene_blocks(const Scene& scene);

private:
    QString referenced_text(const Scene& scene) const;
    QString drawn_book_text(const QString& text);
    InsertRenderer* inserts();
    QStringList with_body_frames(const QStringList& blocks, const Scene& scene, const QString& boundaries = {}) const;

    const ordered_json& content_;
    DesignedRun& run_;
    const FrameContext& frames_;
    FrameNameIndex references_;
    double content_width_mm_;
    bool matter_;
    bool screenplay_;
    BoxRenderer boxes_;
    ordered_json image_record_;
    std::unique_ptr<InsertRenderer> inserts_;
};

// Whether a page's content block is a screenplay's ("type" beginning "screen" in any case).
bool is_screenplay_content(const ordered_json& content);
