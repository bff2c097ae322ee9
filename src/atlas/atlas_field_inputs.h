// The inputs of an Atlas item's custom fields, one kind per template field type: each shows the
// item's stored value and hands every change to its store at once, so nothing typed waits.
#pragma once

#include "model/atlas_record.h"

#include <QWidget>

#include <functional>

class QLabel;
class QToolButton;

// Puts a field's new value into the item (and marks the project changed).
using FieldStore = std::function<void(const ordered_json& value)>;

// The input of `field` showing `stored` (null when the item has no value under the label); the
// field's label is the checkbox's own text, every other kind's label stands beside it.
QWidget* make_field_input(const AtlasField& field, const ordered_json& stored, const FieldStore& store);

// Five stars: the value is the number filled. Clicking star k sets k, or 0 when k is already set.
class StarRating : public QWidget {
    Q_OBJECT
public:
    static constexpr int STARS = 5;

    // Shows `value` clamped to 0 to 5.
    StarRating(int value, std::function<void(int)> changed, QWidget* parent = nullptr);
    int value() const { return value_; }
    QToolButton* star(int k) const { return stars_[k - 1]; }

private:
    void _click(int k);
    void _show();

    int value_ = 0;
    std::function<void(int)> changed_;
    QList<QToolButton*> stars_;
};

// A colour: a swatch to click for the colour dialog, and the value as text beside it.
class ColourField : public QWidget {
    Q_OBJECT
public:
    ColourField(const QString& value, std::function<void(const QString&)> changed, QWidget* parent = nullptr);
    QString value() const { return value_; }
    QToolButton* swatch() const { return swatch_; }
    // Opens the colour dialog and keeps an accepted colour as "#rrggbb".
    void pick();

private:
    void _show();

    QString value_;
    std::function<void(const QString&)> changed_;
    QToolButton* swatch_ = nullptr;
    QLabel* text_ = nullptr;
};
