// The left side of the Publisher's Preview page and the page navigation of its mode bar: the
// document's pages on a grey ground. Rendering the pages is the preview's own work; this pane
// holds the page label the pages are shown in and the placeholder page shown meanwhile, and
// shows them fitted to its width (the default) or at a zoom the writer chose.
#pragma once

#include "platform/clock.h"

#include <QPixmap>
#include <QScrollArea>

#include <array>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTextDocument;

class PreviewPane : public QScrollArea {
    Q_OBJECT
public:
    // The zooms the writer steps between, as fractions of the page's size at 96 dpi.
    static constexpr std::array<double, 7> ZOOM_STEPS{0.25, 0.5, 0.75, 1.0, 1.25, 1.5, 2.0};
    // Grey ground left either side of a page fitted to the pane's width.
    static constexpr int FIT_MARGIN = 12;
    // Resizes this close together make one change of the page's scale.
    static constexpr int SCALE_SETTLE_MS = 150;

    explicit PreviewPane(QWidget* parent = nullptr);

    QLabel* page_label() const { return page_label_; }
    // A blank page of the paper's preview size (a label of PAPER_SIZES) saying `message`.
    void show_placeholder_page(const QString& paper_label, const QString& message);
    // A page drawn at `drawn_scale` times its size at 96 dpi, shown at the pane's scale.
    void show_page(const QPixmap& page, double drawn_scale);
    // Rich text in place of a page, at the top of the pane in a column of SUMMARY_WIDTH pixels (the
    // pane's width when that is less) on the pane's own ground: the Designed Book's summary.
    void show_summary(const QString& html);
    static constexpr int SUMMARY_WIDTH = 760;
    // The summary shown, as plain text; empty while a page or placeholder shows.
    QString summary_text() const;
    // The page shown as it was drawn; none for the placeholder.
    const QPixmap& drawn_page() const { return page_; }

    // A zoom of the page at 96 dpi, kept within the steps; none fits the page to the pane's width.
    void set_zoom(std::optional<double> zoom);
    // Whole steps up (positive) or down from the scale shown; past the last step, nothing.
    void zoom_by_steps(int steps);
    // None while the page follows the pane's width.
    const std::optional<double>& chosen_zoom() const { return zoom_; }
    // The page's width shown over its width at 96 dpi.
    double scale() const;
    // Not the page's size, which follows the pane's width, as the pane's would follow it.
    QSize sizeHint() const override;

signals:
    // The writer chose or stepped the zoom.
    void zoom_changed();
    // The page has kept a new scale for a moment, the pane's resizes having stopped.
    void scale_settled();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // The summary's column fits the pane's width, its height the text; the text is laid out once
    // for that width and drawn into the label as a picture (a rich-text label lays out nested
    // tables several times over, which held the window 60 ms at each change of a setting).
    void _lay_out_summary();
    // A page or placeholder follows: the label is centred and sized to a page again.
    void _leave_summary();
    // Sizes the page label to the scale and draws the page into it.
    void _lay_out_page();

    QLabel* page_label_ = nullptr;
    QTextDocument* summary_ = nullptr;  // the summary while one shows, else none
    QString summary_html_;              // what it was made from
    QSize page_size_;                   // at 96 dpi
    QPixmap page_;                      // as drawn; none while the placeholder shows
    std::optional<double> zoom_;
    double settled_scale_ = 0.0;
    ClockTimer settle_timer_;
};

// "Previous", "Page 1 / 1", "Next", the page field and the zoom. The pages turn once the preview
// renders them; until then the navigation shows one page and offers no turn.
class PageNavigation : public QWidget {
    Q_OBJECT
public:
    // The zoom box chooses the zoom of `pane` and shows the pane's zoom however it was chosen.
    explicit PageNavigation(PreviewPane& pane, QWidget* parent = nullptr);

    // Page 1 of 1: nothing to turn to.
    void reset();
    // "Page 2 / 10", followed by " (preview)" when the document goes on past the pages shown.
    void show_page(int page, int count, bool document_goes_on);
    // "Fit Width", then every zoom step in per cent.
    QComboBox* zoom_box() const { return zoom_box_; }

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
    QComboBox* zoom_box_ = nullptr;
};
