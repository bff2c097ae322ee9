// The Mentions and Activity panels' scenes as one list: each scene's heading, its excerpts and, in
// Activity, its card tiles. Headings and excerpts are painted from their rich text, only those on
// screen, so a word on every scene of a long book costs a thousand measurements, not a thousand
// widgets; the excerpt under the pointer becomes a real label, so its words select and copy as
// before. The list is as tall as its rows: the profile's own scroll area scrolls it.
#pragma once

#include <QAbstractListModel>
#include <QListView>
#include <QStringList>

#include <functional>
#include <memory>

struct Card;

// What one scene holds for an Atlas item.
struct SceneFindings {
    QString chapter_name;
    QString scene_name;
    QStringList excerpts;
    QList<std::shared_ptr<Card>> cards;
};

class SceneFindingsModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum class RowKind { Heading, Excerpt, Card };
    // The row's RowKind, as an int.
    static constexpr int KIND_ROLE = Qt::UserRole + 1;

    using QAbstractListModel::QAbstractListModel;

    // The scene's heading, then its excerpts, then its cards when `with_cards`.
    void append(const SceneFindings& scene, bool with_cards);
    RowKind kind(int row) const { return rows_.at(row).kind; }
    const std::shared_ptr<Card>& card(int row) const { return rows_.at(row).card; }

    int rowCount(const QModelIndex& parent = {}) const override;
    // The rich text of a heading or an excerpt; KIND_ROLE for every row.
    QVariant data(const QModelIndex& index, int role) const override;

private:
    struct Row {
        RowKind kind;
        QString html;
        std::shared_ptr<Card> card;
    };
    QList<Row> rows_;
};

class SceneFindingsList : public QListView {
    Q_OBJECT
public:
    using CardTile = std::function<QWidget*(const std::shared_ptr<Card>& card)>;

    explicit SceneFindingsList(CardTile card_tile, QWidget* parent = nullptr);

    // Lists the scene and measures its rows at the list's width, so the cost lands in the caller's
    // turn rather than in one later layout of every row.
    void append(const SceneFindings& scene, bool with_cards);
    const SceneFindingsModel& findings() const { return *model_; }
    // The row's height, gap included, as last measured; a row never measured is measured now at
    // the list's width. Rows measured at another width keep their height until measured again.
    int row_height(const QStyleOptionViewItem& option, const QModelIndex& index);

protected:
    void updateGeometries() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Measured {
        int width = -1;  // none yet
        int height = 0;
    };

    // Measures again the rows measured at another width, a turn's budget at a time, so a new
    // width never lays out a thousand excerpts at once; the list is laid out anew after each turn.
    void _catch_up();
    // The excerpt under the pointer as a selectable label; the one before goes back to paint.
    void _hover(const QModelIndex& index);

    SceneFindingsModel* model_ = nullptr;  // a child, so it outlives the view's own teardown
    CardTile card_tile_;
    QPersistentModelIndex live_excerpt_;
    QList<Measured> heights_;  // by row
    qsizetype next_to_catch_up_ = 0;
    bool catch_up_queued_ = false;
};
