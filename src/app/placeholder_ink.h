// Placeholder text that reads. Qt 6.4 style sheets cannot colour it: a field shows its text colour
// at half strength, which reads on no theme's fields. A filter on the application gives every
// text field, as the style polishes it, its text colour faded only as far as it still reads.
#pragma once

// Installs the filter, once; fields polished from then on (and again when a new sheet restyles
// them) take the readable placeholder colour.
void keep_placeholders_readable();
