// The Writer host: which scene and which of its four versions the editors show, loading their
// text, storing every edit back into the version it came from, the Book and Script modes, the
// version, status and publish controls, following the outliner, and scene navigation.
#include "app/main_window.h"

#include "model/text_statistics.h"
#include "outline/outliner_model.h"
#include "outline/outliner_tree_view.h"
#include "planning/planner_host.h"
#include "platform/clock.h"
#include "platform/guarded.h"
#include "platform/trailing_throttle.h"
#include "writer/editor_module.h"
#include "writer/persistent_font_text_edit.h"
#include "writer/scene_editor.h"
#include "writer/scene_status.h"
#include "writer/screenplay_edit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLoggingCategory>
#include <QScopedValueRollback>
#include <QScrollArea>
#include <QSplitter>
#include <QTimer>
#include <QToolButton>

// Moves text between the scene versions and the two editors. Each editor has a binding with the
// scene, version and document revision of its last load, and storing follows that binding, so an
// edit reaches its own version even after the selection has moved on. Edits start a delayed store;
// a change of scene, version or mode flushes both editors before it loads anything. Loads raise
// _suspend_content_save, which keeps their own textChanged signals from counting as edits.
Q_LOGGING_CATEGORY(lcWriterHost, "app.writer_host")

namespace {

// The text a version shows: its own, else the nearest lower version that has any.
QString text_for_version(const VersionSlots<QString>& versions, int version)
{
    // With text only in slots 1 and 2, version 4 tries 4 and 3, then shows 2. Higher slots are
    // never tried, and if all are blank the result is empty.
    for (int v = version; v >= 1; --v)
        if (!is_blank_html(versions[v]))
            return versions[v];
    return {};
}

// A number outside the slots falls back to version 1, so the result can index the version arrays.
int valid_version(int version) { return is_version_slot(version) ? version : 1; }

}  // namespace

void MainWindow::_connect_writer_host()
{
    // The two editors wait differently: Script edits go through a throttle, while each Book edit
    // starts a single-shot timer.
    _screenplay_store = new TrailingThrottle(
        std::chrono::milliseconds(SCREENPLAY_STORE_INTERVAL_MS),
        [this] {
            save_current_content_to_version();
            update_stats();
        },
        this);
    _book_store = new ClockTimer(this);
    _book_store->set_single_shot(true);
    _book_store->set_interval(BOOK_STORE_PAUSE_MS);
    connect(_book_store, &ClockTimer::timeout, this, [this] {
        save_current_content_to_version();
        update_stats();
    });
    _stats_refresh = new TrailingThrottle(
        std::chrono::milliseconds(STATS_REFRESH_INTERVAL_MS), [this] { _recount_stats(); }, this);
    _stats_relayout = new ClockTimer(this);
    _stats_relayout->set_single_shot(true);
    _stats_relayout->set_interval(STATS_RELAYOUT_DELAY_MS);
    connect(_stats_relayout, &ClockTimer::timeout, this, &MainWindow::_refresh_stats_display);
    // The filter starts _stats_relayout whenever the bar is resized, so the figures are fitted
    // again shortly after.
    stats_bar->installEventFilter(this);
    connect(book_editor->editor, &QTextEdit::textChanged, this, &MainWindow::on_book_text_changed);
    connect(screenplay_editor, &QTextEdit::textChanged, this, &MainWindow::on_screenplay_text_changed);
    connect(version_combo, &QComboBox::currentIndexChanged, this, &MainWindow::on_version_changed);
    // A combo box does not take ownership of its delegate, hence the combo as parent.
    status_combo->setItemDelegate(new StatusDelegate(status_combo));
    connect(status_combo, &QComboBox::currentIndexChanged, this, &MainWindow::on_status_changed);
    connect(status_combo, &QComboBox::currentTextChanged, status_combo,
            [this](const QString& text) { status_combo->setStyleSheet(status_combo_style(text)); });
    // The connection above acts only on a change, so the text already showing needs its style set
    // once by hand.
    status_combo->setStyleSheet(status_combo_style(status_combo->currentText()));
    connect(publish_check, &QCheckBox::toggled, this, &MainWindow::on_publish_toggled);
    connect(mode_combo, &QComboBox::currentIndexChanged, this, &MainWindow::on_mode_index_changed);
    // This holds for the outliner's present selection model; setting another model on the view
    // would replace it and cut the link.
    connect(outliner->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &MainWindow::on_outliner_current_changed);
    connect(outliner_model, &QAbstractItemModel::dataChanged, this, &MainWindow::_refresh_title_of_renamed_scene);
    register_pending_edit_flush([this] { _flush_writer_editors(); });
    // The start state: the editor of the current mode is shown, and without a scene both editors
    // come up empty and read-only.
    _show_mode_editor();
    load_scene_content();
}

