/*
 * Starts a Quick Publish or a Word export on behalf of the window and reports a failure to the
 * user in a dialog. Each command first handles a publisher that is not built yet, then calls the
 * widget inside a try block, so a std::exception from that call is logged and shown instead of
 * reaching the caller.
 */
#include "publishing/publisher_commands.h"

#include "platform/prompts.h"
#include "publishing/publisher_log.h"
#include "publishing/publisher_settings.h"
#include "publishing/publisher_widget.h"
#include "publishing/publisher_window.h"

namespace {

QString not_initialised_text()
{
    return QObject::tr("The publisher hasn't initialised yet — please try again in a moment.");
}

}  // namespace

void quick_publish(PublisherWindow& window, PublisherWidget* publisher)
{
    // Comes before the publisher check, so the preload is requested even when the command ends in
    // the warning.
    window.start_pdf_engine_preload();
    const QString kind = window.writer_in_script_mode() ? QStringLiteral("screenplay") : QStringLiteral("ebook");
    const StoryObject selection = window.outliner_selection();
    if (!publisher) {
        prompts().warning(window.publisher_dialog_parent(), QObject::tr("Quick Publish"), not_initialised_text());
        return;
    }
    try {
        publisher->quick_publish_pdf(selection, kind);
    } catch (const std::exception& e) {
        qCWarning(lcPublisher).noquote() << "Quick Publish failed:" << e.what();
        prompts().critical(window.publisher_dialog_parent(), QObject::tr("Quick Publish"),
                           QObject::tr("Quick Publish failed:") + QLatin1Char('\n') + QString::fromUtf8(e.what()));
    }
}

void export_word_document(PublisherWindow& window, PublisherWidget* publisher)
{
    if (!publisher) {
        prompts().warning(window.publisher_dialog_parent(), QObject::tr("Word Export"), not_initialised_text());
        return;
    }
    try {
        // publish_docx takes no content type, so the widget is switched beforehand, unless it is
        // already there. The earlier choice is not restored afterwards.
        if (publisher->content_type() != QUICK_PUBLISH)
            publisher->choose_content_type(QUICK_PUBLISH);
        publisher->publish_docx();
    } catch (const std::exception& e) {
        // The exception's text goes to the log only; the dialog names another way to export,
        // whereas Quick Publish shows the text itself.
        qCWarning(lcPublisher).noquote() << "Word export failed to start:" << e.what();
        prompts().critical(window.publisher_dialog_parent(), QObject::tr("Word Export"),
                           QObject::tr("Could not start the Word export. Please try the Publish Word Doc button on "
                                       "the Publisher tab."));
    }
}
