/*
 * Builds the master settings from a project and writes them as JSON into a folder.
 * build_instructions picks one book, reads the designer state, and collects the book's published
 * content items with their layouts; the master page, the only-frames pages and the paratext are
 * all chosen from that list. Lengths are converted to millimetres on the way, and values the
 * designer did not store mostly stay null for the reader to fill in. build_master_settings lets
 * errors through to its caller, while define_master_settings_command turns them into messages and
 * exit codes.
 */
#include "designed_book/master_settings.h"

#include "designed_book/designer_state_reader.h"
#include "designer/page_tables.h"
#include "model/project_container.h"
#include "platform/json_text.h"
#include "platform/rounding.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTextStream>

namespace {

constexpr double MM_PER_INCH = 25.4;
constexpr double POINTS_PER_INCH = 72.0;
const QString CANNOT_FIND_MASTER = QStringLiteral("Cannot find Master Page Template");

// The value under `key` as stored; null when missing.
ordered_json stored(const ordered_json& record, std::string_view key)
{
    const ordered_json* value = json_find(record, key);
    return value ? *value : ordered_json();
}

// Four decimals are kept in the settings: 10 pt is 3.52777... mm and is stored as 3.5278.
ordered_json mm_value(double mm) { return round_half_even(mm, 4); }

// A length in the page's unit as millimetres; an unknown unit counts as millimetres.
double to_mm(double value, const QString& unit)
{
    if (unit == QLatin1String("in"))
        return value * MM_PER_INCH;
    // A pixel counts as a point here, 72 to the inch, so 72 px are 25.4 mm. This differs from the
    // CSS pixel of mm_to_px, which goes 96 to the inch.
    if (unit == QLatin1String("pt") || unit == QLatin1String("px"))
        return value / POINTS_PER_INCH * MM_PER_INCH;
    return value;
}

// ---- The book ----

// A scene counts unless its `publish` is exactly false.
bool book_has_content(const ordered_json& book)
{
    for (const ordered_json& act : json_array(book, "acts"))
        for (const ordered_json& chapter : json_array(act, "chapters"))
            for (const ordered_json& scene : json_array(chapter, "scenes")) {
                // A missing `publish`, a null or a 0 still counts as published; only the boolean
                // false takes a scene out. One scene that counts is enough, and a book whose
                // chapters hold no scenes has no content.
                const ordered_json* publish = json_find(scene, "publish");
                if (!(publish && publish->is_boolean() && !publish->get<bool>()))
                    return true;
            }
    return false;
}

// The book is, or holds an act, chapter or scene with, the id.
bool book_holds_id(const ordered_json& book, const QString& id)
{
    // Ids are compared as texts. The caller passes a non-empty id only, so an object without an id
    // is not taken for the selected one.
    const auto is = [&id](const ordered_json& object) { return json_string(object, "id") == id; };
    if (is(book))
        return true;
    for (const ordered_json& act : json_array(book, "acts")) {
        if (is(act))
            return true;
        for (const ordered_json& chapter : json_array(act, "chapters")) {
            if (is(chapter))
                return true;
            for (const ordered_json& scene : json_array(chapter, "scenes"))
                if (is(scene))
                    return true;
        }
    }
    return false;
}

// The book with publishable scenes; of several, the one holding the saved selection, else the first.
const ordered_json& find_active_book(const ordered_json& project)
{
    // The pointers, and the reference returned from them, lead into `project`, which has to
    // outlive their use.
    QList<const ordered_json*> with_content;
    for (const ordered_json& book : json_array(project, "books"))
        if (book.is_object() && book_has_content(book))
            with_content.append(&book);
    // This check also guards the first() at the end, which needs a non-empty list.
    if (with_content.isEmpty())
        throw MasterSettingsError(QStringLiteral("No publishable books found in the file."));
    // The selection may be the book itself or anything down to a scene in it. If it lies in a book
    // without publishable scenes, or nowhere, the first book with content is taken.
    const QString selected = json_string(json_object(project, "ui_state"), "selected_id");
    if (with_content.size() > 1 && !selected.isEmpty())
        for (const ordered_json* book : std::as_const(with_content))
            if (book_holds_id(*book, selected))
                return *book;
    return *with_content.first();
}

// ---- Pages, content and frames of a layout ----

QList<LayoutPage> pages_of_type(const DesignerState& state, const LayoutRecord& layout, const QString& page_type)
{
    // Filtering keeps the order of the pages, which page_block relies on when it takes the first
    // one as the primary page.
    QList<LayoutPage> pages = state.pages_of(layout);
    pages.removeIf([&page_type](const LayoutPage& page) { return page.page.page_type != page_type; });
    return pages;
}

// The name a spread's halves get when the writer has not named them.
bool automatic_spread_half_name(const QString& name)
{
    // Matches the whole name in any case, with or without a number: "spread2-left_side_of_spread"
    // is automatic, "My spread2-left_side_of_spread" is not.
    static const QRegularExpression pattern(QStringLiteral("^spread\\d*-(left|right)_side_of_spread$"),
                                            QRegularExpression::CaseInsensitiveOption);
    return pattern.match(name).hasMatch();
}

QString spread_name(const QList<LayoutPage>& pages)
{
    // Two passes: a name the writer gave wins even on the second half, and only without one does
    // an automatic name serve. Halves named "spread1-left_side_of_spread" and "Castle" give
    // "Castle (spread)"; with no names at all the result is "(spread)".
    QString chosen;
    for (const LayoutPage& page : pages) {
        const QString name = page.item->name.value_or(QString());
        if (!name.isEmpty() && !automatic_spread_half_name(name)) {
            chosen = name;
            break;
        }
    }
    if (chosen.isEmpty())
        for (const LayoutPage& page : pages)
            if (const QString name = page.item->name.value_or(QString()); !name.isEmpty()) {
                chosen = name;
                break;
            }
    return chosen.isEmpty() ? QStringLiteral("(spread)") : chosen + QStringLiteral(" (spread)");
}

// Margins read as stored, 0 where one is missing (the page record's own defaults are the
// designer's, not the file's). The inner margin is on the right of a verso-only page.
ordered_json margins_mm(const LayoutPage& primary, const QString& unit)
{
    const ordered_json& margins = json_object(primary.item->extra, "logical_margins");
    const auto side = [&](std::string_view key) { return to_mm(json_double(margins, key, 0.0), unit); };
    // A page that is both verso and recto is read as a right-hand page, with the inner margin on
    // its left. A verso-only page with left 15 and right 20 gives outer 15 and inner 20, which
    // PageGeometry::of turns back into left 15 and right 20 for a left-hand page.
    const bool verso_only = primary.page.verso && !primary.page.recto;
    const double left = side("left");
    const double right = side("right");
    return {{"top", mm_value(side("top"))},
            {"bottom", mm_value(side("bottom"))},
            {"inner", mm_value(verso_only ? right : left)},
            {"outer", mm_value(verso_only ? left : right)}};
}

// The page block of the layout's pages of one type; none when it has no such page.
std::optional<ordered_json> page_block(const DesignerState& state, const LayoutRecord& layout, const QString& page_type)
{
    const QList<LayoutPage> pages = pages_of_type(state, layout, page_type);
    if (pages.isEmpty())
        return std::nullopt;
    // The first page speaks for the whole block: size, margins and unit come from it, for a spread
    // too.
    const LayoutPage& primary = pages.first();
    const ordered_json& extra = primary.item->extra;
    // A spread of which only one page has this type is described as a single page, under that
    // page's own name.
    const bool is_spread = primary.page.is_spread && pages.size() > 1;
    const QString unit = json_string(extra, "unit");
    // A size that is missing or no number becomes null and not 0, so that PageGeometry::of can put
    // the A4 size in its place.
    const auto length = [&](std::string_view key) {
        const ordered_json* value = json_find(extra, key);
        return value && value->is_number() ? mm_value(to_mm(value->get<double>(), unit)) : ordered_json();
    };
    return ordered_json{{"layout_id", layout.id},
                        {"layout_name", layout.name},
                        {"page_name", is_spread ? spread_name(pages) : primary.item->name.value_or(QString())},
                        {"is_spread", is_spread},
                        {"width_mm", length("logical_width")},
                        {"height_mm", length("logical_height")},
                        {"margins_mm", margins_mm(primary, unit)},
                        {"unit", unit}};
}

// The designer's alignment numbers (Qt's AlignLeft and friends as the sidebar's button ids).
ordered_json alignment_name(const ordered_json& value)
{
    // Null and names stay as they are, so a layout without an alignment keeps its null. An integer
    // outside the four known ids passes through unchanged as well.
    if (!value.is_number_integer())
        return value;
    switch (value.get<int>()) {
    case -2:
        return "Left";
    case -3:
        return "Center";
    case -4:
        return "Right";
    case -5:
        return "Justify";
    default:
        return value;
    }
}

// Only renames the keys and the alignment; a setting the layout lacks comes out as null, without a
// default being chosen here.
ordered_json book_content(const ordered_json& book)
{
    return {{"type", "Book"},
            {"font", stored(book, "font")},
            {"font_size_pt", stored(book, "size")},
            {"line_height", stored(book, "line_height")},
            {"tab_width_spaces", stored(book, "tab_spaces")},
            {"alignment", alignment_name(stored(book, "align"))},
            {"text_color", stored(book, "color")}};
}

ordered_json screenplay_content(const ordered_json& script)
{
    // Indents and spacings have the same five paragraph kinds, so one helper builds both blocks.
    // The callers must pass the stored keys in the order scene, action, character, parenthetical,
    // dialogue, since nothing checks that a key fits its place.
    const auto five = [&script](const char* scene, const char* action, const char* character, const char* paren,
                                const char* dialogue) {
        return ordered_json{{"scene", stored(script, scene)},
                            {"action", stored(script, action)},
                            {"character", stored(script, character)},
                            {"parenthetical", stored(script, paren)},
                            {"dialogue", stored(script, dialogue)}};
    };
    // Flags, the number suffix and the number gap get a value even when they are not stored, "."
    // and 1 for the last two; the settings read through stored() may be null.
    return {{"type", "Screenplay"},
            {"font", stored(script, "font")},
            {"font_size_pt", stored(script, "size")},
            {"line_spacing", stored(script, "line_spacing")},
            {"numbered", json_truthy(script, "numbered")},
            {"number_suffix", json_string(script, "number_suffix", QStringLiteral("."))},
            {"number_gap", json_int(script, "number_gap", 1)},
            {"heading_underline", json_truthy(script, "heading_underline")},
            {"heading_bold", json_truthy(script, "heading_bold")},
            {"character_bold", json_truthy(script, "character_bold")},
            {"dialogue_width", stored(script, "dialogue_width")},
            {"indents", five("scene_indent", "action_indent", "character_indent", "paren_indent", "dialogue_indent")},
            {"spacing_after", five("after_scene", "after_action", "after_character", "after_paren", "after_dialogue")}};
}

// The typography the layout's preview settings give its text; empty for a "Clear" layout.
ordered_json content_block(const LayoutRecord& layout)
{
    // A layout without preview settings, or with settings that name no mode, counts as "Clear".
    // The empty object this gives is refused for the master page but accepted for the paratext.
    const ordered_json settings = layout.preview_settings.value_or(ordered_json::object());
    const QString mode = json_string(settings, "mode", QStringLiteral("Clear"));
    if (mode == QLatin1String("Book"))
        return book_content(json_object(settings, "book"));
    if (mode == QLatin1String("Screenplay"))
        return screenplay_content(json_object(settings, "screenplay"));
    if (mode == QLatin1String("Clear"))
        return ordered_json::object();
    // An unknown mode ends the whole build. Only the master's and the paratext's layouts come
    // through here, so the mode of other layouts is not checked.
    throw MasterSettingsError(
        QStringLiteral("Unknown content mode '%1'; expected Book, Screenplay, or Clear").arg(mode));
}

ordered_json frame_description(const LayoutFrame& frame)
{
    const DesignerItemRecord& item = *frame.item;
    // The rectangle is in points whatever the page's unit: 100 x 60 becomes 35.2778 x 21.1667 mm.
    // An item without one is described with a size of 0.
    const QRectF rect = item.rect.value_or(QRectF());
    const QStringList triggers = json_string_list(item.extra, "insert_at");
    // The designer stores a list of names, the settings an object with a true or false for each
    // insert point. Names outside FRAME_INSERT_POINTS are dropped; set_triggers later keeps the
    // true ones.
    ordered_json insert_at = ordered_json::object();
    for (const QString& point : FRAME_INSERT_POINTS)
        insert_at[point.toStdString()] = triggers.contains(point);
    // `non_blank_context_ids` is written empty whatever the item holds. For a frame with
    // `ignore_blanks` set, _designed_frame_htmls_for_trigger reads an empty list as "in no scene",
    // so the ids have to be in the list before the frame can appear at a scene trigger.
    return {{"name", item.name.value_or(QString())},
            {"width_mm", mm_value(to_mm(rect.width(), QStringLiteral("pt")))},
            {"height_mm", mm_value(to_mm(rect.height(), QStringLiteral("pt")))},
            {"width_percent", stored(item.extra, "width_percent")},
            {"alignment", stored(item.extra, "alignment")},
            {"insert_at", insert_at},
            {"order_num", json_optional_int(item.extra, "order_num").value_or(1)},
            {"ignore_blanks", json_truthy(item.extra, "ignore_blanks")},
            {"non_blank_context_ids", ordered_json::array()}};
}

ordered_json frames_in_layout(const DesignerState& state, const LayoutRecord& layout)
{
    // Starts as an array, so a layout without frames gives [] and not null; build_instructions
    // tests for that with empty().
    ordered_json frames = ordered_json::array();
    for (const LayoutFrame& frame : state.frames_of(layout))
        frames.push_back(frame_description(frame));
    return frames;
}

// ---- Content items ----

// `id`, `name` and `instance_id` as the content list stores them.
ordered_json content_identity(const ContentRecord& content, const ordered_json& designer)
{
    // The instance id is looked up in the raw designer data by the content's id. The first entry
    // that matches decides, and without a match or a stored value it stays null.
    ordered_json instance_id;
    for (const ordered_json& raw : json_array(json_object(designer, "content_manager"), "contents"))
        if (json_string(raw, "id") == content.id) {
            instance_id = stored(raw, "instance_id");
            break;
        }
    return {{"id", content.id}, {"name", content.name}, {"instance_id", instance_id}};
}

// A published content item of the book with its layout; the master flag is the caller's.
struct BookContent {
    // Both pointers are borrowed and tied to the DesignerState they were taken from, so they must
    // not be used after it is gone.
    const ContentRecord* content = nullptr;
    const LayoutRecord* layout = nullptr;
};

QList<BookContent> published_contents(const DesignerState& state, const QString& book_id)
{
    QList<BookContent> found;
    for (const ContentRecord& content : state.contents()) {
        // Unlike a scene, a content item without a `publish` value counts as unpublished. It also
        // has to belong to the chosen book and name a layout.
        if (content.book_id != book_id || !content.publish.value_or(false) || !content.layout_id)
            continue;
        // An item whose layout id leads to no layout is left out, so the entries of the returned
        // list always have a layout to dereference.
        if (const LayoutRecord* layout = state.layout(*content.layout_id))
            found.append({&content, layout});
    }
    return found;
}

// The first item in content order wins. A result guarantees that its layout has a page of
// `page_type`, so page_block called with the same layout and type returns a block.
std::optional<BookContent> first_with_page(const DesignerState& state, const QList<BookContent>& contents,
                                           const QString& page_type, bool master_only = false)
{
    for (const BookContent& candidate : contents)
        if ((!master_only || candidate.content->master.value_or(false))
            && !pages_of_type(state, *candidate.layout, page_type).isEmpty())
            return candidate;
    return std::nullopt;
}

}  // namespace

