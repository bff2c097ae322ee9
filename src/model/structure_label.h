// The user's word for a level of the story tree, asked of whatever holds the labels (the
// settings, or a subsystem's view of the main window), for components that may have none.
#pragma once

#include <QString>

// The holder's label for `internal_name` ("Project", "Book", "Act", "Chapter", "Scene"); without
// a holder the name itself, which is also what any other name gives.
template <typename LabelSource>
QString get_structure_label(const LabelSource* source, const QString& internal_name)
{
    return source ? source->get_structure_label(internal_name) : internal_name;
}
