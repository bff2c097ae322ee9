// The Atlas tab's centre: what a selection shows, the profile's fields and their edits, and the
// tool bar's panel filters.
#include "atlas/atlas_profile_page.h"
#include "atlas/atlas_profile_panels.h"
#include "atlas/atlas_tree.h"
#include "atlas/category_template_editor.h"
#include "atlas/inventory_app.h"
#include "atlas/picture_adjuster.h"
#include "model/html_text.h"
#include "model/pending_edits.h"
#include "model/project.h"
#include "platform/clock.h"
#include "session/project_session.h"
#include "session/studio_context.h"

#include <QComboBox>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <QUndoStack>

namespace {

// The tree's selection decides what the centre shows: current_tag_ is set for an item,
// current_cat_only_ for a category, and neither for the blank page. Edits in the profile go to the
// item of current_tag_: description, notes and nicknames with each change, name and tag when
// editing finishes. While the profile is filled, filling_profile_ and signal blockers keep the new
// text from coming back as edits, and setting_filters_ does the same for the tool bar's filters.
// Those filters are kept per category, so a toggle applies to all its items.
constexpr const char* NOTES_FILL_THE_PAGE =
    "Notes fills the whole profile when no other panels are shown — enable Fields, Cards, Mentions or Sources to "
    "collapse this section.";

QString plain(const QString& html) { return html_as_plain_text(html).trimmed(); }

// A field filled from the record shows the start of its text, as a writer reads it; setting the
// text alone leaves the caret at its end and a long text scrolled to show only its end.
void show_from_start(QLineEdit& field, const QString& text)
{
    field.setText(text);
    field.setCursorPosition(0);
}

}  // namespace

// Needs profile_ and panels_ to exist already, and should run once, since a second call would
// connect each edit twice.
void InventoryApp::_connect_profile()
{
    AtlasProfilePage& page = *profile_;
    PendingEdits& pending = context_.session().pending_edits();
    // Name and tag are written only when editing finishes, so text still being typed is registered
    // with the session, which can commit it through the same methods.
    name_pending_ = new PendingEdit(pending, *page.name_editor(), [this] { _on_name_edited(); });
    tag_pending_ = new PendingEdit(pending, *page.tag_field(), [this] { on_tag_committed(); });

    connect(page.name_edit_button(), &QToolButton::clicked, this, &InventoryApp::_start_name_edit);
    // textEdited comes only from typing, so a name set by the program never counts as a waiting
    // edit.
    connect(page.name_editor(), &QLineEdit::textEdited, name_pending_, &PendingEdit::mark_waiting);
    connect(page.name_editor(), &QLineEdit::editingFinished, this, &InventoryApp::_on_name_edited);
    connect(page.tag_field(), &QLineEdit::textEdited, tag_pending_, &PendingEdit::mark_waiting);
    connect(page.tag_field(), &QLineEdit::editingFinished, this, &InventoryApp::on_tag_committed);
    connect(page.description(), &QPlainTextEdit::textChanged, this, [this] {
        // The item is null while the profile is being filled, when no item is shown and when the
        // tag is no longer in the record; the change is ignored in all three cases.
        if (AtlasItem* item = !filling_profile_ && current_tag_ ? project().atlas.items.find(*current_tag_) : nullptr) {
            item->description = profile_->description()->toPlainText().trimmed();
            persist_atlas();
        }
    });
    connect(page.notes(), &QTextEdit::textChanged, this, [this] {
        if (AtlasItem* item = !filling_profile_ && current_tag_ ? project().atlas.items.find(*current_tag_) : nullptr) {
            item->notes = profile_->notes()->toHtml();
            persist_atlas();
        }
    });
    connect(page.nicknames_field(), &QLineEdit::textChanged, this, [this](const QString& text) {
        if (AtlasItem* item = !filling_profile_ && current_tag_ ? project().atlas.items.find(*current_tag_) : nullptr) {
            item->nicknames = text;
            persist_atlas();
            // Nicknames bear on the mentions, but a rebuild at each keystroke would be slow, so
            // the timer puts it off.
            if (filter_buttons_[MENTIONS_FILTER]->isChecked())
                nickname_timer_->start();
        }
    });
    // activated comes only from the user's choice, so refilling the selector doesn't ask to change
    // the category.
    connect(page.category_selector(), &QComboBox::activated, this,
            [this](int index) { on_cat_changed(profile_->category_selector()->itemData(index).toString()); });
    connect(page.bold_button(), &QToolButton::clicked, this, [this] { _toggle_notes_format(QTextFormat::FontWeight); });
    connect(page.italic_button(), &QToolButton::clicked, this,
            [this] { _toggle_notes_format(QTextFormat::FontItalic); });
    connect(page.underline_button(), &QToolButton::clicked, this,
            [this] { _toggle_notes_format(QTextFormat::TextUnderlineStyle); });
    connect(page.update_icon_button(), &QPushButton::clicked, this, &InventoryApp::change_profile_pic);
    connect(panels_, &AtlasProfilePanels::cards_changed, this, &InventoryApp::_refresh_scene_panels);
    connect(&context_.undo_stack(), &QUndoStack::indexChanged, this, [this] {
        // Off screen the undo step rebuilds nothing here.
        if (_on_screen())
            _refresh_scene_panels();
    });
    connect(&context_.outliner_selection(), &QItemSelectionModel::currentChanged, this, [this] {
        if (current_tag_ && filter_buttons_[OUTLINER_FILTER]->isChecked() && _on_screen())
            refresh_profile_panels();
    });
}