// ---- Reading the current text ----

QString MainWindow::get_current_book_content(const Scene* scene) const
{
    // Null means the current scene. The result is what is stored in the version's own slot: edits
    // still waiting in the editor are missing, and a blank slot gives no text from a lower one.
    if (!scene)
        scene = current_scene.get();
    return scene ? scene->book_versions[valid_version(scene->current_version)] : QString();
}

QString MainWindow::get_current_screenplay_content(const Scene* scene) const
{
    if (!scene)
        scene = current_scene.get();
    return scene ? scene->screenplay_versions[valid_version(scene->current_version)] : QString();
}

int MainWindow::get_word_count(const QString& html) { return count_words_in_html(html); }

QString MainWindow::current_writer_mode() const
{
    // Whatever is not exactly "Script" counts as Book, an empty combo box included.
    return mode_combo->currentText() == QLatin1String("Script") ? QStringLiteral("Script") : QStringLiteral("Book");
}

// ---- Storing ----

void MainWindow::_store_editor(const QTextDocument& document, const std::function<QString()>& stored_html,
                               EditorBinding& bound, VersionSlots<QString> Scene::*versions, QString Scene::*mirror)
{
    // Writing a long scene's HTML costs a frame or more; an editor unchanged since its last load
    // or store has nothing new to give.
    const int revision = document.revision();
    if (!bound.scene || revision == bound.revision)
        return;
    // The HTML comes through a callback so that it is written only once the check above has found
    // something new.
    const QString html = stored_html();
    ((*bound.scene).*versions)[bound.version] = html;
    // The mirror field follows the current version only. An editor bound to version 2 while the
    // scene is at 3 fills slot 2 and leaves the mirror alone.
    if (bound.scene->current_version == bound.version)
        (*bound.scene).*mirror = html;
    // With the revision noted, a second store does nothing until the next edit; the text lets
    // load_scene_content see what the editor holds.
    bound.revision = revision;
    bound.text = html;
    // The next load clears the editor's modified flag; the project keeps the edit as a change.
    if (document.isModified())
        mark_project_changed();
}

void MainWindow::_store_book_editor()
{
    const PersistentFontTextEdit* editor = book_editor->editor;
    _store_editor(*editor->document(), [editor] { return editor->stored_html(); }, _book_binding,
                  &Scene::book_versions, &Scene::content);
}

void MainWindow::_store_screenplay_editor()
{
    const ScreenplayEdit* editor = screenplay_editor;
    _store_editor(*editor->document(), [editor] { return editor->stored_html(); }, _screenplay_binding,
                  &Scene::screenplay_versions, &Scene::screenplay_content);
}

void MainWindow::save_current_content_to_version()
{
    // Stores only the editor of the current mode, unlike _flush_writer_editors, which stores both.
    if (!current_scene || _suspend_content_save)
        return;
    if (current_writer_mode() == QLatin1String("Book"))
        _store_book_editor();
    else
        _store_screenplay_editor();
}

void MainWindow::_flush_writer_editors()
{
    // The text is stored right here, so the waiting timer has nothing left to do.
    _book_store->stop();
    if (_suspend_content_save)
        return;
    // Each editor's text goes to the version it came from, whichever mode is showing; a store
    // still waiting finds nothing new afterwards.
    _store_book_editor();
    _store_screenplay_editor();
}

