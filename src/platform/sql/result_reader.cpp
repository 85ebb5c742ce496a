/*
 * Turns a stored client-library result into typed columns and rows, all within the constructor.
 * typeOf picks a type for each column, and that type decides how the column's bytes are decoded in
 * every row. Texts are filled with blanks to their column's width, which can grow while rows are
 * read, so a last pass pads the ones left shorter. SQL NULL is stored as the column's empty value
 * and cannot be told from it afterwards.
 */
#include "platform/sql/result_reader.h"

#include "base/dates.h"
#include "base/text.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace sql {

namespace {

// BLOB and TEXT columns share their type codes; typeOf tells them apart by this number.
constexpr unsigned kBinaryCharset = 63;

// Gives the divisor that turns a column's length in bytes into characters. An unknown character
// set counts as 1, which also keeps the divisor from being 0.
int maxBytesPerChar(unsigned charsetnr) {
    if (charsetnr == kBinaryCharset) return 1;
    const MARIADB_CHARSET_INFO* cs = mariadb_get_charset_by_nr(charsetnr);
    return cs && cs->char_maxlen > 0 ? int(cs->char_maxlen) : 1;
}

QString decodeText(const char* data, unsigned long length, unsigned charsetnr) {
    // Binary strings are taken byte for byte; everything else comes in the connection's UTF-8.
    return charsetnr == kBinaryCharset ? QString::fromLatin1(data, qsizetype(length))
                                       : QString::fromUtf8(data, qsizetype(length));
}

base::Decimal decodeNumber(const char* data, unsigned long length) {
    if (auto d = base::Decimal::parse(std::string_view(data, length))) return *d;
    // Floating-point columns may come in exponent form ("1e+20").
    return base::Decimal::fromDouble(QString::fromLatin1(data, qsizetype(length)).toDouble());
}

}  // namespace

// A TINYINT becomes a logical, so a stored 5 reads as true, the same as a stored 1.
base::ValueType ResultReader::typeOf(const MYSQL_FIELD& field) {
    using base::ValueType;
    switch (field.type) {
        case MYSQL_TYPE_TINY:
        case MYSQL_TYPE_BIT:
            return ValueType::Logical;
        case MYSQL_TYPE_DECIMAL:
        case MYSQL_TYPE_NEWDECIMAL:
        case MYSQL_TYPE_SHORT:
        case MYSQL_TYPE_LONG:
        case MYSQL_TYPE_FLOAT:
        case MYSQL_TYPE_DOUBLE:
        case MYSQL_TYPE_LONGLONG:
        case MYSQL_TYPE_INT24:
        case MYSQL_TYPE_YEAR:
            return ValueType::Number;
        case MYSQL_TYPE_DATE:
        case MYSQL_TYPE_NEWDATE:
            return ValueType::Date;
        case MYSQL_TYPE_TINY_BLOB:
        case MYSQL_TYPE_MEDIUM_BLOB:
        case MYSQL_TYPE_LONG_BLOB:
        case MYSQL_TYPE_BLOB:
        case MYSQL_TYPE_JSON:
        case MYSQL_TYPE_GEOMETRY:
            return field.charsetnr == kBinaryCharset ? ValueType::Blob : ValueType::LongText;
        default:
            return ValueType::Text;  // CHAR, VARCHAR, DATETIME, TIME, TIMESTAMP, ENUM, SET
    }
}

base::Value ResultReader::emptyValue(const Column& column) {
    using base::ValueType;
    switch (column.type) {
        case ValueType::Text:
            return base::Value::text(base::blanks(column.width));
        case ValueType::Number:
            return base::Value::number(0);
        case ValueType::Logical:
            return base::Value::logical(false);
        case ValueType::Date:
            return base::Value::date(QDate());
        case ValueType::LongText:
            return base::Value::longText(QString());
        case ValueType::Blob:
            return base::Value::blob(QByteArray());
        default:
            return {};
    }
}

