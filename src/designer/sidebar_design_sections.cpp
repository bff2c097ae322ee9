/*
 * Builds three group boxes of the sidebar that show the properties of selected pictures and text
 * boxes and write edits back to them. In each section show_for copies an item's values into the
 * fields with the change handlers muted, by signal blockers or by the filling_ flag, so that
 * showing an item does not edit it. Slider moves and typed templates are collected first and
 * applied when a single-shot timer fires; most other fields act at once. Waiting edits belong to
 * the item they were made for, so they have to be applied before another item is shown: release()
 * does that for pictures, and store_waiting_template() for templates. Remembered items are looked
 * up in the scene by address before use, since they may have been deleted in the meantime.
 */
#include "designer/sidebar_design_sections.h"

#include "designer/canvas_view.h"
#include "designer/designer_assets.h"
#include "designer/designer_commands.h"
#include "designer/dynamic_text_item.h"
#include "designer/edit_gestures.h"
#include "designer/image_item.h"
#include "designer/paste_safe_widgets.h"
#include "designer/text_items.h"
#include "model/pending_edits.h"
#include "platform/clock.h"
#include "platform/prompts.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGraphicsScene>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpinBox>
#include <QTextDocument>
#include <QToolButton>
#include <QUndoStack>
#include <QVBoxLayout>

namespace {

// A row of exclusive buttons, each carrying its stored word as object name.
// Buttons in a row, or two to a line in a grid.
template <typename Button, typename Layout>
QButtonGroup* choice_row(QWidget& owner, Layout& row, const QList<std::pair<QString, QString>>& choices)
{
    // The owner widget is the group's parent and deletes it. The buttons start without a parent
    // and get one from the widget that the layout belongs to.
    auto* group = new QButtonGroup(&owner);
    int index = 0;
    for (const auto& [label, word] : choices) {
        auto* button = new Button;
        button->setText(label);
        button->setObjectName(word);
        button->setCheckable(true);
        group->addButton(button);
        // In a grid the running index gives the cell: index 2 goes to row 1, column 0, and index 3
        // to row 1, column 1. The branch is chosen at compile time because the two layouts take
        // different addWidget arguments.
        if constexpr (std::is_same_v<Layout, QGridLayout>)
            row.addWidget(button, index / 2, index % 2);
        else
            row.addWidget(button);
        ++index;
    }
    // Needs at least one choice, since first() on an empty list is not allowed. The check happens
    // before the caller connects to the group, so no handler hears of it.
    group->buttons().first()->setChecked(true);
    return group;
}

// Returns null for a word that no button carries; callers use this to recognise stored values the
// row cannot show.
QAbstractButton* button_named(const QButtonGroup& group, const QString& word)
{
    for (QAbstractButton* button : group.buttons())
        if (button->objectName() == word)
            return button;
    return nullptr;
}

void check_silently(const QButtonGroup& group, const QString& word)
{
    // An unknown word leaves the checked button as it was.
    if (QAbstractButton* button = button_named(group, word)) {
        // The blocker covers only the signals of this button object. The group is an object of its
        // own, so a handler connected to the group needs the filling_ flag as well.
        const QSignalBlocker quiet(button);
        button->setChecked(true);
    }
}

// With no button checked the result is an empty string.
QString checked_word(const QButtonGroup& group)
{
    return group.checkedButton() ? group.checkedButton()->objectName() : QString();
}

}  // namespace

QSlider* horizontal_slider(int minimum, int maximum, int value)
{
    auto* slider = new QSlider(Qt::Horizontal);
    // The range goes in before the value, because a value outside the current range is cut to it.
    // Both are set before the caller connects, so the start value triggers nothing.
    slider->setRange(minimum, maximum);
    slider->setValue(value);
    return slider;
}

QSpinBox* whole_field(int minimum, int maximum, int value)
{
    auto* field = new QSpinBox;
    field->setRange(minimum, maximum);
    field->setValue(value);
    return field;
}

QDoubleSpinBox* decimal_field(double minimum, double maximum, double step, int decimals, double value)
{
    auto* field = new QDoubleSpinBox;
    field->setRange(minimum, maximum);
    field->setSingleStep(step);
    // The decimals come before the value because setValue rounds to the decimals in force at that
    // moment.
    field->setDecimals(decimals);
    field->setValue(value);
    return field;
}

