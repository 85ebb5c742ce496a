// Draws the pictures of the demo database: the main window's background, the birthday card
// (an animated GIF) and the year-end card, each padded to the size the program expects of it.
//
//   pradelix-demo-pictures OUTPUT_FOLDER
//
// Writes ZORVEX.JPG (49,500 bytes), Cumple.gif (34,500 bytes) and Zorvex_2023.jpg (75,000 bytes).

#include <QBuffer>
#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QRandomGenerator>

#include <cstdio>

namespace {

// Sizes and positions follow the height: at 420 the title is 70 pixels high in the band from 105
// to 210, and the line is 26 pixels high in the band from 210 to 294.
QImage card(int width, int height, const QColor& top, const QColor& bottom, const QString& title,
            const QString& line) {
    QImage img(width, height, QImage::Format_RGB32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 0, height);
    g.setColorAt(0, top);
    g.setColorAt(1, bottom);
    p.fillRect(img.rect(), g);
    // The fixed seed repeats the same sequence of numbers on each run, so the picture does not
    // change between runs.
    QRandomGenerator rng(7);
    for (int i = 0; i < 60; ++i) {  // soft circles so the JPEG has some body
        QColor c = QColor::fromHsv(int(rng.bounded(360)), 60, 255, 40);
        p.setBrush(c);
        p.setPen(Qt::NoPen);
        const int r = 10 + int(rng.bounded(60));
        p.drawEllipse(QPoint(int(rng.bounded(width)), int(rng.bounded(height))), r, r);
    }
    p.setPen(Qt::white);
    QFont f(QStringLiteral("Liberation Serif"));
    f.setPixelSize(height / 6);
    f.setBold(true);
    p.setFont(f);
    p.drawText(QRect(0, height / 4, width, height / 4), Qt::AlignCenter, title);
    f.setPixelSize(height / 16);
    f.setBold(false);
    // The painter keeps its own copy of the font, so the changed one has to be set again.
    p.setFont(f);
    p.drawText(QRect(0, height / 2, width, height / 5), Qt::AlignCenter, line);
    return img;
}

// A JPEG padded to exactly `size` bytes with comment segments right after the start marker.
QByteArray jpegOfSize(const QImage& img, int size) {
    // Takes the best quality that leaves at least 4 bytes free, the smallest comment segment there
    // is. When even quality 10 is too big the result is empty, which the size check in main()
    // catches.
    for (int quality = 95; quality >= 10; quality -= 5) {
        QByteArray data;
        QBuffer buf(&data);
        buf.open(QIODevice::WriteOnly);
        img.save(&buf, "JPG", quality);
        if (data.size() > size - 4) continue;
        QByteArray padding;
        int missing = size - int(data.size());
        while (missing > 0) {
            // A segment's length field has 16 bits, so one segment cannot cover any gap; 65000
            // stays below its limit.
            const int segment = std::min(missing, 65000);  // marker (2) + length (2) + payload
            const int payload = std::max(segment - 4, 0);
            // The length counts its own two bytes but not the marker. With 20000 bytes missing,
            // the payload is 19996 and the length 19998, written high byte first as 4E 1E.
            const int length = payload + 2;
            padding += char(0xFF);
            padding += char(0xFE);
            padding += char((length >> 8) & 0xFF);
            padding += char(length & 0xFF);
            padding += QByteArray(payload, ' ');
            missing -= payload + 4;
        }
        // The first two bytes are the start marker, which must stay in front; decoders skip the
        // comments that follow.
        return data.left(2) + padding + data.mid(2);
    }
    return {};
}

// A minimal GIF89a writer: 256-colour frames coded with 9-bit LZW literals (a clear code
// every 250 codes keeps the code width fixed), looping, padded with a comment block.
class GifWriter {
  public:
    // Writes everything that precedes the frames. Missing palette entries become black, because
    // the header promises 256 colours and a decoder reads 768 bytes for them in any case.
    GifWriter(int w, int h, const QList<QRgb>& palette) : w_(w), h_(h), palette_(palette) {
        out_ += "GIF89a";
        le16(w);
        le16(h);
        out_ += char(0xF7);  // global colour table, 8 bits
        out_ += char(0);
        out_ += char(0);
        for (int i = 0; i < 256; ++i) {
            const QRgb c = i < palette_.size() ? palette_[i] : qRgb(0, 0, 0);
            out_ += char(qRed(c));
            out_ += char(qGreen(c));
            out_ += char(qBlue(c));
        }
        // The explicit length is needed because the block contains zero bytes, at which a plain
        // string would end. The loop count of 0 means repeat for ever.
        out_ += QByteArray("\x21\xFF\x0BNETSCAPE2.0\x03\x01\x00\x00\x00", 19);
    }
    // Appends one full-size picture, shown for delayCs hundredths of a second. The image must have
    // one byte per pixel and be at least as large as the writer's size, as its lines are read
    // without a check. Call it before finish(), which closes the file.
    void frame(const QImage& indexed, int delayCs) {
        out_ += QByteArray("\x21\xF9\x04\x04", 4);
        le16(delayCs);
        out_ += QByteArray("\x00\x00", 2);
        out_ += char(0x2C);
        le16(0);
        le16(0);
        le16(w_);
        le16(h_);
        out_ += char(0);
        out_ += char(8);  // minimum code size
        QByteArray bits;
        quint32 acc = 0;
        int nbits = 0;
        // Packs 9-bit codes into bytes, lowest bits first. The first clear code, 256, gives the
        // byte 00 and leaves one bit set; a pixel 0 after it gives 01 and leaves two bits. At most
        // 7 bits wait between calls, so the 32-bit store cannot overflow.
        auto put = [&](int code) {
            acc |= quint32(code) << nbits;
            nbits += 9;
            while (nbits >= 8) {
                bits += char(acc & 0xFF);
                acc >>= 8;
                nbits -= 8;
            }
        };
        int sinceClear = 0;
        put(256);
        for (int y = 0; y < h_; ++y) {
            const uchar* line = indexed.constScanLine(y);
            for (int x = 0; x < w_; ++x) {
                // A decoder adds a table entry for each code after the first, starting at 258.
                // After 250 pixels it has reached 507, still below 512, where it would begin to
                // read 10-bit codes.
                if (sinceClear == 250) {
                    put(256);
                    sinceClear = 0;
                }
                put(line[x]);
                ++sinceClear;
            }
        }
        put(257);
        // The end code rarely fills its last byte; the remaining bits go out with zeros above
        // them.
        if (nbits > 0) bits += char(acc & 0xFF);
        // GIF data travels in sub-blocks whose length is a single byte, hence 255 at most; the
        // zero byte after the loop ends the list.
        for (int i = 0; i < bits.size(); i += 255) {
            const QByteArray chunk = bits.mid(i, 255);
            out_ += char(chunk.size());
            out_ += chunk;
        }
        out_ += char(0);
    }
    // Closes the file, so call it once, after the last frame. For three frames of 120 x 80 the
    // data so far is 33524 bytes, which leaves 972 for 34500: three sub-blocks of 256 bytes and
    // one of 204, each including its length byte.
    QByteArray finish(int size) {
        int missing = size - int(out_.size()) - 1 - 3;  // trailer, extension header and terminator
        if (missing > 0) {
            out_ += char(0x21);
            out_ += char(0xFE);
            while (missing > 0) {
                const int n = std::min(missing - 1, 255);
                if (n <= 0) break;
                out_ += char(n);
                out_ += QByteArray(n, ' ');
                missing -= n + 1;
            }
            out_ += char(0);
        }
        out_ += char(0x3B);
        return out_;
    }

