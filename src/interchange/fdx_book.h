// A Final Draft import spine as a book of the project, the script notes of each scene kept as
// comments on its screenplay when the writer wants them.
#pragma once

#include "interchange/fdx_spine.h"
#include "interchange/screenplay_metrics.h"
#include "model/story_tree.h"

struct FdxBook {
    std::shared_ptr<Book> book;
    int comments = 0;  // added from script notes
};

FdxBook fdx_book(const Spine& spine, const ScreenplayMetrics& metrics, bool with_comments);
