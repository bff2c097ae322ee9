// A save's detached copy of a large project, made over several turns of the event loop: made in
// one turn, the copy of a story of a hundred thousand scenes held the window for some sixty
// milliseconds. Each turn copies the next slice of scenes ahead while the writer works on; the
// last takes the copy of the project as it then stands, following the story's order as it then is
// (scenes added, moved or removed meanwhile) and, when the writer edited meanwhile, copying afresh
// each scene copied ahead whose record changed since. The copy is thus of one moment, never part
// of one and part of another, and shares no object with the project.
#pragma once

#include "model/project.h"

#include <QHash>

#include <optional>
#include <vector>

class ProjectCopyInTurns {
public:
    // Scenes copied ahead in one turn: a few milliseconds of work.
    static constexpr int SCENES_PER_TURN = 2000;

    // The project must outlive the copy in turns.
    explicit ProjectCopyInTurns(const Project& project);

    // Whether the story is short enough to be copied whole in one turn, with nothing copied ahead.
    bool fits_one_turn() const { return scenes_ <= SCENES_PER_TURN; }
    // Copies the next slice of scenes ahead; false once every scene the story held at the start
    // has been copied ahead.
    bool copy_next_slice();
    // The detached copy of the project as it stands now, the scenes not copied ahead copied now.
    // With `check_scenes` each scene copied ahead is compared with the scene as it stands, and
    // copied afresh when it changed; without, the caller vouches that no edit was made since the
    // copy began, and only the story's order is followed.
    Project take_copy(bool check_scenes);

private:
    struct Ahead {
        std::shared_ptr<const Scene> scene;
        std::shared_ptr<Scene> copy;
    };

    std::shared_ptr<Scene> _copy_of(const std::shared_ptr<Scene>& scene, bool check);
    Ahead* _ahead_of(const Scene& scene);

    const Project& project_;
    QList<std::shared_ptr<Chapter>> chapters_;  // as the story held them at the start
    qsizetype scenes_ = 0;                      // and the scenes in them
    qsizetype chapter_ = 0;                     // where the next slice starts
    qsizetype scene_ = 0;
    std::vector<Ahead> ahead_;  // in the order they were copied
    std::size_t next_ = 0;      // where the walk of take_copy() expects the next scene
    // Where each scene is in `ahead_`, made once the walk finds the story's order changed.
    std::optional<QHash<const Scene*, std::size_t>> index_;
};