// The text is stored as UTF-8, so what() can be shown with names and paths outside ASCII.
MasterSettingsError::MasterSettingsError(const QString& message) : std::runtime_error(message.toStdString()) {}

// Works on the project alone and writes nothing, so a thrown MasterSettingsError leaves an
// existing settings file as it was. `book` is a reference into `project`, and the chosen items
// depend on `state`; both stay alive until the result has been put together.
ordered_json build_instructions(const ordered_json& project)
{
    const ordered_json& book = find_active_book(project);
    const ordered_json& designer = json_object(project, "designer");
    const DesignerState state = DesignerState::from_dict(designer);
    const QList<BookContent> contents = published_contents(state, json_string(book, "id"));

    // The master must be flagged as such, published, part of this book, and laid out with a main
    // content page. Further masters that also qualify are ignored.
    const std::optional<BookContent> master = first_with_page(state, contents, MAIN_CONTENT_PAGE_TYPE, true);
    if (!master)
        throw MasterSettingsError(CANNOT_FIND_MASTER);
    std::optional<ordered_json> page = page_block(state, *master->layout, MAIN_CONTENT_PAGE_TYPE);
    if (!page)
        throw MasterSettingsError(CANNOT_FIND_MASTER);
    ordered_json content = content_block(*master->layout);
    // The master's typography is what the other text falls back on, so a "Clear" master layout is
    // an error here.
    if (content.empty())
        throw MasterSettingsError(QStringLiteral("Master Page has no Book or Screenplay content"));
    (*page)["content"] = std::move(content);

    ordered_json other_frames = ordered_json::array();
    // Goes through all layouts of the designer, not only those of published items, so frames of
    // unused layouts are listed too. The master's own layout is skipped because its frames go
    // under "master_layout_frames"; layouts without frames add no entry.
    for (const LayoutRecord& layout : state.layouts()) {
        if (layout.id == master->layout->id)
            continue;
        ordered_json frames = frames_in_layout(state, layout);
        if (!frames.empty())
            other_frames.push_back({{"layout_id", layout.id}, {"layout_name", layout.name}, {"frames", frames}});
    }

    ordered_json only_frames = ordered_json::array();
    // Each published item with an only-frames page gets an entry, in content order. Its layout's
    // frames can also stand in `other_frames`, since the two lists are filled independently.
    for (const BookContent& candidate : contents)
        if (std::optional<ordered_json> only_page = page_block(state, *candidate.layout, ONLY_FRAMES_PAGE_TYPE))
            only_frames.push_back({{"content_item", content_identity(*candidate.content, designer)},
                                   {"page", *only_page},
                                   {"frames", frames_in_layout(state, *candidate.layout)}});

    // Stays an empty object when no published item has a paratext page, so the "paratext" key is
    // present either way.
    ordered_json paratext = ordered_json::object();
    if (const std::optional<BookContent> matter = first_with_page(state, contents, PARATEXT_PAGE_TYPE)) {
        // Can be dereferenced without a check, because first_with_page has just found a page of
        // this type in the same layout.
        ordered_json matter_page = *page_block(state, *matter->layout, PARATEXT_PAGE_TYPE);
        // A "Clear" matter layout leaves the content empty: the matter takes the master's typography.
        matter_page["content"] = content_block(*matter->layout);
        paratext = {{"content_item", content_identity(*matter->content, designer)},
                    {"page", matter_page},
                    {"frames", frames_in_layout(state, *matter->layout)}};
    }

    // The JSON type keeps the order of insertion, so the file lists its blocks in the order
    // written here.
    return {{"book", {{"id", stored(book, "id")}, {"name", stored(book, "name")}}},
            {"master_content_item", content_identity(*master->content, designer)},
            {"page", *page},
            {"master_layout_frames", frames_in_layout(state, *master->layout)},
            {"other_frames", other_frames},
            {"only_frames_items", only_frames},
            {"paratext", paratext}};
}

