// An imported screenplay's spine (acts, sequences, scenes) as a book of the project, the notes of
// each scene kept as comments on its screenplay when the writer wants them.
#pragma once

#include "interchange/fdx_spine.h"
#include "interchange/screenplay_metrics.h"
#include "model/story_tree.h"

struct SpineBook {
    std::shared_ptr<Book> book;
    int comments = 0;  // added from notes
};

SpineBook spine_book(const Spine& spine, const ScreenplayMetrics& metrics, bool with_comments);
