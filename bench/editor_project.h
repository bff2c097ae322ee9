// The large project with its scenes in the editors' stored form, as publishing finds them: the
// prose of each scene as the book editor stores it (every paragraph's text in a span of the
// editor's font, opened with a tab) and a short script as the screenplay editor stores it.
#pragma once

#include "generated_project.h"
#include "support/editor_forms.h"

#include <QRegularExpression>

// The generated paragraphs, each opened with a tab as writers indent their prose.
inline QString book_editor_form(const QString& generated)
{
    QStringList paragraphs;
    static const QRegularExpression paragraph(QStringLiteral("<p>(.*?)</p>"));
    for (const QRegularExpressionMatch& match : paragraph.globalMatch(generated))
        paragraphs.append(QLatin1Char('\t') + match.captured(1));
    return book_html(paragraphs);
}

// A heading, action and a dialogue.
inline QString screenplay_editor_form(int scene)
{
    return screenplay_html({{QStringLiteral("INT. HARBOUR %1 - NIGHT").arg(scene), 0},
                            {QStringLiteral("The lantern swings over the quiet water."), 0},
                            {QStringLiteral("MARA"), 211},
                            {QStringLiteral("Nothing stays where you leave it."), 134}});
}

inline Project editor_project()
{
    Project project = generated_project();
    int number = 0;
    for (const auto& scene : project.get_flat_scenes()) {
        scene->book_versions[1] = book_editor_form(scene->book_versions[1]);
        scene->screenplay_versions[1] = screenplay_editor_form(++number);
    }
    return project;
}
