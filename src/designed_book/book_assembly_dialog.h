// The small floating window the designed_book command shows while it assembles a book: a title,
// what is being done, a bar over the rows and a Cancel button.
#pragma once

#include <QWidget>

class QLabel;
class QProgressBar;
class QPushButton;

class AssemblyProgressDialog : public QWidget {
    Q_OBJECT
public:
    explicit AssemblyProgressDialog(int row_count, QWidget* parent = nullptr);

    // "Page {current} of {total} — {content}".
    void show_row(int row_number, int row_count, const QString& content_name);
    // The bar full, "Finishing up…" and Cancel no longer offered.
    void show_finishing();
    QString subtitle() const;
    bool cancel_requested() const { return cancel_requested_; }

signals:
    void cancel_clicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    QLabel* subtitle_;
    QProgressBar* bar_;
    QPushButton* cancel_;
    QPoint drag_offset_;
    bool cancel_requested_ = false;
};
