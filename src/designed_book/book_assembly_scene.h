// The live designer as the book assembly draws with it: a content shown on its layout for one
// outline object and one page number, pages and frames found by name, and a rectangle of the scene
// printed into a one-page PDF. GUI thread only.
#pragma once

#include <QBrush>
#include <QColor>
#include <QHash>
#include <QItemSelectionModel>
#include <QList>
#include <QLoggingCategory>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <functional>
#include <optional>
#include <stdexcept>
#include <utility>

class DrawMainWindow;
class FrameItem;
class OutlinerModel;
class PageItem;
class QGraphicsItem;
class QPainter;

// The book assembly's log, named as the designed_book command's log lines show it.
Q_DECLARE_LOGGING_CATEGORY(lcPublishBook)

// A row that cannot be drawn; the assembly logs it and leaves the row out.
class AssemblyRowError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The page number the designer's page-start estimate answers for one outline object while the
// assembly draws: process-wide, at most one entry, and empty outside an assembly.
class PageNumberOverride {
public:
    // Puts the override in front of the estimate; later calls change nothing.
    static void install();
    static void set(const QString& outline_id, int page_number);
    static void clear();
    static std::optional<std::pair<QString, int>> current();
};

// One PDF page of exactly `size_mm` (72 dpi, no margins) at `path`, titled `title`, drawn by
// `paint` on a page rectangle in points. Throws AssemblyRowError when the file cannot be written.
void write_single_page_pdf(const QString& path, QSizeF size_mm, const QString& title,
                           const std::function<void(QPainter& painter, const QRectF& page)>& paint);

class AssemblyScene {
public:
    AssemblyScene(DrawMainWindow& designer, OutlinerModel& outliner_model, QItemSelectionModel& outliner_selection);
    ~AssemblyScene();
    AssemblyScene(const AssemblyScene&) = delete;
    AssemblyScene& operator=(const AssemblyScene&) = delete;

    // Whether the designer window still exists: the user may close it between two rows.
    bool alive() const { return !designer_.isNull(); }

    // Remembers what drawing changes: the background and every item's visibility and caching.
    // From here on the window's views no longer hear of the outline rows prepare() selects.
    void save_state();
    // Gives back what save_state remembered, for the items still in the scene. False (logged)
    // when that failed.
    bool restore_state();
    // Tells the window's views of the outline row selected last, once: they follow it as the
    // writer's choice (the Writer loads its scene). Done at the latest when this goes.
    void announce_selection();

    // Shows the content `content_name` on its layout for the outline object `outline_id`, whose
    // page-start estimate answers `page_number`; the designer's dynamic texts are hidden (the
    // overlay prints them). A page render of the content and layout of the previous page render
    // skips the switches. Throws AssemblyRowError for an unknown content or outline object.
    void prepare(const QString& content_name, const QString& outline_id, int page_number, bool page_render);
    // The next prepare switches in full (after a failed row or a blank page).
    void forget_prepared() { prepared_.reset(); }
    // How many times prepare switched content and layout.
    int switches() const { return switches_; }

    PageItem* page_named(const QString& name) const;
    FrameItem* frame_named(const QString& name) const;
    // The first content whose layout refers to a frame of that name.
    std::optional<QString> content_with_frame(const QString& frame_name) const;

    // The page's paper size in mm from its logical size and unit.
    static QSizeF page_size_mm(const PageItem& page);

    // Prints `rect` of the scene into a one-page PDF of exactly `size_mm` at `path`, stretched to
    // fill it, over `background` when given. Layout items (pages, frames) and other contents'
    // items are hidden first. Throws AssemblyRowError when the file cannot be written.
    void render_rect(const QRectF& rect, QSizeF size_mm, const QString& title, const QString& path,
                     const std::optional<QColor>& background);

    // Font families the designer's texts ask for that this system lacks, with what Qt draws
    // instead; each family once per process.
    QList<std::pair<QString, QString>> newly_missing_fonts() const;

private:
    struct SavedItem {
        QGraphicsItem* item;
        bool visible;
        int cache_mode;
    };
    struct Prepared {
        QString content_id;
        std::optional<QString> layout_id;
    };

    struct OutlineSelection {
        QPersistentModelIndex current;
        QItemSelection rows;

        static OutlineSelection of(const QItemSelectionModel& model);
        bool operator==(const OutlineSelection&) const = default;
    };

    void _select_outline_row(const QString& outline_id);
    void _watch_selection_shown();
    QModelIndex _outline_row(const QString& wanted);
    void _hide_dynamic_texts();

    QPointer<DrawMainWindow> designer_;
    OutlinerModel& outliner_model_;
    QItemSelectionModel& outliner_selection_;
    QHash<QString, QPersistentModelIndex> rows_by_id_;  // filled by one walk, on first use
    bool rows_indexed_ = false;
    std::optional<Prepared> prepared_;
    int switches_ = 0;
    std::optional<QBrush> saved_background_;
    QList<SavedItem> saved_items_;
    // What the views last heard of while the rows are drawn: the user may click meanwhile.
    std::optional<OutlineSelection> shown_selection_;
    QList<QMetaObject::Connection> selection_watch_;
};
