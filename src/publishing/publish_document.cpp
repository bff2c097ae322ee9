/*
 * Assembles a whole document as a list of HTML fragments, then joins them with a style sheet into
 * the page the renderer gets. The content type picks a PublishMode, which supplies the texts and
 * headings, while DocumentBuilder decides their order and where a preview starts and stops. The
 * free builder for quick publishing does the same for a selection without any slice. All of them
 * end in set_document_html, where picture files not yet attached are taken into the run's
 * pictures. Those pictures are shared with the finished document, so they outlive the mode and the
 * builder.
 */
#include "publishing/publish_document.h"

#include "publishing/document_frame.h"
#include "publishing/document_pictures.h"
#include "publishing/publisher_log.h"
#include "publishing/publisher_settings.h"
#include "publishing/quick_publish_mode.h"
#include "publishing/run_pictures.h"
#include "publishing/scene_html_passes.h"
#include "publishing/screenplay_mode.h"
#include "publishing/styled_book_mode.h"

#include <QFile>
#include <QSet>
#include <QUuid>

namespace {

const QString SCENE_SEPARATOR = QStringLiteral("<p style=\"margin: 0; padding: 0;\">&nbsp;</p>");
const QString BLANK_LINE = QStringLiteral("<p style=\"margin:0;padding:0;\">&nbsp;</p>");

// Set to a file path, every document built is written there for inspection.
constexpr const char* DEBUG_HTML_VARIABLE = "TORVEL_DEBUG_HTML";

// Callers keep the reference, so the stand-by empty book is static; a local one would be gone on
// return. Otherwise the book lives as long as the request holds it.
const Book& book_of(const PublishRequest& request)
{
    static const Book NO_BOOK{QString()};
    return request.book ? *request.book : NO_BOOK;
}

void write_debug_copy(const QString& html)
{
    const QString path = qEnvironmentVariable(DEBUG_HTML_VARIABLE);
    if (path.isEmpty())
        return;
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(html.toUtf8());  // a copy for the curious: a failure changes nothing
}

// Fragments of a document that hold the writer's picture files among the run's pictures already:
// scene texts of a mode that attaches them (PublishMode::attaches_scene_pictures). Known by their
// characters, which the document's list shares with the texts the mode gave.
using AttachedFragments = QSet<const QChar*>;

// The document's HTML as the renderer gets it, every fragment with the writer's picture files
// among the run's pictures.
void set_document_html(PublishDocument& document, const QString& style_sheet, QStringList fragments,
                       const AttachedFragments& attached)
{
    // The list is a copy, but its strings still share their characters with those the mode gave,
    // so their addresses match the ones in `attached`. constData() is needed for that: data()
    // could detach the string and give it a new address.
    for (QString& fragment : fragments)
        if (!attached.contains(fragment.constData()))
            fragment = attach_picture_files(fragment, *document.pictures);
    document.html = html_document(style_sheet, fragments);
    // Read after the loop, because attaching works on this same pictures object.
    document.picture_problems = document.pictures->problems();
    write_debug_copy(document.html);
}

// The mode's text of a scene as printed; empty when it prints nothing.
QString printed_text(PublishMode& mode, const Scene& scene)
{
    const QString cleaned = _clean_html_body(_get_publishable_scene_content(scene, mode.text_kind()));
    return cleaned.trimmed().isEmpty() ? QString() : mode.scene_body(cleaned);
}

PublishDocument new_document(const PublishRequest& request, std::shared_ptr<RunPictures> pictures)
{
    PublishDocument document;
    document.pictures = std::move(pictures);
    document.render_id = QUuid::createUuid().toString(QUuid::Id128);
    document.page_size = _publish_page_size(PageSetup::from_dict(request.publisher_settings));
    return document;
}

// Walks the book through one mode: front matter, front paratext, body, back paratext and
// certificate, cut to the preview slice.
class DocumentBuilder {
public:
    // A publish gets a default slice: with no start the walk has begun already, with no cut-off it
    // never ends, and the front matter stays.
    DocumentBuilder(PublishMode& mode, const PublishRequest& request, std::shared_ptr<RunPictures> pictures)
        : mode_(mode), request_(request), pictures_(std::move(pictures)), book_(book_of(request)),
          slice_(request.preview ? preview_slice(book_, request.selection, request.preview_word_budget,
                                                 mode.paratext_pages().has_value())
                                 : PreviewSlice{}),
          walk_(slice_)
    {
    }

