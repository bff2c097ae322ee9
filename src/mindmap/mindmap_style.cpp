#include "mindmap/mindmap_style.h"

#include <QApplication>
#include <QHash>

namespace {

// Labels on the light fills; white goes on the dark ones.
const QColor DARK_INK{0x1E, 0x2A, 0x22};

BubbleLook dark_on(const char* bottom, const char* top) { return {QColor(bottom), QColor(top), DARK_INK}; }
BubbleLook white_on(const char* bottom, const char* top) { return {QColor(bottom), QColor(top), Qt::white}; }

}  // namespace

// Each fill keeps its hue but sits clearly light or dark, away from the middle tones on which
// neither white nor dark ink reaches 4.5:1 under the gloss and the lighter selected fill.
BubbleLook bubble_look(const QString& level, bool paratext, const QString& scene_status)
{
    static const QHash<QString, BubbleLook> LEVEL_LOOKS{
        {QStringLiteral("Book"), white_on("#25493E", "#305A4D")},
        {QStringLiteral("Act"), dark_on("#5D9C83", "#87C3A8")},
        {QStringLiteral("Chapter"), dark_on("#89BA9D", "#AED6B8")},
        {QStringLiteral("Scene"), dark_on("#B8956A", "#D4AB7F")},
    };
    static const QHash<QString, BubbleLook> PARATEXT_LEVEL_LOOKS{
        {QStringLiteral("Book"), white_on("#3C385C", "#514B75")},
        {QStringLiteral("Act"), white_on("#3E3653", "#544D6E")},
        {QStringLiteral("Chapter"), dark_on("#9588BA", "#B5AAD2")},
        {QStringLiteral("Scene"), dark_on("#A89BC4", "#C2B6DC")},
    };
    // "final" has no entry: a finished scene keeps the scene colours.
    static const QHash<QString, BubbleLook> SCENE_STATUS_LOOKS{
        {QStringLiteral("idea"), dark_on("#5796C2", "#82BADE")},
        {QStringLiteral("draft"), dark_on("#D9974E", "#EBB678")},
        {QStringLiteral("revision"), dark_on("#31A086", "#58C4AA")},
    };
    if (paratext)
        return PARATEXT_LEVEL_LOOKS.value(level, PARATEXT_LEVEL_LOOKS.value(QStringLiteral("Book")));
    if (level == QLatin1String("Scene")) {
        const auto status = SCENE_STATUS_LOOKS.constFind(scene_status.trimmed().toLower());
        if (status != SCENE_STATUS_LOOKS.constEnd())
            return *status;
    }
    return LEVEL_LOOKS.value(level, LEVEL_LOOKS.value(QStringLiteral("Book")));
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
