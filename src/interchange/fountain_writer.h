// Screenplay paragraphs written as Fountain, each as the element it is stored as. A paragraph is
// written bare where its text reads as its element on its own, and with Fountain's forcing mark
// (".", "!", "@", ">") where the text's shape would read as another element, whether to our own
// reader or by the format's rules that other programs follow. Bold, italic and underline become
// "**", "*" and "_"; stars and underscores of the text itself are escaped.
#pragma once

#include "interchange/screenplay_para.h"

// One scene as Fountain lines joined by line feeds: elements apart by one empty line, a speech's
// cue, parentheticals and dialogue together, an action's own lines kept, an empty line inside an
// action or speech as two blanks. Empty paragraphs between elements only space them; empty when
// no paragraph holds text.
QString paras_to_fountain(const QList<Para>& paras);
