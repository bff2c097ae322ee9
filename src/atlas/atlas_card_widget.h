// An index card as the Atlas's profile panels show it: its face in its colours, and a menu to edit
// it in the card editor or delete it, the Atlas's one undoable edit.
#pragma once

#include <QWidget>

#include <functional>
#include <memory>

class AtlasHost;
class Project;
class QLabel;
class QMenu;
class QUndoStack;
struct Card;

class AtlasCardWidget : public QWidget {
    Q_OBJECT
public:
    static constexpr int TILE_WIDTH = 220;
    static constexpr int TEXT_WIDTH = 210;

    // `on_changed` runs after the card was edited or deleted here.
    AtlasCardWidget(std::shared_ptr<Card> card, AtlasHost& host, Project& project, QUndoStack& undo_stack,
                    std::function<void()> on_changed, QWidget* parent = nullptr);

    const std::shared_ptr<Card>& card() const { return card_; }
    // "Edit Card" and "Delete Card".
    void fill_menu(QMenu& menu);
    void edit_card();
    void delete_card();

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    std::shared_ptr<Card> card_;
    AtlasHost& host_;
    Project& project_;
    QUndoStack& undo_stack_;
    std::function<void()> on_changed_;
};
