// window-painted: waits until an X window shows more than its background, then prints the time
// (milliseconds since the epoch) at which it first did. Exits 1 when that does not happen within
// the time limit.
//   window-painted WINDOW_ID [LIMIT_MS]
#include <QDateTime>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QSet>
#include <QThread>
#include <cstdio>
#include <cstdlib>

namespace {

// A window that is only its background holds one or two colours; a painted one holds many.
bool ShowsMoreThanItsBackground(const QImage& image) {
  QSet<QRgb> colours;
  for (int y = 0; y < image.height(); y += 2) {
    for (int x = 0; x < image.width(); x += 2) {
      colours.insert(image.pixel(x, y));
      if (colours.size() > 8)
        return true;
    }
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: window-painted WINDOW_ID [LIMIT_MS]\n");
    return 2;
  }
  QGuiApplication app(argc, argv);
  const WId window = std::strtoull(argv[1], nullptr, 0);
  const qint64 limit = argc > 2 ? std::atoll(argv[2]) : 20000;
  QScreen* screen = QGuiApplication::primaryScreen();
  QElapsedTimer waited;
  waited.start();
  while (waited.elapsed() < limit) {
    const QImage image = screen->grabWindow(window).toImage();
    if (!image.isNull() && ShowsMoreThanItsBackground(image)) {
      std::printf("%lld\n", static_cast<long long>(QDateTime::currentMSecsSinceEpoch()));
      return 0;
    }
    QThread::msleep(2);
  }
  return 1;
}
