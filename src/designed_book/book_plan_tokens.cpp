/*
 * Turns the sources of a plan into the ordered list of tokens that the layout pass places. Items
 * ordered before the master come first, then front matter, the body, back matter and the items
 * ordered after it. The body is built either chapter by chapter, with scene pages estimated from
 * word counts, or from one flow PDF, with pages read from boundary markers. Both ways describe
 * scenes as spans, let add_scene_pages hang extra tokens on page numbers, and emit those lists
 * around the main pages. The index of referenced pages has to be built before the body.
 */
#include "designed_book/book_plan_tokens.h"

#include "designed_book/scene_references.h"
#include "designer/page_tables.h"
#include "model/story_tree.h"
#include "platform/rounding.h"
#include "publishing/publishable_story.h"

#include <QRegularExpression>

#include <algorithm>

namespace {

// The content item a page reference can name, with the slots of its layout that hold the page.
struct ReferenceTarget {
    const ContentItem* item = nullptr;
    QList<Slot> page_slots;
};

// One scene's pages within its chapter's content PDF. `start` is where its text begins;
// `reference_start` is where its references are spread from.
struct SceneSpan {
    const Scene* scene = nullptr;
    QString text;
    // In flow mode the page numbers count through the whole flow PDF, not one chapter's.
    int start = 1;
    int reference_start = 1;
    int end = 1;
};

// Tokens waiting for the main page they go before or after, by page from 1.
using PageTokens = QList<QList<Token>>;

// The inner maximum keeps the upper bound at 1 or more; std::clamp is undefined when it lies below
// the lower one.
int clamped_page(int page, int pages) { return std::clamp(page, 1, std::max(1, pages)); }

// The scene whose pages hold `page`: the first not ending before it; none past the last.
const Scene* scene_at(const QList<SceneSpan>& spans, int page)
{
    // Relies on ends that do not fall from one span to the next. With ends 3, 3, 7 page 3 goes to
    // the first scene and page 4 to the third, so the second owns no page.
    for (const SceneSpan& span : spans)
        if (span.end >= page)
            return span.scene;
    return nullptr;
}

class Tokenizer {
public:
    explicit Tokenizer(const PlanSources& sources);
    QList<Token> run();

private:
    Token token_of(TokenKind kind, const ContentItem& item, QList<Slot> page_slots, const QString& outliner_id) const;
    Token main_page(const PdfPair& pdfs, int page, const QString& outliner_id) const;
    void index_referenced_pages();
    QList<ReferenceTarget> resolve_reference(const QString& name) const;

    void add_sideline(const ContentItem& item, bool before_master);
    void add_matter(MatterPosition position);
    void add_start_pages(const BookPlanChapter& chapter, const Act* previous_act, QList<Token>& into) const;
    void add_scene_pages(const QList<SceneSpan>& spans, int pages, PageTokens& after) const;
    void add_chapter(const BookPlanChapter& chapter);
    void add_flow();

