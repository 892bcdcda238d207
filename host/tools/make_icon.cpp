// Writes the application icon (a Windows .ico) from the logo artwork:
//   nelvo_make_icon LOGO.png OUT.ico
// Every image is a 32-bit bitmap with its alpha channel, so every Windows version and resource
// compiler reads it the same way.
#include <QFile>
#include <QImage>

#include <array>
#include <cstdio>

namespace {

constexpr std::array kSizes{16, 24, 32, 48, 64, 128, 256};

void putU16(QByteArray& out, quint16 v) {
    out.append(char(v & 0xff)).append(char(v >> 8));
}
void putU32(QByteArray& out, quint32 v) {
    putU16(out, quint16(v & 0xffff));
    putU16(out, quint16(v >> 16));
}

// One icon image: a bitmap header of double height (colour rows then mask rows), the BGRA rows
// bottom-up, then the 1-bit mask, set where a pixel is fully transparent.
QByteArray iconImage(const QImage& logo, int size) {
    const QImage image = logo.scaled(size, size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                             .convertToFormat(QImage::Format_ARGB32);
    const int maskStride = ((size + 31) / 32) * 4;
    QByteArray out;
    putU32(out, 40);
    putU32(out, quint32(size));
    putU32(out, quint32(size * 2));
    putU16(out, 1);  // planes
    putU16(out, 32); // bits per pixel
    putU32(out, 0);  // uncompressed
    putU32(out, quint32(size * size * 4 + maskStride * size));
    for (int i = 0; i < 4; ++i)
        putU32(out, 0);
    for (int y = size - 1; y >= 0; --y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < size; ++x)
            putU32(out, row[x]); // 0xAARRGGBB little-endian is B, G, R, A
    }
    for (int y = size - 1; y >= 0; --y) {
        QByteArray mask(maskStride, '\0');
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < size; ++x)
            if (qAlpha(row[x]) == 0)
                mask[x / 8] = char(mask[x / 8] | (0x80 >> (x % 8)));
        out.append(mask);
    }
    return out;
}

} // namespace

int main(int argc, char* argv[]) {
    if (argc != 3) {
        std::fputs("usage: nelvo_make_icon LOGO.png OUT.ico\n", stderr);
        return 2;
    }
    QImage logo(QString::fromLocal8Bit(argv[1]));
    if (logo.isNull()) {
        std::fprintf(stderr, "cannot read %s\n", argv[1]);
        return 1;
    }
    logo = logo.convertToFormat(QImage::Format_ARGB32_Premultiplied);

    QByteArray header;
    putU16(header, 0);
    putU16(header, 1); // icon
    putU16(header, quint16(kSizes.size()));
    QByteArray images;
    quint32 offset = quint32(6 + 16 * kSizes.size());
    for (const int size : kSizes) {
        const QByteArray image = iconImage(logo, size);
        header.append(char(size == 256 ? 0 : size)).append(char(size == 256 ? 0 : size));
        header.append('\0').append('\0'); // no palette, reserved
        putU16(header, 1);
        putU16(header, 32);
        putU32(header, quint32(image.size()));
        putU32(header, offset);
        offset += quint32(image.size());
        images.append(image);
    }

    QFile out(QString::fromLocal8Bit(argv[2]));
    if (!out.open(QIODevice::WriteOnly) ||
        out.write(header + images) != header.size() + images.size()) {
        std::fprintf(stderr, "cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