std::optional<QColor> color_from_field_text(const QString& text)
{
    // The hash sign is optional: " ff0000 " becomes "#ff0000" and parses as red. Colour names are
    // not accepted, since "red" turns into "#red", and an empty field gives a lone "#"; both yield
    // nullopt.
    QString name = text.trimmed();
    if (!name.startsWith(u'#'))
        name.prepend(u'#');
    const QColor color = QColor::fromString(name);
    if (!color.isValid())
        return std::nullopt;
    return color;
}

// --- image adjustments ---------------------------------------------------------------------------

ImageAdjustSection::ImageAdjustSection(QGraphicsScene& scene, QWidget* parent)
    : QGroupBox(QStringLiteral("Image Adjustments"), parent), scene_(scene), tint_button_(new QPushButton)
{
    auto* form = new QFormLayout(this);
    const struct {
        const char* name;
        const char* label;
        int minimum, maximum, value;
    } SLIDERS[] = {{"hue", "Hue:", -180, 180, 0},
                   {"saturation", "Saturation:", -100, 100, 0},
                   {"brightness", "Brightness:", -100, 100, 0},
                   {"contrast", "Contrast:", -100, 100, 0},
                   {"opacity", "Opacity:", 0, 100, 100}};
    // The names are the keys of sliders_ and of staged_. show_for, reset_adjustments and
    // _apply_staged look them up by the same spelling, so a renamed slider has to be changed in
    // all of them.
    for (const auto& spec : SLIDERS) {
        QSlider* slider = horizontal_slider(spec.minimum, spec.maximum, spec.value);
        const QString name = QString::fromLatin1(spec.name);
        sliders_.insert(name, slider);
        connect(slider, &QSlider::valueChanged, this, [this, name](int value) { _stage(name, value); });
        form->addRow(QString::fromLatin1(spec.label), slider);
    }
    auto* tint_row = new QHBoxLayout;
    tint_button_->setFixedSize(28, 22);
    tint_button_->setToolTip(QStringLiteral("Click to choose tint color"));
    _show_tint(DEFAULT_TINT);
    connect(tint_button_, &QPushButton::clicked, this, &ImageAdjustSection::_choose_tint);
    // The strength slider shares its row with the tint button and so is built outside the loop,
    // but it is staged under its key like the others.
    QSlider* strength = horizontal_slider(0, 100, 0);
    sliders_.insert(QStringLiteral("colorize_strength"), strength);
    connect(strength, &QSlider::valueChanged, this,
            [this](int value) { _stage(QStringLiteral("colorize_strength"), value); });
    tint_row->addWidget(tint_button_);
    tint_row->addWidget(strength, 1);
    form->addRow(QStringLiteral("Colorize:"), tint_row);
    auto* reset = new QPushButton(QStringLiteral("Reset Image Adjustments"));
    connect(reset, &QPushButton::clicked, this, &ImageAdjustSection::reset_adjustments);
    form->addRow(reset);
}

PixmapItem* ImageAdjustSection::_target() const
{
    // Compared by address only: a picture deleted meanwhile is never touched.
    if (!target_)
        return nullptr;
    // Membership in the scene is the test, so a picture that still exists but has been taken out
    // of the scene counts as gone too.
    const QList<QGraphicsItem*> items = scene_.items();
    return items.contains(static_cast<QGraphicsItem*>(target_)) ? target_ : nullptr;
}

void ImageAdjustSection::show_for(PixmapItem& picture)
{
    // Call release() before showing a different picture: staged values go to whatever target_ is
    // when the timer fires, not to the picture they were set for.
    target_ = &picture;
    const ImageAdjustments& values = picture.image_adjustments();
    const std::pair<const char*, int> shown[] = {{"hue", values.image_hue},
                                                 {"saturation", values.image_saturation},
                                                 {"brightness", values.image_brightness},
                                                 {"contrast", values.image_contrast},
                                                 {"opacity", values.image_opacity},
                                                 {"colorize_strength", values.image_colorize_strength}};
    for (const auto& [name, value] : shown) {
        QSlider* slider = sliders_.value(QString::fromLatin1(name));
        // Without the blocker setValue would call _stage, and the picture's own values would be
        // applied to it again as if the user had moved the sliders.
        const QSignalBlocker quiet(slider);
        slider->setValue(value);
    }
    _show_tint(values.image_colorize_color);
}

void ImageAdjustSection::release()
{
    // Values still waiting are applied now, while target_ still names the picture they were meant
    // for.
    if (apply_timer_ && apply_timer_->is_active()) {
        apply_timer_->stop();
        _apply_staged();
    }
    staged_.clear();
    // _apply_staged may just have started the proxy timer again, so it is stopped after that call
    // and the proxy is ended here instead.
    if (proxy_timer_)
        proxy_timer_->stop();
    _end_proxy();
    // Cleared last, because both _apply_staged and _end_proxy find the picture through it.
    target_ = nullptr;
}

