/*
 * Collects names and locations from the project's screenplay texts and offers those that match
 * what is being typed. The editor's side asks completion_span what to complete, hands over the
 * result of collect_candidates, sets the anchor and calls refilter as the text grows; accept_into
 * then swaps the typed part for the highlighted row. Live paragraphs are recognised by their
 * element or their left margin, stored ones by the margin alone. Candidates are upper-cased when
 * collected, which the prefix match relies on.
 */
#include "writer/screenplay_completer.h"

#include "model/project.h"
#include "model/scene.h"

#include <QApplication>
#include <QKeyEvent>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>

#include <algorithm>
#include <cmath>

namespace {

const QString POPUP_STYLE =
    QStringLiteral("QListWidget { background: #ffffff; border: 1px solid #b0b0b0; color: #202020; padding: 2px; "
                   "font-family: 'Courier Prime', 'Courier New', Menlo, Monaco, Courier, monospace; font-size: 11pt; }"
                   "QListWidget::item { padding: 2px 8px; }"
                   "QListWidget::item:selected { background: #3877d6; color: white; }");

// The popup's height beyond its rows.
constexpr int POPUP_FRAME_HEIGHT = 6;
// Its width beyond the widest row.
constexpr int POPUP_ROW_ALLOWANCE = 24;

bool at_column(double margin, double column)
{
    return std::abs(margin - column) < ScreenplayCompleter::MARGIN_TOLERANCE;
}

// The screenplay texts a scene keeps: every version (an older file's only text is read as version 1).
QStringList stored_screenplay_texts(const Scene& scene)
{
    QStringList texts;
    for (const QString& version : scene.screenplay_versions)
        if (!version.trimmed().isEmpty())
            texts.append(version);
    return texts;
}

// Calls `visit` with every paragraph of every stored screenplay text of the project's scenes but
// the shown one.
void for_each_stored_block(const CompletionSources& sources, const std::function<void(const QTextBlock&)>& visit)
{
    if (!sources.project)
        return;
    // One document is reused for every text. Each setHtml replaces its content, so a visitor must
    // take what it needs from a block at once and not keep the block.
    QTextDocument scratch;
    for (const std::shared_ptr<Scene>& scene : sources.project->get_flat_scenes()) {
        if (scene.get() == sources.shown_scene)
            continue;
        for (const QString& html : stored_screenplay_texts(*scene)) {
            scratch.setHtml(html);
            for (QTextBlock block = scratch.begin(); block.isValid(); block = block.next())
                visit(block);
        }
    }
}

// Calls `visit` with every live paragraph but the one being typed.
void for_each_live_block(const CompletionSources& sources, const std::function<void(const QTextBlock&)>& visit)
{
    if (!sources.document)
        return;
    // Without this exception the half-typed word would be offered as its own completion.
    for (QTextBlock block = sources.document->begin(); block.isValid(); block = block.next())
        if (block.blockNumber() != sources.typing_block)
            visit(block);
}

QStringList sorted_unique(QStringList entries)
{
    // A null QString equals an empty one, so this drops the empty entries left by blank cues and
    // by headings that are only a slug.
    entries.removeAll(QString());
    entries.sort();
    entries.removeDuplicates();
    return entries;
}

std::optional<ElementType> live_element(const CompletionSources& sources, const QTextBlock& block)
{
    // Without an element lookup there is no answer, which equals no element type, so the callers
    // fall back on the margin.
    return sources.element_of ? sources.element_of(block) : std::nullopt;
}

// "Int. Kitchen - day" has a slug of 5 characters, its space included, and gives "KITCHEN - DAY".
QString scene_location(const QString& heading) { return heading.mid(scene_slug_length(heading)).trimmed().toUpper(); }

}  // namespace

// ---- The popup ----

ScreenplayCompleter::ScreenplayCompleter(ElementType element, int minimum_width, QTextEdit* editor)
    : QListWidget(editor), element(element), minimum_width_(minimum_width)
{
    setWindowFlags(Qt::ToolTip | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setStyleSheet(POPUP_STYLE);
    // The clicked row is made current before the signal goes out, because accept_into inserts the
    // current row.
    connect(this, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        setCurrentItem(item);
        emit row_clicked();
    });
}

void ScreenplayCompleter::refilter(const QString& prefix, const QRect& caret_rect)
{
    // startsWith is case-sensitive, so the prefix is brought to the upper case of the candidates:
    // " mar" finds "MARTHA".
    const QString wanted = prefix.trimmed().toUpper();
    QStringList rows;
    for (const QString& candidate : candidates_)
        if (candidate.startsWith(wanted))
            rows.append(candidate);
    if (rows.isEmpty()) {
        hide();
        return;
    }
    clear();
    addItems(rows);
    setCurrentRow(0);
    // Twelve matches give a popup eight rows high; the remaining four are reached by scrolling.
    // The width is measured over all twelve, so it need not change while scrolling.
    const int visible_rows = std::min<int>(int(rows.size()), MAX_VISIBLE_ROWS);
    int widest = 0;
    for (const QString& row : rows)
        widest = std::max(widest, fontMetrics().horizontalAdvance(row));
    // sizeHintForRow needs a row to measure, so the size is set only after the rows have been
    // added.
    resize(std::max(widest + POPUP_ROW_ALLOWANCE, minimum_width_),
           sizeHintForRow(0) * visible_rows + POPUP_FRAME_HEIGHT);
    place_below(caret_rect);
    show();
}

void ScreenplayCompleter::place_below(const QRect& caret_rect) { move(caret_rect.bottomLeft() + QPoint(0, 2)); }

