// The Final Draft export as the writer meets it: choose the book and options, choose the file,
// and hear how it went.
#pragma once

#include <QString>

class Project;
class QWidget;

// The whole export of one of the project's books; prompts are parented to `parent`, and the save
// dialog opens in `start_folder` (beside the project file when empty and the project has one).
void export_fdx(const Project& project, QWidget* parent, const QString& start_folder = {});