    PublishDocument build()
    {
        PublishDocument document = new_document(request_, pictures_);
        document.preview_words = slice_.preview_words;
        document.total_words = slice_.total_words;
        const PageSetup page = PageSetup::from_dict(request_.publisher_settings);
        QStringList fragments;
        if (!slice_.skip_front_matter) {
            const CoverFragment cover = _cover_page_html(mode_.cover_reference(), page_area_height_mm(page));
            document.pending_designer_cover = cover.pending_designer_cover;
            document.cover_problem = cover.problem;
            fragments += mode_.front_matter(cover);
        }
        if (!request_.preview)
            foresee();
        fragments += paratext(ParatextPosition::Front);
        // An empty QString equals a null one, so this drops every empty fragment. It must come
        // before the next line, which would otherwise take a list of empty strings for content.
        fragments.removeAll(QString());
        // A pending designer cover is not among the fragments, yet it counts as content before the
        // body.
        const bool content_before_body = !fragments.isEmpty() || !document.pending_designer_cover.isEmpty();
        fragments += body(content_before_body);
        // A cut preview leaves out the back paratext, but the certificate is still asked for and
        // appended.
        if (!walk_.cut())
            fragments += paratext(ParatextPosition::Back);
        const CertificatePage certificate = mode_.certificate();
        fragments.append(certificate.html);
        document.certificate_problem = certificate.problem;
        fragments.removeAll(QString());

        qCInfo(lcPublisher).noquote() << QStringLiteral("Publisher @page: paper=%1 margins T=%2mm R=%3mm B=%4mm L=%5mm "
                                                        "(content_type=%6)")
                                             .arg(document.page_size)
                                             .arg(page.margin_top)
                                             .arg(page.margin_right)
                                             .arg(page.margin_bottom)
                                             .arg(page.margin_left)
                                             .arg(page.content_type);
        set_document_html(document, mode_.style_sheet(), fragments, attached_);
        return document;
    }

private:
    // Every scene the whole book prints, told to the mode before the walk. A preview's slice ends
    // where the walk finds its words, so it foresees nothing and takes its pictures as it meets them.
    void foresee()
    {
        const auto foresee_scene = [this](const Scene& scene) {
            mode_.foresee(_get_publishable_scene_content(scene, mode_.text_kind()));
        };
        if (mode_.paratext_pages())
            for (const auto& scene : _paratext_scenes(book_, ParatextPosition::Front))
                foresee_scene(*scene);
        for (const auto& act : _iter_body_acts(&book_))
            for (const auto& chapter : act->chapters)
                for (const auto& scene : _publishable_scenes(*chapter))
                    foresee_scene(*scene);
        if (mode_.paratext_pages())
            for (const auto& scene : _paratext_scenes(book_, ParatextPosition::Back))
                foresee_scene(*scene);
    }

    QStringList paratext(ParatextPosition position)
    {
        const std::optional<ParatextPages> pages = mode_.paratext_pages();
        if (!pages)
            return {};
        const auto process = [this](const QString& cleaned) { return mode_.scene_body(cleaned); };
        // The walk goes along, so a cut-off that lies among the paratext scenes ends the document
        // there as well.
        return _build_paratext_html_fragments(book_, position, *pages, process, &walk_);
    }

