/*
 * Shows one index card as a tile of fixed width and offers to edit or delete it. The face is
 * rendered once, in the constructor, and is not redrawn here after a change. Both actions end by
 * calling on_changed_, which is not checked and so must hold a callable.
 */
#include "atlas/atlas_card_widget.h"

#include "atlas/atlas_host.h"
#include "atlas/atlas_log.h"
#include "atlas/atlas_panel.h"
#include "model/card_commands.h"
#include "model/card_container.h"
#include "model/color_tables.h"
#include "widgets/card_face.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QUndoStack>
#include <QVBoxLayout>

namespace {

constexpr int ICON_SIDE = 18;
constexpr int THUMBNAIL_WIDTH = 180;

}  // namespace

AtlasCardWidget::AtlasCardWidget(std::shared_ptr<Card> card, AtlasHost& host, Project& project, QUndoStack& undo_stack,
                                 std::function<void()> on_changed, QWidget* parent)
    : QWidget(parent), card_(std::move(card)), host_(host), project_(project), undo_stack_(undo_stack),
      on_changed_(std::move(on_changed))
{
    setFixedWidth(TILE_WIDTH);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(5, 5, 5, 5);
    auto* face = new WrappedLabel(card_face_html(*card_, ICON_SIDE, THUMBNAIL_WIDTH));
    face->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    // The tile's 220 pixels less the 5 pixel margin on either side leave these 210.
    face->setFixedWidth(TEXT_WIDTH);
    const CardTheme& theme = card_theme(card_->theme);
    face->setStyleSheet(QStringLiteral("QLabel { background-color: %1; color: %2; border: 1px solid %3; "
                                       "border-radius: 4px; padding: 8px; }")
                            .arg(QLatin1String(theme.bg), QLatin1String(theme.text), QLatin1String(theme.border)));
    layout->addWidget(face);
}

void AtlasCardWidget::fill_menu(QMenu& menu)
{
    menu.addAction(tr("Edit Card"), this, &AtlasCardWidget::edit_card);
    menu.addAction(tr("Delete Card"), this, &AtlasCardWidget::delete_card);
}

void AtlasCardWidget::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu menu(this);
    fill_menu(menu);
    menu.exec(event->globalPos());
}

// A standard exception from the host is logged and goes no further, and on_changed_ runs whether
// or not the edit succeeded.
void AtlasCardWidget::edit_card()
{
    try {
        host_.atlas_edit_card(card_, this);
    } catch (const std::exception& failure) {
        qCWarning(lcAtlas, "Atlas: edit_card failed: %s", failure.what());
    }
    on_changed_();
}

void AtlasCardWidget::delete_card()
{
    // A card found in no container pushes nothing, though on_changed_ still runs. Otherwise the
    // stack takes ownership of the command and carries it out at once, so the card is already
    // deleted when on_changed_ is called.
    if (const std::optional<CardContainer> container = find_card_container(project_, card_))
        undo_stack_.push(new DeleteCardCommand(host_.command_host(), card_, *container));
    on_changed_();
}
