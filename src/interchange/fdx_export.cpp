#include "interchange/fdx_export.h"

#include "interchange/fdx_export_options.h"
#include "model/project.h"
#include "platform/prompts.h"

#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QProgressDialog>

#include <exception>

Q_LOGGING_CATEGORY(lcFdxExport, "interchange.fdx_export")

namespace {

// The designer keeps its page templates in a hidden book of this name.
const QString DESIGNER_TEMPLATE_BOOK = QStringLiteral("DESIGNER_TEMPLATE");

QList<std::shared_ptr<Book>> exportable_books(const Project& project)
{
    QList<std::shared_ptr<Book>> books;
    for (const auto& book : project.books)
        if (book->name != DESIGNER_TEMPLATE_BOOK)
            books.append(book);
    return books;
}

// The book's name as a file name in `folder`; separators would make it a path.
QString proposed_path(const Book& book, const Project& project, const QString& start_folder)
{
    QString name = book.name.trimmed().isEmpty() ? QStringLiteral("screenplay") : book.name.trimmed();
    name.replace(QLatin1Char('/'), QLatin1Char('-')).replace(QLatin1Char('\\'), QLatin1Char('-'));
    QString folder = start_folder;
    if (folder.isEmpty() && project.file_path)
        folder = QFileInfo(*project.file_path).absolutePath();
    const QString file_name = name + QStringLiteral(".fdx");
    return folder.isEmpty() ? file_name : QDir(folder).filePath(file_name);
}

// Reading a scene's screenplay takes about a millisecond; a book of more scenes than this shows
// its progress and keeps the window painting while it is read.
constexpr int SCENES_SHOWING_PROGRESS = 40;

int scene_count(const Book& book)
{
    int count = 0;
    for (const auto& act : book.acts)
        for (const auto& chapter : act->chapters)
            count += int(chapter->scenes.size());
    return count;
}

// The document of a large book is built under a progress bar that is modal to the window, so that
// nothing the writer does reaches the project before the export is done.
QByteArray build_with_progress(const Book& book, const FdxBuildOptions& options, QWidget* parent)
{
    const int scenes = scene_count(book);
    if (scenes <= SCENES_SHOWING_PROGRESS)
        return build_fdx_xml(book, options);
    QProgressDialog progress(QObject::tr("Exporting to Final Draft…"), QString(), 0, 0, parent);
    progress.setWindowTitle(QObject::tr("Export Final Draft"));
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(0);
    progress.show();
    return build_fdx_xml(book, options, [&progress](int done, int total) {
        progress.setMaximum(total);
        progress.setValue(done);
    });
}

// `path` with ".fdx" added, unless it already ends with ".fdx" in any case.
QString with_fdx_extension(const QString& path)
{
    return path.endsWith(QStringLiteral(".fdx"), Qt::CaseInsensitive) ? path : path + QStringLiteral(".fdx");
}

}  // namespace

void export_fdx(const Project& project, QWidget* parent, const QString& start_folder)
{
    const QList<std::shared_ptr<Book>> books = exportable_books(project);
    if (books.isEmpty()) {
        prompts().warning(parent, QObject::tr("Export Final Draft"), QObject::tr("No book is open to export."));
        return;
    }
    FdxExportOptions dialog(books, parent);
    if (prompts().exec_dialog(dialog) != QDialog::Accepted)
        return;
    const std::shared_ptr<Book> book = dialog.chosen_book();
    const QString chosen =
        prompts().save_file_name(parent, QObject::tr("Export Final Draft"), proposed_path(*book, project, start_folder),
                                 QObject::tr("Final Draft (*.fdx)"));
    if (chosen.isEmpty())
        return;
    const QString path = with_fdx_extension(chosen);
    // The file dialog asked about replacing the name as typed, not the one with the extension.
    if (path != chosen && QFileInfo::exists(path)
        && prompts().question(parent, QObject::tr("Replace File?"),
                              QObject::tr("A file already exists at:") + QStringLiteral("\n\n") + path
                                  + QStringLiteral("\n\n") + QObject::tr("Replace it?"),
                              QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
               != QMessageBox::Yes)
        return;
    try {
        // Built whole before the file is touched: a failure leaves an existing file as it was.
        write_fdx_file(path, build_with_progress(*book, dialog.build_options(), parent));
    } catch (const std::exception& e) {
        qCWarning(lcFdxExport).noquote() << "Final Draft export to" << path << "failed:" << e.what();
        prompts().critical(parent, QObject::tr("Export failed"),
                           QObject::tr("Could not write the .fdx file:") + QLatin1Char('\n')
                               + QString::fromUtf8(e.what()));
        return;
    }
    prompts().information(parent, QObject::tr("Export complete"),
                          QObject::tr("Exported to:") + QLatin1Char('\n') + QFileInfo(path).fileName());
}
