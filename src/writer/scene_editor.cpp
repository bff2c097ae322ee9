/*
 * Builds and runs a rich-text editor for book scenes: a format toolbar above a text surface in a
 * scroll area. Project and settings give a typography, book_look adds the line height to it, and a
 * normalising pass stamps the result onto the document. Text comes in through load_html, which
 * styles it in place, or through preparation_for and show_prepared_text, where the styling is done
 * before the text is shown. The zoom factor feeds the font sizes, the margins and the text width,
 * so a zoom change redoes all three. The toolbar acts on whatever active_editor returns, and
 * update_format shows that editor's format back on the buttons.
 */
#include "writer/scene_editor.h"

#include "model/app_settings.h"
#include "model/asset_folders.h"
#include "model/font_tables.h"
#include "model/insert_markers.h"
#include "model/project.h"
#include "platform/guarded.h"
#include "platform/rounding.h"
#include "widgets/tool_bar_overflow.h"
#include "writer/block_fragments.h"
#include "writer/book_content_tools.h"
#include "writer/book_normaliser.h"
#include "writer/content_blocks.h"
#include "writer/extra_selection_layers.h"
#include "writer/inline_styled_box.h"
#include "writer/inserts_controller.h"
#include "writer/layout_progress.h"
#include "writer/persistent_font_text_edit.h"
#include "writer/search_marks.h"
#include "writer/spell_highlighter.h"
#include "writer/text_preparation.h"
#include "writer/writer_text_color.h"
#include "writer/writer_host.h"

#include <QAbstractTextDocumentLayout>
#include <QActionGroup>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QLoggingCategory>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextList>
#include <QTextTable>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <stdexcept>

Q_LOGGING_CATEGORY(lcSceneEditor, "writer.scene_editor")

namespace {

const QString RETREAT_LABEL_QSS =
    QStringLiteral("QLabel { background-color: #cee4d0; color: #5d5d5d; padding: 2px 10px; border-radius: 4px; "
                   "font-style: italic; font-size: 14px; }");
const QString EXIT_RETREAT_QSS = QStringLiteral(
    "QPushButton { background-color: #0c6751; color: white; border: none; border-radius: 4px; padding: 4px 12px; "
    "font-size: 13px; }QPushButton:hover { background-color: #0a543f; }");

// The FALLBACK values below stand in when a setting is absent or, for the tab stop and font size,
// when the stored number is zero or negative.
constexpr int TOOLBAR_ICON_SIZE = 24;
constexpr int FALLBACK_TAB_STOP_PIXELS = 25;
constexpr double FALLBACK_EDITOR_FONT_SIZE = 12.0;
constexpr double FALLBACK_EM_PER_POINT = 1.6;
constexpr int FALLBACK_EM_PIXELS = 20;

// The book editor with its viewport margins in reach: Qt keeps them protected, and the scene
// editor scales them with the zoom.
class SceneTextSurface : public PersistentFontTextEdit {
public:
    using PersistentFontTextEdit::PersistentFontTextEdit;
    using QAbstractScrollArea::setViewportMargins;
};

// Margins, insets and the page width all go through this one rounding, so they stay in step with
// each other at a given zoom.
int scaled_pixels(double base, double zoom) { return round_half_even_int(base * zoom); }

}  // namespace

SceneEditor::SceneEditor(WriterHost* main_window, QWidget* parent) : SceneEditor(main_window, Traits{}, parent) {}

// The build order matters. The toolbar needs the editor's scene layout, the project font needs
// both the editor and the combo boxes, and the scroll area comes last because it takes over the
// finished editor.
SceneEditor::SceneEditor(WriterHost* host, Traits traits, QWidget* parent)
    : QWidget(parent), main_window(host), allow_fixed_width_(traits.allow_fixed_width),
      counts_paste_stats_(traits.counts_paste_stats)
{
    // Checked before the first use of the pointer, which is the next statement; the helpers below
    // then use main_window without testing it.
    if (!main_window)
        throw std::invalid_argument("a scene editor needs its main window");
    structure_label_scene = main_window->get_structure_label(QStringLiteral("Scene"));

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    stacked_widget = new QStackedWidget(this);
    outer->addWidget(stacked_widget);
    scene_view = new QWidget;
    scene_layout = new QVBoxLayout(scene_view);
    scene_layout->setContentsMargins(0, 0, 0, 0);
    scene_layout->setSpacing(0);
    stacked_widget->addWidget(scene_view);
    // The first page added becomes the current one, so the scene view shows and this blank page
    // stays behind it.
    stacked_widget->addWidget(new QWidget);

    _build_editor();
    _build_toolbar();
    _adopt_project_font();
    content_tools = new BookContentTools(*this);
    _build_layout_toggle_and_retreat_exit();
    // update_format has already run while the font was adopted, but without content tools. This
    // call gives them their first state.
    update_format();
    _build_scroll_area();
}

SceneEditor::~SceneEditor() = default;

