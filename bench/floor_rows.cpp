// The floor of the benchmark's row reading: the client library's own read of the same rows,
// each value taken as text, measured the way the benchmark measures the program.
//
// usage: pradelix_floor_rows PORT DATABASE STATEMENT
// The account comes from PRADELIX_DB_USER and PRADELIX_DB_PASSWORD; the server is at
// 127.0.0.1:PORT. Prints "cpu_ms=", the median of three runs after three that warm up, and
// "rows=" read.

#include "process_figures.h"

#include <QString>
#include <QStringList>

#include <mysql.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>

namespace {}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: pradelix_floor_rows PORT DATABASE STATEMENT\n");
        return 2;
    }
    const char* user = std::getenv("PRADELIX_DB_USER");
    const char* password = std::getenv("PRADELIX_DB_PASSWORD");
    MYSQL* db = mysql_init(nullptr);
    const my_bool off = 0;
    mysql_optionsv(db, MYSQL_OPT_SSL_ENFORCE, &off);
    if (!mysql_real_connect(db, "127.0.0.1", user, password, argv[2], unsigned(std::atoi(argv[1])),
                            nullptr, 0) ||
        mysql_set_character_set(db, "utf8mb4") != 0) {
        std::fprintf(stderr, "floor: %s\n", mysql_error(db));
        return 1;
    }
    std::vector<double> ms;
    qsizetype rows = 0;
    for (int run = 0; run < 6; ++run) {
        const double start = bench::cpuMs();
        if (mysql_query(db, argv[3]) != 0) {
            std::fprintf(stderr, "floor: %s\n", mysql_error(db));
            return 1;
        }
        MYSQL_RES* result = mysql_store_result(db);
        const unsigned columns = mysql_num_fields(result);
        QList<QStringList> texts;
        texts.reserve(qsizetype(mysql_num_rows(result)));
        while (MYSQL_ROW row = mysql_fetch_row(result)) {
            const unsigned long* lengths = mysql_fetch_lengths(result);
            QStringList values;
            values.reserve(columns);
            for (unsigned i = 0; i < columns; ++i)
                values << (row[i] ? QString::fromUtf8(row[i], qsizetype(lengths[i])) : QString());
            texts << values;
        }
        mysql_free_result(result);
        if (run >= 3) ms.push_back(bench::cpuMs() - start);
        rows = texts.size();
    }
    mysql_close(db);
    std::sort(ms.begin(), ms.end());
    std::printf("cpu_ms=%.3f\nrows=%lld\n", ms[1], qlonglong(rows));
    return 0;
}
