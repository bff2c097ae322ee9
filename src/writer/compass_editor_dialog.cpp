/*
 * Edits a working copy of the compass sections and writes it back only on OK. The constructor
 * splits the sections into a movable list and an optional sources entry, and _rebuild_rows turns
 * both into rows whose check boxes write straight into that copy. Row clicks reach select_row
 * through the event filter, the move buttons go through _move_selected, and both paths end in
 * _update_buttons. Accepting stores the sections before it calls the apply hook, so the hook finds
 * the new choice in the settings.
 */
#include "writer/compass_editor_dialog.h"

#include "platform/qss_generator.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLoggingCategory>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

Q_LOGGING_CATEGORY(lcCompassEditor, "writer.compass.editor")

namespace {

constexpr int MIN_WIDTH = 420;
constexpr int MIN_HEIGHT = 480;
constexpr int ROW_MIN_HEIGHT = 34;
// Dynamic property holding a row's position in movable_; the event filter reads it back to learn
// which row was pressed.
const char* const ROW_INDEX = "compass_row_index";

// The unselected style keeps a transparent border as wide as the selected one, so a row's content
// does not shift when the selection changes.
QString row_style(bool selected)
{
    return selected ? QStringLiteral("QFrame { background: #dfe5dc; border: 1px solid #9fb39a; border-radius: 5px; }")
                    : QStringLiteral("QFrame { background: transparent; border: 1px solid transparent; "
                                     "border-radius: 5px; }");
}

}  // namespace

// Keeps a reference to the caller's settings, which must therefore outlive the dialog.
CompassEditorDialog::CompassEditorDialog(ordered_json& settings, std::function<QString(const QString&)> structure_label,
                                         std::function<void()> on_apply, QWidget* parent)
    : QDialog(parent), settings_(settings), structure_label_(std::move(structure_label)),
      on_apply_(std::move(on_apply))
{
    for (const CompassSectionChoice& section : ordered_compass_sections(settings_)) {
        // Held apart from movable_, so no index used for selecting or moving can reach it.
        if (section.key == QLatin1String("sources"))
            sources_ = section;
        else
            movable_.append(section);
    }
    setWindowTitle(tr("Compass Editor"));
    setMinimumSize(MIN_WIDTH, MIN_HEIGHT);
    auto* layout = new QVBoxLayout(this);
    auto* title = new QLabel(tr("Compass Sections"));
    title->setStyleSheet(QStringLiteral("font-size: 12pt; font-weight: bold;"));
    layout->addWidget(title);
    auto* hint = new QLabel(tr("Tick the sections to show. Click a row to select it, then use Move Up / Move Down to "
                               "reorder. These settings are saved with the current project."));
    hint->setWordWrap(true);
    hint->setProperty(HINT_PROPERTY, true);
    layout->addWidget(hint);

    auto* frame = new QFrame;
    frame->setObjectName(QStringLiteral("compass_rows"));
    frame->setStyleSheet(QStringLiteral("QFrame#compass_rows { background: #fafaf6; border: 1px solid #d0d4ca; "
                                        "border-radius: 6px; } QFrame#compass_rows QLabel { color: #2c352f; }"));
    rows_layout_ = new QVBoxLayout(frame);
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setWidget(frame);
    layout->addWidget(scroll, 1);

    auto* moves = new QHBoxLayout;
    move_up_ = new QPushButton(tr("▲ Move Up"));
    move_down_ = new QPushButton(tr("▼ Move Down"));
    connect(move_up_, &QPushButton::clicked, this, [this] { _move_selected(-1); });
    connect(move_down_, &QPushButton::clicked, this, [this] { _move_selected(+1); });
    moves->addWidget(move_up_);
    moves->addWidget(move_down_);
    moves->addStretch(1);
    layout->addLayout(moves);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &CompassEditorDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CompassEditorDialog::reject);
    layout->addWidget(buttons);

    selected_ = movable_.isEmpty() ? -1 : 0;
    _rebuild_rows();
}

