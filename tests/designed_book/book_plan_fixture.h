// A compile directory as a Designed Book run leaves it for the book plan, built piece by piece:
// the staged project with its book and design, the two settings files and real content PDFs.
#pragma once

#include "designed_book/book_plan.h"
#include "designed_book/book_plan_layout.h"
#include "designed_book/content_pdf_names.h"
#include "model/project_container.h"
#include "model/story_tree.h"

#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace plan_fixture {

// Both values recur in the written files: the id ties contents and settings to the book, and the
// name goes into the names of the content PDFs. A file that used another value would no longer
// belong to this book.
inline const QString BOOK_ID = QStringLiteral("book-1");
inline const QString BOOK_NAME = QStringLiteral("Novel");

// One page template: its name, type and the sides it is marked for.
struct PageSpec {
    QString name;
    QString type;
    bool verso = true;
    bool recto = true;
};

inline QString words(int count) { return QStringLiteral("<p>") + QStringLiteral("word ").repeated(count) + "</p>"; }

// A test adds contents and chapters first, adjusts settings or the book through the references,
// and then calls plan(). Everything lives in a temporary folder that is deleted along with this
// object.
class PlanFolder {
public:
    PlanFolder()
    {
        book_->id = BOOK_ID;
        // The three empty lists have to be there from the start, as add_content appends to them
        // and a project without contents is still written with its full structure.
        designer_ = {{"items", ordered_json::array()},
                     {"content_manager", {{"contents", ordered_json::array()}}},
                     {"layout_manager", {{"layouts", ordered_json::array()}}}};
    }

    QString path(const QString& name) const { return dir_.filePath(name); }
    QString staged_project() const { return path(QStringLiteral("novel.staged.tvl")); }
    ordered_json& user_settings() { return user_; }
    Book& book() { return *book_; }

    // A content item whose layout holds these pages, in order.
    void add_content(const QString& name, const QList<PageSpec>& pages, bool master = false)
    {
        const QString layout_id = name + QStringLiteral("-layout");
        ordered_json refs = ordered_json::array();
        for (const PageSpec& page : pages) {
            // A page's id is built from content and page name, but the layout refers to the page
            // by name alone: Master with a page Body gives the id "Master/Body" and the item_id
            // "Body".
            designer_["items"].push_back({{"type", "PageItem"},
                                          {"id", (name + "/" + page.name).toStdString()},
                                          {"zValue", 0},
                                          {"page_type", page.type},
                                          {"verso", page.verso},
                                          {"recto", page.recto},
                                          {"name", page.name}});
            refs.push_back({{"type", "page"}, {"item_id", page.name}});
        }
        designer_["layout_manager"]["layouts"].push_back(
            {{"id", layout_id}, {"name", name + QStringLiteral(" Layout")}, {"items", refs}});
        designer_["content_manager"]["contents"].push_back({{"id", name + QStringLiteral("-id")},
                                                            {"name", name},
                                                            {"layout_id", layout_id},
                                                            {"book_id", BOOK_ID},
                                                            {"publish", true},
                                                            {"master", master}});
    }
    void add_master()
    {
        add_content(QStringLiteral("Master"), {{QStringLiteral("Body"), QStringLiteral("Main Content")}}, true);
    }

    // A chapter of scenes with these texts and its content PDFs of `pages` pages (none for 0).
    std::shared_ptr<Chapter> add_chapter(const QString& act_name, const QString& chapter_name,
                                         const QStringList& scene_texts, int pages)
    {
        // Just the last act is looked at, so chapters of one act must be added one after another.
        // The act names One, One, Two, One give three acts, the last being a second One.
        std::shared_ptr<Act> act = book_->acts.isEmpty() || book_->acts.last()->name != act_name
                                       ? std::make_shared<Act>(act_name)
                                       : book_->acts.last();
        if (book_->acts.isEmpty() || book_->acts.last() != act)
            book_->acts.append(act);
        auto chapter = std::make_shared<Chapter>(chapter_name);
        for (qsizetype i = 0; i < scene_texts.size(); ++i) {
            auto scene = std::make_shared<Scene>(chapter_name + QStringLiteral(" scene %1").arg(i + 1));
            scene->store_text(SceneTextKind::Book, 1, scene_texts[i]);
            chapter->scenes.append(scene);
        }
        act->chapters.append(chapter);
        if (pages > 0) {
            // Both positions are taken after appending, so size minus one is the place of this
            // very chapter, counted from 0. The file name depends on them, which is why the PDFs
            // are written last.
            const int act_index = int(book_->acts.size() - 1);
            const int chapter_index = int(act->chapters.size() - 1);
            for (const PageSide side : {PageSide::Left, PageSide::Right})
                write_pdf(_designed_pdf_filename(BOOK_NAME, act_name, act_index, chapter_name, chapter_index, side),
                          pages);
        }
        return chapter;
    }

    void write_pdf(const QString& name, int pages) const
    {
        QPdfWriter writer(path(name));
        QPainter painter(&writer);
        // A new PDF already has its first page, so the loop adds one fewer than asked: 3 pages
        // take two calls. The painter is declared after the writer and so ends first, which
        // completes the file.
        for (int page = 1; page < pages; ++page)
            writer.newPage();
    }

    // Writes the staged project and the settings files as the earlier steps of a run would.
    void write_inputs() const
    {
        write_tvl_dict(staged_project(), project_record(*book_));
        write_json(QStringLiteral("master_settings.json"),
                   {{"book", {{"id", BOOK_ID}, {"name", BOOK_NAME}}}, {"page", {{"content", {{"type", "Book"}}}}}});
        write_json(QStringLiteral("user_settings.json"), user_);
    }

    // Takes the book as a parameter so that a test can pair another book with the same design.
    ordered_json project_record(const Book& book) const
    {
        return {{"books", ordered_json::array({book.to_dict()})}, {"designer", designer_}};
    }

    void write_json(const QString& name, const ordered_json& value) const
    {
        // QVERIFY leaves only this function when it fails, so the caller carries on with the test
        // already marked as failed.
        QFile file(path(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArray::fromStdString(value.dump(2)));
    }

    // The rows the plan wrote, read back from its file.
    QList<Row> plan(bool strict = false) const
    {
        // The inputs are written afresh on each call, so changes made between two plans count in
        // the second.
        write_inputs();
        build_plan(dir_.path(), staged_project(), output(), strict);
        return read_csv(output());
    }
    QString output() const { return path(BOOK_PLAN_FILE_NAME); }

private:
    QTemporaryDir dir_;
    std::shared_ptr<Book> book_ = std::make_shared<Book>(BOOK_NAME);
    ordered_json designer_;
    // Starts as an object so that untouched settings are written as {} and not as null.
    ordered_json user_ = ordered_json::object();
};

// The member pointer picks the field, giving one value per row in row order, so a test can compare
// a whole column at once.
inline QStringList column(const QList<Row>& rows, QString Row::*field)
{
    QStringList values;
    for (const Row& row : rows)
        values.append(row.*field);
    return values;
}

}  // namespace plan_fixture
