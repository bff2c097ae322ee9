#include "mindmap/mindmap_style.h"

#include <QApplication>
#include <QHash>

namespace {

LevelColours pair_of(const char* bottom, const char* top) { return {QColor(bottom), QColor(top)}; }

}  // namespace

LevelColours bubble_colours(const QString& level, bool paratext, const QString& scene_status)
{
    static const QHash<QString, LevelColours> LEVEL_COLORS{
        {QStringLiteral("Book"), pair_of("#2F5D50", "#3D7363")},
        {QStringLiteral("Act"), pair_of("#4A7C68", "#6B9B85")},
        {QStringLiteral("Chapter"), pair_of("#7AA68C", "#9BBFA4")},
        {QStringLiteral("Scene"), pair_of("#B8956A", "#D4AB7F")},
    };
    static const QHash<QString, LevelColours> PARATEXT_LEVEL_COLORS{
        {QStringLiteral("Book"), pair_of("#3F3A60", "#544E7A")},
        {QStringLiteral("Act"), pair_of("#5A4E78", "#7A6FA0")},
        {QStringLiteral("Chapter"), pair_of("#8B7FAE", "#A99FC4")},
        {QStringLiteral("Scene"), pair_of("#A89BC4", "#C2B6DC")},
    };
    // "final" has no entry: a finished scene keeps the scene colours.
    static const QHash<QString, LevelColours> SCENE_STATUS_COLORS{
        {QStringLiteral("idea"), pair_of("#4E86AD", "#74A6C6")},
        {QStringLiteral("draft"), pair_of("#D9974E", "#EBB678")},
        {QStringLiteral("revision"), pair_of("#2C9079", "#4FB199")},
    };
    if (paratext)
        return PARATEXT_LEVEL_COLORS.value(level, PARATEXT_LEVEL_COLORS.value(QStringLiteral("Book")));
    if (level == QLatin1String("Scene")) {
        const auto status = SCENE_STATUS_COLORS.constFind(scene_status.trimmed().toLower());
        if (status != SCENE_STATUS_COLORS.constEnd())
            return *status;
    }
    return LEVEL_COLORS.value(level, LEVEL_COLORS.value(QStringLiteral("Book")));
}

double level_radius(const QString& level)
{
    static const QHash<QString, double> LEVEL_RADIUS{{QStringLiteral("Book"), 119},
                                                     {QStringLiteral("Act"), 95},
                                                     {QStringLiteral("Chapter"), 76},
                                                     {QStringLiteral("Scene"), 62},
                                                     {QStringLiteral("Card"), 0}};
    return LEVEL_RADIUS.value(level, 0);
}

double level_child_distance(const QString& level)
{
    static const QHash<QString, double> LEVEL_CHILD_DISTANCE{{QStringLiteral("Book"), 350},
                                                             {QStringLiteral("Act"), 350},
                                                             {QStringLiteral("Chapter"), 200},
                                                             {QStringLiteral("Scene"), 150}};
    return LEVEL_CHILD_DISTANCE.value(level, 150);
}

QFont _app_font(double point_size, QFont::Weight weight)
{
    QFont font(QApplication::font().family());
    font.setPointSizeF(point_size);
    font.setWeight(weight);
    return font;
}
