// Quick capture: a new Sources item (note, table, styled box or image) made from anywhere in the
// program, filed into a folder (one can be made on the spot), tagged, given an insert style,
// linked to the outliner's current object and, while the Writer shows a scene in Book mode,
// inserted at the book editor's caret. Built fresh for every opening; all of it happens on OK.
#pragma once

#include "platform/json.h"

#include <QDialog>

class NoteSceneEditor;
class PendingEdits;
class QComboBox;
class QLabel;
class QLineEdit;
class QStackedWidget;
class RozodezHost;
class StyledBoxPage;
class TablePreviewPage;

class RozodezDialog : public QDialog {
    Q_OBJECT
public:
    // The folder selector's last entry, which makes a new folder.
    static const QString NEW_FOLDER_ENTRY;

    explicit RozodezDialog(RozodezHost& host, QWidget* parent = nullptr);
    ~RozodezDialog() override;

    QLineEdit* name_field() const { return name_field_; }
    QLineEdit* tags_field() const { return tags_field_; }
    QComboBox* type_selector() const { return type_selector_; }
    QComboBox* folder_selector() const { return folder_selector_; }
    QComboBox* style_selector() const { return style_selector_; }
    QStackedWidget* pages() const { return pages_; }
    NoteSceneEditor* note_editor() const { return note_editor_; }
    TablePreviewPage* table_page() const { return table_page_; }
    StyledBoxPage* styled_box_page() const { return styled_box_page_; }
    QLabel* image_label() const { return image_label_; }

    // "Choose Image…": the picker, then the chosen file's name shown.
    void choose_image();

    // OK: files the item and closes, or warns and stays open.
    void accept() override;

private:
    QWidget* _build_form();
    QWidget* _build_image_page();
    void _fill_folders(const QString& selected);
    void _on_type_chosen(int index);
    void _on_folder_chosen(int index);
    void _create_folder();
    void _select_folder_quietly(const QString& folder);
    QString _chosen_type() const;
    std::optional<QString> _chosen_folder() const;
    // The item of the chosen type; throws std::runtime_error when it cannot be made.
    ordered_json _build_item(const QString& name);
    void _file_item(ordered_json item, const QString& folder);
    void _show_item(const QString& id, const QString& type, const QString& folder);

    RozodezHost& host_;
    std::unique_ptr<PendingEdits> table_edits_;  // a cell typed into but not entered yet
    ordered_json table_item_;
    QString image_path_;
    QString last_folder_;  // the last real folder chosen
    QLineEdit* name_field_ = nullptr;
    QLineEdit* tags_field_ = nullptr;
    QComboBox* type_selector_ = nullptr;
    QComboBox* folder_selector_ = nullptr;
    QComboBox* style_selector_ = nullptr;
    QStackedWidget* pages_ = nullptr;
    NoteSceneEditor* note_editor_ = nullptr;
    TablePreviewPage* table_page_ = nullptr;
    StyledBoxPage* styled_box_page_ = nullptr;
    QLabel* image_label_ = nullptr;
};
