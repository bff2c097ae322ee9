// What a scene's text holds that the drawing passes of publishing work on, found in one look
// over it, so that a scene without any of it (most of a book) skips every one of those passes.
#pragma once

#include <QStringView>

struct HtmlTag;

struct SceneMarkup {
    bool tables = false;    // a table start tag, which may be one of the writer's styled boxes
    bool pictures = false;  // a picture element
    bool tokens = false;    // "[insert:" in any case

    static SceneMarkup of(QStringView html);

    // For a pass that walks the text's tags anyway: notes what one of them is. With of() over
    // the text past the last tag the walk reached (it stops at a tag that never ends) and
    // tokens_in() over the whole text, that finds what of() finds in any text the editor
    // writes; only a table or picture inside a comment, which shows nothing, goes unnoticed.
    void note_tag(const HtmlTag& tag);
    static bool tokens_in(QStringView html);

    bool any() const { return tables || pictures || tokens; }
};
