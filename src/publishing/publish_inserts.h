// Insert tokens at publishing time: the Sources items a writer placed into the text drawn in the
// style each token names, laid out in the scene's paragraphs, and the scope that keeps body-wide
// CSS off them.
#pragma once

#include "model/insert_token.h"
#include "model/style_lookup.h"
#include "publishing/insert_renderers.h"
#include "publishing/run_pictures.h"

#include <QHash>
#include <QSet>
#include <QString>

#include <optional>
#include <unordered_map>

class Project;

// Draws the insert tokens of one document. It remembers the looks of the styles it loaded, the
// items it found and every drawing it made, so a book that names the same style or item many
// times reads and works out each once. Keep one per document: it reads the project's Sources folders as they are when
// first asked, and belongs to the thread that builds the document. Pictures go among the run's `pictures`, or inline as
// data without them, and so do the picture files a drawn note shows.
class InsertRenderer {
public:
    explicit InsertRenderer(const Project& project, RunPictures* pictures = nullptr);

    // Draws the tokens that name `name` with `style`, which the caller loaded under that name, so
    // that the style is not read again.
    void use_style(const QString& name, const Style& style);

    // The drawing of one token (insert_renderers.h); "" for an item that is not there, a kind that
    // cannot be drawn or a drawing that failed, each named in the log.
    QString render_insert_html(const InsertToken& token);
    // The same for a token's text as it stands in the HTML; "" for text that is no token.
    QString render_token_text(const QString& token_text);
    // That drawing, and whether it floats beside its paragraph (a picture drawn to the left or
    // right) rather than standing between paragraphs.
    struct TokenDrawing {
        QString html;
        bool floating = false;
    };
    const TokenDrawing& token_drawing(const QString& token_text);
    // Notes the Sources pictures that the tokens of `html` draw: when the document first shows one,
    // all those noted are read side by side and the new ones decoded on the thread pool, so that
    // they are ready when their tokens are drawn. A text unchanged since an earlier run of the same
    // picture store is not read again: the store tells its tokens.
    void foresee_pictures(const QString& html);

private:
    const InsertLook& look(const QString& style_name);
    const ordered_json* source(const QString& id);
    // The token a token's text as it stands in the HTML names; none for text that is no token.
    const std::optional<InsertToken>& parsed(const QString& token_text);
    QString draw(const InsertToken& token);
    QString picture_address(const ordered_json& source);
    // The drawing with its picture files among the run's pictures, when the run has them.
    QString with_picture_files(const QString& drawing);

    const Project& project_;
    RunPictures* pictures_;
    std::optional<QHash<QString, const ordered_json*>> sources_;  // by id, the first in folder order
    std::unordered_map<QString, InsertLook> looks_;               // by style name
    QHash<QString, QString> drawings_;                            // by the token in its own words
    QHash<QString, TokenDrawing> token_drawings_;                 // by the token's text as it stands in the HTML
    QHash<QString, std::optional<InsertToken>> tokens_;           // by the token's text as it stands in the HTML
    QSet<QString> foreseen_tokens_;                               // token texts foresee_pictures() looked at
    RunPictures::Base64Pictures unread_pictures_;                 // foreseen, handed to the run with the first drawn
};

// The body with every insert token ("[insert:" up to the next "]" in the text, never inside a
// tag) replaced by its drawing and laid out: a floating picture stands before its paragraph, any
// other drawing (also one that came out empty) splits the paragraph, and a paragraph left without
// text goes. A token outside a paragraph is replaced where it stands; paragraphs of white space
// only are removed. A body without a token comes back unchanged.
QString process_inline_inserts(const QString& body, InsertRenderer& renderer);
QString process_inline_inserts(const QString& body, const Project& project);

// The HTML without any insert token ("[insert:" in any case up to the next "]"): for text that no
// renderer drew, where a token must not be printed as if the writer had typed it.
QString remove_insert_tokens(const QString& html);

// The body with every run of the writer's own typed content wrapped in a div of `scope_class`;
// drawn inserts (and the style block right before each) stay outside, so that rules scoped to the
// class never reach them. A body without inserts becomes one div.
QString wrap_typed_content_for_scope(const QString& body, const QString& scope_class);
// The whole body as the writer's own content: one div of `scope_class`; white space alone stays
// as it is.
QString wrap_in_scope(QStringView body, const QString& scope_class);
