#include "publishing/publish_inserts.h"

#include "model/project.h"
#include "model/source_items.h"
#include "platform/html_escape.h"
#include "publishing/document_pictures.h"
#include "publishing/html_tags.h"
#include "publishing/insert_renderers.h"
#include "publishing/paragraph_layout.h"
#include "publishing/publisher_log.h"
#include "publishing/run_pictures.h"

#include <QRegularExpression>

namespace {

constexpr QStringView TOKEN_START(u"[insert:");
// A rendering is floating when its figure says so; a note or table puts its style block first,
// which may be long.
constexpr qsizetype FLOAT_MARK_REACH = 500;
constexpr QStringView PARAGRAPH_END(u"</p");
const QRegularExpression ANY_CASE_TOKEN(QStringLiteral("\\[insert:[^\\]]*\\]"),
                                        QRegularExpression::CaseInsensitiveOption);
constexpr QStringView INSERT_CLASS_START(u"insert-");
constexpr QStringView INSERT_KIND_PREFIXES[]{u"insert-note-", u"insert-image-", u"insert-table-", u"insert-styledbox-"};
const QLatin1StringView WRAPPER_TAGS[]{QLatin1StringView("div"), QLatin1StringView("figure"),
                                       QLatin1StringView("table")};

// What the run's pictures know a Sources item's picture by.
QString picture_key(const ordered_json& source) { return QStringLiteral("source:") + json_string(source, "id"); }

bool is_floating(const QString& rendering)
{
    constexpr QStringView MARK(u"data-float=\"");
    const QStringView head = QStringView(rendering).left(FLOAT_MARK_REACH);
    for (qsizetype at = head.indexOf(MARK); at >= 0; at = head.indexOf(MARK, at + 1)) {
        const QStringView side = head.sliced(at + MARK.size());
        if (side.startsWith(u"left\"") || side.startsWith(u"right\""))
            return true;
    }
    return false;
}

// Every token of the text, "[insert:" to the next "]" with no tag between; a token inside a tag
// is none.
QList<std::pair<qsizetype, qsizetype>> token_spans(const QString& body)
{
    QList<std::pair<qsizetype, qsizetype>> spans;
    for (qsizetype at = find_text(body, TOKEN_START); at >= 0; at = find_text(body, TOKEN_START, at + 1)) {
        const qsizetype open = body.lastIndexOf(u'<', at);
        if (open >= 0 && body.lastIndexOf(u'>', at) < open)
            continue;  // inside a tag that has not ended yet
        if (open >= 0 && body.lastIndexOf(u'>', at) > open) {
            // A ">" may stand in a quoted value: ask the tag itself where it ends.
            const std::optional<HtmlTag> tag = next_html_tag(body, open);
            if (tag && tag->begin == open && tag->end > at)
                continue;
        }
        const qsizetype close = body.indexOf(u']', at);
        const qsizetype next_tag = body.indexOf(u'<', at);
        if (close < 0 || (next_tag >= 0 && next_tag < close))
            continue;
        spans.append({at, close + 1});
        at = close;
    }
    return spans;
}

// The text of every "[insert:" up to the next "]", in order.
QStringList token_texts(const QString& html)
{
    QStringList texts;
    for (qsizetype at = find_text(html, TOKEN_START); at >= 0; at = find_text(html, TOKEN_START, at + 1)) {
        const qsizetype close = html.indexOf(u']', at);
        if (close < 0)
            break;
        texts.append(html.sliced(at, close + 1 - at));
    }
    return texts;
}

// Whether the "<" at `at` is followed by a "p" in any case.
bool opens_with_p(QStringView html, qsizetype at)
{
    return at + 1 < html.size() && (html[at + 1] == u'p' || html[at + 1] == u'P');
}

// The body without the paragraphs that hold nothing but white space.
QString without_blank_paragraphs(const QString& html)
{
    QString out;
    qsizetype copied = 0;
    // By the "/" of the end tags: "<" opens every tag.
    for (qsizetype close = find_text(html, PARAGRAPH_END, 0, 1); close >= 0;
         close = find_text(html, PARAGRAPH_END, close + 1, 1)) {
        qsizetype content = close;
        while (content > 0 && html[content - 1].isSpace())
            --content;
        if (content == 0 || html[content - 1] != u'>')
            continue;
        const qsizetype open = html.lastIndexOf(u'<', content - 1);
        // Most paragraphs end with the end tag of a span: only a tag named from "p" is read.
        if (open < copied || !opens_with_p(html, open))
            continue;
        const std::optional<HtmlTag> start = next_html_tag(html, open);
        if (!start || start->end != content || !start->opens(QLatin1StringView("p")))
            continue;
        const std::optional<HtmlTag> end = next_html_tag(html, close);
        if (!end || end->begin != close || !end->closes(QLatin1StringView("p")))
            continue;
        out += QStringView(html).sliced(copied, open - copied);
        copied = end->end;
    }
    return copied == 0 ? html : out + QStringView(html).sliced(copied).toString();
}

// --- scoping

bool is_lower_hex(QChar c) { return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f'); }

// "insert-", a kind of insert and "-", then lower-case hexadecimal digits.
bool is_insert_wrapper_class(QStringView name)
{
    return std::ranges::any_of(INSERT_KIND_PREFIXES, [name](QStringView prefix) {
        return name.size() > prefix.size() && name.startsWith(prefix)
               && std::all_of(name.begin() + prefix.size(), name.end(), is_lower_hex);
    });
}

bool is_insert_wrapper(QStringView body, const HtmlTag& tag)
{
    if (tag.closing || std::none_of(std::begin(WRAPPER_TAGS), std::end(WRAPPER_TAGS), [&](QLatin1StringView name) {
            return tag.is(name);
        }))
        return false;
    const HtmlAttribute* classes = tag.attribute(QLatin1StringView("class"));
    if (!classes || classes->quote.isNull())
        return false;
    const QStringView value = body.sliced(classes->value_begin, classes->value_end - classes->value_begin);
    for (const QStringView name : value.tokenize(u' ', Qt::SkipEmptyParts))
        if (is_insert_wrapper_class(name))
            return true;
    return false;
}

// Past the tag that closes the wrapper opened by `open`, counting nested tags of its name.
std::optional<qsizetype> wrapper_end(QStringView body, const HtmlTag& open)
{
    int depth = 1;
    for (std::optional<HtmlTag> tag = next_html_tag(body, open.end); tag; tag = next_html_tag(body, tag->end)) {
        if (!tag->same_name(open))
            continue;
        depth += tag->closing ? -1 : 1;
        if (depth == 0)
            return tag->end;
    }
    return std::nullopt;
}

// Where the last "<style" (any case) in `text` starts; -1 for none. From one "<" back to the one
// before: the rules of a drawn insert's style block hold few.
qsizetype last_style_start(QStringView text)
{
    for (qsizetype at = find_last_char(text, u'<', text.size()); at >= 0; at = find_last_char(text, u'<', at))
        if (text.sliced(at).startsWith(QLatin1StringView("<style"), Qt::CaseInsensitive))
            return at;
    return -1;
}

// Where the insert's span starts: at the style block that stands right before it, if any.
qsizetype span_start(QStringView body, qsizetype previous_end, qsizetype wrapper_begin)
{
    const QStringView before = body.sliced(previous_end, wrapper_begin - previous_end);
    const QStringView trimmed = before.trimmed();
    if (!trimmed.endsWith(QLatin1StringView("</style>"), Qt::CaseInsensitive))
        return wrapper_begin;
    const qsizetype style = last_style_start(before);
    return style < 0 ? wrapper_begin : previous_end + style;
}

// Where the next "insert-" starts at or after `from`, or -1. Found by its dash: the writer's prose,
// most of a body, seldom holds one, while a search for its first letter would stop in most words.
qsizetype next_insert_class_start(QStringView body, qsizetype from)
{
    return find_text(body, INSERT_CLASS_START, from, INSERT_CLASS_START.size() - 1);
}

// Whether the "insert-" at `at` can start a name in a class attribute's value, which starts the
// value or follows a blank; the many in an insert's style rules follow a dot.
bool may_start_class_name(QStringView body, qsizetype at)
{
    const QChar before = at > 0 ? body[at - 1] : QChar();
    return before == u'"' || before == u'\'' || before == u' ';
}

}  // namespace

InsertRenderer::InsertRenderer(const Project& project, RunPictures* pictures) : project_(project), pictures_(pictures)
{
}

const InsertLook& InsertRenderer::look(const QString& style_name)
{
    auto found = looks_.find(style_name);
    if (found == looks_.end())
        found = looks_.emplace(style_name, InsertLook(load_style(style_name))).first;
    return found->second;
}

const ordered_json* InsertRenderer::source(const QString& id)
{
    if (!sources_) {
        sources_.emplace();
        const ordered_json& albums = project_.gallery_albums.read();
        for (const QString& folder : source_folder_names(albums))
            for (const ordered_json& item : *source_folder(albums, folder))
                if (item.is_object()) {
                    const QString id = json_string(item, "id");
                    if (!sources_->contains(id))
                        sources_->insert(id, &item);
                }
    }
    return sources_->value(id, nullptr);
}

void InsertRenderer::use_style(const QString& name, const Style& style) { looks_.try_emplace(name, style); }

QString InsertRenderer::render_insert_html(const InsertToken& token)
{
    const QString key = token.to_text();
    auto found = drawings_.constFind(key);
    if (found == drawings_.cend())
        found = drawings_.insert(key, draw(token));
    return found.value();
}

QString InsertRenderer::draw(const InsertToken& token)
{
    const ordered_json* item = source(token.source_id);
    if (!item) {
        qCWarning(lcPublisher).noquote() << "Insert left out: no Sources item has the id" << token.source_id << "("
                                         << token.to_text() << ")";
        return QString();
    }
    const QString kind = json_string(*item, "type", token.type);
    const InsertLook& drawn_with = look(token.style);
    try {
        if (kind == QLatin1String(SOURCE_IMAGE))
            return drawn_with.image(*item, picture_address(*item));
        if (kind == QLatin1String(SOURCE_NOTE))
            return with_picture_files(drawn_with.note(*item));
        if (kind == QLatin1String(SOURCE_TABLE))
            return drawn_with.table(*item);
        if (kind == QLatin1String(SOURCE_STYLED_BOX))
            return drawn_with.styled_box(*item);
    } catch (const std::exception& e) {
        qCDebug(lcPublisher).noquote() << "Insert left out: drawing" << token.to_text() << "failed:" << e.what();
        return QString();
    }
    qCWarning(lcPublisher).noquote() << "Insert left out: a Sources item of the kind" << kind << "cannot be printed ("
                                     << token.to_text() << ")";
    return QString();
}

QString InsertRenderer::with_picture_files(const QString& drawing)
{
    // A note shows its pictures as the editor saved them, which may name files anywhere on disk.
    return pictures_ ? attach_picture_files(drawing, *pictures_) : drawing;
}

QString InsertRenderer::picture_address(const ordered_json& source)
{
    if (!pictures_)
        return inline_picture_address(source);
    // The book's foreseen pictures are read together, on the thread pool, when it first shows one.
    if (!unread_pictures_.isEmpty())
        pictures_->foresee_base64(std::exchange(unread_pictures_, {}));
    const std::string* text = source_picture_text(source);
    if (!text)
        return QString();
    return pictures_->address_of_base64(picture_key(source), QByteArrayView(text->data(), qsizetype(text->size())),
                                        json_string(source, "name"));
}

void InsertRenderer::foresee_pictures(const QString& html)
{
    if (!pictures_)
        return;
    // Most of a book is the same from one run to the next: its texts are not read again.
    std::optional<QStringList> tokens = pictures_->tokens_in(html);
    if (!tokens) {
        tokens = token_texts(html);
        pictures_->remember_tokens_in(html, *tokens);
    }
    for (const QString& token_text : std::as_const(*tokens)) {
        // A book names the same item many times: each token's text is looked at once.
        if (foreseen_tokens_.contains(token_text))
            continue;
        foreseen_tokens_.insert(token_text);
        const std::optional<InsertToken>& token = parsed(token_text);
        const ordered_json* item = token ? source(token->source_id) : nullptr;
        if (!item || json_string(*item, "type", token->type) != QLatin1String(SOURCE_IMAGE))
            continue;
        if (const std::string* text = source_picture_text(*item))
            unread_pictures_.append({picture_key(*item), QByteArrayView(text->data(), qsizetype(text->size()))});
    }
}

const std::optional<InsertToken>& InsertRenderer::parsed(const QString& token_text)
{
    auto found = tokens_.constFind(token_text);
    if (found == tokens_.cend())
        // The text run holds the token as HTML writes it: "&amp;" in a style name stands for "&".
        found = tokens_.insert(token_text, InsertToken::parse(decode_html_entities(token_text)));
    return found.value();
}

QString InsertRenderer::render_token_text(const QString& token_text) { return token_drawing(token_text).html; }

const InsertRenderer::TokenDrawing& InsertRenderer::token_drawing(const QString& token_text)
{
    auto found = token_drawings_.constFind(token_text);
    if (found != token_drawings_.cend())
        return found.value();
    const std::optional<InsertToken>& token = parsed(token_text);
    if (!token)
        qCWarning(lcPublisher).noquote() << "Insert left out: the token" << token_text << "is not understood";
    TokenDrawing drawing{token ? render_insert_html(*token) : QString()};
    drawing.floating = is_floating(drawing.html);
    return token_drawings_.insert(token_text, std::move(drawing)).value();
}

QString process_inline_inserts(const QString& body, InsertRenderer& renderer)
{
    QList<HtmlPiece> pieces;
    for (const auto& [begin, end] : token_spans(body)) {
        const InsertRenderer::TokenDrawing& drawing = renderer.token_drawing(body.sliced(begin, end - begin));
        pieces.append({begin, end, drawing.floating ? PieceKind::Float : PieceKind::Block, drawing.html});
    }
    if (pieces.isEmpty())
        return body;
    return without_blank_paragraphs(lay_out_pieces(body, pieces));
}

QString process_inline_inserts(const QString& body, const Project& project)
{
    InsertRenderer renderer(project);
    return process_inline_inserts(body, renderer);
}

QString remove_insert_tokens(const QString& html) { return QString(html).remove(ANY_CASE_TOKEN); }

namespace {

// A document scopes every scene by one class: the last opening made is kept for the next.
const QString& scope_opening(const QString& scope_class)
{
    thread_local QString last_class;
    thread_local QString last_opening;
    if (last_opening.isEmpty() || scope_class != last_class) {
        last_opening = QStringLiteral("<div class=\"%1\">").arg(html_escape(scope_class, HtmlEscapeMode::Quotes));
        last_class = scope_class;
    }
    return last_opening;
}

// Appends `body` in a div that `opening` starts; white space alone stays as it is.
void append_in_scope(QString& out, QStringView body, const QString& opening)
{
    if (body.trimmed().isEmpty()) {
        out += body;
        return;
    }
    out += opening;
    out += body;
    out += QLatin1StringView("</div>");
}

}  // namespace

QString wrap_in_scope(QStringView body, const QString& scope_class)
{
    QString wrapped;
    wrapped.reserve(body.size() + scope_class.size() + 20);
    append_in_scope(wrapped, body, scope_opening(scope_class));
    return wrapped;
}

QString wrap_typed_content_for_scope(const QString& body, const QString& scope_class)
{
    if (body.isEmpty())
        return body;
    if (scope_class.isEmpty()) {
        qCDebug(lcPublisher) << "No scope class to wrap the typed content in; left as it is";
        return body;
    }
    const QString& opening = scope_opening(scope_class);
    QString out;
    out.reserve(body.size() + body.size() / 16);
    qsizetype copied = 0;
    // Only a tag whose class names an insert can open one: look there, not at every tag.
    for (qsizetype at = next_insert_class_start(body, 0); at >= 0; at = next_insert_class_start(body, at + 1)) {
        if (!may_start_class_name(body, at))
            continue;
        const qsizetype open = body.lastIndexOf(u'<', at);
        const std::optional<HtmlTag> tag = open < copied ? std::nullopt : next_html_tag(body, open);
        if (!tag || tag->begin != open || tag->end <= at || !is_insert_wrapper(body, *tag))
            continue;
        const std::optional<qsizetype> end = wrapper_end(body, *tag);
        if (!end) {
            qCDebug(lcPublisher) << "An insert's element never ends; its content is scoped with the text";
            continue;
        }
        const qsizetype begin = span_start(body, copied, tag->begin);
        append_in_scope(out, QStringView(body).sliced(copied, begin - copied), opening);
        out += QStringView(body).sliced(begin, *end - begin);
        copied = *end;
        at = *end - 1;
    }
    append_in_scope(out, QStringView(body).sliced(copied), opening);
    return out;
}
