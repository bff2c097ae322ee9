/*
 * Builds the tables of book and screenplay font families and their size factors, and keeps one
 * shared copy for the whole process. A FontTable pairs a list, which holds the order, with a hash
 * from family to list index; the constructor and later merges both add through
 * insert_or_replace(), which keeps the two in step. The first call of font_tables() fills the
 * shipped tables, lets the font packs change them and fixes the result. The sorted name lists are
 * copies drawn from it.
 */
#include "model/font_tables.h"

#include "model/font_packs.h"
#include "model/model_log.h"
#include "platform/guarded.h"

#include <algorithm>

namespace {

// The folder is passed apart from the family because the two can differ: "EB Garamond" has its
// files in "EBGaramond", so its bold face becomes "fonts/book/EBGaramond/EBGaramond-Bold.ttf".
FontFamilyEntry book_family(const QString& family, const QString& folder, const QString& regular, const QString& bold,
                            const QString& italic, const QString& bold_italic)
{
    const QString base = QStringLiteral("fonts/book/") + folder + '/';
    return {family,
            {{"regular", base + regular},
             {"bold", base + bold},
             {"italic", base + italic},
             {"bold_italic", base + bold_italic}}};
}

// The family name doubles as the folder name here, so renaming a family also changes its paths.
// Only two faces are set; looking up "italic" in them finds no entry.
FontFamilyEntry screenplay_family(const QString& family, const QString& regular, const QString& bold)
{
    const QString base = QStringLiteral("fonts/screenplay/") + family + '/';
    return {family, {{"regular", base + regular}, {"bold", base + bold}}};
}

// The style keys name roles, not the weight of the file: "bold" is a semibold file for Cabin and a
// medium one for Fira Sans. The order of the rows is the order that families() and entries() give.
FontTable builtin_book_fonts()
{
    return {
        book_family("Alegreya Sans", "Alegreya Sans", "alegreya-sans.regular.ttf", "alegreya-sans.bold.ttf",
                    "alegreya-sans.italic.ttf", "alegreya-sans.bold-italic.ttf"),
        book_family("Asap", "Asap", "asap.regular.ttf", "asap.bold.ttf", "asap.italic.ttf", "asap.bold-italic.ttf"),
        book_family("Baskervville", "Baskervville", "Baskervville-Regular.ttf", "Baskervville-SemiBold.ttf",
                    "Baskervville-Italic.ttf", "Baskervville-SemiBoldItalic.ttf"),
        book_family("Cabin", "Cabin", "cabin.regular.ttf", "cabin.semibold.ttf", "cabin.italic.ttf",
                    "cabin.semibold-italic.ttf"),
        book_family("Caudex", "Caudex", "Caudex-Regular.ttf", "Caudex-Bold.ttf", "Caudex-Italic.ttf",
                    "Caudex-BoldItalic.ttf"),
        book_family("Cause", "Cause", "regular.ttf", "bold.ttf", "italic.ttf", "bitalic.ttf"),
        book_family("Cormorant Garamond", "Cormorant Garamond", "CormorantGaramond-Regular.ttf",
                    "CormorantGaramond-SemiBold.ttf", "CormorantGaramond-Italic.ttf",
                    "CormorantGaramond-SemiBoldItalic.ttf"),
        book_family("Crimson", "Crimson", "Crimson-Roman.ttf", "Crimson-Semibold.ttf", "Crimson-Italic.ttf",
                    "Crimson-SemiboldItalic.ttf"),
        book_family("EB Garamond", "EBGaramond", "EBGaramond-Regular.ttf", "EBGaramond-Bold.ttf",
                    "EBGaramond-Italic.ttf", "EBGaramond-BoldItalic.ttf"),
        book_family("Fira Sans", "Fira Sans", "fira-sans.book.ttf", "fira-sans.medium.ttf", "fira-sans.book-italic.ttf",
                    "fira-sans.semibold-italic.ttf"),
        book_family("Junicode", "Junicode", "Junicode.ttf", "Junicode-Bold.ttf", "Junicode-Italic.ttf",
                    "Junicode-BoldItalic.ttf"),
        // The folder's spelling (one "l") is the shipped one.
        book_family("Libre Baskerville", "Libre Baskervile", "libre-baskerville.regular.ttf",
                    "libre-baskerville.bold.ttf", "libre-baskerville.italic.ttf", "bitalic.ttf"),
        book_family("Lora", "Lora", "lora.regular.ttf", "lora.bold.ttf", "lora.italic.ttf", "lora.bold-italic.ttf"),
        book_family("Merriweather", "Merriweather", "Merriweather-Regular.ttf", "Merriweather-Bold.ttf",
                    "Merriweather-Italic.ttf", "Merriweather-BoldItalic.ttf"),
        book_family("Nunito Sans", "Nunito Sans", "NunitoSans-Regular.ttf", "NunitoSans-Bold.ttf",
                    "NunitoSans-Italic.ttf", "NunitoSans-BoldItalic.ttf"),
        book_family("Old Standard TT", "Old Standard TT", "old-standard-tt.regular.ttf", "old-standard-tt.bold.ttf",
                    "old-standard-tt.italic.ttf", "OldStandardTT-BoldItalic.ttf"),
        book_family("Rosario", "Rosario", "rosario.regular.ttf", "rosario.bold.ttf", "rosario.italic.ttf",
                    "rosario.bold-italic.ttf"),
        book_family("Spectral", "Spectral", "spectral.regular.ttf", "spectral.semibold.ttf", "spectral.italic.ttf",
                    "spectral.bold-italic.ttf"),
        book_family("Tex Gyre Pagella", "Tex Gyre Pagella", "tex-gyre-pagella.regular.otf", "tex-gyre-pagella.bold.otf",
                    "tex-gyre-pagella.italic.otf", "tex-gyre-pagella.bold-italic.otf"),
        // "Volkorn" (one "l") is the family and folder name of the Vollkorn files.
        book_family("Volkorn", "Volkorn", "Vollkorn-Regular.ttf", "Vollkorn-Bold.ttf", "Vollkorn-Italic.ttf",
                    "Vollkorn-BoldItalic.ttf"),
    };
}

FontTable builtin_screenplay_fonts()
{
    return {
        screenplay_family("Courier Prime", "Courier-Prime Regular.ttf", "Courier-Prime Bold.ttf"),
        screenplay_family("Courier Prime Sans", "courier-prime-sans.regular.ttf", "courier-prime-sans.bold.ttf"),
        screenplay_family("Torvel Clarity", "TorvelClarity.ttf", "TorvelClarity-Bold.ttf"),
        screenplay_family("Torvel Drafted", "TorvelDrafted.ttf", "TorvelDrafted-Bold.ttf"),
        screenplay_family("Torvel Nova", "TorvelNova.ttf", "TorvelNova-Bold.ttf"),
        screenplay_family("Torvel Handscript", "TorvelHandscript.ttf", "TorvelHandscript-Bold.ttf"),
        screenplay_family("Torvel Manuscript", "TorvelManuscript.ttf", "TorvelManuscript-Bold.ttf"),
        screenplay_family("Torvel Misprint", "TorvelMisprint.ttf", "TorvelMisprint-Bold.ttf"),
        screenplay_family("Torvel Ribbon", "TorvelRibbon.ttf", "TorvelRibbon-Bold.ttf"),
        screenplay_family("Torvel Typecast", "TorvelTypecast.ttf", "TorvelTypecast-Bold.ttf"),
    };
}

// Keys must match the family names of builtin_book_fonts() exactly, "Volkorn" included; a family
// without a key here falls to the default factor of 1.0. The map orders itself by key, so the
// order of the rows has no effect.
FontScaling builtin_book_font_scaling()
{
    return {{"Alegreya Sans", 1.1},
            {"Asap", 0.98},
            {"Baskervville", 1.05},
            {"Cabin", 1.0},
            {"Caudex", 0.9},
            {"Cause", 1.0},
            {"Cormorant Garamond", 1.18},
            {"Crimson", 1.18},
            {"EB Garamond", 1.2},
            {"Fira Sans", 0.99},
            {"Junicode", 1.15},
            {"Libre Baskerville", 1.15},
            {"Libre Caslon", 1.12},
            {"Lora", 1.03},
            {"Merriweather", 0.96},
            {"Nunito Sans", 1.08},
            {"Old Standard TT", 1.15},
            {"Rosario", 1.1},
            {"Spectral", 1.07},
            {"Tex Gyre Pagella", 1.05},
            {"Volkorn", 1.08},
            {DEFAULT_SCALING_KEY, 1.0}};
}

// Sorts its own copy, so the caller's order is untouched. QString's "<" compares character codes,
// so capitals come before small letters whatever the locale.
QStringList sorted(QStringList names)
{
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace

// A family listed twice keeps its first place and takes the faces of its last entry.
FontTable::FontTable(std::initializer_list<FontFamilyEntry> entries)
{
    for (const FontFamilyEntry& entry : entries)
        insert_or_replace(entry.family, entry.faces);
}

// Null for an unknown family; names match case-sensitively. The pointer leads into entries_, so do
// not keep it across insert_or_replace(), which may move the list's storage.
const FontFaces* FontTable::faces(const QString& family) const
{
    const auto found = positions_.constFind(family);
    return found == positions_.cend() ? nullptr : &entries_[*found].faces;
}

QStringList FontTable::families() const
{
    QStringList names;
    names.reserve(entries_.size());
    for (const FontFamilyEntry& entry : entries_)
        names.append(entry.family);
    return names;
}

void FontTable::insert_or_replace(const QString& family, const FontFaces& faces)
{
    const auto found = positions_.constFind(family);
    if (found != positions_.cend()) {
        // The faces are swapped as a whole, not merged by style: a replacement with only "regular"
        // leaves the family without its former bold and italic.
        entries_[*found].faces = faces;
        return;
    }
    // The size before the append is the index the new entry will have: after the 20 shipped book
    // families, the next new one gets 20. Appending first would store an index one too high.
    positions_.insert(family, entries_.size());
    entries_.append({family, faces});
}

FontTables builtin_font_tables()
{
    return {builtin_book_fonts(), builtin_screenplay_fonts(), builtin_book_font_scaling()};
}

// Concurrent first callers wait until the tables are built, as C++ guarantees for a local static.
// Nothing that runs inside the initialiser may call font_tables() again, since re-entering it is
// undefined behaviour.
const FontTables& font_tables()
{
    static const FontTables tables = [] {
        FontTables built = builtin_font_tables();
        // A failure may come after some packs have already been merged, so the tables are built
        // afresh instead of being kept half extended.
        if (!guarded(lcModel(), "Font-pack discovery failed; falling back to hardcoded fonts:", [&] {
                extend_with_font_packs(built);
            }))
            built = builtin_font_tables();
        return built;
    }();
    return tables;
}

QStringList get_book_font_names() { return sorted(font_tables().BOOK_FONTS.families()); }
QStringList get_screenplay_font_names() { return sorted(font_tables().SCREENPLAY_FONTS.families()); }
