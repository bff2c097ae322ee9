// An import spine written out as lines, for comparing the acts, sequences and scenes an import
// builds.
#pragma once

#include "interchange/fdx_spine.h"

// Per act its name, and per sequence "  {name}: {scene}, {scene}".
inline QStringList outline_of(const Spine& spine)
{
    QStringList lines;
    for (const SpineAct& act : spine.acts) {
        lines.append(act.name);
        for (const SpineChapter& chapter : act.chapters) {
            QStringList scenes;
            for (const SpineScene& scene : chapter.scenes)
                scenes.append(scene.name);
            lines.append(QStringLiteral("  %1: %2").arg(chapter.name, scenes.join(QStringLiteral(", "))));
        }
    }
    return lines;
}
