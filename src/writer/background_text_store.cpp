#include "writer/background_text_store.h"

#include "model/scene.h"
#include "writer/scene_text_binding.h"

#include <QTextDocument>
#include <QtConcurrent/QtConcurrentRun>

bool stores_in_background(const QTextDocument& document)
{
    return document.characterCount() >= BACKGROUND_STORE_MIN_CHARACTERS;
}

BackgroundTextStore::BackgroundTextStore(QObject* parent) : QObject(parent)
{
    connect(&watcher_, &QFutureWatcher<QString>::finished, this, &BackgroundTextStore::_land);
}

BackgroundTextStore::~BackgroundTextStore() { finish(); }

bool BackgroundTextStore::start(SceneTextBinding& binding, const QTextDocument& document,
                                const std::function<Writer()>& copy, std::function<void()> land_beside)
{
    finish();
    const std::optional<int> revision = binding.revision_to_store(document);
    if (!revision)
        return false;
    land_ = [&binding, revision = *revision, scene = binding.scene(), version = binding.version(),
             land_beside = std::move(land_beside)](const QString& html) {
        // The binding moves on only after its waiting store has landed; a moved binding would
        // hold another text now, which this must not replace.
        if (binding.scene() == scene && binding.version() == version)
            binding.store_written(revision, html);
        if (land_beside)
            land_beside();
    };
    watcher_.setFuture(QtConcurrent::run(copy()));
    return true;
}

void BackgroundTextStore::finish()
{
    if (!land_)
        return;
    watcher_.waitForFinished();
    _land();
}

void BackgroundTextStore::_land()
{
    // A store landed by finish() is announced again by the watcher, to no one.
    if (!land_)
        return;
    std::exchange(land_, {})(watcher_.result());
    emit stored();
}

#include "moc_background_text_store.cpp"