void MainWindow::on_book_text_changed()
{
    // A load changes the text too; without this check it would start a store of what was just
    // read.
    if (!_suspend_content_save)
        _book_store->start();
}

void MainWindow::on_screenplay_text_changed()
{
    if (!_suspend_content_save)
        _screenplay_store->request();
}

// ---- Loading ----

void MainWindow::_load_book_editor(const QString& html, const std::shared_ptr<Scene>& scene, int version)
{
    book_editor->load_html(html);
    // Taken after the load, which itself moves the document's revision; an earlier number would
    // make the fresh text look edited.
    _book_binding = {scene, version, book_editor->editor->document()->revision(), html};
}

void MainWindow::_load_screenplay_editor(const QString& html, const std::shared_ptr<Scene>& scene, int version)
{
    screenplay_editor->load_stored_html(html);
    screenplay_editor->setExtraSelections({});
    // Loading HTML brings back the text and its margins but not the element type of each block,
    // which is worked out from the margins here. If that fails, the text stays loaded.
    guarded(lcWriterHost(),
            "restore_block_data_from_margins after version-load failed — screenplay element types may be wrong",
            [this] { screenplay_editor->restore_block_data_from_margins(); });
    // Undo must not reach back past the load, or the text of another scene or version could end up
    // in this one.
    screenplay_editor->_clear_undo_history();
    // _store_editor marks the project as changed when the document is modified, and loading alone
    // is no change.
    screenplay_editor->document()->setModified(false);
    // Comes last because the steps above may move the revision, which has to be the one a later
    // store compares with.
    _screenplay_binding = {scene, version, screenplay_editor->document()->revision(), html};
}

void MainWindow::load_version_content(int version)
{
    if (!current_scene)
        return;
    // The rollback puts back the earlier value, not plain false, so a load within a load does not
    // lift the outer suspension.
    const QScopedValueRollback suspend(_suspend_content_save, true);
    version = valid_version(version);
    // This copy keeps the scene alive and the same throughout, even if a signal raised on the way
    // changes current_scene.
    const std::shared_ptr<Scene> scene = current_scene;
    const QString book = text_for_version(scene->book_versions, version);
    const QString screenplay = text_for_version(scene->screenplay_versions, version);
    _load_book_editor(book, scene, version);
    _load_screenplay_editor(screenplay, scene, version);
    // The mirrors take the text shown, borrowed or not. If version 3 is blank and shows version
    // 2's text, slot 3 stays blank until an edit is stored.
    scene->content = book;
    scene->screenplay_content = screenplay;
    update_stats();
}

void MainWindow::load_scene_content()
{
    const QScopedValueRollback suspend(_suspend_content_save, true);
    PersistentFontTextEdit* editor = book_editor->editor;
    if (current_scene) {
        const int version = valid_version(current_scene->current_version);
        // The editors may already hold exactly these texts (a version load just before); laying
        // out a long scene twice would be felt.
        const EditorBinding& bound = _book_binding;
        // Loading is skipped only if scene, version, revision and text all agree; a single edit
        // since the last load moves the revision and forces a reload.
        if (bound.scene != current_scene || bound.version != version || bound.revision != editor->document()->revision()
            || bound.text != current_scene->content)
            _load_book_editor(current_scene->content, current_scene, version);
        // There is no such check for Script, which is laid out again on each call.
        _load_screenplay_editor(current_scene->screenplay_content, current_scene, version);
        editor->setReadOnly(false);
        screenplay_editor->setReadOnly(false);
        editor->setPlaceholderText({});
    } else {
        // Text typed here would belong to no scene and be lost.
        editor->clear();
        screenplay_editor->clear();
        editor->setReadOnly(true);
        screenplay_editor->setReadOnly(true);
        editor->setPlaceholderText(tr("Select a scene to edit."));
        book_editor->current_item.reset();
        // Without a scene in the bindings a later store stops at once; otherwise the emptied
        // editors would overwrite the last scene's text.
        _book_binding = {};
        _screenplay_binding = {};
    }
    update_scene_title();
}

