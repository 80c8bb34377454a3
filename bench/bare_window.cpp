// The peer of the program's start-up: the least a Qt program does to show a JPEG - the
// application object, the picture read by Qt's own image reader, and one window that paints it.
// It leaves as the program does when timed: once the window system holds the first painted
// picture, saying when on the monotonic clock.
#include <cstdio>
#include <ctime>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QWidget>

namespace {

class PictureWindow : public QWidget {
public:
    explicit PictureWindow(QImage image) : image_(std::move(image)) { setFixedSize(image_.size()); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter(this).drawImage(0, 0, image_);
        if (!painted_) {
            painted_ = true;
            QMetaObject::invokeMethod(this, &PictureWindow::quitPainted, Qt::QueuedConnection);
        }
    }

private:
    static void quitPainted()
    {
        QGuiApplication::sync();
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        std::printf("painted at %lld ns\n", static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
        std::fflush(stdout);
        QCoreApplication::exit(0);
    }

    QImage image_;
    bool painted_ = false;
};

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fputs("usage: bare_window PICTURE.jpg\n", stderr);
        return 2;
    }
    QImage image(QString::fromLocal8Bit(argv[1]));
    if (image.isNull()) {
        std::fprintf(stderr, "bare_window: cannot read %s\n", argv[1]);
        return 1;
    }
    PictureWindow window(std::move(image));
    window.show();
    return app.exec();
}
