/*
 * Gives minizip a byte array in place of a file, through callbacks that share one Memory: the
 * bytes, the current position and a failure mark. pack writes a single entry into an empty Memory
 * and returns its bytes once the archive is closed; packFile checks a file on disk and passes its
 * contents to pack. firstEntry goes the other way: it opens the given bytes, checks the first
 * entry's name, kind and declared size, and only then decompresses it.
 */
#include "platform/zip/zip.h"

#include "platform/os/files.h"
#include "platform/os/paths.h"

#include <sys/stat.h>
#include <unzip.h>
#include <zip.h>
#include <QFileInfo>
#include <algorithm>
#include <cstring>

namespace zip {
namespace {

// General-purpose flag: the entry's name is in UTF-8.
constexpr uLong kUtf8Flag = 0x800;

// minizip's file functions over a byte array held in memory.
struct Memory {
    QByteArray bytes;
    qint64 position = 0;
    bool failed = false;
};

// The Memory set as `opaque` becomes the stream that the other callbacks receive; the file name is
// ignored, hence the placeholder "memory" in the callers.
voidpf ZCALLBACK memOpen(voidpf opaque, const void*, int) {
    return opaque;
}

uLong ZCALLBACK memRead(voidpf, voidpf stream, void* buf, uLong size) {
    auto* m = static_cast<Memory*>(stream);
    // A seek may leave the position past the end, which would make the difference negative; such a
    // read returns 0 bytes.
    const qint64 left = std::max<qint64>(0, m->bytes.size() - m->position);
    const qint64 n = std::min<qint64>(left, static_cast<qint64>(size));
    if (n > 0) std::memcpy(buf, m->bytes.constData() + m->position, static_cast<size_t>(n));
    m->position += n;
    return static_cast<uLong>(n);
}

uLong ZCALLBACK memWrite(voidpf, voidpf stream, const void* buf, uLong size) {
    auto* m = static_cast<Memory*>(stream);
    const qint64 end = m->position + static_cast<qint64>(size);
    if (end > kMaxFileSize * 2 + 65536) {  // never grows past a sane archive of one file
        // The mark stays set, so pack refuses the archive even if a later write succeeds.
        m->failed = true;
        return 0;
    }
    // Grows only when writing past the end: minizip seeks back to fill in an entry's checksum and
    // sizes, and those bytes are overwritten in place.
    if (end > m->bytes.size()) m->bytes.resize(end);
    std::memcpy(m->bytes.data() + m->position, buf, size);
    m->position = end;
    return size;
}

ZPOS64_T ZCALLBACK memTell(voidpf, voidpf stream) {
    return static_cast<ZPOS64_T>(static_cast<Memory*>(stream)->position);
}

long ZCALLBACK memSeek(voidpf, voidpf stream, ZPOS64_T offset, int origin) {
    auto* m = static_cast<Memory*>(stream);
    qint64 base = 0;
    if (origin == ZLIB_FILEFUNC_SEEK_CUR)
        base = m->position;
    else if (origin == ZLIB_FILEFUNC_SEEK_END)
        base = m->bytes.size();
    else if (origin != ZLIB_FILEFUNC_SEEK_SET)
        return -1;
    // The offset type is unsigned; the cast turns a wrapped negative offset back into a step
    // backwards.
    const qint64 target = base + static_cast<qint64>(offset);
    if (target < 0 || target > m->bytes.size() + kMaxFileSize) return -1;
    m->position = target;
    return 0;
}

int ZCALLBACK memClose(voidpf, voidpf) {
    // Nothing is released, because the Memory belongs to the caller and pack still reads its bytes
    // after zipClose.
    return 0;
}

int ZCALLBACK memError(voidpf, voidpf stream) {
    return static_cast<Memory*>(stream)->failed ? 1 : 0;
}

zlib_filefunc64_def memoryFunctions(Memory& memory) {
    zlib_filefunc64_def f{};
    f.zopen64_file = memOpen;
    f.zread_file = memRead;
    f.zwrite_file = memWrite;
    f.ztell64_file = memTell;
    f.zseek64_file = memSeek;
    f.zclose_file = memClose;
    f.zerror_file = memError;
    // Only the address is kept, so the Memory must stay in place until the archive handle is
    // closed.
    f.opaque = &memory;
    return f;
}

// The entry's declared kind, when the archive was made on a system that keeps file modes.
bool isLink(const unz_file_info64& info) {
    // The high byte names the system that made the archive: 0x031E >> 8 is 3, so the high half of
    // external_fa holds a Unix mode. A mode of 0xA1FF masked with S_IFMT leaves 0xA000, a symbolic
    // link.
    const uLong madeOn = info.version >> 8;
    if (madeOn != 3 && madeOn != 19) return false;  // Unix, OS X
    return ((info.external_fa >> 16) & S_IFMT) == S_IFLNK;
}

}  // namespace

std::optional<QByteArray> pack(const QString& name, const QByteArray& data) {
    if (name.trimmed().isEmpty() || os::baseName(name) != name) return std::nullopt;
    if (data.size() > kMaxFileSize) return std::nullopt;
    Memory memory;
    zlib_filefunc64_def functions = memoryFunctions(memory);
    zipFile archive = zipOpen2_64("memory", APPEND_STATUS_CREATE, nullptr, &functions);
    if (!archive) return std::nullopt;
    zip_fileinfo info{};
    // Names are written in Latin-1, as the stored names are; others in UTF-8, flagged so.
    const bool latin1 =
        std::all_of(name.begin(), name.end(), [](QChar c) { return c.unicode() < 0x100; });
    // "ñ" (U+00F1) fits Latin-1 and is stored as one byte without the flag; "€" (U+20AC) makes the
    // whole name UTF-8. firstEntry picks its decoding by the same flag, so the two must change
    // together.
    const QByteArray entryName = latin1 ? name.toLatin1() : name.toUtf8();
    bool ok = zipOpenNewFileInZip4_64(archive, entryName.constData(), &info, nullptr, 0, nullptr, 0,
                                      nullptr, Z_DEFLATED, 9, 0, -MAX_WBITS, DEF_MEM_LEVEL,
                                      Z_DEFAULT_STRATEGY, nullptr, 0, 0, latin1 ? 0 : kUtf8Flag,
                                      0) == ZIP_OK;
    ok =
        ok && (data.isEmpty() || zipWriteInFileInZip(archive, data.constData(),
                                                     static_cast<unsigned>(data.size())) == ZIP_OK);
    // The call stands before `&& ok` so that both closes run even after a failure; zipClose also
    // writes the central directory and frees the handle, so the bytes are complete only after it.
    ok = zipCloseFileInZip(archive) == ZIP_OK && ok;
    ok = zipClose(archive, nullptr) == ZIP_OK && ok;
    if (!ok || memory.failed) return std::nullopt;
    return memory.bytes;
}

std::optional<QByteArray> packFile(const QString& path) {
    const QFileInfo info(path);
    // isFile follows links, so a link to a regular file needs its own test. The size is checked
    // here before the file is loaded, and pack checks the bytes really read.
    if (!info.isFile() || info.isSymLink() || info.size() > kMaxFileSize) return std::nullopt;
    std::optional<QByteArray> data = os::readFileWhole(path);
    if (!data) return std::nullopt;
    return pack(info.fileName(), *data);
}

Unpacked firstEntry(const QByteArray& archive) {
    Memory memory{archive, 0, false};
    zlib_filefunc64_def functions = memoryFunctions(memory);
    unzFile file = unzOpen2_64("memory", &functions);
    if (!file) return {Refusal::Damaged, {}};
    Unpacked result;
    unz_file_info64 info{};
    char rawName[1024] = {};
    if (unzGoToFirstFile(file) != UNZ_OK ||
        unzGetCurrentFileInfo64(file, &info, rawName, sizeof rawName - 1, nullptr, 0, nullptr, 0) !=
            UNZ_OK) {
        unzClose(file);
        return {Refusal::Damaged, {}};
    }
    const auto length = qsizetype(std::strlen(rawName));
    const QString name = (info.flag & kUtf8Flag) != 0 ? QString::fromUtf8(rawName, length)
                                                      : QString::fromLatin1(rawName, length);
    // The buffer takes 1023 bytes of name, so a name of 1023 bytes or more counts as cut short and
    // is refused.
    if (info.size_filename >= sizeof rawName - 1 || name.trimmed().isEmpty() ||
        os::baseName(name) != name)
        result.refusal = Refusal::BadName;
    else if (isLink(info))
        result.refusal = Refusal::Link;
    else if (info.uncompressed_size > static_cast<ZPOS64_T>(kMaxFileSize))
        result.refusal = Refusal::TooLarge;
    else if ((info.flag & 1) != 0 || unzOpenCurrentFile(file) != UNZ_OK)
        result.refusal = Refusal::Damaged;
    // The entry is opened last in the chain above, so a refusal here leaves no open entry to
    // close, only the archive.
    if (result.refusal != Refusal::None) {
        unzClose(file);
        return result;
    }
    // Read in pieces, never past the limit, whatever the header declared.
    QByteArray data;
    char piece[65536];
    for (;;) {
        const int n = unzReadCurrentFile(file, piece, sizeof piece);
        if (n < 0) {
            result.refusal = Refusal::Damaged;
            break;
        }
        if (n == 0) break;
        // Tested before appending, so the data never exceeds the limit even when the header
        // declared a smaller size.
        if (data.size() + n > kMaxFileSize) {
            result.refusal = Refusal::TooLarge;
            break;
        }
        data.append(piece, n);
    }
    // Closing checks the CRC of an entry read to its end.
    if (unzCloseCurrentFile(file) != UNZ_OK && result.refusal == Refusal::None)
        result.refusal = Refusal::Damaged;
    unzClose(file);
    if (result.refusal != Refusal::None) return result;
    result.entry = {name, data};
    return result;
}

}  // namespace zip