    QStringList body(bool content_before_body)
    {
        QStringList fragments{mode_.body_start(content_before_body)};
        bool printed_any = false;
        for (const auto& act : _iter_body_acts(&book_)) {
            for (const auto& chapter : act->chapters) {
                // Passing over comes before the heading is added, so neither a chapter ahead of
                // the start nor one with nothing to publish leaves a heading behind.
                if (!_chapter_has_publishable_content(*chapter) || walk_.passes_over(*chapter))
                    continue;
                fragments.append(mode_.chapter_heading(*chapter));
                // The `|=` calls chapter_scenes for every chapter reached. Written with `||`, the
                // call would be skipped once one chapter had printed, and the rest of the book
                // would be lost.
                printed_any |= chapter_scenes(*chapter, fragments);
                if (walk_.cut())
                    return closed_body(fragments, printed_any);
            }
        }
        return closed_body(fragments, printed_any);
    }

    // Appends the chapter's scenes; true when one printed text.
    bool chapter_scenes(const Chapter& chapter, QStringList& fragments)
    {
        // Starts anew with each chapter, so no separator follows a chapter heading. A scene
        // without text leaves it as it is: of three scenes A, B and C with B empty, C is still
        // separated from A.
        std::optional<QString> previous;  // the last text printed in this chapter
        for (const auto& scene : _publishable_scenes(chapter)) {
            if (walk_.passes_over(*scene))
                continue;
            const QString text = printed_text(mode_, *scene);
            // The separator goes in front of the scene's title, and is left out when the text
            // before it already ends in a blank paragraph.
            if (!text.isEmpty() && previous && mode_.separates_scenes() && !_html_ends_with_blank_paragraph(*previous))
                fragments.append(SCENE_SEPARATOR);
            fragments.append(mode_.scene_title(*scene));
            if (!text.isEmpty()) {
                fragments.append(text);
                // The copy in `fragments` keeps these characters alive, so the address cannot be
                // reused by another string while the document is being built. Empty texts stay
                // out, since empty strings may share one address.
                if (mode_.attaches_scene_pictures())
                    attached_.insert(text.constData());
                previous = text;
            }
            // Told for scenes without text too: a scene of no words always fits the budget and so
            // may be the cut-off, and the walk would never end if it were left out.
            walk_.printed(*scene);
            if (walk_.cut())
                break;
        }
        return previous.has_value();
    }

    QStringList closed_body(QStringList fragments, bool printed_any) const
    {
        // A heading or title alone does not count as printed; only scene text does.
        if (!printed_any)
            fragments.append(mode_.empty_body());
        fragments.append(QStringLiteral("</div>"));
        return fragments;
    }

    PublishMode& mode_;
    const PublishRequest& request_;
    std::shared_ptr<RunPictures> pictures_;
    const Book& book_;
    // Members are initialised in the order they are declared, and that order matters here:
    // `slice_` is computed from `book_`, and `walk_` keeps a reference to `slice_`.
    const PreviewSlice slice_;
    SliceWalk walk_;
    AttachedFragments attached_;
};

}  // namespace

// `walk` may be null, in which case all scenes of the position are printed. `process` may be empty
// as well, and the cleaned text is then used as it is.
QStringList _build_paratext_html_fragments(const Book& book, ParatextPosition position, const ParatextPages& pages,
                                           const ParatextProcessing& process, SliceWalk* walk)
{
    QStringList fragments;
    for (const auto& scene : _paratext_scenes(book, position)) {
        if (walk && walk->cut())
            break;
        QString text = _clean_html_body(_get_publishable_scene_content(*scene, SceneTextKind::Book));
        if (process && !text.trimmed().isEmpty())
            text = process(text);
        // A scene without text still gets its own page, filled with a blank line.
        fragments.append(QStringLiteral("<div class=\"%1\" style=\"page: %2; page-break-after: always;\">%3</div>")
                             .arg(pages.wrapper_class, pages.named_page, text.trimmed().isEmpty() ? BLANK_LINE : text));
        if (walk)
            walk->printed(*scene);
    }
    return fragments;
}

// A document made without pictures, such as the empty one for a designed book, has no folders.
QStringList PublishDocument::file_folders() const { return pictures ? pictures->folders() : QStringList(); }

