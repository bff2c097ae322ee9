/*
 * Writes the treatment as one HTML string by walking the story tree depth first: the title page,
 * then each book, which writes its acts, which write their chapters and scenes. Each step returns
 * its finished piece and the parent appends it, so the order of the calls is the order of the
 * document. An option is tested where its part would be written, so switching off a title or
 * summary leaves the sources and children of that level in place. Pictures are asked from the
 * shared picture folder; an empty address makes the caller fall back to text or leave the picture
 * out.
 */
#include "publishing/treatment_html.h"

#include "model/card_icons.h"
#include "model/color_tables.h"
#include "model/html_text.h"
#include "model/project.h"
#include "publishing/treatment_css.h"
#include "publishing/treatment_markup.h"
#include "publishing/treatment_pictures.h"
#include "publishing/treatment_sources.h"
#include "widgets/tag_pill_bar.h"

#include <QLocale>

namespace {

// What a level of the story tree shows above its children.
struct TreatmentLevelLook {
    // A reference, so a look must not outlive the label it names. Looks are built as arguments of
    // _level_head from the document's labels, which live longer.
    const QString& label;
    bool title = false;
    bool summary = false;
    int heading = 1;  // h1 for a book down to h4 for a scene
    // The first part of the heading's class: "act" becomes "act-title".
    const char* css_class;
};

// Text that is empty or only white space gives no element at all, so no empty box appears.
// Trimming comes before the line feeds become break elements, otherwise blank lines at either end
// would show as gaps.
QString treatment_summary_block(const QString& text)
{
    const QString trimmed = text.trimmed();
    return trimmed.isEmpty() ? QString()
                             : QStringLiteral("<div class=\"summary\">%1</div>").arg(escaped_lines(trimmed));
}

// Only the label is escaped; `content` must already be finished HTML. All values go into one arg()
// call, which fills the places in a single pass, so a "%1" typed in a card stays text instead of
// being taken for a place to fill.
QString treatment_labelled_block(const QString& css_class, const QString& label, const QString& content)
{
    return QStringLiteral("<div class=\"block %1\"><div class=\"sec-label\">%2</div>%3</div>")
        .arg(css_class, escaped_text(label), content);
}

// A theme is an index into `themes`. Both bounds are tested before the cast to an unsigned index,
// where -1 would become a huge number; a theme outside the table gets the plain card colour.
QString treatment_card_background(int theme)
{
    return theme >= 0 && theme < int(themes.size()) ? QString::fromLatin1(themes[std::size_t(theme)].bg)
                                                    : TREATMENT_PLAIN_CARD;
}

// Keeps references to the project, labels, options and picture folder, so all four must outlive
// it. One object serves one document.
class TreatmentDocument {
public:
    TreatmentDocument(const Project& project, const TreatmentLabels& labels, const TreatmentOptions& options,
                      TreatmentPictureFolder& pictures)
        : project_(project), labels_(labels), options_(options), pictures_(pictures),
          sources_(project.gallery_albums.read(), pictures)
    {
    }

    QString title_page(const QDate& today) const;
    QString book(const Book& book);

private:
    // The kicker, heading, summary and sources of a book, act or chapter.
    QString _level_head(const TreatmentLevelLook& look, const QString& name, const QString& summary, const QString& id);
    QString _act(const Act& act);
    QString _chapter(const Chapter& chapter);
    QString _scene(const Scene& scene);
    QString _status_row(const Scene& scene) const;
    QString _cards(const Scene& scene);
    QString _tags(const Scene& scene);
    // The one place where the sources switch is tested; books, acts, chapters and scenes all come
    // through here.
    QString _sources(const QString& id) { return options_.sources ? sources_.block_for(id) : QString(); }

