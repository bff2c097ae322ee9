// Adding and editing index cards through the card dialog, for every place that offers it: the
// tool palette and its keys, the planner's cards, scene boxes and work boxes, and the timeline's
// strips. Built once with the planner, whose Add and Edit Card hooks it fills.
#pragma once

#include "model/card_container.h"

#include <QObject>

class CardDialog;
class PlannerHost;
struct CardFields;
class QWidget;

class CardOperations : public QObject {
    Q_OBJECT
public:
    explicit CardOperations(PlannerHost& planner, QObject* parent = nullptr);

    // The Add Card dialog; the new card goes to `container` when given (the loose cards
    // included), else to the scene selected in the outliner, else to the Writer's scene, else to
    // the loose cards. The Tags field starts with `prefill_tags`, each once.
    void add_card(const std::optional<CardContainer>& container = std::nullopt, const QStringList& prefill_tags = {});
    // Add Card for the scene selected in the outliner; asks for a scene when none is selected.
    void on_add_card_to_selected_scene();
    // The Edit Card dialog, centred over `anchor` when given. The card's picture stays as it is.
    // A card no list holds (deleted while a view still showed it, or while the dialog was open)
    // is not edited.
    void edit_card(const std::shared_ptr<Card>& card, QWidget* anchor = nullptr);

private:
    std::shared_ptr<Scene> _selected_outliner_scene() const;
    CardContainer _default_target() const;
    bool _is_in_project(const std::shared_ptr<Card>& card) const;
    // Runs the dialog; what it made of the card when the writer pressed OK on some text, which
    // also makes its colour theme the next dialog's first choice.
    std::optional<CardFields> _run(CardDialog& dialog) const;

    PlannerHost& planner_;
};
