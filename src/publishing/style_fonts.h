// The book fonts of the style tools: which families loaded, the names the font system knows them
// by, and the @font-face rules that give a style preview the real files.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QObject;

// Registers the faces of every BOOK_FONTS family that the font system does not know yet (under
// its own name or "Torvel " + name) and returns the families that are available, in table order.
// A missing or refused file is logged and skipped; a family counts when its regular face loads.
QStringList load_book_fonts();
// The same a few families a turn, each turn ending once `turn_budget_ms` has passed, so that the
// window keeps answering; `done` then gets the families available. Nothing runs once `context`
// is gone. GUI thread only.
void load_book_fonts_in_turns(QObject* context, int turn_budget_ms, std::function<void(const QStringList&)> done);

// The families the style tools offer: empty until set from load_book_fonts.
QStringList available_fonts();
void set_available_fonts(const QStringList& families);

// The name the font system registered a BOOK_FONTS family under; the key itself when unknown.
QString registered_font_name(const QString& key);
// The BOOK_FONTS key of a registered family name; the name itself when unknown.
QString book_key_of_registered(const QString& registered_name);

// The @font-face rules of a family as a style names it, declared under that name; empty for a
// family that is no book family. Answers are kept for the life of the process.
QString style_font_face_css(const QString& family);
