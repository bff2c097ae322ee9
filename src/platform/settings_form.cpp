#include "platform/settings_form.h"

#include "platform/qss_generator.h"

#include <QFormLayout>
#include <QLabel>

QFormLayout* settings_form()
{
    auto* form = new QFormLayout;
    form->setHorizontalSpacing(14);
    form->setVerticalSpacing(10);
    // Fields keep their minimum width, so the page scrolls sideways rather than squeezing them.
    form->setSizeConstraint(QLayout::SetMinimumSize);
    return form;
}

QLabel* settings_hint(const QString& text)
{
    auto* hint = new QLabel(text);
    hint->setWordWrap(true);
    hint->setProperty(HINT_PROPERTY, true);
    return hint;
}
