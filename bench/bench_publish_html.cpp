// Times building the Publisher's documents of the large project: 1,000 scenes holding 500,000
// words, their prose and a short script stored as the Writer's editors store them. Prints the
// median of several builds of each mode's whole document and of its preview.
#include "editor_project.h"
#include "publishing/publish_document.h"

#include <QCoreApplication>
#include <QLoggingCategory>

#include <cstdio>

namespace {

constexpr int RUNS = 5;

}  // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("publishing.publisher.info=false"));

    const Project project = editor_project();
    std::printf("project: %d scenes, %d words of prose, each scene with a four-line script\n", GENERATED_SCENES,
                GENERATED_WORDS);
    for (const char* mode : {"Quick Publish", "Styled Book", "Screenplay"}) {
        PublishRequest request;
        request.project = &project;
        request.book = project.books.first();
        request.publisher_settings = {{"content_type", mode}, {"ebook", {{"number_pages", true}}}};
        qsizetype size = 0;
        const double whole_ms = median_ms(RUNS, [&] { size = get_combined_content(request).html.size(); });
        request.preview = true;
        request.selection = project.books.first()->acts.first()->chapters[GENERATED_CHAPTERS / 2];
        const double preview_ms = median_ms(RUNS, [&] { get_combined_content(request); });
        std::printf(
            "%-14s whole book %8.1f ms (%.1f million characters), preview from the middle %6.1f ms (median of %d)\n",
            mode, whole_ms, double(size) / 1e6, preview_ms, RUNS);
    }
    return 0;
}
