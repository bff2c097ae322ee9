// The large project with its scenes in the editors' stored form, as publishing finds them: the
// prose of each scene as the book editor stores it (every paragraph's text in a span of the
// editor's font, opened with a tab) and a short script as the screenplay editor stores it.
#pragma once

#include "generated_project.h"

inline const QString EDITOR_HEAD = QStringLiteral(
    "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.0//EN\" \"http://www.w3.org/TR/REC-html40/strict.dtd\">\n"
    "<html><head><meta name=\"qrichtext\" content=\"1\" /><meta charset=\"utf-8\" /><style type=\"text/css\">\n"
    "p, li { white-space: pre-wrap; }\n"
    "</style></head><body style=\" font-family:'Alegreya Sans'; font-size:12pt; font-weight:400;\">\n");

inline QString book_editor_form(QString html)
{
    html.replace(QStringLiteral("<p>"),
                 QStringLiteral("<p style=\" margin-top:0px; margin-bottom:0px; margin-left:0px; margin-right:0px; "
                                "-qt-block-indent:0; text-indent:0px;\"><span style=\" font-family:'Alegreya Sans'; "
                                "font-size:12pt;\">\t"));
    html.replace(QStringLiteral("</p>"), QStringLiteral("</span></p>\n"));
    return EDITOR_HEAD + html + QStringLiteral("</body></html>");
}

// A heading, action and a dialogue.
inline QString screenplay_editor_form(int scene)
{
    const auto paragraph = [](int left, const QString& text) {
        return QStringLiteral("<p style=\" margin-top:12px; margin-bottom:0px; margin-left:%1px; margin-right:0px; "
                              "-qt-block-indent:0; text-indent:0px;\"><span style=\" font-family:'Courier Prime';\">%2"
                              "</span></p>\n")
            .arg(left)
            .arg(text);
    };
    return EDITOR_HEAD + paragraph(0, QStringLiteral("INT. HARBOUR %1 - NIGHT").arg(scene))
           + paragraph(0, QStringLiteral("The lantern swings over the quiet water.")) + paragraph(211, "MARA")
           + paragraph(134, QStringLiteral("Nothing stays where you leave it.")) + QStringLiteral("</body></html>");
}

inline Project editor_project()
{
    Project project = generated_project();
    int number = 0;
    for (const auto& scene : project.get_flat_scenes()) {
        scene->content = scene->book_versions[1] = book_editor_form(scene->book_versions[1]);
        scene->screenplay_content = scene->screenplay_versions[1] = screenplay_editor_form(++number);
    }
    return project;
}
