/*
 * Walks the block's fragments to the end before returning, so no iterator is live while a caller
 * edits; an invalid block gives an empty list.
 */
#include "writer/block_fragments.h"

QList<BlockFragment> _snapshot_block_fragments(const QTextBlock& block)
{
    QList<BlockFragment> fragments;
    if (!block.isValid())
        return fragments;
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        if (fragment.isValid() && fragment.length() > 0)
            fragments.append({fragment.position(), fragment.length(), fragment.charFormat()});
    }
    return fragments;
}
