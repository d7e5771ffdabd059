/*
 * Adds a project file to the desktop's XBEL list of recently used files. AddToDesktopRecentList
 * reads the existing list and streams every token of it through a QXmlStreamWriter, except the old
 * bookmark for the same file. It then writes a fresh bookmark from WriteBookmark just before the
 * root element closes, carrying over the old entry's first-added time. FileUrl and SameFile turn
 * paths into file URLs and back by their raw bytes, so names that are not UTF-8 still match. The
 * result replaces the file whole, and nothing is written when the old list cannot be read or
 * parsed.
 */
#include "shell/DesktopRecentFiles.h"

#include "base/AtomicFile.h"
#include "base/FileIo.h"

#include <QByteArray>
#include <QDateTime>
#include <QDir>
#include <QStandardPaths>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace kestrin {

namespace {

// Namespaces of the bookmark and MIME elements in the list.
const QString kBookmarkNs = QStringLiteral("http://www.freedesktop.org/standards/desktop-bookmarks");
const QString kMimeNs = QStringLiteral("http://www.freedesktop.org/standards/shared-mime-info");

// GTK's own lists stay far below this; a bigger file is not read into memory.
constexpr qint64 kListMax = 64 << 20;

// A file URL with the path's bytes as they are, whatever their encoding.
QString FileUrl(const std::string& path)
{
    const QByteArray bytes(path.data(), static_cast<qsizetype>(path.size()));
    return QString::fromLatin1("file://" + bytes.toPercentEncoding("/"));
}

// Whether `href` names `path`, however its characters were escaped.
bool SameFile(QStringView href, const std::string& path)
{
    const QByteArray bytes = QByteArray::fromPercentEncoding(href.toUtf8());
    return bytes.startsWith("file://") && bytes.mid(7).toStdString() == path;
}

QString MimeTypeOf(const std::string& path)
{
    const QString name = FileNameForDisplay(path);
    // ".ATX" in any case marks a template; any other name counts as a project.
    return name.endsWith(QStringLiteral(".ATX"), Qt::CaseInsensitive) ? QStringLiteral("application/x-kestrin-template")
                                                                      : QStringLiteral("application/x-kestrin-project");
}

void WriteBookmark(QXmlStreamWriter& out, const QString& href, const QString& added, const QString& now,
                   const QString& mimeType)
{
    // Both modified and visited are set to now, and the designer's count is always 1.
    out.writeStartElement(QStringLiteral("bookmark"));
    out.writeAttribute(QStringLiteral("href"), href);
    out.writeAttribute(QStringLiteral("added"), added);
    out.writeAttribute(QStringLiteral("modified"), now);
    out.writeAttribute(QStringLiteral("visited"), now);
    out.writeStartElement(QStringLiteral("info"));
    out.writeStartElement(QStringLiteral("metadata"));
    out.writeAttribute(QStringLiteral("owner"), QStringLiteral("http://freedesktop.org"));
    out.writeEmptyElement(kMimeNs, QStringLiteral("mime-type"));
    out.writeAttribute(QStringLiteral("type"), mimeType);
    out.writeStartElement(kBookmarkNs, QStringLiteral("applications"));
    out.writeEmptyElement(kBookmarkNs, QStringLiteral("application"));
    out.writeAttribute(QStringLiteral("name"), QStringLiteral("kestrin"));
    out.writeAttribute(QStringLiteral("exec"), QStringLiteral("'kestrin %f'"));
    out.writeAttribute(QStringLiteral("modified"), now);
    out.writeAttribute(QStringLiteral("count"), QStringLiteral("1"));
    out.writeEndElement();  // applications
    out.writeEndElement();  // metadata
    out.writeEndElement();  // info
    out.writeEndElement();  // bookmark
}

}  // namespace

std::string DesktopRecentListPath()
{
    return EncodeFileName(QDir::cleanPath(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                                          QStringLiteral("/recently-used.xbel")));
}

bool AddToDesktopRecentList(const std::string& listPath, const std::string& path, std::string& reason)
{
    std::string old;
    // A missing list file leaves old empty, and so does an existing empty one; either way a new
    // document is written.
    if (PathExists(listPath) && !ReadRegularFile(listPath, kListMax, old, &reason))
        return false;

    const QString href = FileUrl(path);
    const QString now = QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs);
    QString added = now;
    QByteArray bytes;
    QXmlStreamWriter out(&bytes);
    out.setAutoFormatting(true);
    out.setAutoFormattingIndent(2);
    out.writeStartDocument();
    // A new document declares the bookmark and mime prefixes on the root so that the namespaced
    // elements of the bookmark can use them.
    if (old.empty()) {
        out.writeStartElement(QStringLiteral("xbel"));
        out.writeAttribute(QStringLiteral("version"), QStringLiteral("1.0"));
        out.writeNamespace(kBookmarkNs, QStringLiteral("bookmark"));
        out.writeNamespace(kMimeNs, QStringLiteral("mime"));
        WriteBookmark(out, href, added, now, MimeTypeOf(path));
        out.writeEndElement();
    } else {
        // Every token copied as it is, but the file's old bookmark, which a
        // new one at the end replaces.
        QXmlStreamReader in(QByteArray(old.data(), static_cast<qsizetype>(old.size())));
        // The root is at depth 1 and its bookmarks at depth 2. skipping holds the depth of the
        // bookmark being dropped, so its nested elements, which are deeper, never end the skip.
        int depth = 0;
        int skipping = 0;  // inside the old bookmark: its depth
        bool sawXbel = false;
        while (!in.atEnd()) {
            const QXmlStreamReader::TokenType token = in.readNext();
            // Invalid tokens are passed over here; hasError reports them once the loop ends.
            if (token == QXmlStreamReader::StartDocument || token == QXmlStreamReader::EndDocument ||
                token == QXmlStreamReader::Invalid)
                continue;
            if (token == QXmlStreamReader::StartElement) {
                ++depth;
                if (depth == 1)
                    sawXbel = in.name() == QLatin1String("xbel");
                // Only a top-level bookmark for the same file is replaced. Its "added" time is
                // kept when present, otherwise the entry counts as added now.
                if (depth == 2 && in.name() == QLatin1String("bookmark") &&
                    SameFile(in.attributes().value(QStringLiteral("href")), path)) {
                    const QStringView first = in.attributes().value(QStringLiteral("added"));
                    if (!first.isEmpty())
                        added = first.toString();
                    skipping = depth;
                }
            }
            if (token == QXmlStreamReader::EndElement) {
                // The new bookmark goes in just before the root's end tag is copied, so it becomes
                // the last entry.
                if (depth == 1 && sawXbel)
                    WriteBookmark(out, href, added, now, MimeTypeOf(path));
                const bool endOfSkipped = skipping == depth;
                --depth;
                if (endOfSkipped) {
                    skipping = 0;
                    continue;
                }
            }
            // Whitespace between elements: the writer indents by itself.
            if (skipping || (token == QXmlStreamReader::Characters && in.isWhitespace()))
                continue;
            out.writeCurrentToken(in);
        }
        // On error the partly written buffer is dropped, and the old list file stays untouched.
        if (in.hasError() || !sawXbel) {
            reason = in.hasError() ? "it is not an XBEL file (line " + std::to_string(in.lineNumber()) + ": " +
                                         in.errorString().toStdString() + ")"
                                   : "it is not an XBEL file";
            return false;
        }
    }
    out.writeEndDocument();
    // A new user's data folder may not be there yet.
    QDir().mkpath(DecodeFileName(FolderOf(listPath)));
    return WriteFileAtomically(listPath, std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())),
                               &reason);
}

}  // namespace kestrin