    const PlanSources& sources_;
    const PlanSettings& settings_;
    Slot master_slot_;
    QHash<QString, QList<ReferenceTarget>> referenced_by_page_name_;  // lower-cased
    QList<Token> tokens_;
    // Carries over from chapter to chapter, so that just the first main page of the first chapter
    // with pages is marked; add_flow marks page 1 itself.
    bool master_first_placed_ = false;
};

// `sources` is held by reference and its `master` is dereferenced here, so the master must be set
// and the sources must outlive the tokenizer.
Tokenizer::Tokenizer(const PlanSources& sources)
    : sources_(sources), settings_(sources.settings),
      // The master is chosen for having a main content page, so it always has such a slot.
      master_slot_(preferred_slot(sources.design.slots_of_type(sources.master->layout_id, MAIN_CONTENT_PAGE_TYPE))
                       .value_or(Slot{}))
{
}

QList<Token> Tokenizer::run()
{
    index_referenced_pages();
    // The two loops over the items compare strictly, so the master itself, or an item of the same
    // order, gets no token from them.
    for (const ContentItem* item : sources_.items)
        if (item->order < sources_.master->order)
            add_sideline(*item, true);
    add_matter(MatterPosition::Front);
    if (sources_.flow_mode()) {
        add_flow();
    } else {
        const Act* previous_act = nullptr;
        for (const BookPlanChapter& chapter : sources_.chapters) {
            add_start_pages(chapter, previous_act, tokens_);
            previous_act = chapter.act.get();
            add_chapter(chapter);
        }
    }
    add_matter(MatterPosition::Back);
    for (const ContentItem* item : sources_.items)
        if (item->order > sources_.master->order)
            add_sideline(*item, false);
    return std::move(tokens_);
}

Token Tokenizer::token_of(TokenKind kind, const ContentItem& item, QList<Slot> page_slots,
                          const QString& outliner_id) const
{
    Token token;
    token.kind = kind;
    token.outliner_id = outliner_id;
    token.content_item = &item;
    token.layout = sources_.design.layout(item.layout_id);
    // Counted before the move below empties the list.
    token.page_count = int(page_slots.size());
    token.page_slots = std::move(page_slots);
    return token;
}

Token Tokenizer::main_page(const PdfPair& pdfs, int page, const QString& outliner_id) const
{
    Token token = token_of(TokenKind::MainPage, *sources_.master, {master_slot_}, outliner_id);
    token.pdf_left = pdfs.left;
    token.pdf_right = pdfs.right;
    token.file_page_start = page;
    return token;
}

// Every page of a referenced slot can be named by a reference, in any case, alone or after its
// content item's name. A name brings the slots that hold that page, not every referenced page
// of the layout: a layout may hold several referenced pages, each called up on its own.
void Tokenizer::index_referenced_pages()
{
    const auto same_slot = [](const Slot& a, const Slot& b) { return a.left == b.left && a.right == b.right; };
    for (const ContentItem* item : sources_.items) {
        for (const Slot& slot : sources_.design.slots_of_type(item->layout_id, REFERENCED_PAGE_TYPE)) {
            QList<const PageDef*> pages;
            for (const PageDef* page : {slot.left, slot.right})
                if (page && !pages.contains(page))
                    pages.append(page);
            for (const PageDef* page : pages) {
                // A slot with "Map L" on the left and "Map R" on the right is filed under both
                // names, each time whole, so that the layout can use either side. Two slots of one
                // item that share a page name end up in one target with two slots, and so as two
                // pages per reference.
                QList<ReferenceTarget>& targets = referenced_by_page_name_[page->name.toLower()];
                const auto of_item = std::find_if(targets.begin(), targets.end(),
                                                  [&](const ReferenceTarget& target) { return target.item == item; });
                if (of_item == targets.end())
                    targets.append({item, {slot}});
                else if (std::none_of(of_item->page_slots.cbegin(), of_item->page_slots.cend(),
                                      [&](const Slot& held) { return same_slot(held, slot); }))
                    of_item->page_slots.append(slot);
            }
        }
    }
}

QList<ReferenceTarget> Tokenizer::resolve_reference(const QString& name) const
{
    const qsizetype slash = name.indexOf(QLatin1Char('/'));
    if (slash < 0)
        return referenced_by_page_name_.value(name.toLower());
    const QString content_name = name.left(slash).trimmed();
    const QList<ReferenceTarget> matches = referenced_by_page_name_.value(name.mid(slash + 1).trimmed().toLower());
    QList<ReferenceTarget> of_content;
    for (const ReferenceTarget& target : matches)
        if (target.item->name.compare(content_name, Qt::CaseInsensitive) == 0)
            of_content.append(target);
    // For "Atlas/Map" the targets named "map" are narrowed to the items called "Atlas"; when there
    // are none, the content name is dropped and all targets for "map" are returned.
    return of_content.isEmpty() ? matches : of_content;
}

// A one-off page before or after the master's text: its "Single Instance" pages, else one
// "Only Frames" page for each page of its only-frames PDF.
void Tokenizer::add_sideline(const ContentItem& item, bool before_master)
{
    const PlanDesign& design = sources_.design;
    const QString& book_id = sources_.book->id;
    if (settings_.single_instance_pages && design.has_page_type(item.layout_id, SINGLE_INSTANCE_PAGE_TYPE)) {
        QList<Slot> page_slots = design.slots_of_type(item.layout_id, SINGLE_INSTANCE_PAGE_TYPE);
        if (!page_slots.isEmpty())
            tokens_.append(token_of(before_master ? TokenKind::SinglePre : TokenKind::SinglePost, item,
                                    std::move(page_slots), book_id));
        // Returns even without slots: an item with single-instance pages does not fall through to
        // its only-frames pages.
        return;
    }
    if (!settings_.only_frames_pages || !design.has_page_type(item.layout_id, ONLY_FRAMES_PAGE_TYPE))
        return;
    const std::optional<Slot> slot = preferred_slot(design.slots_of_type(item.layout_id, ONLY_FRAMES_PAGE_TYPE));
    const PdfPair pdfs = sources_.only_frames.value(item.id);
    if (!slot || pdfs.pages <= 0)
        return;
    // One token with the slot repeated for each PDF page; a PDF of 3 pages gives three rows, whose
    // file page Layouter::place counts up from the token's start.
    Token token = token_of(before_master ? TokenKind::OnlyFramesPre : TokenKind::OnlyFramesPost, item,
                           QList<Slot>(pdfs.pages, *slot), book_id);
    token.pdf_left = pdfs.left;
    token.pdf_right = pdfs.right;
    tokens_.append(token);
}

void Tokenizer::add_matter(MatterPosition position)
{
    const bool front = position == MatterPosition::Front;
    const std::optional<PdfPair>& pdfs = front ? sources_.front_matter : sources_.back_matter;
    if (!pdfs || pdfs->pages <= 0)
        return;
    // The first item whose layout has a paratext page supplies the look; without one the matter
    // borrows the master's main page.
    const auto matter_item = std::find_if(sources_.items.cbegin(), sources_.items.cend(), [&](const ContentItem* item) {
        return sources_.design.has_page_type(item->layout_id, PARATEXT_PAGE_TYPE);
    });
    const bool has_matter_item = matter_item != sources_.items.cend();
    const ContentItem& item = has_matter_item ? **matter_item : *sources_.master;
    const std::optional<Slot> slot =
        has_matter_item ? preferred_slot(sources_.design.slots_of_type(item.layout_id, PARATEXT_PAGE_TYPE))
                        : std::optional<Slot>(master_slot_);
    if (!slot) {
        print_plan_notice(QStringLiteral("[warn] paratext %1: PDFs exist but no slot resolved; skipping tokens")
                              .arg(front ? QStringLiteral("front") : QStringLiteral("back")));
        return;
    }
    const std::shared_ptr<Chapter> chapter =
        front ? _paratext_front_chapter(*sources_.book) : _paratext_back_chapter(*sources_.book);
    const QString outliner_id = chapter ? chapter->id : sources_.book->id;
    for (int page = 1; page <= pdfs->pages; ++page) {
        Token token = token_of(front ? TokenKind::ParatextFront : TokenKind::ParatextBack, item, {*slot}, outliner_id);
        token.pdf_left = pdfs->left;
        token.pdf_right = pdfs->right;
        token.file_page_start = page;
        tokens_.append(token);
    }
}

// The "Act Start" pages where a new act begins and the "Chapter Start" pages of every chapter.
void Tokenizer::add_start_pages(const BookPlanChapter& chapter, const Act* previous_act, QList<Token>& into) const
{
    // Appends one token for each item whose layout has pages of the type, so several items can add
    // start pages at the same place.
    const auto add = [&](TokenKind kind, const QString& page_type, const QString& outliner_id) {
        for (const ContentItem* item : sources_.items)
            if (QList<Slot> page_slots = sources_.design.slots_of_type(item->layout_id, page_type);
                !page_slots.isEmpty())
                into.append(token_of(kind, *item, std::move(page_slots), outliner_id));
    };
    // Compared by pointer with the act of the chapter before, null ahead of the first; an act
    // therefore opens once for each unbroken run of its chapters.
    if (chapter.act.get() != previous_act && settings_.act_start_pages)
        add(TokenKind::ActStart, ACT_START_PAGE_TYPE, chapter.act->id);
    if (settings_.chapter_start_pages)
        add(TokenKind::ChapterStart, CHAPTER_START_PAGE_TYPE, chapter.chapter->id);
}

// The within-scene pages after each scene's middle page, then the referenced pages after the
// page where the reference stands in the scene's text, for a chapter of pages 1 to `pages`.
void Tokenizer::add_scene_pages(const QList<SceneSpan>& spans, int pages, PageTokens& after) const
{
    if (settings_.within_scene_pages) {
        for (const SceneSpan& span : spans) {
            // In flow mode a scene's marker can lie past the chapter's last page, which leaves no
            // middle.
            if (span.end < span.start)
                continue;
            const int middle = clamped_page((span.start + span.end) / 2, pages);
            for (const ContentItem* item : sources_.items)
                if (QList<Slot> page_slots = sources_.design.slots_of_type(item->layout_id, WITHIN_SCENE_PAGE_TYPE);
                    !page_slots.isEmpty())
                    after[middle].append(
                        token_of(TokenKind::WithinScene, *item, std::move(page_slots), span.scene->id));
        }
    }
    if (!settings_.referenced_pages)
        return;
    for (const SceneSpan& span : spans) {
        const int span_pages = std::max(1, span.end - span.reference_start + 1);
        for (const QRegularExpressionMatch& match : PAGE_REFERENCE.globalMatch(span.text)) {
            const QString name = match.captured(1).trimmed();
            const QList<ReferenceTarget> targets = resolve_reference(name);
            if (targets.isEmpty()) {
                print_plan_notice(
                    QStringLiteral("[info] [page:%1] referenced in scene '%2' but no matching page exists")
                        .arg(name, span.scene->name));
                continue;
            }
            // The offset into the text, markup included, stands for the place on the pages. A
            // match halfway through a scene on pages 4 to 7 gives 0.5 * 4 = 2, so page 6; one at
            // 0.95 rounds to 4 and is held to 3, so page 7.
            const double place = double(match.capturedStart(0)) / double(span.text.size());
            // A scene left without pages of its own still places its references on the chapter's
            // pages rather than past its end, where no main page would ever take them.
            const int trigger = clamped_page(
                span.reference_start + std::min(span_pages - 1, round_half_even_int(place * span_pages)), pages);
            const QString bare_name = name.mid(name.indexOf(QLatin1Char('/')) + 1).trimmed();
            for (const ReferenceTarget& target : targets) {
                Token token = token_of(TokenKind::Referenced, *target.item, target.page_slots, span.scene->id);
                token.ref_marker = bare_name;
                after[trigger].append(token);
            }
        }
    }
}

void Tokenizer::add_chapter(const BookPlanChapter& chapter)
{
    const int pages = chapter.pdfs.pages;
    if (pages <= 0)
        return;
    QList<SceneSpan> spans;
    QList<int> weights;
    for (const auto& scene : _publishable_scenes(*chapter.chapter)) {
        spans.append({scene.get(), _get_publishable_scene_content(*scene, sources_.text_kind), 1, 1, 1});
        weights.append(scene_word_weight(spans.last().text));
    }
    const QList<int> ends = scene_page_ends(weights, pages);
    for (qsizetype i = 0; i < spans.size(); ++i) {
        // With ends 2, 2, 5 the second scene has a `reference_start` of 3 but an end of 2, so its
        // start is pulled back to 2; the third starts at 3.
        spans[i].reference_start = i == 0 ? 1 : ends[i - 1] + 1;
        spans[i].end = ends[i];
        // A scene that shares its page with the one before still has a middle: that page.
        spans[i].start = std::min(spans[i].reference_start, spans[i].end);
    }
    // One list more than there are pages, so that page numbers index it directly; entry 0 stays
    // empty.
    PageTokens after(pages + 1);
    add_scene_pages(spans, pages, after);
    for (int page = 1; page <= pages; ++page) {
        const Scene* scene = scene_at(spans, page);
        // A chapter without scenes has no spans, and its pages then carry the chapter's own id.
        Token token = main_page(chapter.pdfs, page, scene ? scene->id : chapter.chapter->id);
        token.is_master_first = !master_first_placed_;
        master_first_placed_ = true;
        token.is_chapter_first_body_page = page == 1;
        tokens_.append(token);
        tokens_.append(after[page]);
    }
}

// The whole body in one PDF: chapters and scenes find their first pages by the boundary markers
// the renderer left in the flow.
void Tokenizer::add_flow()
{
    const PdfPair& flow = *sources_.flow;
    const int pages = flow.pages;
    if (pages <= 0)
        return;
    const auto boundary_page = [&](const QString& kind, const QString& id) {
        return sources_.boundary_pages.value(PlanSources::boundary_key(kind, id), 0);
    };
    const QList<BookPlanChapter>& chapters = sources_.chapters;
    QList<int> firsts;
    for (const BookPlanChapter& chapter : chapters) {
        const int marked = boundary_page(QStringLiteral("boundary_chapter"), chapter.chapter->id);
        // A chapter without a marker is taken to start one page after the chapter before, held to
        // the last page: markers 1, none, 9 give 1, 2, 9.
        firsts.append(std::min(pages, marked > 0 ? marked : (firsts.isEmpty() ? 1 : firsts.last() + 1)));
    }
    PageTokens before(pages + 1);
    PageTokens after(pages + 1);
    QList<QList<SceneSpan>> chapter_spans;
    const Act* previous_act = nullptr;
    for (qsizetype c = 0; c < chapters.size(); ++c) {
        const int first = firsts[c];
        // Held to at least `first`, as two chapters can begin on one page: firsts of 5 and 5 give
        // the earlier chapter a last page of 5, not 4.
        const int last = std::max(first, c + 1 < chapters.size() ? firsts[c + 1] - 1 : pages);
        add_start_pages(chapters[c], previous_act, before[clamped_page(first, pages)]);
        previous_act = chapters[c].act.get();

        QList<SceneSpan> spans;
        for (const auto& scene : _publishable_scenes(*chapters[c].chapter)) {
            const int marked = boundary_page(QStringLiteral("boundary_scene"), scene->id);
            // An unmarked scene is taken to start with its chapter; the end and reference start
            // given here are settled in the loop below.
            spans.append({scene.get(), _get_publishable_scene_content(*scene, sources_.text_kind),
                          marked > 0 ? marked : first, first, last});
        }
        // Runs after all starts are known, since an end depends on the next scene's start. Starts
        // of 4, 4, 7 in a chapter ending on page 9 give ends of 4, 6, 9 and reference starts of 4,
        // 5, 7.
        for (qsizetype i = 0; i < spans.size(); ++i) {
            SceneSpan& span = spans[i];
            if (i + 1 == spans.size()) {
                span.end = last;
            } else {
                span.end = std::max(spans[i + 1].start - 1, span.start);
                if (i > 0)
                    span.end = std::max(span.end, spans[i - 1].end);
            }
            if (i > 0)
                span.reference_start = spans[i - 1].end + 1;
        }
        add_scene_pages(spans, pages, after);
        chapter_spans.append(spans);
    }
    for (int page = 1; page <= pages; ++page) {
        // The page belongs to the last chapter that starts at or before it.
        QString outliner_id = sources_.book->id;
        // Searching from the back lets the later of two chapters on one page win; pages ahead of
        // the first chapter keep the book's id.
        for (qsizetype c = chapters.size() - 1; c >= 0; --c) {
            if (firsts[c] > page)
                continue;
            const Scene* scene = scene_at(chapter_spans[c], page);
            outliner_id = scene ? scene->id : chapters[c].chapter->id;
            break;
        }
        tokens_.append(before[page]);
        Token token = main_page(flow, page, outliner_id);
        token.is_master_first = page == 1;
        tokens_.append(token);
        tokens_.append(after[page]);
    }
}

}  // namespace

