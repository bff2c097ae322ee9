/*
 * Runs the editable text boxes and lists of a graphics scene on top of Qt's text documents.
 * Setters and load store plain fields, which two passes turn into document formats:
 * apply_paragraph_format for margins and spacing, update_paint for colour and outline. Both passes
 * change the document themselves, so they raise formatting_ to keep its change signal from
 * starting another pass. Keyboard focus switches edit mode on and off, and with it the selection
 * anchor leaves the scene and returns. A list keeps its bullets and numbers as real characters in
 * the text, or strips them and paints an icon beside each line that has words.
 */
#include "designer/text_items.h"

#include "designer/designer_log.h"
#include "designer/path_items.h"
#include "designer/text_item_records.h"
#include "platform/rounding.h"

#include <QAbstractTextDocumentLayout>
#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QRegularExpression>
#include <QSvgRenderer>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <cmath>

namespace {

// A glyph outline of width 1 at 12 points is this thick: the outline widths users pick are for
// shapes, and text needs far less.
constexpr double GLYPH_OUTLINE_FACTOR = 0.05;
// Also stands in for the font size when the font has no point size, as one set in pixels.
constexpr double GLYPH_OUTLINE_FONT_SIZE = 12.0;
// The icon is this much larger than its point size; the gutter leaves this much room after it.
constexpr double ICON_SCALE = 1.2;
constexpr int ICON_GUTTER_SPACE = 4;
// The setter's least size, 4 points, already gives 5 pixels, so this floor matters for a size
// stored without the setter.
constexpr int MIN_ICON_PX_OF_SIZE = 2;
constexpr int MIN_ICON_PX_OF_FONT = 6;

// The counter is shared by the whole process and starts at text_1. Clones draw from it too, and it
// takes no account of names that come in through load.
QString next_text_name()
{
    static std::atomic<int> made{0};
    return QStringLiteral("text_%1").arg(++made);
}

bool is_number(double value) { return std::isfinite(value); }

// Any unknown word gives left, and load relies on this to test a recorded word.
Qt::Alignment alignment_flag(const QString& align)
{
    if (align == QLatin1String("center"))
        return Qt::AlignHCenter;
    if (align == QLatin1String("right"))
        return Qt::AlignRight;
    return Qt::AlignLeft;
}

// A line that holds nothing but white space.
bool is_blank(const QString& text) { return text.trimmed().isEmpty(); }

}  // namespace

// ------------------------------------------------------------------ TextItem

TextItem::TextItem(const QString& text, QGraphicsItem* parent) : QGraphicsTextItem(text, parent), name(next_text_name())
{
    fill_color = QColor(0, 0, 0);
    outline_color = QColor(0, 0, 0);
    outline_width = -1.0;
    setFlags(ItemIsMovable | ItemIsSelectable | ItemIsFocusable | ItemSendsGeometryChanges);
    setTextInteractionFlags(Qt::TextEditorInteraction);
    // The width measurements in _apply_format take one layout line per block, which holds as long
    // as nothing wraps.
    QTextOption option = document()->defaultTextOption();
    option.setWrapMode(QTextOption::NoWrap);
    document()->setDefaultTextOption(option);
    setTextWidth(-1);
    // Connected before the first formatting pass, whose own changes formatting_ hides from
    // _text_changed.
    QObject::connect(document(), &QTextDocument::contentsChanged, this, [this] { _text_changed(); });
    apply_paragraph_format();
    TextItem::update_paint();
}

TextItem::~TextItem()
{
    // The base destructors may still change the scene's selection after anchor_ is destroyed, and
    // the watching lambda reads anchor_, so the connection has to go first.
    QObject::disconnect(selection_watch_);
    _retire_anchor();
}

void TextItem::set_text_align(const QString& align)
{
    text_align = align == QLatin1String("center") || align == QLatin1String("right") ? align : QStringLiteral("left");
    apply_paragraph_format();
}

