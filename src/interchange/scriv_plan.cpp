#include "interchange/scriv_plan.h"

#include "interchange/scriv_format.h"
#include "interchange/scriv_package.h"

#include <QHash>

namespace {

constexpr int MAX_OLDER_VERSIONS = 3;

const QString IMPORTED_BOOK = QStringLiteral("Imported Book");
const QString FIRST_ACT = QStringLiteral("Act 1");
const QString FIRST_CHAPTER = QStringLiteral("Chapter 1");
const QString IMPORTED_SOURCES = QStringLiteral("Imported Sources");

const QStringList IMAGE_EXTENSIONS = {"png", "jpg", "jpeg", "gif", "webp", "bmp", "tif", "tiff"};

QString or_default(const QString& text, const QString& fallback) { return text.isEmpty() ? fallback : text; }

// Walks the binder in order with a current book, act, chapter and scene, adding what each role
// asks for; a level is opened when something below it arrives without one.
class PlanWalk {
public:
    PlanWalk(const ScrivBinder& binder, const ScrivRoles& roles, ScrivPackage& package, bool with_content,
             const PlanProgress& progress)
        : binder_(binder), roles_(roles), package_(package), with_content_(with_content), progress_(progress)
    {
    }

    ImportPlan run()
    {
        for (const ScrivNode& root : binder_.roots)
            walk(root);
        if (plan_.books.isEmpty())
            plan_.warnings.append(
                QStringLiteral("No manuscript scenes were found — nothing to import into the outline."));
        if (binder_.refused_items > 0)
            plan_.warnings.append(counted(binder_.refused_items, QStringLiteral("binder item"))
                                  + QStringLiteral(" left out: a UUID or extension that leads outside the project."));
        return std::move(plan_);
    }

private:
    ScrivRole role_of(const ScrivNode& node) const { return roles_.value(node.uuid, ScrivRole::Flatten); }

    void walk(const ScrivNode& node)
    {
        switch (role_of(node)) {
        case ScrivRole::Ignore:
            return;
        case ScrivRole::Source:
            walk_source(node, or_default(node.title, IMPORTED_SOURCES));
            return;
        case ScrivRole::Book:
            open_book(node.title, package_.synopsis(node.uuid));
            break;
        case ScrivRole::Act:
            open_act(node.title, package_.synopsis(node.uuid));
            break;
        case ScrivRole::Chapter:
            open_chapter(node.title, package_.synopsis(node.uuid));
            if (package_.has_content_file_text(node.uuid)) {
                add_scene(scene_record(node, or_default(node.title, QStringLiteral("Opening")), QString()));
                scene_ = nullptr;
            }
            break;
        case ScrivRole::Card:
            if (scene_) {
                scene_->cards.append(card_record(node));
                break;
            }
            [[fallthrough]];
        case ScrivRole::Scene:
            add_scene(scene_record(node, or_default(node.title, QStringLiteral("Untitled Scene")),
                                   package_.synopsis(node.uuid)));
            break;
        case ScrivRole::Flatten:
            break;
        }
        for (const ScrivNode& child : node.children)
            walk(child);
    }

    void open_book(const QString& name, const QString& summary)
    {
        plan_.books.append({or_default(name, IMPORTED_BOOK), summary, {}});
        book_ = &plan_.books.last();
        act_ = nullptr;
        chapter_ = nullptr;
        scene_ = nullptr;
    }

    void open_act(const QString& name, const QString& summary)
    {
        if (!book_)
            open_book(IMPORTED_BOOK, {});
        book_->acts.append({or_default(name, FIRST_ACT), summary, {}});
        act_ = &book_->acts.last();
        chapter_ = nullptr;
        scene_ = nullptr;
    }

    void open_chapter(const QString& name, const QString& summary)
    {
        if (!act_)
            open_act(FIRST_ACT, {});
        act_->chapters.append({or_default(name, FIRST_CHAPTER), summary, {}});
        chapter_ = &act_->chapters.last();
        scene_ = nullptr;
    }

    void add_scene(PlanScene scene)
    {
        if (!chapter_)
            open_chapter(FIRST_CHAPTER, {});
        chapter_->scenes.append(std::move(scene));
        scene_ = &chapter_->scenes.last();
        ++scenes_done_;
        if (progress_)
            progress_(scenes_done_);
    }

    QStringList keyword_titles(const ScrivNode& node, bool without_card_keyword) const
    {
        QStringList titles;
        for (const int id : node.keywords) {
            const auto found = binder_.keywords.constFind(id);
            if (found == binder_.keywords.constEnd())
                continue;
            if (without_card_keyword && found->trimmed() == scriv::CARD_KEYWORD)
                continue;
            titles.append(*found);
        }
        return titles;
    }

    static int theme_of(const ScrivNode& node)
    {
        const int theme = node.label_id - scriv::FIRST_THEME_LABEL;
        return theme >= 0 && theme < scriv::THEME_COUNT ? theme : 0;
    }

