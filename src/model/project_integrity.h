// The integrity seal: the writing counters, writing time and tarnish state sealed into the
// project's integrity_blob under the fingerprint of its scene order and creation time, so that
// a file edited outside the program is recognised on the next open.
#pragma once

#include "platform/json.h"

#include <QString>

#include <string>

class Project;

// The payload record: schema, created_at, the tarnish state, the writing time and the
// counters of every scene in reading order.
ordered_json integrity_payload(const Project& project);
// The payload's compact text: the same bytes as dumps(integrity_payload(project), COMPACT_JSON),
// with each scene's counters written anew only when they changed since the last payload made.
std::string integrity_payload_text(const Project& project);

// A fresh seal of the project's payload; differs from call to call. Without an integrity key the
// blob the file was opened with comes back unchanged (empty for a new project).
QString seal_integrity(const Project& project);

// Opens the stored blob (an absent or empty one counts as missing) and applies its payload;
// a blob that does not open tarnishes the project instead. Needs the scenes already read.
// Without an integrity key the blob is kept unopened and the project is not tarnished: the
// program's settings are at fault, not the file.
void open_integrity(Project& project, const ordered_json* blob);
