// What the Writer shows for a book, act or chapter instead of the editors: the object's own
// title and summary, and below them a grid of index cards, one per child. Edits take effect at
// once and are not undo steps.
#pragma once

#include "model/outline_object.h"

#include <QTimer>
#include <QWidget>

class ChildItemContainer;
class IndexCardHost;
class LimitedLineEdit;
class LimitedTextEdit;
class PendingEdit;

class IndexCardView : public QWidget {
    Q_OBJECT
public:
    // Throws std::invalid_argument for anything but a book, an act or a chapter.
    IndexCardView(IndexCardHost* host, const OutlineObject& object, QWidget* parent = nullptr);
    ~IndexCardView() override;

    const OutlineObject item_model;
    const QString level;       // "book", "act" or "chapter"
    const QString child_type;  // "Act", "Chapter" or "Scene"
    LimitedLineEdit* item_title = nullptr;
    LimitedTextEdit* summary = nullptr;
    ChildItemContainer* items_container = nullptr;
    // Brings the grid in line with the children on the next turn of the event loop, once for a
    // whole burst of structural changes (a batch insert, an outliner drag, the sync after them).
    QTimer refresh_timer;

    // Reloads the texts the user is not editing; a structural change also brings the grid in line
    // with the children on the next turn.
    void _refresh_from_model(bool structural);
    void _do_structural_refresh();
    // The object's title and summary, unless the user is in them.
    void reload_header();

private:
    void _commit_title();
    void _reload_texts();
    void _schedule_structural_refresh();

    IndexCardHost& host_;
    PendingEdit* title_pending_ = nullptr;
};
