/*
 * Renders a Scrivener project index as XML text in a single pass. render_scrivx() opens the root,
 * writes the binder tree recursively, then collections, section types, labels, statuses and
 * keywords, all into one IndexLines. That object's depth sets the indent, so each open() needs its
 * close() in reverse order. The ids in the items' metadata must agree with the label, status and
 * keyword lists written after the binder. Fresh identifiers are made on each call, so rendering
 * the same input twice gives different text.
 */
#include "interchange/scriv_index.h"

#include "interchange/scriv_format.h"
#include "interchange/xml_text.h"
#include "model/color_tables.h"
#include "platform/html_escape.h"

#include <QColor>
#include <QRegularExpression>
#include <QUuid>

namespace scriv {
namespace {

// The length of this table also sets how many theme labels are written and where theme_color()
// clamps.
constexpr std::array<const char*, 10> THEME_FALLBACKS{"#ffffff", "#fde2e1", "#fdebd0", "#fdf6c3", "#e2f0cb",
                                                      "#cde7e3", "#d6e4f0", "#e3dcf2", "#f3dcec", "#e6e6e6"};
// Three fractions of 255, in the form scrivener_color() gives: red 0, green 108 (108 / 255 =
// 0.423529), blue 105.
const QString NO_LABEL_COLOR = QStringLiteral("0.000000 0.423529 0.411765");

// Escapes quotes too, because the result goes into double-quoted attributes as well as between
// tags.
QString xml_text(const QString& text) { return html_escape(xml_safe_text(text), HtmlEscapeMode::Quotes); }

QString yes_no(bool value) { return value ? QStringLiteral("Yes") : QStringLiteral("No"); }

// Lines of the index, each indented two blanks per level.
class IndexLines {
public:
    // Writes the text as it is, as do open() and close(); the caller escapes what it puts in. At
    // depth 2 a line starts with four blanks.
    void line(const QString& text) { lines_.append(QString(depth_ * 2, u' ') + text); }
    void open(const QString& start_tag)
    {
        // The tag is written before the depth grows, and close() shrinks the depth before writing,
        // so both tags of a pair line up.
        line(start_tag);
        ++depth_;
    }
    void close(const QString& end_tag)
    {
        --depth_;
        line(end_tag);
    }
    // "<name>text</name>" with the text escaped.
    void element(const QString& name, const QString& text)
    {
        // Only the text is escaped; the name must already be a valid tag name.
        line(u'<' + name + u'>' + xml_text(text) + QStringLiteral("</") + name + u'>');
    }
    QString text() const { return lines_.join(u'\n') + u'\n'; }

private:
    QStringList lines_;
    int depth_ = 0;
};

void write_meta(IndexLines& out, const BinderItem& item)
{
    // An item without metadata still gets the element, but empty.
    if (!item.meta) {
        out.line(QStringLiteral("<MetaData/>"));
        return;
    }
    const BinderMeta& meta = *item.meta;
    out.open(QStringLiteral("<MetaData>"));
    out.element(QStringLiteral("LabelID"), QString::number(meta.label_id));
    out.element(QStringLiteral("StatusID"), QString::number(meta.status_id));
    // Three states: a value that is not set leaves the element out, which is different from
    // writing No.
    if (meta.include_in_compile)
        out.element(QStringLiteral("IncludeInCompile"), yes_no(*meta.include_in_compile));
    if (!meta.file_extension.isEmpty()) {
        out.element(QStringLiteral("FileExtension"), meta.file_extension);
        out.element(QStringLiteral("ShowSynopsisImage"), QStringLiteral("Yes"));
    }
    if (!meta.keywords.isEmpty()) {
        out.open(QStringLiteral("<Keywords>"));
        for (int id : meta.keywords)
            out.element(QStringLiteral("KeywordID"), QString::number(id));
        out.close(QStringLiteral("</Keywords>"));
    }
    out.close(QStringLiteral("</MetaData>"));
}

// Calls itself for the children, so the nesting of the XML and the depth of the calls follow the
// binder's own.
void write_item(IndexLines& out, const BinderItem& item, const QString& stamp)
{
    // `%3` stands twice, so one stamp fills both Created and Modified. Passing the values in one
    // arg() call replaces them in a single pass, so a "%1" inside a value is left alone.
    out.open(QStringLiteral("<BinderItem UUID=\"%1\" Type=\"%2\" Created=\"%3\" Modified=\"%3\">")
                 .arg(xml_text(item.uuid), xml_text(item.type), stamp));
    out.element(QStringLiteral("Title"), item.title);
    write_meta(out, item);
    // Media or text settings and bookmarks depend on the metadata being there; the children below
    // are written either way.
    if (item.meta) {
        if (item.type == TYPE_IMAGE) {
            out.open(QStringLiteral("<MediaSettings>"));
            out.element(QStringLiteral("ImageScaleFactor"), QStringLiteral("1"));
            out.element(QStringLiteral("ImageRotation"), QStringLiteral("None"));
            out.element(QStringLiteral("ImageScalesProportionally"), QStringLiteral("Yes"));
            out.close(QStringLiteral("</MediaSettings>"));
        } else {
            out.open(QStringLiteral("<TextSettings>"));
            out.element(QStringLiteral("TextSelection"), QStringLiteral("0,0"));
            out.close(QStringLiteral("</TextSettings>"));
        }
        if (!item.bookmarks.isEmpty()) {
            out.open(QStringLiteral("<Bookmarks>"));
            // The title goes in together with the uuid, in one arg() call, so a percent sign
            // followed by a digit in it stays as typed.
            for (const Bookmark& mark : item.bookmarks)
                out.line(QStringLiteral("<Bookmark BinderUUID=\"%1\">%2</Bookmark>")
                             .arg(xml_text(mark.uuid), xml_text(mark.title)));
            out.close(QStringLiteral("</Bookmarks>"));
        }
    }
    if (!item.children.isEmpty()) {
        out.open(QStringLiteral("<Children>"));
        for (const BinderItem& child : item.children)
            write_item(out, child, stamp);
        out.close(QStringLiteral("</Children>"));
    }
    out.close(QStringLiteral("</BinderItem>"));
}

void write_collections(IndexLines& out)
{
    out.open(QStringLiteral("<Collections>"));
    out.open(QStringLiteral("<Collection Type=\"Binder\" ID=\"%1\" Color=\"0.941176 0.937255 0.956863\">")
                 .arg(new_scrivener_uuid()));
    out.element(QStringLiteral("Title"), QStringLiteral("Binder"));
    out.close(QStringLiteral("</Collection>"));
    out.open(QStringLiteral("<Collection Type=\"RecentSearch\" Color=\"0.901961 0.901961 0.980392\">"));
    out.element(QStringLiteral("Title"), QStringLiteral("Search Results"));
    out.line(QStringLiteral("<SearchSettings Operator=\"Any\" Type=\"All\" Scope=\"All\" CompileSetting=\"All\" "
                            "CaseSensitive=\"No\" IgnoreDiacritics=\"No\"/>"));
    out.close(QStringLiteral("</Collection>"));
    out.close(QStringLiteral("</Collections>"));
}

void write_section_types(IndexLines& out)
{
    // Made once up front because each id used under LevelTypes has to match a definition above it.
    const QString heading = new_scrivener_uuid();
    const QString sub_heading = new_scrivener_uuid();
    const QString section = new_scrivener_uuid();
    out.open(QStringLiteral("<SectionTypes>"));
    out.open(QStringLiteral("<TypeDefinitions>"));
    for (const auto& [id, name] :
         {std::pair{heading, QStringLiteral("Heading")}, std::pair{sub_heading, QStringLiteral("Sub-Heading")},
          std::pair{section, QStringLiteral("Section")}})
        out.line(QStringLiteral("<Type ID=\"%1\">%2</Type>").arg(id, name));
    out.close(QStringLiteral("</TypeDefinitions>"));
    out.open(QStringLiteral("<LevelTypes>"));
    out.element(QStringLiteral("Folders"), heading);
    out.element(QStringLiteral("Containers"), section);
    out.element(QStringLiteral("Files"), section);
    out.close(QStringLiteral("</LevelTypes>"));
    out.close(QStringLiteral("</SectionTypes>"));
}

void write_label(IndexLines& out, int id, const QString& name, const QString& color)
{
    // The number goes in first, as it cannot contain a place marker; colour and name then follow
    // in one pass, so a name such as "50%2" is not expanded.
    out.line(QStringLiteral("<Label ID=\"%1\" Color=\"%2\">%3</Label>").arg(id).arg(color, xml_text(name)));
}

// Label 0 means none, the statuses take 1 upwards and the themes start at FIRST_THEME_LABEL, which
// must stay above the number of statuses or ids would collide. The status list below uses the same
// k + 1, so a status has the same number as label and as status.
void write_labels_and_statuses(IndexLines& out)
{
    out.open(QStringLiteral("<LabelSettings>"));
    out.element(QStringLiteral("Title"), QStringLiteral("Label"));
    out.element(QStringLiteral("DefaultLabelID"), QStringLiteral("0"));
    out.open(QStringLiteral("<Labels>"));
    write_label(out, 0, QStringLiteral("No Label"), NO_LABEL_COLOR);
    // STATUS_COLORS is read by the same index, so it needs an entry for each status in the same
    // order.
    for (int k = 0; k < TORVEL_STATUSES.size(); ++k)
        write_label(out, k + 1, TORVEL_STATUSES.at(k), scrivener_color(QLatin1String(STATUS_COLORS.at(size_t(k)))));
    for (int theme = 0; theme < int(THEME_FALLBACKS.size()); ++theme)
        write_label(out, FIRST_THEME_LABEL + theme, QStringLiteral("Theme %1").arg(theme),
                    scrivener_color(theme_color(theme)));
    out.close(QStringLiteral("</Labels>"));
    out.close(QStringLiteral("</LabelSettings>"));

    out.open(QStringLiteral("<StatusSettings>"));
    out.element(QStringLiteral("Title"), QStringLiteral("Status"));
    out.element(QStringLiteral("DefaultStatusID"), QStringLiteral("0"));
    out.open(QStringLiteral("<StatusItems>"));
    out.line(QStringLiteral("<Status ID=\"0\">No Status</Status>"));
    for (int k = 0; k < TORVEL_STATUSES.size(); ++k)
        out.line(QStringLiteral("<Status ID=\"%1\">%2</Status>").arg(k + 1).arg(TORVEL_STATUSES.at(k)));
    out.close(QStringLiteral("</StatusItems>"));
    out.close(QStringLiteral("</StatusSettings>"));
}

void write_keywords(IndexLines& out, const QList<Keyword>& keywords)
{
    // Without keywords the whole element is left out.
    if (keywords.isEmpty())
        return;
    out.open(QStringLiteral("<Keywords>"));
    // These ids are what the KeywordID entries of the items refer to.
    for (const Keyword& keyword : keywords) {
        out.open(QStringLiteral("<Keyword ID=\"%1\">").arg(keyword.id));
        out.element(QStringLiteral("Title"), keyword.title);
        out.close(QStringLiteral("</Keyword>"));
    }
    out.close(QStringLiteral("</Keywords>"));
}

// "#rrggbb" of a colour text in either hexadecimal form; empty when it does not read.
QString normalised_hex(const QString& text)
{
    static const QRegularExpression HEX(QStringLiteral("^#([0-9a-fA-F]{3}|[0-9a-fA-F]{6})$"));
    const QString trimmed = text.trimmed();
    if (!HEX.match(trimmed).hasMatch())
        return {};
    // Four characters are the short form, whose digits are each doubled: "#1aF" becomes "#11aaff".
    if (trimmed.size() == 4)
        return QStringLiteral("#%1%1%2%2%3%3").arg(trimmed.at(1)).arg(trimmed.at(2)).arg(trimmed.at(3)).toLower();
    return trimmed.toLower();
}

}  // namespace

QString scrivener_color(const QString& hex)
{
    const QColor color(normalised_hex(hex));
    const QColor valid = color.isValid() ? color : QColor(Qt::white);
    return QStringLiteral("%1 %2 %3")
        .arg(valid.red() / 255.0, 0, 'f', 6)
        .arg(valid.green() / 255.0, 0, 'f', 6)
        .arg(valid.blue() / 255.0, 0, 'f', 6);
}

// Out-of-range themes go to the nearest end, so -3 reads entry 0 and 12 reads entry 9. The
// fallback steps in when `themes` is shorter than that or its colour does not read, so the result
// always is a full "#rrggbb".
QString theme_color(int theme)
{
    const size_t index = size_t(std::clamp(theme, 0, int(THEME_FALLBACKS.size()) - 1));
    const QString hex = index < themes.size() ? normalised_hex(QLatin1String(themes[index].bg)) : QString();
    return hex.isEmpty() ? QLatin1String(THEME_FALLBACKS[index]) : hex;
}

// The conversion to UTC is what makes the fixed "+0000" true: 14:07 in a zone two hours ahead is
// written as 12:07:00 +0000.
QString scrivener_timestamp(const QDateTime& utc)
{
    return utc.toUTC().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) + QStringLiteral(" +0000");
}

