// The screenplay font families: every family of the screenplay font table whose regular and bold
// files both load, registered with Qt's font database once per process.
#pragma once

#include <QMap>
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

// Family name -> faces of the families of `table` whose two files register. A family whose path
// is missing or whose file is absent or rejected is logged and left out; when none loads, the map
// holds only the stub family.
QMap<QString, ScreenplayFontFaces> register_screenplay_fonts(const FontTable& table);

// The screenplay font table registered on the first call; later calls return the same map.
const QMap<QString, ScreenplayFontFaces>& load_screenplay_fonts();
