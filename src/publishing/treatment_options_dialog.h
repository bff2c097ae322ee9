// The choices of a treatment export before the file is asked for: the font and paper, the titles
// and summaries of each level, and what each scene shows.
#pragma once

#include "publishing/treatment_html.h"
#include "publishing/treatment_options.h"

#include <QDialog>
#include <QList>

class QCheckBox;
class QComboBox;

class TreatmentOptionsDialog : public QDialog {
    Q_OBJECT
public:
    // The levels are named with `labels`; the font box starts at `project_font` when it lists it.
    TreatmentOptionsDialog(const TreatmentLabels& labels, const QString& project_font, QWidget* parent = nullptr);

    TreatmentOptions options() const;

    QComboBox* font_box() const { return font_box_; }
    QComboBox* paper_box() const { return paper_box_; }

private:
    // The check box of one of the options' switches, named after it and set as the options' default.
    QCheckBox* _option_box(const QString& text, const QString& option);

    QComboBox* font_box_ = nullptr;
    QComboBox* paper_box_ = nullptr;
    QList<QCheckBox*> option_boxes_;
};
