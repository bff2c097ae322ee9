// The binder of a Scrivener package made from a project: the manuscript with its scenes, notes,
// snapshots and cards, the Atlas as research, the Sources with bookmarks both ways, and the trash.
#pragma once

#include "interchange/scriv_binder.h"
#include "interchange/scriv_export_options.h"
#include "interchange/scriv_idmap.h"
#include "interchange/scriv_inserts.h"

#include <functional>

class Project;
struct Book;
struct Card;
struct Scene;

namespace scriv {

struct ExportStats {
    int books = 0;
    int scenes = 0;
    int cards = 0;
    int snapshots = 0;
};

// Called after each scene, atlas entry and Sources item with the count done and the total.
using ExportProgress = std::function<void(int done, int total)>;

class BinderBuilder {
public:
    BinderBuilder(const Project& project, const ExportOptions& options, IdMap& ids);

    // The top items in binder order: manuscript, research (when made), sources (when made), trash.
    QList<BinderItem> build(const ExportProgress& progress = {});
    const QList<Keyword>& keywords() const { return keywords_; }
    const ExportStats& stats() const { return stats_; }

    // How many steps build() reports.
    int total_steps() const;

private:
    BinderItem _draft_folder();
    BinderItem _folder(const QString& object_id, const QString& name, const QString& summary);
    BinderItem _scene_item(const Scene& scene);
    BinderItem _card_item(const Card& card);
    std::optional<BinderItem> _research_folder();
    std::optional<BinderItem> _sources_folder();
    BinderItem _source_item(const ordered_json& item);
    QByteArray _scene_notes(const Scene& scene);
    // Prose HTML as RTF with its inserts expanded; `indent` applies the first-line indent option.
    // None when the HTML has no text (pictures alone count as none).
    std::optional<QString> _prose_rtf_with_text(const QString& html, bool indent);
    // The same with the document of an empty text for none.
    QString _prose_rtf(const QString& html, bool indent);
    Blocks _expanded(const QString& html);
    // No blocks for HTML without text.
    Blocks _expanded_with_text(const QString& html);
    Blocks _resolve_token(const QString& token) const;
    int _keyword_id(const QString& title);
    // Each distinct tag's keyword id, in order.
    QList<int> _keyword_ids(const QStringList& tags);
    void _link_bookmarks(QList<BinderItem>& top);
    // The object's UUID, remembered as a bookmark target.
    QString _give_uuid(const QString& object_id);
    void _step();

    const Project& project_;
    const ExportOptions& options_;
    IdMap& ids_;
    TokenResolver resolver_;
    QList<Keyword> keywords_;
    ExportStats stats_;
    QHash<QString, QString> exported_;  // object id -> binder UUID, for bookmarks
    ExportProgress progress_;
    int done_ = 0;
    int total_ = 0;
};

// The text a scene exports: the current version's prose.
QString scene_prose(const Scene& scene);
// "Version {n} ({status})".
QString snapshot_title(const Scene& scene, int slot);

}  // namespace scriv
