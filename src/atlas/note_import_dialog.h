// The notes import's choice of split points: every candidate listed and ticked, the number of
// notes the ticks make, and import as one note, as separate notes, or not at all.
#pragma once

#include "atlas/note_import.h"

#include <QDialog>

class QLabel;
class QListWidget;
class QPushButton;

class NoteImportDialog : public QDialog {
    Q_OBJECT
public:
    NoteImportDialog(const QList<DividerCandidate>& candidates, int total_words, const QString& source_name,
                     QWidget* parent = nullptr);

    // No value when cancelled; an empty list for one note; else the ticked split points.
    std::optional<QList<DividerCandidate>> get_result() const { return result_; }

    QListWidget* candidate_list() const { return list_; }
    QLabel* count_label() const { return count_label_; }
    QPushButton* single_button() const { return single_button_; }
    QPushButton* separate_button() const { return separate_button_; }

    // How a candidate is listed: its kind's label, two blanks and its text, cut short when long.
    static QString candidate_label(const DividerCandidate& candidate);

private:
    QList<DividerCandidate> _ticked() const;
    void _update_count();
    void _finish(std::optional<QList<DividerCandidate>> result);

    QList<DividerCandidate> candidates_;
    QListWidget* list_;
    QLabel* count_label_;
    QPushButton* single_button_;
    QPushButton* separate_button_;
    std::optional<QList<DividerCandidate>> result_;
};
