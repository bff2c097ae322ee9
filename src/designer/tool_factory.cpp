/*
 * Turns a class name into a new tool through a table of small makers. make_tool looks the name up,
 * runs the maker it finds and passes ownership of the result to the caller. The table is built
 * once and then only read.
 */
#include "designer/tool_factory.h"

#include "designer/tool.h"
#include "designer/tools_basic.h"
#include "designer/tools_drawing.h"
#include "designer/tools_layout.h"

#include <QHash>

#include <functional>

namespace {

using ToolMaker = std::function<std::unique_ptr<Tool>(CanvasView&)>;

const QHash<QString, ToolMaker>& tool_makers()
{
    // Built on the first call. The keys are class names, not the names the tools report:
    // "SelectTool" here makes the tool called "Select". Every maker takes the view so that all
    // share one signature, though only ClipartTool's constructor needs it.
    static const QHash<QString, ToolMaker> makers{
        {QStringLiteral("SelectTool"), [](CanvasView&) { return std::make_unique<SelectTool>(); }},
        {QStringLiteral("ZoomTool"), [](CanvasView&) { return std::make_unique<ZoomTool>(); }},
        {QStringLiteral("EyedropperTool"), [](CanvasView&) { return std::make_unique<EyedropperTool>(); }},
        {QStringLiteral("TextTool"), [](CanvasView&) { return std::make_unique<TextTool>(); }},
        {QStringLiteral("ListTool"), [](CanvasView&) { return std::make_unique<ListTool>(); }},
        {QStringLiteral("DynamicTextTool"), [](CanvasView&) { return std::make_unique<DynamicTextTool>(); }},
        {QStringLiteral("ImageTool"), [](CanvasView&) { return std::make_unique<ImageTool>(); }},
        {QStringLiteral("ClipartTool"), [](CanvasView& view) { return std::make_unique<ClipartTool>(view); }},
        {QStringLiteral("PolygonTool"), [](CanvasView&) { return std::make_unique<PolygonTool>(); }},
        {QStringLiteral("DrawTool"), [](CanvasView&) { return std::make_unique<DrawTool>(); }},
        {QStringLiteral("NodeEditorTool"), [](CanvasView&) { return std::make_unique<NodeEditorTool>(); }},
        {QStringLiteral("PageTool"), [](CanvasView&) { return std::make_unique<PageTool>(); }},
        {QStringLiteral("SpreadTool"), [](CanvasView&) { return std::make_unique<SpreadTool>(); }},
        {QStringLiteral("FrameTool"), [](CanvasView&) { return std::make_unique<FrameTool>(); }},
    };
    return makers;
}

}  // namespace

std::unique_ptr<Tool> make_tool(const QString& tool_class, CanvasView& view)
{
    // An unknown name yields an empty std::function, which tests false; calling it would throw, so
    // it is tested first.
    const ToolMaker maker = tool_makers().value(tool_class);
    return maker ? maker(view) : nullptr;
}