QString write_master_settings(const ordered_json& instructions, const QString& folder)
{
    // mkpath() creates missing parent folders as well and succeeds when the folder is already
    // there.
    if (!QDir().mkpath(folder))
        throw std::runtime_error(QStringLiteral("Cannot create the folder %1").arg(folder).toStdString());
    const QString path = QDir(folder).filePath(MASTER_SETTINGS_FILE_NAME);
    // Letters outside ASCII are written as themselves in UTF-8, not as escapes. The size compared
    // below is therefore one of bytes, not of characters.
    const QByteArray text = QByteArray::fromStdString(dumps(instructions, {.indent = 2, .ensure_ascii = false}));
    QSaveFile file(path);
    // QSaveFile writes to a temporary file, and only commit() puts it in place of the old one. The
    // order of the conditions matters: after a failed open or a short write commit() is not
    // reached, and the former settings remain whole.
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.commit())
        throw std::runtime_error(QStringLiteral("Cannot write %1: %2").arg(path, file.errorString()).toStdString());
    return path;
}

ordered_json build_master_settings(const QString& project_path, const QString& compile_dir)
{
    if (!QFileInfo(project_path).isFile())
        throw MasterSettingsError(QStringLiteral(".tvl file not found: %1").arg(project_path));
    // Errors from reading and building pass through, and nothing is written then. The caller gets
    // the same object that went into the file and need not read it back.
    ordered_json instructions = build_instructions(read_tvl_dict(project_path));
    write_master_settings(instructions, compile_dir);
    return instructions;
}

