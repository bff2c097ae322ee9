// The first pass of the book plan: the book's logical structure as an ordered list of tokens.
// One-off pages before the master, the front matter, the body (one chapter PDF after another,
// or one flow), the back matter and the one-off pages after the master, with the start,
// within-scene and referenced pages slotted in where the text calls for them.
#pragma once

#include "designed_book/book_plan_design.h"
#include "model/scene.h"

#include <QHash>
#include <QList>

#include <memory>
#include <optional>

struct Act;
struct Book;
struct Chapter;

// The L (verso) and R (recto) files of one content PDF, and its page count.
struct PdfPair {
    QString left;
    QString right;
    int pages = 0;
};

struct BookPlanChapter {
    std::shared_ptr<Act> act;
    std::shared_ptr<Chapter> chapter;
    PdfPair pdfs;  // 0 pages when the files are missing
};

// Everything the tokens are made from, read from the compile directory.
struct PlanSources {
    std::shared_ptr<Book> book;
    PlanDesign design;
    PlanSettings settings;
    SceneTextKind text_kind = SceneTextKind::Book;  // the text the master's pages carry
    QList<const ContentItem*> items;                // published, of the book or of none, in order
    const ContentItem* master = nullptr;
    QList<BookPlanChapter> chapters;          // the body, in book order
    std::optional<PdfPair> flow;          // both files present
    QHash<QString, PdfPair> only_frames;  // by content item id
    std::optional<PdfPair> front_matter;
    std::optional<PdfPair> back_matter;
    QHash<QString, int> boundary_pages;  // by boundary_key, on the flow's L side

    static QString boundary_key(const QString& kind, const QString& id) { return kind + QLatin1Char('\n') + id; }
    bool flow_mode() const { return !settings.chapter_breaks && flow.has_value(); }
};

// Every token of the book, in reading order.
QList<Token> tokenize(const PlanSources& sources);

// A scene's share of its chapter's pages: the words of its text, tags counting as blanks; at
// least 1, so that an empty scene still gets a place.
int scene_word_weight(const QString& html);
// The last page of each scene of a chapter of `pages` pages, by the scenes' weights: never
// decreasing, the last scene ending on the last page.
QList<int> scene_page_ends(const QList<int>& weights, int pages);
