// Publishes a book of about 2,000 pages (1,800 scenes, 900,000 words, as the editors store them)
// through the real renderer, once for each mode named on the command line (Quick Publish when
// none is), and prints what the render needed beside what it was allowed: its time, its pages,
// the HTML a page takes, and the time-out the document got, which the renderer's progress reports
// renew while it gets on. A render takes minutes.
#include "bench_window.h"
#include "editor_project.h"
#include "publishing/pdf_engine.h"
#include "publishing/pdf_pages.h"
#include "publishing/publish_document.h"
#include "publishing/publisher_settings.h"

#include <QApplication>
#include <QLoggingCategory>

#include <cstdio>

namespace {

constexpr int LONG_BOOK_CHAPTERS = 90;

// The large project's chapters and then as many again as the book needs, each scene its own.
Project long_book()
{
    Project book = editor_project();
    QList<std::shared_ptr<Chapter>>& chapters = book.books[0]->acts[0]->chapters;
    const Project more = editor_project();
    for (const auto& chapter : more.books[0]->acts[0]->chapters.mid(0, LONG_BOOK_CHAPTERS - chapters.size())) {
        chapter->name = QStringLiteral("Chapter %1").arg(chapters.size() + 1);
        chapters.append(chapter);
    }
    return book;
}

}  // namespace

int main(int argc, char** argv)
{
    use_offscreen_unless_named();
    QApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("publishing.publisher.info=false"));
    use_program_resources();
    QStringList modes = app.arguments().mid(1);
    if (modes.isEmpty())
        modes = {QUICK_PUBLISH};

    const Project project = long_book();
    preload();
    for (const QString& mode : modes) {
        PublishRequest request;
        request.project = &project;
        request.book = project.books.first();
        request.publisher_settings = {{"content_type", mode.toStdString()}};
        const PublishDocument document = get_combined_content(request);
        const qint64 html_bytes = document.html.toUtf8().size();
        QElapsedTimer timer;
        timer.start();
        const QByteArray pdf = html_to_pdf_bytes(document.html, document.page_size);
        const double seconds = double(timer.elapsed()) / 1000.0;
        const int pages = pdf_page_count(pdf);
        std::printf("%s: %lld scenes, %d pages in %.1f s (%.1f pages a second)\n", qPrintable(mode),
                    static_cast<long long>(project.get_flat_scenes().size()), pages, seconds, pages / seconds);
        std::printf("  HTML %.2f MB, %.0f bytes a page; allowed %.0f s without a progress report\n",
                    double(html_bytes) / 1e6, double(html_bytes) / pages,
                    DEFAULT_RENDER_TIMEOUT.for_html_bytes(html_bytes) / 1000.0);
    }
    return 0;
}