// Vertical bits are ignored, and justified text counts as left.
void TextItem::set_text_align(Qt::Alignment align)
{
    if (align & Qt::AlignHCenter)
        set_text_align(QStringLiteral("center"));
    else if (align & Qt::AlignRight)
        set_text_align(QStringLiteral("right"));
    else
        set_text_align(QStringLiteral("left"));
}

void TextItem::set_line_spacing(double spacing)
{
    // std::clamp would hand a NaN straight through. Infinity is dropped here as well rather than
    // clamped: 10 becomes 4.0, but infinity leaves the old spacing.
    if (!is_number(spacing))
        return;
    line_spacing = std::clamp(spacing, MIN_LINE_SPACING, MAX_LINE_SPACING);
    apply_paragraph_format();
}

void TextItem::set_char_spacing(double percent)
{
    if (!is_number(percent))
        return;
    char_spacing = std::clamp(percent, MIN_CHAR_SPACING, MAX_CHAR_SPACING);
    apply_paragraph_format();
}

// Unlocking sets fixed values and does not bring back what the flags were before locking.
void TextItem::set_locked_by_mode(bool locked)
{
    setFlag(ItemIsMovable, !locked);
    setFlag(ItemIsSelectable, !locked);
    setFlag(ItemSendsGeometryChanges, !locked);
    setFlag(ItemIsFocusable, !locked);
    setTextInteractionFlags(locked ? Qt::NoTextInteraction : Qt::TextEditorInteraction);
    // With no accepted button a press goes to whatever lies beneath the box.
    setAcceptedMouseButtons(locked ? Qt::NoButton : Qt::AllButtons);
    setEnabled(!locked);
}

void TextItem::apply_paragraph_format() { _apply_format(true); }

// Measures all lines first, then gives each block the left margin that places it against the
// widest one. With letters_too false the pass stops after the blocks and leaves the item's font
// and the characters alone.
void TextItem::_apply_format(bool letters_too)
{
    // Setting formats makes the document report a change, so the flag stops a nested pass here and
    // a queued one in _text_changed.
    if (formatting_)
        return;
    formatting_ = true;
    QTextDocument* doc = document();
    // The widths below are read from the layout, so it is brought up to date first. They exclude
    // the margins, so repeated passes do not add up.
    doc->setTextWidth(-1);
    doc->adjustSize();
    // Nothing wraps, so a block's first line is the whole block.
    qreal widest = 0.0;
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next())
        if (block.layout() && block.layout()->lineCount() > 0)
            widest = std::max(widest, block.layout()->lineAt(0).naturalTextWidth());
    QTextCursor cursor(doc);
    cursor.beginEditBlock();
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
        const qreal width =
            block.layout() && block.layout()->lineCount() > 0 ? block.layout()->lineAt(0).naturalTextWidth() : 0.0;
        // With a widest line of 200 and this one at 120, 80 is free: the margin becomes 40 when
        // centred, 80 at the right and 0 at the left.
        const qreal free = std::max<qreal>(0.0, widest - width);
        QTextBlockFormat format = block.blockFormat();
        format.setLeftMargin(text_align == QLatin1String("center")  ? free / 2
                             : text_align == QLatin1String("right") ? free
                                                                    : 0.0);
        format.setAlignment(alignment_flag(text_align));
        // Qt takes the proportional height in percent, so a spacing of 1.5 becomes 150.
        format.setLineHeight(line_spacing * 100.0, QTextBlockFormat::ProportionalHeight);
        if (format == block.blockFormat())
            continue;  // typing changes one line's margin, or all of them only when the widest changes
        cursor.setPosition(block.position());
        cursor.setBlockFormat(format);
    }
    if (!letters_too) {
        cursor.endEditBlock();
        formatting_ = false;
        return;
    }
    // The spacing goes to two places: the item's font, which save and _copy_text_to read, and the
    // characters themselves, which may carry a format of their own.
    QFont spaced = font();
    spaced.setLetterSpacing(QFont::PercentageSpacing, char_spacing);
    setFont(spaced);
    QTextCharFormat letters;
    letters.setFontLetterSpacingType(QFont::PercentageSpacing);
    letters.setFontLetterSpacing(char_spacing);
    cursor.select(QTextCursor::Document);
    cursor.mergeCharFormat(letters);
    cursor.endEditBlock();
    formatting_ = false;
}

