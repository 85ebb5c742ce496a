/*
 * Packs data and files into zip archives, reads the first entry back and checks which names, sizes
 * and contents are turned down. Well-formed archives come from zip::pack and zip::packFile, while
 * craft calls the zip library directly to make ones that pack would not write. Packing reports
 * failure as an empty optional; reading reports it as a refusal next to the entry. Tests that
 * touch the disk work in their own temporary folder, so they share no state. The last test covers
 * the creation of unique files.
 */
#include "platform/zip/zip.h"
#include "platform/os/files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <zip.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {

// Gives 768 bytes, each value three times, so zeros, line ends and bytes above 127 would reveal
// any handling of the data as text.
QByteArray everyByte() {
    QByteArray bytes;
    for (int round = 0; round < 3; ++round)
        for (int b = 0; b < 256; ++b) bytes.append(char(b));
    return bytes;
}

// An archive written the way other programs may write one: any name, any mode, stored raw.
QByteArray craft(const QByteArray& name, const QByteArray& data, uLong madeBy = 0,
                 uLong externalAttributes = 0) {
    // The folder is deleted when the function returns, so the archive has to be read into memory
    // before that.
    QTemporaryDir dir;
    const QByteArray path = QDir(dir.path()).filePath("crafted.zip").toLocal8Bit();
    zipFile zf = zipOpen64(path.constData(), APPEND_STATUS_CREATE);
    // Zeroes the date and the attributes, leaving only what is set next.
    zip_fileinfo info{};
    info.external_fa = externalAttributes;
    zipOpenNewFileInZip4_64(zf, name.constData(), &info, nullptr, 0, nullptr, 0, nullptr,
                            Z_DEFLATED, 9, 0, -MAX_WBITS, DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY,
                            nullptr, 0, madeBy, 0, 1);
    // The order matters: closing the entry completes its checksum and sizes, and closing the
    // archive writes the central directory that readers look for.
    zipWriteInFileInZip(zf, data.constData(), unsigned(data.size()));
    zipCloseFileInZip(zf);
    zipClose(zf, nullptr);
    return *os::readFileWhole(QString::fromLocal8Bit(path));
}

TEST(Zip, RoundTripKeepsEveryByteAndTheName) {
    struct Case {
        QString name;
        QByteArray data;
    } cases[] = {
        {"partida.pdf", everyByte()},
        {"vacío.txt", QByteArray()},
        {"Ñandú año.jpg", QByteArray(100000, 'x')},
        {"名前.png", everyByte()},
    };
    for (const Case& c : cases) {
        const std::optional<QByteArray> archive = zip::pack(c.name, c.data);
        // Stops the test here on failure, because the following lines dereference the optional.
        ASSERT_TRUE(archive) << c.name.toStdString();
        EXPECT_TRUE(archive->startsWith("PK\x03\x04"));
        const zip::Unpacked back = zip::firstEntry(*archive);
        EXPECT_EQ(back.refusal, zip::Refusal::None) << c.name.toStdString();
        EXPECT_EQ(back.entry.name, c.name);
        EXPECT_EQ(back.entry.data, c.data);
    }
    // Latin-1 names are stored as such, so that other readers of the stored archives agree.
    EXPECT_TRUE(zip::pack("año.txt", "x")->contains(QByteArray("a\xf1o.txt")));
}

TEST(Zip, PackFileNamesTheEntryByTheFileAlone) {
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath("DNI frente.jpg");
    ASSERT_TRUE(os::writeFileWhole(path, everyByte()));
    const std::optional<QByteArray> archive = zip::packFile(path);
    ASSERT_TRUE(archive);
    const zip::Unpacked back = zip::firstEntry(*archive);
    EXPECT_EQ(back.entry.name, "DNI frente.jpg");
    EXPECT_EQ(back.entry.data, everyByte());

    // A missing file, a folder and a link each give no archive. The link points to the file packed
    // successfully above, so it is refused for being a link and not for its target.
    EXPECT_FALSE(zip::packFile(QDir(dir.path()).filePath("missing.jpg")));
    EXPECT_FALSE(zip::packFile(dir.path()));  // a folder
    const QString link = QDir(dir.path()).filePath("link.jpg");
    ASSERT_TRUE(QFile::link(path, link));
    EXPECT_FALSE(zip::packFile(link));
}