void ImageAdjustSection::_stage(const QString& name, int value)
{
    // The map holds one value per slider, the latest: hue moved to 10, 20 and 35 before the timer
    // fires leaves a single entry of 35.
    staged_.insert(name, value);
    // Both timers are created together on the first slider move. A non-null apply_timer_ therefore
    // means that proxy_timer_ exists too, which _apply_staged relies on.
    if (!apply_timer_) {
        apply_timer_ = new ClockTimer(this);
        apply_timer_->set_single_shot(true);
        connect(apply_timer_, &ClockTimer::timeout, this, &ImageAdjustSection::_apply_staged);
        proxy_timer_ = new ClockTimer(this);
        proxy_timer_->set_single_shot(true);
        connect(proxy_timer_, &ClockTimer::timeout, this, &ImageAdjustSection::_end_proxy);
    }
    apply_timer_->start(APPLY_DELAY_MS);
}

void ImageAdjustSection::_apply_staged()
{
    // The map is emptied before anything else happens, so values staged from here on wait for the
    // next round, and values for a picture that is gone are dropped.
    const QMap<QString, int> staged = std::exchange(staged_, {});
    PixmapItem* picture = _target();
    if (!picture || staged.isEmpty())
        return;
    ImageAdjustmentChange change;
    // Fills a field of the change only if its slider was moved. The others stay empty, which tells
    // them apart from a slider set to 0.
    const auto take = [&](const char* name, std::optional<int>& field) {
        if (const auto it = staged.constFind(QString::fromLatin1(name)); it != staged.cend())
            field = *it;
    };
    take("hue", change.image_hue);
    take("saturation", change.image_saturation);
    take("brightness", change.image_brightness);
    take("contrast", change.image_contrast);
    take("opacity", change.image_opacity);
    take("colorize_strength", change.image_colorize_strength);
    // The proxy is switched on before the new values go in and stays on after this method returns;
    // the proxy timer, reset_adjustments or release ends it.
    picture->begin_image_proxy();
    picture->set_image_adjustments(change);
    proxy_timer_->start(PROXY_HOLD_MS);
    emit adjustments_applied();
}

void ImageAdjustSection::_end_proxy()
{
    // Asks the picture whether its proxy is active, so calling this again after the proxy has
    // ended does nothing.
    if (PixmapItem* picture = _target(); picture && picture->image_proxy_active())
        picture->end_image_proxy();
}

void ImageAdjustSection::reset_adjustments()
{
    // Waiting slider values are thrown away rather than applied; a timer left running would put
    // them back on the picture after the reset.
    if (apply_timer_)
        apply_timer_->stop();
    staged_.clear();
    PixmapItem* picture = _target();
    if (!picture)
        return;
    if (proxy_timer_)
        proxy_timer_->stop();
    _end_proxy();
    picture->reset_image_adjustments();
    // These repeat the start values given in the constructor, with opacity at 100 and the rest at
    // 0, and must be kept in step with them. The blocker below keeps the sliders from staging
    // them.
    const std::pair<const char*, int> defaults[] = {{"hue", 0},      {"saturation", 0}, {"brightness", 0},
                                                    {"contrast", 0}, {"opacity", 100},  {"colorize_strength", 0}};
    for (const auto& [name, value] : defaults) {
        QSlider* slider = sliders_.value(QString::fromLatin1(name));
        const QSignalBlocker quiet(slider);
        slider->setValue(value);
    }
}

void ImageAdjustSection::_show_tint(const QColor& color)
{
    // An invalid colour is shown as the default tint. tint_ also serves as the dialog's start
    // colour when there is no picture.
    tint_ = color.isValid() ? color : DEFAULT_TINT;
    tint_button_->setStyleSheet(QStringLiteral("background-color: %1; border: 1px solid #888;").arg(tint_.name()));
}

void ImageAdjustSection::_choose_tint()
{
    PixmapItem* picture = _target();
    const QColor start = picture ? picture->image_adjustments().image_colorize_color : tint_;
    // A cancelled dialog returns no colour and changes nothing.
    if (const std::optional<QColor> chosen = prompts().color(this, QStringLiteral("Choose tint color"), start))
        apply_tint(*chosen);
}

