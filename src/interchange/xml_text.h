// Text bound for an XML 1.0 file: control characters, unpaired surrogates and the two
// non-characters U+FFFE and U+FFFF may not appear in such a file even as references, so a reader
// would refuse the whole document over one stray character pasted into a scene.
#pragma once

#include <QString>

// `text` without the characters XML 1.0 forbids; tab, line feed and carriage return stay.
QString xml_safe_text(const QString& text);
