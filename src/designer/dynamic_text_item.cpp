#include "designer/dynamic_text_item.h"

#include "designer/dynamic_text_codes.h"
#include "designer/outline_record.h"
#include "designer/text_item_records.h"
#include "platform/html_escape.h"
#include "platform/sliced_steps.h"

#include <QAbstractTextDocumentLayout>
#include <QGraphicsSceneMouseEvent>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <QSet>

#include <map>
#include <memory>

namespace {

// A box's text counts as fitting within this much of its height.
constexpr double FIT_TOLERANCE = 0.5;
const QString ELLIPSIS = QStringLiteral("…");
const QColor FRAME_COLOR(0x80, 0x80, 0x80);
constexpr double FRAME_DASH = 5.0;

// One record of each project, made when a text of that project first needs it.
using ProjectRecords = std::map<const Project*, OutlineRecord>;

void update_with(DynamicTextItem& text, ProjectRecords& records)
{
    if (!text.project) {
        text.update_content();
        return;
    }
    auto known = records.find(text.project);
    if (known == records.end())
        known = records.emplace(text.project, OutlineRecord::of(*text.project)).first;
    text.update_content(known->second);
}

// The texts resolved while scene words were being counted, to resolve again when the counts
// arrive. A text leaves the set when it is resolved against a record with every word, or deleted.
QSet<DynamicTextItem*>& texts_awaiting_words()
{
    static QSet<DynamicTextItem*> texts;
    return texts;
}

// The texts waiting for their turn to be resolved; a deleted text leaves it.
QSet<DynamicTextItem*>& texts_queued()
{
    static QSet<DynamicTextItem*> texts;
    return texts;
}

void await_words(DynamicTextItem* text)
{
    static const bool connected = [] {
        QObject::connect(&SceneWordCounter::instance(), &SceneWordCounter::words_counted,
                         [] { DynamicTextItem::update_all_in_turns(texts_awaiting_words().values()); });
        return true;
    }();
    Q_UNUSED(connected);
    texts_awaiting_words().insert(text);
}

}  // namespace

DynamicTextItem::DynamicTextItem(const QRectF& rect, QGraphicsItem* parent) : QGraphicsRectItem(rect, parent)
{
    fill_color = QColor(0, 0, 0, 0);
    outline_color = FRAME_COLOR;
    setFlags(ItemIsMovable | ItemIsSelectable | ItemSendsGeometryChanges | ItemClipsChildrenToShape);
    text_item = new QGraphicsTextItem(this);
    text_item->setTextInteractionFlags(Qt::NoTextInteraction);
    text_item->setFlags({});
    text_item->setFlag(ItemStacksBehindParent);
    text_item->setZValue(1);
    text_item->document()->setDocumentMargin(0);
    QFont initial(font_family);
    initial.setPointSizeF(font_size);
    text_item->setFont(initial);
    update_style();
}

DynamicTextItem::~DynamicTextItem()
{
    texts_awaiting_words().remove(this);
    texts_queued().remove(this);
}

bool DynamicTextItem::awaiting_words() const
{
    return texts_awaiting_words().contains(const_cast<DynamicTextItem*>(this));
}

std::function<QColor()>& DynamicTextItem::panel_fill_color()
{
    static std::function<QColor()> source;
    return source;
}

void DynamicTextItem::set_project(const Project* live)
{
    project = live;
    update_content();
}

void DynamicTextItem::set_template(const QString& text)
{
    templ = text;
    update_content();
}

void DynamicTextItem::set_item_id(const QString& id)
{
    item_id = id;
    update_content();
}

void DynamicTextItem::set_current_obj(const OutlineObject& object)
{
    const QString id = outline_id(object);
    if (id.isEmpty()) {
        item_id.clear();
        return;
    }
    set_item_id(id);
}

