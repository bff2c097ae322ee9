// Makes the shipped designer templates in resources/designer_templates: for each, the design
// (NAME.tdt) built from real design items and saved as the designer saves them, its description
// (NAME.json), and its picture (NAME.png), the design's pages drawn with their sample text.
// Run from the build: make_designer_templates <resources/designer_templates> <staged program folder>
#include "designer/content_records.h"
#include "designer/item_registry.h"
#include "designer/layout_manager.h"
#include "designer/page_content_overlay.h"
#include "designer/page_item.h"
#include "designer/preview_fonts.h"
#include "designer/shape_items.h"
#include "designer/text_items.h"
#include "model/asset_folders.h"
#include "model/font_tables.h"
#include "platform/json_text.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QGraphicsScene>
#include <QImage>
#include <QPainter>
#include <QTextStream>

#include <memory>

namespace {

// Builds three designs out of real pages and items on an off-screen graphics scene and writes each
// as a set of files. Each make function fills its own builder, placing pages first because the
// items are positioned from them, and hands it to one writer that saves the state and then draws
// the picture. The main function must set up the asset folders and the preview fonts before that,
// since the text items look up their families while the designs are built. A write that fails ends
// the program at once.
constexpr double DPI = 72.0;
const QString LAYER_ID = QStringLiteral("layer_main");

// A null value in either settings field means the template has none: the layout then keeps its own
// preview settings, and the key for the publisher settings is left out of the design.
struct TemplateSpec {
    QString base_name;
    ordered_json info;
    ordered_json preview_settings;  // of the template's layout; null for none
    ordered_json publisher_settings;
};

// Builds a design on a scene the way the designer holds it: pages in one layout, design items in
// one content on one layer.
class DesignBuilder {
public:
    // The ids are fixed strings, not generated ones, so a rerun does not change them in the
    // shipped templates. The content is tied to the layout by its id, so the layout's id has to be
    // set first.
    DesignBuilder(const QString& layout_name, const QString& content_name) : layouts_(scene_)
    {
        layout_.id = QStringLiteral("layout_1");
        layout_.name = layout_name;
        content_.id = QStringLiteral("content_1");
        content_.name = content_name;
        content_.layout_id = layout_.id;
        content_.layers.append(LayerRecord::full(LAYER_ID, QStringLiteral("Layer 1")));
    }

    // The scene takes ownership of the new page, so the returned reference is valid as long as the
    // builder lives. The id is made from the name, "verso" giving "verso_id", so names must differ
    // within a design.
    PageItem& page(const QString& name, double width_mm, double height_mm, const PageMargins& margins,
                   const QString& page_type, const QPointF& pos)
    {
        auto* page = new PageItem(width_mm, height_mm, margins, QStringLiteral("mm"), DPI, name);
        page->id = name + QStringLiteral("_id");
        page->page_type = page_type;
        page->setPos(pos);
        scene_.addItem(page);
        pages_.append(page);
        return *page;
    }

    // The shape itself starts at its own origin and is moved into place with setPos, so the saved
    // item carries its place in its position alone. An ellipse fills the given rectangle, which
    // makes a square one a circle.
    void rect(const QRectF& scene_rect, const QColor& fill, double outline = 0.0, bool ellipse = false)
    {
        std::unique_ptr<BaseItem> item;
        if (ellipse)
            item = std::make_unique<EllipseItem>(QRectF(QPointF(), scene_rect.size()));
        else
            item = std::make_unique<RectItem>(QRectF(QPointF(), scene_rect.size()));
        item->set_fill_color(fill);
        item->set_outline_width(outline);
        item->set_outline_color(fill.darker(140));
        item->graphics_item()->setPos(scene_rect.topLeft());
        add(std::move(item));
    }

    // The position is the item's top left corner in scene units, not a baseline or a centre;
    // callers who want centred words must work out the offset themselves.
    void text(const QString& words, const QPointF& pos, const QString& family, double size, const QColor& color,
              bool bold = false)
    {
        auto item = std::make_unique<TextItem>(words);
        QFont font(family);
        font.setPointSizeF(size);
        font.setBold(bold);
        item->setFont(font);
        item->set_fill_color(color);
        item->set_outline_width(0.0);
        item->setPos(pos);
        add(std::move(item));
    }

