// Times what drawing inserts and content blocks adds to building the Publisher's documents of the
// large project (1,000 scenes holding 500,000 words): the same book built without inserts and
// with 500 of them (images, notes, tables and styled boxes from the Sources, a picture of about
// 200 KB each) plus 100 inline styled boxes typed in the text. Prints the median of several
// builds of each mode's whole document, and the time of the passes that draw the boxes, figures
// and inserts alone, each timed where the build runs it, as a share of the whole build with
// them: for the runs of a Publisher after its first, which name the picture files the first wrote
// and read no unchanged scene again to foresee its pictures, and for a first.
#include "editor_project.h"
#include "generated_images.h"
#include "model/styled_box_html.h"
#include "publishing/picture_store.h"
#include "publishing/publish_document.h"
#include "publishing/publish_inserts.h"
#include "publishing/run_pictures.h"
#include "publishing/scene_body_chain.h"
#include "publishing/scene_html_passes.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLoggingCategory>

#include <algorithm>
#include <cstdio>
#include <string>

namespace {

constexpr int RUNS = 9;
constexpr int INSERTS = 500;
constexpr int TYPED_BOXES = 100;
constexpr int ITEMS_PER_KIND = 25;

// Notes, tables and styled boxes beside the generated pictures.
void add_text_sources(Project& project)
{
    ordered_json& albums = project.gallery_albums.edit();
    ordered_json notes = ordered_json::array();
    ordered_json tables = ordered_json::array();
    ordered_json boxes = ordered_json::array();
    for (int i = 0; i < ITEMS_PER_KIND; ++i) {
        const std::string n = std::to_string(i);
        notes.push_back(
            {{"id", "note-" + n},
             {"type", "note"},
             {"name", "Note " + n},
             {"html", "<html><body><p>The tide tables for week " + n
                          + ".</p><ul><li>High water at six.</li><li>Low water at noon.</li></ul></body></html>"}});
        tables.push_back({{"id", "table-" + n},
                          {"type", "table"},
                          {"name", "Table " + n},
                          {"rows", {{"Day", "High", "Low"}, {"Mon", "06:10", "12:24"}, {"Tue", "06:52", "13:05"}}}});
        boxes.push_back({{"id", "box-" + n},
                         {"type", "styled_box"},
                         {"name", "Box " + n},
                         {"upper_text", "NOTICE"},
                         {"message_text", "The quay closes at dusk.\nNo boats after ten."},
                         {"lower_text", "— harbour master"}});
    }
    albums["Notes"] = std::move(notes);
    albums["Tables"] = std::move(tables);
    albums["Boxes"] = std::move(boxes);
}

QString token(int i)
{
    const int item = i / 4 % ITEMS_PER_KIND;
    switch (i % 4) {
    case 0:
        return QStringLiteral("[insert:image|source-%1|default]").arg(i / 4 % GENERATED_IMAGES);
    case 1:
        return QStringLiteral("[insert:note|note-%1|default]").arg(item);
    case 2:
        return QStringLiteral("[insert:table|table-%1|default]").arg(item);
    default:
        return QStringLiteral("[insert:styled_box|box-%1|default]").arg(item);
    }
}

QString typed_box()
{
    return QStringLiteral("<table %1><tr><td><p>NOTICE</p></td></tr><tr><td><p>The quay closes at dusk.</p></td></tr>"
                          "<tr><td><p>— harbour master</p></td></tr></table>")
        .arg(styled_box_table_attrs());
}

// Every second scene gets a token in its second paragraph; every tenth a typed box at its end.
void add_inserts(Project& project)
{
    const auto scenes = project.get_flat_scenes();
    for (int i = 0; i < INSERTS; ++i) {
        QString& text = scenes[2 * i]->book_versions[1];
        const qsizetype second = text.indexOf(QLatin1String("</p>"), text.indexOf(QLatin1String("</p>")) + 1);
        text.insert(second, u' ' + token(i) + u' ');
    }
    for (int i = 0; i < TYPED_BOXES; ++i) {
        QString& text = scenes[10 * i + 1]->book_versions[1];
        text.insert(text.lastIndexOf(QLatin1String("</body>")), typed_box());
    }
}

// The median of `runs` measures, each in milliseconds.
template <typename Measure>
double median_of(int runs, Measure measure)
{
    std::vector<double> times;
    for (int run = 0; run < runs; ++run)
        times.push_back(measure());
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

double elapsed_ms(const QElapsedTimer& timer) { return double(timer.nsecsElapsed()) / 1e6; }

// The passes of `mode` that draw boxes, figures and inserts, and the writer's pictures taken among
// the run's: what the build spends on them, each timed where the build runs it. The Sources
// pictures are foreseen over the stored scene texts before the walk; a scene's drawings, and the
// taking of its writer's pictures, run on its text right after the passes before them made it
// and found what it holds, as the walk does (a sweep over all the scenes' texts made beforehand
// would time the memory those texts were pushed out to, not the passes).
// With a `store` shared by the runs, as the Publisher shares one, every run after the first names
// the files the first wrote; without one, each run writes its pictures anew, as a first run does.
double passes_ms(const Project& project, const QString& mode, const std::shared_ptr<PictureStore>& store)
{
    const bool styled = mode == QLatin1String("Styled Book");
    const Style style = load_style(QStringLiteral("default"));
    const StyledBookContent content(style);
    const auto scenes = project.get_flat_scenes();
    return median_of(RUNS, [&] {
        RunPictures pictures(store);
        InsertRenderer inserts(project, &pictures);
        if (styled)
            inserts.use_style(QStringLiteral("default"), style);  // as the Styled Book's own style
        QElapsedTimer timer;
        timer.start();
        for (const auto& scene : scenes)
            inserts.foresee_pictures(scene->book_versions[1]);
        double ms = elapsed_ms(timer);
        for (const auto& scene : scenes) {
            SceneMarkup markup;
            const QString text = _strip_inline_font_styles(_clean_html_body(scene->book_versions[1]), markup);
            timer.restart();
            const QString drawn = styled ? styled_book_drawings(text, markup, &inserts, content)
                                         : quick_publish_drawings(text, markup, &inserts);
            attach_scene_pictures(drawn, markup, pictures);
            ms += elapsed_ms(timer);
        }
        return ms;
    });
}

// Of that, the Sources pictures written among the run's pictures: decoded, checked and written once.
double pictures_ms(const Project& project, const std::shared_ptr<PictureStore>& store)
{
    return median_ms(RUNS, [&] {
        RunPictures pictures(store);
        InsertRenderer inserts(project, &pictures);
        for (int i = 0; i < GENERATED_IMAGES; ++i)
            inserts.render_token_text(QStringLiteral("[insert:image|source-%1|default]").arg(i));
    });
}

PublishRequest whole_book(const Project& project, const char* mode)
{
    PublishRequest request;
    request.picture_store = std::make_shared<PictureStore>();  // the Publisher's, kept between its runs
    request.project = &project;
    request.book = project.books.first();
    request.publisher_settings = {{"content_type", mode}};
    return request;
}

double whole_book_ms(const Project& project, const char* mode, qsizetype& size)
{
    const PublishRequest request = whole_book(project, mode);
    return median_ms(RUNS, [&] { size = get_combined_content(request).html.size(); });
}

}  // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("publishing.publisher.info=false"));

