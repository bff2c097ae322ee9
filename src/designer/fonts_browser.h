// The sidebar's fonts tab: the categories of the "general" font folder (shipped and the user's
// copy read as one) and the TrueType fonts of the chosen category as buttons written in their own
// typeface. Choosing one applies it to the selected text; the text selected on the canvas has its
// font marked, in whichever category it lies.
#pragma once

#include <QHash>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <optional>

class QListWidget;
class QListWidgetItem;
class QPushButton;
class QScrollArea;
class QVBoxLayout;
class SlicedSteps;

inline const QString FONTS_FOLDER_MISSING =
    QStringLiteral("Fonts folder not found! Create './fonts/general/' and add subfolders.");
inline const QString FIRST_FONT_CATEGORY = QStringLiteral("Sans");
inline const QString DEFAULT_FONT_CATEGORY = QStringLiteral("Serif");
inline const QString DEFAULT_FONT_FILE = QStringLiteral("playfair-display.regular.ttf");

// The name a font file is listed under when it names no family: its stem in lower case without
// ".regular" or "-regular", each word capitalised ("open-sans.regular.ttf" -> "Open-Sans").
QString family_from_file_stem(const QString& file_name);
// Registers the file with the application's font database (once per run) and returns the family
// it is listed under; none when the file is missing or refused.
std::optional<QString> font_browser_family(const QString& path);

class FontsBrowser : public QWidget {
    Q_OBJECT
public:
    static constexpr int BUTTON_WIDTH = 190;
    static constexpr int BUTTON_HEIGHT = 40;

    // `root` is a logical folder of the resource tree; its copy in the user's data folder reads
    // with it.
    explicit FontsBrowser(QWidget* parent = nullptr, const QString& root = {});

    QString current_category() const { return current_category_; }
    QString last_chosen() const { return last_chosen_; }
    QString highlighted_family() const { return highlighted_family_; }
    QListWidget* category_list() const { return category_list_; }
    QScrollArea* scroll_area() const { return scroll_; }
    // The entries of the current category made so far: buttons, and labels for unusable files.
    QList<QWidget*> entries() const;
    // The button of a family, ignoring case; null when the category has none.
    QPushButton* button_for(const QString& family) const;
    // Whether every entry of the current category is made and no search for a family is running.
    bool settled() const;

    // Registers the default font and builds the buttons if they have never been built; the first
    // show does it.
    void ensure_buttons();
    void choose_category(const QString& name);
    // Marks the family's button, switching to the category that has it; an empty family only
    // clears the mark.
    void highlight_family(const QString& family);

signals:
    void font_selected(const QString& path);
    // The entries are made and any asked-for highlight is done.
    void settled_down();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void _rebuild_category_list();
    void _rebuild_entries();
    QStringList _font_files(const QString& category) const;
    // The entry of a registered file: its family's button, or a label when it has none.
    void _add_entry(const QString& path, const std::optional<QString>& family);
    void _choose_font(const QString& path, const QString& family);
    void _clear_highlight();
    void _mark(QPushButton* button);
    void _search_categories(const QString& family);
    void _after_step();

    QString root_;
    QString current_category_ = FIRST_FONT_CATEGORY;
    QString last_chosen_;
    QString highlighted_family_;
    QString pending_highlight_;  // asked for while the entries were still being made
    QString found_family_;       // found in another category by a search: marked once its entries are made
    bool built_ = false;
    bool default_font_done_ = false;
    QListWidget* category_list_;
    QScrollArea* scroll_;
    QWidget* column_host_;
    QVBoxLayout* column_;
    QHash<QString, QPushButton*> buttons_;  // lower-case family -> its button
    QPointer<SlicedSteps> entry_steps_;
    QPointer<SlicedSteps> search_steps_;
};