// ---- The writer bar ----

void MainWindow::update_version_ui()
{
    if (!current_scene)
        return;
    const int version = valid_version(current_scene->current_version);
    {
        // Unblocked, a new index would run on_version_changed, which flushes and loads again.
        // Versions count from 1 and rows from 0, so version 3 is row 2.
        const QSignalBlocker block(version_combo);
        version_combo->setCurrentIndex(version - 1);
    }
    {
        const QSignalBlocker block(status_combo);
        const QString status = current_scene->version_statuses[version];
        // A status that is not known shows as "Final" while the scene keeps its own value. The
        // style is set by hand because the blocked signal would have done it.
        status_combo->setCurrentText(find_scene_status(status) ? status : QStringLiteral("Final"));
        status_combo->setStyleSheet(status_combo_style(status_combo->currentText()));
    }
    const QSignalBlocker block(publish_check);
    publish_check->setChecked(current_scene->publish);
}

void MainWindow::on_version_changed(int index)
{
    if (!current_scene || index < 0)
        return;
    // The flush comes before current_version moves: while the old number stands, the edit also
    // reaches the scene's mirror field.
    _flush_writer_editors();
    current_scene->current_version = valid_version(index + 1);
    load_version_content(current_scene->current_version);
    update_version_ui();
}

void MainWindow::on_status_changed(int index)
{
    if (!current_scene || index < 0)
        return;
    // The status belongs to the version, not the scene, so each version keeps its own.
    current_scene->version_statuses[valid_version(current_scene->current_version)] = status_combo->itemText(index);
    mark_project_changed();
    if (stats_mode_enabled)
        outliner->viewport()->update();  // rows take their status colours as they are painted
    refresh_current_index_cards();
    refresh_planner();
    refresh_current_dynamic_texts();
    update_stats();
}

void MainWindow::on_publish_toggled(bool checked)
{
    // A box that merely catches up with the scene must not mark the project as changed.
    if (!current_scene || current_scene->publish == checked)
        return;
    current_scene->publish = checked;
    mark_project_changed();
}

// ---- Modes ----

void MainWindow::_show_mode_editor()
{
    // The index cards share this space, so they go first; the three Script widgets then switch
    // together, opposite to the Book editor.
    _hide_index_card_views();
    const bool book = current_writer_mode() == QLatin1String("Book");
    book_editor->setVisible(book);
    screenplay_pane->setVisible(!book);
    screenplay_scroll->setVisible(!book);
    screenplay_container->setVisible(!book);
}

void MainWindow::_apply_spell_check_to_editors()
{
    guarded(lcWriterHost(), "Switching spell checking of the editors failed", [this] {
        book_editor->editor->set_spell_check(spell_check_enabled, spell_check_lang);
        screenplay_editor->set_spell_check(spell_check_enabled, spell_check_lang);
    });
}