// Upper case with hyphens and no braces, 36 characters long.
QString new_scrivener_uuid() { return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper(); }

QString render_scrivx(const IndexInput& input)
{
    // Taken once, so the project and its items all carry the same time.
    const QString stamp = scrivener_timestamp(input.now);
    IndexLines out;
    out.line(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
    // Template, version and creator come from the input where it has them, else from the defaults
    // here; Identifier and ModID are new and differ from each other.
    out.open(QStringLiteral("<ScrivenerProject Template=\"%1\" Version=\"%2\" Identifier=\"%3\" Creator=\"%4\" "
                            "Device=\"%5\" Modified=\"%6\" ModID=\"%7\">")
                 .arg(xml_text(input.attributes.templ.value_or(QStringLiteral("No"))),
                      xml_text(input.attributes.version.value_or(INDEX_VERSION)), new_scrivener_uuid(),
                      xml_text(input.attributes.creator.value_or(INDEX_CREATOR)), INDEX_DEVICE, stamp,
                      new_scrivener_uuid()));
    out.open(QStringLiteral("<Binder>"));
    for (const BinderItem& item : input.top)
        write_item(out, item, stamp);
    out.close(QStringLiteral("</Binder>"));
    write_collections(out);
    write_section_types(out);
    write_labels_and_statuses(out);
    write_keywords(out, input.keywords);
    out.close(QStringLiteral("</ScrivenerProject>"));
    return out.text();
}

}  // namespace scriv
