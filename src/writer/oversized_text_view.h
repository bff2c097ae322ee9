// A scene text too large to edit, shown read-only in place of the editor: a notice saying why and
// that the text stays as it is stored, and the text in lines that are laid out only as they come
// into sight. The writer can read, select and copy it.
#pragma once

#include <QWidget>

#include <memory>

class QLabel;
class QPlainTextEdit;
class QTextDocument;
class QVBoxLayout;
struct OversizedText;

class OversizedTextView : public QWidget {
    Q_OBJECT
public:
    explicit OversizedTextView(QWidget* parent = nullptr);
    ~OversizedTextView() override;

    void show_text(const OversizedText& text);

    // Made with the first text shown; none before.
    QLabel* notice() const { return notice_; }
    QPlainTextEdit* lines_view() const { return lines_view_; }

private:
    void _build_parts();

    QVBoxLayout* layout_ = nullptr;
    QLabel* notice_ = nullptr;
    QPlainTextEdit* lines_view_ = nullptr;
    std::shared_ptr<QTextDocument> shown_;  // the view does not own the document it shows
};