// ---- selection ----

void InventoryApp::on_item_selected()
{
    // Must come before current_tag_ changes, because the profile adjuster's callbacks read it to
    // know what is shown.
    _end_adjustments();
    const QList<QTreeWidgetItem*> selected = tree_->selectedItems();
    // With no row or several rows selected there is no single entity to show.
    if (selected.size() != 1) {
        _show_blank();
        return;
    }
    const QTreeWidgetItem* row = selected.first();
    const QString key = AtlasTree::key_of(row);
    if (AtlasTree::is_category_row(row)) {
        current_tag_.reset();
        current_cat_only_ = key;
        profile_->setEnabled(false);
        // Set before the check below, so that Uncategorised Tags shows its own filters too
        // although its page is blank.
        _set_filters_on_toolbar(key);
        if (key == UNCATEGORISED_TAGS) {
            stack_->setCurrentIndex(BLANK_PAGE);
            return;
        }
        template_editor_->load_category(key);
        stack_->setCurrentIndex(TEMPLATE_PAGE);
        return;
    }
    // A row can outlast its item in the record; it then shows the blank page.
    if (!project().atlas.items.contains(key)) {
        _show_blank();
        return;
    }
    current_cat_only_.reset();
    // Set before _populate_profile, which reads the item through it.
    current_tag_ = key;
    _populate_profile();
    stack_->setCurrentIndex(PROFILE_PAGE);
}

// With both tags of the selection reset, _active_category returns nothing, so a filter toggled now
// isn't stored for any category.
void InventoryApp::_show_blank()
{
    profile_->setEnabled(false);
    current_tag_.reset();
    current_cat_only_.reset();
    stack_->setCurrentIndex(BLANK_PAGE);
}

// For an item named Orb in a category whose singular is Artefact this gives "Add a 2-3 sentence
// description about an artefact, Orb." The three texts are put in by one arg call, so a percent
// sign followed by a digit in a name isn't taken for a place to fill.
QString InventoryApp::description_placeholder(const QString& name, const QString& category) const
{
    const QString singular = model().get_singular(category).toLower();
    const bool vowel = !singular.isEmpty() && QStringLiteral("aeiou").contains(singular.front());
    return tr("Add a 2-3 sentence description about %1 %2, %3.")
        .arg(vowel ? QStringLiteral("an") : QStringLiteral("a"), singular, plain(name));
}

