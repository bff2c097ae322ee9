// Reads assignments of literal values from a data file written in Python notation, as font packs
// are, without ever running anything: top-level `NAME = {...}` with maps, lists, strings, numbers,
// True, False and None. Every other statement is checked for its syntax only: definitions,
// imports, calls and the statements inside any block are never looked at further.
#pragma once

#include <QList>
#include <QSet>
#include <QString>

#include <memory>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

struct Literal {
    enum class Kind { Map, List, Set, String, Bytes, Integer, Decimal, Bool, None };
    // One key and its value. Declared apart: a pair of the incomplete Literal is not allowed in
    // its own members by every standard library.
    struct Entry;

    Kind kind = Kind::None;
    QString text;                                      // String; Bytes as Latin-1
    qint64 integer = 0;                                // Integer
    double decimal = 0.0;                              // Decimal (and Integer, as a decimal)
    bool truth = false;                                // Bool
    std::vector<Literal> elements;                     // List and Set, in order
    std::vector<Entry> entries;                        // Map, in order

    bool is_number() const { return kind == Kind::Integer || kind == Kind::Decimal; }
};

struct Literal::Entry {
    Literal key;
    Literal value;
};

struct LiteralAssignment {
    QString name;
    int line = 0;                  // 1-based line of the name
    std::optional<Literal> value;  // none when the value is not a literal
    QString error;                 // why the value is not a literal
};

// The text is not a valid sequence of statements: a malformed token, unbalanced brackets, an
// indentation that opens or closes no block, or a line that is no statement.
class LiteralSyntaxError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The top-level assignments to any of `names` in file order, each with exactly one plain-name
// target. Throws LiteralSyntaxError when any part of the text is not a valid statement.
QList<LiteralAssignment> read_literal_assignments(const QString& text, const QSet<QString>& names);
