// The compass follows card commands.
#include "app/main_window.h"

#include "writer/compass_controller.h"
#include "writer/compass_panel.h"

// Rebuilds the compass only when the container holds a scene and the cards panel is showing that
// same scene.
void MainWindow::refresh_card_panel_for(const CardContainer& container)
{
    const auto* scene = std::get_if<std::shared_ptr<Scene>>(&container);
    if (scene && compass_->cards_panel && compass_->cards_panel->scene() == *scene)
        compass_->rebuild();
}
