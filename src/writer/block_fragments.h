// A paragraph's character runs recorded before any of them changes: Qt merges neighbouring
// fragments whose formats become equal, so a walk over the live fragments would go on over
// fragments that no longer exist. Editors record first and then apply their changes by position.
#pragma once

#include <QList>
#include <QTextBlock>
#include <QTextCharFormat>

struct BlockFragment {
    int position = 0;  // document position of the run's first character
    int length = 0;
    QTextCharFormat format;  // a copy, unaffected by later edits
};

// Every non-empty fragment of `block`, in order.
QList<BlockFragment> _snapshot_block_fragments(const QTextBlock& block);