void CompassEditorDialog::_rebuild_rows()
{
    // Widgets are deleted at once, which works because rebuilds start from the constructor or the
    // move buttons, not from inside a row. The trailing stretch has no widget, and deleting null
    // does nothing.
    while (QLayoutItem* item = rows_layout_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    rows_.clear();
    for (int index = 0; index < movable_.size(); ++index) {
        auto* row = new QFrame;
        row->setMinimumHeight(ROW_MIN_HEIGHT);
        row->setStyleSheet(row_style(index == selected_));
        row->setProperty(ROW_INDEX, index);
        row->installEventFilter(this);
        auto* row_layout = new QHBoxLayout(row);
        auto* check = new QCheckBox;
        check->setChecked(movable_[index].visible);
        // The captured index stays right because each reorder rebuilds the rows. Connecting after
        // setChecked keeps the initial fill from writing back.
        connect(check, &QCheckBox::toggled, this, [this, index](bool on) { movable_[index].visible = on; });
        auto* label = new QLabel(compass_section_label(movable_[index], structure_label_));
        label->setStyleSheet(QStringLiteral("font-size: 10pt; background: transparent; border: none;"));
        row_layout->addWidget(check);
        row_layout->addWidget(label, 1);
        rows_layout_->addWidget(row);
        rows_.append(row);
    }
    // This row gets no index property and no event filter and stays out of rows_, so a click
    // cannot select it; only its check box acts.
    if (sources_) {
        auto* row = new QFrame;
        row->setMinimumHeight(ROW_MIN_HEIGHT);
        row->setStyleSheet(QStringLiteral("QFrame { background: #efece4; border: 1px dashed #c0c5b8; border-radius: 5px; }"));
        auto* row_layout = new QHBoxLayout(row);
        auto* check = new QCheckBox;
        check->setChecked(sources_->visible);
        connect(check, &QCheckBox::toggled, this, [this](bool on) { sources_->visible = on; });
        auto* label = new QLabel(compass_section_label(*sources_, structure_label_) + tr("    (always last)"));
        label->setStyleSheet(QStringLiteral("font-size: 10pt; color: #555; background: transparent; border: none;"));
        row_layout->addWidget(check);
        row_layout->addWidget(label, 1);
        rows_layout_->addWidget(row);
    }
    rows_layout_->addStretch(1);
    _update_buttons();
}

bool CompassEditorDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonPress) {
        const QVariant index = watched->property(ROW_INDEX);
        // Objects without the property fall through to the default handling.
        if (index.isValid()) {
            select_row(index.toInt());
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void CompassEditorDialog::select_row(int row)
{
    if (row < 0 || row >= movable_.size())
        return;
    selected_ = row;
    // Restyles the rows instead of rebuilding them: the call may come from a row's own mouse
    // press, and a rebuild would delete that row during its event.
    for (int index = 0; index < rows_.size(); ++index)
        rows_[index]->setStyleSheet(row_style(index == selected_));
    _update_buttons();
}

void CompassEditorDialog::_move_selected(int step)
{
    const int target = selected_ + step;
    // The first test is needed on its own: with nothing selected, -1 plus a step of 1 gives target
    // 0, which would pass the range checks.
    if (selected_ < 0 || target < 0 || target >= movable_.size())
        return;
    movable_.swapItemsAt(selected_, target);
    selected_ = target;
    _rebuild_rows();
}

void CompassEditorDialog::_update_buttons()
{
    // With three movable rows, row 0 allows only down, row 1 both and row 2 only up; -1 disables
    // both buttons.
    move_up_->setEnabled(selected_ > 0);
    move_down_->setEnabled(selected_ >= 0 && selected_ < movable_.size() - 1);
}

QList<CompassSectionChoice> CompassEditorDialog::sections() const
{
    QList<CompassSectionChoice> all = movable_;
    if (sources_)
        all.append(*sources_);
    return all;
}

QStringList CompassEditorDialog::row_labels() const
{
    QStringList labels;
    for (const CompassSectionChoice& section : sections())
        labels.append(compass_section_label(section, structure_label_));
    return labels;
}

void CompassEditorDialog::accept()
{
    settings_ = compass_settings_record(sections());
    // A throwing hook is logged and the dialog still closes as accepted, with the new settings
    // already in place.
    try {
        if (on_apply_)
            on_apply_();
    } catch (const std::exception& e) {
        qCWarning(lcCompassEditor, "Compass apply hook failed: %s", e.what());
    }
    QDialog::accept();
}

#include "moc_compass_editor_dialog.cpp"