void TextItem::_text_changed()
{
    // Left-aligned lines have no margin to move, and format_queued_ folds several changes within
    // one turn into a single pass.
    if (formatting_ || format_queued_ || text_align == QLatin1String("left"))
        return;
    format_queued_ = true;
    // The receiver guards the call: a box deleted before the next turn gets none.
    // Typed characters take the letter spacing of their neighbours: only the lines move.
    QTimer::singleShot(0, this, [this] {
        format_queued_ = false;
        _apply_format(false);
    });
}

void TextItem::update_paint()
{
    // The font size belongs to the key because the outline's thickness follows it: a scaled font
    // needs a new pen even when colours and width stay the same.
    const PaintKey key{fill_color, outline_color, outline_width, outline_style, font().pointSizeF()};
    if (painted_key_ == key)
        return;
    painted_key_ = key;
    QTextCharFormat look;
    look.setForeground(fill_color);
    // An outline width of 2 at 24 points gives a pen of 2 * 0.05 * (24 / 12) = 0.2.
    if (outline_width > 0.0 && outline_color.alpha() > 0) {
        const double size = font().pointSizeF() > 0 ? font().pointSizeF() : GLYPH_OUTLINE_FONT_SIZE;
        QPen pen(outline_color, outline_width * GLYPH_OUTLINE_FACTOR * (size / GLYPH_OUTLINE_FONT_SIZE), outline_style);
        // A cosmetic pen would keep its thickness on screen at every zoom; this one grows with the
        // letters.
        pen.setCosmetic(false);
        look.setTextOutline(pen);
    } else {
        // Merging leaves properties it does not mention as they were, so an earlier outline goes
        // away only when an empty pen is set.
        look.setTextOutline(QPen(Qt::NoPen));
    }
    // The old value is put back instead of false, so that a call from inside a formatting pass
    // does not end that pass's protection.
    const bool was_formatting = std::exchange(formatting_, true);
    QTextCursor cursor(document());
    cursor.select(QTextCursor::Document);
    cursor.mergeCharFormat(look);
    formatting_ = was_formatting;
    setDefaultTextColor(fill_color);
}

void TextItem::_scale_content(double sx, double sy)
{
    QFont scaled = font();
    // A font sized in pixels reports a point size of -1 and is left unscaled.
    if (scaled.pointSizeF() <= 0)
        return;
    scaled.setPointSizeF(scaled.pointSizeF() * sy);
    // The height goes into the point size, so the stretch carries only the remaining width ratio.
    // From 12 points, sx 2 and sy 1 keep the size and give stretch 200; sx 1 and sy 2 give 24
    // points and stretch 50. The test keeps the division away from zero.
    if (sy > 0.0001) {
        // AnyStretch is 0 and would make every product 0, so it counts as the normal 100.
        const int stretch = scaled.stretch() == QFont::AnyStretch ? int(QFont::Unstretched) : scaled.stretch();
        scaled.setStretch(int(stretch * sx / sy));
    }
    setFont(scaled);
    apply_paragraph_format();
    update_paint();
}

void TextItem::_copy_text_to(TextItem& copy) const
{
    copy.setPlainText(toPlainText());
    copy.setFont(font());
    _copy_common_to(copy);
    // Assigned directly rather than through the setters, each of which would run a formatting pass
    // of its own; one pass follows below.
    copy.text_align = text_align;
    copy.line_spacing = line_spacing;
    copy.char_spacing = char_spacing;
    // The copy's constructor has already painted its first text, and an equal key would make
    // update_paint skip the new text.
    copy._forget_paint();
    copy.apply_paragraph_format();
    copy.update_paint();
}

std::unique_ptr<BaseItem> TextItem::clone() const
{
    auto copy = std::make_unique<TextItem>();
    _copy_text_to(*copy);
    return copy;
}