// The editor is created without a parent; _build_scroll_area later hands it to the scroll area,
// which owns it from then on.
void SceneEditor::_build_editor()
{
    const AppSettings& settings = main_window->writer_settings();
    const qint64 tab_stop = settings.integer("writer_tab_indent_pixels", FALLBACK_TAB_STOP_PIXELS);
    editor = new SceneTextSurface(tab_stop > 0 ? int(tab_stop) : FALLBACK_TAB_STOP_PIXELS);
    editor->main_window = main_window;
    // First, before anything holds the editor's document: the controller gives it a new one.
    editor->set_inserts_controller(new InsertsController(
        editor, [this] { return current_item; }, [this] { return main_window->writer_project(); }, editor));
    // Delivers the editor's resizes to eventFilter, which ignores them as long as there is no
    // scroll area to measure against.
    editor->installEventFilter(this);
    // An asterisk or hyphen typed at the start of a plain paragraph starts a bulleted list.
    editor->setAutoFormatting(QTextEdit::AutoAll);
    // The document keeps the width the layout sets, whatever size the editor has meanwhile.
    editor->setLineWrapMode(QTextEdit::FixedPixelWidth);
    // Both signals are needed: clearing a selection can leave the caret where it is, and moving
    // the caret need not change a selection. During construction update_format returns early,
    // until the font box exists.
    connect(editor, &QTextEdit::selectionChanged, this, &SceneEditor::update_format);
    connect(editor, &QTextEdit::cursorPositionChanged, this, &SceneEditor::update_format);

    // The widget's own font: it also sets the height of a body line for paragraph spacing.
    const double size = settings.number("default_font_size", FALLBACK_EDITOR_FONT_SIZE);
    QFont font(settings.string("default_font_family", QStringLiteral("Arial")));
    font.setPointSizeF(size > 0 ? size : FALLBACK_EDITOR_FONT_SIZE);
    // The font goes to three places: the widget, whose metrics _line_height reads; the document
    // default, for runs without a font of their own; and the current format, which the next typed
    // text takes.
    editor->setFont(font);
    editor->document()->setDefaultFont(font);
    editor->setCurrentFont(font);
    _set_viewport_margins(_BASE_VP_MARGINS);
    // Leaves the viewport margins as the only space around the text. Qt's default document margin
    // would add to them, and _text_width_for_layout does not allow for it.
    editor->document()->setDocumentMargin(0);
}

// The action belongs to the scene editor as well as to the toolbar, since a widget-scoped shortcut
// works only within the widgets the action was added to. If the icon file is missing, the toolbar
// shows the action's text instead.
QAction* SceneEditor::_add_format_action(const QString& text, const QString& icon_file, bool checkable)
{
    auto* action = new QAction(text, this);
    const QString icon_path = resolve_asset(QStringLiteral("writer/") + icon_file);
    if (QFileInfo::exists(icon_path))
        action->setIcon(QIcon(icon_path));
    action->setCheckable(checkable);
    // Shortcuts reach the scene editor and everything in it, not only the toolbar.
    action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(action);
    format_toolbar->addAction(action);
    return action;
}

