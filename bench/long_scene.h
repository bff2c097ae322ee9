// A long scene for the Writer's benchmarks: 100,000 words of ordinary prose in paragraphs of
// 100 words, with the occasional misspelling so a dictionary has work to do.
#pragma once

#include <QString>
#include <QStringList>

inline constexpr int LONG_SCENE_WORDS = 100'000;
inline constexpr int LONG_SCENE_WORDS_PER_PARAGRAPH = 100;

inline QString long_scene_html()
{
    const QStringList vocabulary =
        QStringLiteral("the morning light fell across harbour where boats waited quietly for tide while gulls "
                       "circled above old stone walls and she remembered letters never sent teh wierd silence "
                       "of winter houses recieve definately")
            .split(QLatin1Char(' '));
    QString html = QStringLiteral("<html><body>");
    for (int word = 0; word < LONG_SCENE_WORDS; ++word) {
        if (word % LONG_SCENE_WORDS_PER_PARAGRAPH == 0)
            html += word == 0 ? QStringLiteral("<p>") : QStringLiteral("</p><p>");
        html += vocabulary[(word * 7 + word / 13) % vocabulary.size()];
        html += word % LONG_SCENE_WORDS_PER_PARAGRAPH == LONG_SCENE_WORDS_PER_PARAGRAPH - 1 ? QString()
                                                                                            : QStringLiteral(" ");
    }
    return html + QStringLiteral("</p></body></html>");
}
