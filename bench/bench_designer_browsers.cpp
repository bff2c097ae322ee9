// Times the designer's asset browsers in a throw-away program folder: the font browser listing a
// category of 100 font files (copies of the shipped fonts, registered on first sight) and the
// clipart browser showing a category of 300 generated drawings. For each, prints the time until
// the last button shows its font or icon and the longest turn the GUI thread spent meanwhile,
// measured by a zero-interval timer that notes the gap between its ticks.
#include "designer/clipart_browser.h"
#include "designer/fonts_browser.h"
#include "model/asset_folders.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QListWidget>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <functional>

namespace {

constexpr int FONT_FILES = 100;
constexpr int DRAWINGS = 300;

// The longest gap between ticks of a timer that fires whenever the event loop is free.
class TurnProbe {
public:
    TurnProbe()
    {
        timer_.setInterval(0);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            longest_ms_ = std::max(longest_ms_, double(since_tick_.nsecsElapsed()) / 1e6);
            since_tick_.restart();
        });
        since_tick_.start();
        timer_.start();
    }
    double longest_ms() const { return longest_ms_; }

private:
    QTimer timer_;
    QElapsedTimer since_tick_;
    double longest_ms_ = 0.0;
};

// Runs the event loop until `done` holds; returns the elapsed time and the longest turn.
std::pair<double, double> time_until(const std::function<void()>& start, const std::function<bool()>& done)
{
    TurnProbe probe;
    QElapsedTimer elapsed;
    elapsed.start();
    start();
    while (!done())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return {double(elapsed.nsecsElapsed()) / 1e6, probe.longest_ms()};
}

void copy_shipped_fonts(const QString& program_dir, const QString& target)
{
    QDir().mkpath(target);
    QDirIterator files(QDir(program_dir).filePath(QStringLiteral("fonts")), {"*.ttf"}, QDir::Files,
                       QDirIterator::Subdirectories);
    int copied = 0;
    while (files.hasNext() && copied < FONT_FILES) {
        const QString from = files.next();
        if (QFile::copy(
                from,
                QDir(target).filePath(
                    QStringLiteral("%1-%2").arg(copied, 3, 10, QLatin1Char('0')).arg(QFileInfo(from).fileName()))))
            ++copied;
    }
    std::printf("font files copied:   %d\n", copied);
}

// Drawings of a few dozen shapes each, seeded, as a clipart artist's would be.
void write_drawings(const QString& target)
{
    QDir().mkpath(target);
    QRandomGenerator random(83);
    for (int i = 0; i < DRAWINGS; ++i) {
        QByteArray svg = R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 200 200">)";
        for (int s = 0; s < 40; ++s)
            svg +=
                QStringLiteral(R"(<path d="M%1 %2 Q%3 %4 %5 %6 T%7 %8Z" fill="#%9" stroke="#333" stroke-width="2"/>)")
                    .arg(random.bounded(200))
                    .arg(random.bounded(200))
                    .arg(random.bounded(200))
                    .arg(random.bounded(200))
                    .arg(random.bounded(200))
                    .arg(random.bounded(200))
                    .arg(random.bounded(200))
                    .arg(random.bounded(200))
                    .arg(random.bounded(0x1000000), 6, 16, QLatin1Char('0'))
                    .toUtf8();
        svg += "</svg>";
        QFile file(QDir(target).filePath(QStringLiteral("drawing%1.svg").arg(i, 3, 10, QLatin1Char('0'))));
        if (file.open(QIODevice::WriteOnly))
            file.write(svg);
    }
}

}  // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QTemporaryDir root;
    const QDir program(root.filePath(QStringLiteral("program")));
    QDir().mkpath(program.filePath(QStringLiteral("inserts")));
    copy_shipped_fonts(QStringLiteral(TORVEL_PROGRAM_DIR), program.filePath(QStringLiteral("fonts/general/Bench")));
    write_drawings(program.filePath(QStringLiteral("designer/clipart/Bench")));
    install_asset_folders({program.filePath(QStringLiteral("torvel")), false, root.filePath("home"), std::nullopt});

    FontsBrowser fonts;
    fonts.show();  // its first category, "Sans", does not exist here
    const auto [fonts_ms, fonts_turn] =
        time_until([&] { fonts.choose_category(QStringLiteral("Bench")); }, [&] { return fonts.settled(); });
    std::printf("font browser:        %8.1f ms until %lld entries are listed, longest turn %.1f ms\n", fonts_ms,
                static_cast<long long>(fonts.entries().size()), fonts_turn);
    const auto [again_ms, again_turn] =
        time_until([&] { fonts.choose_category(QStringLiteral("Bench")); }, [&] { return fonts.settled(); });
    std::printf("font browser again:  %8.1f ms (fonts registered before), longest turn %.1f ms\n", again_ms,
                again_turn);

    ClipartBrowser clipart;
    clipart.show();
    const auto [clipart_ms, clipart_turn] =
        time_until([&] { clipart.choose_row(clipart.folder_list()->findItems("Bench", Qt::MatchExactly).value(0)); },
                   [&] { return clipart.thumbnails_complete(); });
    std::printf("clipart browser:     %8.1f ms until %lld thumbnails show their icons, longest turn %.1f ms\n",
                clipart_ms, static_cast<long long>(clipart.thumbnails().size()), clipart_turn);
    return 0;
}
