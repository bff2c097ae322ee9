// The Styles Editor's file work: new, duplicated, renamed, deleted and saved style files, the
// preview rendered to a PDF and styles exported as asset packs.
#include "publishing/styles_editor.h"

#include "model/style_files.h"
#include "platform/prompts.h"
#include "publishing/pdf_engine.h"
#include "publishing/pdf_write_worker.h"
#include "publishing/publisher_log.h"
#include "publishing/style_packs.h"
#include "publishing/style_settings_panel.h"
#include "publishing/style_template.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QPushButton>
#include <QtConcurrent/QtConcurrentRun>

namespace {

const QString PACK_FILTER = QStringLiteral("Torvel Asset Pack (*.tvla);;All Files (*)");

QString with_extension(const QString& path, const QString& extension)
{
    // The ending is compared without regard to case: "Book.PDF" stays as it is, while "Book.txt"
    // becomes "Book.txt.pdf".
    return path.endsWith(extension, Qt::CaseInsensitive) ? path : path + extension;
}

}  // namespace

QString StylesEditor::_user_style_path(const QString& name) const
{
    // The ending is appended, not swapped in, so a name with a dot keeps all of it: "Noir.v2"
    // becomes "Noir.v2.json".
    return QDir(_styles_dir()).filePath(name + QStringLiteral(".json"));
}

// Returns a name that has passed the checks below, or none when the user cancelled, changed
// nothing or has already seen a warning, so callers simply return. The checks run on the cleaned
// name, since that is what becomes the file name.
std::optional<QString> StylesEditor::_ask_new_name(const QString& title, const QString& label, const QString& prefill,
                                                   const QString& exists_message, const QString& unchanged)
{
    const std::optional<QString> typed = prompts().text_input(this, title, label, prefill);
    if (!typed || typed->trimmed().isEmpty())
        return std::nullopt;
    const QString name = safe_filename(*typed);
    // Comes before the check for existing names, because a style being renamed already exists
    // under its own name. Keeping that name counts as a cancel, not as a clash.
    if (!unchanged.isEmpty() && name == unchanged)
        return std::nullopt;
    if (is_reserved_name(name)) {
        prompts().warning(this, tr("Reserved name"), tr("'default' is reserved. Please choose another name."));
        return std::nullopt;
    }
    // Cleaning may leave nothing ("???"), or a name the style lookup would refuse ("a..b").
    if (!is_safe_style_name(name)) {
        prompts().warning(this, tr("Invalid name"),
                          tr("Please choose a name of letters, digits, blanks, dots, hyphens or underscores."));
        return std::nullopt;
    }
    if (_style_name_exists(name)) {
        prompts().warning(this, tr("Exists"), exists_message.arg(name));
        return std::nullopt;
    }
    return name;
}

// New, duplicated, renamed and saved styles are all written here. A failure is shown here too, so
// callers only look at the result. `style` is taken by value: the name set below reaches the file
// but not the caller's record.
bool StylesEditor::_write_style(const QString& path, ordered_json style)
{
    // The name inside the file follows the file name. completeBaseName drops only the last ending,
    // so "Noir.v2.json" gives "Noir.v2", where baseName would give "Noir".
    style["name"] = QFileInfo(path).completeBaseName().toStdString();
    try {
        write_style_file(path, style);
        return true;
    } catch (const std::exception& error) {
        prompts().warning(this, tr("Save failed"), QString::fromUtf8(error.what()));
        return false;
    }
}

void StylesEditor::_new_style()
{
    if (!confirm_discard())
        return;
    const std::optional<QString> name =
        _ask_new_name(tr("New style"), tr("Style name:"), {}, tr("A style named '%1' already exists."));
    if (!name)
        return;
    const QString path = _user_style_path(*name);
    // current_path_ and dirty_ change only after the file is written, so a failed write leaves the
    // editor on the style it had.
    if (!_write_style(path, default_style()))
        return;
    current_path_ = path;
    dirty_ = false;  // the user agreed to drop them above
    _refresh_list();
}

// Needs no confirm_discard, as the open edits move into the copy, and no check for a built-in
// style, as the source file is not written.
void StylesEditor::_duplicate_style()
{
    if (current_path_.isEmpty())
        return;
    const std::optional<QString> name = _ask_new_name(tr("Duplicate"), tr("New name:"), _current_name() + " copy",
                                                      tr("A style with that name already exists."));
    if (!name)
        return;
    // The copy carries the edits not yet saved; the file it was made from stays as it is.
    const QString path = _user_style_path(*name);
    if (!_write_style(path, settings_->style()))
        return;
    current_path_ = path;
    dirty_ = false;
    _refresh_list();
}

