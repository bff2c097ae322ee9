/*
 * Lists the drop-cap designs, finds the picture of a letter and rewrites the colours in its SVG
 * text. A chosen label becomes a folder through drop_cap_slug, and the folder and letter become a
 * file through drop_cap_picture_path. An empty string carries through these steps, so an unlisted
 * label ends as no picture. Recolouring takes the SVG text, not the path, so the file has to be
 * read in between.
 */
#include "designed_book/drop_caps.h"

#include "model/asset_folders.h"
#include "model/font_packs.h"

#include <QFileInfo>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QSet>

namespace {

Q_LOGGING_CATEGORY(lcDropCaps, "torvel.designed_book.drop_caps")

}  // namespace

const QList<DropCapDesign> DROP_CAP_DESIGN_TO_SLUG{
    {QStringLiteral("Serif"), QStringLiteral("serif")},
    {QStringLiteral("Sans"), QStringLiteral("sans")},
    {QStringLiteral("Blackletter"), QStringLiteral("blackletter")},
    {QStringLiteral("Rotunda"), QStringLiteral("rotunda")},
    {QStringLiteral("Celtic Knots"), QStringLiteral("celtic_knots")},
    {QStringLiteral("Decorative Script"), QStringLiteral("decorative_script")},
    {QStringLiteral("Playful"), QStringLiteral("playful")},
    {QStringLiteral("Quirky Fantasy"), QStringLiteral("quirky_fantasy")},
    {QStringLiteral("Geometric"), QStringLiteral("geometric")},
    {QStringLiteral("Ornamental Curves"), QStringLiteral("ornamental_curves")},
    {QStringLiteral("Ornamental Dark"), QStringLiteral("ornamental_dark")},
    {QStringLiteral("Ornamental Light"), QStringLiteral("ornamental_light")},
};

QList<DropCapDesign> drop_cap_designs()
{
    QList<DropCapDesign> designs = DROP_CAP_DESIGN_TO_SLUG;
    QSet<QString> built_in_slugs;
    QSet<QString> built_in_labels;
    for (const DropCapDesign& design : DROP_CAP_DESIGN_TO_SLUG) {
        built_in_slugs.insert(design.slug);
        built_in_labels.insert(design.label);
    }
    try {
        const QMap<QString, QString> packs = discover_drop_cap_packs_merged(built_in_slugs);
        for (auto it = packs.cbegin(); it != packs.cend(); ++it) {
            // drop_cap_slug returns the first design with a matching label, so a pack repeating a
            // built-in label would be listed but could not be reached.
            if (built_in_labels.contains(it.key())) {
                qCWarning(lcDropCaps).noquote()
                    << "Drop-cap pack label" << it.key() << "collides with built-in, skipping";
                continue;
            }
            designs.append({it.key(), it.value()});
        }
    } catch (const std::exception& e) {
        qCWarning(lcDropCaps) << "Drop-cap pack discovery failed; using hardcoded list only:" << e.what();
        // Returns the constant, not `designs`, which may already hold some packs when the
        // exception comes.
        return DROP_CAP_DESIGN_TO_SLUG;
    }
    return designs;
}

QString drop_cap_slug(const QList<DropCapDesign>& designs, const QString& label)
{
    for (const DropCapDesign& design : designs)
        if (design.label == label)
            return design.slug;
    return {};
}

QString drop_cap_picture_path(const QString& slug, QChar letter)
{
    if (slug.isEmpty())
        return {};
    // Slug "serif" with letter 'a' asks for "fonts/caps/serif/A.svg".
    const QString path = resolve_asset(QStringLiteral("fonts/caps/%1/%2.svg").arg(slug, letter.toUpper()));
    return QFileInfo(path).isFile() ? path : QString();
}

QString recolour_drop_cap_svg(const QString& svg, const QString& colour)
{
    // The second group remembers the quote character, so either style of quoting is matched and
    // kept: stroke='#333' changes only between its quotes. The lookahead spares fill="none", since
    // filling an outline-only shape would blot out the letter.
    static const QRegularExpression attribute(QStringLiteral("\\b(fill|stroke)\\s*=\\s*([\"'])(?!none\\2)[^\"']*\\2"));
    // Only hexadecimal values match here, so "fill:none" and named colours in a style stay as they
    // are.
    static const QRegularExpression declaration(QStringLiteral("\\b(fill|stroke)\\s*:\\s*#[0-9a-fA-F]{3,8}\\b"));
    QString recoloured = svg;
    recoloured.replace(attribute, QStringLiteral("\\1=\\2%1\\2").arg(colour));
    recoloured.replace(declaration, QStringLiteral("\\1:%1").arg(colour));
    return recoloured;
}