void ImageAdjustSection::apply_tint(const QColor& color)
{
    // The button takes the colour even when there is no picture to receive it.
    _show_tint(color);
    PixmapItem* picture = _target();
    if (!picture)
        return;
    ImageAdjustmentChange change;
    // Only the colour is set in the change; the strength has its own slider. Unlike slider values,
    // the tint is applied at once and not staged.
    change.image_colorize_color = color;
    picture->begin_image_proxy();
    picture->set_image_adjustments(change);
    // The timers exist only after a slider has been moved. Without one, nothing would end the
    // proxy later, so it is ended right here.
    if (proxy_timer_)
        proxy_timer_->start(PROXY_HOLD_MS);
    else
        picture->end_image_proxy();
    emit adjustments_applied();
}

// --- text options --------------------------------------------------------------------------------

TextOptionsSection::TextOptionsSection(SelectionSource selection, QWidget* parent)
    : QGroupBox(QStringLiteral("Text Options"), parent), selection_(std::move(selection)),
      line_field_(decimal_field(0.8, 3.0, 0.1, 1, 1.0)), char_field_(new QSpinBox), list_row_(new QWidget),
      list_style_(new QComboBox), icon_choice_(new QComboBox), icon_size_(new QSpinBox), icon_color_(new QPushButton)
{
    auto* form = new QFormLayout(this);
    auto* align_row = new QHBoxLayout;
    align_group_ = choice_row<QToolButton>(*this, *align_row,
                                           {{QStringLiteral("L"), QStringLiteral("left")},
                                            {QStringLiteral("C"), QStringLiteral("center")},
                                            {QStringLiteral("R"), QStringLiteral("right")}});
    align_row->addStretch();
    form->addRow(QStringLiteral("Align:"), align_row);
    // buttonClicked comes from a click and not from setChecked, so checking a button in show_for
    // does not lead here.
    connect(align_group_, &QButtonGroup::buttonClicked, this, [this](QAbstractButton* button) {
        if (TextItem* text = _text(); text && !filling_)
            text->set_text_align(button->objectName());
    });

    line_field_->setSuffix(QStringLiteral("x"));
    form->addRow(QStringLiteral("Line:"), line_field_);
    connect(line_field_, &QDoubleSpinBox::valueChanged, this, [this](double value) {
        if (TextItem* text = _text(); text && !filling_)
            text->set_line_spacing(value);
    });
    char_field_->setRange(60, 200);
    char_field_->setSingleStep(5);
    char_field_->setValue(100);
    char_field_->setSuffix(QStringLiteral("%"));
    form->addRow(QStringLiteral("Char:"), char_field_);
    connect(char_field_, &QSpinBox::valueChanged, this, [this](int value) {
        if (TextItem* text = _text(); text && !filling_)
            text->set_char_spacing(value);
    });

    auto* list_layout = new QGridLayout(list_row_);
    list_layout->setContentsMargins(0, 0, 0, 0);
    // The visible text is only a sign; the stored word travels as item data, which the handler
    // reads back and show_for searches with findData.
    list_style_->addItem(QStringLiteral("•"), QStringLiteral("unordered"));
    list_style_->addItem(QStringLiteral("1."), QStringLiteral("ordered"));
    list_style_->setToolTip(QStringLiteral("List style: unordered (bullets) or ordered (numbers)"));
    icon_choice_->addItems(icon_choices());
    icon_choice_->setToolTip(QStringLiteral("Marker icon (SVG; inherits text color)"));
    icon_size_->setRange(6, 48);
    icon_size_->setValue(12);
    icon_size_->setSuffix(QStringLiteral("pt"));
    icon_size_->setToolTip(QStringLiteral("Icon size (points)"));
    icon_color_->setFixedSize(24, 24);
    // The filter lets eventFilter see right clicks, which the button's clicked signal does not
    // report.
    icon_color_->installEventFilter(this);
    style_icon_color_button(*icon_color_, std::nullopt);
    list_layout->addWidget(list_style_, 0, 0);
    list_layout->addWidget(icon_choice_, 0, 1);
    list_layout->addWidget(icon_size_, 1, 0);
    list_layout->addWidget(icon_color_, 1, 1, Qt::AlignLeft);
    form->addRow(QStringLiteral("List:"), list_row_);
    list_row_->hide();

    // The combo boxes are connected after they are filled, because adding the first entry moves
    // the current index from -1 to 0 and would already count as a change.
    connect(list_style_, &QComboBox::currentIndexChanged, this, [this] {
        if (ListItem* list = _list(); list && !filling_)
            list->set_list_style(list_style_->currentData().toString());
    });
    connect(icon_choice_, &QComboBox::currentIndexChanged, this, [this](int row) {
        // Row 0 is "(none)" and -1 means no current row; both take the icon away.
        if (ListItem* list = _list(); list && !filling_)
            list->set_icon_name(row <= 0 ? std::nullopt : std::optional<QString>(icon_choice_->itemText(row)));
    });
    connect(icon_size_, &QSpinBox::valueChanged, this, [this](int points) {
        if (ListItem* list = _list(); list && !filling_)
            list->set_icon_size_pt(points);
    });
    connect(icon_color_, &QPushButton::clicked, this, &TextOptionsSection::_choose_icon_color);
}