    // The design as a DesignerState, every item saved by its own class.
    ordered_json state(const ordered_json& preview_settings)
    {
        if (!preview_settings.is_null())
            layout_.preview_settings = preview_settings;
        // Cleared before it is filled, so a second call does not list the pages twice. The layout
        // needs both its settings and its page references before it goes to the manager and is
        // saved below.
        layout_.items.clear();
        for (const PageItem* page : pages_)
            layout_.items.append({layout_ref_type(*page), page->name});
        layouts_.layouts = {layout_};
        ordered_json items = ordered_json::array();
        // Descending order returns the topmost item first, so the saved list runs from the last
        // item added back to the first.
        for (QGraphicsItem* graphics : scene_.items(Qt::DescendingOrder)) {
            // The scene deals in plain graphics items, so the cast finds those that are also
            // design items; saving through the base class then lets each type write its own
            // fields.
            auto* item = dynamic_cast<BaseItem*>(graphics);
            if (!item)
                continue;  // the pages' sample-text overlays
            DesignerItemRecord record;
            item->save(record);
            items.push_back(record.to_dict());
        }
        ordered_json contents = ordered_json::array({content_.to_dict()});
        return {{"scene_rect", {0, 0, 4000, 2500}},
                {"items", items},
                {"mode", "designer"},
                {"content_manager",
                 {{"contents", contents}, {"current_content_id", content_.id}, {"current_layer_id", LAYER_ID}}},
                {"layout_manager", {{"layouts", {layout_.to_dict()}}, {"current_layout_id", layout_.id}}}};
    }

    // The pages with the design and the sample text, scaled to fit `box`.
    QImage picture(const QSize& box)
    {
        QRectF area;
        for (const PageItem* page : pages_)
            area |= page->sceneBoundingRect();
        area.adjust(-12, -12, 12, 12);
        const QSize size = area.size().scaled(box, Qt::KeepAspectRatio).toSize();
        QImage image(size, QImage::Format_RGB32);
        // A new QImage holds undefined pixels, so the background has to be filled before the scene
        // is drawn over it.
        image.fill(QColor(0xe7, 0xe3, 0xd8));
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        scene_.render(&painter, QRectF(QPointF(), size), area);
        // Painting has to be finished before the image is handed out, as the painter still refers
        // to it.
        painter.end();
        return image;
    }

private:
    // One counter gives both the id and the stacking height, so items added later lie over earlier
    // ones, and the order of the calls in a design matters. The record is written before release()
    // gives the item to the scene, which owns it from then on.
    void add(std::unique_ptr<BaseItem> item)
    {
        item->id = QStringLiteral("item_%1").arg(++counter_);
        item->graphics_item()->setZValue(counter_);
        content_.items.append({item->id, LAYER_ID});
        scene_.addItem(item.release()->graphics_item());
    }

