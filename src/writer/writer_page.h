// The Writer tab's page: the writer bar (scene title, mode, version, status, spell and typewriter
// switches, zoom, publish, and the statistics), the editor area with the book editor and the
// screenplay pane (or the view of a text too large to edit), and the compass side pane. The Writer
// host fills and drives it.
#pragma once

#include <QColor>
#include <QList>
#include <QWidget>

class AppSettings;
class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QScrollArea;
class QSplitter;
class QToolBar;
class QToolButton;
class OversizedTextView;
class SceneEditor;
class ScreenplayEdit;
class ScreenplayToolBinding;
class WriterHost;

// How the page starts: the theme's colours, the room it has and the editors' zoom.
struct WriterPageLook {
    QColor compass_header;  // the Compass pane's icon and title
    QColor toolbar_icon;    // icons of the tool bars and bar switches; invalid: the icons as drawn
    int initial_width = 0;  // the window's width, which the editor area and the compass share at first
    int zoom_level = 100;
};

class WriterPage : public QWidget {
    Q_OBJECT
public:
    // The editors take `host` as theirs; the screenplay tools keep their switches in `settings`.
    WriterPage(WriterHost& host, AppSettings& settings, const WriterPageLook& look, QWidget* parent = nullptr);

    // The writer bar.
    QWidget* stats_bar;
    QLabel* scene_title_label;
    QComboBox* mode_combo;
    QComboBox* version_combo;
    QComboBox* status_combo;
    QToolButton* spell_toggle;
    QToolButton* typewriter_toggle;
    QComboBox* zoom_combo;
    QCheckBox* publish_check;
    QWidget* stats_right_group;

    // The editors and the compass.
    QSplitter* writer_splitter;
    QSplitter* editor_area;
    SceneEditor* book_editor;
    QWidget* cards_pane;
    QWidget* compass_header;  // a click opens the Compass Editor
    QScrollArea* cards_scroll;
    QWidget* cards_panel_container;

    // Shown instead of the mode's editor when the scene's text is too large to edit.
    OversizedTextView* oversized_view;
    // The screenplay pane.
    QWidget* screenplay_pane;
    QToolBar* screenplay_toolbar;
    QScrollArea* screenplay_scroll;
    QWidget* screenplay_container;
    ScreenplayEdit* screenplay_editor;
    ScreenplayToolBinding* screenplay_tools;
    QComboBox* screenplay_font_combo;
    QList<QAction*> element_actions;
    QAction* scene_autofill_action;
    QAction* character_autofill_action;
    // Retreat mode's scene name and exit button, shown and hidden through their tool bar actions.
    QLabel* retreat_scene_label;
    QAction* retreat_scene_label_action;
    QAction* retreat_scene_label_separator;
    QToolButton* exit_retreat_button;
    QAction* exit_retreat_spacer_action;
    QAction* exit_retreat_button_action;

private:
    QWidget* _build_stats_bar();
    // The two panes are made inside the splitters they end in.
    void _build_compass_pane(const QColor& header_colour);
    void _build_screenplay_pane(WriterHost& host, AppSettings& settings, int zoom_level);
};
