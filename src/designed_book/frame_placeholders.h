// The designer's frames as they enter a content document: empty placeholders of the frame's final
// size that the renderer lays out with the text, at the trigger points of the story (a book, act,
// chapter or scene starting or ending, a scene's body). The assembler later finds each one by its
// marker and stamps the frame's contents there.
#pragma once

#include "platform/json.h"

#include <QHash>
#include <QList>
#include <QLoggingCategory>
#include <QSet>
#include <QString>
#include <QStringList>

Q_DECLARE_LOGGING_CATEGORY(lcDesignedDocuments)

enum class PageSide;

// Trigger names, in nesting order.
inline const QString BOOK_START = QStringLiteral("Book Start");
inline const QString ACT_START = QStringLiteral("Act Start");
inline const QString CHAPTER_START = QStringLiteral("Chapter Start");
inline const QString SCENE_START = QStringLiteral("Scene Start");
inline const QString SCENE_BODY = QStringLiteral("Scene Body");
inline const QString SCENE_END = QStringLiteral("Scene End");
inline const QString CHAPTER_END = QStringLiteral("Chapter End");
inline const QString ACT_END = QStringLiteral("Act End");
inline const QString BOOK_END = QStringLiteral("Book End");

// One entry of a `frames` list of the master settings, read leniently.
struct FrameDescription {
    QString name;
    double width_mm = 0;  // the size the frame was drawn at
    double height_mm = 0;
    double width_percent = 100;                  // share of the content width
    QString alignment = QStringLiteral("Left");  // "Left", "Right", "Center", "Alternate", "Loop"
    QSet<QString> triggers;                      // the trigger names its `insert_at` sets
    int order_num = 1;
    bool ignore_blanks = false;
    QSet<QString> non_blank_context_ids;  // the scenes such a frame still goes into

    static FrameDescription from_dict(const ordered_json& d);
};

QList<FrameDescription> frame_descriptions(const ordered_json& frames);

// The page of a content document in millimetres, margins placed by side: a left-hand page has the
// outer margin on its left, a right-hand page the inner one.
struct PageGeometry {
    double width_mm = 210;
    double height_mm = 297;
    double top_mm = 0;
    double right_mm = 0;
    double bottom_mm = 0;
    double left_mm = 0;

    // From a page block of the master settings; missing sizes are A4, missing margins 0.
    static PageGeometry of(const ordered_json& page, PageSide side);
    double content_width_mm() const;
    double content_width_px() const;
};

// The running state of one content run that frames need: each cycling frame's count of emissions.
// Emptied for each run and again for each only-frames document.
using FrameAlignmentCounters = QHash<QString, int>;

// What frames of one document are built against.
struct FrameContext {
    const QList<FrameDescription>& trigger_frames;  // the frames that fire by trigger
    const ordered_json& user;                       // the run's user settings
    FrameAlignmentCounters& counters;
    double content_width_px = 0;
    double content_width_mm = 0;
};

// "left", "center" or "right" for this emission; cycling alignments advance the frame's counter.
QString _designed_resolve_frame_alignment(const FrameDescription& frame, int group_offset,
                                          FrameAlignmentCounters& counters);
QString _designed_build_frame_div(const FrameDescription& frame, const FrameContext& context, const QString& context_id,
                                  int group_offset);

// Each placeholder of the context's trigger frames that fires on `trigger` (nothing with "Include
// Frames" off), ordered by `order_num` then name. At the scene triggers a frame that ignores
// blanks goes only into the scenes it lists.
QStringList _designed_frame_htmls_for_trigger(const FrameContext& context, const QString& trigger,
                                              const QString& context_id);
QString _designed_frames_html_for_trigger(const FrameContext& context, const QString& trigger,
                                          const QString& context_id);

// A zero-size inline marker of where a book, act, chapter or scene begins in a flow document.
QString _designed_build_boundary_span(const QString& kind, const QString& context_id);
// `boundary` spliced in before the first block's last closing paragraph tag, so that its marker
// follows the paragraph's last glyph; after a block without one; instead of an empty block.
QString _designed_inject_boundary_into_first_block(const QString& block, const QString& boundary);

// What the second typesetting pass changes: scenes started on a new page, and scenes whose "Scene
// End" frames are left out because they would open a page.
struct PassTwoFixes {
    QSet<QString> force_break_scene_ids;
    QSet<QString> suppressed_scene_end_ids;
};

// Lengths as the documents write them.
QString fixed_decimals(double value, int decimals);
double mm_to_px(double mm);
