// The RTF reader's pass for MultiMarkdown written as plain text, as writing tools export it:
// links become their text, reference definitions go, and lists typed as text become lists.
#pragma once

#include "platform/rtf_blocks.h"

void apply_multimarkdown(QList<RtfBlock>& blocks);
