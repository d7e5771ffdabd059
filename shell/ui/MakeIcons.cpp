// kestrin-icons OUTDIR: writes the suite's icon as kestrin.svg and as
// kestrin-SIZE.png at the hicolor theme's usual sizes, from its drawing. Run
// at build time; the designer's windows take the small PNGs as their icon.

#include "shell/IconSvg.h"
#include "shell/ui/DesignerIcon.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>

#include <cstdio>

int main(int argc, char* argv[])
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: kestrin-icons OUTDIR\n");
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    QFile svg(out.filePath(QStringLiteral("kestrin.svg")));
    const std::string text = kestrin::IconSvg();
    if (!svg.open(QIODevice::WriteOnly) ||
        svg.write(text.data(), static_cast<qint64>(text.size())) != static_cast<qint64>(text.size())) {
        std::fprintf(stderr, "kestrin-icons: cannot write %s\n", qPrintable(svg.fileName()));
        return 1;
    }
    for (int size : {16, 24, 32, 48, 64, 128, 256}) {
        QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        kestrin::PaintIcon(painter, size);
        painter.end();
        const QString name = out.filePath(QStringLiteral("kestrin-%1.png").arg(size));
        if (!image.save(name)) {
            std::fprintf(stderr, "kestrin-icons: cannot write %s\n", qPrintable(name));
            return 1;
        }
    }
    return 0;
}
