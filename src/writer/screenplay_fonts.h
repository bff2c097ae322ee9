// The screenplay font families: every family of the screenplay font table whose regular and bold
// files are in place, each registered with Qt's font database when it is first used.
#pragma once

#include <QStringList>
#include <QString>

class FontTable;

struct ScreenplayFontFaces {
    int regular_id = -1;  // ids in the application font database
    int bold_id = -1;
    QString regular_family;  // the family the database reports for each file
    QString bold_family;

    bool loaded() const { return regular_id >= 0 && bold_id >= 0; }
};

// Offered when no screenplay family loads, so the font chooser is never empty; it has no faces,
// and text in it shows in the editor's base font.
inline const QString SYSTEM_MONO_FAMILY = QStringLiteral("System Mono");

// The families of `table` whose regular and bold files are both in place, sorted. A family whose
// path or file is missing is logged and left out; when none is left, only the stub family.
QStringList available_screenplay_fonts(const FontTable& table);

// The shipped screenplay families, looked up on the first call; later calls return the same list.
const QStringList& screenplay_font_families();

// The faces of a family of the shipped table, registered with Qt's font database the first time
// they are asked for, so that a start registers only the family it shows. Unloaded faces for the
// stub, a family not offered, or files the database rejects.
ScreenplayFontFaces screenplay_font_faces(const QString& family);

// Registers the faces of every offered family on a worker thread, once, so that a family the
// writer picks later is in the font database already: reading a face's files and the database
// reading itself again take the GUI thread tens of milliseconds on a busy machine. Later calls do
// nothing.
void register_screenplay_fonts_ahead();
