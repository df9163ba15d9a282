#pragma once
// Turning what the user typed into pieces of the program's SQL. Every user text ends up inside
// a single-quoted literal; nothing the user types can reach the statement outside one.

#include <QString>

namespace notes {

// The operators of a condition, in the order the operator list shows them.
enum SearchOp : int {
  kOpEquals = 0,      // [Fnn]='v'
  kOpNotEquals = 1,   // [Fnn]<>'v'
  kOpMatches = 2,     // [Fnn] like 'p'
  kOpNotMatches = 3,  // Not([Fnn] like 'p')
};
inline constexpr int kSearchOpCount = 4;
// Text numbers of the operator names.
inline constexpr int kSearchOpText[kSearchOpCount] = {11020, 11021, 11022, 11023};

// The text as it can stand inside a literal: a NUL is dropped (the engine would end the
// statement there) and a lone surrogate becomes U+FFFD (the engine would pair it with the next
// unit, which may be the closing quote, and the rest of the text would escape the literal).
QString LiteralText(const QString& text);

// The text for use inside '...': LiteralText with every "'" doubled.
QString QuoteText(const QString& text);

// A like pattern for use inside '...': quoted as above, and every "[" written "[[]" and every
// "]" written "[]]" so brackets match themselves. "*", "?" and "#" keep their meaning.
QString EscapePattern(const QString& text);

// "[F" + two digits + "]".
QString FieldRef(int field);

// The SQL of one condition on field 1..22; empty for a field or operator out of range.
QString ConditionSql(int field, int op, const QString& value);

// The condition as the user reads it: "[" + name + "] " + operator text + " '" + value + "'".
QString ConditionText(const QString& fieldName, const QString& opText, const QString& value);

// The record source of a find: "Select * from txl" followed directly by the where clause.
QString FindRecordSource(const QString& whereClause);

}  // namespace notes