void InventoryApp::_populate_profile()
{
    const AtlasItem* item = current_tag_ ? project().atlas.items.find(*current_tag_) : nullptr;
    if (!item)
        return;
    // Stays set until the filters are in place, so handlers that check it write nothing to the
    // record meanwhile.
    filling_profile_ = true;
    AtlasProfilePage& page = *profile_;
    _update_shown_name();
    {
        const QSignalBlocker quiet_name(page.name_editor());
        const QSignalBlocker quiet_tag(page.tag_field());
        const QSignalBlocker quiet_nicknames(page.nicknames_field());
        const QSignalBlocker quiet_description(page.description());
        const QSignalBlocker quiet_notes(page.notes());
        // Closes a name editor left open for the item shown before.
        page.end_name_edit();
        show_from_start(*page.name_editor(), plain(item->name));
        show_from_start(*page.tag_field(), *current_tag_);
        show_from_start(*page.nicknames_field(), item->nicknames);
        page.description()->setPlainText(item->description);
        page.description()->setPlaceholderText(description_placeholder(item->name, item->category));
        page.notes()->setHtml(item->notes);
    }
    // Text typed for the item shown before must not be committed to this one.
    name_pending_->forget();
    tag_pending_->forget();
    // Uncategorised tags have no picture, so the label is emptied and the button for choosing one
    // is disabled.
    const bool pictured = item->category != UNCATEGORISED_TAGS;
    if (pictured)
        render_profile_pic_into(*page.picture(), {*current_tag_, false});
    else
        page.picture()->clear();
    page.picture()->setEnabled(pictured);
    page.update_icon_button()->setEnabled(pictured);
    _fill_category_selector();
    page.setEnabled(true);
    _set_filters_on_toolbar(item->category);
    filling_profile_ = false;
    // Runs last, when current_tag_ and the filter buttons both describe the new item.
    refresh_profile_panels();
}

// Operations on categories call this too, possibly before the profile's stage has been built. When
// no item is shown, or its category isn't in the list, the index is -1 and the selector shows no
// choice.
void InventoryApp::_fill_category_selector()
{
    if (!profile_)
        return;
    QComboBox& selector = *profile_->category_selector();
    const QSignalBlocker quiet(&selector);
    selector.clear();
    for (const AtlasCategory& category : project().atlas.categories)
        selector.addItem(category.singular, category.singular);
    const AtlasItem* item = current_tag_ ? project().atlas.items.find(*current_tag_) : nullptr;
    selector.setCurrentIndex(item ? selector.findData(item->category) : -1);
}

void InventoryApp::_update_shown_name()
{
    const AtlasItem* item = current_tag_ ? project().atlas.items.find(*current_tag_) : nullptr;
    if (!item)
        return;
    // The labels get rich text, so name and category are reduced to plain text and then escaped;
    // otherwise characters such as an ampersand could be read as markup.
    const QString shown =
        QStringLiteral("<b>%1</b> (%2)").arg(plain(item->name).toHtmlEscaped(), plain(item->category).toHtmlEscaped());
    profile_->name_display()->setText(shown);
    profile_->collapsed_name()->setText(shown);
}

// ---- panel filters ----

std::optional<QString> InventoryApp::_active_category() const
{
    // A shown item's category comes first, then the selected category; the blank page has neither.
    if (const AtlasItem* item = current_tag_ ? project().atlas.items.find(*current_tag_) : nullptr)
        return item->category;
    return current_cat_only_;
}

void InventoryApp::_set_filters_on_toolbar(const QString& category)
{
    const AtlasPanelFilters filters = model()._get_category_filters(category);
    // setChecked emits toggled for a button that changes. Without the flag the first change would
    // store a half-set mix of the old and new category's filters.
    setting_filters_ = true;
    filter_buttons_[FIELDS_FILTER]->setChecked(filters.fields);
    filter_buttons_[CARDS_FILTER]->setChecked(filters.cards);
    filter_buttons_[MENTIONS_FILTER]->setChecked(filters.mentions);
    filter_buttons_[SOURCES_FILTER]->setChecked(filters.sources);
    filter_buttons_[OUTLINER_FILTER]->setChecked(filters.outliner);
    setting_filters_ = false;
}

void InventoryApp::_on_filter_toggled()
{
    if (setting_filters_)
        return;
    if (const std::optional<QString> category = _active_category()) {
        // Assigns through the returned reference, so the record's entry for the category is
        // replaced as a whole.
        model()._get_category_filters(*category) = _shown_filters();
        persist_atlas();
    }
    // The tool bar exists before the profile does, so a button may be toggled while there are no
    // panels yet.
    if (profile_)
        refresh_profile_panels();
}

void InventoryApp::_refresh_panels_if_mentions()
{
    if (filter_buttons_[MENTIONS_FILTER]->isChecked())
        refresh_profile_panels();
}

