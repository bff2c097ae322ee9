// Stores of a long text whose stored form is written off the GUI thread: the editor's document is
// copied at once (a few milliseconds), its stored form written from the copy on a worker, and the
// result stored through the editor's binding when it lands. Writing the HTML of a 100,000-word
// script takes longer than a frame; copying it does not.
#pragma once

#include <QFuture>
#include <QFutureWatcher>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class QTextDocument;
class SceneTextBinding;
struct Scene;

// Texts from this many characters are stored through it; shorter ones are written at once, in a
// few milliseconds.
inline constexpr int BACKGROUND_STORE_MIN_CHARACTERS = 20'000;
bool stores_in_background(const QTextDocument& document);

class BackgroundTextStore : public QObject {
    Q_OBJECT
public:
    // Makes the stored form of a copy taken when it was made; runs on a worker thread.
    using Writer = std::function<QString()>;

    explicit BackgroundTextStore(QObject* parent = nullptr);
    // A store under way is waited for and landed: none is ever dropped. The bindings stored
    // through must outlive it.
    ~BackgroundTextStore() override;

    // When `document` holds something to store: takes a copy of it with `copy` now and stores the
    // stored form written from it into the version `binding` holds, once written, then runs
    // `land_beside`, which stores what the writer gathered from the same copy. A store under way
    // lands first. False when nothing was started.
    bool start(SceneTextBinding& binding, const QTextDocument& document, const std::function<Writer()>& copy,
               std::function<void()> land_beside = {});
    // Waits for a store under way and lands it now, so that whatever reads the scene next finds
    // the words in it.
    void finish();
    bool busy() const { return static_cast<bool>(land_); }
    // The write of the store under way; a finished future when none is.
    QFuture<void> writing() const { return busy() ? QFuture<void>(watcher_.future()) : QFuture<void>(); }

signals:
    // A store landed in its scene.
    void stored();

private:
    void _land();

    QFutureWatcher<QString> watcher_;
    std::function<void(const QString&)> land_;
};
