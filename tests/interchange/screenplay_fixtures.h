// Screenplay scenes for the exchange tests, stored as an importer stores them.
#pragma once

#include "interchange/screenplay_html.h"
#include "model/story_tree.h"

#include <QTextDocument>

inline Para para(const QString& type, const QString& text, bool bold = false, bool underline = false)
{
    return Para{type, {Run{text, bold, false, underline}}};
}

// "Type: text" of each paragraph.
inline QStringList described(const QList<Para>& paras)
{
    QStringList lines;
    for (const Para& p : paras)
        lines.append(p.type + QStringLiteral(": ") + p.text());
    return lines;
}

inline QString stored_screenplay(const QList<Para>& paras)
{
    return paras_to_screenplay_html(paras, resolve_screenplay_metrics());
}

// A scene whose version 1, its current version, holds `paras`.
inline std::shared_ptr<Scene> screenplay_scene(const QString& name, const QList<Para>& paras,
                                               const QString& summary = {})
{
    auto scene = std::make_shared<Scene>(name);
    scene->summary = summary;
    scene->screenplay_versions[1] = stored_screenplay(paras);
    return scene;
}

// The plain text of the scene's stored screenplay, the text its comment offsets count in.
inline QString stored_plain_text(const Scene& scene)
{
    QTextDocument document;
    document.setHtml(scene.screenplay_versions[1]);
    return document.toPlainText();
}

// A comment of the scene's version 1 on the `occurrence`-th (from 0) `phrase` of its text.
inline ordered_json comment_on(const Scene& scene, const QString& phrase, int occurrence, const QString& text,
                               int theme)
{
    const QString plain = stored_plain_text(scene);
    qsizetype start = plain.indexOf(phrase);
    for (int i = 0; i < occurrence; ++i)
        start = plain.indexOf(phrase, start + 1);
    ordered_json comment = ordered_json::object();
    comment["id"] = "c" + std::to_string(start);
    comment["start"] = start;
    comment["end"] = start + phrase.size();
    comment["anchor_text"] = phrase;
    comment["text"] = text;
    comment["theme"] = theme;
    return comment;
}

inline std::shared_ptr<Chapter> chapter_of(const QString& name, const QList<std::shared_ptr<Scene>>& scenes,
                                           const QString& summary = {})
{
    auto chapter = std::make_shared<Chapter>(name);
    chapter->summary = summary;
    chapter->scenes = scenes;
    return chapter;
}

inline std::shared_ptr<Act> act_of(const QString& name, const QList<std::shared_ptr<Chapter>>& chapters,
                                   const QString& summary = {})
{
    auto act = std::make_shared<Act>(name);
    act->summary = summary;
    act->chapters = chapters;
    return act;
}