    PlanScene scene_record(const ScrivNode& node, const QString& name, const QString& summary)
    {
        PlanScene scene;
        scene.name = name;
        scene.uuid = node.uuid;
        scene.bookmarks = node.bookmarks;
        scene.summary = summary;
        scene.status = status_from_name(binder_.statuses.value(node.status_id));
        scene.publish = node.include_in_compile;
        scene.tags = keyword_titles(node, false);
        scene.theme = theme_of(node);
        if (with_content_) {
            scene.content_html = package_.content_html(node.uuid);
            scene.notes = package_.notes_html(node.uuid);
            const QList<ScrivSnapshot> snapshots = package_.snapshots(node.uuid);
            for (qsizetype i = 0; i < snapshots.size() && i < MAX_OLDER_VERSIONS; ++i)
                scene.versions.append(snapshots[i].html);
        }
        return scene;
    }

    PlanCard card_record(const ScrivNode& node)
    {
        return {with_content_ ? package_.content_html(node.uuid) : QString(), keyword_titles(node, true),
                theme_of(node)};
    }

    void walk_source(const ScrivNode& node, const QString& album)
    {
        const ScrivRole role = role_of(node);
        if (role == ScrivRole::Ignore)
            return;
        // A branch inside the source material that the writer mapped onto the story tree.
        if (ROLE_DEPTH.contains(role)) {
            walk(node);
            return;
        }
        QString children_album = album;
        if (node.is_folder())
            children_album = or_default(node.title, album);
        else
            add_source_item(album, source_record(node));
        for (const ScrivNode& child : node.children)
            walk_source(child, children_album);
    }

    PlanSourceItem source_record(const ScrivNode& node)
    {
        PlanSourceItem item;
        item.name = or_default(node.title, QStringLiteral("Untitled"));
        item.uuid = node.uuid;
        item.bookmarks = node.bookmarks;
        QString ext = node.file_extension.toLower();
        if (ext.startsWith(QLatin1Char('.')))
            ext.remove(0, 1);
        if (node.type == scriv::TYPE_IMAGE || IMAGE_EXTENSIONS.contains(ext)) {
            item.type = QStringLiteral("image");
            item.ext = or_default(ext, QStringLiteral("png"));
        } else if (ext == QLatin1String("pdf") || node.type == scriv::TYPE_PDF) {
            item.type = QStringLiteral("pdf");
        } else {
            item.type = QStringLiteral("note");
            if (with_content_)
                item.html = package_.content_html(node.uuid);
        }
        return item;
    }

    void add_source_item(const QString& album, PlanSourceItem item)
    {
        auto found = album_index_.constFind(album);
        if (found == album_index_.constEnd()) {
            found = album_index_.insert(album, plan_.sources.size());
            plan_.sources.append({album, {}});
        }
        plan_.sources[*found].items.append(std::move(item));
    }

    const ScrivBinder& binder_;
    const ScrivRoles& roles_;
    ScrivPackage& package_;
    const bool with_content_;
    const PlanProgress& progress_;

    ImportPlan plan_;
    QHash<QString, qsizetype> album_index_;
    // Point into the plan's lists; each is replaced whenever its list grows.
    PlanBook* book_ = nullptr;
    PlanAct* act_ = nullptr;
    PlanChapter* chapter_ = nullptr;
    PlanScene* scene_ = nullptr;
    int scenes_done_ = 0;
};

}  // namespace

PlanCounts ImportPlan::counts() const
{
    PlanCounts counts;
    counts.books = int(books.size());
    for (const PlanBook& book : books) {
        counts.acts += int(book.acts.size());
        for (const PlanAct& act : book.acts) {
            counts.chapters += int(act.chapters.size());
            for (const PlanChapter& chapter : act.chapters) {
                counts.scenes += int(chapter.scenes.size());
                for (const PlanScene& scene : chapter.scenes)
                    counts.cards += int(scene.cards.size());
            }
        }
    }
    for (const PlanAlbum& album : sources)
        counts.source_items += int(album.items.size());
    return counts;
}

QString counted(int count, const QString& noun)
{
    return QStringLiteral("%1 %2%3").arg(count).arg(noun, count == 1 ? QString() : QStringLiteral("s"));
}

QString status_from_name(const QString& name)
{
    static const QHash<QString, QString> STATUS_NAME_MAP = {{"idea", "Idea"},
                                                            {"to do", "Idea"},
                                                            {"no status", "Idea"},
                                                            {"outline", "Idea"},
                                                            {"draft", "Draft"},
                                                            {"first draft", "Draft"},
                                                            {"revision", "Revision"},
                                                            {"revised draft", "Revision"},
                                                            {"second draft", "Revision"},
                                                            {"final", "Final"},
                                                            {"final draft", "Final"},
                                                            {"done", "Final"},
                                                            {"complete", "Final"}};
    return STATUS_NAME_MAP.value(name.trimmed().toLower(), QStringLiteral("Draft"));
}

ImportPlan assemble_plan(const ScrivBinder& binder, const ScrivRoles& roles, ScrivPackage& package, bool with_content,
                         const PlanProgress& progress)
{
    return PlanWalk(binder, roles, package, with_content, progress).run();
}
