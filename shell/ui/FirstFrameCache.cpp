/*
 * Keeps the first frame's pictures in one binary file: a fixed magic line, then a QDataStream
 * holding the key, the face image, a glyph count and, for each glyph, its character, ink and
 * image. Load reads an uncompressed Qt resource where it lies, or else a file of at most 64 MiB,
 * and hands both to Read. Read fills a separate cache and moves it into place only once the whole
 * stream has been checked, so a failed load leaves the cache empty. Save writes through QSaveFile,
 * so the file on disk changes only when every write succeeded.
 */
#include "shell/ui/FirstFrameCache.h"

#include <QBuffer>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QResource>
#include <QSaveFile>
#include <QStandardPaths>

#include <cstring>

namespace kestrin {

namespace {

// Written and compared without its terminating zero, as sizeof kMagic - 1 bytes.
constexpr char kMagic[] = "KESTRIN FIRST FRAME 1\n";
// Sides and counts are checked before any allocation, so a damaged size fails the read instead of
// asking for huge memory.
constexpr quint32 kMaxSide = 4096;
constexpr quint32 kMaxGlyphs = 4096;
// A face at ratio 4 is about 6 MiB; anything far bigger is not ours.
constexpr qint64 kMaxFileSize = 64LL * 1024 * 1024;

// An image is its size and ratio, then its rows of premultiplied ARGB, read
// and written in one piece straight from and into the image.
void WriteImage(QDataStream& out, const QImage& image)
{
    // One known format gives every row exactly width*4 bytes, which is the layout ReadImage reads
    // back in a single block.
    const QImage pixels = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    out << quint32(pixels.width()) << quint32(pixels.height()) << pixels.devicePixelRatio();
    for (int y = 0; y < pixels.height(); ++y)
        out.writeRawData(reinterpret_cast<const char*>(pixels.constScanLine(y)), pixels.width() * 4);
}

// Reads into a local image and moves it out only on success, so `image` is left untouched on
// failure.
bool ReadImage(QDataStream& in, QImage& image)
{
    quint32 width = 0;
    quint32 height = 0;
    double ratio = 0;
    in >> width >> height >> ratio;
    // A 100x50 image needs 20000 bytes still unread. The negated ratio test also rejects NaN,
    // which fails both comparisons.
    if (in.status() != QDataStream::Ok || width == 0 || height == 0 || width > kMaxSide || height > kMaxSide ||
        !(ratio > 0 && ratio <= 16) || qint64(width) * height * 4 > in.device()->bytesAvailable())
        return false;
    QImage read(int(width), int(height), QImage::Format_ARGB32_Premultiplied);
    // The single read below needs rows packed without padding.
    if (read.isNull() || read.bytesPerLine() != qsizetype(width) * 4)
        return false;
    const qint64 size = read.sizeInBytes();
    if (in.device()->read(reinterpret_cast<char*>(read.bits()), size) != size)
        return false;
    read.setDevicePixelRatio(ratio);
    image = std::move(read);
    return true;
}

}  // namespace

QString FirstFrameCache::KeyFor(qreal devicePixelRatio)
{
    // A change of program version, Qt version or pixel ratio gives another key, and Read then
    // rejects the file.
    return QStringLiteral("kestrin %1, Qt %2, ratio %3")
        .arg(QStringLiteral(KESTRIN_VERSION), QString::fromLatin1(qVersion()))
        .arg(devicePixelRatio);
}

QString FirstFrameCache::DefaultPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) +
           QStringLiteral("/kestrin/first-frame.cache");
}

QString FirstFrameCache::BuiltPath(qreal devicePixelRatio)
{
    // A Qt resource path, one per ratio: ratio 2 gives first-frame-2.cache.
    return QStringLiteral(":/kestrin/first-frame-%1.cache").arg(devicePixelRatio);
}

bool FirstFrameCache::Load(const QString& path, const QString& key)
{
    *this = {};
    // The build's own, an uncompressed resource: read where it lies.
    const QResource resource(path);
    // A compressed resource, or a path that is no resource, falls through to QFile.
    if (resource.isValid() && resource.compressionAlgorithm() == QResource::NoCompression) {
        // Wraps the resource's bytes without copying them.
        const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(resource.data()),
                                                         static_cast<qsizetype>(resource.size()));
        QBuffer buffer;
        buffer.setData(bytes);
        return buffer.open(QIODevice::ReadOnly) && Read(buffer, key);
    }
    QFile file(path);
    // Oversized files are refused before anything is read.
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxFileSize)
        return false;
    return Read(file, key);
}

bool FirstFrameCache::Read(QIODevice& file, const QString& key)
{
    char magic[sizeof kMagic - 1];
    if (file.read(magic, sizeof magic) != qint64(sizeof magic) || std::memcmp(magic, kMagic, sizeof magic) != 0)
        return false;
    QDataStream in(&file);
    // The pinned stream version makes strings and doubles decode exactly as Save encoded them.
    in.setVersion(QDataStream::Qt_6_0);
    QString storedKey;
    in >> storedKey;
    FirstFrameCache read;
    quint32 count = 0;
    // A stored key that differs from `key` rejects the whole file.
    if (in.status() != QDataStream::Ok || storedKey != key || !ReadImage(in, read.face))
        return false;
    in >> count;
    if (in.status() != QDataStream::Ok || count > kMaxGlyphs)
        return false;
    for (quint32 i = 0; i < count; ++i) {
        quint16 character = 0;
        quint32 ink = 0;
        QImage glyph;
        in >> character >> ink;
        if (in.status() != QDataStream::Ok || !ReadImage(in, glyph))
            return false;
        // A repeated character and ink pair keeps the picture read last.
        read.glyphs[{char16_t(character), QRgb(ink)}] = std::move(glyph);
    }
    // Trailing bytes after the last glyph mark the file as damaged.
    if (!file.atEnd())
        return false;
    *this = std::move(read);
    return true;
}

bool FirstFrameCache::Save(const QString& path, const QString& key) const
{
    // Nothing is written without a face picture. The cache folder is created first.
    if (face.isNull() || !QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(kMagic, sizeof kMagic - 1);
    QDataStream out(&file);
    out.setVersion(QDataStream::Qt_6_0);
    out << key;
    WriteImage(out, face);
    out << quint32(glyphs.size());
    for (const auto& [glyphKey, glyph] : glyphs) {
        out << quint16(glyphKey.first) << quint32(glyphKey.second);
        WriteImage(out, glyph);
    }
    // On a stream error commit is never called, and the uncommitted QSaveFile leaves any old file
    // as it was.
    return out.status() == QDataStream::Ok && file.commit();
}

}  // namespace kestrin
