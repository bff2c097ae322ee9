// Undo commands that change index cards directly: add, edit, delete and move one card, and empty
// or delete a container's cards. They keep the cards they take out, so undo and redo put the very
// same objects back (ids never change), and they ask the planner to rebuild only the containers
// they touched.
#pragma once

#include "model/command_host.h"

#include <QUndoCommand>

// Puts a new card at the end of the container's list; a redo after an undo puts it back at the
// same index, not at the list's end as it is then. Registers the card's tags with the atlas.
class AddCardCommand final : public QUndoCommand {
public:
    AddCardCommand(CommandHost& host, CardContainer container, std::shared_ptr<Card> card,
                   QUndoCommand* parent = nullptr);
    void redo() override;
    void undo() override;

private:
    CommandHost& host_;
    const CardContainer container_;
    const std::shared_ptr<Card> card_;
    qsizetype index_ = -1;  // fixed by the first redo: the list's length then
};

// Sets a card's seven edited fields. It has no text of its own: it runs on its own or inside the
// caller's command. New tags are registered when the command is built and stay after an undo.
class EditCardCommand final : public QUndoCommand {
public:
    EditCardCommand(CommandHost& host, std::shared_ptr<Card> card, const QString& new_text, const QStringList& new_tags,
                    int new_theme, std::optional<int> new_icon, std::optional<QString> new_image_b64 = std::nullopt,
                    std::optional<QString> new_image_name = std::nullopt,
                    std::optional<QString> new_thumb_b64 = std::nullopt, QUndoCommand* parent = nullptr);
    void redo() override;
    void undo() override;

private:
    struct Fields {
        QString text;
        QStringList tags;
        int theme = 0;
        std::optional<int> icon;
        std::optional<QString> image_b64;
        std::optional<QString> image_name;
        std::optional<QString> thumb_b64;
    };
    static Fields _fields_of(const Card& card);
    void _apply(const Fields& fields);

    CommandHost& host_;
    const std::shared_ptr<Card> card_;
    const Fields old_;
    const Fields new_;
};

// Takes the card itself out of the container's list; undo puts it back at the index it had
// when the command was built.
class DeleteCardCommand final : public QUndoCommand {
public:
    DeleteCardCommand(CommandHost& host, std::shared_ptr<Card> card, CardContainer container,
                      QUndoCommand* parent = nullptr);
    void redo() override;
    void undo() override;

private:
    CommandHost& host_;
    const std::shared_ptr<Card> card_;
    const CardContainer container_;
    const qsizetype index_;  // at construction; -1 when the card was not in the list
    bool removed_ = false;   // the last redo found the card
};

// Moves a card to a gap of the target list (see gap_insert_index); a gap outside the list
// appends. Undo takes the card from the target wherever it now is and puts it back at the index
// it had in the source when the command was built.
class MoveCardCommand final : public QUndoCommand {
public:
    MoveCardCommand(CommandHost& host, CardContainer source, CardContainer target, std::shared_ptr<Card> card,
                    int new_index, QUndoCommand* parent = nullptr);
    void redo() override;
    void undo() override;

private:
    CommandHost& host_;
    const CardContainer source_;
    const CardContainer target_;
    const std::shared_ptr<Card> card_;
    const qsizetype old_index_;  // in the source list at construction
    const int new_index_;        // gap in the target list
    bool moved_ = false;         // the last redo found the card in the source list
};

// Takes all cards out of a container's list, optionally handing them to the loose cards; the
// shared part of EmptyCardsCommand and DeleteCardsCommand.
class ClearCardsCommand : public QUndoCommand {
public:
    void redo() override;
    void undo() override;

protected:
    ClearCardsCommand(CommandHost& host, CardContainer container, bool to_loose_cards, const QString& text,
                      QUndoCommand* parent);

private:
    bool _hands_to_loose_cards() const;
    void _refresh();

    CommandHost& host_;
    const CardContainer container_;
    const bool to_loose_cards_;
    QList<std::shared_ptr<Card>> taken_;  // by the last redo
};

// Moves a container's cards, in order, to the end of the loose cards; emptying the loose cards
// themselves removes them.
class EmptyCardsCommand final : public ClearCardsCommand {
public:
    EmptyCardsCommand(CommandHost& host, CardContainer container, QUndoCommand* parent = nullptr);
};

// Removes every card of a container (or of the loose cards).
class DeleteCardsCommand final : public ClearCardsCommand {
public:
    DeleteCardsCommand(CommandHost& host, CardContainer container, QUndoCommand* parent = nullptr);
};