// The format actions look up active_editor() when they fire rather than keeping a pointer, so the
// same buttons also serve an external target set later.
void SceneEditor::_build_toolbar()
{
    format_toolbar = new QToolBar(tr("Format"), scene_view);
    format_toolbar->setIconSize(QSize(TOOLBAR_ICON_SIZE, TOOLBAR_ICON_SIZE));
    scene_layout->addWidget(format_toolbar);

    retreat_scene_label = new QLabel;
    retreat_scene_label->setStyleSheet(RETREAT_LABEL_QSS);
    // A widget in a tool bar is shown and hidden through the action returned here; hiding the
    // widget itself would not work reliably, because the tool bar's layout manages it.
    retreat_scene_label_action = format_toolbar->addWidget(retreat_scene_label);
    retreat_scene_label_action->setVisible(false);
    retreat_scene_label_separator = format_toolbar->addSeparator();
    retreat_scene_label_separator->setVisible(false);

    fonts = new QComboBox;
    fonts->addItems(get_book_font_names());
    fonts_action = ToolBarWidgetEntry::add_choice_box(*format_toolbar, fonts, tr("Font"));
    // Connected after the names are added. The first item added becomes current and emits this
    // signal, which would store that font in the project before the project's own was read.
    connect(fonts, &QComboBox::currentTextChanged, this, &SceneEditor::set_book_font_family);

    fontsize = new QComboBox;
    for (const int size : FONT_SIZES)
        fontsize->addItem(QString::number(size));
    fontsize->setMinimumContentsLength(3);
    fontsize->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    fontsize_action = ToolBarWidgetEntry::add_choice_box(*format_toolbar, fontsize, tr("Font Size"));
    // As with the fonts, connected only once the list is filled, so that filling it does not count
    // as choosing a size.
    connect(fontsize, &QComboBox::currentTextChanged, this, &SceneEditor::on_user_font_size_changed);

    bold_action = _add_format_action(tr("Bold"), QStringLiteral("bold.svg"), true);
    bold_action->setShortcut(QKeySequence::Bold);
    // toggled also fires when code calls setChecked, so update_format must block this action's
    // signals; otherwise moving the caret into bold text would format text. Italic and underline
    // work the same way.
    connect(bold_action, &QAction::toggled, this,
            [this](bool on) { active_editor()->setFontWeight(on ? QFont::Bold : QFont::Normal); });
    italic_action = _add_format_action(tr("Italic"), QStringLiteral("italic.svg"), true);
    italic_action->setShortcut(QKeySequence::Italic);
    connect(italic_action, &QAction::toggled, this, [this](bool on) { active_editor()->setFontItalic(on); });
    underline_action = _add_format_action(tr("Underline"), QStringLiteral("underline.svg"), true);
    underline_action->setShortcut(QKeySequence::Underline);
    connect(underline_action, &QAction::toggled, this, [this](bool on) { active_editor()->setFontUnderline(on); });

    auto* alignments = new QActionGroup(this);
    alignments->setExclusive(true);
    const auto add_alignment = [&](const QString& text, const QString& icon, const QString& tip, Qt::Alignment align) {
        QAction* action = _add_format_action(text, icon, true);
        action->setStatusTip(tip);
        alignments->addAction(action);
        // triggered fires on a user's click but not on setChecked, which is why update_format can
        // set the alignment buttons without blocking them.
        connect(action, &QAction::triggered, this, [this, align] { active_editor()->setAlignment(align); });
        return action;
    };
    alignl_action = add_alignment(tr("Align left"), QStringLiteral("left.svg"), tr("Align text left"), Qt::AlignLeft);
    alignc_action =
        add_alignment(tr("Align center"), QStringLiteral("center.svg"), tr("Align text center"), Qt::AlignHCenter);
    alignr_action =
        add_alignment(tr("Align right"), QStringLiteral("right.svg"), tr("Align text right"), Qt::AlignRight);
    alignj_action = add_alignment(tr("Justify"), QStringLiteral("justify.svg"), tr("Justify text"), Qt::AlignJustify);
}

// Takes the body size and family from the project, falling back to the settings. Without a project
// the base font from _build_editor stays.
void SceneEditor::_adopt_project_font()
{
    const AppSettings& settings = main_window->writer_settings();
    Project* project = main_window->writer_project();
    if (!project)
        return;
    // The size first, so the family below is applied once, at the size that shows.
    user_font_size = project->book_font_size > 0 ? project->book_font_size
                                                 : settings.number("default_font_size", FALLBACK_EDITOR_FONT_SIZE);
    // The box shows whole points: a default size of 11.5 appears as 11, while user_font_size stays
    // 11.5 because the box's signals are blocked during the change.
    _show_size_in_combo(int(user_font_size));

    // An empty family, or one not among the book fonts, is replaced in the project itself, not
    // only on screen, so later readers of the project find the same family.
    if (project->book_font_family.isEmpty() || !font_tables().BOOK_FONTS.contains(project->book_font_family))
        project->book_font_family = settings.string("default_book_font_family", QStringLiteral("Alegreya Sans"));
    {
        // Blocked so that the family is applied once, by the explicit call below. That call is
        // needed anyway: the box emits nothing if it already shows this name.
        const QSignalBlocker blocker(fonts);
        fonts->setCurrentText(project->book_font_family);
    }
    set_book_font_family(project->book_font_family);
}

void SceneEditor::_build_layout_toggle_and_retreat_exit()
{
    Project* project = main_window->writer_project();
    fixed_width_check = new QCheckBox(tr("Fixed Width"));
    fixed_width_check->setToolTip(tr("Use fixed width layout for ") + structure_label_scene + tr(" editor"));
    // Set before the signal is connected. toggle_fixed_width lays the page out through the scroll
    // area, which does not exist yet at this point.
    fixed_width_check->setChecked(project && project->fixed_width_enabled);
    connect(fixed_width_check, &QCheckBox::toggled, this, &SceneEditor::toggle_fixed_width);
    fixed_width_action = ToolBarWidgetEntry::add_check_box(*format_toolbar, fixed_width_check);

    auto* spacer = new QWidget;
    // The tool bar's own background shows through, in either theme.
    spacer->setStyleSheet(QStringLiteral("background: transparent;"));
    // Takes up the free width, so the exit button sits at the far end of the tool bar. Both start
    // hidden and each is shown through its own action.
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    exit_retreat_spacer_action = format_toolbar->addWidget(spacer);
    exit_retreat_spacer_action->setVisible(false);

    exit_retreat_btn = new QPushButton(tr("Exit Retreat Mode"));
    exit_retreat_btn->setToolTip(tr("Leave Retreat mode (Ctrl+R)"));
    exit_retreat_btn->setCursor(Qt::PointingHandCursor);
    exit_retreat_btn->setStyleSheet(EXIT_RETREAT_QSS);
    connect(exit_retreat_btn, &QPushButton::clicked, this, &SceneEditor::_on_exit_retreat_clicked);
    exit_retreat_btn_action = format_toolbar->addWidget(exit_retreat_btn);
    exit_retreat_btn_action->setVisible(false);
}

