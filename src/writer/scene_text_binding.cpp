/*
 * Tells by the document's revision number whether a text needs storing, and writes it to the bound
 * scene version. A bind comes first and sets the scene, kind and version that later stores use.
 * From then on revision_ marks the last load or store and seen_revision_ the last change noted.
 * Storing runs either in one go or split around a worker, and both ways move these marks forward.
 */
#include "writer/scene_text_binding.h"

#include <QTextDocument>

#include <algorithm>

// Call it after the document has been filled, because the revision it has now becomes the unedited
// state.
void SceneTextBinding::bind(std::shared_ptr<Scene> scene, SceneTextKind kind, int version,
                            const QTextDocument& document, const QString& html)
{
    scene_ = std::move(scene);
    kind_ = kind;
    version_ = version;
    pending_ = false;
    _mark(document, html);
}

void SceneTextBinding::bind_pending(std::shared_ptr<Scene> scene, SceneTextKind kind, int version, const QString& html)
{
    scene_ = std::move(scene);
    kind_ = kind;
    version_ = version;
    pending_ = true;
    text_ = html;
    // Taken already while pending, so that a store made elsewhere during the preparation can be
    // noticed.
    version_text_ = scene_ ? scene_->versions(kind_)[version_] : QString();
}

bool SceneTextBinding::store(const QTextDocument& document, const std::function<QString()>& stored_html)
{
    if (!scene_ || !edited(document))
        return false;
    const QString html = stored_html();
    scene_->store_text(kind_, version_, html);
    _mark(document, html);
    return true;
}

std::optional<int> SceneTextBinding::revision_to_store(const QTextDocument& document) const
{
    if (!scene_ || !edited(document))
        return std::nullopt;
    return document.revision();
}

void SceneTextBinding::store_written(int revision, const QString& html)
{
    if (!scene_ || pending_)
        return;
    scene_->store_text(kind_, version_, html);
    revision_ = revision;
    // With revision 10 written while typing went on to 12, revision_ becomes 10 and seen_revision_
    // stays 12: the text still counts as edited, and the next change is not reported as the first.
    seen_revision_ = std::max(seen_revision_, revision);
    text_ = html;
    version_text_ = scene_->versions(kind_)[version_];
}

bool SceneTextBinding::edited(const QTextDocument& document) const
{
    return !pending_ && document.revision() != revision_;
}

bool SceneTextBinding::note_change(const QTextDocument& document)
{
    const bool first = seen_revision_ == revision_;
    seen_revision_ = document.revision();
    return first;
}

void SceneTextBinding::restyle(const QTextDocument& document, const std::function<void()>& restyle)
{
    const bool unchanged = !edited(document);
    restyle();
    // Format changes raise the revision too. For a text with unstored edits the marks stay, so
    // those edits are still stored.
    if (unchanged)
        revision_ = seen_revision_ = document.revision();
}

bool SceneTextBinding::version_stored_elsewhere() const
{
    return scene_ && scene_->versions(kind_)[version_] != version_text_;
}

void SceneTextBinding::_mark(const QTextDocument& document, const QString& html)
{
    revision_ = seen_revision_ = document.revision();
    text_ = html;
    version_text_ = scene_ ? scene_->versions(kind_)[version_] : QString();
}
