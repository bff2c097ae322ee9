// Times building the Publisher's documents of the large project: 1,000 scenes holding 500,000
// words, their prose and a short script stored as the Writer's editors store them. Prints the
// median of several builds of each mode's whole document and of its preview.
#include "generated_project.h"
#include "publishing/publish_document.h"

#include <QCoreApplication>
#include <QLoggingCategory>

#include <cstdio>

namespace {

constexpr int RUNS = 5;

const QString EDITOR_HEAD = QStringLiteral(
    "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.0//EN\" \"http://www.w3.org/TR/REC-html40/strict.dtd\">\n"
    "<html><head><meta name=\"qrichtext\" content=\"1\" /><meta charset=\"utf-8\" /><style type=\"text/css\">\n"
    "p, li { white-space: pre-wrap; }\n"
    "</style></head><body style=\" font-family:'Alegreya Sans'; font-size:12pt; font-weight:400;\">\n");

// The generated prose in the book editor's stored form: every paragraph's text in a span of the
// editor's font, each paragraph opened with a tab.
QString book_editor_form(QString html)
{
    html.replace(QStringLiteral("<p>"),
                 QStringLiteral("<p style=\" margin-top:0px; margin-bottom:0px; margin-left:0px; margin-right:0px; "
                                "-qt-block-indent:0; text-indent:0px;\"><span style=\" font-family:'Alegreya Sans'; "
                                "font-size:12pt;\">\t"));
    html.replace(QStringLiteral("</p>"), QStringLiteral("</span></p>\n"));
    return EDITOR_HEAD + html + QStringLiteral("</body></html>");
}

// A short script in the screenplay editor's stored form: a heading, action and a dialogue.
QString screenplay_editor_form(int scene)
{
    const auto paragraph = [](int left, const QString& text) {
        return QStringLiteral("<p style=\" margin-top:12px; margin-bottom:0px; margin-left:%1px; margin-right:0px; "
                              "-qt-block-indent:0; text-indent:0px;\"><span style=\" font-family:'Courier Prime';\">%2"
                              "</span></p>\n")
            .arg(left)
            .arg(text);
    };
    return EDITOR_HEAD + paragraph(0, QStringLiteral("INT. HARBOUR %1 - NIGHT").arg(scene))
           + paragraph(0, QStringLiteral("The lantern swings over the quiet water.")) + paragraph(211, "MARA")
           + paragraph(134, QStringLiteral("Nothing stays where you leave it.")) + QStringLiteral("</body></html>");
}

Project editor_project()
{
    Project project = generated_project();
    int number = 0;
    for (const auto& scene : project.get_flat_scenes()) {
        scene->content = scene->book_versions[1] = book_editor_form(scene->book_versions[1]);
        scene->screenplay_content = scene->screenplay_versions[1] = screenplay_editor_form(++number);
    }
    return project;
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
    return 0;
}
