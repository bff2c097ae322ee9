// File > Import > Torvel Assets, the window's side: the warning, the file choice, the import of
// the chosen packs on a worker while the status bar shows how far it is, and the one box that
// reports them all. The window stays in use meanwhile; one import runs at a time.
#pragma once

#include <QObject>
#include <QPointer>
#include <QStringList>

#include <memory>

struct AssetPackTotals;
class AssetPackImportJob;
class QMainWindow;
class QProgressBar;

class AssetPackImports : public QObject {
    Q_OBJECT
public:
    // Questions open over `window`, whose status bar shows the progress.
    explicit AssetPackImports(QMainWindow& window);
    // An import still running stops and writes nothing of the pack it was reading.
    ~AssetPackImports() override;

    void launch();
    bool running() const { return job_ != nullptr; }

signals:
    void running_changed(bool running);
    // An import ended: what it took from the packs (styles, fonts, templates) is on disk.
    void imported();

private:
    void start(const QStringList& paths);
    void finish(const QStringList& paths, const AssetPackTotals& totals);
    QProgressBar& progress_bar();

    QMainWindow& window_;
    QPointer<QProgressBar> progress_;  // made on the first import; the status bar owns it
    std::shared_ptr<AssetPackImportJob> job_;
};
