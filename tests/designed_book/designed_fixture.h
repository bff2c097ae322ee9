// Small books and master settings for the designed-book tests, built by hand in the shapes the
// pipeline reads ("master_settings.json" as a plain JSON object).
#pragma once

#include "model/story_tree.h"
#include "platform/json.h"

#include <QString>
#include <QStringList>

#include <memory>

// A frame description as the master settings list it.
inline ordered_json frame_json(const QString& name, double width_mm, double height_mm, const QStringList& triggers,
                               const QString& alignment = QStringLiteral("Left"), double width_percent = 100,
                               int order_num = 1)
{
    // Triggers become the keys of an object, so a trigger given twice is kept once, and an empty
    // list leaves `{}` rather than null.
    ordered_json insert_at = ordered_json::object();
    for (const QString& trigger : triggers)
        insert_at[trigger.toStdString()] = true;
    return ordered_json{{"name", name},
                        {"width_mm", width_mm},
                        {"height_mm", height_mm},
                        {"width_percent", width_percent},
                        {"alignment", alignment},
                        {"insert_at", insert_at},
                        {"order_num", order_num},
                        {"ignore_blanks", false},
                        {"non_blank_context_ids", ordered_json::array()}};
}

// A master of a book page: `width` × `height` mm with the four margins, 12 pt text at 1.5.
inline ordered_json master_json(double width, double height, double top, double bottom, double inner, double outer,
                                ordered_json frames = ordered_json::array())
{
    // Nested braces whose entries all start with a string turn into JSON objects, so `margins_mm`
    // and `content` are objects, while the three lists are made with `array()` to stay arrays even
    // when empty. The book id matches the one `book_with` gives.
    return ordered_json{{"book", {{"id", "book-1"}, {"name", "Novel"}}},
                        {"page",
                         {{"width_mm", width},
                          {"height_mm", height},
                          {"margins_mm", {{"top", top}, {"bottom", bottom}, {"inner", inner}, {"outer", outer}}},
                          {"content",
                           {{"type", "Book"},
                            {"font", "EB Garamond"},
                            {"font_size_pt", 12},
                            {"line_height", 1.5},
                            {"tab_width_spaces", 4},
                            {"alignment", "Left"},
                            {"text_color", "#000000"}}}}},
                        {"master_layout_frames", std::move(frames)},
                        {"other_frames", ordered_json::array()},
                        {"only_frames_items", ordered_json::array()},
                        {"paratext", ordered_json::object()}};
}

// The id also goes to the constructor, where the chapter and act builders pass a name, because a
// scene here has no name of its own.
inline std::shared_ptr<Scene> scene_with(const QString& id, const QString& html)
{
    auto scene = std::make_shared<Scene>(id);
    scene->id = id;
    scene->store_text(SceneTextKind::Book, 1, html);
    return scene;
}

// The list holds shared pointers, so the chapter and the caller refer to the same scenes: a later
// change to one shows in both.
inline std::shared_ptr<Chapter> chapter_with(const QString& id, const QString& name,
                                             const QList<std::shared_ptr<Scene>>& scenes)
{
    auto chapter = std::make_shared<Chapter>(name);
    chapter->id = id;
    chapter->scenes = scenes;
    return chapter;
}

// Shares its chapters with the caller in the same way; the id is set after construction because
// the constructor takes the name alone.
inline std::shared_ptr<Act> act_with(const QString& id, const QString& name,
                                     const QList<std::shared_ptr<Chapter>>& chapters)
{
    auto act = std::make_shared<Act>(name);
    act->id = id;
    act->chapters = chapters;
    return act;
}

// Name and id are fixed, so two books built here cannot be told apart by id. Anything that has to
// point at this book, such as a content's `book_id`, must use "book-1".
inline std::shared_ptr<Book> book_with(const QList<std::shared_ptr<Act>>& acts)
{
    auto book = std::make_shared<Book>(QStringLiteral("Novel"));
    book->id = QStringLiteral("book-1");
    book->acts = acts;
    return book;
}

// `count` paragraphs of `words` words each.
inline QString paragraphs(int count, int words)
{
    // `paragraphs(2, 3)` gives "<p>word word word</p>" twice with nothing between. A count of 0
    // gives an empty string, and 0 words give empty paragraphs.
    QString html;
    for (int p = 0; p < count; ++p)
        html += QStringLiteral("<p>") + QStringList(words, QStringLiteral("word")).join(u' ') + QStringLiteral("</p>");
    return html;
}
