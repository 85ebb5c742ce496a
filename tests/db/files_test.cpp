// Files written into blob columns against the private MariaDB server, which runs with the
// server's default packet limit (16 MiB): the pieces, the refusal naming the limit and the
// stored length read back.
#include "db/files.h"
#include "db/messages.h"
#include "db/session.h"
#include "db/transaction.h"
#include "printers.h"
#include "program_connection.h"
#include "test_database.h"

#include <gtest/gtest.h>

namespace {

using testsupport::TestDatabase;

TEST(FilePieces, StayBelowThePacketAndTheRefusalNamesTheLimit) {
    for (const qint64 limit : {qint64(1) << 20, qint64(16) << 20, qint64(1) << 30}) {
        SCOPED_TRACE(limit);
        const qint64 piece = db::filePieceSize(limit);
        EXPECT_GT(piece, 0);
        EXPECT_LT(2 * piece + 1024, limit);  // as hexadecimal digits, with its statement
    }
    EXPECT_EQ(db::fileTooLargeForServerText(20 * 1024 * 1024 + 5, 16 * 1024 * 1024),
              "El archivo ocupa 20.971.525 bytes y el servidor de la Base de Datos admite "
              "archivos de hasta 16 Mb (16.777.216 bytes, su max_allowed_packet): no se ha "
              "grabado.\r\nReduzca el tamaño del archivo o solicite al administrador de la Base "
              "de Datos que aumente ese límite.");
    // Named: the file with its own size, and what it takes stored.
    EXPECT_EQ(db::fileTooLargeForServerText({"El documento \"PARTIDA\"", "partida.pdf", 16777000},
                                            16782256, 16 * 1024 * 1024),
              "El documento \"PARTIDA\" (archivo partida.pdf, 16.777.000 bytes) ocupa 16.782.256 "
              "bytes al grabarse comprimido y el servidor de la Base de Datos admite archivos de "
              "hasta 16 Mb (16.777.216 bytes, su max_allowed_packet): no se ha grabado.\r\nReduzca "
              "el tamaño del archivo o solicite al administrador de la Base de Datos que aumente "
              "ese límite.");
}

class FileWrite : public ::testing::Test {
  protected:
    void SetUp() override {
        t.exec("CREATE TABLE f (id INT PRIMARY KEY, nombre CHAR(10), b LONGBLOB)");
        t.exec("INSERT INTO f (id, nombre, b) VALUES (1, 'viejo', 'antes'), (2, 'otro', 'otro')");
        conn = db::CONNECTTO(testsupport::connectionSettings(t));
        ASSERT_TRUE(conn);
    }
    // One save: the name, then the file.
    bool save(const QByteArray& bytes) {
        return db::saveInTransaction(*conn, [&] {
            return conn->Update("f", {"nombre"}, {base::Value::text("nuevo")}, "id = 1") &&
                   db::writeFile(*conn, "f", "b", "id = 1", bytes);
        });
    }

    TestDatabase t;
    std::unique_ptr<sql::Connection> conn;
    db::RecordingMessages shown;
};

TEST_F(FileWrite, TheLimitIsReadOncePerSession) {
    const std::optional<qint64> limit = db::serverPacketLimit(*conn);
    ASSERT_TRUE(limit);
    EXPECT_EQ(QString::number(*limit), t.scalar("SELECT @@max_allowed_packet"));
    conn->resetRoundTrips();
    EXPECT_EQ(db::serverPacketLimit(*conn), limit);
    EXPECT_EQ(conn->roundTrips(), 0u);
}

// A server that keeps other than what it was sent (here a trigger stands for the server that
// turns an overlong CONCAT into NULL): the save fails and leaves nothing.
TEST_F(FileWrite, AStoredLengthOtherThanTheFilesFailsTheSave) {
    const qint64 piece = db::filePieceSize(*db::serverPacketLimit(*conn));
    t.exec(QString("CREATE TRIGGER f_corta BEFORE UPDATE ON f FOR EACH ROW "
                   "IF LENGTH(NEW.b) > %1 THEN SET NEW.b = NULL; END IF")
               .arg(piece));
    EXPECT_FALSE(save(QByteArray(piece + 10, 'x')));
    // The file's own alert, once the transaction is over, and no save-failed notice after it.
    ASSERT_EQ(shown.shown.size(), 1);
    EXPECT_EQ(shown.shown[0].text, db::fileNotStoredWholeText());
    EXPECT_EQ(t.rows("SELECT nombre, b FROM f WHERE id = 1")[0], (QStringList{"viejo", "antes"}));

    // Within one piece the same save is kept.
    shown.shown.clear();
    EXPECT_TRUE(save(QByteArray(piece, 'y')));
    EXPECT_TRUE(shown.shown.isEmpty());
    EXPECT_EQ(t.scalar("SELECT LENGTH(b) FROM f WHERE id = 1"), QString::number(piece));
    EXPECT_EQ(t.scalar("SELECT b FROM f WHERE id = 2"), "otro");
}

}  // namespace
