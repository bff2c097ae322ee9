// How changes to cards, work boxes, scenes and chapters reach the boards: a full refresh, a
// targeted refresh of card containers or of chapters, and a nesting scope that folds everything
// asked for inside it into exactly one refresh at its outermost end. The planner plugs in what
// each refresh does; until then the requests are harmless. Handlers receive distinct entries in
// first-seen order (the loose cards once, no empty chapters) and are not called for none; a
// planner without a chapter handler gets a full refresh instead.
#pragma once

#include "model/card_container.h"

#include <QList>

#include <functional>

class PlannerRefresh {
public:
    struct Handlers {
        std::function<void()> full;
        std::function<void(const QList<CardContainer>&)> containers;
        std::function<void(const QList<std::shared_ptr<Chapter>>&)> chapters;
        // A book came into the project's books or left them.
        std::function<void(const std::shared_ptr<Book>&)> book;
        // The story tree changed its rows.
        std::function<void()> tree;
        // The container of a card, looked up by the card's id; no value when it is nowhere.
        std::function<std::optional<CardContainer>(const std::shared_ptr<Card>&)> container_of;
    };

    void set_handlers(Handlers handlers);

    void refresh_planner();
    void refresh_planner_for_containers(const QList<CardContainer>& containers);
    void refresh_planner_for_chapters(const QList<std::shared_ptr<Chapter>>& chapters);
    void refresh_planner_for_card(const std::shared_ptr<Card>& card);
    // A whole book was added to the project's books or taken out of them: a planner that can
    // take in or drop one book's rows does so, any other rebuilds everything.
    void refresh_planner_for_book(const std::shared_ptr<Book>& book);
    // The story tree's rows changed (added, taken out, moved or renamed in the outliner): a
    // planner that can bring its board in line with the tree keeps what still shows the same and
    // does the rest of a full refresh, any other rebuilds everything.
    void refresh_planner_for_tree();

    // While a scope lives the six calls above only record what they would do; when the
    // outermost scope ends, also by an exception, exactly one refresh runs: a full one when a
    // full, chapter, book or tree refresh was asked for, else one targeted refresh of the distinct
    // containers in first-seen order.
    class Scope {
    public:
        explicit Scope(PlannerRefresh& refresh);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        PlannerRefresh& refresh_;
    };
    [[nodiscard]] Scope suspend_planner_refresh() { return Scope(*this); }

    bool is_suspended() const { return suspended_ > 0; }

private:
    void _end_scope();

    Handlers handlers_;
    int suspended_ = 0;
    bool pending_full_ = false;
    QList<CardContainer> pending_containers_;
};
