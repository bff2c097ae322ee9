// The card editors' text field: rich text typed with its own bold and italic, but whatever is
// pasted or dropped arrives as plain text, so formatting from other programs never enters a card.
#pragma once

#include <QTextEdit>

class PlainTextPasteEdit : public QTextEdit {
    Q_OBJECT
public:
    explicit PlainTextPasteEdit(QWidget* parent = nullptr);

protected:
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;
};
