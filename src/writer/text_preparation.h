// Long scene texts made ready for an editor off the GUI thread. Parsing the HTML of a
// 100,000-word script and stamping its look take several frames; so a worker parses the stored
// text into a document set up as the editor's own, runs the editor's passes over it and hands it
// back as one fragment, which the editor takes in a single step.
#pragma once

#include <QFont>
#include <QFutureWatcher>
#include <QObject>
#include <QSizeF>
#include <QString>
#include <QTextDocumentFragment>
#include <QTextFrameFormat>
#include <QTextOption>

#include <functional>
#include <memory>
#include <optional>
#include <string>

class QTextDocument;
class QTextEdit;

// Stored texts longer than this (in characters of HTML) are parsed off the GUI thread; shorter
// ones load at once, in a few milliseconds.
inline constexpr qsizetype PREPARED_LOAD_MIN_HTML = 100'000;
bool loads_off_the_gui_thread(const QString& html);

// What a document is set up with apart from its text: what a copy of an editor's document needs
// to parse and write HTML as the editor's own would.
struct DocumentSettings {
    QFont default_font;
    QString default_style_sheet;
    QTextOption text_option;
    QTextFrameFormat root_frame;
    QSizeF page_size;
    qreal indent_width = 40;
    QString title;
    QString url;

    static DocumentSettings of(const QTextDocument& document);
    void apply_to(QTextDocument& document) const;
};

// What the worker does: parse `html` (turned into the HTML the editor reads by `markup`, when
// given) into a document set up as `settings`, then run `pass` over it. The functions must hold
// copies of what they need: they run on the worker thread.
struct TextPreparation {
    using Pass = std::function<void(QTextDocument&)>;

    QString html;
    DocumentSettings settings;
    std::function<QString(const QString&)> markup;
    Pass pass;
    // The text as a record stores it, in UTF-8, in place of `html`: decoding a long one is work
    // for the worker too. Shared with the record, whose holder it keeps alive until the worker has
    // decoded it, so that handing over a note of a hundred megabytes copies nothing.
    std::shared_ptr<const std::string> utf8;

    // This preparation with `more` run after its pass.
    TextPreparation then(Pass more) &&;
};

// The editors take no text with a paragraph longer than this: Qt lays a paragraph out whole, again
// on every key typed in it (a tenth of a second at 500,000 characters; past about 68 million it
// cannot lay one out at all and shows nothing).
inline constexpr qsizetype MAX_EDITABLE_PARAGRAPH = 100'000;
// Nor a text longer than this in all, which takes more than a frame to show.
inline constexpr qsizetype MAX_EDITABLE_TEXT = 10'000'000;
// A too large text is shown in lines of at most this many characters, each laid out on its own.
inline constexpr qsizetype OVERSIZED_LINE = 10'000;

// A text too large to edit, as a read-only view shows it.
struct OversizedText {
    qsizetype characters = 0;
    qsizetype longest_paragraph = 0;
    qint64 words = 0;
    // Its paragraphs, the long ones cut into lines at spaces, as plain text laid out by
    // QPlainTextDocumentLayout; it belongs to the GUI thread.
    std::shared_ptr<QTextDocument> lines;
};

struct PreparedText {
    QTextDocumentFragment fragment;
    std::optional<OversizedText> oversized;  // then no fragment: the text is too large to edit
    QString failure;                         // why the text could not be prepared; empty when it was
};

// Runs a preparation; on the worker thread, or on any thread for a test. The preparation lets its
// UTF-8 text go as soon as it is decoded.
PreparedText prepare_text(TextPreparation preparation);

// Replaces the whole text of `editor` by `fragment`, outside the undo history, as one change from
// an empty document, with the caret at the start: the new text is then laid out in slices between
// events, as after loading HTML, instead of all at once.
void take_prepared_text(QTextEdit& editor, const QTextDocumentFragment& fragment);

// One editor's preparations: each runs on a worker thread and lands back on this object's thread.
// A new start or a cancel drops the result of the one before, which finishes on its worker unused.
class TextPreparer : public QObject {
    Q_OBJECT
public:
    using Ready = std::function<void(const PreparedText&)>;

    explicit TextPreparer(QObject* parent = nullptr);

    void start(TextPreparation preparation, Ready ready);
    void cancel();
    // Whether a started preparation has not landed yet.
    bool busy() const { return static_cast<bool>(ready_); }

private:
    void _land();

    QFutureWatcher<PreparedText> watcher_;
    Ready ready_;
};
