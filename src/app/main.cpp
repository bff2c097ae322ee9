// The studio's executable; everything it does at start lives in startup.cpp. A first argument
// naming a designed-book command runs that command instead.
#include "app/startup.h"
#include "designed_book/pipeline_commands.h"

int main(int argc, char* argv[])
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    if (const std::optional<int> status = run_pipeline_command(arguments))
        return *status;
    return run_torvel(argc, argv);
}