void MainWindow::change_mode(const QString& mode)
{
    // A scope wider than one scene is folded back to "Scene" for the switch and set again at the
    // end, from the event loop.
    const QString previous_scope = _display_scope;
    if (previous_scope != QLatin1String("Scene"))
        guarded(lcWriterHost(), "change_mode: could not collapse aggregate view",
                [this] { _set_display_scope(QStringLiteral("Scene")); });
    // Flushing must come before load_scene_content below, which refills the editors from the scene
    // and would drop unsaved edits.
    _flush_writer_editors();
    {
        // The mode may be asked for from outside the combo box, whose signal would lead straight
        // back into this method.
        const QSignalBlocker block(mode_combo);
        mode_combo->setCurrentText(mode);
    }
    _show_mode_editor();
    if (mode == QLatin1String("Script")) {
        // Waits for the event loop so that the height is read after the panes have switched. A
        // height of 700 gives 640; 120 would give 60 and is raised to 100.
        QTimer::singleShot(0, this, [this] {
            screenplay_scroll->setMinimumHeight(std::max(100, editor_area->height() - 60));
            screenplay_editor->setFocus();
        });
    } else {
        QTimer::singleShot(0, book_editor, &SceneEditor::_force_editor_height);
    }
    if (current_scene) {
        load_scene_content();
        QTextEdit* shown = mode == QLatin1String("Script") ? static_cast<QTextEdit*>(screenplay_editor)
                                                           : static_cast<QTextEdit*>(book_editor->editor);
        shown->moveCursor(QTextCursor::End);
        stats_bar->show();
        stats_right_group->setVisible(stats_mode_enabled);
    }
    _apply_spell_check_to_editors();
    // The scope is captured by value, as this runs after the method has returned.
    if (previous_scope != QLatin1String("Scene"))
        QTimer::singleShot(0, this, [this, previous_scope] {
            guarded(lcWriterHost(), "change_mode: could not restore display scope",
                    [&] { _set_display_scope(previous_scope); });
        });
}

void MainWindow::on_mode_index_changed(int index)
{
    // Showing one editor and hiding the other can shift the splitter, so its sizes are noted first
    // and put back once the event loop has run.
    const QList<int> sizes = writer_splitter->sizes();
    change_mode(mode_combo->itemText(index));
    QTimer::singleShot(0, this, [this, sizes] { writer_splitter->setSizes(sizes); });
}

// ---- Following the outliner ----

void MainWindow::_mirror_outliner_choice_into_planner(const OutlineObject& object)
{
    guarded(lcWriterHost(), "Mirroring the outliner's choice into the planner failed", [&] {
        std::optional<std::pair<StoryObject, PlannerLevel>> choice;
        if (const auto* scene = std::get_if<std::shared_ptr<Scene>>(&object))
            choice.emplace(StoryObject(*scene), PlannerLevel::Scene);
        else if (const auto* chapter = std::get_if<std::shared_ptr<Chapter>>(&object))
            choice.emplace(StoryObject(*chapter), PlannerLevel::Chapter);
        // Only scenes and chapters have a counterpart here; for other rows the planner's selection
        // stays.
        if (!choice)
            return;
        const auto& [story_object, level] = *choice;
        // A planner that already has exactly this one item selected at this level is left alone,
        // which spares it a needless change.
        const QList<StoryObject> selected = planner_host->planner_selection_items();
        if (selected.size() != 1 || !planner_host->planner_is_selected(story_object)
            || planner_host->planner_selection_level() != level)
            planner_host->planner_set_single_selection(story_object, level);
    });
}

void MainWindow::on_outliner_current_changed(const QModelIndex& current, const QModelIndex&)
{
    // The window's own moves of the outliner row, and the planner's, load nothing.
    if (_syncing_selection || (planner_host && planner_host->_syncing_selection))
        return;
    // The editors' text belongs to the scene they were loaded with, which need not be the
    // previous outliner row.
    _flush_writer_editors();
    // Only current_scene is dropped. The editors keep their text and bindings, so a later flush
    // still finds the right version.
    if (!current.isValid()) {
        current_scene.reset();
        return;
    }
    const OutlineObject object = current.data(Qt::UserRole).value<OutlineObject>();
    if (planner_host)
        _mirror_outliner_choice_into_planner(object);
    // A row that is not a scene shows its index cards, and current_scene stays the last scene
    // chosen.
    const auto* scene = std::get_if<std::shared_ptr<Scene>>(&object);
    if (!scene || !*scene) {
        _show_index_card_view(object);
        return;
    }
    // Set before the calls below, as the title, the version controls and both loads read it.
    current_scene = *scene;
    update_scene_title();
    _show_mode_editor();
    stats_bar->show();
    stats_right_group->setVisible(stats_mode_enabled);
    book_editor->current_item = current_scene;
    update_version_ui();
    // This must precede load_scene_content, which reads the mirror fields filled here. The later
    // call then finds the Book editor up to date, and also makes both editors writable and clears
    // the placeholder.
    load_version_content(current_scene->current_version);
    _apply_spell_check_to_editors();
    load_scene_content();
    _apply_sidebar_visibility();
}