// The counterpart of _set_filters_on_toolbar: a new filter must be added to both, or its button
// won't keep its state.
AtlasPanelFilters InventoryApp::_shown_filters() const
{
    return {
        .fields = filter_buttons_[FIELDS_FILTER]->isChecked(),
        .cards = filter_buttons_[CARDS_FILTER]->isChecked(),
        .mentions = filter_buttons_[MENTIONS_FILTER]->isChecked(),
        .sources = filter_buttons_[SOURCES_FILTER]->isChecked(),
        .outliner = filter_buttons_[OUTLINER_FILTER]->isChecked(),
    };
}

void InventoryApp::_refresh_scene_panels()
{
    const bool scenes_shown =
        filter_buttons_[CARDS_FILTER]->isChecked() || filter_buttons_[MENTIONS_FILTER]->isChecked();
    // Several changes in one turn, such as a tile's edit and the undo step it makes, lead to a
    // single rebuild.
    if (panels_refresh_queued_ || !current_tag_ || !scenes_shown)
        return;
    panels_refresh_queued_ = true;
    QTimer::singleShot(0, this, [this] {
        // Cleared before the rebuild, so a change that happens during it can queue another.
        panels_refresh_queued_ = false;
        refresh_profile_panels();
    });
}

// ---- profile edits ----

void InventoryApp::_start_name_edit()
{
    if (const AtlasItem* item = current_tag_ ? project().atlas.items.find(*current_tag_) : nullptr)
        profile_->start_name_edit(plain(item->name));
}

// Can run twice for one edit, as Return and the loss of focus both finish editing. The second time
// the editor is already hidden and the method returns early.
void InventoryApp::_on_name_edited()
{
    name_pending_->forget();
    AtlasItem* item = !filling_profile_ && current_tag_ ? project().atlas.items.find(*current_tag_) : nullptr;
    // Asks whether the editor is open within the page, which holds even while the whole tab is
    // hidden, so a waiting name can still be committed then.
    if (!item || !profile_->name_editor()->isVisibleTo(profile_))
        return;
    // An empty or unchanged name leaves the record alone, but the editor still closes below.
    if (const QString name = plain(profile_->name_editor()->text()); !name.isEmpty() && name != item->name) {
        item->name = name;
        persist_atlas();
        _update_shown_name();
        // The row's label is mended in place, without rebuilding the tree.
        if (QTreeWidgetItem* row = tree_->find_item_by_tag(*current_tag_))
            row->setText(0, QStringLiteral("%1 (%2)").arg(name, *current_tag_));
        profile_->description()->setPlaceholderText(description_placeholder(name, item->category));
    }
    profile_->end_name_edit();
    _refresh_panels_if_mentions();
}

void InventoryApp::_toggle_notes_format(QTextCharFormat::Property property)
{
    QTextEdit& notes = *profile_->notes();
    const QTextCharFormat current = notes.currentCharFormat();
    QTextCharFormat change;
    switch (property) {
    case QTextFormat::FontWeight:
        // Anything heavier than normal counts as bold: text of weight 600 goes back to 400, and
        // text of 400 becomes 700.
        change.setFontWeight(current.fontWeight() > QFont::Normal ? QFont::Normal : QFont::Bold);
        break;
    case QTextFormat::FontItalic:
        change.setFontItalic(!current.fontItalic());
        break;
    // Underline is the remaining case; its style property is toggled through the plain on and off
    // setter.
    default:
        change.setFontUnderline(!current.fontUnderline());
        break;
    }
    // The change holds a single property, so merging leaves the selection's other formatting as it
    // was.
    notes.mergeCurrentCharFormat(change);
    // The click may have moved the focus to the button; typing should go on in the notes.
    notes.setFocus();
}

void InventoryApp::_update_notes_collapsibility()
{
    QToolButton& toggle = *profile_->notes_toggle();
    // Asks whether the panels are shown within the profile, not on the screen, so the answer is
    // right on a hidden tab too.
    if (profile_->panels_area()->isVisibleTo(profile_)) {
        toggle.setEnabled(true);
        toggle.setToolTip({});
        return;
    }
    // Opened before the toggle is disabled, since closed notes could not be opened again and the
    // page would be left without content.
    profile_->set_notes_open(true);
    toggle.setEnabled(false);
    toggle.setToolTip(tr(NOTES_FILL_THE_PAGE));
}
