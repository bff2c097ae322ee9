// The Sources import of one file at each of its limits: a JPEG and a PNG of 8,000 x 8,000 pixels
// (the most pixels taken; their decoders scale while decoding), a BMP and a GIF of 5,792 x 5,792
// (the most Qt decodes whole before scaling) and the refusal of one larger, a text file and a CSV
// table near their 16 MB (the table at the cell cap), a PDF at 30 MiB, and the refusals of a CSV
// of nine million empty cells and of a PNG declaring 60,000 pixels a side. Times each file's import as the worker runs
// it (how long until its item appears), then all of them through the Sources tab, with the longest time the window is
// kept from its events meanwhile. CPU time is the thread's own, so the figures hold on a busy machine; the wall time
// beside it shows what the machine allowed.
#include "atlas/gallery_host.h"
#include "atlas/gallery_widget.h"
#include "atlas/source_file_imports.h"
#include "generated_project.h"
#include "model/pending_edits.h"
#include "support/picture_bytes.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <QLinearGradient>
#include <QPainter>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <ctime>

namespace {

constexpr int RUNS = 3;
constexpr int PICTURE_SIDE = 8000;
constexpr int WHOLE_DECODE_SIDE = 5792;  // 4 bytes a pixel within Qt's 128 MiB for one picture

// The Sources tab's window, as far as an import reaches it: one folder the files go into.
class BenchGalleryHost : public GalleryHost {
public:
    SharedRecord albums{ordered_json{{"Research", ordered_json::array()}}};
    ordered_json settings = ordered_json::object();
    PendingEdits pending;

