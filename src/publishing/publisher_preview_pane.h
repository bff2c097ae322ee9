// The left side of the Publisher's Preview page and the page navigation of its mode bar: the
// document's pages on a grey ground. Rendering the pages is the preview's own work; this pane
// holds the page label the pages are shown in and the placeholder page shown meanwhile.
#pragma once

#include <QScrollArea>

class QLabel;
class QPixmap;
class QLineEdit;
class QPushButton;

class PreviewPane : public QScrollArea {
    Q_OBJECT
public:
    explicit PreviewPane(QWidget* parent = nullptr);

    QLabel* page_label() const { return page_label_; }
    // A blank page of the paper's preview size (a label of PAPER_SIZES) saying `message`.
    void show_placeholder_page(const QString& paper_label, const QString& message);
    // A drawn page at its size at 96 dpi, whatever density it was drawn at.
    void show_page(const QPixmap& page);

private:
    QLabel* page_label_ = nullptr;
};

// "Previous", "Page 1 / 1", "Next" and the page field. The pages turn once the preview renders
// them; until then the navigation shows one page and offers no turn.
class PageNavigation : public QWidget {
    Q_OBJECT
public:
    explicit PageNavigation(QWidget* parent = nullptr);

    // Page 1 of 1: nothing to turn to.
    void reset();
    // "Page 2 / 10", followed by " (preview)" when the document goes on past the pages shown.
    void show_page(int page, int count, bool document_goes_on);

signals:
    void previous_requested();
    void next_requested();
    // The text typed in the page field; the field is emptied.
    void jump_requested(const QString& text);

private:
    QPushButton* previous_ = nullptr;
    QLabel* page_ = nullptr;
    QPushButton* next_ = nullptr;
    QLineEdit* jump_ = nullptr;
};