void DynamicTextItem::set_font(const QString& family, double size)
{
    font_family = family;
    font_size = size;
    // The words do not depend on the font: what was resolved is laid out again without reading
    // the project, so that a size dragged in the sidebar follows the pointer. The child takes the
    // font once its old text is gone, which spares a layout of that text.
    if (resolved_) {
        _show_resolved();
        return;
    }
    QFont chosen = text_item->font();
    chosen.setFamily(family);
    if (size > 0)
        chosen.setPointSizeF(size);
    text_item->setFont(chosen);
    update_content();
}

void DynamicTextItem::set_line_spacing(double factor)
{
    line_spacing = factor;
    update_content();
}

void DynamicTextItem::set_char_spacing(double factor)
{
    char_spacing = factor;
    update_content();
}

void DynamicTextItem::set_show_border(bool show)
{
    show_border = show;
    update_style();
    update_content();
}

void DynamicTextItem::set_h_align(const QString& align)
{
    h_align = align;
    update_alignment();
}

void DynamicTextItem::set_v_align(const QString& align)
{
    v_align = align;
    update_alignment();
}

void DynamicTextItem::update_style()
{
    setBrush(Qt::NoBrush);
    if (!show_border) {
        setPen(Qt::NoPen);
        return;
    }
    QPen frame(FRAME_COLOR, 1.0, Qt::CustomDashLine, Qt::SquareCap, Qt::RoundJoin);
    frame.setDashPattern({FRAME_DASH, FRAME_DASH});
    setPen(frame);
}

QColor DynamicTextItem::_text_color() const
{
    if (fill_color.isValid())
        return fill_color;
    if (panel_fill_color()) {
        const QColor panel = panel_fill_color()();
        if (panel.isValid())
            return panel;
    }
    return Qt::black;
}

void DynamicTextItem::_show_empty()
{
    texts_awaiting_words().remove(this);
    resolved_.reset();
    clipped_ = false;
    last_html_.clear();
    text_item->setHtml(QString());
}

void DynamicTextItem::update_all(const QList<DynamicTextItem*>& texts)
{
    ProjectRecords records;
    for (DynamicTextItem* text : texts)
        update_with(*text, records);
}

void DynamicTextItem::update_all_in_turns(const QList<DynamicTextItem*>& texts)
{
    auto* steps = new SlicedSteps(&SceneWordCounter::instance());
    QObject::connect(steps, &SlicedSteps::finished, steps, &QObject::deleteLater);
    // Made on the first turn and kept for the later ones: a moment's picture of the project.
    const auto records = std::make_shared<ProjectRecords>();
    for (DynamicTextItem* text : texts) {
        texts_queued().insert(text);
        steps->add([text, records] {
            if (texts_queued().remove(text))  // else deleted meanwhile, or resolved by a later call
                update_with(*text, *records);
        });
    }
    steps->start();
}

bool DynamicTextItem::resolving() { return !texts_queued().isEmpty(); }

void DynamicTextItem::update_content()
{
    if (!project || item_id.isEmpty() || templ.isEmpty()) {
        _show_empty();
        return;
    }
    update_content(OutlineRecord::of(*project));
}

void DynamicTextItem::update_content(const OutlineRecord& record)
{
    if (!project || item_id.isEmpty() || templ.isEmpty()) {
        _show_empty();
        return;
    }
    const std::optional<DynamicTextContext> context = build_dynamic_text_context(record, item_id);
    if (!context) {
        _show_empty();
        return;
    }
    if (record.words_pending)
        await_words(this);
    else
        texts_awaiting_words().remove(this);
    resolved_ = resolve_template(templ, record, *context);
    _show_resolved();
}

