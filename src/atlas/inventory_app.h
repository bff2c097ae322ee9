// The Atlas tab: the tree of categories and their items on the right, and in the centre the
// profile of the selected item, the template editor of the selected category or a hint. It edits
// the project's atlas record in place and synchronises it with the project's tags only while it is
// on screen and may be out of date.
#pragma once

#include "atlas/atlas_model.h"
#include "atlas/atlas_pictures.h"
#include "atlas/sources_tool_button.h"
#include "platform/staged_build.h"

#include <QHash>
#include <QIcon>
#include <QTextCharFormat>
#include <QWidget>

#include <array>
#include <functional>
#include <optional>

class AtlasHost;
class AtlasProfilePage;
class AtlasProfilePanels;
class AtlasTree;
class CategoryTemplateEditor;
class ClockTimer;
class PendingEdit;
class PictureAdjuster;
class QLabel;
class QMenu;
class QSplitter;
class QStackedWidget;
class QTreeWidgetItem;
class StudioContext;

// The Atlas's tool bar buttons look like the Sources tab's.
using AtlasToolButton = SourcesToolButton;

// Where a profile picture belongs: an item's tag or a category's singular.
struct PictureOwner {
    QString key;
    bool is_category = false;
    bool operator==(const PictureOwner&) const = default;
};

class InventoryApp : public QWidget, public StagedSteps {
    Q_OBJECT
public:
    enum Page { PROFILE_PAGE = 0, TEMPLATE_PAGE = 1, BLANK_PAGE = 2 };
    enum Filter { FIELDS_FILTER, CARDS_FILTER, MENTIONS_FILTER, SOURCES_FILTER, OUTLINER_FILTER };
    static constexpr int DEFAULT_SIDEBAR_WIDTH = 380;
    static constexpr int SIDEBAR_SAVE_DELAY_MS = 200;

    // Built in stages, the constructor makes the tool bar and the empty splitter, the stages the
    // profile, the template editor and the tree.
    InventoryApp(StudioContext& context, AtlasHost& host, QWidget* parent = nullptr,
                 StagedBuildMode build = StagedBuildMode::Whole);
    ~InventoryApp() override;

    Project& project() const;
    AtlasModel model() const;

    // Synchronises and rebuilds when on screen and out of date; otherwise only remembers that it
    // is out of date.
    void load_data();
    bool is_stale() const { return stale_; }
    // A card was added or edited, so its tags may be new: synchronised now when on screen, else
    // when shown next.
    void follow_card_edit();
    // The window's Sidebar button.
    void set_sidebar_visible(bool visible);
    bool is_sidebar_visible() const { return sidebar_visible_; }

    // Shows the tag's profile with its row selected; false when the tag has no row.
    bool select_tag(const QString& tag);
    QTreeWidgetItem* find_item_by_tag(const QString& tag) const;
    AtlasTree* tree() const { return tree_; }
    void update_tree();

    // The profile shown now, if any.
    const std::optional<QString>& current_tag() const { return current_tag_; }
    const std::optional<QString>& current_category() const { return current_cat_only_; }

    // Pictures.
    QIcon get_item_icon(const QString& tag, const QString& category);
    QIcon get_category_icon(const QString& category);
    void render_profile_pic_into(QLabel& label, const PictureOwner& owner);
    // The shown item's "Update Icon".
    void change_profile_pic();
    void change_profile_pic_for_category(const QString& category);
    // Redraws the category's row, its items' rows and the shown pictures.
    void redraw_category_pictures(const QString& category);
    PicturePlacement* placement_of(const PictureOwner& owner);
    // True while tree rows still wait for their pictures.
    bool icons_pending() const { return !icon_queue_.isEmpty(); }

    // Record operations with their questions.
    void add_item_to_cat(const QString& category);
    void on_tag_committed();
    void on_cat_changed(const QString& category);
    void convert_tags(const QStringList& tags, const QString& category);
    void delete_item(const QString& tag);
    void delete_selected_items();
    void add_category();
    void delete_category(const QString& category);
    void edit_category_shape(const QString& category);
    // The record changed outside the undo stack: the project must still be saved.
    void persist_atlas();

    // The profile's panels below the notes; rebuilt whenever what they show may have changed.
    void refresh_profile_panels();
    AtlasProfilePanels* profile_panels() const { return panels_; }