void ScreenplayCompleter::move_highlight(int step)
{
    // The highlight does not wrap: a step of -1 on row 0 stays on row 0.
    if (count() > 0)
        setCurrentRow(std::clamp(currentRow() + step, 0, count() - 1));
}

bool ScreenplayCompleter::accept_into(QTextEdit& editor)
{
    const QListWidgetItem* row = currentItem();
    QTextCursor cursor = editor.textCursor();
    // The caret may have moved since the anchor was set. An anchor in another paragraph or behind
    // the caret would make the replacement below swallow unrelated text.
    const bool anchor_fits = anchor >= cursor.block().position() && anchor <= cursor.position();
    hide();
    if (!row || !anchor_fits)
        return false;
    cursor.beginEditBlock();
    // With no selection in the editor, this selects from the caret back to the anchor, and
    // insertText replaces the selection. With the anchor at 0 and "MA" typed, choosing "MARTHA"
    // replaces both letters instead of adding to them.
    cursor.setPosition(anchor, QTextCursor::KeepAnchor);
    cursor.insertText(row->text());
    cursor.endEditBlock();
    // textCursor() returned a copy, so the editor's own caret has to be set to the end of the
    // inserted text.
    editor.setTextCursor(cursor);
    return true;
}

void ScreenplayCompleter::keyPressEvent(QKeyEvent* event)
{
    hide();
    if (QWidget* editor = parentWidget())
        QApplication::sendEvent(editor, event);
}

// ---- Character names ----

CharacterCompleter::CharacterCompleter(QTextEdit* editor)
    : ScreenplayCompleter(ElementType::CHARACTER, MINIMUM_WIDTH, editor)
{
}

// A cue is completed as a whole, so the span starts at offset 0 and the popup stays away from a
// blank paragraph.
std::optional<CompletionSpan> CharacterCompleter::completion_span(const QString& paragraph_text) const
{
    if (paragraph_text.trimmed().isEmpty())
        return std::nullopt;
    return CompletionSpan{0, paragraph_text};
}

QStringList CharacterCompleter::collect_candidates(const CompletionSources& sources) const
{
    QStringList names;
    // Either sign is enough: a paragraph at the cue column counts even when its element is not
    // Character.
    for_each_live_block(sources, [&](const QTextBlock& block) {
        if (live_element(sources, block) == ElementType::CHARACTER
            || at_column(block.blockFormat().leftMargin(), sources.live_grid.character_left_px()))
            names.append(character_cue_name(block.text()));
    });
    // Stored texts are measured against their own grid, as their margins need not be those of the
    // live text.
    for_each_stored_block(sources, [&](const QTextBlock& block) {
        if (at_column(block.blockFormat().leftMargin(), sources.stored_grid.character_left_px()))
            names.append(character_cue_name(block.text()));
    });
    return sorted_unique(names);
}

// ---- Scene locations ----

SceneLocationCompleter::SceneLocationCompleter(QTextEdit* editor)
    : ScreenplayCompleter(ElementType::SCENE, MINIMUM_WIDTH, editor)
{
}

// Only the part after the slug is completed: "INT. KIT" gives offset 5 and "KIT", while "INT. "
// alone gives nothing. Text without a slug is taken whole from offset 0.
std::optional<CompletionSpan> SceneLocationCompleter::completion_span(const QString& paragraph_text) const
{
    const int slug = scene_slug_length(paragraph_text);
    const QString location = paragraph_text.mid(slug);
    if (location.trimmed().isEmpty())
        return std::nullopt;
    return CompletionSpan{slug, location};
}

QStringList SceneLocationCompleter::collect_candidates(const CompletionSources& sources) const
{
    // A heading by its place on the page: at the heading column, short of the cue column, and
    // opening with a slug.
    const auto placed_as_heading = [](const QTextBlock& block, const ScreenplayGrid& grid) {
        const double left = block.blockFormat().leftMargin();
        // The second test matters when the two columns are less than 10 apart and a margin could
        // be near both; such a paragraph is left to the cues. The slug test keeps out other text
        // that starts at the heading column.
        return at_column(left, grid.scene_left_px()) && left < grid.character_left_px() - MARGIN_TOLERANCE
               && scene_slug_length(block.text().trimmed()) > 0;
    };
    QStringList locations;
    for_each_live_block(sources, [&](const QTextBlock& block) {
        // A live paragraph marked as a heading needs no slug; its whole text is then the location.
        if (live_element(sources, block) == ElementType::SCENE || placed_as_heading(block, sources.live_grid))
            locations.append(scene_location(block.text().trimmed()));
    });
    for_each_stored_block(sources, [&](const QTextBlock& block) {
        if (placed_as_heading(block, sources.stored_grid))
            locations.append(scene_location(block.text().trimmed()));
    });
    return sorted_unique(locations);
}

// ---- Text helpers ----

QString character_cue_name(const QString& cue) { return cue.section(QLatin1Char('('), 0, 0).trimmed().toUpper(); }

// The captured length includes the white space after the slug, so "INT./EXT. ROAD" gives 10 and
// the location starts right there. "INT.KITCHEN" gives 0, as no space follows the slug.
int scene_slug_length(const QString& heading)
{
    // Compound slugs first, so "INT./EXT." is not cut after "INT.". A slug is a word of its own:
    // "EXTRA" opens with none.
    static const QRegularExpression SLUG(
        QStringLiteral(R"(^(?:INT\.?/EXT\.?|EXT\.?/INT\.?|I/E\.?|E/I\.?|INT\.?|EXT\.?)(?=\s|$)\s*)"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = SLUG.match(heading);
    return match.hasMatch() ? int(match.capturedLength()) : 0;
}

#include "moc_screenplay_completer.cpp"
