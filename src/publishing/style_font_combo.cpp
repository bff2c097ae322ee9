#include "publishing/style_font_combo.h"

#include "publishing/style_css.h"
#include "publishing/style_fonts.h"

namespace {

constexpr int ENTRY_POINT_SIZE = 11;

}  // namespace

StyleFontCombo::StyleFontCombo(const QStringList& families, QWidget* parent) : QComboBox(parent) { addItems(families); }

void StyleFontCombo::show_family(const QString& family)
{
    QString wanted = family;
    if (wanted.isEmpty())
        wanted = count() > 0 ? itemText(0) : FALLBACK_FONT_FAMILY;
    int index = findText(wanted);
    if (index < 0) {
        insertItem(0, wanted);
        index = 0;
    }
    setCurrentIndex(index);
}

void StyleFontCombo::showPopup()
{
    if (!faces_shown_) {
        faces_shown_ = true;
        for (int i = 0; i < count(); ++i) {
            // The font system knows a family by its registered name ("Torvel Asap"); the entry's
            // text stays the table's name, which is what the style stores.
            QFont face(registered_font_name(itemText(i)), ENTRY_POINT_SIZE);
            setItemData(i, face, Qt::FontRole);
        }
    }
    QComboBox::showPopup();
}

#include "moc_style_font_combo.cpp"