// The bars are switched off, but the area still scrolls from code: scroll_caret_into_view relies
// on that.
void SceneEditor::_build_scroll_area()
{
    editor_scroll = new QScrollArea;
    editor_scroll->setFrameShape(QFrame::NoFrame);
    editor_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    editor_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    editor_scroll->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    // Before setWidget, so the first fit of the editor already respects the maximum width of a
    // fixed page.
    _apply_width_limits();
    editor_scroll->setWidget(editor);
    editor_scroll->setWidgetResizable(true);
    scene_layout->addWidget(editor_scroll, 1);
    // Only a starting width, with the unscaled fluid inset in either layout. The event filter
    // works out the proper one when the editor is resized to its real width.
    _set_text_width(std::max(0, editor_scroll->viewport()->width() - _FLUID_TEXT_INSET));
}

// The search starts at the parent, so a scene editor passed in is not its own container. With
// nested ones the nearest wins; a null widget or one outside any scene editor gives null.
SceneEditor* SceneEditor::containing(const QWidget* widget)
{
    for (QWidget* ancestor = widget ? widget->parentWidget() : nullptr; ancestor; ancestor = ancestor->parentWidget())
        if (auto* scene_editor = qobject_cast<SceneEditor*>(ancestor))
            return scene_editor;
    return nullptr;
}

// The external target takes precedence while it is set; otherwise the toolbar works on this scene
// editor's own text.
QTextEdit* SceneEditor::active_editor() const
{
    if (_external_target)
        return _external_target.data();
    return editor;
}

// Restyles the whole text in the given family at the current size and zoom. Loading, zooming and
// size changes all end here, so it also serves to reapply the family already in use.
void SceneEditor::set_book_font_family(const QString& nice_name)
{
    // A name with no available family changes nothing, neither the document nor the project's
    // stored choice.
    if (curated_book_qt_family(nice_name).isEmpty()) {
        qCWarning(lcSceneEditor).noquote() << "Book font not available:" << nice_name;
        return;
    }
    const PersistentFontTextEdit::SpellCheckPause spelling_paused(*editor);
    QTextDocument* document = editor->document();
    // Restyling is not an edit by the user, so the flag is noted here and put back after both the
    // merge and the typography pass.
    const bool was_modified = document->isModified();
    const QTextCharFormat body = _adopt_book_family(nice_name);
    QTextCursor cursor(document);
    // Groups the merge over the whole document into one undo step.
    cursor.beginEditBlock();
    cursor.select(QTextCursor::Document);
    cursor.mergeCharFormat(body);
    cursor.endEditBlock();

    // Must follow the merge, which gives headings the body size too; the pass carries the separate
    // heading sizes. It is told not to restore the modified flag because the next line does so.
    normalize_book_document(false);
    document->setModified(was_modified);
    editor->viewport()->update();
    update_format();
}

// Records the family in the project and makes it the default for new text, but leaves existing
// runs alone. The returned body format lets set_book_font_family merge the same values into them;
// show_prepared_text needs no such merge.
QTextCharFormat SceneEditor::_adopt_book_family(const QString& nice_name)
{
    if (Project* project = main_window->writer_project())
        project->book_font_family = nice_name;
    const QString family = curated_book_qt_family(nice_name);
    // Works on a copy of the default font, so only its family changes and its other attributes are
    // kept.
    QFont default_font = editor->document()->defaultFont();
    default_font.setFamily(family);
    editor->document()->setDefaultFont(default_font);

    QTextCharFormat body;
    body.setFontFamilies(QStringList{family});
    // The point size depends on the family as well as on the zoom, so switching family has to set
    // the size again even when the user's size is unchanged.
    body.setFontPointSize(book_body_point_size(user_font_size, nice_name, zoom_factor));
    body.setFontStyleStrategy(QFont::StyleStrategy(QFont::PreferMatch | QFont::PreferQuality));
    // Merged rather than set, so a selection keeps its bold and italic.
    editor->mergeCurrentCharFormat(body);
    return body;
}

// Loads and styles in place. The modified flag is cleared last, since the steps before it change
// the document and a freshly loaded scene must count as unedited.
void SceneEditor::load_html(const QString& html)
{
    const PersistentFontTextEdit::SpellCheckPause spelling_paused(*editor);
    editor->load_stored_html(html);
    // The old search marks pointed into the previous text, so they are dropped with it.
    set_selection_layer(*editor, SelectionLayer::Search, {});
    apply_book_font_to_document();
    editor->document()->setModified(false);
}

// Without a project or a chosen family the text keeps the fonts it was loaded with.
void SceneEditor::apply_book_font_to_document()
{
    Project* project = main_window->writer_project();
    if (project && !project->book_font_family.isEmpty())
        set_book_font_family(project->book_font_family);
}

