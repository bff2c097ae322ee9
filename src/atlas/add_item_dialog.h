// Adding an item to a category ("Add Item"): its name and its tag, the tag proposed from the
// name's first word until the writer types one.
#pragma once

#include <QDialog>

#include <functional>

class QLineEdit;

class AddItemDialog : public QDialog {
    Q_OBJECT
public:
    // `tag_taken` says whether a tag is in use already, for the proposal.
    AddItemDialog(QWidget* parent, const QString& category_plural, std::function<bool(const QString&)> tag_taken);

    QLineEdit* name_field() const { return name_; }
    QLineEdit* tag_field() const { return tag_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void _propose_tag();

    QLineEdit* name_;
    QLineEdit* tag_;
    std::function<bool(const QString&)> tag_taken_;
};
