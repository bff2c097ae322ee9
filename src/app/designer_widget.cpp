#include "app/designer_widget.h"

#include "designer/color_panel.h"
#include "designer/draw_main_window.h"

#include <QVBoxLayout>

DesignerWidget::DesignerWidget(DesignerHost& host, QUndoStack& undo_stack, QWidget* parent)
    : QWidget(parent), draw_main_(std::make_unique<DrawMainWindow>())
{
    blank_state_ = draw_main_->export_state();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(draw_main_->setup_draw_app(host, this, StagedBuildMode::InStages));
    draw_main_->set_undo_stack(&undo_stack);
}

// The window goes with the members, before the page's children: it deletes the widgets it built,
// which sit in this page, while they still exist.
DesignerWidget::~DesignerWidget() = default;

bool DesignerWidget::build_next_stage() { return draw_main_->color_panel->build_next_stage(); }

void DesignerWidget::show_design(const ordered_json& state, PrebuiltItems* prebuilt)
{
    draw_main_->add_default_page_called = false;
    if (state.is_object() && !state.empty())
        draw_main_->import_state(state, prebuilt);
    else
        draw_main_->import_state(blank_state_);
}
