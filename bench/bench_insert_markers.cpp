// Insert markers on a long scene: the 100,000-word scene with an insert token closing each of its
// 1,000 paragraphs, turned into marker HTML as the book editor loads it and back into tokens as
// it stores it; prints the time of each conversion.
#include "long_scene.h"
#include "model/insert_markers.h"

#include <QElapsedTimer>

#include <cstdio>

int main()
{
    QString stored = long_scene_html();
    stored.replace(QLatin1String("</p>"), QLatin1String(" [insert:image|a1b2c3|Noir]</p>"));
    QElapsedTimer timer;
    timer.start();
    const QString marked = tokens_to_marker_html(stored);
    const qint64 load_ms = timer.restart();
    const QString saved = marker_html_to_tokens(marked);
    const qint64 store_ms = timer.elapsed();
    std::printf("tokens to markers: %lld ms, markers to tokens: %lld ms, round trip %s\n",
                static_cast<long long>(load_ms), static_cast<long long>(store_ms),
                saved == stored ? "unchanged" : "CHANGED");
    return saved == stored ? 0 : 1;
}