// Works in two steps: the file is moved, then written again at its new path, because the name
// stored inside has to change with the file name. current_path_ is set between the two, as the old
// path is gone even when the write fails.
void StylesEditor::_rename_style()
{
    if (current_path_.isEmpty())
        return;
    if (_is_builtin_style_path(current_path_)) {
        prompts().information(this, tr("Built-in style"),
                              tr("Built-in styles can't be renamed. Use Duplicate to make your own copy under a new "
                                 "name."));
        return;
    }
    const std::optional<QString> name = _ask_new_name(tr("Rename"), tr("New name:"), _current_name(),
                                                      tr("A style with that name already exists."), _current_name());
    if (!name)
        return;
    const QString path = _user_style_path(*name);
    QFile file(current_path_);
    // QFile::rename does not replace an existing file, so one that turned up at the new path after
    // the name check is kept and the warning shows.
    if (!file.rename(path)) {
        prompts().warning(this, tr("Rename failed"), file.errorString());
        return;
    }
    current_path_ = path;
    // The edits go into the renamed file. When they cannot, they stay unsaved in the editor rather
    // than being dropped with the old name.
    if (!_write_style(path, settings_->style())) {
        // _write_style put the new name only into its own copy, so the panel's record gets it
        // here. dirty_ is left as it was.
        settings_->set_name(*name);
        _fill_list();
        _update_title();
        return;
    }
    dirty_ = false;
    _refresh_list();
}

