/*
 * Builds an editable view of a Card it shares with its other owners. The constructor creates the
 * widgets once from the card's current state: icon and text in the top row, then the picture and
 * tags if there are any. Edits travel back through the callback given to the text editor, which
 * rewrites the card's HTML and then notifies the host. The host is held by reference and must
 * outlive this widget.
 */
#include "writer/compass_card.h"

#include "model/asset_folders.h"
#include "model/card.h"
#include "model/color_tables.h"
#include "widgets/tag_pill_bar.h"
#include "writer/compass_host.h"
#include "writer/compass_text_edit.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

constexpr int MIN_POINT_SIZE = 10;

}  // namespace

CompassCard::CompassCard(std::shared_ptr<Card> card, CompassHost& host, QWidget* parent)
    : QFrame(parent), card_(std::move(card)), host_(host)
{
    const CardTheme& theme = card_theme(card_->theme);
    setObjectName(QStringLiteral("compass_card"));
    // The rule names this object because QLabel is a QFrame as well: a plain QFrame rule would
    // also draw the border round the labels inside.
    setStyleSheet(QStringLiteral("QFrame#compass_card { background: %1; color: %2; border: 1px solid %3; "
                                 "border-radius: 4px; }")
                      .arg(QLatin1String(theme.bg), QLatin1String(theme.text), QLatin1String(theme.border)));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->setSpacing(0);
    layout->addWidget(_build_top_row());
    _add_image(layout);
    _add_tags(layout);
}

QWidget* CompassCard::_build_top_row()
{
    const CardTheme& theme = card_theme(card_->theme);
    // Created without a parent; adding it to the card's layout makes the card its owner. The other
    // child widgets here are handed over in the same way.
    auto* row = new QWidget;
    row->setStyleSheet(QStringLiteral("background: transparent;"));
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    if (card_->icon) {
        const QPixmap icon(resolve_asset(QStringLiteral("card_icons/%1.png").arg(*card_->icon)));
        if (!icon.isNull()) {
            auto* picture = new QLabel;
            // The icon is fitted inside the square and keeps its shape: 36 by 18 pixels become 18
            // by 9.
            picture->setPixmap(icon.scaled(ICON_SIDE, ICON_SIDE, Qt::KeepAspectRatio, Qt::SmoothTransformation));
            picture->setStyleSheet(QStringLiteral("background: transparent; border: none;"));
            layout->addWidget(picture, 0, Qt::AlignTop);
        }
    }
    editor_ = new CompassTextEdit(1, host_.pending_edits(), [this](CompassTextEdit& edited) {
        card_->text = edited.toHtml();
        host_.mark_planner_dirty();
        host_.compass_changed_project();
    });
    editor_->setStyleSheet(QStringLiteral("QTextEdit { background: transparent; border: none; color: %1; }")
                               .arg(QLatin1String(theme.text)));
    QFont font = editor_->font();
    // `pointSize` is -1 for a font sized in pixels, and such a font gets the minimum here as well.
    font.setPointSize(std::max(MIN_POINT_SIZE, font.pointSize()));
    editor_->setFont(font);
    editor_->setHtml(card_->text);
    editor_->mark_loaded();
    connect(editor_, &CompassTextEdit::focused, this, [this] { emit focused(this); });
    layout->addWidget(editor_, 1);
    return row;
}

void CompassCard::_add_image(QVBoxLayout* layout)
{
    if (!card_->image_b64 && !card_->thumb_b64)
        return;
    const QPixmap picture = card_->get_thumb_pixmap();
    if (picture.isNull())
        return;  // not an image we can read: the card shows without it
    auto* label = new QLabel;
    // The height follows the width, so 440 by 300 is shown as 220 by 150. Narrower pictures are
    // enlarged to the same width.
    label->setPixmap(picture.scaledToWidth(IMAGE_WIDTH, Qt::SmoothTransformation));
    label->setStyleSheet(QStringLiteral("background: transparent; border: none;"));
    layout->addSpacing(4);
    layout->addWidget(label);
}

void CompassCard::_add_tags(QVBoxLayout* layout)
{
    auto* pills = new TagPillBar;
    pills->set_tags(card_->tags);
    if (!pills->has_tags()) {
        // The bar has not been added to a layout, so no parent owns it and it has to be deleted
        // here.
        delete pills;
        return;
    }
    // Pills in the card's deep text colour: a faint fill of it reads on every pale card.
    const QColor ink(QLatin1String(card_theme(card_->theme).text));
    pills->set_palette(ink, ink);
    pills->setStyleSheet(QStringLiteral("background: transparent; border: none;"));
    layout->addWidget(pills);
}

void CompassCard::apply_format(const QString& format)
{
    QTextCharFormat change;
    // One format, the one at the cursor, decides the direction for the whole selection, so mixed
    // text ends up uniform instead of each part being flipped. Any weight above normal counts as
    // bold and is toggled back to normal.
    const QTextCharFormat current = editor_->textCursor().charFormat();
    if (format == QLatin1String("bold"))
        change.setFontWeight(current.fontWeight() > QFont::Normal ? QFont::Normal : QFont::Bold);
    else if (format == QLatin1String("italic"))
        change.setFontItalic(!current.fontItalic());
    else
        return;
    // This is a copy of the editor's cursor. Without a selection, merging into it changes no text,
    // and it is the editor's own merge below that sets the format for what is typed next.
    QTextCursor cursor = editor_->textCursor();
    cursor.mergeCharFormat(change);
    editor_->mergeCurrentCharFormat(change);
}

#include "moc_compass_card.cpp"
