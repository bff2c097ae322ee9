// The Design tab's organising panels: the "Content and Layers" group (the content list with its
// buttons, the current content's settings and its layer list) and the "Set Layer:" row that moves
// the selected items to another layer. Edits here are direct, not undo steps; only the items a
// removed layer takes with it leave as one step, which also holds the layer.
#pragma once

#include <QList>
#include <QString>
#include <QWidget>

class ContentManager;
class DrawMainWindow;
class QCheckBox;
class QComboBox;
class QGraphicsItem;
class QLabel;
class QListWidget;
class QListWidgetItem;
class StructureDisplayNames;

class ContentsLayersPanel : public QWidget {
    Q_OBJECT
public:
    static constexpr int CREATED_ROW_ACTIVATION_MS = 100;

    ContentsLayersPanel(DrawMainWindow& window, const StructureDisplayNames& names, QWidget* parent = nullptr);

    void refresh_contents_list();
    void refresh_layers_list(const QString& content_id);
    void refresh_book_combo();
    // Makes the layer of that row the chosen one, takes its tick as the layer's visibility and
    // shows the content again.
    void on_layer_selected(int row);
    // The layer new items go to; empty while none is chosen.
    QString selected_layer_id() const { return selected_layer_id_; }
    // Before a drawing tool: with none of the current content's layers chosen, its first row
    // becomes current and, on the next turn, chosen as if clicked.
    void ensure_layer_chosen();
    // Leaving the Layout tab: the current content again, its row current and acted on as if clicked.
    void reenter_current_content();

    QListWidget* contents_list() const { return contents_list_; }
    QListWidget* layers_list() const { return layers_list_; }
    QComboBox* book_combo() const { return book_combo_; }
    QComboBox* layout_combo() const { return layout_combo_; }
    QCheckBox* publish_box() const { return publish_box_; }
    QCheckBox* master_box() const { return master_box_; }

    void create_content();
    void remove_content();
    // -1 moves the current content up the list, +1 down; nothing at the ends.
    void move_content(int step);
    void create_layer();
    void remove_layer();
    void move_layer(int step);

private:
    QWidget* _build_contents_block();
    QWidget* _build_settings_block(const StructureDisplayNames& names);
    QWidget* _build_layers_block();
    void _on_content_clicked(QListWidgetItem* row);
    void _on_content_renamed(QListWidgetItem* row);
    void _on_layer_edited(QListWidgetItem* row);
    void _fill_settings();
    void _fill_layout_combo();
    void _show_current_layer();
    // The current content's row acted on as if clicked, once the sidebar still exists.
    void _activate_content_later(const QString& content_id);

    DrawMainWindow& window_;
    ContentManager& contents_;
    QString selected_layer_id_;
    QListWidget* contents_list_;
    QComboBox* book_combo_ = nullptr;
    QComboBox* layout_combo_ = nullptr;
    QCheckBox* publish_box_ = nullptr;
    QCheckBox* master_box_ = nullptr;
    QListWidget* layers_list_;
};

// The Design tab's "Set Layer:" row: the current content's layers, the first selected item's
// layer current.
class SetLayerRow : public QWidget {
    Q_OBJECT
public:
    explicit SetLayerRow(DrawMainWindow& window, QWidget* parent = nullptr);

    // Lists the layers with the first selected item's layer current, without change signals.
    void fill(const QList<QGraphicsItem*>& selection);
    // Moves the selected items to the layer of that name; the canvas menu comes here too.
    void on_set_layer_changed(const QString& text);
    QComboBox* combo() const { return combo_; }

private:
    DrawMainWindow& window_;
    QComboBox* combo_;
};

// Gives each item (a mind-map node its connector and child nodes, a group its descendants) the
// layer of the current content, leaving its reference in the content it was in. Nothing without
// a layer or a current content.
void set_item_layer(ContentManager& contents, const QList<QGraphicsItem*>& items, const QString& layer_id);
// The selected design items (text anchors aside), each mind-map node with its whole connected map,
// moved to that layer of the current content, and the scene shown anew.
void move_selection_to_layer(DrawMainWindow& window, const QString& layer_id);
// The name a renamed layer takes: the typed one, unless one of `others` has it; then the stem
// before its last blank, a blank, the smallest number from 1 and the tail, not among `before`
// (every name before the change): a second "Layer 1" becomes "Layer 11", a second "Notes" "Notes 1".
QString unique_layer_name(const QString& typed, const QStringList& others, const QStringList& before);
// "Layer " and one more than the largest number ending a name that begins with "Layer ".
QString next_layer_name(const QStringList& names);