// Uses the same availability test as set_book_font_family, so prepared text is restyled under the
// same condition as text loaded through load_html.
std::optional<QString> SceneEditor::_styled_family() const
{
    const Project* project = main_window->writer_project();
    if (!project || curated_book_qt_family(project->book_font_family).isEmpty())
        return std::nullopt;
    return project->book_font_family;
}

// Gathers what is needed to prepare a text apart from this editor. The look is copied into the
// pass, so running it later reads neither the editor nor the project, and a font or zoom change
// made meanwhile is not picked up.
TextPreparation SceneEditor::preparation_for(const QString& html) const
{
    TextPreparation preparation{html, DocumentSettings::of(*editor->document()), {}, {}, {}};
    if (editor->inserts_controller())
        preparation.markup = tokens_to_marker_html;
    const std::optional<BookLook> look = book_look();
    // If the family is unavailable or there is no project, the pass stays empty and the text keeps
    // its stored look.
    if (_styled_family() && look)
        preparation.pass = [look = *look](QTextDocument& document) { apply_book_look(document, look); };
    return preparation;
}

// The counterpart of load_html for text that was styled beforehand. It skips the merge and the
// typography pass over the whole document, the costly part for a long scene.
void SceneEditor::show_prepared_text(const QTextDocumentFragment& text)
{
    const TextSpelling::Hold spelling_held(editor->spelling);
    take_prepared_text(*editor, text);
    set_selection_layer(*editor, SelectionLayer::Search, {});
    // Sets the default font and the typing format only; the fragment's runs already carry their
    // own.
    if (const std::optional<QString> family = _styled_family())
        _adopt_book_family(*family);
    // Cleared after the text is in place, because inserting it marks the document as modified.
    editor->document()->setModified(false);
    editor->viewport()->update();
    update_format();
}

void SceneEditor::on_user_font_size_changed(const QString& size_text)
{
    bool ok = false;
    const double size = size_text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(size)) {
        qCWarning(lcSceneEditor).noquote() << "Invalid font size: " + size_text;
        return;
    }
    // Kept even without a project, so the size is in place for the next typography that is worked
    // out.
    user_font_size = size;
    Project* project = main_window->writer_project();
    if (!project)
        return;
    project->book_font_size = int(size);
    set_book_font_family(project->book_font_family);
}

// Geometry first, then fonts: the text is restyled in a page that already has its new width. A
// percentage that is not finite leaves the zoom as it was.
void SceneEditor::set_zoom_level(double percent)
{
    if (!std::isfinite(percent))
        return;
    // The inner clamp comes before the conversion because turning a double outside int's range
    // into an int is undefined. The fraction is then dropped: 112.9 becomes 112 and gives a factor
    // of 1.12, provided the limits allow it.
    const int whole = std::clamp(int(std::trunc(std::clamp(percent, -1e6, 1e6))), MIN_ZOOM_PERCENT, MAX_ZOOM_PERCENT);
    zoom_factor = whole / 100.0;
    _apply_layout_geometry();
    apply_book_font_to_document();
}

// A lighter form of set_zoom_level: it leaves the editor's width limits alone and processes no
// events, so the caller is not re-entered. The text width comes from the width the editor has now.
void SceneEditor::follow_zoom_in_place(int percent)
{
    zoom_factor = std::clamp(percent, MIN_ZOOM_PERCENT, MAX_ZOOM_PERCENT) / 100.0;
    _apply_zoomed_margins();
    _set_text_width(_text_width_for_layout());
    apply_book_font_to_document();
}

// The choice is stored in the project only by an editor that allows fixed width; in one that does
// not, the layout stays fluid whatever the project says.
void SceneEditor::toggle_fixed_width(bool checked)
{
    if (allow_fixed_width_) {
        if (Project* project = main_window->writer_project())
            project->fixed_width_enabled = checked;
    }
    _apply_layout_geometry();
}

// The second pass is asked to preserve the modified flag, so it does not by itself turn a clean
// scene into an edited one.
void SceneEditor::apply_text_color(const QColor& colour)
{
    // Clearing colours can leave runs merged with their neighbours' formats; the typography pass
    // stamps them again. Text without stored colours needs no second pass.
    if (apply_editor_text_color(*editor, colour))
        normalize_book_document(true);
}

bool SceneEditor::_fixed_layout() const
{
    const Project* project = main_window->writer_project();
    return allow_fixed_width_ && project && project->fixed_width_enabled;
}