void MainWindow::_refresh_title_of_renamed_scene(const QModelIndex& top_left, const QModelIndex& bottom_right)
{
    if (!current_scene)
        return;
    guarded(lcWriterHost(), "Live scene-title refresh on rename failed", [&] {
        // dataChanged covers a run of rows under one parent, so each row is tried until the
        // current scene turns up; other renames leave the title alone.
        const QModelIndex parent = top_left.parent();
        for (int row = top_left.row(); row <= bottom_right.row(); ++row) {
            const OutlineObject object =
                OutlinerModel::object_at(outliner_model->index(row, top_left.column(), parent));
            if (same_object(object, current_scene)) {
                update_scene_title();
                return;
            }
        }
    });
}

bool MainWindow::go_to_adjacent_scene(int direction)
{
    guarded(lcWriterHost(), "go_to_adjacent_scene failed", [&] {
        const QList<std::shared_ptr<Scene>> scenes = project->get_flat_scenes();
        if (scenes.isEmpty())
            return;
        // -1 stands for no current scene, or for one that is no longer in the project.
        const qsizetype at = current_scene ? scenes.indexOf(current_scene) : -1;
        qsizetype target = -1;
        // Of five scenes, a step forward from nowhere gives 0 and a step back gives 4. Forward
        // from 4 would be 5, so target stays -1 and nothing moves.
        if (at < 0)
            target = direction >= 0 ? 0 : scenes.size() - 1;
        else if (at + (direction >= 0 ? 1 : -1) >= 0 && at + (direction >= 0 ? 1 : -1) < scenes.size())
            target = at + (direction >= 0 ? 1 : -1);
        if (target < 0)
            return;
        const QModelIndex index = outliner_model->_find_index(OutlineObject(scenes[target]));
        if (!index.isValid())
            return;
        // Navigating changes the scene and nothing else of the Writer's chrome.
        const bool compass_shown = cards_pane->isVisibleTo(this);
        const bool compass_scroll_shown = cards_scroll->isVisibleTo(this);
        const bool stats_shown = stats_bar->isVisibleTo(this);
        const QList<int> sizes = writer_splitter->sizes();
        // Everything is captured by value because the second run comes after this function has
        // ended.
        const auto restore_chrome = [this, compass_shown, compass_scroll_shown, stats_shown, sizes] {
            cards_pane->setVisible(compass_shown);
            cards_scroll->setVisible(compass_scroll_shown);
            stats_bar->setVisible(stats_shown);
            writer_splitter->setSizes(sizes);
        };
        // Prepending puts the outermost ancestor first, so the rows are opened from the top down.
        QList<QModelIndex> ancestors;
        for (QModelIndex parent = index.parent(); parent.isValid(); parent = parent.parent())
            ancestors.prepend(parent);
        for (const QModelIndex& ancestor : ancestors)
            outliner->expand(ancestor);
        // Asked before the row moves, since afterwards it would always be true.
        const bool already_current = outliner->currentIndex() == index;
        outliner->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
        if (already_current)  // no change to announce, but the scene is not shown yet
            on_outliner_current_changed(index, index);
        outliner->scrollTo(index);
        // Run at once to undo what the scene change did to the panes, and again from the event
        // loop for whatever it left queued.
        restore_chrome();
        QTimer::singleShot(0, this, restore_chrome);
    });
    // The window always navigates between scenes: at either end the key does nothing, and the
    // caret stays where it was.
    return true;
}

void MainWindow::register_activity()
{
    // Keeping the writing time is a side matter: a standard exception from it is logged at debug
    // level and goes no further.
    try {
        advance_writing_time(this);
    } catch (const std::exception& e) {
        qCDebug(lcWriterHost) << "register_activity failed:" << e.what();
    }
}
