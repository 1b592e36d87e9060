// A drag source for the drop test, standing in for a file manager: a window titled "Drag source"
// that starts dragging the files named on its command line when a mouse button is pressed in
// it, offering a copy, and prints how the drag ended ("copied" or "refused") on standard output.
#include <QApplication>
#include <QDrag>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

#include <cstdio>

namespace {

class DragSource : public QWidget {
public:
  explicit DragSource(QList<QUrl> files) : Files(std::move(files)) {}

protected:
  void mousePressEvent(QMouseEvent*) override {
    auto* drag = new QDrag(this);
    auto* data = new QMimeData;
    data->setUrls(Files);
    drag->setMimeData(data);
    const Qt::DropAction done = drag->exec(Qt::CopyAction);
    std::puts(done == Qt::CopyAction ? "copied" : "refused");
    std::fflush(stdout);
  }

private:
  QList<QUrl> Files;
};

} // namespace

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  QList<QUrl> files;
  for (int i = 1; i < argc; ++i)
    files << QUrl::fromLocalFile(QString::fromLocal8Bit(argv[i]));
  DragSource source(files);
  source.setWindowTitle("Drag source");
  source.setGeometry(500, 300, 200, 150);
  source.show();
  return application.exec();
}