QStringList TextOptionsSection::icon_choices()
{
    // "(none)" has to stay first, since the handler reads row 0 as no icon and show_for falls back
    // to that row. completeBaseName removes only the last suffix, so "a.b.svg" is listed as "a.b".
    QStringList choices{QStringLiteral("(none)")};
    for (const QString& file :
         _merged_glob_by_name(_bundle({QStringLiteral("icons"), QStringLiteral("list")}), QStringLiteral("*.svg")))
        choices.append(QFileInfo(file).completeBaseName());
    return choices;
}

// The selection is asked for anew at every edit, so an edit reaches what is selected at that
// moment. Callers check the result for null.
TextItem* TextOptionsSection::_text() const { return single_selected<TextItem>(selection_()); }

ListItem* TextOptionsSection::_list() const { return single_selected<ListItem>(selection_()); }

QAbstractButton* TextOptionsSection::align_button(const QString& align) const
{
    return button_named(*align_group_, align);
}

void TextOptionsSection::show_for(TextItem& text)
{
    // The fields round what they show, so the handlers must stay out: a character spacing of 102.6
    // appears as 103, and without the flag that 103 would be written into the item.
    filling_ = true;
    check_silently(*align_group_, text.text_align);
    line_field_->setValue(text.line_spacing);
    char_field_->setValue(qRound(text.char_spacing));
    // A list is also a text item and arrives here through the same reference; the cast decides
    // whether the list row is shown.
    auto* list = dynamic_cast<ListItem*>(&text);
    list_row_->setVisible(list != nullptr);
    if (list) {
        // findData gives -1 for a style that is not offered, and max turns that into row 0, the
        // bullets.
        list_style_->setCurrentIndex(std::max(0, list_style_->findData(list->list_style)));
        // A missing icon name, or one without a matching entry, shows "(none)"; the item itself
        // keeps its name.
        const int icon_row = list->icon_name ? icon_choice_->findText(*list->icon_name) : -1;
        icon_choice_->setCurrentIndex(std::max(0, icon_row));
        // A list without its own icon size shows its font's size. The result is held to the
        // field's range: 60 points shows as 48, and the -1 that Qt reports for a font sized in
        // pixels shows as 6.
        const double points = list->icon_size_pt.value_or(list->font().pointSizeF());
        icon_size_->setValue(std::clamp(qRound(points), 6, 48));
        style_icon_color_button(*icon_color_, list->icon_color);
    }
    filling_ = false;
}

void TextOptionsSection::style_icon_color_button(QPushButton& button, const std::optional<QColor>& color)
{
    // No colour means that the marker follows the text colour; the button then shows a grey "A"
    // instead of a swatch.
    if (!color) {
        button.setText(QStringLiteral("A"));
        button.setStyleSheet(
            QStringLiteral("background-color: #cccccc; border: 1px solid #888; border-radius: 3px; color: #444;"));
        button.setToolTip(QStringLiteral("Icon color: inherits text color. Click to pick a custom color."));
        return;
    }
    // Weighted brightness from 0 to 255 picks a dot that stands out. Yellow gives about 226, above
    // 140, so its dot is black; pure blue gives about 29, so its dot is white.
    const double luminance = 0.299 * color->red() + 0.587 * color->green() + 0.114 * color->blue();
    button.setText(QStringLiteral("●"));
    button.setStyleSheet(
        QStringLiteral("background-color: %1; border: 1px solid #888; border-radius: 3px; color: %2;")
            .arg(color->name(QColor::HexArgb), luminance > 140 ? QStringLiteral("black") : QStringLiteral("white")));
    button.setToolTip(
        QStringLiteral("Icon color: %1. Click to change. Right-click to revert to text color.").arg(color->name()));
}

void TextOptionsSection::_choose_icon_color()
{
    ListItem* list = _list();
    if (!list)
        return;
    // A marker without its own colour has the text's, so the dialog opens on the fill colour.
    const QColor start = list->icon_color.value_or(list->fill_color);
    if (const std::optional<QColor> chosen = prompts().color(this, QStringLiteral("Icon Color"), start)) {
        list->set_icon_color(*chosen);
        style_icon_color_button(*icon_color_, chosen);
    }
}

