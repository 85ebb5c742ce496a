// How a connection writes values into statements: the literals of INSERT and UPDATE by the
// column's type, and the checks of the columns and texts before a write is sent.

#include "platform/sql/connection.h"

#include "base/dates.h"
#include "base/text.h"
#include "platform/sql/literal.h"

#include <algorithm>

namespace sql {

namespace {

// Text of a value written into an INSERT or an UPDATE of a text or long-text column: trailing
// blanks go, leading ones and line breaks stay (leading blanks are part of fixed-position keys
// such as " 1"); an empty or blank text is NULL.
QString textLiteral(const QString& s, Escaping e) {
    // The blank test comes after the trim, so "ab  " is written as 'ab', " 1" keeps its leading
    // blank, and "   " trims to nothing and becomes an unquoted NULL.
    const QString t = base::trimRight(s);
    if (t.isEmpty()) return QStringLiteral("NULL");
    return u'\'' + escape(t, e) + u'\'';
}

QString dateLiteral(const QDate& d) {
    return d.isValid() ? u'\'' + base::dateToIso(d) + u'\'' : QStringLiteral("NULL");
}

// A value of an INSERT, written by its own type.
QString insertLiteral(const base::Value& v, Escaping e) {
    using base::ValueType;
    // Only the value's own type decides here. Numbers, flags and timestamps go unquoted, while
    // texts and dates carry their own quotes, so callers join the results without adding any.
    switch (v.type()) {
        case ValueType::Text:
            return textLiteral(v.toText(), e);
        case ValueType::LongText:
            return textLiteral(v.toText(), e);
        case ValueType::Number:
            return v.toNumber().toString();
        case ValueType::Date:
            return dateLiteral(v.toDate());
        case ValueType::Logical:
            return v.toBool() ? QStringLiteral("1") : QStringLiteral("0");
        case ValueType::Blob:
            return blobLiteral(v.toBytes());
        case ValueType::Timestamp:
            // A negative timestamp means there is no time and becomes NULL; 0 is a real value and
            // is written as 0.
            return v.toTimestamp() < 0 ? QStringLiteral("NULL") : QString::number(v.toTimestamp());
        case ValueType::None:
            break;
    }
    // A value of type None is written as an empty text, not as NULL. columnLiteral gives NULL for
    // the same value when the column is a text, number or date one.
    return QStringLiteral("''");
}

// A value written into a column of a known type (every value of an UPDATE; the typed date
// texts of an INSERT).
QString columnLiteral(base::ValueType column, const base::Value& v, Escaping e) {
    using base::ValueType;
    const bool isText = v.type() == ValueType::Text || v.type() == ValueType::LongText;
    // The outer switch goes by the column and the inner ones by the value, so the same value can
    // give different literals: a Number 7 is '7' for a text column and 7 for a number column.
    switch (column) {
        case ValueType::Text:
            switch (v.type()) {
                case ValueType::Number:
                    return u'\'' + v.toNumber().toString() + u'\'';
                case ValueType::Date:
                    return dateLiteral(v.toDate());
                case ValueType::Logical:
                    return v.toBool() ? QStringLiteral("'1'") : QStringLiteral("'0'");
                case ValueType::None:
                    return QStringLiteral("NULL");
                default:
                    // Bytes going into a text column are read as UTF-8 first and then follow the
                    // text rules: trailing blanks cut, blank to NULL, quotes escaped.
                    return textLiteral(
                        v.type() == ValueType::Blob ? QString::fromUtf8(v.toBytes()) : v.toText(),
                        e);
            }
        case ValueType::LongText:
        case ValueType::Blob:
            // Only a Blob value takes the hexadecimal form. A text written into a blob column goes
            // as a quoted text, so it loses its trailing blanks like any other text.
            if (v.type() == ValueType::Blob) return blobLiteral(v.toBytes());
            if (isText) return textLiteral(v.toText(), e);
            return insertLiteral(v, e);
        case ValueType::Number:
            switch (v.type()) {
                case ValueType::Number:
                    return v.toNumber().toString();
                case ValueType::Logical:
                    return v.toBool() ? QStringLiteral("1") : QStringLiteral("0");
                case ValueType::Timestamp:
                    return insertLiteral(v, e);
                case ValueType::Text:
                case ValueType::LongText: {
                    // Blanks on both sides go before parsing, unlike in a text column: " 12 " is
                    // written as 12, and a blank text as NULL.
                    const QString t = base::trim(v.toText());
                    if (t.isEmpty()) return QStringLiteral("NULL");
                    if (auto d = base::Decimal::parse(t)) return d->toString();
                    // A text that does not parse as a number is still sent, quoted and escaped,
                    // which leaves the server to accept or refuse it.
                    return u'\'' + escape(t, e) + u'\'';
                }
                // Dates, bytes and None have no numeric form here, so the column gets NULL.
                default:
                    return QStringLiteral("NULL");
            }
        case ValueType::Date:
            // A date, a date typed as text ("13-05-2024") or the empty date ("  -  -    ",
            // blanks): 'YYYY-MM-DD' or NULL, never a text the server would turn into a zero date.
            return dateLiteral(dateOf(v));
        case ValueType::Logical:
            // A logical column never receives NULL from here: whatever logicalOf does not take as
            // true, None and blobs included, is written as 0.
            return logicalOf(v) ? QStringLiteral("1") : QStringLiteral("0");
        default:
            break;
    }
    // Reached for Timestamp and None columns, which have no conversion of their own: the value is
    // written by its own type.
    return insertLiteral(v, e);
}

}  // namespace

// The tests run in order and the first one that fails sets the error. The callers walk columns and
// values with one index, so they depend on the equal counts established here.
bool Connection::checkWrite(const QString& table, const QStringList& columns,
                            const QList<base::Value>& values) {
    if (base::isBlank(table)) {
        fail(kNoTableName, QStringLiteral("Falta el nombre de la tabla"));
        return false;
    }
    if (columns.isEmpty() || values.isEmpty()) {
        fail(kNoColumnsOrValues, QStringLiteral("Faltan las columnas o los valores"));
        return false;
    }
    if (columns.size() != values.size()) {
        fail(kCountMismatch, QStringLiteral("Distinta cantidad de columnas y de valores"));
        return false;
    }
    return true;
}

// Builds the INSERT without sending it. Values are written by their own type, so an INSERT of only
// numbers, dates or blank texts needs no knowledge of the table. Any text that is not blank makes
// the table's columns necessary, and the statement is given up if they cannot be read or a text
// does not fit.
std::optional<QString> Connection::insertStatement(const QString& table, const QStringList& columns,
                                                   const QList<base::Value>& values) {
    if (!checkWrite(table, columns, values)) return std::nullopt;
    // A date typed as text goes by its column's type, and a text must fit its column: the
    // columns are read (once per table) when a value is a text that is not blank.
    auto isText = [](const base::Value& v) {
        return v.type() == base::ValueType::Text || v.type() == base::ValueType::LongText;
    };
    auto typedDate = [&](const base::Value& v) { return isText(v) && isTypedDateText(v.toText()); };
    const TableColumns* tc = nullptr;
    if (std::any_of(values.begin(), values.end(), [&](const base::Value& v) {
            return isText(v) && !base::isBlank(v.toText());
        })) {
        tc = tableColumns(table, Mode::Lookup);
        if (!tc || !checkTexts(*tc, columns, values)) return std::nullopt;
    }
    QStringList literals;
    literals.reserve(values.size());
    for (qsizetype i = 0; i < values.size(); ++i) {
        const base::Value& v = values[i];
        QString literal = insertLiteral(v, escaping_);
        // The text "13-05-2024" stays '13-05-2024' for a text column but becomes '2024-05-13' for
        // a date column. Only texts that look like dates are rewritten by the column's type; a
        // text such as "12" stays quoted even for a number column.
        if (tc && typedDate(v)) {
            const auto it = tc->types.constFind(columns[i].trimmed().toLower());
            // A column name the table does not have is not refused here, unlike in
            // updateStatement: the literal made from the value's own type stays.
            if (it != tc->types.constEnd()) literal = columnLiteral(it.value(), v, escaping_);
        }
        literals << literal;
    }
    return QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (") + columns.join(u", ") +
           QStringLiteral(") VALUES (") + literals.join(u", ") + u')';
}

bool Connection::Insert(const QString& table, const QStringList& columns,
                        const QList<base::Value>& values) {
    const auto statement = insertStatement(table, columns, values);
    // An empty statement stops the && before run, so a write that failed its checks is never
    // executed.
    return statement && run(*statement, Mode::Statement);
}

QString Connection::columnsStatement(const QString& table) {
    // LIMIT 0 brings back no rows, but the result still describes its columns, and keepColumns
    // takes the names and types from that description.
    return QStringLiteral("SELECT * FROM ") + table + QStringLiteral(" LIMIT 0");
}

QString Connection::limitsStatement(const QString& table) const {
    // The character set and length of the text columns (a temporary table has none listed:
    // its texts go unchecked).
    const QString name = table.trimmed();
    // A name with a dot is split at the first one: "shop.items" looks for 'items' in the schema
    // 'shop', while plain "items" is looked for in the session's current database through
    // DATABASE().
    const qsizetype dot = name.indexOf(u'.');
    const QString schema =
        dot < 0 ? QStringLiteral("DATABASE()") : u'\'' + escape(name.left(dot), escaping_) + u'\'';
    return QStringLiteral(
               "SELECT COLUMN_NAME, CHARACTER_SET_NAME, CHARACTER_MAXIMUM_LENGTH "
               "FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = %1 AND "
               "TABLE_NAME = '%2' AND CHARACTER_SET_NAME IS NOT NULL")
        .arg(schema, escape(dot < 0 ? name : name.mid(dot + 1), escaping_));
}

// Lets a caller fetch a table's columns along with other work in one batch. Nothing is added if
// the table is already kept or already queued; names are compared trimmed and in lower case, so
// "Items " and "items" count as one table.
void Connection::addColumnLookup(Batch& batch, const QString& table) {
    if (tables_.contains(table.trimmed().toLower())) return;
    for (const Batch::Entry& e : batch.entries_)
        if (e.kind == Batch::Kind::Columns &&
            e.table.trimmed().toLower() == table.trimmed().toLower())
            return;
    // The two entries are always queued together and in this order, which is why looking for the
    // Columns kind alone is enough to find a duplicate.
    batch.add(Batch::Kind::Columns, columnsStatement(table), table);
    batch.add(Batch::Kind::ColumnLimits, limitsStatement(table), table);
}

// Joins the two results into one entry of tables_: types for every column, limits only for those
// with a character set. Keys are in lower case, so lookups must lower the name too. The pointer
// returned refers to the kept entry and is good only as long as that entry stays in place.
const Connection::TableColumns* Connection::keepColumns(const QString& table, Batch::Entry& columns,
                                                        Batch::Entry& limits) {
    TableColumns tc;
    for (const Column& c : columns.columns) tc.types.insert(c.name.toLower(), c.type);
    for (const auto& row : limits.rows) {
        // The row is read by position, as name, character set and length, so a shorter one is
        // passed over.
        if (row.size() < 3) continue;
        tc.limits.insert(row[0].toText().trimmed().toLower(),
                         {row[1].toText().trimmed(), qint64(row[2].toNumber().toInt())});
    }
    return &tables_.insert(table.trimmed().toLower(), tc).value();
}

const Connection::TableColumns* Connection::tableColumns(const QString& table, Mode mode) {
    const QString key = table.trimmed().toLower();
    // A kept table is answered without asking the server, so a change to its structure is not
    // noticed while the entry remains.
    if (auto it = tables_.constFind(key); it != tables_.constEnd()) return &it.value();
    // The column list, then the character sets and lengths, in one round trip; never failed
    // on purpose, so that the statements a test numbers stay those of the operations.
    Batch b;
    b.add(Batch::Kind::Columns, columnsStatement(table), table);
    b.add(Batch::Kind::ColumnLimits, limitsStatement(table), table);
    // Nothing is kept after a failed send, so the next call asks the server again.
    if (!send(b, mode)) return nullptr;
    // The entries are taken by position, so the order of the two adds above matters.
    return keepColumns(table, b.entries_[0], b.entries_[1]);
}

bool Connection::checkTexts(const TableColumns& tc, const QStringList& columns,
                            const QList<base::Value>& values) {
    for (qsizetype i = 0; i < columns.size() && i < values.size(); ++i) {
        const base::Value& v = values[i];
        if (v.type() != base::ValueType::Text && v.type() != base::ValueType::LongText) continue;
        const auto it = tc.limits.constFind(columns[i].trimmed().toLower());
        // Columns without listed limits, and names the table does not have, go unchecked: this
        // method looks only at what the texts hold, not at whether the column exists.
        if (it == tc.limits.constEnd()) continue;
        // As it would be stored: without its trailing blanks.
        const QString stored = base::trimRight(v.toText());
        // Zero means that every character fits. Otherwise the message shows the character and its
        // code in at least four hexadecimal digits: for "ł", 142 is padded to U+0142.
        if (const char32_t c = firstCharacterNotHeld(stored, it->charset); c != 0) {
            fail(kCharacterNotHeld,
                 QStringLiteral("El campo %1 no admite el carácter \"%2\" (U+%3): corrija el "
                                "texto antes de grabar.")
                     .arg(columns[i].trimmed(), QString::fromUcs4(&c, 1),
                          QString::number(quint32(c), 16).toUpper().rightJustified(4, u'0')));
            return false;
        }
        // Counted in code points, not in QString units: an emoji takes two units in the QString
        // but counts as one character here. A negative limit turns the length test off.
        const qsizetype length = stored.toUcs4().size();
        if (it->length >= 0 && length > it->length) {
            fail(kTextTooLong, QStringLiteral("El campo %1 admite %2 caracteres como máximo y el "
                                              "texto tiene %3: acórtelo antes de grabar.")
                                   .arg(columns[i].trimmed())
                                   .arg(it->length)
                                   .arg(length));
            return false;
        }
    }
    return true;
}

// Always needs the table's columns, because every value of an UPDATE is written by its column's
// type. The checks go from cheap to costly: arguments, open connection, column names, then texts.
std::optional<QString> Connection::updateStatement(const QString& table, const QStringList& columns,
                                                   const QList<base::Value>& values,
                                                   const QString& condition) {
    if (!checkWrite(table, columns, values)) return std::nullopt;
    if (state_ == State::Closed) {
        fail(kNoConnection, QStringLiteral("No hay una conexión abierta"));
        return std::nullopt;
    }
    const TableColumns* tc = tableColumns(table);
    if (!tc) return std::nullopt;
    // All the names are checked before any literal is made, so the lookup in the loop below always
    // finds its column and can be dereferenced without a test.
    for (const QString& column : columns) {
        if (!tc->types.contains(column.trimmed().toLower())) {
            fail(kUnknownTableColumn,
                 QStringLiteral("La tabla %1 no tiene la columna %2").arg(table, column));
            return std::nullopt;
        }
    }
    if (!checkTexts(*tc, columns, values)) return std::nullopt;
    QStringList sets, literals;
    sets.reserve(columns.size());
    for (qsizetype i = 0; i < columns.size(); ++i) {
        const auto it = tc->types.constFind(columns[i].trimmed().toLower());
        literals << columnLiteral(it.value(), values[i], escaping_);
        sets << columns[i] + QStringLiteral(" = ") + literals.back();
    }
    QString sql = QStringLiteral("UPDATE ") + table + QStringLiteral(" SET ") + sets.join(u", ");
    // A blank condition leaves the WHERE out, and the statement then applies to every row of the
    // table.
    if (!base::isBlank(condition)) sql += QStringLiteral(" WHERE ") + condition;
    noteUpdateTrace(sql, table, columns, literals, condition);
    return sql;
}

bool Connection::Update(const QString& table, const QStringList& columns,
                        const QList<base::Value>& values, const QString& condition) {
    const auto statement = updateStatement(table, columns, values, condition);
    return statement && run(*statement, Mode::Statement);
}

// Gives one value as an UPDATE of that column would write it, with the same checks, for use in a
// statement built elsewhere. For a date column "13-05-2024" gives '2024-05-13', quotes included.
std::optional<QString> Connection::valueFor(const QString& table, const QString& column,
                                            const base::Value& value) {
    if (state_ == State::Closed) {
        fail(kNoConnection, QStringLiteral("No hay una conexión abierta"));
        return std::nullopt;
    }
    const TableColumns* tc = tableColumns(table);
    if (!tc) return std::nullopt;
    const auto it = tc->types.constFind(column.trimmed().toLower());
    if (it == tc->types.constEnd()) {
        fail(kUnknownTableColumn,
             QStringLiteral("La tabla %1 no tiene la columna %2").arg(table, column));
        return std::nullopt;
    }
    if (!checkTexts(*tc, {column}, {value})) return std::nullopt;
    return columnLiteral(it.value(), value, escaping_);
}

// The answer is -1 when the connection is closed, the columns cannot be read or the column has no
// listed length, so callers must test for it before using the width.
int Connection::textWidth(const QString& table, const QString& column) {
    if (state_ == State::Closed) return -1;
    const TableColumns* tc = tableColumns(table, Mode::Lookup);
    if (!tc) return -1;
    const auto it = tc->limits.constFind(column.trimmed().toLower());
    return it == tc->limits.constEnd() ? -1 : int(it->length);
}

}  // namespace sql