    SharedRecord& gallery_albums() override { return albums; }
    QStringList outliner_current_ids() const override { return {}; }
    const ordered_json& settings_values() const override { return settings; }
    void set_sources_clipboard(const QList<SourcesClipboardEntry>&) override {}
    void mark_sources_changed() override {}
    PendingEdits& pending_edits() override { return pending; }
    WriterHost* note_editor_host() override { return nullptr; }
};

double thread_cpu_ms()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// A photograph's worth of detail: soft gradients with grain, which no encoder squeezes away.
QImage photograph_like(int side)
{
    QImage image(side, side, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient sky(0, 0, side, side);
    sky.setColorAt(0, QColor(40, 90, 160));
    sky.setColorAt(1, QColor(230, 180, 120));
    painter.fillRect(image.rect(), sky);
    painter.end();
    QRandomGenerator random(11);
    for (int y = 0; y < side; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < side; ++x) {
            const int grain = int(random.bounded(24u)) - 12;
            line[x] = qRgb(std::clamp(qRed(line[x]) + grain, 0, 255), std::clamp(qGreen(line[x]) + grain, 0, 255),
                           std::clamp(qBlue(line[x]) + grain, 0, 255));
        }
    }
    return image;
}

QString written(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

QString saved_picture(const QTemporaryDir& dir, const QImage& image, const char* format)
{
    const QString path = dir.filePath(QStringLiteral("photograph.") + QLatin1String(format));
    if (!image.save(path, format))
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

QByteArray text_near_the_limit()
{
    const QByteArray line("Fish & chips <cheap> at the harbour, caf\xC3\xA9 and \xE2\x80\x94 rain.\n");
    return line.repeated(15'900'000 / line.size());
}

// 1,000 rows of 100 cells, each cell 150 characters with a quoted comma: the cell cap at 15 MB.
QByteArray table_at_the_cap()
{
    const QByteArray cell = '"' + QByteArray(74, 'a') + ", " + QByteArray(74, 'b') + '"';
    const QByteArray row = (cell + ',').repeated(99) + cell + '\n';
    return row.repeated(int(MAX_TABLE_CELLS / 100));
}

QByteArray pdf_at_the_limit()
{
    QByteArray pdf("%PDF-1.4\n");
    return pdf + QByteArray(SourceImportLimits::DEFAULT_MAX_PDF_BYTES - pdf.size(), ' ');
}

// Prints the import's figures; true when the file was imported.
bool time_import(const char* label, const QString& path)
{
    const qint64 bytes = QFileInfo(path).size();
    QString outcome = QStringLiteral("imported");
    std::vector<double> cpu;
    const double wall_ms = median_ms(RUNS, [&] {
        const double start = thread_cpu_ms();
        try {
            import_source_file(path, {});
        } catch (const SourceImportError& error) {
            outcome = QStringLiteral("refused: ") + QString::fromUtf8(error.what());
        }
        cpu.push_back(thread_cpu_ms() - start);
    });
    std::sort(cpu.begin(), cpu.end());
    std::printf("  %-34s %9.1f MB %9.1f ms CPU %9.1f ms wall  %s\n", label, double(bytes) / 1e6, cpu[cpu.size() / 2],
                wall_ms, qPrintable(outcome.left(70)));
    std::fflush(stdout);
    return outcome == QLatin1String("imported");
}

// Imports every file through the Sources tab while a timer asks for the event loop every
// millisecond; the longest wait between its turns is the longest the window was kept waiting.
void time_window(const QStringList& paths)
{
    BenchGalleryHost host;
    GalleryWidget gallery(host);
    gallery.albums_list()->setCurrentRow(0);
    QElapsedTimer clock;
    qint64 last_turn_ns = 0;
    qint64 longest_wait_ns = 0;
    QTimer turns;
    turns.setInterval(1);
    QEventLoop loop;
    QObject::connect(&turns, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        longest_wait_ns = std::max(longest_wait_ns, now - last_turn_ns);
        last_turn_ns = now;
        if (!gallery.file_imports().busy())
            loop.quit();
    });
    clock.start();
    for (const QString& path : paths)
        gallery.file_imports().start(QStringLiteral("Research"), path, {});
    turns.start();
    loop.exec();
    std::printf("  all %lld files through the Sources tab: %.1f s, %zu items added, the window's longest wait "
                "%.1f ms\n",
                qlonglong(paths.size()), double(clock.nsecsElapsed()) / 1e9, host.albums.read()["Research"].size(),
                double(longest_wait_ns) / 1e6);
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QTemporaryDir dir;
    std::printf("Sources import of one file at each limit, on the worker, median of %d runs\n", RUNS);
    std::printf("  %-34s %12s %16s %14s\n", "file", "size", "CPU", "wall");
    QStringList paths;
    const auto timed = [&paths](const char* label, const QString& path) {
        if (time_import(label, path))
            paths.append(path);  // a refusal would open a message box
    };
    {
        const QImage photograph = photograph_like(PICTURE_SIDE);
        for (const char* format : {"jpg", "png"})
            timed(qPrintable(QStringLiteral("8000 x 8000 %1").arg(QLatin1String(format))),
                  saved_picture(dir, photograph, format));
        timed("8000 x 8000 bmp", saved_picture(dir, photograph, "bmp"));
        timed("5792 x 5792 bmp",
              saved_picture(dir, photograph.copy(0, 0, WHOLE_DECODE_SIDE, WHOLE_DECODE_SIDE), "bmp"));
    }
    timed("5792 x 5792 gif, uncompressed", written(dir, QStringLiteral("photograph.gif"),
                                                   uncompressed_gif(QSize(WHOLE_DECODE_SIDE, WHOLE_DECODE_SIDE))));
    timed("text near 16 MB", written(dir, QStringLiteral("transcript.txt"), text_near_the_limit()));
    timed("CSV at the cell cap", written(dir, QStringLiteral("ledger.csv"), table_at_the_cap()));
    timed("PDF at 30 MiB", written(dir, QStringLiteral("atlas.pdf"), pdf_at_the_limit()));
    timed("CSV of 3000 x 3000 empty cells",
          written(dir, QStringLiteral("empty.csv"), QByteArray(2999, ',') + '\n' + QByteArray(2999, '\n')));
    timed("PNG declaring 60000 x 60000",
          written(dir, QStringLiteral("declared.png"), png_declaring(QSize(60000, 60000))));
    time_window(paths);
    return 0;
}
