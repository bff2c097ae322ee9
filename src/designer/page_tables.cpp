/*
 * Holds the paper presets and page types, and translates page type and insert point names into
 * texts with the writer's level labels and back. Construction ends in the constructor that takes
 * four labels, which stores them and then runs each known name through display() to fill the
 * reverse hash. internal() is a lookup in that hash. No method changes the labels afterwards, so
 * new settings need a new object.
 */
#include "designer/page_tables.h"

#include "designer/frame_item.h"
#include "model/app_settings.h"

// Figures run width, height, top, bottom, left, right in the row's own unit: Letter_Screenplay is
// 8.5 by 11 in with 1.5 at the left and 1 on the other sides.
const QList<PagePreset> PAGE_PRESETS{
    {QStringLiteral("A4"), QStringLiteral("mm"), 210.0, 297.0, 20.0, 20.0, 20.0, 20.0},
    {QStringLiteral("Letter"), QStringLiteral("in"), 8.5, 11.0, 1.0, 1.0, 1.0, 1.0},
    {QStringLiteral("Letter_Screenplay"), QStringLiteral("in"), 8.5, 11.0, 1.0, 1.0, 1.5, 1.0},
    {QStringLiteral("A5"), QStringLiteral("mm"), 148.0, 210.0, 15.0, 18.0, 15.0, 20.0},
    {QStringLiteral("B_Format_UK"), QStringLiteral("mm"), 129.0, 198.0, 15.0, 18.0, 14.0, 20.0},
    {QStringLiteral("B5_Textbook"), QStringLiteral("mm"), 176.0, 250.0, 18.0, 20.0, 16.0, 22.0},
    {QStringLiteral("Trade_5x8"), QStringLiteral("in"), 5.0, 8.0, 0.7, 0.8, 0.65, 0.9},
    {QStringLiteral("Trade_5.25x8"), QStringLiteral("in"), 5.25, 8.0, 0.7, 0.85, 0.65, 0.95},
    {QStringLiteral("Trade_5.5x8.5"), QStringLiteral("in"), 5.5, 8.5, 0.75, 0.9, 0.7, 1.0},
    {QStringLiteral("Trade_6x9"), QStringLiteral("in"), 6.0, 9.0, 0.75, 0.95, 0.75, 1.0},
    {QStringLiteral("Trade_7x10"), QStringLiteral("in"), 7.0, 10.0, 0.8, 1.0, 0.8, 1.1},
    {QStringLiteral("KDP_6x9"), QStringLiteral("in"), 6.0, 9.0, 0.75, 0.75, 0.7, 1.0},
    {QStringLiteral("KDP_5.5x8.5"), QStringLiteral("in"), 5.5, 8.5, 0.75, 0.75, 0.65, 0.95},
    {QStringLiteral("KDP_5.25x8"), QStringLiteral("in"), 5.25, 8.0, 0.7, 0.75, 0.6, 0.9},
};

const QStringList PAGE_TYPES{REFERENCED_PAGE_TYPE,    SINGLE_INSTANCE_PAGE_TYPE, MAIN_CONTENT_PAGE_TYPE,
                             PARATEXT_PAGE_TYPE,      ONLY_FRAMES_PAGE_TYPE,     ACT_START_PAGE_TYPE,
                             CHAPTER_START_PAGE_TYPE, WITHIN_SCENE_PAGE_TYPE,    BLANK_PAGE_TYPE};

StructureDisplayNames::StructureDisplayNames()
    : StructureDisplayNames(QStringLiteral("Book"), QStringLiteral("Act"), QStringLiteral("Chapter"),
                            QStringLiteral("Scene"))
{
}

StructureDisplayNames::StructureDisplayNames(QString book, QString act, QString chapter, QString scene)
    : book_(std::move(book)), act_(std::move(act)), chapter_(std::move(chapter)), scene_(std::move(scene))
{
    // The labels must be stored before this loop, since display() reads them. insert() replaces an
    // existing entry, so when two names show the same text, internal() returns the later one,
    // insert points coming after page types.
    for (const QStringList* table : {&PAGE_TYPES, &FRAME_INSERT_POINTS})
        for (const QString& name : *table)
            internal_by_display_.insert(display(name), name);
}

StructureDisplayNames StructureDisplayNames::from_settings_file()
{
    AppSettings settings = AppSettings::for_data_folder();
    settings.read_as_it_stands();
    return from_settings(settings);
}

StructureDisplayNames StructureDisplayNames::from_settings(const AppSettings& settings)
{
    const auto label = [&settings](const char* level) { return settings.get_structure_label(QLatin1String(level)); };
    return StructureDisplayNames(label("Book"), label("Act"), label("Chapter"), label("Scene"));
}

QString StructureDisplayNames::display(const QString& internal) const
{
    // The match is case-sensitive and also finds a word inside a longer text. With Act labelled
    // Chapter and Chapter labelled Part, "Act Start" becomes "Chapter Start" and then "Part
    // Start".
    QString text = internal;
    text.replace(QStringLiteral("Book"), book_);
    text.replace(QStringLiteral("Act"), act_);
    text.replace(QStringLiteral("Chapter"), chapter_);
    text.replace(QStringLiteral("Scene"), scene_);
    return text;
}

QString StructureDisplayNames::internal(const QString& display) const
{
    // The text should come from an object with the same labels, because one shown under other
    // labels may not be found and is then returned unchanged.
    return internal_by_display_.value(display, display);
}
