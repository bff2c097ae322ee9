// The curated font tables that the editors, the designer, the styles and publishing share:
// book and screenplay families with the files of their faces, and the book families' size
// factors. Font packs extend them once per process.
#pragma once

#include <QHash>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

// Style key ("regular", "bold", "italic", "bold_italic") -> path relative to the asset tree.
using FontFaces = QMap<QString, QString>;

struct FontFamilyEntry {
    QString family;
    FontFaces faces;
};

// Families in a fixed order; a merged entry replaces its namesake in place or comes last.
class FontTable {
public:
    FontTable() = default;
    FontTable(std::initializer_list<FontFamilyEntry> entries);

    const FontFaces* faces(const QString& family) const;
    bool contains(const QString& family) const { return faces(family) != nullptr; }
    QStringList families() const;
    const QList<FontFamilyEntry>& entries() const { return entries_; }
    bool isEmpty() const { return entries_.isEmpty(); }

    // Replaces the entry of that name in place, or adds the family last.
    void insert_or_replace(const QString& family, const FontFaces& faces);

private:
    QList<FontFamilyEntry> entries_;
    // Family -> its index in entries_: a pack of many thousands of families must not make every
    // lookup and insertion walk the whole list.
    QHash<QString, qsizetype> positions_;
};

// Family -> size factor; families not listed use the factor of DEFAULT_SCALING_KEY.
using FontScaling = QMap<QString, double>;
inline const QString DEFAULT_SCALING_KEY = QStringLiteral("__DEFAULT__");

struct FontTables {
    FontTable BOOK_FONTS;
    FontTable SCREENPLAY_FONTS;
    FontScaling BOOK_FONT_SCALING;
};

// The tables as shipped, before any font pack.
FontTables builtin_font_tables();

// The shipped tables extended by the font packs of every asset root, user packs last; built on
// first use and unchanged afterwards.
const FontTables& font_tables();

// The book families' keys, sorted, as the font choosers list them.
QStringList get_book_font_names();
QStringList get_screenplay_font_names();
