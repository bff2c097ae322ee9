// A large outline in the Jotter's indented form, for timing the Jotter: one book whose acts hold
// four chapters of five scenes of three cards each, cut off after the asked number of lines.
#pragma once

#include <QStringList>

inline QString jotted_outline(int lines)
{
    QStringList outline{QStringLiteral("Saga")};
    for (int act = 1; outline.size() < lines; ++act) {
        outline.append(QStringLiteral("\tAct %1").arg(act));
        for (int chapter = 1; chapter <= 4; ++chapter) {
            outline.append(QStringLiteral("\t\tChapter %1.%2").arg(act).arg(chapter));
            for (int scene = 1; scene <= 5; ++scene) {
                outline.append(QStringLiteral("\t\t\tScene %1.%2.%3").arg(act).arg(chapter).arg(scene));
                for (int card = 1; card <= 3; ++card)
                    outline.append(QStringLiteral("\t\t\t\tCard %1").arg(card));
            }
        }
    }
    return outline.mid(0, lines).join(QLatin1Char('\n'));
}