// A designed book gets an empty document here, without HTML or pictures. Any content type that is
// not one of the three named falls through to quick publishing.
PublishDocument get_combined_content(const PublishRequest& request)
{
    const QString content_type = PageSetup::from_dict(request.publisher_settings).content_type;
    if (content_type == STYLED_BOOK)
        return get_styled_book_content(request);
    if (content_type == SCREENPLAY)
        return get_screenplay_content(request);
    if (content_type == DESIGNED_BOOK)
        return {};
    return get_quick_publish_content(request);
}

// The mode gets only a plain pointer to the pictures, so they are created first and thus destroyed
// after it. The builder and the document share their ownership.
PublishDocument get_quick_publish_content(const PublishRequest& request)
{
    auto pictures = std::make_shared<RunPictures>(request.picture_store);
    QuickPublishMode mode(request, book_of(request), pictures.get());
    return DocumentBuilder(mode, request, pictures).build();
}

PublishDocument get_styled_book_content(const PublishRequest& request)
{
    auto pictures = std::make_shared<RunPictures>(request.picture_store);
    StyledBookMode mode(request, book_of(request), pictures.get());
    return DocumentBuilder(mode, request, pictures).build();
}

// This mode is given no pictures of its own; only the builder and the document hold them.
PublishDocument get_screenplay_content(const PublishRequest& request)
{
    ScreenplayMode mode(request);
    return DocumentBuilder(mode, request, std::make_shared<RunPictures>(request.picture_store)).build();
}

// Prints every scene of the given acts without the filter for publishable ones, and adds no cover,
// paratext or certificate. The preview settings of the request play no part.
PublishDocument _build_quick_publish_html(const PublishRequest& request, QuickPublishKind kind)
{
    const Book& selection = book_of(request);
    auto pictures = std::make_shared<RunPictures>(request.picture_store);
    std::unique_ptr<PublishMode> mode;
    if (kind == QuickPublishKind::Screenplay)
        mode = std::make_unique<ScreenplayMode>(request);
    else
        mode = std::make_unique<QuickPublishMode>(request, selection, pictures.get());
    // A full pass ahead of the printing, so the mode has been told of every scene before the first
    // text is asked of it.
    for (const auto& act : selection.acts)
        for (const auto& chapter : act->chapters)
            for (const auto& scene : chapter->scenes)
                mode->foresee(_get_publishable_scene_content(*scene, mode->text_kind()));
    // An act whose scenes print nothing in this kind (a book without script) is left out, so no
    // heading stands over nothing.
    QList<std::pair<const Act*, QStringList>> printed_acts;
    // Every address put in here belongs to a text that is not empty, and one such text is enough
    // to keep its act. The strings behind the addresses therefore stay alive in `printed_acts`.
    AttachedFragments attached;
    for (const auto& act : selection.acts) {
        QStringList act_fragments;
        bool printed = false;
        for (const auto& chapter : act->chapters) {
            act_fragments.append(mode->chapter_heading(*chapter));
            for (const auto& scene : chapter->scenes) {
                const QString text = printed_text(*mode, *scene);
                act_fragments.append(text);
                printed |= !text.isEmpty();
                if (!text.isEmpty() && mode->attaches_scene_pictures())
                    attached.insert(text.constData());
            }
        }
        if (printed)
            printed_acts.append({act.get(), act_fragments});
    }
    QStringList fragments{mode->body_start(false)};
    for (const auto& [act, act_fragments] : printed_acts) {
        // The count is of acts that printed something: in a selection of three acts where only one
        // has text, that act gets no heading.
        if (printed_acts.size() > 1)
            fragments.append(mode->act_heading(*act));
        fragments += act_fragments;
    }
    const bool printed_any = !printed_acts.isEmpty();
    if (!printed_any)
        fragments.append(mode->empty_body());
    fragments.append(QStringLiteral("</div>"));
    // Scenes without text were appended as empty strings above and are taken out here.
    fragments.removeAll(QString());
    PublishDocument document = new_document(request, pictures);
    set_document_html(document, mode->selection_style_sheet(), fragments, attached);
    return document;
}