    // The scene is declared before the layout manager because members are built in this order and
    // the manager's constructor receives the scene. The list of pages only points at items the
    // scene owns.
    QGraphicsScene scene_;
    LayoutManager layouts_;
    LayoutRecord layout_;
    ContentRecord content_;
    QList<PageItem*> pages_;
    int counter_ = 0;
};

// The serif face the designer gives new text.
QString serif_family()
{
    // The static value loads the font once, at the first call, so the asset folders must be
    // installed by then. If the file cannot be loaded the list of families is empty, and the
    // generic "serif" is used.
    static const QString family = [] {
        const int id = QFontDatabase::addApplicationFont(
            resolve_asset(QStringLiteral("fonts/general/Serif/playfair-display.regular.ttf")));
        const QStringList families = QFontDatabase::applicationFontFamilies(id);
        return families.isEmpty() ? QStringLiteral("serif") : families.first();
    }();
    return family;
}

QString courier_display_name() { return QStringLiteral("Courier Prime"); }

QString courier_family()
{
    // The family name that the drawing needs can differ from the name shown to the user, so it is
    // looked up among the preview fonts, which must be loaded first. The display name is the
    // fallback.
    return preview_family_for(SCREENPLAY_FONT_CATEGORY, courier_display_name()).value_or(courier_display_name());
}

// Converts millimetres to scene units at 72 to the inch: 25.4 mm gives 72, and a page 127 mm wide
// is 360 units.
double mm(double value) { return value * DPI / 25.4; }

void write_file(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

// The design is saved before it is drawn: state() also puts the preview settings into the layout
// and the layout into the manager, so both are in place when the picture is made.
void write_template(const QString& folder, const TemplateSpec& spec, DesignBuilder& design)
{
    const QString base = QDir(folder).filePath(spec.base_name);
    ordered_json tdt{{"designer", design.state(spec.preview_settings)}};
    if (!spec.publisher_settings.is_null())
        tdt["publisher_settings"] = spec.publisher_settings;
    // Characters outside ASCII, such as the × in the cover's description, are written as UTF-8 and
    // not as escapes, which keeps the files readable.
    const JsonFormat indented{.indent = 1, .ensure_ascii = false};
    write_file(base + ".tdt", QByteArray::fromStdString(dumps(tdt, indented)) + '\n');
    write_file(base + ".json", QByteArray::fromStdString(dumps(spec.info, indented)) + '\n');
    // For PNG the quality number only sets the compression, and a low one asks for a small file;
    // no picture detail is lost.
    if (!design.picture(QSize(540, 405)).save(base + ".png", "PNG", 9))
        qFatal("cannot write %s.png", qPrintable(base));
}

void make_novel_interior(const QString& folder)
{
    DesignBuilder design(QStringLiteral("Interior"), QStringLiteral("Chapter pages"));
    const PageMargins margins{18, 22, 16, 16};
    PageItem& left = design.page(QStringLiteral("verso"), 127, 203, margins, QStringLiteral("Main Content"), {0, 0});
    PageItem& right = design.page(QStringLiteral("recto"), 127, 203, margins, QStringLiteral("Main Content"), {0, 0});
    left.is_left = true;
    // Both pages are created at the same place, so the spread has to be joined and its gap set
    // before the rules and headings below read the pages' positions.
    left.join_spread(right);
    left.maintain_gap();
    const QColor ink(0x44, 0x3a, 0x30);
    // The rule is inset 16 mm on both sides, the same as the two 16 mm margins: 127 - 32 leaves 95
    // mm, or about 269 units. The headings start at 6 mm and so sit above it at 12 mm.
    design.rect(QRectF(left.pos() + QPointF(mm(16), mm(12)), QSizeF(left.rect().width() - mm(32), 0.8)), ink);
    design.rect(QRectF(right.pos() + QPointF(mm(16), mm(12)), QSizeF(right.rect().width() - mm(32), 0.8)), ink);
    design.text(QStringLiteral("THE NAME OF THE BOOK"), left.pos() + QPointF(mm(16), mm(6)), serif_family(), 6, ink);
    // Placed from the right edge, to mirror the left page: the words start 44 mm before the edge,
    // which leaves 28 mm up to the 16 mm margin. A longer sample heading would need a larger
    // offset.
    design.text(QStringLiteral("Chapter title"), right.pos() + QPointF(right.rect().width() - mm(44), mm(6)),
                serif_family(), 6, ink);
    write_template(
        folder,
        {QStringLiteral("novel_interior"),
         {{"name", "Novel Interior"},
          {"author", "Torvel"},
          {"version", "1.0"},
          {"description", "A quiet spread for fiction: running heads over a hairline rule, generous margins and "
                          "<i>Main Content</i> pages that show your book's typography."},
          {"notes", "Choose the book for this design in the sidebar; the text is poured in when you "
                    "publish a <b>Designed Book</b>."},
          {"tags", {"novel", "interior", "spread"}}},
         {{"mode", "Book"},
          {"book", BookPreviewSettings{.font = font_tables().BOOK_FONTS.entries().first().family,
                                       .size = 11,
                                       .line_height = 1.4,
                                       .align = -5,
                                       .color = QStringLiteral("#222222")}
                       .to_dict()}},
         {{"content_type", "Designed Book"}}},
        design);
}

void make_screenplay_title_page(const QString& folder)
{
    DesignBuilder design(QStringLiteral("Screenplay"), QStringLiteral("Title page"));
    PageItem& title =
        design.page(QStringLiteral("title_page"), 215.9, 279.4, {25, 25, 38, 25}, QStringLiteral("Referenced"), {0, 0});
    // The pages are not a spread here, so the second is set beside the first by hand: 215.9 mm is
    // 612 units, and 40 more put its left edge at 652.
    design.page(QStringLiteral("script_page"), 215.9, 279.4, {25, 25, 38, 25}, QStringLiteral("Main Content"),
                {title.rect().width() + 40, 0});
    const QColor black(Qt::black);
    const double centre = title.rect().width() / 2;
    // The offsets from the centre are fixed, not measured from the text, so they need adjusting
    // when the words, the size or the font change.
    design.text(QStringLiteral("THE TITLE"), {centre - 60, mm(95)}, courier_family(), 16, black, true);
    design.text(QStringLiteral("Written by"), {centre - 38, mm(115)}, courier_family(), 12, black);
    design.text(QStringLiteral("Author Name"), {centre - 44, mm(125)}, courier_family(), 12, black);
    design.text(QStringLiteral("Contact details\nemail@example.com"), {mm(38), mm(245)}, courier_family(), 10, black);
    write_template(
        folder,
        {QStringLiteral("screenplay_title_page"),
         {{"name", "Screenplay Title Page"},
          {"author", "Torvel"},
          {"version", "1.0"},
          {"description", "A US Letter title page in the customary layout, followed by a script page "
                          "set in Courier."},
          {"notes", "Replace the title, the author and the contact details with your own."},
          {"tags", {"screenplay", "title page"}}},
         {{"mode", "Screenplay"}, {"screenplay", ScreenplayPreviewSettings{.font = courier_display_name()}.to_dict()}},
         {{"content_type", "Screenplay"}, {"paper_size", "Letter (US)"}}},
        design);
}

void make_cover(const QString& folder)
{
    DesignBuilder design(QStringLiteral("Cover"), QStringLiteral("Front cover"));
    PageItem& cover =
        design.page(QStringLiteral("front_cover"), 127, 203, {0, 0, 0, 0}, QStringLiteral("Referenced"), {0, 0});
    // All margins are 0 because the artwork covers the whole page, so the margin lines are hidden
    // as well.
    cover.set_margin_visible(false);
    const QSizeF size = cover.rect().size();
    // The background goes in first, to lie under everything else. The page stands at the scene's
    // origin, so page and scene coordinates are the same in this design.
    design.rect(QRectF(QPointF(), size), QColor(0x1f, 0x3b, 0x4d));
    // Both sides are 70 percent of the page's width, which gives a circle of 252 units, centred by
    // the 15 percent on either side. It runs from about 104 to 356 units down, just above the dark
    // band that starts at about 357.
    design.rect(
        QRectF(QPointF(size.width() * 0.15, size.height() * 0.18), QSizeF(size.width() * 0.7, size.width() * 0.7)),
        QColor(0xe9, 0xb8, 0x4a), 0.0, true);
    design.rect(QRectF(QPointF(0, size.height() * 0.62), QSizeF(size.width(), size.height() * 0.38)),
                QColor(0x12, 0x26, 0x33));
    // Both texts lie within the dark band, which starts at 62 percent of the height, so they have
    // to be added after it or it would hide them.
    design.text(QStringLiteral("THE TITLE"), {size.width() * 0.2, size.height() * 0.68}, serif_family(), 30,
                QColor(0xf4, 0xf1, 0xea), true);
    design.text(QStringLiteral("Author Name"), {size.width() * 0.3, size.height() * 0.85}, serif_family(), 14,
                QColor(0xe9, 0xb8, 0x4a));
    write_template(folder,
                   {QStringLiteral("cover"),
                    {{"name", "Cover"},
                     {"author", "Torvel"},
                     {"version", "1.0"},
                     {"description", "A front cover of 5 × 8 inches: a setting sun over dark water, with room "
                                     "for the title and the author's name."},
                     {"notes", "Change the colours from the sidebar; the publisher settings stay as they are."},
                     {"tags", {"cover"}}},
                    nullptr,
                    nullptr},
                   design);
}

}  // namespace

int main(int argc, char* argv[])
{
    // Fonts, graphics items and painting all need the application object, so it comes before
    // everything else.
    QApplication app(argc, argv);
    if (argc != 3) {
        QTextStream(stderr) << "usage: make_designer_templates <designer_templates folder> <program folder>\n";
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    // The asset folders point into the staged program folder and must be installed first: the
    // fonts loaded on the next line and the serif face are found through them.
    install_asset_folders({QDir(QString::fromLocal8Bit(argv[2])).filePath(QStringLiteral("torvel")), false,
                           QDir::tempPath(), std::nullopt});
    ensure_preview_fonts_loaded();
    // Creates the target folder together with any missing parents, since opening a file for
    // writing does not create folders.
    QDir().mkpath(folder);
    make_novel_interior(folder);
    make_screenplay_title_page(folder);
    make_cover(folder);
    return 0;
}