// A right click on the icon colour button gives the marker the text colour back.
bool TextOptionsSection::eventFilter(QObject* watched, QEvent* event)
{
    // The event type is tested before the cast, since only a mouse event may be read as
    // QMouseEvent.
    if (watched == icon_color_ && event->type() == QEvent::MouseButtonPress
        && static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) {
        if (ListItem* list = _list()) {
            list->set_icon_color(std::nullopt);
            style_icon_color_button(*icon_color_, std::nullopt);
        }
        // The right press is swallowed even when no list is selected, so the button does not get
        // to handle it.
        return true;
    }
    return QGroupBox::eventFilter(watched, event);
}

// --- dynamic text --------------------------------------------------------------------------------

DynamicTextSection::DynamicTextSection(CanvasView& canvas, SelectionSource selection, QWidget* parent)
    : QGroupBox(QStringLiteral("Dynamic Text"), parent), canvas_(canvas), selection_(std::move(selection)),
      refresh_button_(new QPushButton(QStringLiteral("Refresh Content"))), template_editor_(new PlainPasteTextEdit),
      template_timer_(new ClockTimer(this)), border_box_(new QCheckBox(QStringLiteral("Show Border"))),
      size_field_(decimal_field(0.1, 200.0, 0.5, 2, 12.0)), line_spacing_(decimal_field(0.5, 3.0, 0.1, 1, 1.0)),
      char_spacing_(decimal_field(-0.5, 2.0, 0.05, 2, 0.0)), color_field_(new QLineEdit), color_button_(new QPushButton),
      size_gestures_(new EditGestures(this))
{
    auto* column = new QVBoxLayout(this);
    column->addWidget(refresh_button_);
    connect(refresh_button_, &QPushButton::clicked, this, &DynamicTextSection::refresh_requested);

    column->addWidget(new QLabel(QStringLiteral("Dynamic Content:")));
    template_editor_->setFixedHeight(200);
    // Set before textChanged is connected, so the start text does not count as typed and is not
    // applied to a box.
    template_editor_->setPlainText(START_TEMPLATE);
    column->addWidget(template_editor_);
    template_timer_->set_single_shot(true);
    connect(template_timer_, &ClockTimer::timeout, this, &DynamicTextSection::_apply_template);
    connect(template_editor_, &QTextEdit::textChanged, this, &DynamicTextSection::_on_template_typed);

    auto* form = new QFormLayout;
    form->setRowWrapPolicy(QFormLayout::WrapLongRows);
    auto* h_row = new QGridLayout;
    h_align_ = choice_row<QRadioButton>(*this, *h_row,
                                        {{QStringLiteral("Left"), QStringLiteral("left")},
                                         {QStringLiteral("Center"), QStringLiteral("center")},
                                         {QStringLiteral("Right"), QStringLiteral("right")},
                                         {QStringLiteral("Justify"), QStringLiteral("justify")}});
    form->addRow(QStringLiteral("Horizontal Align:"), h_row);
    auto* v_row = new QGridLayout;
    v_align_ = choice_row<QRadioButton>(*this, *v_row,
                                        {{QStringLiteral("Top"), QStringLiteral("top")},
                                         {QStringLiteral("Center"), QStringLiteral("center")},
                                         {QStringLiteral("Bottom"), QStringLiteral("bottom")}});
    form->addRow(QStringLiteral("Vertical Align:"), v_row);
    for (QButtonGroup* group : {h_align_, v_align_})
        connect(group, &QButtonGroup::buttonToggled, this, [this](QAbstractButton*, bool on) {
            // Switching a choice toggles two buttons, the old one off and the new one on. Reacting
            // only to the one going on makes one undo step of it instead of two.
            if (on)
                _apply_alignment();
        });

    border_box_->setChecked(true);
    form->addRow(border_box_);
    // The border goes through _for_each_text and so becomes a named undo step; that method also
    // checks filling_, which is why the test is absent here.
    connect(border_box_, &QCheckBox::toggled, this, [this](bool shown) {
        _for_each_text(QStringLiteral("Toggle Border"),
                       [shown](DynamicTextItem& text) { text.set_show_border(shown); });
    });
    form->addRow(QStringLiteral("Size (pt):"), size_field_);
    size_gestures_->watch(*size_field_);
    connect(size_field_, &QDoubleSpinBox::valueChanged, this, [this](double size) {
        // The gesture number is taken when the value changes and passed on with the size, so the
        // command knows which run of edits it belongs to.
        if (!filling_)
            _resize_texts(size, size_gestures_->note(size_field_));
    });
    form->addRow(QStringLiteral("Line spacing:"), line_spacing_);
    // The two spacing fields write straight to the selected boxes and open no undo scope, so they
    // have to test filling_ themselves.
    connect(line_spacing_, &QDoubleSpinBox::valueChanged, this, [this](double factor) {
        if (!filling_)
            for (DynamicTextItem* text : _texts())
                text->set_line_spacing(factor);
    });
    form->addRow(QStringLiteral("Char spacing:"), char_spacing_);
    connect(char_spacing_, &QDoubleSpinBox::valueChanged, this, [this](double factor) {
        if (!filling_)
            for (DynamicTextItem* text : _texts())
                text->set_char_spacing(factor);
    });

    auto* color_row = new QHBoxLayout;
    color_field_->setFixedWidth(90);
    color_button_->setFixedSize(24, 24);
    color_row->addWidget(color_field_);
    color_row->addWidget(color_button_);
    color_row->addStretch();
    form->addRow(QStringLiteral("Text color:"), color_row);
    // The typed colour is applied on Return, not while typing, so half-written codes are not
    // tried.
    connect(color_field_, &QLineEdit::returnPressed, this, &DynamicTextSection::_apply_color_text);
    connect(color_button_, &QPushButton::clicked, this, [this] {
        const QColor start = color_from_field_text(color_field_->text()).value_or(QColor(Qt::black));
        if (const std::optional<QColor> chosen = prompts().color(this, QStringLiteral("Choose Text Color"), start))
            apply_text_color(*chosen);
    });
    column->addLayout(form);
}