// Gives the wrapping width for the present layout; needs the scroll area to exist. As an example,
// with a scaled page of 800 and an inset of 100, an editor 1000 wide gives 700 and one 600 wide
// gives 500. An editor of 50, too narrow to be a real layout, is ignored and gives 700.
int SceneEditor::_text_width_for_layout() const
{
    const double zoom = zoom_factor > 0 ? zoom_factor : 1.0;
    if (_fixed_layout()) {
        const int inset = scaled_pixels(_FIXED_TEXT_INSET, zoom);
        int page = scaled_pixels(FIXED_WIDTH, zoom);
        // A pane narrower than the page narrows the page with it: lines wrap inside what shows,
        // instead of running past the right edge.
        if (editor->width() > inset + 1)
            page = std::min(page, editor->width());
        // Never below one pixel, so a fixed page always has a positive width to wrap at.
        return std::max(1, page - inset);
    }
    const int inset = scaled_pixels(_FLUID_TEXT_INSET, zoom);
    int available = editor->width();
    // An editor no wider than its inset has not been laid out yet, so the scroll area's viewport
    // is measured instead. If that is too narrow as well, the result is 0.
    if (available <= inset + 1)
        available = editor_scroll->viewport()->width();
    return available > inset + 1 ? available - inset : 0;
}

// Both get the same value. Set on the document alone, it would last only until the edit's next
// resize put its own wrap width back.
void SceneEditor::_set_text_width(int width)
{
    // In this wrap mode the text edit keeps the width on its own resizes instead of
    // following its viewport.
    editor->setLineWrapColumnOrWidth(width);
    editor->document()->setTextWidth(width);
}

// Only SceneTextSurface exposes the margin setter; an editor of another type would keep the
// margins it has.
void SceneEditor::_set_viewport_margins(const QMargins& margins)
{
    if (auto* surface = dynamic_cast<SceneTextSurface*>(editor))
        surface->setViewportMargins(margins);
}

void SceneEditor::_apply_width_limits()
{
    if (_fixed_layout()) {
        // The page is never wider than its width at this zoom; a narrower window shows less of it.
        editor->setMaximumWidth(scaled_pixels(FIXED_WIDTH, zoom_factor > 0 ? zoom_factor : 1.0));
        editor->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    } else {
        // The limit has to be lifted explicitly, or the page width set by an earlier fixed layout
        // would go on capping the fluid one.
        editor->setMaximumWidth(QWIDGETSIZE_MAX);
        editor->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    }
    editor->updateGeometry();
}

// Always scaled from the base margins, not from the current ones, so rounding does not build up
// over repeated zooms and going back to 100 percent restores the base exactly.
void SceneEditor::_apply_zoomed_margins()
{
    const double zoom = zoom_factor > 0 ? zoom_factor : 1.0;
    _set_viewport_margins(
        QMargins(scaled_pixels(_BASE_VP_MARGINS.left(), zoom), scaled_pixels(_BASE_VP_MARGINS.top(), zoom),
                 scaled_pixels(_BASE_VP_MARGINS.right(), zoom), scaled_pixels(_BASE_VP_MARGINS.bottom(), zoom)));
}

// Applies margins and limits, lets the resizes they cause take place, then measures. Measuring
// earlier would wrap the text to the previous width.
void SceneEditor::_apply_layout_geometry()
{
    _apply_zoomed_margins();
    _apply_width_limits();
    // The scroll area fits its widget on its own resizes only; this makes it fit the new limits now.
    editor_scroll->setWidgetResizable(true);
    updateGeometry();
    // Other pending events run here too, so callers must not assume that the rest of the program's
    // state is the same afterwards.
    QCoreApplication::processEvents();
    // Measured after the events, when the editor has its new width.
    _set_text_width(_text_width_for_layout());
    QTextDocument* document = editor->document();
    // Marks the whole text for layout and repainting, because the width may be unchanged while the
    // margins around it are not.
    document->markContentsDirty(0, document->characterCount());
    editor->viewport()->update();
}

// The editor is made at least as tall as its text, and nearly as tall as the pane when the text is
// short. A text of 640.2 rounds up to 641 so the last line is not cut; in a pane 900 high the
// minimum is then 880.
void SceneEditor::_force_editor_height()
{
    const int document_height = int(std::ceil(laid_out_height(*editor->document())));
    editor->setMinimumHeight(std::max(stacked_widget->height() - 20, document_height));
}

void SceneEditor::refresh_content_tools_visibility()
{
    guarded(lcSceneEditor(), "SceneEditor: refresh_content_tools_visibility failed",
            [this] { content_tools->set_visible(content_tools->is_enabled_in_settings()); });
}

// Follows the same rule as at construction: zero or a negative setting gives the fallback stop.
void SceneEditor::apply_tab_indent_from_settings()
{
    const qint64 pixels = main_window->writer_settings().integer("writer_tab_indent_pixels", FALLBACK_TAB_STOP_PIXELS);
    editor->set_tab_stop_pixels(pixels > 0 ? int(pixels) : FALLBACK_TAB_STOP_PIXELS);
}

