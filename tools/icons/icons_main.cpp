// ronkavox-icons OUT_DIR APP_ID
//
// Draws the program's icon with the program's own picture code into the
// hicolor icon theme's layout under OUT_DIR: hicolor/<N>x<N>/apps/APP_ID.png
// for the usual sizes and hicolor/scalable/apps/APP_ID.svg. The build runs
// it; the install puts the tree under share/icons.

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgGenerator>

#include <cstdio>
#include <string_view>

#include "core/command_line.h"
#include "resources/bitmaps.h"

namespace {

using namespace ronka;

constexpr const char* kProgram = "ronkavox-icons";
constexpr const char* kUsage =
    "Usage: ronkavox-icons OUT_DIR APP_ID\n"
    "Draws the program's icon into OUT_DIR/hicolor/<N>x<N>/apps/APP_ID.png for\n"
    "N = 16, 24, 32, 48, 64, 128 and 256, and OUT_DIR/hicolor/scalable/apps/APP_ID.svg.\n"
    "The build runs it.\n"
    "  --help      show this text\n"
    "  --version   show the version\n";

constexpr int kSizes[] = {16, 24, 32, 48, 64, 128, 256};
constexpr int kSvgSize = 256;

bool writePng(const QString& dir, const QString& id, int size) {
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    res::drawAppIcon(p, size);
    p.end();
    const QString folder = QStringLiteral("%1/hicolor/%2x%2/apps").arg(dir).arg(size);
    return QDir().mkpath(folder) && image.save(folder + QLatin1Char('/') + id + QStringLiteral(".png"));
}

bool writeSvg(const QString& dir, const QString& id) {
    const QString folder = dir + QStringLiteral("/hicolor/scalable/apps");
    if (!QDir().mkpath(folder)) return false;
    QSvgGenerator svg;
    svg.setFileName(folder + QLatin1Char('/') + id + QStringLiteral(".svg"));
    svg.setSize(QSize(kSvgSize, kSvgSize));
    svg.setViewBox(QRect(0, 0, kSvgSize, kSvgSize));
    svg.setTitle(QStringLiteral("Ronkavox"));
    QPainter p;
    if (!p.begin(&svg)) return false;
    res::drawAppIcon(p, kSvgSize);
    return p.end();
}

}  // namespace

int main(int argc, char** argv) {
    if (const auto request = cli::commonRequest(argc, argv); request != cli::Request::Run)
        return cli::answer(request, kProgram, kUsage);
    for (int i = 1; i < argc; ++i)
        if (std::string_view(argv[i]).starts_with("-")) return cli::usageError(kProgram, cli::unknownOption(argv[i]), kUsage);
    if (argc != 3) return cli::usageError(kProgram, "give a folder and the application's id", kUsage);
    // Drawing needs no window system; the offscreen one keeps it from
    // looking for a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QString dir = QString::fromLocal8Bit(argv[1]), id = QString::fromLocal8Bit(argv[2]);
    bool ok = true;
    for (int size : kSizes) ok = writePng(dir, id, size) && ok;
    ok = writeSvg(dir, id) && ok;
    if (!ok) std::fprintf(stderr, "ronkavox-icons: cannot write the icons into %s\n", argv[1]);
    return ok ? 0 : 1;
}
