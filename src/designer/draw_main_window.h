// The page designer: one scene with everything the user draws, the canvas on it, the tool
// palette, the object bar, the sidebar, the contents and layouts and the designer's clipboard. It
// keeps the mode ("designer": design items of contents and layers; "layout": pages, spreads and
// frames of layouts) and saves and restores the whole design as one state record. It is never
// shown on its own: the Designer tab embeds the widget setup_draw_app returns.
#pragma once

#include "designer/clipboard_manager.h"
#include "model/pending_edits.h"
#include "platform/json.h"
#include "platform/staged_build.h"

#include <QFont>
#include <QMainWindow>
#include <QPointer>

#include <memory>
#include <optional>

class CanvasView;
class ColorPanel;
class ContentManager;
class DesignerHost;
class LayoutManager;
class LeftToolBar;
class ObjectManager;
class PageItem;
class PrebuiltItems;
class StateExport;
class QGraphicsItem;
class QGraphicsScene;
class QUndoStack;
struct ImportedDesign;

// The drawing the clipart tool places next, as chosen in the Clipart tab.
struct ClipartChoice {
    QString path;
    bool flip_h = false;
    bool flip_v = false;
};

class DrawMainWindow : public QMainWindow {
    Q_OBJECT
public:
    inline static const QColor SCENE_BACKGROUND{0xe7, 0xe3, 0xd8};
    static constexpr int PALETTE_WIDTH = 48;
    static constexpr int PREVIEW_FONTS_DELAY_MS = 200;

    explicit DrawMainWindow(QWidget* parent = nullptr);
    ~DrawMainWindow() override;

    QGraphicsScene* scene;
    CanvasView* canvas;
    QString mode = QStringLiteral("designer");
    double dpi = 72.0;
    QString grid_unit = QStringLiteral("mm");
    double grid_step = 6.0;
    bool show_grid = false;
    LeftToolBar* left_toolbar;
    ObjectManager* obj_manager;
    LayoutManager* layout_manager;
    ContentManager* content_manager;
    ClipboardManager clipboard;
    // Words typed into the sidebar's fields that wait until their editing finishes; the tab's
    // host stores them before it takes the design for a save.
    PendingEdits sidebar_edits;
    ColorPanel* color_panel = nullptr;
    DesignerHost* main_window = nullptr;
    std::optional<QString> last_font_path;
    QFont nunito_font;
    PageItem* page_item = nullptr;  // the page add_default_page added last
    bool add_default_page_called = false;
    QPointer<QWidget> sidebar_container;
    QPointer<QWidget> draw_container;
    std::optional<ClipartChoice> selected_clipart_path;

    // The widget tree of the Designer tab: palette, object bar over the canvas, sidebar.
    // With StagedBuildMode::InStages the sidebar's later tabs wait for its stages (color_panel).
    QWidget* setup_draw_app(DesignerHost& host, QWidget* parent = nullptr,
                            StagedBuildMode mode = StagedBuildMode::Whole);
    // The main window's shared stack; the canvas pushes onto it.
    void set_undo_stack(QUndoStack* stack);
    QUndoStack* undo_stack() const { return undo_stack_; }

    void set_mode(const QString& new_mode);
    ordered_json export_state() const;
    // The same, written over several calls (see StateExport).
    std::unique_ptr<StateExport> start_state_export() const;
    // Replaces the design, the contents and the layouts; clears the whole undo history. The
    // state is read, never kept; items built ahead from its records come from `prebuilt`.
    void import_state(const ordered_json& state, PrebuiltItems* prebuilt = nullptr);

    void add_default_page();
    // Registers a new page, frame or text with the current layout (layout mode) or content.
    void on_page_or_frame_created(QGraphicsItem* item);
    void center_item(QGraphicsItem* item);
    // Scrolls the canvas to the top of the highest shown page, centred across, where the writer
    // starts reading a design; the zoom stays. Nothing moves when no page is shown.
    void show_top_of_first_page();
    void force_full_visibility_filter();
    void refresh_dynamic_text();
    void force_lm_label_refresh();
    void update_link_button_from_selection();
    void update_link_button_now();
    void update_lock_button_now();
    void apply_ui_font_to_panels();
    // Toggles the sidebar, or shows or hides it.
    void toggle_sidebar(std::optional<bool> visible = std::nullopt);

    void apply_selected_font(const QString& font_path);
    void sync_fonts_browser_to_selection();
    QFont get_current_font() const;

    void bake_all_transforms();
    void bake_all_but_groups();

signals:
    // The writer typed into a text of the design: typing is no undo step, yet it is unsaved work.
    void text_typed();

private:
    void _register_fonts();
    void _wire_palette_to_host();
    void _rebuild_mindmap_and_connections(const ImportedDesign& design);
    QList<QGraphicsItem*> _selected_text_items() const;

    void _follow_typing(QGraphicsItem* focused);

    QUndoStack* undo_stack_ = nullptr;
    QMetaObject::Connection typing_;  // to the document of the text that has the focus
    int imports_ = 0;                 // a deferred step of an import that another import replaced does nothing
};