    const Project& project_;
    const TreatmentLabels& labels_;
    const TreatmentOptions& options_;
    TreatmentPictureFolder& pictures_;
    TreatmentSources sources_;
};

// The first book alone gives the document its title, even when the project has several; the count
// line tells how many there are. Without a book, or with a first book that has no name, the title
// is "Untitled".
QString TreatmentDocument::title_page(const QDate& today) const
{
    const QString first_name = project_.books.isEmpty() ? QString() : project_.books.first()->name;
    return QStringLiteral("<div class=\"title-page\"><div class=\"doc-kicker\">Treatment</div><h1>%1</h1>"
                          "<div class=\"title-rule\"></div><div class=\"doc-sub\">A structural overview</div>"
                          "<div class=\"doc-meta\">%2<br>%3</div></div>")
        .arg(
            escaped_text(first_name.isEmpty() ? QStringLiteral("Untitled") : first_name),
            escaped_text(treatment_counts(int(project_.books.size()), int(project_.get_flat_scenes().size()), labels_)),
            treatment_date(today));
}

// Title, summary and sources are independent, so each can appear without the others. The heading
// number fills both the opening and the closing tag: an act's 2 gives an h2 with the class
// "act-title".
QString TreatmentDocument::_level_head(const TreatmentLevelLook& look, const QString& name, const QString& summary,
                                       const QString& id)
{
    QString head;
    if (look.title)
        head += QStringLiteral("<div class=\"kicker\">%1</div><h%2 class=\"%3-title\">%4</h%2>")
                    .arg(escaped_text(look.label), QString::number(look.heading), QLatin1StringView(look.css_class),
                         escaped_text(name));
    if (look.summary)
        head += treatment_summary_block(summary);
    return head + _sources(id);
}

QString TreatmentDocument::book(const Book& book)
{
    QString html = QStringLiteral("<section class=\"book\">")
                   + _level_head({labels_.book, options_.title_book, options_.summary_book, 1, "book"}, book.name,
                                 book.summary, book.id);
    for (const auto& act : book.acts)
        html += _act(*act);
    return html + QStringLiteral("</section>");
}

QString TreatmentDocument::_act(const Act& act)
{
    QString html =
        QStringLiteral("<section class=\"act\">")
        + _level_head({labels_.act, options_.title_act, options_.summary_act, 2, "act"}, act.name, act.summary, act.id);
    for (const auto& chapter : act.chapters)
        html += _chapter(*chapter);
    return html + QStringLiteral("</section>");
}

QString TreatmentDocument::_chapter(const Chapter& chapter)
{
    QString html = QStringLiteral("<section class=\"chapter\">")
                   + _level_head({labels_.chapter, options_.title_chapter, options_.summary_chapter, 3, "chapter"},
                                 chapter.name, chapter.summary, chapter.id);
    for (const auto& scene : chapter.scenes)
        html += _scene(*scene);
    return html + QStringLiteral("</section>");
}

// The parts come in a fixed order and the options only leave some out. A scene does not use
// _level_head because it has no kicker and its status row stands between the title and the
// summary.
QString TreatmentDocument::_scene(const Scene& scene)
{
    QString html = QStringLiteral("<section class=\"scene\">");
    if (options_.title_scene)
        html += QStringLiteral("<h4 class=\"scene-title\">%1</h4>").arg(escaped_text(scene.name));
    if (options_.status_version)
        html += _status_row(scene);
    if (options_.summary_scene)
        html += treatment_summary_block(scene.summary);
    if (options_.notes) {
        // Notes are kept as plain text, or as rich text by older files and other editors.
        const QString notes = plain_form(scene.notes).trimmed();
        // Notes that held nothing but blanks or empty markup have become an empty string by now
        // and get no box.
        if (!notes.isEmpty())
            html += QStringLiteral("<div class=\"notes\">%1</div>").arg(escaped_lines(notes));
    }
    if (options_.cards)
        html += _cards(scene);
    if (options_.tags)
        html += _tags(scene);
    return html + _sources(scene.id) + QStringLiteral("</section>");
}

QString TreatmentDocument::_status_row(const Scene& scene) const
{
    // A current version that is no valid slot is replaced by 1 before it is used as an index, so
    // the status and the version number shown belong to the same slot.
    const int version = is_version_slot(scene.current_version) ? scene.current_version : 1;
    QString status = scene.version_statuses[version];
    // Filled in before the colours are looked up, so that the pill's colours match the word it
    // shows.
    if (status.isEmpty())
        status = QStringLiteral("Final");
    const StatusPillColours colours = status_pill_colours(status);
    return QStringLiteral("<div class=\"status-row\"><span class=\"status-pill\" style=\"background: %1; color: %2\">"
                          "%3</span><span class=\"version-label\">Version %4</span></div>")
        .arg(colours.background, colours.text, escaped_text(status), QString::number(version));
}

QString TreatmentDocument::_cards(const Scene& scene)
{
    QStringList spans;
    for (const auto& card : scene.cards) {
        const std::optional<int> icon = card_icon_number(card->icon);
        const QString icon_address = icon ? pictures_.card_icon(*icon) : QString();
        // Already escaped and rebuilt as markup, so it is inserted as it stands; escaping it again
        // would print its tags as text.
        const QString text = card_inline_fragment(card->text);
        // Skips a card that would show nothing. The tags are removed for the test because a bold
        // element around a blank is not an empty string yet has nothing to read. A card with an
        // icon picture and no text stays; one whose icon has no picture is judged by its text
        // alone.
        if (icon_address.isEmpty() && fragment_text(text).trimmed().isEmpty())
            continue;
        const QString icon_html =
            icon_address.isEmpty()
                ? QString()
                : QStringLiteral("<img class=\"tcard-icon\" src=\"%1\" alt=\"\">").arg(escaped_text(icon_address));
        spans.append(QStringLiteral("<span class=\"tcard\" style=\"background: %1\">%2%3</span>")
                         .arg(treatment_card_background(card->theme), icon_html, text));
    }
    // With no card left, the "Cards" label goes too.
    if (spans.isEmpty())
        return {};
    return treatment_labelled_block(QStringLiteral("cards-block"), QStringLiteral("Cards"),
                                    QStringLiteral("<div class=\"card-flow\">%1</div>").arg(spans.join(u' ')));
}

QString TreatmentDocument::_tags(const Scene& scene)
{
    QStringList chips;
    for (const QString& tag : collect_scene_tags(scene)) {
        // The Atlas gives the name to show; a tag without an item there, or with an unnamed one,
        // is shown as the tag itself.
        const AtlasItem* item = project_.atlas.items.find(tag);
        const QString name = item && !item->name.isEmpty() ? item->name : tag;
        // Looked up by the tag, not by its name. With a picture the name becomes the image's
        // title; without one it is written in a pill, so each tag leaves a chip either way.
        const QString picture = pictures_.tag_picture(tag);
        chips.append(picture.isEmpty() ? QStringLiteral("<span class=\"tag-pill\">%1</span>").arg(escaped_text(name))
                                       : QStringLiteral("<img class=\"tag-icon\" src=\"%1\" alt=\"%2\" title=\"%3\">")
                                             .arg(escaped_text(picture), escaped_text(tag), escaped_text(name)));
    }
    if (chips.isEmpty())
        return {};
    return treatment_labelled_block(QStringLiteral("tags-block"), QStringLiteral("Tags"),
                                    QStringLiteral("<div class=\"tag-row\">%1</div>").arg(chips.join(u' ')));
}

}  // namespace

QString treatment_counts(int books, int scenes, const TreatmentLabels& labels)
{
    // Several books show their count before the label as it stands.
    const QString book_part = books <= 1 ? labels.book : QString::number(books) + u' ' + labels.book;
    // The "s" is added for every count but one, so a project without scenes reads "0 Scenes".
    const QString scene_part = QString::number(scenes) + u' ' + labels.scene + (scenes == 1 ? "" : "s");
    return book_part + QStringLiteral(" · ") + scene_part;
}

QString treatment_date(const QDate& date) { return QLocale::c().toString(date, QStringLiteral("dd MMMM yyyy")); }

// The returned HTML refers to pictures held by `pictures`, so that folder must stay in place until
// the HTML has been rendered.
QString build_treatment_html(const Project& project, const TreatmentLabels& labels, const TreatmentOptions& options,
                             const QDate& today, TreatmentPictureFolder& pictures)
{
    TreatmentDocument document(project, labels, options, pictures);
    QString body = document.title_page(today);
    for (const auto& book : project.books)
        body += document.book(*book);
    return QStringLiteral("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><style>%1</style></head>"
                          "<body>%2</body></html>")
        .arg(treatment_stylesheet(options.font_family, options.paper_size), body);
}
