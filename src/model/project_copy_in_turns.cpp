#include "model/project_copy_in_turns.h"

#include "model/story_walk.h"

namespace {

// Whether the save would write the same of both: the record and the sealed counters.
bool same_for_save(const Scene& scene, const Scene& copy)
{
    return scene.same_record_as(copy) && scene.version_stats == copy.version_stats;
}

}  // namespace

ProjectCopyInTurns::ProjectCopyInTurns(const Project& project) : project_(project)
{
    for_each_chapter(project.books, [this](const auto&, const auto&, const std::shared_ptr<Chapter>& chapter) {
        chapters_.append(chapter);
        scenes_ += chapter->scenes.size();
    });
    ahead_.reserve(std::size_t(scenes_));
}

bool ProjectCopyInTurns::copy_next_slice()
{
    int copied = 0;
    while (chapter_ < chapters_.size() && copied < SCENES_PER_TURN) {
        // The chapter as it is now: a scene added or removed meanwhile is looked at again at the end.
        const QList<std::shared_ptr<Scene>>& scenes = chapters_[chapter_]->scenes;
        if (scene_ >= scenes.size()) {
            ++chapter_;
            scene_ = 0;
            continue;
        }
        const std::shared_ptr<Scene>& scene = scenes[scene_++];
        ahead_.push_back({scene, scene->detached_copy()});
        ++copied;
    }
    return chapter_ < chapters_.size();
}

Project ProjectCopyInTurns::take_copy(bool check_scenes)
{
    Project copy = project_.detached_copy(
        [this, check_scenes](const std::shared_ptr<Scene>& scene) { return _copy_of(scene, check_scenes); });
    ahead_.clear();
    index_.reset();
    next_ = 0;
    return copy;
}

std::shared_ptr<Scene> ProjectCopyInTurns::_copy_of(const std::shared_ptr<Scene>& scene, bool check)
{
    // Comparing reads every scene whole, most of the time a copy in one turn takes.
    if (Ahead* ahead = _ahead_of(*scene); ahead && ahead->copy && (!check || same_for_save(*scene, *ahead->copy)))
        return std::move(ahead->copy);
    return scene->detached_copy();
}

ProjectCopyInTurns::Ahead* ProjectCopyInTurns::_ahead_of(const Scene& scene)
{
    // The story is mostly walked in the order it was copied ahead; only a change of that order
    // needs the index.
    if (next_ >= ahead_.size() || ahead_[next_].scene.get() != &scene) {
        if (!index_) {
            index_.emplace();
            index_->reserve(qsizetype(ahead_.size()));
            for (std::size_t i = 0; i < ahead_.size(); ++i)
                index_->insert(ahead_[i].scene.get(), i);
        }
        const auto found = index_->constFind(&scene);
        if (found == index_->cend())
            return nullptr;
        next_ = *found;
    }
    return &ahead_[next_++];
}
