#include "designer/tool_factory.h"

#include "designer/tool.h"

#include <QHash>

#include <functional>

namespace {

using ToolMaker = std::function<std::unique_ptr<Tool>(CanvasView&)>;

const QHash<QString, ToolMaker>& tool_makers()
{
    static const QHash<QString, ToolMaker> makers{
        {QStringLiteral("SelectTool"), [](CanvasView&) { return std::make_unique<SelectTool>(); }},
    };
    return makers;
}

}  // namespace

std::unique_ptr<Tool> make_tool(const QString& tool_class, CanvasView& view)
{
    const ToolMaker maker = tool_makers().value(tool_class);
    return maker ? maker(view) : nullptr;
}
