// Times the writing certificate on the large project: 1,000 scenes holding 500,000 words. What
// the GUI thread pays is taking the certificate's view of the project (the usage sums and the
// shared texts); drawing the 35 sentences from the whole book runs on a pool thread.
#include "editor_project.h"
#include "publishing/certificate_content.h"

#include <QCoreApplication>

#include <cstdio>

namespace {

constexpr int RUNS = 5;

}  // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const Project project = editor_project();
    std::printf("project: %d scenes, %d words of prose, each scene with a four-line script\n", GENERATED_SCENES,
                GENERATED_WORDS);
    CertificateSource source;
    const double source_ms = median_ms(RUNS, [&] { source = CertificateSource::from_project(project); });
    QRandomGenerator random(1);
    qsizetype size = 0;
    const double book_ms = median_ms(RUNS, [&] { size = extract_random_sentences(source, true, random).size(); });
    const double script_ms = median_ms(RUNS, [&] { extract_random_sentences(source, false, random); });
    std::printf("GUI thread: certificate source %.2f ms; pool thread: book sample %.1f ms (%lld characters), "
                "screenplay sample %.1f ms (median of %d)\n",
                source_ms, book_ms, static_cast<long long>(size), script_ms, RUNS);
    return 0;
}
