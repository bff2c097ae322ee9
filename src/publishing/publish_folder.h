// Where a file dialog for a published document starts before the writer has chosen a folder.
#pragma once

#include <QString>

class Project;

// Beside the project file, or the user's documents folder while the project has never been saved.
QString default_publish_folder(const Project& project);