void TextItem::save(DesignerItemRecord& record) const
{
    BaseItem::save(record);
    TextRecord text;
    text.text = toPlainText();
    text.font = font().toString();
    text.text_align = text_align;
    text.line_spacing = line_spacing;
    text.char_spacing = char_spacing;
    text.write_to(record);
    record.name = name;
}

void TextItem::load(const DesignerItemRecord& record, bool apply_pos, bool apply_transform)
{
    BaseItem::load(record, apply_pos, apply_transform);
    const TextRecord text = TextRecord::from_record(record);
    setPlainText(text.text);
    if (text.font) {
        QFont recorded;
        // A description Qt cannot parse leaves the box with the font it had, as does a record
        // without one.
        if (recorded.fromString(*text.font))
            setFont(recorded);
    }
    // text_align is compared word for word elsewhere, so an unknown word such as "justify" is
    // stored as left.
    text_align = alignment_flag(text.text_align) == Qt::AlignLeft ? QStringLiteral("left") : text.text_align;
    line_spacing = text.line_spacing;
    char_spacing = text.char_spacing;
    if (record.name)
        name = *record.name;
    _forget_paint();
    apply_paragraph_format();
    update_paint();
}

// ---- editing

void TextItem::focusInEvent(QFocusEvent* event)
{
    // Edit mode follows the focus: giving the box focus enters it, and clearFocus leaves it
    // through focusOutEvent.
    _enter_edit_mode();
    QGraphicsTextItem::focusInEvent(event);
}

void TextItem::focusOutEvent(QFocusEvent* event)
{
    QGraphicsTextItem::focusOutEvent(event);
    _leave_edit_mode();
}

void TextItem::_enter_edit_mode()
{
    // A second entry would save the already reduced flags, and the box would stay immovable after
    // editing.
    if (editing_)
        return;
    editing_ = true;
    flags_before_edit_ = flags();
    // Not movable while editing, so a drag selects text instead of moving the box.
    setFlag(ItemIsMovable, false);
    _take_anchor_out();
    if (QGraphicsScene* holder = scene())
        selection_watch_ = QObject::connect(holder, &QGraphicsScene::selectionChanged, this, [this] {
            if (anchor_ && anchor_->isSelected())
                anchor_->setSelected(false);
        });
}

void TextItem::_leave_edit_mode()
{
    if (!editing_)
        return;
    // Cleared before the anchor is shown, because _show_anchor does nothing while editing.
    editing_ = false;
    QObject::disconnect(selection_watch_);
    setFlags(flags_before_edit_);
    if (anchor_ && isSelected() && scene()) {
        _show_anchor();
        anchor_->setVisible(true);
    }
}

void TextItem::take_keys()
{
    setFocus(Qt::OtherFocusReason);
    QTextCursor words(document());
    // Starts after a list's first marker: in "• Item" the selection begins at position 2, so
    // typing replaces the word and keeps the bullet.
    words.setPosition(_words_start());
    words.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    setTextCursor(words);
}

void TextItem::keyPressEvent(QKeyEvent* event)
{
    if (editing_ && event->matches(QKeySequence::SelectAll)) {
        QTextCursor cursor = textCursor();
        cursor.select(QTextCursor::Document);
        setTextCursor(cursor);
        return;
    }
    QGraphicsTextItem::keyPressEvent(event);
}

void TextItem::mousePressEvent(QGraphicsSceneMouseEvent* event)
{
    // An ignored press travels on to the items below instead of starting a selection or an edit.
    if (!isEnabled() || !(flags() & ItemIsSelectable)) {
        event->ignore();
        return;
    }
    QGraphicsTextItem::mousePressEvent(event);
}

void TextItem::mouseMoveEvent(QGraphicsSceneMouseEvent* event)
{
    // While editing the box is not movable, and a drag selects text.
    if (!isEnabled() || (!(flags() & ItemIsMovable) && !editing_)) {
        event->ignore();
        return;
    }
    QGraphicsTextItem::mouseMoveEvent(event);
}

