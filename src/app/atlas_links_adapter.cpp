#include "app/atlas_links_adapter.h"

#include "session/project_session.h"
#include "session/studio_context.h"

Project* AtlasLinksAdapter::atlas_project() { return &context_.session().project(); }