    const Project plain = editor_project();
    Project with_inserts = editor_project();
    add_generated_images(with_inserts);
    add_text_sources(with_inserts);
    add_inserts(with_inserts);
    std::printf("project: %d scenes, %d words; %d inserts of %d Sources items, %d typed styled boxes\n",
                GENERATED_SCENES, GENERATED_WORDS, INSERTS, GENERATED_IMAGES + 3 * ITEMS_PER_KIND, TYPED_BOXES);
    for (const char* mode : {"Quick Publish", "Styled Book"}) {
        qsizetype plain_size = 0;
        qsizetype inserts_size = 0;
        const double plain_ms = whole_book_ms(plain, mode, plain_size);
        const double inserts_ms = whole_book_ms(with_inserts, mode, inserts_size);
        const double first_ms = passes_ms(with_inserts, QLatin1String(mode), nullptr);
        const double again_ms = passes_ms(with_inserts, QLatin1String(mode), std::make_shared<PictureStore>());
        std::printf("%-14s without %6.1f ms (%4.1f M chars), with inserts %6.1f ms (%4.1f M chars); "
                    "the passes alone %5.1f ms, %4.1f %% of the build (a first run: %5.1f ms, %4.1f %%)\n",
                    mode, plain_ms, double(plain_size) / 1e6, inserts_ms, double(inserts_size) / 1e6, again_ms,
                    100.0 * again_ms / inserts_ms, first_ms, 100.0 * first_ms / inserts_ms);
    }
    std::printf("of the passes, the %d Sources pictures written for a first run: %5.1f ms, named again by a later "
                "one: %5.1f ms\n",
                GENERATED_IMAGES, pictures_ms(with_inserts, nullptr),
                pictures_ms(with_inserts, std::make_shared<PictureStore>()));
    return 0;
}
