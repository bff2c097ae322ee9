// Times saving and opening a large project file: the generated project plus 50 distinct images
// of about 200 KB, each used by a Sources item and by a designer item. Prints the median of
// several runs of the first save, a second save that reuses the file it replaces, writing the
// bytes to disk, reading the file back, a whole save and open with the model, the detached copy
// of the model a background save takes, the save with the main window's own steps (the word count of every scene for the usage record, the embedded
// styles), and a plain copy of the file for comparison.
#include "generated_images.h"
#include "generated_project.h"
#include "model/embedded_styles.h"
#include "model/project_container.h"
#include "model/project_file.h"
#include "model/text_statistics.h"

#include <QCoreApplication>
#include <QFile>
#include <QLoggingCategory>
#include <QSaveFile>
#include <QTemporaryDir>

#include <cstdio>

namespace {

constexpr int RUNS = 5;

void write_file(const QString& path, const QByteArray& bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        qFatal("cannot write %s", qPrintable(path));
}

}  // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("model.debug=false\nmodel.container.debug=false"));
    configure_bench_core_keys();
    QTemporaryDir dir;
    const QString path = dir.filePath("project.tvl");
    const QString copy_path = dir.filePath("copy.tvl");

    Project project = generated_project();
    const qint64 image_bytes = add_generated_images(project);
    const ordered_json first = project.to_dict();
    // A later save seals anew, so "project.json" changes while the rest does not.
    const ordered_json second = project.to_dict();

    QByteArray bytes;
    const double first_ms = median_ms(RUNS, [&] { bytes = write_bytes(first); });
    const double disk_ms = median_ms(RUNS, [&] { write_file(path, bytes); });
    const double second_ms = median_ms(RUNS, [&] { write_bytes(second, path); });
    size_t scenes_read = 0;
    const double read_ms = median_ms(RUNS, [&] {
        scenes_read = read_tvl_dict(path)["books"][0]["acts"][0]["chapters"].size() * GENERATED_SCENES_PER_CHAPTER;
    });
    // The whole of a save and an open as the program does them, the model included.
    const double to_dict_ms = median_ms(RUNS, [&] { (void)project.to_dict(); });
    const double copy_model_ms = median_ms(RUNS, [&] { (void)project.detached_copy(); });
    const double save_ms = median_ms(RUNS, [&] { write_project_file(path, project.to_dict()); });
    // What the main window adds around it: every scene's words for the usage record, then the
    // styles the project refers to. The first count is timed alone: it is what the first save of a
    // session pays.
    qint64 words_counted = 0;
    const auto count_words = [&] {
        words_counted = 0;
        for (const auto& scene : project.get_flat_scenes())
            words_counted += count_words_in_html(scene->current_version_text(SceneTextKind::Book));
    };
    const double count_ms = median_ms(1, count_words);
    const double window_save_ms = median_ms(RUNS, [&] {
        count_words();
        ordered_json record = project.to_dict();
        record["embedded_styles"] = _collect_embedded_styles_for_save(project);
        write_project_file(path, record);
    });
    const double open_ms =
        median_ms(RUNS, [&] { scenes_read = Project::from_dict(read_tvl_dict(path)).get_flat_scenes().size(); });
    const double copy_ms = median_ms(RUNS, [&] {
        QFile::remove(copy_path);
        if (!QFile::copy(path, copy_path))
            qFatal("cannot copy %s", qPrintable(path));
    });

    std::printf("project: %d scenes, %d words, %d images of %.0f KB on average; archive %.1f MB\n", GENERATED_SCENES,
                GENERATED_WORDS, GENERATED_IMAGES, double(image_bytes) / GENERATED_IMAGES / 1e3, double(bytes.size()) / 1e6);
    std::printf("write_bytes, first save:           %8.1f ms (median of %d)\n", first_ms, RUNS);
    std::printf("write_bytes, reusing previous:     %8.1f ms\n", second_ms);
    std::printf("bytes to disk (QSaveFile):         %8.1f ms\n", disk_ms);
    std::printf("read_tvl_dict:                     %8.1f ms (%zu scenes read)\n", read_ms, scenes_read);
    std::printf("to_dict alone:                     %8.1f ms\n", to_dict_ms);
    std::printf("detached copy of the model:        %8.1f ms\n", copy_model_ms);
    std::printf("save (to_dict + file written):     %8.1f ms\n", save_ms);
    std::printf("first word count of every scene:   %8.1f ms (%lld words)\n", count_ms,
                static_cast<long long>(words_counted));
    std::printf("save with the window's own steps:  %8.1f ms\n", window_save_ms);
    std::printf("open (file read + from_dict):      %8.1f ms (%zu scenes)\n", open_ms, scenes_read);
    std::printf("plain file copy, for comparison:   %8.1f ms\n", copy_ms);
    std::printf("save / copy %.1f, save with the window's steps / copy %.1f, open / copy %.1f\n", save_ms / copy_ms,
                window_save_ms / copy_ms, open_ms / copy_ms);
    return 0;
}
