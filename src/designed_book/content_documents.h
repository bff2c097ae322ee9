// The HTML documents a Designed Book run typesets into content PDFs: one per chapter (or one flow
// of the whole body when chapters do not break pages), the front and back matter, and one per
// only-frames page. Frames stand in them as empty placeholders at their trigger points; in a flow,
// zero-size boundaries mark where each book, act, chapter and scene begins.
#pragma once

#include "designed_book/scene_bodies.h"
#include "model/story_tree.h"
#include "publishing/publishable_story.h"

#include <QList>
#include <QSet>
#include <QString>

#include <memory>

class Project;
enum class PageSide;

// Where a chapter stands among the kept chapters of the book.
struct ChapterPosition {
    bool is_book_start = false;
    bool is_book_end = false;
    bool is_act_start = false;
    bool is_act_end = false;
    int act_index = 0;      // counts acts with publishable chapters, from 0
    int chapter_index = 0;  // counts publishable chapters within the act, from 0
};

struct ChapterEntry {
    std::shared_ptr<Act> act;
    std::shared_ptr<Chapter> chapter;
    ChapterPosition position;
};

// The book the master settings name: by id, else by name, else the only book; none otherwise.
std::shared_ptr<Book> _designed_find_target_book(const ordered_json& master, const QList<std::shared_ptr<Book>>& books);

// The body chapters with publishable content, each placed in its book and act. With a chapter id,
// only that chapter, standing as a book of its own; none when it is not among them.
QList<ChapterEntry> _designed_all_chapters(const Book& book, const QString& single_chapter_id = {});

// The documents. Without `body_only` the chapter's is a complete page; with it, the fragments of a
// flow, boundaries included.
QString _designed_build_chapter_html(const ordered_json& master, DesignedRun& run, const Book& book,
                                     const ChapterEntry& entry, PageSide side, const PassTwoFixes& fixes = {},
                                     bool body_only = false);
QString _designed_build_flow_html(const ordered_json& master, DesignedRun& run, const Book& book,
                                  const QList<ChapterEntry>& entries, PageSide side, const PassTwoFixes& fixes = {});
// Empty when the position has no publishable scenes. `matter_master` as resolved below.
QString _designed_build_paratext_html(const ordered_json& matter_master, DesignedRun& run, const Book& book,
                                      ParatextPosition position, PageSide side);
// `item` is an entry of `only_frames_items`: its frames fired through the whole book, no text.
QString _designed_build_only_frames_html(DesignedRun& run, const Book& book, const ordered_json& item, PageSide side);

// Master-shaped settings for the front and back matter: the matter page with the master's
// typography when it has none of its own, its frames as the trigger frames, the master's other
// frames. Without a matter page: the master page with no trigger frames.
ordered_json _designed_resolve_paratext_master(const ordered_json& master);

// The Publisher's preview in Designed Book mode: the left-hand document of the project's first
// chapter, screenplay numbers from 1; a short page saying what is missing when the settings, the
// book or its chapters are. Quick enough for the GUI thread: one chapter.
QString get_designer_book_content(const ordered_json& master, const ordered_json& user, const Project& project,
                                  const QHash<QString, QString>& drop_cap_slugs);
// The page the preview shows instead, with `message` (HTML) as its paragraph.
QString _designed_empty_preview(const QString& message);

// The @font-face rules of the designer's font and of every font the run's styles and the book's
// insert styles name.
QString _designed_book_font_faces_css(const QString& designer_font, const ordered_json& user, const Book& book);
