// The tools the palette asks for by class name ("TextTool", "PageTool", ...).
#pragma once

#include <QString>

#include <memory>

class CanvasView;
class Tool;

// A new tool of that class; none for a class the designer does not have.
std::unique_ptr<Tool> make_tool(const QString& tool_class, CanvasView& view);
