// Forms that more than one mode panel holds: the text title page (Quick Publish and Styled Book)
// and the writing certificate (every mode). Each registers its controls with the panel under
// the settings keys they hold and names them by the mode's prefix.
#pragma once

class ModePanel;
class QString;
class QWidget;

// "Text Title Page" and, while it is ticked, the title, subtitle, author, font, size and alignment.
QWidget* build_text_title_page_form(ModePanel& panel, const QString& mode_prefix);

// "Include Certificate", with the author's name for the book modes (editable while it is ticked).
QWidget* build_certificate_form(ModePanel& panel, const QString& mode_prefix, bool with_author);