QList<Token> tokenize(const PlanSources& sources) { return Tokenizer(sources).run(); }

int scene_word_weight(const QString& html)
{
    int words = 0;
    bool in_word = false;
    for (qsizetype i = 0; i < html.size(); ++i) {
        // A complete tag is skipped and ends the word before it, so a word with a bold part inside
        // can count as two or three. An opening bracket that is not closed later is read as text.
        if (html[i] == QLatin1Char('<')) {
            const qsizetype close = html.indexOf(QLatin1Char('>'), i + 1);
            if (close >= 0) {
                i = close;
                in_word = false;
                continue;
            }
        }
        const bool blank = html[i].isSpace();
        if (!blank && !in_word)
            ++words;
        in_word = !blank;
    }
    // At least 1 even for an empty scene, which also keeps the total that scene_page_ends divides
    // by above zero.
    return std::max(1, words);
}

QList<int> scene_page_ends(const QList<int>& weights, int pages)
{
    double total = 0;
    for (const int weight : weights)
        total += weight;
    QList<int> ends;
    double running = 0;
    for (const int weight : weights) {
        running += weight;
        // The share is taken of the running sum, so rounding errors do not pile up. Weights 100,
        // 300, 200 on 5 pages give 0.83, 3.33 and 5, so ends of 1, 3, 5; the minimum of 1 serves a
        // first scene too short to round up.
        const int end = std::max(1, round_half_even_int(running / total * pages));
        ends.append(ends.isEmpty() ? end : std::max(end, ends.last()));
    }
    // Pins the last scene to the last page, so scene_at finds a scene for every page of a chapter
    // that has scenes.
    if (!ends.isEmpty())
        ends.last() = pages;
    return ends;
}