// Empty only when there is no project. The family falls back from the project's choice to the
// document's default and then to a generic name, so it is never empty in the result.
std::optional<BookTypography> SceneEditor::book_typography() const
{
    const Project* project = main_window->writer_project();
    if (!project)
        return std::nullopt;
    BookTypography typography;
    typography.family = curated_book_qt_family(project->book_font_family);
    if (typography.family.isEmpty())
        typography.family = editor->document()->defaultFont().family();
    if (typography.family.isEmpty())
        typography.family = QStringLiteral("Sans Serif");
    typography.body_size = book_body_point_size(user_font_size, project->book_font_family, zoom_factor);
    // Headings are derived from the zoomed body size, so they grow and shrink with it and need no
    // zoom of their own.
    typography.h1_size = book_heading_point_size(typography.body_size, 1);
    typography.h2_size = book_heading_point_size(typography.body_size, 2);
    typography.border_color = _writer_text_color_hex(main_window->writer_settings());
    return typography;
}

// With preserve_modified false the flag is left as the pass leaves it, for a caller such as
// set_book_font_family that restores it later.
void SceneEditor::normalize_book_document(bool preserve_modified)
{
    if (!editor)
        return;
    const PersistentFontTextEdit::SpellCheckPause spelling_paused(*editor);
    // The count includes the final paragraph separator, so even an empty document has a span of
    // one character.
    _normalize_span(0, editor->document()->characterCount(), preserve_modified);
}

// Normalises only the given character positions and always keeps the modified flag. Checking is
// suspended just for the pass, and only if the editor has a highlighter.
void SceneEditor::normalize_book_range(int from, int to)
{
    if (!editor)
        return;
    SpellHighlighter* spelling = editor->spell_highlighter();
    if (spelling)
        spelling->suspend_checking(true);
    _normalize_span(from, to, true);
    if (spelling)
        spelling->suspend_checking(false);
}

// The look is fixed when the pass is made, but the length is read when it runs, so it covers the
// whole of whichever document it is given. Without a project the returned pass is empty, and
// callers have to test for that.
TextPreparation::Pass SceneEditor::normalising_pass() const
{
    const std::optional<BookLook> look = book_look();
    if (!look)
        return {};
    return [look = *look](QTextDocument& document) { normalise_book_span(document, look, 0, document.characterCount()); };
}

// Combines typography and line height into one value that can be copied and used without the
// editor.
std::optional<BookLook> SceneEditor::book_look() const
{
    const std::optional<BookTypography> typography = book_typography();
    if (!typography)
        return std::nullopt;
    return BookLook{*typography, _line_height()};
}

void SceneEditor::_normalize_span(int from, int to, bool preserve_modified)
{
    const std::optional<BookLook> look = book_look();
    if (!look) {
        qCWarning(lcSceneEditor) << "normalize_book_document: unable to resolve typography; skipping pass";
        return;
    }

    QTextDocument* document = editor->document();
    const bool was_modified = document->isModified();
    // Keeps format and caret changes made by the pass from reaching update_format and other
    // listeners of the editor. The document's own signals are not blocked. The previous state is
    // put back, so a caller that had already blocked the editor stays blocked.
    const bool were_blocked = editor->blockSignals(true);
    normalise_book_span(*document, *look, from, to);
    editor->blockSignals(were_blocked);

    if (preserve_modified)
        document->setModified(was_modified);
    // The pass ran with the editor's signals blocked, so layout and repainting of the span are
    // requested explicitly.
    document->markContentsDirty(from, to - from);
    editor->viewport()->update();
}

// Measured on the widget's font, not on the zoomed text. If the metrics give nothing, a body size
// of 12 is estimated as 19.2 pixels, and without a project the result is 20.
double SceneEditor::_line_height() const
{
    const double em = QFontMetrics(editor->font()).height();
    if (em > 0)
        return em;
    const std::optional<BookTypography> typography = book_typography();
    const double estimate = typography ? typography->body_size * FALLBACK_EM_PER_POINT : FALLBACK_EM_PIXELS;
    return estimate > 0 ? estimate : FALLBACK_EM_PIXELS;
}

// Lets a single block get the same spacing rule and line height that the whole-document pass works
// with.
QTextBlockFormat SceneEditor::_apply_block_spacing(QTextBlockFormat format, int heading_level, bool is_list_item) const
{
    return with_paragraph_spacing(std::move(format), heading_level, is_list_item, _line_height());
}

QTextCharFormat SceneEditor::_body_char_format() const
{
    // Without a project there is no typography to apply, so the format at the caret is kept.
    const std::optional<BookTypography> typography = book_typography();
    if (!typography)
        return editor->currentCharFormat();
    return book_body_char_format(typography->family, typography->body_size);
}

bool SceneEditor::_block_is_list_item(const QTextBlock& block) { return block.isValid() && block.textList(); }

// Marks the matches and returns how many there are; with none, the caret stays where it was.
int SceneEditor::highlight_matches(const QString& term, bool also_jump_to_first)
{
    const QList<QTextCursor> matches = mark_search_matches(*editor, term);
    if (!matches.isEmpty() && also_jump_to_first) {
        QTextCursor caret(editor->document());
        // Placed without a selection, so the next key typed does not replace the match that was
        // found.
        caret.setPosition(matches.first().selectionStart());
        editor->setTextCursor(caret);
        scroll_caret_into_view();
    }
    return int(matches.size());
}