void TextItem::mouseReleaseEvent(QGraphicsSceneMouseEvent* event)
{
    if (!isEnabled()) {
        event->ignore();
        return;
    }
    QGraphicsTextItem::mouseReleaseEvent(event);
}

QVariant TextItem::itemChange(GraphicsItemChange change, const QVariant& value)
{
    // Any change of selection during editing ends the edit. If the box was deselected,
    // _leave_edit_mode finds it so and keeps the anchor out.
    if (change == ItemSelectedHasChanged) {
        if (editing_)
            clearFocus();  // leaving edit mode puts the anchor back when still selected
        else if (value.toBool())
            _show_anchor();
        else
            _retire_anchor();
    }
    return QGraphicsTextItem::itemChange(change, value);
}

// ---- the selection anchor

AnchorItem* TextItem::anchor() const { return anchor_ && anchor_->parentItem() == this ? anchor_.get() : nullptr; }

void TextItem::_show_anchor()
{
    QGraphicsScene* holder = scene();
    if (!holder || editing_)
        return;
    // The check for a sole selection runs only while no anchor is attached. Once attached, a
    // selected anchor is itself in the scene's list, and the count would no longer be one.
    if (!anchor()) {
        const QList<QGraphicsItem*> selected = holder->selectedItems();
        if (selected.size() != 1 || selected.first() != this)
            return;
        if (!anchor_)
            anchor_ = std::make_unique<AnchorItem>();
        // Parenting also brings the anchor into the box's scene, while anchor_ goes on owning it.
        anchor_->setParentItem(this);
        anchor_->setPos(boundingRect().center());
        set_content_tag(*anchor_, content_tag(*this));
    }
    anchor_->setSelected(true);
}

// The anchor leaves the scene but lives on with the box: a scene clearing its selection still
// holds it in the list it walks, after deselecting the box has retired it.
void TextItem::_retire_anchor()
{
    if (!anchor_)
        return;
    // Without a parent the anchor would remain in the scene as a top-level item, so it is removed
    // as well.
    anchor_->setParentItem(nullptr);
    if (QGraphicsScene* holder = anchor_->scene())
        holder->removeItem(anchor_.get());
}

// While editing the anchor waits outside the scene, hidden and deselected.
void TextItem::_take_anchor_out()
{
    if (!anchor())
        return;
    anchor_->setSelected(false);
    anchor_->setVisible(false);
    anchor_->setParentItem(nullptr);
    if (QGraphicsScene* holder = anchor_->scene())
        holder->removeItem(anchor_.get());
}

// ------------------------------------------------------------------ ListItem

namespace {

// A number and a full stop, or a bullet-like character, followed by white space.
const QRegularExpression& leading_marker()
{
    // Anchored at the start, it takes one marker with all the white space after it: "12. Milk"
    // gives 4 characters and "- Tea" gives 2, while "1.5 kg" has no marker because no space
    // follows the full stop.
    static const QRegularExpression MARKER(QStringLiteral(R"(^(?:\d+\.\s+|[•▪●◦‣⁃*-]\s+))"));
    return MARKER;
}

}  // namespace

ListItem::ListItem(const QString& text, QGraphicsItem* parent) : TextItem(text, parent)
{
    // The base constructor has just made a name such as text_7, which becomes list_7; lists and
    // text boxes thus share one run of numbers.
    name = QStringLiteral("list_") + name.mid(name.indexOf(u'_') + 1);
}

QString ListItem::_marker(int line) const
{
    // Lines count from 0 and the printed numbers from 1.
    return list_style == QLatin1String("ordered") ? QStringLiteral("%1. ").arg(line + 1) : bullet_char + u' ';
}