QList<DynamicTextItem*> DynamicTextSection::_texts() const
{
    return selected_of_class<DynamicTextItem>(selection_());
}

QList<DynamicTextItem*> DynamicTextSection::_typed_for() const
{
    // The remembered boxes may have been deleted since the typing began. Only their addresses are
    // compared, and those not found in the scene are left out without being touched.
    const QList<QGraphicsItem*> items = canvas_.scene()->items();
    QList<DynamicTextItem*> texts;
    for (DynamicTextItem* text : typed_for_)
        if (items.contains(static_cast<QGraphicsItem*>(text)))
            texts.append(text);
    return texts;
}

void DynamicTextSection::_for_each_text(const QString& step, const std::function<void(DynamicTextItem&)>& apply)
{
    _for_each_text(step, _texts(), apply);
}

void DynamicTextSection::_for_each_text(const QString& step, const QList<DynamicTextItem*>& texts,
                                        const std::function<void(DynamicTextItem&)>& apply)
{
    // show_for sets the flag while it fills the fields; checking it here covers the border,
    // alignment and template edits together.
    if (filling_)
        return;
    // Returning before the scope is opened avoids an undo step that holds nothing.
    if (texts.isEmpty())
        return;
    QList<QGraphicsItem*> items(texts.cbegin(), texts.cend());
    // Opened before the first box changes and kept in a local variable until the method ends, so
    // that it spans all the apply calls.
    const std::unique_ptr<UndoActionScope> scope = canvas_.undo_action(step, items);
    for (DynamicTextItem* text : texts)
        apply(*text);
    canvas_.viewport()->update();
}

void DynamicTextSection::_resize_texts(double size, int gesture)
{
    auto command = std::make_unique<FontSizeCommand>(_texts(), size, gesture);
    // A size that changes none of the boxes must not leave an entry on the undo stack.
    if (!command->changes_anything())
        return;
    // QUndoStack::push takes ownership and runs redo() itself, so the command is released and not
    // run a second time. Without a stack it is run directly and then deleted by its unique_ptr.
    if (QUndoStack* stack = canvas_.undo_stack())
        stack->push(command.release());
    else
        command->redo();
    canvas_.viewport()->update();
}

void DynamicTextSection::show_size(const DynamicTextItem& text)
{
    // When the field already shows the box's size, as it would after an edit made in the field,
    // the running gesture is left alone. Ending it here would break one run of edits apart.
    if (size_field_->value() == text.font_size)
        return;
    // The size came from elsewhere, so later edits in the field must not continue the earlier
    // gesture.
    size_gestures_->end();
    filling_ = true;
    size_field_->setValue(text.font_size);
    filling_ = false;
}