void SceneEditor::scroll_caret_into_view()
{
    editor->ensureCursorVisible();
    // The editor grows with its text, so the scroll area is what scrolls.
    const QRect caret_rect = editor->cursorRect().translated(editor->viewport()->pos());
    // ensureVisible expects coordinates of the scrolled widget, while cursorRect gives those of
    // the viewport inside it; hence the shift by the viewport's position above.
    editor_scroll->ensureVisible(caret_rect.center().x(), caret_rect.center().y());
}

// Display only: neither user_font_size nor the project changes. The blocker restores the earlier
// state, so when update_format calls this with the box already blocked, it stays blocked.
void SceneEditor::_show_size_in_combo(int size)
{
    const QSignalBlocker blocker(fontsize);  // inserting may move the current index
    const QString text = QString::number(size);
    if (fontsize->findText(text) < 0) {
        // A size saved in the project that the list does not offer still shows, in its place.
        int index = 0;
        // With 10, 12 and 14 listed, 13 stops at index 2 and goes between 12 and 14; a size above
        // all of them goes to the end. This relies on the list being in ascending order.
        while (index < fontsize->count() && fontsize->itemText(index).toInt() < size)
            ++index;
        fontsize->insertItem(index, text);
    }
    fontsize->setCurrentText(text);
}

// Carries the format at the caret to the toolbar and never the other way. It runs on every caret
// or selection change, so it must not alter the text.
void SceneEditor::update_format()
{
    QTextEdit* target = active_editor();
    if (!target || !fonts)
        return;
    // These controls apply formatting when their values change. Unblocked, merely showing another
    // font here would restyle the document.
    block_signals({fonts, fontsize, bold_action, italic_action, underline_action}, true);
    const QTextCharFormat format = target->currentCharFormat();

    const Project* project = main_window->writer_project();
    QString family = project ? project->book_font_family : QString();
    // A format without families gives an empty name; the project's family then stays as the one
    // shown.
    const QString current_family = format.property(QTextFormat::FontFamilies).toStringList().value(0);
    if (const QString shown = curated_book_display_name(current_family); !shown.isEmpty())
        family = shown;
    if (!family.isEmpty())
        fonts->setCurrentText(family);

    // Always the body size the user chose, also inside a heading.
    if (std::isfinite(user_font_size) && user_font_size > 0)
        _show_size_in_combo(int(user_font_size));
    else if (project)
        _show_size_in_combo(int(format.fontPointSize() / book_font_factor(project->book_font_family)));

    italic_action->setChecked(format.fontItalic());
    underline_action->setChecked(format.fontUnderline());
    // A level-2 heading is bold by definition; the button shows the user's own bold only.
    bold_action->setChecked(format.fontWeight() == QFont::Bold
                            && target->textCursor().blockFormat().headingLevel() != 2);
    block_signals({fonts, fontsize, bold_action, italic_action, underline_action}, false);

    // Set after unblocking, which does no harm: the alignment actions are connected to triggered,
    // and setChecked does not emit that.
    const Qt::Alignment alignment = target->alignment();
    alignl_action->setChecked(alignment == Qt::AlignLeft);
    alignc_action->setChecked(alignment == Qt::AlignHCenter);
    alignr_action->setChecked(alignment == Qt::AlignRight);
    alignj_action->setChecked(alignment == Qt::AlignJustify);
    // Absent while the constructor adopts the project font, since the tools are created only after
    // that step.
    if (content_tools)
        guarded(lcSceneEditor(), "update_format: content-tools state failed",
                [&] { content_tools->update_state(target); });
}

// Sets the state outright instead of restoring an earlier one, so each blocking call needs its
// matching release. Null entries are skipped.
void SceneEditor::block_signals(std::initializer_list<QObject*> objects, bool blocked)
{
    for (QObject* object : objects) {
        if (object)
            object->blockSignals(blocked);
    }
}

void SceneEditor::_on_exit_retreat_clicked() { emit exit_retreat_requested(); }

// Recomputes the wrap width and passes the event on; the editor still handles its resize as usual.
// Growing from 800 by 600 to 800 by 620 does nothing here, while going from 800 to 790 wide wraps
// the text again.
bool SceneEditor::eventFilter(QObject* watched, QEvent* event)
{
    // Only a new width lays the text out again: the editor's height follows the growing text on
    // every few lines typed, and a long scene's full layout would cost those keystrokes.
    if (watched == editor && event->type() == QEvent::Resize && editor_scroll) {
        const auto* resize = static_cast<const QResizeEvent*>(event);
        if (resize->oldSize().width() != resize->size().width())
            _set_text_width(_text_width_for_layout());
    }
    return QWidget::eventFilter(watched, event);
}

#include "moc_scene_editor.cpp"
