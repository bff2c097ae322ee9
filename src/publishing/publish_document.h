// The Publisher's documents: the active book, or for a preview a slice of it, as one HTML
// document for the PDF engine in the mode the settings choose (Quick Publish, Styled Book or
// Screenplay). Built from plain inputs, without widgets.
#pragma once

#include "model/project.h"
#include "model/story_object.h"
#include "publishing/preview_slice.h"
#include "publishing/publish_mode.h"

#include <functional>

#include <QString>

class PictureStore;
class RunPictures;

struct PublishRequest {
    const Project* project = nullptr;  // read only while the document is built
    std::shared_ptr<Book> book;        // the book to publish (`_active_book`); none prints no story
    ordered_json publisher_settings = ordered_json::object();  // the project's `publisher_settings`
    StoryObject selection;  // the outliner's first selected object: where a preview starts
    bool preview = false;
    int preview_word_budget = DEFAULT_PREVIEW_WORD_BUDGET;
    QString chapter_label = QStringLiteral("Chapter");  // the writer's word for a chapter
    // What the certificate page reads of the whole project; none when no page is asked for.
    std::shared_ptr<const CertificateSource> certificate_source;
    // Where the run's pictures are filed: shared with earlier runs, whose files it names again
    // rather than writing them anew; none gives the run a folder of its own.
    std::shared_ptr<PictureStore> picture_store;
};

struct PublishDocument {
    QString html;
    QString page_size;               // the page-size token to render with
    QString render_id;               // 32 hexadecimal digits, new for every build
    QString pending_designer_cover;  // a designer page to paint in front of the document
    QString cover_problem;           // why the chosen cover image was left out, for the writer
    QString certificate_problem;     // why the certificate page asked for was left out
    QStringList picture_problems;    // the writer's pictures left out, and why
    qint64 preview_words = 0;        // words a preview printed
    qint64 total_words = 0;          // words of the whole document
    // The pictures the HTML names in the run's own folder, which lives as long as the document.
    std::shared_ptr<RunPictures> pictures;

    // The folders the renderer is let into for this document.
    QStringList file_folders() const;
};

// The document of the content type the settings choose. The Designed Book's documents are its
// pipeline's own: for it the document is empty.
PublishDocument get_combined_content(const PublishRequest& request);

PublishDocument get_quick_publish_content(const PublishRequest& request);
PublishDocument get_styled_book_content(const PublishRequest& request);
PublishDocument get_screenplay_content(const PublishRequest& request);

// Quick Publish of a selection: the request's book holds the selection's acts, chapters and
// publishable scenes (see publish_scope.h), printed as a book or as a screenplay, without cover,
// title page, contents, paratext pages or certificate.
enum class QuickPublishKind { Book, Screenplay };
PublishDocument _build_quick_publish_html(const PublishRequest& request, QuickPublishKind kind);

// The paratext pages of one position, a page for each publishable scene of the Front Matter or
// Back Matter chapter: its cleaned book text passed through `process`, or a blank line for a
// scene without text. With a walk, no page follows the preview's cut-off.
using ParatextProcessing = std::function<QString(const QString& cleaned)>;
QStringList _build_paratext_html_fragments(const Book& book, ParatextPosition position, const ParatextPages& pages,
                                           const ParatextProcessing& process = {}, SliceWalk* walk = nullptr);