qsizetype ListItem::_marker_length(const QString& line) const
{
    // Without a match the captured length is 0. A bullet outside the pattern is recognised only
    // while bullet_char still holds it; after a change of bullet_char the old one reads as part of
    // the words, so strip such markers first.
    const qsizetype length = leading_marker().match(line).capturedLength();
    // The list's own bullet counts as a marker too, whatever character it is.
    if (length == 0 && !bullet_char.isEmpty() && line.startsWith(bullet_char + u' '))
        return bullet_char.size() + 1;
    return length;
}

int ListItem::_words_start() const { return int(_marker_length(document()->firstBlock().text())); }

void ListItem::_replace_markers(const std::function<QString(int, const QString&)>& marker_for)
{
    QTextCursor cursor(document());
    // All lines change in one edit block, so a single undo takes the whole rewrite back.
    cursor.beginEditBlock();
    int line = 0;
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next(), ++line) {
        const QString text = block.text();
        const qsizetype marker_length = _marker_length(text);
        const QString marker = marker_for(line, text.mid(marker_length));
        if (QStringView(text).left(marker_length) == marker)
            continue;  // already right: no empty step in the text's undo
        // The position is asked of the block each time, since markers replaced in earlier lines
        // have shifted the text. An empty marker simply deletes the selected one.
        cursor.setPosition(block.position());
        cursor.setPosition(block.position() + int(marker_length), QTextCursor::KeepAnchor);
        cursor.insertText(marker);
    }
    cursor.endEditBlock();
}

void ListItem::rewrite_markers()
{
    // A blank line gets no marker but still counts: three lines with the middle one blank are
    // numbered 1 and 3.
    _replace_markers([this](int line, const QString& rest) { return is_blank(rest) ? QString() : _marker(line); });
}

void ListItem::strip_markers()
{
    _replace_markers([](int, const QString&) { return QString(); });
}

void ListItem::set_list_style(const QString& style)
{
    if (style != QLatin1String("ordered") && style != QLatin1String("unordered"))
        return;
    list_style = style;
    // With an icon the text holds no markers, so the style is just stored; set_icon_name writes
    // markers in that style once the icon is removed.
    if (!icon_name)
        rewrite_markers();
}

void ListItem::set_icon_name(const std::optional<QString>& stem)
{
    const std::optional<QString> wanted = stem && !stem->isEmpty() ? stem : std::nullopt;
    if (wanted && !is_list_icon_name(*wanted)) {
        qCWarning(lcDesigner).noquote() << "A list icon must be a file of the list-icons folder, not" << *wanted;
        return;
    }
    if (wanted == icon_name)
        return;
    const bool had_icon = icon_name.has_value();
    // The bounding rectangle includes the gutter, which depends on icon_name, so the scene must be
    // told before the name changes.
    prepareGeometryChange();
    icon_name = wanted;
    // The text changes only between having an icon and having none; swapping one icon for another
    // leaves it alone.
    if (!had_icon && icon_name)
        strip_markers();
    else if (had_icon && !icon_name)
        rewrite_markers();
    update();
}

void ListItem::set_icon_size_pt(std::optional<double> points)
{
    if (points && !is_number(*points))
        return;
    // The size sets the gutter and so the bounding rectangle. No value makes the icon follow the
    // font again.
    prepareGeometryChange();
    icon_size_pt =
        points ? std::optional<double>(std::clamp(*points, MIN_ICON_SIZE_PT, MAX_ICON_SIZE_PT)) : std::nullopt;
    update();
}

void ListItem::set_icon_color(const std::optional<QColor>& color)
{
    // An invalid colour is stored as none, which makes paint use the fill colour.
    icon_color = color && color->isValid() ? color : std::nullopt;
    update();
}

// An icon size of 12 points gives 14.4, rounded to 14 pixels. Without a size the font decides, and
// a font sized in pixels, which reports -1, ends at the floor of 6.
int ListItem::icon_size_px() const
{
    if (icon_size_pt)
        return std::max(MIN_ICON_PX_OF_SIZE, round_half_even_int(*icon_size_pt * ICON_SCALE));
    return std::max(MIN_ICON_PX_OF_FONT, round_half_even_int(font().pointSizeF() * ICON_SCALE));
}

