// What a scene's text holds that the drawing passes of publishing work on, found in one look
// over it, so that a scene without any of it (most of a book) skips every one of those passes.
#pragma once

#include <QStringView>

struct SceneMarkup {
    bool tables = false;    // a table start tag, which may be one of the writer's styled boxes
    bool pictures = false;  // a picture element
    bool tokens = false;    // "[insert:" in any case

    static SceneMarkup of(QStringView html);

    bool any() const { return tables || pictures || tokens; }
};