void StylesEditor::_delete_style()
{
    if (current_path_.isEmpty())
        return;
    if (_is_builtin_style_path(current_path_)) {
        prompts().information(this, tr("Built-in style"),
                              tr("Built-in styles are part of Torvel and can't be deleted."));
        return;
    }
    const QMessageBox::StandardButton answer = prompts().question(
        this, tr("Delete style"), tr("Delete '%1' from disk? This cannot be undone.").arg(_current_name()),
        QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    if (answer != QMessageBox::Yes)
        return;
    QFile file(current_path_);
    if (!file.remove()) {
        prompts().warning(this, tr("Delete failed"), file.errorString());
        return;
    }
    // While the path is empty, Duplicate, Rename and Delete return at once and Save asks for a new
    // style, so none of them can address the removed file.
    current_path_.clear();
    dirty_ = false;
    _refresh_list();
}

void StylesEditor::_save_current()
{
    if (current_path_.isEmpty()) {
        prompts().information(this, tr("No style"), tr("Create a new style first."));
        return;
    }
    // A shipped style is saved as the user's own copy, which then shadows it.
    const bool user_copy = _is_builtin_style_path(current_path_);
    // Saving a built-in "Noir", for example, writes Noir.json in the user's styles folder.
    // current_path_ then points there, so later saves go to that same file.
    const QString target = user_copy ? _user_style_path(_current_name()) : current_path_;
    if (!_write_style(target, settings_->style()))
        return;
    settings_->set_name(_current_name());
    current_path_ = target;
    dirty_ = false;
    if (user_copy)
        _refresh_list();
    _update_title();
    _flash_button(save_button_, tr("Saved ✓"));
}

void StylesEditor::_render_to_pdf()
{
    // Without an open file the name comes from the panel's record and may be blank, hence
    // "untitled" below.
    const QString stem = current_path_.isEmpty() ? json_string(settings_->style(), "name").trimmed() : _current_name();
    const QString folder = current_path_.isEmpty() ? QDir::homePath() : QFileInfo(current_path_).absolutePath();
    const QString proposed = QDir(folder).filePath((stem.isEmpty() ? QStringLiteral("untitled") : stem) + ".pdf");
    QString path =
        prompts().save_file_name(this, tr("Render Style to PDF"), proposed, tr("PDF files (*.pdf);;All files (*.*)"));
    if (path.isEmpty())
        return;
    path = with_extension(path, QStringLiteral(".pdf"));
    // Stays disabled until the finished handler runs, so this button cannot start a second render
    // meanwhile.
    render_button_->setEnabled(false);
    // The render takes longer than a frame; the file is written once it is done.
    struct Outcome {
        // At most one of the two is set, and both empty means success. They are kept apart because
        // each failure has its own message.
        QString render_error;
        QString write_error;
    };
    // The editor owns the watcher, so deleting the editor deletes it too and the handler, which
    // uses the editor's buttons, no longer runs.
    auto* watcher = new QFutureWatcher<Outcome>(this);
    // Connected before setFuture, so that a render that ends quickly cannot finish unheard.
    connect(watcher, &QFutureWatcher<Outcome>::finished, this, [this, watcher, path] {
        // deleteLater, not delete: the watcher is still emitting this signal, and its result is
        // read below.
        watcher->deleteLater();
        render_button_->setEnabled(true);
        const Outcome outcome = watcher->result();
        if (!outcome.render_error.isEmpty()) {
            qCWarning(lcPublisher).noquote() << "Rendering the style to PDF failed:" << outcome.render_error;
            prompts().warning(this, tr("Render failed"),
                              tr("Could not render the style to PDF:\n\n%1").arg(outcome.render_error));
        } else if (!outcome.write_error.isEmpty()) {
            prompts().warning(this, tr("Save failed"),
                              tr("Could not write to %1:\n\n%2").arg(path, outcome.write_error));
        } else {
            _flash_button(render_button_, tr("Rendered ✓"));
            emit pdf_rendered(path);
            return;
        }
        // Both failures end here, and the empty path tells listeners that the render did not
        // succeed.
        emit pdf_rendered({});
    });
    // The worker gets copies of the style, picture, page and render function and does not touch
    // the editor, so edits made during the render do not reach this PDF.
    watcher->setFuture(QtConcurrent::run([style = settings_->style(), image = preview_image_,
                                          page = PreviewPage::of(effective_margins_, effective_size_),
                                          render = preview_render_, path]() {
        QByteArray pdf;
        try {
            const QString html = render_html(style, image, page);
            pdf = render ? render(html) : html_to_pdf_bytes(html);
        } catch (const std::exception& error) {
            // Caught in the worker, since an exception let through would be thrown again by
            // result() in the handler.
            return Outcome{QString::fromUtf8(error.what()), {}};
        }
        try {
            write_published_file(path, pdf);
        } catch (const std::exception& error) {
            return Outcome{{}, QString::fromUtf8(error.what())};
        }
        return Outcome{};
    }));
}

// ---- Asset packs ----

void StylesEditor::_export_current_style()
{
    // The path can outlive its file, for instance when that was deleted outside the editor, and
    // the pack is built from the file on disk.
    if (current_path_.isEmpty() || !QFileInfo::exists(current_path_)) {
        prompts().information(this, tr("Export style"), tr("Select a style on the left first."));
        return;
    }
    const QString proposed = QDir(QDir::homePath()).filePath(_sanitise_tvla_filename(_current_name()) + ".tvla");
    QString path = prompts().save_file_name(this, tr("Export style as .tvla"), proposed, PACK_FILTER);
    if (path.isEmpty())
        return;
    path = with_extension(path, QStringLiteral(".tvla"));
    int written = 0;
    try {
        // The saved file: edits not yet saved are not exported.
        written = _build_tvla_for_styles(path, {current_path_});
    } catch (const std::exception& error) {
        qCWarning(lcPublisher).noquote() << "Exporting the style failed:" << error.what();
        prompts().warning(this, tr("Export failed"), QString::fromUtf8(error.what()));
        return;
    }
    // A pack can also come back empty without an exception, and that must not be reported as
    // complete.
    if (written == 0) {
        prompts().warning(this, tr("Export failed"), tr("The selected style could not be packaged (see logs)."));
        return;
    }
    // Both values go into one arg call, so a "%2" within the style name is not taken for the
    // path's place.
    prompts().information(this, tr("Export complete"), tr("Exported '%1' to:\n%2").arg(_current_name(), path));
}

void StylesEditor::_export_all_styles()
{
    // The protected style is never exported: every installation has its own.
    const QStringList sources = _merged_style_files();
    if (sources.isEmpty()) {
        prompts().information(this, tr("Export all styles"),
                              tr("No user-created styles found to export.\n(The protected 'default' style is "
                                 "excluded.)"));
        return;
    }
    const QString proposed =
        QDir(QDir::homePath())
            .filePath(QStringLiteral("torvel-styles-%1.tvla").arg(current_clock().now().date().toString(Qt::ISODate)));
    QString path =
        prompts().save_file_name(this, tr("Export %1 styles as .tvla").arg(sources.size()), proposed, PACK_FILTER);
    if (path.isEmpty())
        return;
    path = with_extension(path, QStringLiteral(".tvla"));
    int written = 0;
    try {
        written = _build_tvla_for_styles(path, sources);
    } catch (const std::exception& error) {
        qCWarning(lcPublisher).noquote() << "Exporting the styles failed:" << error.what();
        prompts().warning(this, tr("Export failed"), QString::fromUtf8(error.what()));
        return;
    }
    if (written == 0) {
        prompts().warning(this, tr("Export failed"), tr("No styles could be packaged (see logs)."));
        return;
    }
    // Counts the styles written, not those found: 1 gives "1 style", 3 gives "3 styles". The first
    // arg fills %1 and the second fills %2 and %3 together, so a "%3" in the path stays as typed.
    prompts().information(
        this, tr("Export complete"),
        tr("Exported %1 style%2 to:\n%3").arg(written).arg(written == 1 ? QString() : QStringLiteral("s"), path));
}