// Returns 0 on success, 2 for wrong arguments or an input that cannot be read, and 1 when building
// or writing the settings fails.
int define_master_settings_command(const QStringList& arguments)
{
    QTextStream err(stderr);
    const QString usage = QStringLiteral("usage: torvel define_master_settings [input.tvl] [-o OUTPUT_DIR]");
    // Both defaults are relative paths, so they depend on the folder the command is run in.
    QString input = QStringLiteral("sample_content.tvl");
    QString output = QStringLiteral("publish_directory/");
    bool input_given = false;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (argument == QLatin1String("-o") || argument == QLatin1String("--output-dir")) {
            if (i + 1 >= arguments.size()) {
                err << usage << "\nError: " << argument << " needs a folder\n";
                return 2;
            }
            // Takes the next argument whatever it looks like, even one starting with a dash, and
            // steps over it so that it is not read as the input.
            output = arguments[++i];
        } else if (argument.startsWith(QLatin1String("--output-dir="))) {
            // Takes everything after the first equals sign: "--output-dir=a=b" gives "a=b".
            output = argument.section(QLatin1Char('='), 1);
        } else if (argument.startsWith(QLatin1Char('-')) || input_given) {
            // Catches unknown options, a lone "-" and a second input file alike.
            err << usage << "\nError: unexpected argument " << argument << '\n';
            return 2;
        } else {
            input = argument;
            input_given = true;
        }
    }
    if (!QFileInfo(input).isFile()) {
        err << "Error: file not found: " << input << '\n';
        return 2;
    }
    // Declared outside the first try block because the second one builds from it. Two blocks are
    // needed since a failed read returns 2 and a failed build 1.
    ordered_json project;
    try {
        project = read_tvl_dict(input);
    } catch (const std::exception& e) {
        err << "Error: could not read " << input << " as a .tvl (ZIP container or JSON): " << e.what() << '\n';
        return 2;
    }
    try {
        const ordered_json instructions = build_instructions(project);
        const QString path = write_master_settings(instructions, output);
        // Indexing a const object needs a key that exists; build_instructions puts "book" into
        // each result it returns.
        QTextStream(stdout) << "Wrote publish instructions for '" << json_string(instructions["book"], "name")
                            << "' to " << path << '\n';
    } catch (const std::exception& e) {
        err << "Error: " << e.what() << '\n';
        return 1;
    }
    return 0;
}
