// A titled part of a long settings column that folds away: a bold title button with an arrow
// above a form of labelled rows, which is hidden while the section is closed.
#pragma once

#include <QWidget>

class QFormLayout;
class QToolButton;

class CollapsibleSection : public QWidget {
    Q_OBJECT
public:
    CollapsibleSection(const QString& title, bool open, QWidget* parent = nullptr);

    // Where the fields go: made as its children, they join the form without being moved, which
    // under a style sheet would restyle each one (and make each choice box build its popup).
    QWidget* body() const { return body_; }
    // A row of the form; an empty label gives the field the whole width.
    void add_row(const QString& label, QWidget* widget);
    // Shows or hides a row added earlier, its label with it.
    void set_row_visible(QWidget* widget, bool visible);

    bool is_open() const;
    void set_open(bool open);
    QToolButton* title_button() const { return title_; }

private:
    QToolButton* title_ = nullptr;
    QWidget* body_ = nullptr;
    QFormLayout* form_ = nullptr;
};