  private:
    // GIF stores numbers low byte first: 120 becomes 78 00.
    void le16(int v) {
        out_ += char(v & 0xFF);
        out_ += char((v >> 8) & 0xFF);
    }
    int w_, h_;
    QList<QRgb> palette_;
    QByteArray out_;
};

// Replaces an existing file; false when it cannot be opened or takes fewer bytes than given.
bool write(const QString& path, const QByteArray& data) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(data) == data.size();
}

}  // namespace

int main(int argc, char** argv) {
    // Fonts need the application object, so it comes before any text is drawn.
    QGuiApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s OUTPUT_FOLDER\n", argv[0]);
        return 2;
    }
    const QDir dir(QString::fromLocal8Bit(argv[1]));
    // Creates the folder with its parents. A failure here shows up later, when the files cannot be
    // opened.
    dir.mkpath(QStringLiteral("."));

    const QByteArray background =
        jpegOfSize(card(760, 420, QColor(6, 63, 96), QColor(40, 120, 160),
                        QStringLiteral("Pradelix"), QStringLiteral("Registro de Calificaciones")),
                   49500);
    const QByteArray yearEnd =
        jpegOfSize(card(800, 560, QColor(120, 20, 30), QColor(200, 160, 60),
                        QString::fromUtf8("¡Felices Fiestas!"),
                        QString::fromUtf8("Gracias por acompañarnos todo el año")),
                   75000);

    // The birthday card: a few frames of falling confetti over the greeting.
    const int w = 120, h = 80;
    QList<QRgb> palette;
    // The multipliers are odd, so no two entries of the formula are equal; entry 2 is (74, 182,
    // 106). Entries 0 and 1 are then replaced by the paper and text colours.
    for (int i = 0; i < 256; ++i) palette << qRgb((i * 37) % 256, (i * 91) % 256, (i * 53) % 256);
    palette[0] = qRgb(255, 250, 235);
    palette[1] = qRgb(180, 20, 60);
    GifWriter gif(w, h, palette);
    for (int n = 0; n < 3; ++n) {
        QImage frame(w, h, QImage::Format_RGB32);
        frame.fill(palette[0]);
        QPainter p(&frame);
        // Seeded anew for each frame, so the same pieces return in the same colours and only their
        // height changes. Each frame moves them 9 pixels down and wraps at the bottom: 75 becomes
        // 4, then 13.
        QRandomGenerator rng(11);
        for (int i = 0; i < 40; ++i) {
            const int x = int(rng.bounded(w));
            const int y = (int(rng.bounded(h)) + n * 9) % h;
            // Picks from entries 2 to 201, so no piece takes the background or text entry, and the
            // conversion below finds its exact colour.
            p.fillRect(x, y, 4, 4, QColor(palette[2 + int(rng.bounded(200))]));
        }
        p.setPen(QColor(palette[1]));
        QFont f(QStringLiteral("Liberation Serif"));
        f.setPixelSize(15);
        f.setBold(true);
        p.setFont(f);
        p.drawText(frame.rect(), Qt::AlignCenter, QString::fromUtf8("¡Feliz\nCumpleaños!"));
        p.end();
        gif.frame(frame.convertToFormat(QImage::Format_Indexed8, palette, Qt::ThresholdDither), 25);
    }
    const QByteArray birthday = gif.finish(34500);

    // Sizes are compared before the first write, so a wrong one leaves the folder's files
    // untouched. A failed write skips the files after it, but those already written stay.
    const bool ok = background.size() == 49500 && yearEnd.size() == 75000 &&
                    birthday.size() == 34500 &&
                    write(dir.filePath(QStringLiteral("ZORVEX.JPG")), background) &&
                    write(dir.filePath(QStringLiteral("Zorvex_2023.jpg")), yearEnd) &&
                    write(dir.filePath(QStringLiteral("Cumple.gif")), birthday);
    if (!ok)
        std::fprintf(stderr, "demo pictures: could not write the pictures (sizes %d %d %d)\n",
                     int(background.size()), int(yearEnd.size()), int(birthday.size()));
    return ok ? 0 : 1;
}
