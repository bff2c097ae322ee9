#include "writer/scene_block_widget.h"

#include "model/app_settings.h"
#include "model/scene.h"
#include "platform/guarded.h"
#include "platform/rounding.h"
#include "session/project_session.h"
#include "writer/comment_manager.h"
#include "writer/editor_module.h"
#include "writer/persistent_font_text_edit.h"
#include "writer/scene_editor.h"
#include "writer/screenplay_edit.h"
#include "writer/writer_controller.h"
#include "writer/writer_text_color.h"

#include <QAbstractTextDocumentLayout>
#include <QLoggingCategory>
#include <QScopedValueRollback>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextDocument>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

#include <cmath>

Q_LOGGING_CATEGORY(lcSceneBlock, "writer.aggregate.block")

namespace {

constexpr int MIN_EXTRA_LINE = 6;
// What a line of prose or script takes before the block is built, for the height it keeps.
constexpr int ESTIMATED_CHARS_PER_LINE = 90;
constexpr int ESTIMATED_LINE_PIXELS = 22;

// A block's scene editor: always fluid, since the column sets the page width, and never the one
// whose layout switch writes the project's choice.
class BlockSceneEditor : public SceneEditor {
public:
    BlockSceneEditor(WriterHost* host, QWidget* parent)
        : SceneEditor(host, Traits{.allow_fixed_width = false, .counts_paste_stats = COUNTS_PASTE_STATS}, parent)
    {
    }
};

int version_of(const Scene& scene) { return is_version_slot(scene.current_version) ? scene.current_version : 1; }

}  // namespace

SceneBlockWidget::SceneBlockWidget(WriterController& host, std::shared_ptr<Scene> scene, const QString& kind, QWidget* parent)
    : QWidget(parent), scene(std::move(scene)), kind(kind == QLatin1String("script") ? kind : QStringLiteral("book")),
      host_(host)
{
    setObjectName(QStringLiteral("aggBlock"));
    setAttribute(Qt::WA_StyledBackground, false);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(estimated_height(*this->scene, this->kind));
}

SceneEditor* SceneBlockWidget::scene_editor() const { return qobject_cast<SceneEditor*>(editor_widget_.data()); }

ScreenplayEdit* SceneBlockWidget::screenplay_editor() const { return qobject_cast<ScreenplayEdit*>(editor_widget_.data()); }

int SceneBlockWidget::estimated_height(const Scene& scene, const QString& kind)
{
    const QString html = kind == QLatin1String("script")
                             ? nearest_version_text(scene.screenplay_versions, version_of(scene))
                             : scene.current_version_text(SceneTextKind::Book);
    // Markup is about as long again as the words it holds.
    const int lines = 1 + int(html.size() / 2 / ESTIMATED_CHARS_PER_LINE);
    return lines * ESTIMATED_LINE_PIXELS + SceneEditor::_BASE_VP_MARGINS.top() + SceneEditor::_BASE_VP_MARGINS.bottom();
}

void SceneBlockWidget::build()
{
    if (is_built())
        return;
    const QScopedValueRollback loading(loading_, true);
    if (kind == QLatin1String("script"))
        _build_script();
    else
        _build_book();
    layout()->addWidget(editor_widget_);
    _neutralise_scrolling();
    _follow_zoom_and_font();
    _load();
    set_comments_visible_on(*inner_, host_.comments_visible());
    if (CommentManager* comments = manager_for(*inner_))
        connect(comments, &CommentManager::comments_changed, &host_.session(), &ProjectSession::mark_project_changed);
    connect(inner_, &QTextEdit::textChanged, this, [this] {
        if (loading_)
            return;
        emit edited(this, binding_.note_change(*inner_->document()));
    });
    connect(inner_->document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this,
            &SceneBlockWidget::autosize);
    autosize();
    QTimer::singleShot(0, this, &SceneBlockWidget::autosize);
}

void SceneBlockWidget::_build_book()
{
    auto* editor = new BlockSceneEditor(&host_, this);
    editor->format_toolbar->hide();  // the Writer's own toolbar serves the focused block
    editor->current_item = scene;
    editor->editor_scroll->setFrameShape(QFrame::NoFrame);
    editor->editor_scroll->setObjectName(QStringLiteral("aggEditorScroll"));
    editor->editor_scroll->viewport()->setObjectName(QStringLiteral("aggEditorScrollVP"));
    editor->editor_scroll->viewport()->setAutoFillBackground(false);
    editor->editor_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    editor_widget_ = editor;
    inner_ = editor->editor;
}

void SceneBlockWidget::_build_script()
{
    auto* editor = new ScreenplayEdit(&host_, this);
    editor->current_item = scene;
    const ScreenplayEdit* single = host_.page()->screenplay_editor;
    editor->scene_autofill_enabled = single->scene_autofill_enabled;
    editor->character_autofill_enabled = single->character_autofill_enabled;
    editor_widget_ = editor;
    inner_ = editor;
}