ResultReader::ResultReader(MYSQL_RES* result) {
    if (!result) return;
    const unsigned count = mysql_num_fields(result);
    const MYSQL_FIELD* fields = mysql_fetch_fields(result);
    columns_.reserve(count);
    for (unsigned i = 0; i < count; ++i) {
        const MYSQL_FIELD& f = fields[i];
        Column c;
        c.name = QString::fromUtf8(f.name, qsizetype(f.name_length));
        c.type = typeOf(f);
        // The server gives the length in bytes: a VARCHAR(30) in a set of up to 4 bytes a
        // character reports 120, and 120 / 4 gives the width 30.
        if (c.type == base::ValueType::Text)
            c.width = int(f.length / unsigned(maxBytesPerChar(f.charsetnr)));
        columns_.push_back(c);
    }

    using base::Value;
    using base::ValueType;
    // Texts are padded to their column's width as they are read; a value wider than the
    // column widens it, and only the columns that widened are padded again at the end.
    std::vector<QString> blank(count);
    std::vector<bool> widened(count, false);
    for (unsigned i = 0; i < count; ++i)
        if (columns_[i].type == ValueType::Text) blank[i] = base::blanks(columns_[i].width);
    rows_.reserve(size_t(mysql_num_rows(result)));
    // Rewinds the stored result, so that all rows are read even if some were fetched before.
    mysql_data_seek(result, 0);
    while (MYSQL_ROW row = mysql_fetch_row(result)) {
        // The lengths belong to the row just fetched, so they are asked for again each time. A
        // blob can hold zero bytes, so its end cannot be found from the data alone.
        const unsigned long* lengths = mysql_fetch_lengths(result);
        std::vector<Value> values;
        values.reserve(count);
        for (unsigned i = 0; i < count; ++i) {
            Column& c = columns_[i];
            const char* data = row[i];
            const unsigned long len = lengths[i];
            // A null pointer is SQL NULL; an empty string has a pointer and length 0. The blank
            // text used here keeps the width first announced, and the last pass pads it if the
            // column widened.
            if (!data) {
                values.push_back(c.type == ValueType::Text ? Value::text(blank[i]) : emptyValue(c));
                continue;
            }
            switch (c.type) {
                case ValueType::Text: {
                    QString s = decodeText(data, len, fields[i].charsetnr);
                    // Sizes count UTF-16 units, so a character outside the basic plane takes two
                    // and can push a full column beyond its width.
                    if (s.size() < c.width) {
                        s.resize(c.width, u' ');
                    } else if (s.size() > c.width) {
                        c.width = int(s.size());
                        widened[i] = true;
                    }
                    values.push_back(Value::text(s));
                    break;
                }
                case ValueType::Logical: {
                    bool on = false;
                    // BIT values come as raw bytes, not digits, so one non-zero byte makes them
                    // true.
                    if (fields[i].type == MYSQL_TYPE_BIT) {
                        for (unsigned long k = 0; k < len && !on; ++k) on = data[k] != 0;
                    } else {
                        on = !decodeNumber(data, len).isZero();
                    }
                    values.push_back(Value::logical(on));
                    break;
                }
                case ValueType::Number:
                    values.push_back(Value::number(decodeNumber(data, len)));
                    break;
                case ValueType::Date:
                    values.push_back(
                        Value::date(base::isoToDate(QString::fromLatin1(data, qsizetype(len)))));
                    break;
                case ValueType::LongText:
                    values.push_back(Value::longText(QString::fromUtf8(data, qsizetype(len))));
                    break;
                case ValueType::Blob:
                    values.push_back(Value::blob(QByteArray(data, qsizetype(len))));
                    break;
                default:
                    values.push_back(Value());
                    break;
            }
        }
        rows_.push_back(std::move(values));
    }

    // With width 10 and a third row of 12 characters, the first two rows still have 10 and are
    // padded to 12 here; later rows were padded to 12 as they were read.
    for (unsigned i = 0; i < count; ++i) {
        if (!widened[i]) continue;
        const int width = columns_[i].width;
        for (auto& values : rows_) {
            Value& v = values[i];
            if (v.toText().size() < width) v = Value::text(base::padRight(v.toText(), width));
        }
    }
}

}  // namespace sql
