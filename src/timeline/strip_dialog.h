// The strip dialog: a strip's name, its tag filter as three comma-separated lists, and its colour
// theme picked from a grid of swatches. It always writes the current form of the filter.
#pragma once

#include "timeline/timeline_widget.h"

#include <QAbstractButton>
#include <QDialog>

class QButtonGroup;
class QLineEdit;

// A checkable colour square with a tick when checked; the tick is dark on light colours and light
// on dark ones.
class SwatchButton : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr int SIDE = 30;

    SwatchButton(const QColor& colour, QWidget* parent = nullptr);

    const QColor& colour() const { return colour_; }
    // The tick's colour on this swatch.
    QColor tick_colour() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QColor colour_;
    bool hovered_ = false;
};

class StripDialog : public QDialog {
    Q_OBJECT
public:
    StripDialog(const QString& name, int theme, const QString& tags, QWidget* parent = nullptr);

    // The name as typed, the checked theme (0 when none is) and the encoded filter.
    StripValues get_data() const;

    // Shows the dialog modally; no value when cancelled.
    static std::optional<StripValues> ask(const StripValues& start, QWidget* parent);

    QLineEdit* name_edit;
    QLineEdit* any_of_edit;
    QLineEdit* at_least_edit;
    QLineEdit* exclude_edit;
    QList<SwatchButton*> swatches;

private:
    QButtonGroup* swatch_group_;
};