void DynamicTextItem::_show_resolved()
{
    // The alpha is left out: the default fill, transparent black, shows black text.
    const QString color = _text_color().name(QColor::HexRgb);
    last_html_ =
        QStringLiteral("<html><body style=\"font-family:'%1'; font-size:%2pt; color:%3; margin:0; padding:0\">")
            .arg(html_escape(font_family, HtmlEscapeMode::Quotes), QString::number(font_size), color)
        + *resolved_ + QStringLiteral("</body></html>");
    QTextDocument* doc = text_item->document();
    // The old text goes first and everything the layout depends on is set before the new text
    // arrives, so a long text is laid out once rather than on every step.
    doc->clear();
    QFont base(font_family);
    if (font_size > 0)
        base.setPointSizeF(font_size);
    base.setLetterSpacing(QFont::AbsoluteSpacing, char_spacing * base.pointSizeF());
    text_item->setFont(base);
    doc->setDefaultStyleSheet(QStringLiteral("body { color: %1; }").arg(color));
    doc->setDocumentMargin(0);
    text_item->setDefaultTextColor(_text_color().rgb());
    _apply_text_geometry();
    text_item->setHtml(last_html_);
    clipped_ = false;
    if (line_spacing != 1.0) {  // a proportional height of 100 % is the line's own
        QTextCursor cursor(doc);
        cursor.beginEditBlock();
        QTextBlockFormat format;
        format.setLineHeight(line_spacing * 100.0, QTextBlockFormat::ProportionalHeight);
        for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
            cursor.setPosition(block.position());
            cursor.mergeBlockFormat(format);
        }
        cursor.endEditBlock();
    }
    update_alignment();
    update_clipping();
}

namespace {

// The longest prefix of `plain` that fits `height` followed by "…", laid out as `doc` lays out
// plain text; empty when not even "…" alone fits. Paragraphs lay out on their own, so only the
// paragraph where the text overflows is tried again, in a scratch document: a few short layouts
// instead of one of the whole text per step.
QString longest_fitting_prefix(QTextDocument& doc, const QString& plain, double height)
{
    doc.setPlainText(plain);
    struct Paragraph {
        int start;
        double top;
        QString text;
    };
    QList<Paragraph> paragraphs;
    int overflowing = -1;
    QAbstractTextDocumentLayout* layout = doc.documentLayout();
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        const QRectF bounds = layout->blockBoundingRect(block);
        paragraphs.append({block.position(), bounds.top(), block.text()});
        if (bounds.bottom() > height) {
            overflowing = int(paragraphs.size()) - 1;
            break;
        }
    }
    if (overflowing < 0)
        overflowing = int(paragraphs.size()) - 1;
    QTextDocument probe;
    probe.setDefaultFont(doc.defaultFont());
    probe.setDefaultTextOption(doc.defaultTextOption());
    probe.setDocumentMargin(doc.documentMargin());
    probe.setTextWidth(doc.textWidth());
    for (int k = overflowing; k >= 0; --k) {
        const Paragraph& paragraph = paragraphs[k];
        const auto fits = [&](qsizetype length) {
            probe.setPlainText(paragraph.text.left(length) + ELLIPSIS);
            return paragraph.top + probe.size().height() <= height;
        };
        if (!fits(0))
            continue;  // the cut falls in an earlier paragraph
        qsizetype low = 1;
        qsizetype high = paragraph.text.size() + 1;
        qsizetype best = 0;
        while (low < high) {
            const qsizetype mid = (low + high) / 2;
            if (fits(mid)) {
                best = mid;
                low = mid + 1;
            } else {
                high = mid;
            }
        }
        return plain.left(paragraph.start + best) + ELLIPSIS;
    }
    return QString();
}

Qt::Alignment horizontal_alignment(const QString& align)
{
    if (align == QLatin1String("left"))
        return Qt::AlignLeft;
    if (align == QLatin1String("center"))
        return Qt::AlignHCenter;
    if (align == QLatin1String("right"))
        return Qt::AlignRight;
    return Qt::AlignJustify;
}

}  // namespace

void DynamicTextItem::_apply_text_geometry()
{
    // Either change lays the whole text out again: only a real change is made.
    QTextDocument* doc = text_item->document();
    if (doc->textWidth() != rect().width())
        text_item->setTextWidth(rect().width());
    const Qt::Alignment alignment = horizontal_alignment(h_align) | Qt::AlignTop;
    if (doc->defaultTextOption().alignment() != alignment) {
        QTextOption option = doc->defaultTextOption();
        option.setAlignment(alignment);
        doc->setDefaultTextOption(option);
    }
}