void SceneBlockWidget::_neutralise_scrolling()
{
    inner_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    inner_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    inner_->setFrameShape(QFrame::NoFrame);
    // A caret moved past the block's edge makes the editor scroll itself; the column scrolls instead.
    QScrollBar* bar = inner_->verticalScrollBar();
    const auto pin = [bar] {
        if (bar->value() != 0)
            bar->setValue(0);
    };
    connect(bar, &QScrollBar::valueChanged, this, pin);
    connect(bar, &QScrollBar::rangeChanged, this, pin);
}

void SceneBlockWidget::follow_writer_look()
{
    if (!inner_)
        return;
    _follow_zoom_and_font();
    apply_text_color();
}

void SceneBlockWidget::_follow_zoom_and_font()
{
    // Restyling stamps formats on every character: no edit of the writer's.
    const QScopedValueRollback restyling(loading_, true);
    binding_.restyle(*inner_->document(), [this] {
        if (SceneEditor* editor = scene_editor()) {
            editor->user_font_size = host_.page()->book_editor->user_font_size;
            editor->follow_zoom_in_place(host_.zoom_level());
        } else if (ScreenplayEdit* editor = screenplay_editor()) {
            editor->set_zoom_level(host_.zoom_level());
            editor->_on_font_changed(host_.page()->screenplay_editor->current_font_family);
        }
    });
}

void SceneBlockWidget::follow_script_font()
{
    ScreenplayEdit* editor = inner_ ? screenplay_editor() : nullptr;
    if (!editor)
        return;
    const QScopedValueRollback restyling(loading_, true);
    binding_.restyle(*inner_->document(),
                     [&] { editor->_on_font_changed(host_.page()->screenplay_editor->current_font_family); });
}

void SceneBlockWidget::apply_text_color()
{
    if (!inner_)
        return;
    const QScopedValueRollback restyling(loading_, true);
    const QColor colour(_writer_text_color_hex(host_.writer_settings()));
    binding_.restyle(*inner_->document(), [this, &colour] {
        if (SceneEditor* editor = scene_editor())
            editor->apply_text_color(colour);
        else
            apply_editor_text_color(*inner_, colour);
    });
}

SceneTextKind SceneBlockWidget::_text_kind() const
{
    return kind == QLatin1String("script") ? SceneTextKind::Screenplay : SceneTextKind::Book;
}

bool SceneBlockWidget::is_dirty() const { return inner_ && binding_.edited(*inner_->document()); }

void SceneBlockWidget::_load()
{
    const QScopedValueRollback loading(loading_, true);
    const int version = version_of(*scene);
    QString html;
    if (SceneEditor* editor = scene_editor()) {
        html = scene->current_version_text(SceneTextKind::Book);
        editor->load_html(html);
    } else if (ScreenplayEdit* editor = screenplay_editor()) {
        html = nearest_version_text(scene->screenplay_versions, version);
        editor->show_stored_text(html);
    }
    const CommentMode mode = _text_kind() == SceneTextKind::Screenplay ? CommentMode::Screenplay : CommentMode::Book;
    guarded(lcSceneBlock(), "Loading a block's comments failed", [&] { bind_comments(*inner_, scene, mode, version); });
    // Like the single editors, every load shows the text in the writer's colour.
    apply_text_color();
    binding_.bind(scene, _text_kind(), version, *inner_->document(), html);
}

void SceneBlockWidget::reload()
{
    if (!is_built()) {
        setFixedHeight(estimated_height(*scene, kind));
        return;
    }
    _load();
    autosize();
}

void SceneBlockWidget::write_back()
{
    if (!inner_)
        return;
    const bool stored = binding_.store(*inner_->document(), [this] {
        if (const SceneEditor* editor = scene_editor())
            return editor->editor->stored_html();
        return screenplay_editor()->stored_html();
    });
    if (stored)
        guarded(lcSceneBlock(), "Storing a block's comments failed", [this] { store_bound_comments(*inner_); });
}

void SceneBlockWidget::autosize()
{
    if (!inner_)
        return;
    guarded(lcSceneBlock(), "Sizing a block failed", [this] {
        const double document_height = inner_->document()->size().height();
        const int extra_line = std::max(MIN_EXTRA_LINE, int(std::lround(inner_->fontMetrics().lineSpacing())));
        int margins = 0;
        if (const SceneEditor* editor = scene_editor()) {
            const double zoom = editor->zoom_factor > 0 ? editor->zoom_factor : 1.0;
            margins = round_half_even_int(
                (SceneEditor::_BASE_VP_MARGINS.top() + SceneEditor::_BASE_VP_MARGINS.bottom()) * zoom);
        } else if (const ScreenplayEdit* editor = screenplay_editor()) {
            margins = round_half_even_int(
                (ScreenplayEdit::_BASE_VIEWPORT_MARGINS.top() + ScreenplayEdit::_BASE_VIEWPORT_MARGINS.bottom())
                * editor->zoom_percent() / 100.0);
        }
        const int height = int(std::lround(document_height)) + margins + extra_line;
        if (height != this->height() || maximumHeight() != height)
            setFixedHeight(height);
    });
}

#include "moc_scene_block_widget.cpp"
