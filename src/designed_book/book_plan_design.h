// What the book plan works with: the designer's page templates, layouts and content items read
// as plain records, the page positions (slots) a layout offers, the user's plan settings, and the
// tokens, the logical placements that the layout pass turns into physical pages.
#pragma once

#include "designed_book/content_pdf_names.h"
#include "platform/json.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <map>
#include <optional>

// One designer page template.
struct PageDef {
    QString id;
    QString name;
    QString page_type;
    bool verso = false;
    bool recto = false;
    bool is_spread = false;
    bool is_left = false;
    std::optional<QString> paired_with_id;
};

struct LayoutDef {
    QString id;
    QString name;
    QStringList page_ids;  // in reference order
};

// One designer content item; `order` is its place in the designer's content list.
struct ContentItem {
    QString id;
    QString name;
    QString layout_id;
    bool master = false;
    bool publish = true;
    std::optional<QString> book_id;
    int order = 0;
};

// One physical page position a layout offers: the template for a verso (left) and the one for a
// recto (right), either possibly none, never both.
struct Slot {
    const PageDef* left = nullptr;
    const PageDef* right = nullptr;

    const PageDef* page_on(PageSide side) const { return side == PageSide::Left ? left : right; }
    bool offers(PageSide side) const { return page_on(side) != nullptr; }
    bool has_page_type(const QString& page_type) const;
};

// The first slot that offers both sides, else the first; none for no slots.
std::optional<Slot> preferred_slot(const QList<Slot>& page_slots);

// One line of the plan's warnings and notices, on standard error.
void print_plan_notice(const QString& line);

// The saved design read once for a plan. Slots point into it: it moves, it is never copied.
class PlanDesign {
public:
    PlanDesign() = default;
    PlanDesign(PlanDesign&&) = default;
    PlanDesign& operator=(PlanDesign&&) = default;
    PlanDesign(const PlanDesign&) = delete;
    PlanDesign& operator=(const PlanDesign&) = delete;

    // From the project's `designer` record; malformed parts read as missing.
    static PlanDesign from_designer(const ordered_json& designer);

    const QList<ContentItem>& contents() const { return contents_; }
    const LayoutDef* layout(const QString& id) const;
    // The slots of the layout in page order; none for an unknown layout.
    QList<Slot> slots_of(const QString& layout_id) const;
    // The slots whose left or right page is of that type.
    QList<Slot> slots_of_type(const QString& layout_id, const QString& page_type) const;
    bool has_page_type(const QString& layout_id, const QString& page_type) const;

private:
    void add_layout_slots(const LayoutDef& layout);

    std::map<QString, PageDef> pages_;  // by id; nodes stay where they are, so slots may point at them
    QList<LayoutDef> layouts_;
    QHash<QString, QList<Slot>> slots_by_layout_;
    QList<ContentItem> contents_;
};

// The keys of "user_settings.json" the plan reads, each with its default for a missing key.
struct PlanSettings {
    bool chapter_breaks = true;
    std::optional<PageSide> chapter_force_side;  // the first body page of every chapter
    bool single_instance_pages = true;
    bool only_frames_pages = true;
    bool referenced_pages = true;
    bool act_start_pages = true;
    bool chapter_start_pages = true;
    bool within_scene_pages = true;
    QString page_count = QStringLiteral("Book");  // "Master" counts from the master's first page
    int page_count_offset = 0;

    static PlanSettings from_dict(const ordered_json& user);
};

enum class TokenKind {
    SinglePre,
    SinglePost,
    OnlyFramesPre,
    OnlyFramesPost,
    ParatextFront,
    ParatextBack,
    ActStart,
    ChapterStart,
    MainPage,
    WithinScene,
    Referenced,
};

// One logical placement before its sides are decided: one physical page per slot.
struct Token {
    TokenKind kind = TokenKind::MainPage;
    QString outliner_id;  // the book, act, chapter or scene the pages belong to
    const ContentItem* content_item = nullptr;
    const LayoutDef* layout = nullptr;
    QList<Slot> page_slots;  // one physical page each (Qt keeps the word "slots" for itself)
    QString pdf_left;        // content PDF file names; empty for pages without text
    QString pdf_right;
    int file_page_start = 1;  // the PDF page of the first slot
    int page_count = 0;
    bool is_master_first = false;
    QString ref_marker;  // the bare page name a reference named
    bool is_chapter_first_body_page = false;
};