    QSplitter* splitter() const { return splitter_; }
    QStackedWidget* stack() const { return stack_; }
    AtlasProfilePage* profile() const { return profile_; }
    CategoryTemplateEditor* template_editor() const { return template_editor_; }
    PictureAdjuster* profile_adjuster() const { return profile_adjuster_; }
    AtlasToolButton* add_category_button() const { return add_category_button_; }
    AtlasToolButton* filter_button(Filter filter) const { return filter_buttons_[filter]; }
    // The description's placeholder for an item of `category`.
    QString description_placeholder(const QString& name, const QString& category) const;

signals:
    // A new picture of the item's tag or the category's singular is stored and shown.
    void picture_changed(const QString& key);

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* _build_tool_bar();
    void _build_profile();
    void _build_template_editor();
    void _build_tree();
    void _connect_profile();
    void _apply_stored_sidebar_width();
    void _persist_atlas_sidebar_width();
    bool _on_screen() const;
    void _sync_and_rebuild();
    void _fill_category_selector();

    // Tree (inventory_app_tree.cpp).
    QTreeWidgetItem* _add_category_row(const AtlasCategory& category);
    QTreeWidgetItem* _add_item_row(QTreeWidgetItem* category_row, const QString& tag, const AtlasItem& item);
    void _on_rows_dropped(QTreeWidgetItem* parent);
    void _show_tree_menu(QPoint position);
    void _add_category_menu(QMenu& menu, const QString& category);
    void _add_tag_menu(QMenu& menu, QTreeWidgetItem* clicked);
    void _select_rows(const QStringList& tags);
    QStringList _selected_tags() const;

    // Selection and profile (inventory_app_profile.cpp).
    void on_item_selected();
    void _show_blank();
    void _populate_profile();
    void _set_filters_on_toolbar(const QString& category);
    void _on_filter_toggled();
    std::optional<QString> _active_category() const;
    void _start_name_edit();
    void _on_name_edited();
    void _update_shown_name();
    void _toggle_notes_format(QTextCharFormat::Property property);
    void _update_notes_collapsibility();
    void _refresh_panels_if_mentions();
    // The panels' filters as the tool bar's buttons stand.
    AtlasPanelFilters _shown_filters() const;
    // Cards or scenes changed behind the panels (a tile's edit, an undo step, a scene renamed in
    // the outliner): one rebuild on the next turn while cards or mentions show, whose headings
    // name the scenes.
    void _refresh_scene_panels();

    // Pictures (inventory_app_pictures.cpp).
    PictureAdjuster* _make_profile_adjuster();
    QImage _render_masked_from_stored(const PictureOwner& owner, int size);
    // The row's picture now when it is drawn already or has none, else a few turns later.
    void _set_row_icon(QTreeWidgetItem* row, const QString& tag, const QString& category);
    void _draw_queued_icons();
    void _change_picture(const PictureOwner& owner);
    void _store_picture(const PictureOwner& owner, const PreparedPicture& picture);
    void _end_adjustments();

    StudioContext& context_;
    AtlasHost& host_;
    QList<CategoryPreset> presets_;
    std::optional<QString> current_tag_;
    std::optional<QString> current_cat_only_;
    bool stale_ = true;
    bool filling_profile_ = false;
    bool setting_filters_ = false;
    bool sidebar_visible_ = true;

    AtlasToolButton* add_category_button_ = nullptr;
    std::array<AtlasToolButton*, 5> filter_buttons_{};
    QSplitter* splitter_ = nullptr;
    QStackedWidget* stack_ = nullptr;
    AtlasProfilePage* profile_ = nullptr;
    CategoryTemplateEditor* template_editor_ = nullptr;
    AtlasTree* tree_ = nullptr;
    QWidget* sidebar_ = nullptr;
    PictureAdjuster* profile_adjuster_ = nullptr;
    ClockTimer* sidebar_width_timer_ = nullptr;
    ClockTimer* nickname_timer_ = nullptr;
    AtlasProfilePanels* panels_ = nullptr;
    bool panels_refresh_queued_ = false;
    PendingEdit* name_pending_ = nullptr;
    PendingEdit* tag_pending_ = nullptr;
    // Tree icons by picture, shape and placement: a rebuild redraws only what changed.
    QHash<QString, QIcon> icons_;
    QStringList icon_queue_;  // tags whose rows wait for their pictures
};
