// The sidebar's clipart tab: the category folders of the shipped clipart and the user's own, read
// as one (the user's file winning by name), and the drawings of the chosen folder as thumbnails.
// Choosing a thumbnail hands its file and the flip choices to the clipart tool.
#pragma once

#include <QHash>
#include <QImage>
#include <QPointer>
#include <QString>
#include <QThreadPool>
#include <QWidget>

class QGridLayout;
class QListWidget;
class QListWidgetItem;
class QToolButton;
class SlicedSteps;

inline const QString CLIPART_FOLDER_MISSING =
    QStringLiteral("Clipart folder not found! Create './clipart/' and add subfolders.");
inline const QString CLIPART_BACK_ROW = QStringLiteral("(Back)");

// The 64 by 64 thumbnail of an SVG file: the drawing kept in its proportions on transparency; a
// grey square with "?" for a file that is not SVG, a pink one with "X" for one that cannot be read.
// Safe on any thread.
QImage clipart_thumbnail(const QString& svg_path);

// The status-bar line once a drawing is chosen: "Ready to insert 'cat.svg' (H=True, V=False). Click canvas."
QString clipart_ready_message(const QString& svg_path, bool flip_h, bool flip_v);

class ClipartBrowser : public QWidget {
    Q_OBJECT
public:
    static constexpr int THUMBNAIL_BUTTON_SIZE = 80;
    static constexpr int THUMBNAIL_ICON_SIZE = 64;

    // `clipart_dir` is a logical folder of the resource tree (its copy in the user's data folder
    // reads with it); it is both the top of the categories and where drawings for folders without
    // any come from.
    explicit ClipartBrowser(QWidget* parent = nullptr, const QString& clipart_dir = {});

    QString top_folder() const { return top_folder_; }
    QString current_folder() const { return current_folder_; }
    bool flip_h() const { return flip_h_; }
    bool flip_v() const { return flip_v_; }
    QString last_chosen() const { return last_chosen_; }
    QListWidget* folder_list() const { return folder_list_; }
    QToolButton* flip_h_button() const { return flip_h_button_; }
    QToolButton* flip_v_button() const { return flip_v_button_; }
    // The thumbnail buttons made so far, in grid order; each carries its file as property "path".
    QList<QToolButton*> thumbnails() const;
    // Whether every thumbnail of the current folder has its button and its rendered icon.
    bool thumbnails_complete() const;

    // Builds the thumbnails if they have never been built; the first show does it.
    void ensure_thumbnails();
    // What a click or activation of a folder row does.
    void choose_row(QListWidgetItem* row);

signals:
    void svg_selected(const QString& path, bool flip_h, bool flip_v);
    // Every thumbnail of the current folder shows its rendered icon.
    void thumbnails_ready();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* _flip_row();
    void _rebuild_folder_list();
    void _rebuild_thumbnails();
    QStringList _drawings() const;
    void _add_thumbnail(const QString& path, int index);
    void _render_icons(const QStringList& paths, quint64 generation);
    void _apply_icon(const QString& path, const QImage& icon, quint64 generation);
    void _choose_thumbnail(const QString& path);

    QString clipart_dir_;
    QString top_folder_;
    QString current_folder_;
    bool flip_h_ = false;
    bool flip_v_ = false;
    QString last_chosen_;
    bool thumbnails_built_ = false;
    quint64 generation_ = 0;  // the thumbnail build whose icons are still wanted
    int icons_waiting_ = 0;
    QListWidget* folder_list_;
    QToolButton* flip_h_button_ = nullptr;
    QToolButton* flip_v_button_ = nullptr;
    QWidget* grid_host_;
    QGridLayout* grid_;
    QPointer<SlicedSteps> button_steps_;
    QThreadPool render_pool_;  // waits for its running job when the browser goes
    QHash<QString, QToolButton*> buttons_by_path_;
    QHash<QString, QImage> early_icons_;  // rendered before their buttons were made
};
