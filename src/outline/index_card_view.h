// What the Writer shows for a book, act or chapter instead of the editors: the object's own
// title and summary, and below them a grid of index cards, one per child. Edits take effect at
// once and are not undo steps.
#pragma once

#include "model/outline_object.h"
#include "platform/clock.h"

#include <QWidget>

class ChildItemContainer;
class IndexCardHost;
class LimitedLineEdit;
class LimitedTextEdit;
class PendingEdit;

class IndexCardView : public QWidget {
    Q_OBJECT
public:
    static constexpr int STRUCTURAL_REFRESH_DELAY_MS = 5000;
    static constexpr int BUSY_FIELD_RETRY_MS = 2000;

    // Throws std::invalid_argument for anything but a book, an act or a chapter.
    IndexCardView(IndexCardHost* host, const OutlineObject& object, QWidget* parent = nullptr);
    ~IndexCardView() override;

    const OutlineObject item_model;
    const QString level;       // "book", "act" or "chapter"
    const QString child_type;  // "Act", "Chapter" or "Scene"
    LimitedLineEdit* item_title = nullptr;
    LimitedTextEdit* summary = nullptr;
    ChildItemContainer* items_container = nullptr;
    // Rebuilds the grid once a burst of structural changes has settled.
    ClockTimer refresh_timer;

    // Reloads the texts the user is not editing; a structural change also schedules the grid's
    // rebuild.
    void _refresh_from_model(bool structural);
    void _do_structural_refresh();
    // The object's title and summary, unless the user is in them.
    void reload_header();

private:
    void _commit_title();

    IndexCardHost& host_;
    PendingEdit* title_pending_ = nullptr;
};