void DynamicTextItem::update_alignment()
{
    const QRectF box = rect();
    _apply_text_geometry();
    const double free = box.height() - text_item->document()->size().height();
    double y = 0.0;
    if (v_align == QLatin1String("center"))
        y = free / 2;
    else if (v_align == QLatin1String("bottom"))
        y = free;
    text_item->setPos(box.left(), box.top() + y);
}

void DynamicTextItem::update_clipping()
{
    QTextDocument* doc = text_item->document();
    const QRectF box = rect();
    _apply_text_geometry();
    if (doc->size().height() <= box.height() + FIT_TOLERANCE)
        return;
    doc->setPlainText(longest_fitting_prefix(*doc, doc->toPlainText(), box.height()));
    // Red marks a box whose text does not fit.
    text_item->setDefaultTextColor(Qt::red);
    clipped_ = true;
}

void DynamicTextItem::mousePressEvent(QGraphicsSceneMouseEvent* event)
{
    dragging_ = true;
    QGraphicsRectItem::mousePressEvent(event);
}

void DynamicTextItem::mouseReleaseEvent(QGraphicsSceneMouseEvent* event)
{
    dragging_ = false;
    QGraphicsRectItem::mouseReleaseEvent(event);
    update_content();
    update_clipping();
    update_alignment();
}

QVariant DynamicTextItem::itemChange(GraphicsItemChange change, const QVariant& value)
{
    const bool moved = change == ItemPositionHasChanged || change == ItemTransformHasChanged;
    if (change == ItemSelectedHasChanged || (moved && !dragging_)) {
        update_clipping();
        update_alignment();
    }
    return QGraphicsRectItem::itemChange(change, value);
}

void DynamicTextItem::_transform_geometry(const QTransform& trans)
{
    setRect(trans.mapRect(rect()));
    update_clipping();
    update_alignment();
}

std::unique_ptr<BaseItem> DynamicTextItem::clone() const
{
    auto copy = std::make_unique<DynamicTextItem>(rect());
    copy->project = project;
    copy->item_id = item_id;
    copy->templ = templ;
    copy->h_align = h_align;
    copy->v_align = v_align;
    copy->font_family = font_family;
    copy->font_size = font_size;
    copy->line_spacing = line_spacing;
    copy->char_spacing = char_spacing;
    copy->show_border = show_border;
    _copy_common_to(*copy);
    copy->setZValue(zValue());
    copy->setOpacity(opacity());
    copy->setVisible(isVisible());
    copy->update_style();
    copy->update_content();
    return copy;
}

void DynamicTextItem::save(DesignerItemRecord& record) const
{
    BaseItem::save(record);
    record.rect = rect();
    DynamicTextRecord text;
    text.item_id = item_id;
    text.templ = templ;
    text.h_align = h_align;
    text.v_align = v_align;
    text.font_family = font_family;
    text.font_size = font_size;
    text.line_spacing = line_spacing;
    text.char_spacing = char_spacing;
    text.show_border = show_border;
    text.last_html = text_item->toHtml();
    text.write_to(record);
}

void DynamicTextItem::load(const DesignerItemRecord& record, bool apply_pos, bool apply_transform)
{
    BaseItem::load(record, apply_pos, apply_transform);
    if (record.rect)
        setRect(*record.rect);
    const DynamicTextRecord text = DynamicTextRecord::from_record(record);
    item_id = text.item_id;
    templ = text.templ;
    h_align = text.h_align;
    v_align = text.v_align;
    font_family = text.font_family;
    font_size = text.font_size;
    line_spacing = text.line_spacing;
    char_spacing = text.char_spacing;
    show_border = text.show_border;
    QFont recorded(font_family);
    if (font_size > 0)
        recorded.setPointSizeF(font_size);
    text_item->setFont(recorded);
    if (fill_color.isValid())
        text_item->setDefaultTextColor(fill_color);
    update_style();
    update_content();
    update_alignment();
    update_clipping();
}