void DynamicTextSection::show_for(const DynamicTextItem& text)
{
    // Must come before the editor is overwritten, or the waiting words would be lost. It must also
    // come before filling_ is set, because _for_each_text does nothing while that flag is on.
    store_waiting_template();
    filling_ = true;
    template_editor_->setPlainText(text.templ);
    check_silently(*h_align_, text.h_align);
    // A vertical alignment that the row does not offer is shown as "top"; the box keeps its own
    // value until an alignment is chosen.
    const bool known_v = button_named(*v_align_, text.v_align) != nullptr;
    check_silently(*v_align_, known_v ? text.v_align : QStringLiteral("top"));
    size_field_->setValue(text.font_size);
    // Edits to the size of this box start a new gesture instead of carrying on that of the box
    // shown before.
    size_gestures_->end();
    border_box_->setChecked(text.show_border);
    // An invalid fill colour appears as black in the field and on the button, while the box is
    // left unchanged.
    const QColor color = text.fill_color.isValid() ? text.fill_color : QColor(Qt::black);
    color_field_->setText(color.name());
    color_button_->setStyleSheet(QStringLiteral("background-color: %1; border: 1px solid #888;").arg(color.name()));
    line_spacing_->setValue(text.line_spacing);
    char_spacing_->setValue(text.char_spacing);
    // An early return added above would leave the flag set, and the handlers that test it would
    // ignore the user from then on.
    filling_ = false;
}

void DynamicTextSection::register_pending_edits(PendingEdits& edits)
{
    // Hands _apply_template over as the way to store waiting text ahead of the timer. Typing works
    // without this registration too, which is why the other methods test template_pending_ for
    // null.
    template_pending_ = new PendingEdit(edits, *template_editor_, [this] { _apply_template(); });
}

void DynamicTextSection::store_waiting_template()
{
    // A running timer is the sign that typed words are waiting; otherwise there is nothing to
    // store.
    if (template_timer_->is_active())
        _apply_template();
}

void DynamicTextSection::_on_template_typed()
{
    if (filling_)
        return;
    // The words belong to the boxes they were typed for, even when the selection moves on first.
    if (!template_timer_->is_active())
        typed_for_ = _texts();
    // Started only after the check above, since starting makes the timer active and the first
    // keystroke could no longer be told from later ones.
    template_timer_->start(TEMPLATE_DELAY_MS);
    if (template_pending_)
        template_pending_->mark_waiting();
}

void DynamicTextSection::_apply_template()
{
    // The timer, the pending edit and store_waiting_template all lead here. Stopping the timer and
    // clearing the pending mark first keeps the same words from being applied again.
    template_timer_->stop();
    if (template_pending_)
        template_pending_->forget();
    const QString text = template_editor_->toPlainText();
    // Fetched before typed_for_ is cleared, because the lookup reads that list. If nothing was
    // typed the list is empty, and _for_each_text returns without an undo step.
    const QList<DynamicTextItem*> boxes = _typed_for();
    typed_for_.clear();
    _for_each_text(QStringLiteral("Change Template"), boxes, [&text](DynamicTextItem& box) { box.set_template(text); });
}

void DynamicTextSection::_apply_alignment()
{
    // Both words are written whichever row changed: picking "Right" for several boxes also gives
    // them the vertical alignment shown at that moment, all in one undo step.
    const QString h = checked_word(*h_align_);
    const QString v = checked_word(*v_align_);
    _for_each_text(QStringLiteral("Change Alignment"), [&](DynamicTextItem& text) {
        text.set_h_align(h);
        text.set_v_align(v);
    });
}

void DynamicTextSection::_apply_color_text()
{
    // Text that is not a colour is ignored; the field keeps it and the boxes keep their colour.
    if (const std::optional<QColor> color = color_from_field_text(color_field_->text()))
        apply_text_color(*color);
}

void DynamicTextSection::apply_text_color(const QColor& color)
{
    {
        // The field is rewritten in the "#rrggbb" form without sending change signals.
        const QSignalBlocker quiet(color_field_);
        color_field_->setText(color.name());
    }
    color_button_->setStyleSheet(QStringLiteral("background-color: %1; border: 1px solid #888;").arg(color.name()));
    for (DynamicTextItem* text : _texts()) {
        text->set_fill_color(color);
        // The content is updated after the new colour is in place, so that it is built with that
        // colour.
        text->update_content();
    }
    canvas_.viewport()->update();
}

QAbstractButton* DynamicTextSection::h_align_button(const QString& align) const
{
    // Null for a word the row does not have, as for the vertical row below.
    return button_named(*h_align_, align);
}

QAbstractButton* DynamicTextSection::v_align_button(const QString& align) const
{
    return button_named(*v_align_, align);
}