// Both kinds of slash and the drive colon count as separators on every platform, and an empty name
// or one with a line break is refused too.
TEST(Zip, RefusesNamesThatAreNotPlainFileNames) {
    for (const char* name : {"", "..", ".", "../x.txt", "a/b.txt", "a\\b.txt", "C:x.txt"})
        EXPECT_FALSE(zip::pack(QString::fromUtf8(name), "x")) << name;
    EXPECT_FALSE(zip::pack(QString("a\nb"), "x"));
}

TEST(Zip, HostileArchivesAreRefused) {
    // The high byte of "version made by" names the system, and 3 is Unix. It tells the reader that
    // the upper 16 bits of the external attributes hold a file mode, hence the shifts by 16 below.
    const uLong unix = 3u << 8;
    struct Case {
        const char* what;
        QByteArray archive;
        zip::Refusal refusal;
    } cases[] = {
        {"traversal", craft("../../.bashrc", "x"), zip::Refusal::BadName},
        {"backslash traversal", craft("..\\..\\x.txt", "x"), zip::Refusal::BadName},
        {"absolute", craft("/etc/passwd", "x"), zip::Refusal::BadName},
        {"folder", craft("docs/x.txt", "x"), zip::Refusal::BadName},
        {"drive", craft("C:x.txt", "x"), zip::Refusal::BadName},
        {"drive and folder", craft("C:\\x.txt", "x"), zip::Refusal::BadName},
        {"control character", craft("x\r.txt", "x"), zip::Refusal::BadName},
        {"dot dot", craft("..", "x"), zip::Refusal::BadName},
        {"symlink", craft("x.txt", "/etc/passwd", unix, (S_IFLNK | 0777u) << 16),
         zip::Refusal::Link},
        {"oversize", craft("big.bin", QByteArray(zip::kMaxFileSize + 1, '\0')),
         zip::Refusal::TooLarge},
        {"not an archive", QByteArray("not a zip archive at all"), zip::Refusal::Damaged},
        {"empty", QByteArray(), zip::Refusal::Damaged},
        {"truncated", zip::pack("x.txt", everyByte())->left(40), zip::Refusal::Damaged},
    };
    for (const Case& c : cases) {
        const zip::Unpacked back = zip::firstEntry(c.archive);
        EXPECT_EQ(back.refusal, c.refusal) << c.what;
        // A refused archive must hand over no data, not even the part already unpacked.
        EXPECT_TRUE(back.entry.data.isEmpty()) << c.what;
    }
    // A plain file made on Unix is accepted.
    EXPECT_EQ(zip::firstEntry(craft("x.txt", "x", unix, (S_IFREG | 0644u) << 16)).refusal,
              zip::Refusal::None);
}

TEST(Zip, CorruptedDataIsRefused) {
    // The index is 30 bytes of fixed header, 5 of name and 4 more, that is 39. XOR with a nonzero
    // mask is certain to change the byte.
    QByteArray archive = *zip::pack("x.bin", everyByte());
    // Flip a byte inside the compressed data (just after the local header and the name).
    archive[30 + 5 + 4] = char(archive[30 + 5 + 4] ^ 0x55);
    EXPECT_EQ(zip::firstEntry(archive).refusal, zip::Refusal::Damaged);
}

TEST(Zip, OversizeFilesAreNotPacked) {
    // One byte over the limit is enough for a refusal, however well the zeros would compress.
    EXPECT_FALSE(zip::pack("big.bin", QByteArray(zip::kMaxFileSize + 1, '\0')));
    EXPECT_TRUE(zip::pack("edge.bin", QByteArray(1024, '\0')));
}

TEST(Files, UniqueFilesNeverClash) {
    QTemporaryDir dir;
    QStringList made;
    // Same folder, prefix and extension each time, so only the part chosen by the function can
    // keep the fifty paths apart.
    for (int i = 0; i < 50; ++i) {
        const QString path = os::createUniqueFile(dir.path(), "AUX", "JPG");
        ASSERT_FALSE(path.isEmpty());
        EXPECT_TRUE(QFileInfo(path).fileName().startsWith("AUX"));
        EXPECT_TRUE(path.endsWith(".JPG"));
        EXPECT_FALSE(made.contains(path));
        made << path;
    }
    // The mask keeps just the read bits of group and others, and an empty set means neither may
    // read the file.
    EXPECT_EQ(
        QFileInfo(made.first()).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther),
        QFileDevice::Permissions());
    // A missing folder is not created; the result is an empty path.
    EXPECT_TRUE(os::createUniqueFile(QDir(dir.path()).filePath("missing"), "AUX", "JPG").isEmpty());
}

}  // namespace
