// The tie between an editor's document and the scene version whose text it holds, shared by the
// single editors and the continuous view's blocks. The editor stores into that version whatever
// scene or version the writer has turned to since, and only when the document changed since its
// text was loaded or last stored: writing a long scene's HTML costs a frame or more.
#pragma once

#include "model/scene.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QTextDocument;

class SceneTextBinding {
public:
    // The document now shows `html` as version `version` of `scene`'s text of `kind`.
    void bind(std::shared_ptr<Scene> scene, SceneTextKind kind, int version, const QTextDocument& document,
              const QString& html);
    // The document is to show `html` as that version once the text is ready (it is being prepared
    // off the GUI thread); until bind() it holds none of it, counts as unedited and stores nothing.
    void bind_pending(std::shared_ptr<Scene> scene, SceneTextKind kind, int version, const QString& html);
    bool pending() const { return pending_; }
    // Stores the document's stored form into the bound version when the document changed since the
    // last bind or store; true when it stored.
    bool store(const QTextDocument& document, const std::function<QString()>& stored_html);

    // Storing in two steps, for a stored form written off the GUI thread: the document's revision
    // now, when the document holds something to store; then the stored form of the document as it
    // was at that revision, into the bound version. A change made since still counts as an edit.
    std::optional<int> revision_to_store(const QTextDocument& document) const;
    void store_written(int revision, const QString& html);

    // Whether the document changed since the last bind or store; never while the text is pending.
    bool edited(const QTextDocument& document) const;
    // A change of the document was seen; true when it is the first since the last bind or store,
    // the moment the project starts to hold unsaved work.
    bool note_change(const QTextDocument& document);
    // Runs `restyle`, which stamps formats on the document without changing the writer's text: a
    // document unchanged before still counts as unchanged.
    void restyle(const QTextDocument& document, const std::function<void()>& restyle);

    const std::shared_ptr<Scene>& scene() const { return scene_; }
    int version() const { return version_; }
    // The text the document was last loaded with or stored as.
    const QString& text() const { return text_; }
    // Whether anything else stored into the bound version since the last bind or store.
    bool version_stored_elsewhere() const;

private:
    void _mark(const QTextDocument& document, const QString& html);

    std::shared_ptr<Scene> scene_;
    SceneTextKind kind_ = SceneTextKind::Book;
    int version_ = 1;
    int revision_ = -1;       // the document's revision at the last bind or store
    int seen_revision_ = -1;  // the document's revision at the last change seen
    QString text_;
    QString version_text_;  // the bound version's stored text then
    bool pending_ = false;
};
