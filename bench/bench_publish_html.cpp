// Times building the Publisher's documents of the large project: 1,000 scenes holding 500,000
// words, their prose and a short script stored as the Writer's editors store them. Prints the
// median of several builds of each mode's whole document and of its preview, and of the text
// passes over one scene of 5,000 and of 40,000 paragraphs with their cost per paragraph: a pass
// that rebuilds the text as it goes costs more per paragraph the longer the scene.
#include "editor_project.h"
#include "publishing/publish_document.h"
#include "publishing/scene_html_passes.h"

#include <QCoreApplication>
#include <QLoggingCategory>

#include <cstdio>

namespace {

constexpr int RUNS = 5;
constexpr int SCENE_PARAGRAPHS[] = {5'000, 40'000};

// A scene's stored HTML of `paragraphs` paragraphs as the Writer's editor writes them.
QString scene_html(int paragraphs)
{
    QString html;
    for (int i = 0; i < paragraphs; ++i)
        html += QStringLiteral("<p style=\" margin-top:0px; text-indent:0px;\"><span style=\" font-family:'Lora'; "
                               "font-size:12pt;\">\tWords\tand more words, &amp; a tab.</span></p>\n");
    return html;
}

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
    for (const int paragraphs : SCENE_PARAGRAPHS) {
        const QString html = scene_html(paragraphs);
        const double ms = median_ms(RUNS, [&] {
            for (bool automatic : {false, true})
                _apply_paragraph_indent(_strip_inline_font_styles(_clean_html_body(html)), 2.0, automatic);
            _html_ends_with_blank_paragraph(html);
        });
        std::printf("text passes, one scene of %6d paragraphs: %8.1f ms, %5.2f us per paragraph (median of %d)\n",
                    paragraphs, ms, 1000.0 * ms / paragraphs, RUNS);
    }
    return 0;
}
