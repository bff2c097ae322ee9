// The Writer's sidebar for one scene: its status and version, the summaries of the scene and of
// its chapter, act and book, its notes, its cards edited in place, their tags, the writing goals'
// progress and the Sources linked to it, in the order and with the visibility the project's
// compass settings choose.
#pragma once

#include "writer/compass_card.h"
#include "writer/writing_progress_widget.h"

#include <QPointer>
#include <QWidget>

#include <memory>

class CompassHost;
class SourceTile;
struct LinkedSource;
class QVBoxLayout;
struct CompassSectionChoice;
struct Scene;

class CompassPanel : public QWidget {
    Q_OBJECT
public:
    CompassPanel(std::shared_ptr<Scene> scene, CompassHost& host, QWidget* parent = nullptr);

    // Clears the sections and builds them again from the project's compass settings; edits still
    // waiting in an editor are stored first.
    void rebuild();
    // The Writing Progress section's figures, when it shows.
    void refresh_writing_progress();
    // Stores every compass editor's unsaved text into the model.
    void commit_edits();

    const std::shared_ptr<Scene>& scene() const { return scene_; }
    // The keys of the sections shown, top to bottom.
    QStringList shown_sections() const;
    QWidget* section(const QString& key) const;
    // The section's header text as shown; empty for a section not shown.
    QString section_header(const QString& key) const;
    WritingProgressWidget* writing_progress() const { return progress_; }
    CompassCard* last_focused_card() const { return last_card_; }

private:
    QWidget* _build_section(const CompassSectionChoice& section);
    QWidget* _build_status_version();
    QWidget* _build_summary(const QString& key);
    QWidget* _build_notes();
    QWidget* _build_cards();
    QWidget* _build_tags();
    QWidget* _build_writing_progress();
    QWidget* _build_sources();
    void _apply_card_format(const QString& format);

    std::shared_ptr<Scene> scene_;
    CompassHost& host_;
    QVBoxLayout* layout_ = nullptr;
    QList<std::pair<QString, QWidget*>> sections_;
    QPointer<CompassCard> last_card_;
    QPointer<WritingProgressWidget> progress_;
};

// A tile of a Sources item linked to the compass's scene: a click opens it in the Sources tab; its menu
// also inserts it into the book editor when the editor can take it.
SourceTile* make_compass_source_tile(LinkedSource source, CompassHost& host);
