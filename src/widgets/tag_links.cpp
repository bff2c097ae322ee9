/*
 * Holds one global pointer to the installed answers and uses a static plain object while it is
 * null.
 */
#include "widgets/tag_links.h"

namespace {

TagLinks* installed = nullptr;

}  // namespace

TagLinks& tag_links()
{
    static TagLinks plain;
    return installed ? *installed : plain;
}

void install_tag_links(TagLinks* links) { installed = links; }

void uninstall_tag_links(const TagLinks* links)
{
    // The comparison keeps a late uninstall from removing answers that someone else has installed
    // since.
    if (installed == links)
        installed = nullptr;
}
