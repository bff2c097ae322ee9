// One card of the scene in the compass, edited in place: its icon, its rich text, its picture
// and its tags, in the card's colours.
#pragma once

#include <QFrame>

#include <memory>

class CompassHost;
class CompassTextEdit;
struct Card;

class CompassCard : public QFrame {
    Q_OBJECT
public:
    static constexpr int IMAGE_WIDTH = 220;
    static constexpr int ICON_SIDE = 18;

    CompassCard(std::shared_ptr<Card> card, CompassHost& host, QWidget* parent = nullptr);

    // "bold" toggles the weight, "italic" the slant, of the selection and of what is typed next.
    void apply_format(const QString& format);
    CompassTextEdit* editor() const { return editor_; }
    const std::shared_ptr<Card>& card() const { return card_; }

signals:
    void focused(CompassCard* card);

private:
    QWidget* _build_top_row();
    void _add_image(class QVBoxLayout* layout);
    void _add_tags(class QVBoxLayout* layout);

    std::shared_ptr<Card> card_;
    CompassHost& host_;
    CompassTextEdit* editor_ = nullptr;
};