double ListItem::gutter() const { return icon_name ? icon_size_px() + ICON_GUTTER_SPACE : 0.0; }

// The gutter lies left of x = 0, so the text keeps its origin when an icon comes or goes. The
// anchor is placed at this rectangle's centre and so shifts by half the gutter.
QRectF ListItem::boundingRect() const { return TextItem::boundingRect().adjusted(-gutter(), 0, 0, 0); }

void ListItem::paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget)
{
    TextItem::paint(painter, option, widget);
    if (!icon_name)
        return;
    QSvgRenderer* renderer = renderers_.renderer(*icon_name, icon_color.value_or(fill_color));
    // Without a renderer the text is still shown, just without icons.
    if (!renderer)
        return;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    const int size = icon_size_px();
    // For a 14 pixel icon the gutter is 18, so the icon runs from -17 to -3. Every line uses this
    // same left edge, whatever the alignment.
    const double left = 1.0 - gutter();
    QAbstractTextDocumentLayout* layout = document()->documentLayout();
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
        if (is_blank(block.text()))
            continue;
        const QRectF line = layout->blockBoundingRect(block);
        // Centres the icon on the line: 14 pixels in a height of 20 start 3 below its top. A line
        // without height takes the icon's own, which makes the offset 0.
        const double height = line.height() > 0 ? line.height() : size;
        renderer->render(painter, QRectF(left, line.top() + (height - size) / 2, size, size));
    }
    painter->restore();
}

void ListItem::keyPressEvent(QKeyEvent* event)
{
    if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter) {
        TextItem::keyPressEvent(event);
        return;
    }
    QTextCursor cursor = textCursor();
    // The block number counts from 0, so Return in the first line gives 0 + 2 and starts the new
    // line with "2. ". Lines further down keep their numbers until rewrite_markers runs.
    const int breaks_before = cursor.blockNumber();
    QString inserted = QStringLiteral("\n");
    if (!icon_name)
        inserted +=
            list_style == QLatin1String("ordered") ? QStringLiteral("%1. ").arg(breaks_before + 2) : bullet_char + u' ';
    cursor.insertText(inserted);
    setTextCursor(cursor);
}

std::unique_ptr<BaseItem> ListItem::clone() const
{
    auto copy = std::make_unique<ListItem>();
    _copy_text_to(*copy);
    // The copied text already has its markers, or lacks them for an icon, so the list fields are
    // set without the setters, which could rewrite the text.
    copy->list_style = list_style;
    copy->bullet_char = bullet_char;
    copy->icon_name = icon_name;
    copy->icon_size_pt = icon_size_pt;
    copy->icon_color = icon_color;
    return copy;
}

void ListItem::save(DesignerItemRecord& record) const
{
    TextItem::save(record);
    ListRecord list;
    list.list_style = list_style;
    list.bullet_char = bullet_char;
    list.icon_name = icon_name;
    list.icon_size_pt = icon_size_pt;
    list.icon_color = icon_color;
    list.write_to(record);
}

void ListItem::load(const DesignerItemRecord& record, bool apply_pos, bool apply_transform)
{
    TextItem::load(record, apply_pos, apply_transform);
    const ListRecord list = ListRecord::from_record(record);
    // Needed before the icon fields change, as they decide the gutter.
    prepareGeometryChange();
    list_style = list.list_style;
    bullet_char = list.bullet_char;
    // Not set through set_icon_name, because the recorded text comes with its markers already
    // written or stripped.
    icon_name = list.icon_name;
    if (icon_name && !is_list_icon_name(*icon_name)) {
        // A project file names an icon by its stem only; anything else would reach outside the folder.
        qCWarning(lcDesigner).noquote() << "Ignoring the list icon" << *icon_name << "of item" << id;
        icon_name.reset();
    }
    icon_size_pt = list.icon_size_pt;
    icon_color = list.icon_color;
    // Renderers kept for the previous icon and colour are dropped.
    renderers_.clear();
    _forget_paint();
    update_paint();
    apply_paragraph_format();
}
