/*
 * Builds a fixed-width card for each field it is given and lets a flow layout wrap the cards over
 * the panel. The data goes from the stored values into each card's input, and each change comes
 * back through a callback that adds the field's label before it reaches the panel's store. Labels
 * are used as they come, so a caller runs the template through labelled_fields first to have them
 * trimmed and the blank ones dropped.
 */
#include "atlas/atlas_fields_panel.h"

#include "widgets/flow_layout.h"

#include <QLabel>
#include <QVBoxLayout>

namespace {

constexpr int CARD_GAP = 12;
constexpr int ROW_GAP = 8;

}  // namespace

AtlasFieldsPanel::AtlasFieldsPanel(const QList<AtlasField>& fields, const ordered_json& values, const Store& store,
                                   QWidget* parent)
    : AtlasPanel(AtlasPanelKind::Fields, parent)
{
    // Beside the mentions the panel is kept to two cards a row; one when the row leaves it less.
    auto* cards = new QWidget;
    auto* flow = new FlowLayout(cards, 0, CARD_GAP, ROW_GAP);
    for (const AtlasField& field : fields)
        flow->addWidget(_field_card(field, values, store));
    body()->addWidget(cards);
}

QList<AtlasField> AtlasFieldsPanel::labelled_fields(const QList<AtlasField>& template_fields)
{
    QList<AtlasField> labelled;
    // Each field is copied, so trimming its label leaves the template's own list as it was.
    for (AtlasField field : template_fields) {
        field.label = field.label.trimmed();
        if (!field.label.isEmpty())
            labelled.append(field);
    }
    return labelled;
}

QWidget* AtlasFieldsPanel::_field_card(const AtlasField& field, const ordered_json& values, const Store& store)
{
    auto* card = new QWidget;
    card->setFixedWidth(FIELD_CARD_W);
    auto* layout = new QVBoxLayout(card);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    const QString label = field.label;
    // A label with no stored value gives a null pointer here, and the input then gets a null JSON
    // value.
    const ordered_json* stored = json_find(values, label.toStdString());
    // Store and label are captured by value because the callback outlives this call.
    QWidget* input = make_field_input(field, stored ? *stored : ordered_json(),
                                      [store, label](const ordered_json& value) { store(label, value); });
    // The checkbox carries the label itself.
    if (field.type != QLatin1String("checkbox")) {
        auto* name = new QLabel(label + QLatin1Char(':'));
        QFont bold = name->font();
        bold.setBold(true);
        name->setFont(bold);
        name->setWordWrap(true);
        layout->addWidget(name);
    }
    layout->addWidget(input);
    inputs_.insert(label, input);
    return card;
}
