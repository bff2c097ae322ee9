// Times writing and reading a large project: 1,000 scenes holding 500,000 words of prose.
// Prints the median of several runs of to_dict + dumps and of loads + from_dict.
#include "generated_project.h"
#include "platform/json_text.h"

#include <QCoreApplication>
#include <QLoggingCategory>

#include <cstdio>

namespace {

constexpr int RUNS = 7;

}  // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("model.debug=false"));
    configure_bench_core_keys();

    const Project project = generated_project();
    std::string text;
    const double write_ms = median_ms(RUNS, [&] { text = dumps(project.to_dict()); });
    size_t scenes_read = 0;
    const double read_ms =
        median_ms(RUNS, [&] { scenes_read = Project::from_dict(loads(text)).get_flat_scenes().size(); });

    std::printf("project: %d scenes, %d words, %.1f MB of JSON\n", GENERATED_SCENES, GENERATED_WORDS,
                double(text.size()) / 1e6);
    std::printf("to_dict + dumps:     %8.1f ms (median of %d)\n", write_ms, RUNS);
    std::printf("loads + from_dict:   %8.1f ms (median of %d, %zu scenes read)\n", read_ms, RUNS, scenes_read);
    return 0;
}
