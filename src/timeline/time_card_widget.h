// One card on a timeline strip: the card's text on its colour, cut with "..." when it does not fit,
// the selection outline, and the mouse and keys that select, drag, edit and delete it.
#pragma once

#include "model/card.h"
#include "planning/planner_target.h"

#include <QWidget>

#include <optional>

class QMenu;
class QTextDocument;
class StripContent;
class TimelineWidget;

// What a card shows in an area: its HTML when that fits, else the longest beginning of its plain
// text that fits followed by "...".
struct FittedCardText {
    QString text;
    bool rich = true;
};

class TimeCardWidget : public QWidget, public PlannerTargetWidget {
    Q_OBJECT
public:
    static constexpr int PADDING = 5;
    static constexpr int RADIUS = 5;
    static constexpr int FIT_CACHE_LIMIT = 4000;

    TimeCardWidget(std::shared_ptr<Card> card, StripContent& row, TimelineWidget& timeline, QWidget* parent = nullptr);
    ~TimeCardWidget() override;

    const std::shared_ptr<Card> card;
    // The row that showed the card when the widget was made; a drag starts from it.
    StripContent& row;

    // Renders the text again when the card's text, icon or theme, or the widget's size changed.
    void update_text();
    // What the card shows now.
    const FittedCardText& shown_text();
    void edit_card();
    // Fills the card's menu: edit, and delete this card or the whole selection.
    void fill_context_menu(QMenu& menu);
    // The fitted form of `html` in `area` with `font`; cached across cards. When it is the HTML,
    // `laid_out` (if given) holds it laid out for painting.
    static FittedCardText fit_card_text(const QString& html, const QSize& area, const QFont& font,
                                        QTextDocument* laid_out = nullptr);
    static qsizetype fit_cache_size();

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    struct RenderKey {
        QString text;
        std::optional<int> icon;
        int theme = 0;
        QSize size;
        bool operator==(const RenderKey&) const = default;
    };
    RenderKey _render_key() const;
    QString _html() const;
    void _delete_cards(const QList<std::shared_ptr<Card>>& cards);
    QList<std::shared_ptr<Card>> _selected_cards() const;

    TimelineWidget& timeline_;
    std::optional<RenderKey> rendered_;
    std::optional<FittedCardText> fitted_;
    std::unique_ptr<QTextDocument> document_;  // the rich text, laid out once per render
    std::optional<QPoint> press_pos_;
};
