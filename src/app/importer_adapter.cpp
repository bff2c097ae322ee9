/*
 * Lands an import in the Writer and the settings, reporting what fails as an exception.
 */
#include "app/importer_adapter.h"

#include "interchange/screenplay_book.h"
#include "model/app_settings.h"
#include "session/project_session.h"
#include "session/studio_context.h"
#include "writer/writer_controller.h"

#include <stdexcept>

void ImporterAdapter::apply_writer_mode(const QString& mode)
{
    writer_.select_mode(mode);
    // Reading the mode back shows whether the Writer took it. The check comes before the settings
    // are touched, so a refused mode never becomes the default.
    if (writer_.current_writer_mode() != mode)
        throw std::runtime_error("The Writer has no mode " + mode.toStdString());
    AppSettings& settings = context_.settings();
    settings.values["default_writer_mode"] = mode.toStdString();
    if (!settings.save())
        throw std::runtime_error("The settings could not be saved");
}

// The leading :: picks the free function; unqualified, the name would find this method.
void ImporterAdapter::apply_screenplay_terminology() { ::apply_screenplay_terminology(context_.settings()); }

MetricsSources ImporterAdapter::screenplay_metrics_sources() const
{
    return {&window_, &context_.session().project(), &context_.settings()};
}
