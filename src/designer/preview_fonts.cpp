/*
 * Registers the fonts for page previews and remembers, per category and display family, which
 * family name the font database gave each variant. All functions share one state object: the
 * tables the lookups read, and a set of finished families that keeps work from being repeated. Two
 * paths fill it, a background queue that handles one file per step and rearms a timer until it is
 * empty, and a direct load that finishes whole families in one call. Either may overtake the
 * other, because both consult the finished set before registering a family.
 */
#include "designer/preview_fonts.h"

#include "designer/designer_log.h"
#include "model/asset_folders.h"
#include "platform/application_fonts.h"
#include "platform/guarded.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QFontDatabase>
#include <QList>
#include <QSet>
#include <QStringList>
#include <QTimer>

#include <algorithm>
#include <memory>

namespace {

const QStringList BOOK_VARIANTS{"regular", "bold", "italic", "bold_italic"};
const QStringList SCREENPLAY_VARIANTS{"regular", "bold"};

struct PreviewFontState {
    QMap<QString, PreviewVariants> book;
    QMap<QString, PreviewVariants> screenplay;
    QSet<std::pair<QString, QString>> done;  // (category, display family)
};

PreviewFontState& state()
{
    static PreviewFontState fonts;
    return fonts;
}

// Every category other than the screenplay one falls through to the book table, so an unknown name
// is not reported.
QMap<QString, PreviewVariants>& families_of(const QString& category)
{
    return category == SCREENPLAY_FONT_CATEGORY ? state().screenplay : state().book;
}

const QStringList& variants_of(const QString& category)
{
    return category == SCREENPLAY_FONT_CATEGORY ? SCREENPLAY_VARIANTS : BOOK_VARIANTS;
}

// A family waiting for its files, with those registered so far.
struct QueuedFamily {
    QString category;
    FontFamilyEntry entry;
    PreviewVariants variants;
};

// The finished set is read once, when the queue is built; families finished later are dropped by
// register_next_file.
QList<QueuedFamily> families_not_done()
{
    QList<QueuedFamily> queue;
    const auto add_table = [&](const QString& category, const FontTable& table) {
        for (const FontFamilyEntry& entry : table.entries())
            if (!state().done.contains({category, entry.family}))
                queue.append({category, entry, {}});
    };
    add_table(BOOK_FONT_CATEGORY, font_tables().BOOK_FONTS);
    add_table(SCREENPLAY_FONT_CATEGORY, font_tables().SCREENPLAY_FONTS);
    return queue;
}

// Registers the next file of the first family in the queue; the family is done, and leaves the
// queue, with its last file. A family done meanwhile leaves at once.
void register_next_file(QList<QueuedFamily>& queue)
{
    // This refers into the queue, so it must not be used after removeFirst.
    QueuedFamily& next = queue.first();
    if (state().done.contains({next.category, next.entry.family})) {
        queue.removeFirst();
        return;
    }
    const QStringList& variants = variants_of(next.category);
    // The count of variants already entered is the index of the next one: with regular and bold
    // entered, size 2 picks italic. A file that failed is entered as none, so it counts too and is
    // not tried again.
    const QString& variant = variants.at(next.variants.size());
    next.variants.insert(variant, _register_preview_font_file(next.entry.faces.value(variant)));
    if (next.variants.size() < variants.size())
        return;
    // The family is published only when complete, so lookups find nothing for it while its files
    // are still coming in.
    families_of(next.category).insert(next.entry.family, next.variants);
    state().done.insert({next.category, next.entry.family});
    queue.removeFirst();
}

// One turn of the loader: files until the budget is spent (at least one, as a single file can
// take tens of milliseconds); schedules the next turn while files are left.
void load_turn(const std::shared_ptr<QList<QueuedFamily>>& queue, double budget_ms, int interval_ms,
               const std::function<void()>& on_done)
{
    QElapsedTimer timer;
    timer.start();
    guarded(lcDesigner(), "Loading preview fonts failed:", [&] {
        // The budget is checked after each file. With 15 ms and files of 6 ms each, the checks see
        // 6, 12 and 18, so three files are registered in that turn.
        do
            register_next_file(*queue);
        while (!queue->isEmpty() && double(timer.nsecsElapsed()) / 1e6 < budget_ms);
    });
    if (!queue->isEmpty()) {
        // The lambda copies the shared pointer, which keeps the queue alive between turns.
        QTimer::singleShot(interval_ms, [=] { load_turn(queue, budget_ms, interval_ms, on_done); });
        return;
    }
    if (on_done)
        guarded(lcDesigner(), "The end of preview font loading failed:", on_done);
}

}  // namespace

const QMap<QString, PreviewVariants>& preview_font_families(const QString& category) { return families_of(category); }

std::optional<QString> _register_preview_font_file(const QString& rel_path)
{
    const QString path = resolve_asset(rel_path);
    if (rel_path.isEmpty() || !QFileInfo(path).isFile()) {
        qCWarning(lcDesigner).noquote() << "Preview font file missing:" << rel_path;
        return std::nullopt;
    }
    const std::optional<int> id = add_application_font_once(path);
    // A refused file and one that names no family both end as an empty list, so one check covers
    // both.
    const QStringList families = id ? QFontDatabase::applicationFontFamilies(*id) : QStringList();
    if (families.isEmpty()) {
        qCWarning(lcDesigner).noquote() << "Preview font file not registered:" << path;
        return std::nullopt;
    }
    return families.first();
}

// Starts from the first variant even when the background queue has registered some of this
// family's files; the queue then discards its partial entry on seeing the family marked done.
void _load_one_preview_family(const QString& category, const QString& display_name, const FontFaces& faces)
{
    if (!state().done.contains({category, display_name})) {
        PreviewVariants variants;
        for (const QString& variant : variants_of(category))
            variants.insert(variant, _register_preview_font_file(faces.value(variant)));
        families_of(category).insert(display_name, variants);
        state().done.insert({category, display_name});
    }
}

void load_preview_fonts_in_turns(double budget_ms, int interval_ms, std::function<void()> on_done)
{
    auto queue = std::make_shared<QList<QueuedFamily>>(families_not_done());
    if (queue->isEmpty()) {
        if (on_done)
            guarded(lcDesigner(), "The end of preview font loading failed:", on_done);
        return;
    }
    QTimer::singleShot(0, [=] { load_turn(queue, budget_ms, interval_ms, on_done); });
}

void ensure_preview_fonts_loaded()
{
    for (const QueuedFamily& next : families_not_done())
        _load_one_preview_family(next.category, next.entry.family, next.entry.faces);
}

std::optional<QString> preview_family_for(const QString& category, const QString& display_name, const QString& variant)
{
    const PreviewVariants variants = families_of(category).value(display_name);
    // A variant that failed to register and one never entered, such as italic in the screenplay
    // category, both give none here and fall back to regular.
    if (const std::optional<QString> family = variants.value(variant))
        return family;
    return variants.value(QStringLiteral("regular"));
}
