// What an import of a writing-tool package will add, worked out from the binder and the roles
// before anything changes: books of acts, chapters and scenes with their cards, and the Sources
// folders. The wizard shows a plan made without body text; the import makes one with it.
#pragma once

#include "interchange/scriv_roles.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class ScrivPackage;

struct PlanCard {
    QString text_html;
    QStringList tags;  // without our card keyword
    int theme = 0;
};

struct PlanScene {
    QString name;
    QString uuid;  // the binder item's
    QStringList bookmarks;
    QString summary;
    QString status;  // one of the four version statuses
    bool publish = true;
    QStringList tags;  // keyword titles; carried, not applied: scenes have no tags
    int theme = 0;     // likewise
    QList<PlanCard> cards;
    QString notes;
    QString content_html;
    QStringList versions;  // up to three older versions
};

struct PlanChapter {
    QString name;
    QString summary;
    QList<PlanScene> scenes;
};

struct PlanAct {
    QString name;
    QString summary;
    QList<PlanChapter> chapters;
};

struct PlanBook {
    QString name;
    QString summary;
    QList<PlanAct> acts;
};

struct PlanSourceItem {
    QString name;
    QString uuid;
    QStringList bookmarks;
    QStringList tags;  // keyword titles
    QString type;      // "image", "pdf" or "note"
    QString ext;       // images only
    QString html;      // notes only
};

struct PlanAlbum {
    QString album;
    QList<PlanSourceItem> items;
};

struct PlanCounts {
    int books = 0;
    int acts = 0;
    int chapters = 0;
    int scenes = 0;
    int cards = 0;
    int source_items = 0;
};

// A binder item whose words the chosen roles leave out; the trash is one entry.
struct LeftOutText {
    QString title;
    int words = 0;
    bool operator==(const LeftOutText&) const = default;
};

// What an import keeps and what it cannot, for the writer to read before and after it runs.
struct ImportTally {
    int words = 0;                // of the texts it imports: scenes, cards and Sources notes
    QList<LeftOutText> left_out;  // texts with words that it leaves out
    QStringList without_data;     // documents with no files in the package, which arrive empty

    // One warning per kind of loss.
    QStringList warnings() const;
};

// What the wizard tells of a plan, without the plan itself.
struct PlanSummary {
    PlanCounts counts;
    int words = 0;
    QStringList warnings;  // the plan's and its tally's
};

struct ImportPlan {
    QList<PlanBook> books;
    QList<PlanAlbum> sources;
    QStringList warnings;
    ImportTally tally;

    PlanCounts counts() const;
    PlanSummary summary() const { return {counts(), tally.words, warnings + tally.warnings()}; }
};

// Called with the number of scenes made so far; it may throw to stop the assembly.
using PlanProgress = std::function<void(int scenes_done)>;

// "1 scene", "2 scenes": the count and the noun, with an "s" unless the count is 1.
QString counted(int count, const QString& noun);
// "1 word", "12,400 words".
QString counted_words(int count);

// The version status a status name stands for, "Draft" for names it does not know.
QString status_from_name(const QString& name);

// The plan for `binder` under `roles`. Without content no RTF is converted, so it is quick
// enough to follow every change of a role.
ImportPlan assemble_plan(const ScrivBinder& binder, const ScrivRoles& roles, ScrivPackage& package,
                         bool with_content = true, const PlanProgress& progress = {});
