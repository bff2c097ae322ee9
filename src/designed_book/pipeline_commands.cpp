/*
 * Looks up the word after the program's name in a fixed table and passes the remaining arguments
 * to the matching function, whose exit status goes back to the caller.
 */
#include "designed_book/pipeline_commands.h"

#include "designed_book/book_assembly.h"
#include "designed_book/book_plan.h"
#include "designed_book/master_settings.h"
#include "designed_book/render_worker.h"

namespace {

struct PipelineCommand {
    const char* name;
    int (*run)(const QStringList& arguments);  // the arguments after the command's name
};

const PipelineCommand PIPELINE_COMMANDS[] = {
    {"book_plan", run_book_plan_command},
    {"define_master_settings", define_master_settings_command},
    {"designed_book", run_designed_book_command},
    {"render_chapter_worker", run_render_chapter_worker_command},
};

}  // namespace

std::optional<int> run_pipeline_command(const QStringList& arguments)
{
    if (arguments.size() < 2)
        return std::nullopt;
    // Names match whole and case-sensitively; for `torvel book_plan x` the function receives only
    // "x".
    for (const PipelineCommand& command : PIPELINE_COMMANDS)
        if (arguments[1] == QLatin1String(command.name))
            return command.run(arguments.mid(2));
    return std::nullopt;
}
